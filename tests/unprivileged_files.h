#pragma once
// Read-only files and folders for tests that also run as root, whom permission bits do not stop:
// while a guard lives, the calling thread reaches files as an unprivileged user (its file-system
// ids change, which also drops root's right to override permissions); everything else stays.
#include <QFile>
#include <QString>
#include <sys/fsuid.h>
#include <unistd.h>

class UnprivilegedFiles {
public:
    UnprivilegedFiles() {
        if (geteuid() != 0) return;
        setfsgid(kNobody);
        setfsuid(kNobody);
        m_active = true;
    }
    ~UnprivilegedFiles() {
        if (!m_active) return;
        setfsuid(0);
        setfsgid(0);
    }
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

    // Permissions for the guard's user: a folder it may enter and read (and write when `writable`),
    // a file it may read (and write when `writable`).
    static bool setFolder(const QString& path, bool writable) {
        auto p = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                 QFile::ExeOther;
        if (writable) p |= QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        return QFile::setPermissions(path, p);
    }
    static bool setFile(const QString& path, bool writable) {
        auto p = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        if (writable) p |= QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        return QFile::setPermissions(path, p);
    }

private:
    static constexpr unsigned kNobody = 65534;
    bool m_active = false;
};
