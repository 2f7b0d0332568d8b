// Whether a web site written into a folder would replace an open database's files, or stand where
// SQLite keeps them.
#include "reports/EtHtmlSite.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include "framework/Database.h"

QString EtHtmlSite::openDatabaseAmongSiteFiles(const QString& folderPath) {
    // The folder itself (or one it lies in) of the name of a file SQLite keeps beside a database.
    if (const QString refused = framework::openDatabaseFileOnPath(folderPath); !refused.isEmpty()) return refused;
    // The names of the files the site replaces: a page per person, the style sheet, the list
    // page, the logo and the frameset page. (A picture copy never replaces a file.)
    static const QRegularExpression siteName(
        QStringLiteral("^(\\d+\\.html|main\\.css|listi\\.html|lindvar\\.jpg|index\\.html)$"));
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(folderPath).absoluteFilePath()).constData(), &folder) != 0) return {};
    for (const QString& path : framework::openDatabaseFiles()) {
        const QFileInfo file(path);
        if (!siteName.match(file.fileName()).hasMatch()) continue;
        // A file of the folder (its entry is replaced: a link to the database elsewhere under
        // another name is replaced, and the database left alone).
        struct stat parent {};
        if (::stat(QFile::encodeName(file.absolutePath()).constData(), &parent) == 0 &&
            parent.st_dev == folder.st_dev && parent.st_ino == folder.st_ino)
            return file.absoluteFilePath();
    }
    return {};
}
