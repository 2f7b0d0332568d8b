// Targets a write must refuse: the open databases' files and the files SQLite keeps beside them.
#include "Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "Localization.h"
#include "UiServices.h"

namespace framework {

namespace {

// stat() follows links, so a link to a file is that file; nothing is opened.
bool statOf(const QString& path, struct stat* out) { return ::stat(QFile::encodeName(path).constData(), out) == 0; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

QStringList openDatabaseFiles() {
    QStringList files;
    for (const QString& path : Database::openPaths()) {
        QStringList databases{QFileInfo(path).absoluteFilePath()};
        // SQLite keeps its log beside the file a link leads to.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty() && canonical != databases.first()) databases << canonical;
        for (const QString& database : databases)
            for (const char* suffix : {"", "-wal", "-shm"}) files << database + QLatin1String(suffix);
    }
    return files;
}

bool isOpenDatabaseFile(const QString& target) {
    if (target.isEmpty()) return false;
    const QStringList files = openDatabaseFiles();
    if (files.isEmpty()) return false;
    const QFileInfo t(target);
    struct stat targetStat {};
    struct stat targetFolder {};
    const bool exists = statOf(t.absoluteFilePath(), &targetStat);
    const bool folderExists = statOf(t.absolutePath(), &targetFolder);
    for (const QString& file : openDatabaseFiles()) {
        const QFileInfo info(file);
        struct stat fileStat {};
        if (exists && statOf(file, &fileStat) && sameFile(targetStat, fileStat)) return true;
        if (folderExists && t.fileName() == info.fileName() && statOf(info.absolutePath(), &fileStat) &&
            sameFile(targetFolder, fileStat))
            return true;
    }
    return false;
}

QString openDatabaseTargetText(const QString& target) {
    return localizedString(QStringLiteral("Database.kTargetIsOpenDatabase"),
                           QStringLiteral("\"%1\" is the open family database or a file kept beside it: nothing "
                                          "was written to it."))
        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(target));
}

bool refuseOpenDatabaseTarget(const QString& target) {
    if (!isOpenDatabaseFile(target)) return false;
    ui().messageBox(openDatabaseTargetText(target));
    return true;
}

} // namespace framework
