#pragma once
#include <sys/stat.h>
#include <QString>
#include <QStringList>
#include <memory>

#include "Object.h"

namespace framework {

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;

// A file or folder named by its absolute POSIX path. Objects are shared: code that must know
// whether two references are "the same file object" compares the pointers, not the paths.
class FolderItem : public Object {
public:
    explicit FolderItem(QString absolutePath);

    const QString& path() const { return m_path; }
    QString name() const; // last path component
    QString displayName() const; // what a window title shows (the name)
    QString extension() const; // lower-case, without the dot
    bool exists() const;
    bool isFolder() const;
    qint64 length() const;
    // The entry `name` of this folder. The name is one path component: '/' and NUL become '_',
    // and "." or ".." cannot name this folder or its parent.
    FolderItemPtr child(const QString& name) const;
    FolderItemPtr parent() const;
    bool createFolder() const; // with the missing parents
    bool remove() const; // a file, or an empty folder
    // Replaces an existing file (atomically); a folder as destination receives a file of this name.
    bool copyTo(const FolderItemPtr& destination) const;

    // Whole-file and line-based text access (UTF-8). Lines lose their line ends ("\n", "\r\n", "\r").
    bool readAllText(QString& out) const;
    bool readLines(QStringList& out) const;
    // The same from a regular file (links followed) of at most `maxBytes` bytes only: false, without
    // blocking or reading past the limit, for a FIFO, a device, a folder or a larger file.
    bool readLines(QStringList& out, qint64 maxBytes) const;
    bool readRegularFile(QByteArray& out, qint64 maxBytes) const;
    // Writes to a temporary file in the same folder and renames it over the target, so a failed or
    // interrupted write never leaves a truncated file.
    bool writeLinesAtomically(const QStringList& lines, const QString& lineEnd = "\n") const;
    bool writeAllBytesAtomically(const QByteArray& bytes) const;

private:
    QString m_path;
};

// Opens a regular file for reading (links followed, the final file checked), without blocking:
// the descriptor (the caller closes it), or -1 for a FIFO, a device, a folder, a missing file, or a
// file of the kernel's own file systems (/proc, /sys), whose contents are no one's documents.
// `info`, when given, receives the open file's status.
int openRegularFile(const QString& path, struct stat* info = nullptr);

// Special folders. Documents and Preferences follow QStandardPaths (tests point HOME/XDG_* at a
// scratch folder) and are created when missing; the resource and plug-in folders are the
// "resources" and "plugins" folders beside the running program (overridable for tests; an empty
// path removes the override).
// True when `path` is an absolute path that names an existing file (not a folder). Stored paths
// that are empty or relative name no file.
bool isExistingAbsoluteFile(const QString& path);

FolderItemPtr documentsFolder();
FolderItemPtr preferencesFolder();
FolderItemPtr resourcesFolder();
FolderItemPtr pluginsFolder();
void setResourcesFolderForTesting(const QString& path);
void setPluginsFolderForTesting(const QString& path);

} // namespace framework
