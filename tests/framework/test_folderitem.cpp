/*
 * Drives FolderItem against real files in temporary folders: how a path splits into name,
 * extension and parent, how child() keeps a name inside its folder, and how reading, atomic
 * writing and copying behave when the input is odd or an operation fails. Several tests prepare or
 * check files with writeBytes and readBytes, so a fault in FolderItem's reading cannot hide one in
 * its writing. The last test redirects the resource and plugin folders, a setting that outlives
 * the test unless it is put back.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "file_bytes.h"
#include "FolderItem.h"
#include "file_size_limit.h"

using framework::FolderItem;
using framework::FolderItemPtr;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

TEST(FolderItem, NamesAndRelatives) {
    // The extension is what follows the last dot, in lower case and without the dot:
    // "archive.tar.gz" gives "gz" and "Photo.JPG" gives "jpg", while the name keeps its case. A
    // leading dot starts no extension, and a slash at the end of the path is dropped before the
    // name is taken.
    struct Case {
        const char* path;
        const char* name;
        const char* ext;
        const char* parent; // nullptr: none
    } cases[] = {
        {"/home/u/Documents/lindvar.eyk", "lindvar.eyk", "eyk", "/home/u/Documents"},
        {"/home/u/Photo.JPG", "Photo.JPG", "jpg", "/home/u"},
        {"/home/u/archive.tar.gz", "archive.tar.gz", "gz", "/home/u"},
        {"/home/u/.hidden", ".hidden", "", "/home/u"},
        {"/home/u/noext", "noext", "", "/home/u"},
        {"/home/u/folder/", "folder", "", "/home/u"},
        {"/top", "top", "", "/"},
        {"/", "", "", nullptr},
    };
    for (const auto& c : cases) {
        FolderItem f(QString::fromUtf8(c.path));
        EXPECT_EQ(f.name(), c.name) << c.path;
        EXPECT_EQ(f.displayName(), c.name) << c.path;
        EXPECT_EQ(f.extension(), c.ext) << c.path;
        FolderItemPtr p = f.parent();
        // The root is the one case without a parent; callers climbing up a path can stop at the
        // null pointer.
        if (c.parent) {
            ASSERT_TRUE(p) << c.path;
            EXPECT_EQ(p->path(), c.parent) << c.path;
        } else {
            EXPECT_FALSE(p) << c.path;
        }
    }
    // The root's path already ends in a slash, so joining must not add a second one and give
    // "//etc".
    FolderItem root("/");
    EXPECT_EQ(root.child("etc")->path(), "/etc");
}

// Slashes in the name become underscores, so "a/b" is one file and not a file in a subfolder. The
// names "." and ".." hold no slash but would still lead to the folder itself or its parent, so
// they get an underscore in front.
TEST(FolderItem, ChildStaysInsideItsFolder) {
    FolderItem base("/data/export");
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"page1.html", "/data/export/page1.html"},
        {"../../etc/passwd", "/data/export/.._.._etc_passwd"},
        {"..", "/data/export/_.."},
        {".", "/data/export/_."},
        {"a/b", "/data/export/a_b"},
        {"Þóra Ýr.html", "/data/export/Þóra Ýr.html"},
    };
    for (const auto& c : cases) {
        FolderItemPtr ch = base.child(QString::fromUtf8(c.name));
        EXPECT_EQ(ch->path(), QString::fromUtf8(c.path)) << c.name;
        // Asking the child for its parent shows that no name, however written, has left the base
        // folder.
        EXPECT_EQ(ch->parent()->path(), base.path()) << c.name;
    }
    // Each call gives its own object: identity is the pointer, not the path.
    EXPECT_NE(base.child("x"), base.child("x"));
}

TEST(FolderItem, FilesAndFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FolderItem top(dir.path());
    EXPECT_TRUE(top.exists());
    EXPECT_TRUE(top.isFolder());

    // Neither "a" nor "b" exists yet, so createFolder has to make the missing parent as well.
    FolderItemPtr deep = top.child("a")->child("b");
    EXPECT_FALSE(deep->exists());
    EXPECT_TRUE(deep->createFolder());
    EXPECT_TRUE(deep->isFolder());

    FolderItemPtr file = deep->child("f.txt");
    // A missing file has length 0, so a length of 0 does not tell it from an empty file.
    EXPECT_EQ(file->length(), 0);
    EXPECT_TRUE(file->writeAllBytesAtomically("12345"));
    EXPECT_TRUE(file->exists());
    EXPECT_FALSE(file->isFolder());
    EXPECT_EQ(file->length(), 5);

    // The order matters: the folder can go only after the file in it has been removed.
    EXPECT_FALSE(deep->remove()) << "a folder that is not empty stays";
    EXPECT_TRUE(file->remove());
    EXPECT_FALSE(file->exists());
    EXPECT_TRUE(deep->remove());
    EXPECT_FALSE(deep->exists());
}

TEST(FolderItem, ExistingAbsoluteFileNeedsAnAbsolutePathToAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("photo.jpg");
    writeBytes(file, "x");
    const QString relative = QDir::current().relativeFilePath(file);
    // Makes sure the relative path does reach the file from here, so the refusal below is due to
    // its form and not to a missing file.
    ASSERT_TRUE(QFile::exists(relative));
    const struct {
        QString path;
        bool expected;
    } cases[] = {
        {file, true},        {relative, false}, // a stored relative path names no file, wherever the program runs
        {dir.path(), false}, {dir.filePath("missing.jpg"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(framework::isExistingAbsoluteFile(c.path), c.expected) << c.path.toStdString();
}

TEST(FolderItem, ReadsLinesWithAnyLineEnd) {
    QTemporaryDir dir;
    // A line end closes a line and does not open a new one: "one\n" is one line, not two. "\r\n"
    // counts as a single end, so "a\n\nb\r\n\r\n" gives four lines, the second and fourth empty.
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo\r\nthree\rfour", {"one", "two", "three", "four"}},
        {"a\n\nb\r\n\r\n", {"a", "", "b", ""}},
        {"\xEF\xBB\xBFkey=v\xC3\xA6", {QString::fromUtf8("key=væ")}}, // byte order mark dropped
    };
    int i = 0;
    for (const auto& c : cases) {
        QString path = dir.filePath(QString("f%1").arg(i++));
        writeBytes(path, c.bytes);
        // The old entry must be gone afterwards; with the empty file, nothing else would show that
        // the list is cleared.
        QStringList got{"stale"};
        ASSERT_TRUE(FolderItem(path).readLines(got));
        EXPECT_EQ(got, c.lines) << c.bytes.toStdString();
    }
    QStringList none;
    QString text;
    EXPECT_FALSE(FolderItem(dir.filePath("missing")).readLines(none));
    EXPECT_FALSE(FolderItem(dir.filePath("missing")).readAllText(text));
}

// The bounded read takes a regular file, through links, up to the limit and no further; anything
// else is refused at once (a FIFO without a writer would block an ordinary open for ever).
TEST(FolderItem, BoundedReadTakesOnlyRegularFilesUpToTheLimit) {
    QTemporaryDir dir;
    const QString small = dir.filePath("small");
    writeBytes(small, "a\nb\r\n");
    writeBytes(dir.filePath("limit"), QByteArray(100, 'x'));
    writeBytes(dir.filePath("over"), QByteArray(101, 'x'));
    ASSERT_TRUE(QFile::link(small, dir.filePath("link")));
    // Reading this one would never reach an end, so a link has to be judged by what it points to.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // Linux reports this as a regular file of size 0 although reading it yields bytes, so neither
    // the file type nor the reported size is enough to refuse it.
    ASSERT_TRUE(QFile::link("/proc/self/environ", dir.filePath("environ")));
    // With the limit of 100 passed below, 100 bytes are read and 101 are refused as a whole, not
    // cut short. "small" holds 5 bytes: two letters, one "\n" and one "\r\n".
    struct Case {
        const char* name;
        bool readable;
        int bytes;
    } cases[] = {{"small", true, 5},   {"limit", true, 100},  {"over", false, 0},
                 {"link", true, 5},    {"zero", false, 0},    {"fifo", false, 0},
                 {"folder", false, 0}, {"missing", false, 0}, {"environ", false, 0}};
    for (const Case& c : cases) {
        QByteArray bytes("stale");
        EXPECT_EQ(FolderItem(dir.filePath(c.name)).readRegularFile(bytes, 100), c.readable) << c.name;
        // Only a successful read promises anything about the buffer; what a refused one leaves in
        // it is not checked.
        if (c.readable) EXPECT_EQ(bytes.size(), c.bytes) << c.name;
    }
    QStringList lines;
    ASSERT_TRUE(FolderItem(dir.filePath("link")).readLines(lines, 100));
    EXPECT_EQ(lines, (QStringList{"a", "b"}));
    EXPECT_FALSE(FolderItem(dir.filePath("fifo")).readLines(lines, 100));
}

TEST(FolderItem, WritesLinesAndReadsThemBack) {
    QTemporaryDir dir;
    FolderItem f(dir.filePath("lindvar.prefs"));
    // The empty last entry matters: it is written as a line end of its own, which gives the two
    // "\n" at the end of the file, and reading must bring it back as a third line.
    QStringList lines{"loadFromDB=true", QString::fromUtf8("name=Þórður"), ""};
    ASSERT_TRUE(f.writeLinesAtomically(lines));
    EXPECT_EQ(readBytes(f.path()), QByteArray("loadFromDB=true\nname=\xC3\x9E\xC3\xB3rður\n\n"));
    QStringList back;
    ASSERT_TRUE(f.readLines(back));
    EXPECT_EQ(back, lines);
    ASSERT_TRUE(f.writeLinesAtomically({"x"}, "\r\n"));
    EXPECT_EQ(readBytes(f.path()), QByteArray("x\r\n"));
    // A folder that does not exist cannot be written into.
    EXPECT_FALSE(FolderItem(dir.filePath("no/such/file")).writeLinesAtomically({"x"}));
}

// A write that fails part way (here: the file size limit is hit) must leave the old file whole.
TEST(FolderItem, FailedWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    FolderItem f(dir.filePath("lindvar.prefs"));
    ASSERT_TRUE(f.writeLinesAtomically({"old=1", "kept=2"}));
    const QByteArray before = readBytes(f.path());

    QStringList big;
    // At more than 40 bytes a line this comes to over 200,000 bytes, far beyond the 4096 allowed
    // below.
    for (int i = 0; i < 5000; ++i) big << QString("line %1 of a file far too large for the limit").arg(i);
    bool ok = false, okBytes = false;
    {
        // The limit object lives in this block only. The results are declared outside it, so they
        // and the folder are checked after it is gone.
        testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        ok = f.writeLinesAtomically(big);
        okBytes = f.writeAllBytesAtomically(QByteArray(100000, 'z'));
    }

    EXPECT_FALSE(ok);
    EXPECT_FALSE(okBytes);
    EXPECT_EQ(readBytes(f.path()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"lindvar.prefs"}) << "no temporary file left";
}

TEST(FolderItem, CopyReplacesAndCopiesIntoFolders) {
    QTemporaryDir dir;
    FolderItem src(dir.filePath("src.eyk"));
    ASSERT_TRUE(src.writeAllBytesAtomically("new contents"));
    auto dst = std::make_shared<FolderItem>(dir.filePath("dst.eyk"));
    // Longer than the new contents on purpose: 28 bytes against 12, so a copy that overwrote
    // without shortening the file would leave the old tail behind.
    ASSERT_TRUE(dst->writeAllBytesAtomically("old contents that are longer"));
    EXPECT_TRUE(src.copyTo(dst));
    EXPECT_EQ(readBytes(dst->path()), "new contents");

    auto sub = std::make_shared<FolderItem>(dir.filePath("backup"));
    ASSERT_TRUE(sub->createFolder());
    // When the destination is an existing folder, the copy goes into it under the source's own
    // name.
    EXPECT_TRUE(src.copyTo(sub));
    EXPECT_EQ(readBytes(dir.filePath("backup/src.eyk")), "new contents");

    // Onto itself: nothing is lost.
    EXPECT_TRUE(src.copyTo(std::make_shared<FolderItem>(src.path())));
    // A copy that emptied its destination before reading the source would leave nothing here.
    EXPECT_EQ(readBytes(src.path()), "new contents");
    // Missing source or destination.
    EXPECT_FALSE(FolderItem(dir.filePath("nothing")).copyTo(dst));
    // A null destination is an ordinary failure and not a crash.
    EXPECT_FALSE(src.copyTo(nullptr));
}

TEST(SpecialFolders, FollowTheEnvironmentAndTheProgram) {
    // CTest points HOME at a scratch folder; the folders are made there when missing.
    auto docs = framework::documentsFolder();
    EXPECT_EQ(docs->path(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_TRUE(docs->path().startsWith(QDir::homePath()));
    EXPECT_TRUE(docs->isFolder());
    auto prefs = framework::preferencesFolder();
    EXPECT_EQ(prefs->path(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    EXPECT_TRUE(prefs->isFolder());

    const QString bin = QCoreApplication::applicationDirPath();
    EXPECT_EQ(framework::resourcesFolder()->path(), bin + "/resources");
    EXPECT_EQ(framework::pluginsFolder()->path(), bin + "/plugins");
    QTemporaryDir dir;
    framework::setResourcesFolderForTesting(dir.path());
    framework::setPluginsFolderForTesting(dir.path());
    EXPECT_EQ(framework::resourcesFolder()->path(), dir.path());
    EXPECT_EQ(framework::pluginsFolder()->path(), dir.path());
    // An empty path brings back the default next to the program. Without this, later tests in the
    // same process would look in a temporary folder that is deleted when this test ends.
    framework::setResourcesFolderForTesting({});
    framework::setPluginsFolderForTesting({});
    EXPECT_EQ(framework::resourcesFolder()->path(), bin + "/resources");
}

} // namespace
