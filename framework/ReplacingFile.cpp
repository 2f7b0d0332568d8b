#include "ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace framework {

namespace {

// A name in the target's folder for the temporary: hidden, and told apart from the target's by a
// random tail.
QByteArray temporaryName(const QByteArray& folder, const QByteArray& name) {
    const quint64 tail = QRandomGenerator::global()->generate64();
    return folder + "/." + name.left(64) + ".tmp" + QByteArray::number(tail, 36);
}

} // namespace

ReplacingFile::ReplacingFile(QString targetPath) : m_target(std::move(targetPath)) {
    const QFileInfo info(m_target);
    m_folder = QFile::encodeName(info.absolutePath());
    m_name = QFile::encodeName(info.fileName());
}

ReplacingFile::~ReplacingFile() { cancel(); }

void ReplacingFile::fail(int error) {
    if (!m_failed) m_error = QString::fromLocal8Bit(std::strerror(error));
    m_failed = true;
}

bool ReplacingFile::open() {
    cancel();
    m_failed = false;
    m_error.clear();
    if (m_name.isEmpty()) {
        fail(EISDIR);
        return false;
    }
    // A file without a name first; file systems that cannot make one get a named temporary.
    m_fd = ::open(m_folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    m_anonymous = m_fd >= 0;
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        m_tempPath = temporaryName(m_folder, m_name);
        m_fd = ::open(m_tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST) break;
    }
    if (m_fd < 0) {
        fail(errno);
        m_tempPath.clear();
        return false;
    }
    return true;
}

bool ReplacingFile::write(const char* data, qint64 size) {
    if (m_fd < 0 || m_failed) {
        if (!m_failed) fail(EBADF);
        return false;
    }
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

bool ReplacingFile::commit() {
    if (m_fd < 0 || m_failed) {
        if (!m_failed) fail(EBADF);
        cancel();
        return false;
    }
    if (m_anonymous) {
        // Give the file a temporary name, through the descriptor's entry in /proc (linking the
        // descriptor itself needs a privilege).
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
    if (!m_failed && ::rename(m_tempPath.constData(), (m_folder + '/' + m_name).constData()) != 0) fail(errno);
    if (m_failed) {
        cancel();
        return false;
    }
    m_tempPath.clear();
    return true;
}

void ReplacingFile::cancel() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.isEmpty()) ::unlink(m_tempPath.constData());
    m_tempPath.clear();
    m_anonymous = false;
}

} // namespace framework
