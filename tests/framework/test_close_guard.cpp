// What the process does with the open database's files besides SQLite: other code's opens and
// closes, however many, neither take the locks away nor pile up descriptors; a second close of a
// number fails as it does anywhere; no descriptor of the database reaches a child; nothing of it
// stays open once the database is closed, also when closes on other threads race the database's
// own; and SQLite's read-only connections beside the open one work as before.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "framework/CloseGuard.h"
#include "process_locks.h"

namespace {

using testsupport::locksHeld;

// Descriptors this process has open.
int descriptorCount() { return int(testsupport::descriptorTargets().size()); }

class GuardedDatabase : public testsupport::OpenDatabaseTest {
protected:
    QByteArray native(const QString& path) const { return QFile::encodeName(path); }
    void closeDatabase() {
        ASSERT_EQ(sqlite3_close(m_db), SQLITE_OK);
        m_db = nullptr;
    }
    bool insertRow() const {
        return sqlite3_exec(m_db, "insert into person(f_nafn) values('Bjarni')", nullptr, nullptr, nullptr) ==
               SQLITE_OK;
    }
    int rows(sqlite3* db) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from person", -1, &st, nullptr) != SQLITE_OK) return -1;
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }
};

// Runs the calling test again in a child process whose descriptor limit is the usual 1,024.
// True in that child (the test goes on), false in the parent, which has checked the child's result.
bool underUsualDescriptorLimit() {
    static const char* kChild = "EYK_TEST_UNDER_FD_LIMIT";
    if (qEnvironmentVariableIsSet(kChild)) return true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromLatin1(info->test_suite_name()) + '.' + QString::fromLatin1(info->name());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("/bin/bash"),
                {QStringLiteral("-c"), QStringLiteral("ulimit -n 1024 && exec \"$0\" --gtest_filter=\"$1\""),
                 QCoreApplication::applicationFilePath(), filter});
    EXPECT_TRUE(child.waitForStarted(30000));
    EXPECT_TRUE(child.waitForFinished(300000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return false;
}

TEST_F(GuardedDatabase, ThousandsOfOpensOfItsFilesLeaveNoDescriptorsAndKeepTheLocks) {
    if (!underUsualDescriptorLimit()) return;
    const int descriptorsBefore = descriptorCount();
    for (int i = 0; i < 5000; ++i) {
        for (const QString& file : files()) {
            // A type sniffer or file model reading the head of the file, and a library's raw open.
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) f.read(16);
            f.close();
            const int fd = ::open(native(file).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }
    EXPECT_EQ(descriptorCount(), descriptorsBefore);
    EXPECT_EQ(locksHeld(files()), m_before);
    EXPECT_EQ(framework::parkedDescriptorCount(), 0);

    // The program can still open a picture or a file, and the database still writes.
    QTemporaryFile other;
    EXPECT_TRUE(other.open()) << other.errorString().toStdString();
    EXPECT_TRUE(insertRow()) << sqlite3_errmsg(m_db);
    EXPECT_EQ(locksHeld(files()), m_before);

    closeDatabase();
    EXPECT_EQ(descriptorsOnFiles(), 0);
    EXPECT_EQ(descriptorCount(), descriptorsBefore - 3 + (other.isOpen() ? 1 : 0));
}

// Other code cannot open the files SQLite holds, by whatever route; other files open as ever, and
// the database's files once it is closed.
TEST_F(GuardedDatabase, OtherCodeCannotOpenItsFilesWhileItIsOpen) {
    const QString folder = QFileInfo(m_path).absolutePath();
    const QString link = folder + QStringLiteral("/link.eyk");
    ASSERT_TRUE(QFile::link(m_path, link));
    const int dir = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    struct Route {
        const char* name;
        std::function<int(const QString& file)> open; // a descriptor, or -1 with errno
    };
    const std::vector<Route> routes = {
        {"open", [&](const QString& f) { return ::open(native(f).constData(), O_RDONLY | O_CLOEXEC); }},
        {"open for writing", [&](const QString& f) { return ::open(native(f).constData(), O_RDWR | O_CLOEXEC); }},
        {"open64", [&](const QString& f) { return ::open64(native(f).constData(), O_RDONLY | O_CLOEXEC); }},
        {"openat in its folder",
         [&](const QString& f) {
             return ::openat(dir, native(QFileInfo(f).fileName()).constData(), O_RDONLY | O_CLOEXEC);
         }},
        {"fopen",
         [&](const QString& f) {
             FILE* file = std::fopen(native(f).constData(), "rbe");
             const int fd = file ? ::dup(fileno(file)) : -1; // the stream's own close is not ours
             if (file) std::fclose(file);
             return fd;
         }},
        {"QFile",
         [&](const QString& f) {
             QFile file(f);
             if (!file.open(QIODevice::ReadOnly)) return -1;
             return ::dup(file.handle());
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        for (const QString& file : files() + QStringList{link}) {
            SCOPED_TRACE(file.toStdString());
            errno = 0;
            const int fd = route.open(file);
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, EBUSY);
            if (fd >= 0) ::close(fd);
        }
    }
    EXPECT_EQ(locksHeld(files()), m_before);

    // A descriptor that only names the file (it holds no lock to drop) may be had.
    const int path = ::open(native(m_path).constData(), O_PATH | O_CLOEXEC);
    EXPECT_GE(path, 0);
    if (path >= 0) EXPECT_EQ(::close(path), 0);
    // Other files of the folder open as ever.
    QFile other(folder + QStringLiteral("/notes.txt"));
    EXPECT_TRUE(other.open(QIODevice::WriteOnly)) << other.errorString().toStdString();
    other.close();
    EXPECT_EQ(locksHeld(files()), m_before);
    EXPECT_TRUE(insertRow());

    closeDatabase();
    QFile closed(m_path);
    EXPECT_TRUE(closed.open(QIODevice::ReadOnly)) << closed.errorString().toStdString();
    ::close(dir);
}

// A descriptor of the file opened before the database was, closed while it is open, stays open
// for the locks' sake; closing the number again fails as a double close does anywhere.
TEST_F(GuardedDatabase, ASecondCloseOfADescriptorFailsWithBadDescriptor) {
    closeDatabase();
    const int early = ::open(native(m_path).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(early, 0);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(::close(early), 0);
    EXPECT_EQ(locksHeld(files()), m_before);
    errno = 0;
    EXPECT_EQ(::close(early), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(locksHeld(files()), m_before);
    EXPECT_TRUE(insertRow());

    // Any other descriptor closed twice while the database is open.
    QTemporaryFile other;
    ASSERT_TRUE(other.open());
    const int fd = ::open(native(other.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::close(fd), 0);
    errno = 0;
    EXPECT_EQ(::close(fd), -1);
    EXPECT_EQ(errno, EBADF);

    closeDatabase();
    EXPECT_EQ(descriptorsOnFiles(), 0);
    EXPECT_EQ(framework::parkedDescriptorCount(), 0);
}

// The same number closed on several threads at once: one close succeeds, the others fail as
// double closes, and nothing is left open once the database is closed.
TEST_F(GuardedDatabase, ClosesOfOneNumberOnSeveralThreadsAtOnceSucceedOnce) {
    constexpr int kRounds = 100, kThreads = 4;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        closeDatabase();
        const int early = ::open(native(m_path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(early, 0);
        ASSERT_NO_FATAL_FAILURE(open());
        std::atomic<bool> go{false};
        std::atomic<int> succeeded{0}, badDescriptor{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                while (!go.load()) std::this_thread::yield();
                if (::close(early) == 0)
                    ++succeeded;
                else if (errno == EBADF)
                    ++badDescriptor;
            });
        go = true;
        for (std::thread& t : threads) t.join();
        ASSERT_EQ(succeeded.load(), 1);
        ASSERT_EQ(badDescriptor.load(), kThreads - 1);
        ASSERT_EQ(locksHeld(files()), m_before);
    }
    closeDatabase();
    EXPECT_EQ(descriptorsOnFiles(), 0);
    EXPECT_EQ(framework::parkedDescriptorCount(), 0);
}

// A program started while the database is open gets none of its descriptors: neither SQLite's nor
// one closed by other code and kept open for the locks.
TEST_F(GuardedDatabase, AChildProcessGetsNoneOfItsDescriptors) {
    closeDatabase();
    const int early = ::open(native(m_path).constData(), O_RDONLY); // inheritable, as some libraries open
    ASSERT_GE(early, 0);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(::close(early), 0);
    for (const QString& file : files()) {
        const int fd = ::open(native(file).constData(), O_RDONLY);
        if (fd >= 0) ::close(fd);
    }
    ASSERT_GT(descriptorsOnFiles(), 0);

    QProcess child;
    child.start(QStringLiteral("/bin/ls"), {QStringLiteral("-l"), QStringLiteral("/proc/self/fd/")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString listing = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QStringLiteral("/proc/"))) << listing.toStdString(); // ls's own folder
    EXPECT_FALSE(listing.contains(m_path)) << listing.toStdString();
    EXPECT_EQ(locksHeld(files()), m_before);
}

// Closes of descriptors of the file on other threads while the database closes: afterwards none is
// left open, round after round.
TEST_F(GuardedDatabase, ClosesRacingTheDatabasesCloseLeaveNothingOpen) {
    constexpr int kRounds = 300, kThreads = 8, kEach = 64;
    const QByteArray wal = native(m_path + "-wal");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        closeDatabase();
        std::vector<std::vector<int>> theirs(kThreads);
        for (auto& fds : theirs) {
            for (int i = 0; i < kEach; ++i) fds.push_back(::open(native(m_path).constData(), O_RDONLY | O_CLOEXEC));
            ASSERT_GE(*std::min_element(fds.begin(), fds.end()), 0);
        }
        ASSERT_NO_FATAL_FAILURE(open());
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (auto& fds : theirs)
            threads.emplace_back([&go, &fds, &wal] {
                while (!go.load()) std::this_thread::yield();
                // The log is deleted just before SQLite closes its last descriptors: close ours then.
                struct stat st;
                for (int spin = 0; spin < 200000 && ::stat(wal.constData(), &st) == 0; ++spin) {}
                for (const int fd : fds) ::close(fd);
            });
        go = true;
        ASSERT_EQ(sqlite3_close(m_db), SQLITE_OK);
        m_db = nullptr;
        for (std::thread& t : threads) t.join();
        ASSERT_EQ(descriptorsOnFiles(), 0);
        ASSERT_EQ(framework::parkedDescriptorCount(), 0);
    }
}

// The read-only connections the exporters open beside the program's own work, and leave the
// program's locks in place.
TEST_F(GuardedDatabase, ReadOnlyConnectionsBesideTheOpenOneWork) {
    const QByteArray uri = "file:" + native(m_path);
    struct Connection {
        const char* name;
        QByteArray target;
        int flags;
    };
    const std::vector<Connection> connections = {
        {"read-only flag", native(m_path), SQLITE_OPEN_READONLY},
        {"mode=ro", uri + "?mode=ro", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI},
        {"read-write", native(m_path), SQLITE_OPEN_READWRITE},
    };
    for (const Connection& c : connections) {
        SCOPED_TRACE(c.name);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(c.target.constData(), &other, c.flags, nullptr), SQLITE_OK);
        EXPECT_EQ(rows(other), rows(m_db)) << sqlite3_errmsg(other);
        sqlite3_close(other);
        EXPECT_EQ(locksHeld(files()), m_before);
        EXPECT_TRUE(insertRow()) << sqlite3_errmsg(m_db);
    }
    const int written = rows(m_db);
    closeDatabase();
    EXPECT_EQ(descriptorsOnFiles(), 0);

    // Alone, read only (also on a file taken as unchanging, which reads no log), and then closed:
    // nothing stays open.
    std::vector<Connection> standalone = connections;
    standalone.push_back({"immutable", uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI});
    for (const Connection& c : standalone) {
        SCOPED_TRACE(c.name);
        sqlite3* alone = nullptr;
        ASSERT_EQ(sqlite3_open_v2(c.target.constData(), &alone, c.flags, nullptr), SQLITE_OK);
        EXPECT_EQ(rows(alone), written);
        sqlite3_close(alone);
        EXPECT_EQ(descriptorsOnFiles(), 0);
    }
}

} // namespace
