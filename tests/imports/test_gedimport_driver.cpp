// The headless driver eyk_gedimport: the same two passes without a window.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/Database.h"
#include "import_fixture.h"

namespace {

struct DriverRun {
    int exitCode = -1;
    QString out, err;
};

DriverRun driver(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(EYK_BIN_DIR "/eyk_gedimport"), args);
    DriverRun r;
    if (!p.waitForFinished(120000)) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(GedimportDriver, ImportsAndReportsOrFailsWithAReason) {
    if (!QFileInfo(QStringLiteral(EYK_BIN_DIR "/eyk_gedimport")).isExecutable()) GTEST_SKIP() << "driver not built";
    REQUIRE_REAL_FILE(ansel, "ANSEL.GED");
    QTemporaryDir dir;
    const QString out = dir.filePath("ansel.eyk");

    DriverRun r = driver({ansel, out, "ANSEL"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains("35 persons, 1 families")) << qPrintable(r.out);
    {
        framework::Database db(out);
        ASSERT_TRUE(db.connect());
        EXPECT_EQ(db.select("select count(*) from person where fadir > 0 and modir > 0")->fieldInt(1), 33);
        db.close();
    }
    // An existing database is never written into.
    const QByteArray before = [&] {
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    r = driver({ansel, out});
    EXPECT_NE(r.exitCode, 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    EXPECT_NE(driver({dir.filePath("missing.ged"), dir.filePath("x.eyk")}).exitCode, 0);
    EXPECT_EQ(driver({ansel, dir.filePath("y.eyk"), "EBCDIC"}).exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.eyk")));
}
