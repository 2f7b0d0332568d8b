// eyk_webexport: the web site of a database file, written without a window.
#include <QFileInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include "resources/Module1.h"
#include "test_web_fixture.h"

using namespace modeltest;

namespace {

struct DriverRun {
    int exitCode;
    QString output;
};

DriverRun webexport(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(EYK_BIN_DIR "/eyk_webexport"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

using WebDriverTest = webtest::ReportsTest;

} // namespace

TEST_F(WebDriverTest, WritesTheSiteAndSaysWhatItDid) {
    tree();
    addMedia(addPerson({"Anna", "A"}), "/etc/passwd", "0", 1);
    const qint64 persons = db->scalar("select count(*) from person");
    if (Module1::db) Module1::db->close(); // the file stands alone for the other program
    const DriverRun run = webexport({db->path(), out.filePath("site")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains(QString("%1 persons").arg(persons))) << run.output;
    EXPECT_TRUE(run.output.contains(" s")) << run.output;
    EXPECT_TRUE(run.output.contains("1 left out (not pictures)")) << run.output;
    EXPECT_TRUE(QFileInfo::exists(out.filePath("site/index.html")));
    EXPECT_FALSE(QFileInfo::exists(out.filePath("site/passwd")));
}

TEST_F(WebDriverTest, FailuresExitNonZero) {
    EXPECT_NE(webexport({out.filePath("missing.eyk"), out.filePath("site")}).exitCode, 0);
    EXPECT_NE(webexport({}).exitCode, 0);
    // A folder that cannot be made: its parent is a file.
    if (Module1::db) Module1::db->close();
    EXPECT_NE(webexport({db->path(), db->path() + "/site"}).exitCode, 0);
}

// An export killed at any moment leaves every page either as it was or whole and new. A temporary
// file has no name until its page is whole, so at most the one being moved into place at the kill
// may be left.
TEST_F(WebDriverTest, AKilledExportLeavesEveryPageWhole) {
    db->exec("begin");
    for (int i = 0; i < 2000; ++i) addPerson({"Person", QString::number(i), "1", "2", "1900"});
    db->exec("commit");
    const QString site = out.filePath("site"), fresh = out.filePath("fresh");
    ASSERT_EQ(webexport({db->path(), site}).exitCode, 0);
    const auto old = webtest::filesOf(site);
    db->exec("update person set memo = 'written again'");
    ASSERT_EQ(webexport({db->path(), fresh}).exitCode, 0);
    const auto whole = webtest::filesOf(fresh);
    auto changedPages = [&] {
        int n = 0;
        for (const QString& name : QDir(site).entryList({"*.html"}, QDir::Files)) {
            QFile f(QDir(site).filePath(name));
            if (f.open(QIODevice::ReadOnly) && f.readAll() != old.value(name)) ++n;
        }
        return n;
    };
    int kills = 0;
    for (int round = 0; round < 5; ++round) {
        // The old site again, then an export killed after some pages of its own.
        QDir(site).removeRecursively();
        QDir().mkpath(site);
        for (auto it = old.begin(); it != old.end(); ++it) {
            QFile f(QDir(site).filePath(it.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        QProcess p;
        p.start(QStringLiteral(EYK_BIN_DIR "/eyk_webexport"), {db->path(), site});
        QElapsedTimer clock;
        clock.start();
        while (changedPages() < 1 + round * 100 && p.state() != QProcess::NotRunning && clock.elapsed() < 60000)
            p.waitForFinished(5);
        if (p.state() != QProcess::NotRunning) ++kills; // else it ran to its end first: a whole site
        p.kill();
        p.waitForFinished(60000);

        const auto after = webtest::filesOf(site);
        EXPECT_EQ(QStringList(after.keys()).size(), QStringList(old.keys()).size()) << "round " << round;
        for (auto it = after.begin(); it != after.end(); ++it)
            EXPECT_TRUE(it.value() == old.value(it.key()) || it.value() == whole.value(it.key()))
                << it.key() << " is neither the old file nor the new one (round " << round << ")";
        EXPECT_LE(QDir(site).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).size(), after.size() + 1)
            << "temporaries left (round " << round << ")";
    }
    EXPECT_GT(kills, 0);
}
