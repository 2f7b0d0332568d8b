// Targets a write must refuse: the open databases' files and the files SQLite keeps beside them.
#include "Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <vector>

#include "Localization.h"
#include "UiServices.h"

namespace framework {

namespace {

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

std::vector<Refused> refusedFiles() {
    std::vector<Refused> out;
    for (const QString& path : openDatabaseFiles()) {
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

} // namespace

QStringList openDatabaseFiles() {
    QStringList files;
    for (const QString& path : Database::openPaths()) {
        QStringList databases{QFileInfo(path).absoluteFilePath()};
        // SQLite keeps its journal and log beside the file a link leads to.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty() && canonical != databases.first()) databases << canonical;
        for (const QString& database : databases)
            for (const char* suffix : {"", "-journal", "-wal", "-shm"}) files << database + QLatin1String(suffix);
    }
    return files;
}

QString openDatabaseFileOnPath(const QString& target) {
    if (target.isEmpty()) return {};
    const std::vector<Refused> files = refusedFiles();
    if (files.empty()) return {};
    const QStringList names = namesWrittenBy(target);
    for (const QString& name : names)
        if (isAmong(name, files)) return target;
    // A folder on the way, which a write into a folder not there yet would make.
    for (const QString& name : names)
        for (QString folder = QFileInfo(name).path(); !QDir(folder).isRoot(); folder = QFileInfo(folder).path())
            if (isAmong(folder, files)) return folder;
    return {};
}

bool isOpenDatabaseFile(const QString& target) { return !openDatabaseFileOnPath(target).isEmpty(); }

QString openDatabaseTargetText(const QString& target) {
    return localizedString(QStringLiteral("Database.kTargetIsOpenDatabase"),
                           QStringLiteral("\"%1\" is the open family database or a file kept beside it: nothing "
                                          "was written to it."))
        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(target));
}

bool refuseOpenDatabaseTarget(const QString& target) {
    const QString refused = openDatabaseFileOnPath(target);
    if (refused.isEmpty()) return false;
    ui().messageBox(openDatabaseTargetText(refused));
    return true;
}

} // namespace framework
