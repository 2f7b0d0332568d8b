// The database's locks hold while anything else in the process opens and closes its file, so
// another program opening and closing the file never takes the live write-ahead log away.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Database.h"
#include "process_locks.h"

using framework::Database;

namespace {

TEST(DatabaseLocks, AnotherProgramOpeningAndClosingTheFileWhileWeWriteLosesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("family.eyk"));
    {
        Database db(path);
        ASSERT_TRUE(db.createDatabaseFile()) << db.errorMessage().toStdString();
        ASSERT_TRUE(db.execute(QStringLiteral("create table person (id integer primary key, f_nafn varchar)")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into person(f_nafn) values('ours')")));
        // Baseline for the check after the loop: the same number of locks must still be held once
        // the other program has ended.
        const int locks = testsupport::locksHeld({path, path + "-wal", path + "-shm"});
        ASSERT_GT(locks, 0);

        constexpr int kTheirs = 150;
        QProcess other;
        // The other program is this test binary started again with a switch, the path and a row
        // count. It must be a separate process, because POSIX record locks, which SQLite uses, do
        // not conflict within one process.
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--open-write-close"), path, QString::number(kTheirs)});
        ASSERT_TRUE(other.waitForStarted());
        // Starts at 1 for the row inserted above, so that it can be compared with the final count.
        int ours = 1, failed = 0;
        QDeadlineTimer deadline(120000);
        // Runs until the child has ended and at least 50 of our rows are in, or until two minutes
        // have passed.
        while ((other.state() != QProcess::NotRunning || ours < 50) && !deadline.hasExpired()) {
            // What a file dialog or completer on the folder does: open the file, read, close it.
            for (const QString& file : {path, path + "-wal", path + "-shm"}) {
                // Under POSIX, closing any descriptor of a file drops the record locks the process
                // holds on it, so f going out of scope is what tests db's locks.
                QFile f(file);
                if (f.open(QIODevice::ReadOnly)) f.read(32);
            }
            if (db.execute(QStringLiteral("insert into person(f_nafn) values(?)"), {QStringLiteral("ours")}))
                ++ours;
            else
                ++failed;
            // Without an event loop, state() changes only inside a wait, so this short one lets
            // the loop see the child end.
            other.waitForFinished(2);
        }
        // waitForFinished returns false for a process that has already ended, so the state is
        // asked first.
        ASSERT_TRUE(other.state() == QProcess::NotRunning || other.waitForFinished(60000));
        EXPECT_EQ(other.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(other.exitCode(), 0) << "the other program could not write all its rows";
        EXPECT_EQ(failed, 0) << db.errorMessage().toStdString();
        EXPECT_EQ(testsupport::locksHeld({path, path + "-wal", path + "-shm"}), locks);
        db.close();

        Database check(path);
        ASSERT_TRUE(check.connect()) << check.errorMessage().toStdString();
        auto rows =
            check.select(QStringLiteral("select f_nafn, count(*) as n from person group by f_nafn order by f_nafn"));
        // One group per writer; "other" sorts before "ours" because t comes before u.
        ASSERT_EQ(rows->recordCount(), 2);
        EXPECT_EQ(rows->field(QStringLiteral("f_nafn")), QStringLiteral("other"));
        EXPECT_EQ(rows->fieldInt(QStringLiteral("n")), kTheirs);
        rows->moveNext();
        EXPECT_EQ(rows->fieldInt(QStringLiteral("n")), ours);
        EXPECT_EQ(check.select(QStringLiteral("pragma integrity_check"))->field(1), QStringLiteral("ok"));
    }
}

} // namespace
