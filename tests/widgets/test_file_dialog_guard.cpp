// A file dialog showing the folder of an open database leaves the database's locks in place.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <unistd.h>

#include "framework/FileDialogGuard.h"

namespace {

// The POSIX record locks this process holds (lines of /proc/locks naming its pid).
int locksHeld() {
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pid = QByteArray::number(qint64(getpid()));
    int n = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields[1] == "POSIX" && fields[4] == pid) ++n;
    }
    return n;
}

TEST(FileDialogGuard, ShowingTheDatabaseFolderKeepsItsLocks) {
    if (!QFile::exists(QStringLiteral("/proc/locks"))) GTEST_SKIP() << "no /proc/locks here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = (dir.path() + QStringLiteral("/family.eyk")).toUtf8();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "pragma journal_mode=wal; create table person(id integer primary key, f_nafn text);"
                           "insert into person(f_nafn) values('Anna');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const int before = locksHeld();
    ASSERT_GT(before, 0) << "an open write-ahead-log database holds locks";

    {
        QFileDialog dialog(nullptr, QStringLiteral("Open"), dir.path());
        framework::guardFileDialog(dialog);
        dialog.show();
        // The dialog's file list is read, and its icons and types found, on a thread of its own.
        QTest::qWait(1500);
        EXPECT_EQ(locksHeld(), before);
    }
    EXPECT_EQ(locksHeld(), before);
    sqlite3_close(db);
}

} // namespace
