#pragma once
#include <QByteArray>
#include <QString>

struct stat;

namespace framework {

// A file written in full beside its target and then moved into place, so the target is at every
// moment either the old file or the whole new one. Whatever entry has the target's name is
// replaced, never followed: a link there is replaced by the file, and the file it points to (or
// would create) is left alone. A write that fails, or an object dropped before commit(), replaces
// nothing and leaves no temporary file behind; where the file system allows it the temporary has
// no name until commit(), so not even a killed process leaves one.
//
// What it costs: the bytes of a small file are kept in memory until commit(). A regular file
// already at the target (not a link) that holds exactly the new bytes is left as it is (its inode
// and times too), and nothing is written. Where nothing has the target's name, the new file is
// linked in under that name at once, without a temporary name and a rename.
class ReplacingFile {
public:
    explicit ReplacingFile(QString targetPath);
    ~ReplacingFile(); // without commit(): cancel()
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Starts a new file. False when the target's name cannot be one.
    bool open();
    // Appends bytes; false (and the file is failed) when they cannot all be written.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Moves the written file into place (or keeps the target when it holds the same bytes).
    // False, with the old target untouched and the temporary gone, when anything failed on the way.
    bool commit();
    // Drops the temporary; the target stays as it was.
    void cancel();

    bool failed() const { return m_failed; }
    // After a successful commit(): the target held these very bytes already and was kept.
    bool keptUnchanged() const { return m_kept; }
    const QString& targetPath() const { return m_target; }
    // The system's reason for the first failure, empty while none.
    const QString& errorString() const { return m_error; }

    // Files up to this size are kept in memory until commit(); larger ones go to the temporary
    // file as they are written.
    static constexpr qint64 kKeptInMemory = 256 * 1024;

private:
    void fail(int error);
    bool makeTemporary(); // creates the temporary and writes the bytes kept so far into it
    bool writeOut(const char* data, qint64 size);
    bool sameAsTarget(const struct stat& there); // the target holds exactly the bytes written
    bool linkInPlace(); // links the anonymous temporary under the target's name: false when taken
    QString m_target;
    QByteArray m_folder, m_name, m_path; // encoded for the system calls
    QByteArray m_tempPath; // the temporary's name, while it has one
    QByteArray m_pending; // the bytes written, while no temporary is made
    qint64 m_size = 0; // bytes written in all
    int m_fd = -1;
    bool m_open = false;
    bool m_anonymous = false; // made with O_TMPFILE: no name until commit()
    bool m_failed = false;
    bool m_kept = false;
    QString m_error;
};

} // namespace framework
