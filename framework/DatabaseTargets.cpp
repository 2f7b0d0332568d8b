// Targets a write must refuse: the open databases' files and the files SQLite keeps beside them
// (beside any of their names); for a new database also the names it keeps beside any other file.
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

// The file `path` would be kept beside were it one SQLite keeps beside a database: `path` without
// its "-journal", "-wal" or "-shm", when that is a file (stat(), following links), else "". What is
// written under that name is taken for that file's journal or log when the file is next opened as a
// database (and removed, or its data read as pages of the database). `found` takes its stat().
QString fileKeptBeside(const QString& path, struct stat* found = nullptr) {
    for (const char* suffix : kKeptBeside) {
        const int length = int(std::strlen(suffix));
        if (QFileInfo(path).fileName().size() <= length || !path.endsWith(QLatin1String(suffix))) continue;
        const QString file = path.chopped(length);
        struct stat st {};
        if (!statOf(file, &st) || !S_ISREG(st.st_mode)) continue;
        if (found) *found = st;
        return file;
    }
    return {};
}

// The files of the databases open in this process as stat() finds them (their links followed).
std::vector<struct stat> openDatabasesStats() {
    std::vector<struct stat> out;
    for (const QString& path : Database::openPaths()) {
        struct stat st {};
        if (statOf(path, &st)) out.push_back(st);
    }
    return out;
}

// Whether `path` is the name of a file SQLite keeps beside one of `databases`: without its suffix
// it leads to the same file (device and inode), by whatever name, hard or symbolic link, the
// database was opened.
bool keptBesideOneOf(const QString& path, const std::vector<struct stat>& databases) {
    struct stat st {};
    if (fileKeptBeside(path, &st).isEmpty()) return false;
    for (const struct stat& database : databases)
        if (sameFile(st, database)) return true;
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
    const std::vector<struct stat> databases = openDatabasesStats();
    return firstRefusedOnPath(target, [&](const QString& name) {
        return isAmong(name, files) || keptBesideOneOf(name, databases);
    });
}

bool isOpenDatabaseFile(const QString& target) { return !openDatabaseFileOnPath(target).isEmpty(); }

QString openDatabaseTargetText(const QString& target) {
    return localizedString(QStringLiteral("Database.kTargetIsOpenDatabase"),
                           QStringLiteral("\"%1\" is the open family database or a file kept beside it: nothing "
                                          "was written to it."))
        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(target));
}

QString keptBesideTargetText(const QString& target, const QString& file) {
    // One pass (QString::arg with both), so a name holding "%2" is not replaced in its turn.
    return localizedString(QStringLiteral("Database.kTargetIsKeptBesideAFile"),
                           QStringLiteral("\"%1\" has the name the database engine gives a journal or log it keeps "
                                          "beside \"%2\", and would be taken for one when \"%2\" is opened as a "
                                          "database: nothing was written to it."))
        .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(file));
}

QString newDatabaseRefusal(const QString& target) {
    const std::vector<Refused> files = refusedFiles(openFiles(false));
    const std::vector<struct stat> databases = openDatabasesStats();
    QString beside; // the file the refused name would be kept beside, when it is no open database
    const QString refused = firstRefusedOnPath(target, [&](const QString& name) {
        beside.clear();
        if (isAmong(name, files) || keptBesideOneOf(name, databases)) return true;
        beside = fileKeptBeside(name);
        return !beside.isEmpty();
    });
    if (refused.isEmpty()) return {};
    return beside.isEmpty() ? openDatabaseTargetText(refused) : keptBesideTargetText(refused, beside);
}

namespace {
bool refuseShowing(const QString& refusal) {
    if (refusal.isEmpty()) return false;
    ui().messageBox(refusal);
    return true;
}
} // namespace

bool refuseOpenDatabaseTarget(const QString& target) {
    const QString refused = openDatabaseFileOnPath(target);
    return refuseShowing(refused.isEmpty() ? QString() : openDatabaseTargetText(refused));
}

bool refuseNewDatabaseTarget(const QString& target) { return refuseShowing(newDatabaseRefusal(target)); }

} // namespace framework
