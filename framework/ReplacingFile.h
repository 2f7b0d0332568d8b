#pragma once
#include <QByteArray>
#include <QString>

namespace framework {

// A file written in full beside its target and then moved into place, so the target is at every
// moment either the old file or the whole new one. Whatever entry has the target's name is
// replaced, never followed: a link there is replaced by the file, and the file it points to (or
// would create) is left alone. A write that fails, or an object dropped before commit(), replaces
// nothing and leaves no temporary file behind; where the file system allows it the temporary has
// no name until commit(), so not even a killed process leaves one.
class ReplacingFile {
public:
    explicit ReplacingFile(QString targetPath);
    ~ReplacingFile(); // without commit(): cancel()
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file in the target's folder. False when it cannot be made.
    bool open();
    // Appends bytes; false (and the file is failed) when they cannot all be written.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Moves the written file into place. False, with the old target untouched and the temporary
    // gone, when anything failed on the way.
    bool commit();
    // Drops the temporary; the target stays as it was.
    void cancel();

    bool failed() const { return m_failed; }
    const QString& targetPath() const { return m_target; }
    // The system's reason for the first failure, empty while none.
    const QString& errorString() const { return m_error; }

private:
    void fail(int error);
    QString m_target;
    QByteArray m_folder, m_name; // encoded for the system calls
    QByteArray m_tempPath; // the temporary's name, while it has one
    int m_fd = -1;
    bool m_anonymous = false; // made with O_TMPFILE: no name until commit()
    bool m_failed = false;
    QString m_error;
};

} // namespace framework
