// A file written beside its name and moved into place: what stands under the name afterwards, and
// what is left alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_bytes.h"
#include "ReplacingFile.h"
#include "file_size_limit.h"

using framework::ReplacingFile;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// The entry itself, not what a link names.
struct stat entryOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) st.st_ino = 0;
    return st;
}

// Sets a file's times a day back, so that any rewrite shows even where times are coarse.
void ageFile(const QString& path) {
    struct stat st = entryOf(path);
    const timespec times[2] = {{st.st_atim.tv_sec - 86400, 0}, {st.st_mtim.tv_sec - 86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QStringList hiddenEntries(const QString& folder) {
    return QDir(folder).entryList(QStringList{".*"},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool writeWhole(ReplacingFile& file, const QByteArray& bytes) {
    if (!file.open()) return false;
    // In pieces, as the writers hand them over.
    for (qsizetype at = 0; at < bytes.size(); at += 4000)
        if (!file.write(bytes.mid(at, 4000))) return false;
    return file.commit();
}

QByteArray bytesOf(qsizetype size, char first) {
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) b[i] = char(first + i % 23);
    return b;
}

enum class Before { Nothing, SameBytes, SameSizeOtherBytes, OtherSize, LinkToSameBytes, DanglingLink };

struct Case {
    const char* name;
    Before before;
    bool kept; // the old file stays, inode and time
};

} // namespace

// Small files (kept in memory until the commit) and large ones (written out as they come) alike:
// the same bytes in a regular file keep it as it is; anything else under the name is replaced by
// the whole new file, a link included (what it names untouched), and no temporary stays.
TEST(ReplacingFile, KeepsTheSameFileAndReplacesEverythingElse) {
    const Case cases[] = {
        {"nothing there", Before::Nothing, false},
        {"the same bytes", Before::SameBytes, true},
        {"other bytes of the same size", Before::SameSizeOtherBytes, false},
        {"a file of another size", Before::OtherSize, false},
        {"a link to a file of the same bytes", Before::LinkToSameBytes, false},
        {"a dangling link", Before::DanglingLink, false},
    };
    for (const qsizetype size : {qsizetype(1500), qsizetype(ReplacingFile::kKeptInMemory * 3 + 17)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(size) + " bytes");
            QTemporaryDir dir;
            const QString target = dir.filePath("page.html"), elsewhere = dir.filePath("elsewhere.html");
            const QByteArray bytes = bytesOf(size, 'a');
            switch (c.before) {
            case Before::Nothing: break;
            case Before::SameBytes: writeBytes(target, bytes); break;
            case Before::SameSizeOtherBytes: writeBytes(target, bytesOf(size, 'b')); break;
            case Before::OtherSize: writeBytes(target, bytesOf(size + 1, 'a')); break;
            case Before::LinkToSameBytes:
                writeBytes(elsewhere, bytes);
                ASSERT_TRUE(QFile::link(elsewhere, target));
                break;
            case Before::DanglingLink: ASSERT_TRUE(QFile::link(elsewhere, target)); break;
            }
            if (c.before == Before::LinkToSameBytes) ageFile(elsewhere);
            if (c.before != Before::Nothing) ageFile(target);
            const struct stat old = entryOf(target), oldElsewhere = entryOf(elsewhere);

            ReplacingFile file(target);
            ASSERT_TRUE(writeWhole(file, bytes)) << file.errorString().toStdString();

            const struct stat now = entryOf(target);
            EXPECT_TRUE(S_ISREG(now.st_mode));
            EXPECT_EQ(readBytes(target), bytes);
            EXPECT_EQ(file.keptUnchanged(), c.kept);
            if (c.kept) {
                EXPECT_EQ(now.st_ino, old.st_ino);
                EXPECT_EQ(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
            } else if (c.before != Before::Nothing) {
                EXPECT_NE(now.st_ino, old.st_ino);
            }
            if (c.before == Before::LinkToSameBytes) {
                EXPECT_EQ(readBytes(elsewhere), bytes);
                EXPECT_EQ(entryOf(elsewhere).st_mtim.tv_sec, oldElsewhere.st_mtim.tv_sec);
                EXPECT_EQ(entryOf(elsewhere).st_ino, oldElsewhere.st_ino);
            }
            if (c.before == Before::DanglingLink) EXPECT_FALSE(QFile::exists(elsewhere));
            EXPECT_EQ(hiddenEntries(dir.path()), QStringList());
        }
    }
}

// A file that cannot be written in full, or is given up, leaves the old one and no temporary;
// a folder in the way is a failure, not something to write into.
TEST(ReplacingFile, FailuresLeaveTheOldFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath("page.html");
    const QByteArray old = bytesOf(100, 'x');
    writeBytes(target, old);
    for (const qsizetype size : {qsizetype(64 * 1024), qsizetype(ReplacingFile::kKeptInMemory * 2)}) {
        SCOPED_TRACE(size);
        {
            testsupport::FileSizeLimit limit(16 * 1024);
            ASSERT_TRUE(limit.ok());
            ReplacingFile file(target);
            EXPECT_FALSE(writeWhole(file, bytesOf(size, 'a')));
            EXPECT_FALSE(file.errorString().isEmpty());
        }
        EXPECT_EQ(readBytes(target), old);
        EXPECT_EQ(hiddenEntries(dir.path()), QStringList());
    }
    {
        ReplacingFile file(target);
        ASSERT_TRUE(file.open());
        file.write(bytesOf(5000, 'a'));
        // dropped without commit()
    }
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(hiddenEntries(dir.path()), QStringList());

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.html"));
    ReplacingFile file(dir.filePath("folder.html"));
    EXPECT_FALSE(writeWhole(file, "page"));
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.html")).isDir());
    EXPECT_TRUE(QDir(dir.filePath("folder.html")).isEmpty());
    EXPECT_EQ(hiddenEntries(dir.path()), QStringList());
}
