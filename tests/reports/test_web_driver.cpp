// eyk_webexport: the web site of a database file, written without a window.
#include <QFileInfo>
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
    const qint64 persons = db->scalar("select count(*) from person");
    if (Module1::db) Module1::db->close(); // the file stands alone for the other program
    const DriverRun run = webexport({db->path(), out.filePath("site")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains(QString("%1 persons").arg(persons))) << run.output;
    EXPECT_TRUE(run.output.contains(" s")) << run.output;
    EXPECT_TRUE(QFileInfo::exists(out.filePath("site/index.html")));
}

TEST_F(WebDriverTest, FailuresExitNonZero) {
    EXPECT_NE(webexport({out.filePath("missing.eyk"), out.filePath("site")}).exitCode, 0);
    EXPECT_NE(webexport({}).exitCode, 0);
    // A folder that cannot be made: its parent is a file.
    if (Module1::db) Module1::db->close();
    EXPECT_NE(webexport({db->path(), db->path() + "/site"}).exitCode, 0);
}
