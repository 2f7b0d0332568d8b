#include "ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

namespace {

// A name in the target's folder for the temporary: hidden, and told apart from the target's by a
// random tail.
QByteArray temporaryName(const QByteArray& folder, const QByteArray& name) {
    const quint64 tail = QRandomGenerator::global()->generate64();
    return folder + "/." + name.left(64) + ".tmp" + QByteArray::number(tail, 36);
}

// Reads `size` bytes at `offset`; false when the file gives fewer.
bool readAt(int fd, char* to, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, to, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        to += n;
        size -= n;
        offset += n;
    }
    return true;
}

} // namespace

ReplacingFile::ReplacingFile(QString targetPath) : m_target(std::move(targetPath)) {
    const QFileInfo info(m_target);
    m_folder = QFile::encodeName(info.absolutePath());
    m_name = QFile::encodeName(info.fileName());
    m_path = m_folder + '/' + m_name;
}

ReplacingFile::~ReplacingFile() { cancel(); }

void ReplacingFile::fail(int error) {
    if (!m_failed) m_error = QString::fromLocal8Bit(std::strerror(error));
    m_failed = true;
}

bool ReplacingFile::open() {
    cancel();
    m_failed = false;
    m_kept = false;
    m_error.clear();
    m_size = 0;
    if (m_name.isEmpty()) {
        fail(EISDIR);
        return false;
    }
    m_open = true;
    return true;
}

bool ReplacingFile::makeTemporary() {
    // A file without a name first; file systems that cannot make one get a named temporary. Both
    // are opened for reading too, so that a large file can be compared with the target's.
    m_fd = ::open(m_folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    m_anonymous = m_fd >= 0;
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        m_tempPath = temporaryName(m_folder, m_name);
        m_fd = ::open(m_tempPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST) break;
    }
    if (m_fd < 0) {
        fail(errno);
        m_tempPath.clear();
        return false;
    }
    const QByteArray pending = std::exchange(m_pending, QByteArray());
    return writeOut(pending.constData(), pending.size());
}

bool ReplacingFile::writeOut(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool ReplacingFile::write(const char* data, qint64 size) {
    if (!m_open || m_failed) {
        if (!m_failed) fail(EBADF);
        return false;
    }
    m_size += size;
    if (m_fd < 0 && m_pending.size() + size <= kKeptInMemory) {
        m_pending.append(data, size);
        return true;
    }
    if (m_fd < 0 && !makeTemporary()) return false;
    return writeOut(data, size);
}

bool ReplacingFile::sameAsTarget(const struct stat& there) {
    // Opened without following a link, and only when it is still the regular file looked at.
    const int fd = ::open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == there.st_dev &&
                st.st_ino == there.st_ino && st.st_size == m_size;
    if (same && m_fd < 0) {
        QByteArray old(m_size, Qt::Uninitialized);
        same = readAt(fd, old.data(), m_size, 0) && old == m_pending;
    } else if (same) {
        constexpr qint64 kChunk = 1 << 20;
        QByteArray mine(kChunk, Qt::Uninitialized), old(kChunk, Qt::Uninitialized);
        for (qint64 at = 0; same && at < m_size; at += kChunk) {
            const qint64 n = std::min(kChunk, m_size - at);
            same = readAt(m_fd, mine.data(), n, at) && readAt(fd, old.data(), n, at) &&
                   std::memcmp(mine.constData(), old.constData(), size_t(n)) == 0;
        }
    }
    ::close(fd);
    return same;
}

bool ReplacingFile::linkInPlace() {
    // The descriptor is linked through its entry in /proc (linking the descriptor itself needs a
    // privilege). linkat() never replaces an entry: a name taken since it was looked at (by a
    // file, a folder or a link, dangling or not) fails with EEXIST and nothing is followed.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_path.constData(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) fail(errno);
    return false;
}

bool ReplacingFile::commit() {
    if (!m_open || m_failed) {
        if (!m_failed) fail(EBADF);
        cancel();
        return false;
    }
    // What has the target's name now, not following a link.
    struct stat there {};
    const bool taken = ::lstat(m_path.constData(), &there) == 0;
    const bool free = !taken && errno == ENOENT;
    if (taken && S_ISREG(there.st_mode) && there.st_size == m_size && sameAsTarget(there)) {
        cancel();
        m_kept = true;
        return true;
    }
    if (m_fd < 0 && !makeTemporary()) {
        cancel();
        return false;
    }
    if (m_anonymous && free) {
        // Nothing to replace: the whole file takes the name at once.
        struct stat mine {};
        ::fstat(m_fd, &mine);
        if (linkInPlace()) {
            // Errors of delayed writes may come only with the close: the file just linked goes again.
            const int fd = std::exchange(m_fd, -1);
            if (::close(fd) != 0 && errno != EINTR) {
                fail(errno);
                struct stat now {};
                if (::lstat(m_path.constData(), &now) == 0 && now.st_dev == mine.st_dev && now.st_ino == mine.st_ino)
                    ::unlink(m_path.constData());
                cancel();
                return false;
            }
            cancel();
            return true;
        }
        if (m_failed) {
            cancel();
            return false;
        }
        // Something took the name meanwhile: it is replaced as below.
    }
    if (m_anonymous) {
        // Give the file a temporary name first.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_tempPath = temporaryName(m_folder, m_name);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_tempPath.constData(), AT_SYMLINK_FOLLOW) == 0) break;
            const int error = errno;
            m_tempPath.clear();
            if (error != EEXIST) {
                fail(error);
                break;
            }
        }
        if (m_tempPath.isEmpty() && !m_failed) fail(EEXIST);
    }
    // Errors of delayed writes may come only with the close.
    if (::close(m_fd) != 0 && errno != EINTR) fail(errno);
    m_fd = -1;
    // rename() replaces the entry of the target's name itself, whatever it is, and never
    // follows a link found there.
    if (!m_failed && ::rename(m_tempPath.constData(), m_path.constData()) != 0) fail(errno);
    if (m_failed) {
        cancel();
        return false;
    }
    m_tempPath.clear();
    cancel();
    return true;
}

void ReplacingFile::cancel() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.isEmpty()) ::unlink(m_tempPath.constData());
    m_tempPath.clear();
    m_pending = QByteArray();
    m_anonymous = false;
    m_open = false;
}

} // namespace framework
