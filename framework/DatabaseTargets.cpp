// Targets a write must refuse: the open databases' files and the files SQLite keeps beside them.
#include "Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Localization.h"
#include "UiServices.h"

namespace framework {

namespace {

// The files SQLite keeps beside a database: its rollback journal, its log and the log's index.
constexpr const char* kKeptBeside[] = {"-journal", "-wal", "-shm"};

// stat() follows links, so a link to a file is that file; nothing is opened.
bool statOf(const QString& path, struct stat* out) { return ::stat(QFile::encodeName(path).constData(), out) == 0; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The names a write to `target` lands on: its absolute path and, where that is a symbolic link, the
// path the link leads to, link after link, also where the end is not there yet (a file written
// through a link that leads nowhere is made where it leads).
QStringList namesWrittenBy(const QString& target) {
    QStringList names{QDir::cleanPath(QFileInfo(target).absoluteFilePath())};
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo link(names.last());
        if (!link.isSymLink()) break;
        const QString next = QDir::cleanPath(link.symLinkTarget());
        if (next.isEmpty() || names.contains(next)) break;
        names << next;
    }
    return names;
}

// A file that nothing may be written to, as stat() finds it and its folder.
struct Refused {
    QString name;
    bool exists = false, folderExists = false;
    struct stat file {}, folder {};
};

// The files of the open databases, `withDatabases`: the databases themselves too, else only the
// files SQLite keeps beside them.
QStringList openFiles(bool withDatabases) {
    QStringList files;
    for (const QString& path : Database::openPaths()) {
        QStringList databases{QFileInfo(path).absoluteFilePath()};
        // SQLite keeps its journal and log beside the file a link leads to.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty() && canonical != databases.first()) databases << canonical;
        for (const QString& database : databases) {
            if (withDatabases) files << database;
            for (const char* suffix : kKeptBeside) files << database + QLatin1String(suffix);
        }
    }
    return files;
}

std::vector<Refused> refusedFiles(const QStringList& paths) {
    std::vector<Refused> out;
    for (const QString& path : paths) {
        Refused r;
        const QFileInfo info(path);
        r.name = info.fileName();
        r.exists = statOf(path, &r.file);
        r.folderExists = statOf(info.absolutePath(), &r.folder);
        out.push_back(r);
    }
    return out;
}

// Whether `path` is one of `files`: the same file, or, whether it exists or not, the name of one in
// the same folder.
bool isAmong(const QString& path, const std::vector<Refused>& files) {
    const QFileInfo t(path);
    struct stat target {};
    struct stat folder {};
    const bool exists = statOf(path, &target);
    const bool folderExists = statOf(t.absolutePath(), &folder);
    for (const Refused& f : files) {
        if (exists && f.exists && sameFile(target, f.file)) return true;
        if (folderExists && f.folderExists && t.fileName() == f.name && sameFile(folder, f.folder)) return true;
    }
    return false;
}

// Whether `path` has the name SQLite gives a file it keeps beside a file that is there: what is
// written under that name is taken for that file's journal or log when it is next opened as a
// database (and removed, or its data read as pages of the database).
bool keptBesideAFile(const QString& path) {
    for (const char* suffix : kKeptBeside) {
        const int length = int(std::strlen(suffix));
        if (QFileInfo(path).fileName().size() > length && path.endsWith(QLatin1String(suffix)) &&
            QFileInfo(path.chopped(length)).isFile())
            return true;
    }
    return false;
}

// `target` when a write to it lands on a name `refused` holds (by its own name or a name its links
// lead to), else the first folder on the way (which a write into a folder not there yet would
// make) that `refused` holds, else "".
QString firstRefusedOnPath(const QString& target, const std::function<bool(const QString&)>& refused) {
    if (target.isEmpty()) return {};
    const QStringList names = namesWrittenBy(target);
    for (const QString& name : names)
        if (refused(name)) return target;
    for (const QString& name : names)
        for (QString folder = QFileInfo(name).path(); !QDir(folder).isRoot(); folder = QFileInfo(folder).path())
            if (refused(folder)) return folder;
    return {};
}

} // namespace

QStringList openDatabaseFiles() { return openFiles(true); }

QString openDatabaseFileOnPath(const QString& target) {
    const std::vector<Refused> files = refusedFiles(openFiles(true));
    if (files.empty()) return {};
    return firstRefusedOnPath(target, [&files](const QString& name) { return isAmong(name, files); });
}

QString newDatabaseRefusedOnPath(const QString& target) {
    const std::vector<Refused> files = refusedFiles(openFiles(false));
    return firstRefusedOnPath(target,
                              [&files](const QString& name) { return isAmong(name, files) || keptBesideAFile(name); });
}

bool isOpenDatabaseFile(const QString& target) { return !openDatabaseFileOnPath(target).isEmpty(); }

QString openDatabaseTargetText(const QString& target) {
    return localizedString(QStringLiteral("Database.kTargetIsOpenDatabase"),
                           QStringLiteral("\"%1\" is the open family database or a file kept beside it: nothing "
                                          "was written to it."))
        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(target));
}

namespace {
bool refuseShowing(const QString& refused) {
    if (refused.isEmpty()) return false;
    ui().messageBox(openDatabaseTargetText(refused));
    return true;
}
} // namespace

bool refuseOpenDatabaseTarget(const QString& target) { return refuseShowing(openDatabaseFileOnPath(target)); }

bool refuseNewDatabaseTarget(const QString& target) { return refuseShowing(newDatabaseRefusedOnPath(target)); }

} // namespace framework
