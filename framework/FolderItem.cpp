/*
 * Wraps an absolute path and does the file work behind it through Qt and POSIX calls. Questions
 * such as name(), child() and parent() work on the text alone, while the others go to the disk
 * each time, so nothing about the file is cached. The text readers pass their bytes through
 * decodeUtf8() and splitLines(), with openRegularFile() as the stricter way in when a size limit
 * is given. The writers go through QSaveFile and take effect at commit(). The special folders come
 * last, two of them with overrides kept in function-local statics.
 */
#include "FolderItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

FolderItem::FolderItem(QString absolutePath) : m_path(std::move(absolutePath)) {
    // Keep one spelling of a path: no trailing slash (except for the root itself).
    while (m_path.size() > 1 && m_path.endsWith(QLatin1Char('/'))) m_path.chop(1);
}

QString FolderItem::name() const {
    int slash = int(m_path.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? m_path : m_path.mid(slash + 1);
}

QString FolderItem::displayName() const { return name(); }

QString FolderItem::extension() const {
    QString n = name();
    int dot = int(n.lastIndexOf(QLatin1Char('.')));
    if (dot <= 0) return {}; // no dot, or a name like ".hidden"
    return n.mid(dot + 1).toLower();
}

bool isExistingAbsoluteFile(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    return fi.isAbsolute() && fi.isFile();
}

bool FolderItem::exists() const { return !m_path.isEmpty() && QFileInfo::exists(m_path); }

bool FolderItem::isFolder() const { return !m_path.isEmpty() && QFileInfo(m_path).isDir(); }

qint64 FolderItem::length() const {
    QFileInfo fi(m_path);
    return fi.isFile() ? fi.size() : 0;
}

FolderItemPtr FolderItem::child(const QString& name) const {
    // A child is one entry of this folder: a name cannot climb out of it or reach into a subfolder.
    QString n = name;
    n.replace(QLatin1Char('/'), QLatin1Char('_'));
    n.replace(QChar(0), QLatin1Char('_'));
    // Empty, "." and ".." get a prefix, so ".." becomes "_.." and is an ordinary entry name.
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..")) n = QStringLiteral("_") + n;
    // The root already ends in a slash; dropping it here gives "/etc" and not "//etc".
    QString base = m_path == QLatin1String("/") ? QString() : m_path;
    return std::make_shared<FolderItem>(base + QLatin1Char('/') + n);
}

FolderItemPtr FolderItem::parent() const {
    if (m_path.isEmpty() || m_path == QLatin1String("/")) return nullptr;
    int slash = int(m_path.lastIndexOf(QLatin1Char('/')));
    if (slash < 0) return nullptr;
    // "/home" has its only slash at 0, where left(0) would give an empty path instead of the root.
    if (slash == 0) return std::make_shared<FolderItem>(QStringLiteral("/"));
    return std::make_shared<FolderItem>(m_path.left(slash));
}

bool FolderItem::createFolder() const { return !m_path.isEmpty() && QDir().mkpath(m_path); }

bool FolderItem::remove() const {
    QFileInfo fi(m_path);
    // isDir() follows links, so the isSymLink() test sends a link to a folder to QFile::remove,
    // which takes away the link and not the folder it points to.
    if (fi.isDir() && !fi.isSymLink()) return QDir().rmdir(m_path); // only an empty folder
    return QFile::remove(m_path);
}

bool FolderItem::copyTo(const FolderItemPtr& destination) const {
    if (!destination) return false;
    QFileInfo src(m_path);
    if (!src.isFile()) return false;
    FolderItemPtr target = destination->isFolder() ? destination->child(name()) : destination;
    QFileInfo dst(target->path());
    // Canonical paths resolve links, so a destination that is a link to the source counts as the
    // source. The exists() test comes first because a missing file has an empty canonical path.
    if (dst.exists() && dst.canonicalFilePath() == src.canonicalFilePath()) return true; // onto itself
    QFile in(m_path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(target->path());
    if (!out.open(QIODevice::WriteOnly)) return false;
    char buf[1 << 16];
    for (;;) {
        qint64 n = in.read(buf, sizeof buf);
        // A failed read or write gives up the temporary file, so an existing target keeps its old
        // content.
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0) break;
        if (out.write(buf, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

namespace {
QString decodeUtf8(const QByteArray& bytes) {
    QStringDecoder dec(QStringDecoder::Utf8); // drops a leading byte order mark
    return dec.decode(bytes);
}

// Lines without their line ends ("\n", "\r\n", "\r").
void splitLines(const QString& text, QStringList& out) {
    out.clear();
    const int n = int(text.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        QChar c = text[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            out << text.mid(start, i - start);
            // "a\r\nb" is two lines: the "\n" after a "\r" is skipped and does not end an empty
            // line between them.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    // Text after the last line end is a line of its own, but a final line end adds none: "a\n"
    // gives one line and "a\n\n" gives "a" and an empty one.
    if (start < n) out << text.mid(start);
}

} // namespace

bool FolderItem::readAllText(QString& out) const {
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    // readAll() returns whatever it got before an error, so only error() shows that the bytes are
    // incomplete. `out` is not touched on failure.
    if (f.error() != QFileDevice::NoError) return false;
    out = decodeUtf8(bytes);
    return true;
}

bool FolderItem::readLines(QStringList& out) const {
    QString text;
    if (!readAllText(text)) return false;
    splitLines(text, out);
    return true;
}

bool FolderItem::readLines(QStringList& out, qint64 maxBytes) const {
    QByteArray bytes;
    if (!readRegularFile(bytes, maxBytes)) return false;
    splitLines(decodeUtf8(bytes), out);
    return true;
}

int openRegularFile(const QString& path, struct stat* info) {
    // Opened without blocking (a FIFO would wait for a writer) and then checked on the open file
    // itself, so nothing put in its place between a check and the open can be read.
    if (path.isEmpty()) return -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    struct statfs fs {};
    // Files under /proc and /sys can pass S_ISREG, so the file system is checked as well. These
    // tests use the descriptor, not the path.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fstatfs(fd, &fs) == 0 &&
                         fs.f_type != PROC_SUPER_MAGIC && fs.f_type != SYSFS_MAGIC;
    if (!regular) {
        ::close(fd);
        return -1;
    }
    if (info) *info = st;
    return fd;
}

bool FolderItem::readRegularFile(QByteArray& out, qint64 maxBytes) const {
    struct stat st {};
    const int fd = openRegularFile(m_path, &st);
    if (fd < 0) return false;
    bool ok = st.st_size <= maxBytes;
    QByteArray bytes;
    if (ok) {
        // Read to the end, but never more than one byte past the limit (the file may grow meanwhile).
        bytes.resize(qsizetype(st.st_size) + 1);
        // The buffer is one byte larger than the reported size, so the end is found without
        // growing it: a 100-byte file gives 100 bytes, then 0 for the one byte left.
        qsizetype got = 0;
        for (;;) {
            if (got == bytes.size()) {
                if (got > maxBytes) break;
                // The file grew since fstat. With a limit of 1000 and 101 bytes read, min(1001,
                // 4298) makes the buffer 1001 bytes, and filling that proves the file too large.
                bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, qint64(got) * 2 + 4096)));
            }
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            got += n;
        }
        if (got > maxBytes) ok = false;
        bytes.truncate(got);
    }
    ::close(fd);
    if (ok) out = std::move(bytes);
    return ok;
}

bool FolderItem::writeLinesAtomically(const QStringList& lines, const QString& lineEnd) const {
    QString text;
    qsizetype total = 0;
    for (const QString& l : lines) total += l.size() + lineEnd.size();
    text.reserve(total);
    // Each line gets the line end, the last one too; an empty list writes an empty file.
    for (const QString& l : lines) {
        text += l;
        text += lineEnd;
    }
    return writeAllBytesAtomically(text.toUtf8());
}

bool FolderItem::writeAllBytesAtomically(const QByteArray& bytes) const {
    if (m_path.isEmpty()) return false;
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// ---------------------------------------------------------------------------------------------
// Special folders

namespace {

QString& resourcesOverride() {
    static QString s;
    return s;
}

QString& pluginsOverride() {
    static QString s;
    return s;
}

QString programFolder() {
    // applicationDirPath() needs the application object; before it exists, the link /proc/self/exe
    // names the program.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    char buf[4096];
    // readlink() adds no terminating zero, so one byte of the buffer is kept for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return QDir::currentPath();
    buf[n] = 0;
    return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}

FolderItemPtr standardFolder(QStandardPaths::StandardLocation where, const QString& fallback) {
    QString path = QStandardPaths::writableLocation(where);
    if (path.isEmpty()) path = QDir::homePath() + fallback;
    QDir().mkpath(path);
    return std::make_shared<FolderItem>(QDir(path).absolutePath());
}

} // namespace

FolderItemPtr documentsFolder() {
    return standardFolder(QStandardPaths::DocumentsLocation, QStringLiteral("/Documents"));
}

FolderItemPtr preferencesFolder() {
    return standardFolder(QStandardPaths::GenericConfigLocation, QStringLiteral("/.config"));
}

FolderItemPtr resourcesFolder() {
    if (!resourcesOverride().isEmpty()) return std::make_shared<FolderItem>(resourcesOverride());
    return std::make_shared<FolderItem>(programFolder() + QStringLiteral("/" EYK_RESOURCE_SUBDIR));
}

FolderItemPtr pluginsFolder() {
    if (!pluginsOverride().isEmpty()) return std::make_shared<FolderItem>(pluginsOverride());
    return std::make_shared<FolderItem>(programFolder() + QStringLiteral("/" EYK_PLUGIN_SUBDIR));
}

void setResourcesFolderForTesting(const QString& path) {
    // An empty path must stay empty, since QDir("").absolutePath() would give the current folder
    // and set an override instead of removing it.
    resourcesOverride() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}

void setPluginsFolderForTesting(const QString& path) {
    pluginsOverride() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}

} // namespace framework
