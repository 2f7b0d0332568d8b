// The exports never write into the open database: the GEDCOM export window and the web-site writer
// refuse a target that is the family file or one SQLite keeps beside it, say so naming it, and the
// family stays whole. Their messages come from the localised table.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "model/EtDB.h"
#include "framework/Localization.h"
#include "gedcom_fixture.h"
#include "reports/EtHtmlSite.h"
#include "reports/GedcomExport.h"
#include "reports/winGedcomExportStatus.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

using namespace gedcomtest;

#include "qstring_print.h"
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The persons a database file holds, read through a connection of its own; -1 when it is no
// database of ours.
qint64 personsIn(const QString& path) {
    framework::Database db(path);
    if (!db.connectReadOnly()) return -1;
    const auto rs = db.select(QStringLiteral("select count(*) as n from person"));
    return db.error() || rs->recordCount() != 1 ? -1 : rs->fieldInt(1);
}

class ExportTargetTest : public GedcomDbTest {
protected:
    QString family() const { return dir.filePath(QStringLiteral("family.eyk")); }
    void runWindow(const QString& target) {
        ui.messages.clear();
        ui.fileAnswer = target;
        QPointer<winGedcomExportStatus> w = new winGedcomExportStatus();
        w->init();
        const QDeadlineTimer deadline(120000);
        while (w && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_FALSE(w) << target;
    }
};

} // namespace

// Onto the open file, its journal's, log's or log index's name, or another name of it (a hard or
// symbolic link, a link to such a name not there yet): the window says that the file is the open
// database, and the family is as it was.
TEST_F(ExportTargetTest, TheWindowRefusesTheOpenDatabaseUnderAnyName) {
    addPerson("Anna", "Berg");
    addPerson("Jon", "Berg");
    ASSERT_TRUE(QFileInfo::exists(family() + "-wal")); // the program's connection keeps its log
    const QString hard = dir.filePath("hard.ged"), soft = dir.filePath("soft.ged");
    ASSERT_EQ(::link(QFile::encodeName(family()).constData(), QFile::encodeName(hard).constData()), 0);
    ASSERT_TRUE(QFile::link(family(), soft));
    const QString dangling = dir.filePath("dangling.ged");
    ASSERT_TRUE(QFile::link(family() + "-journal", dangling));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);

    for (const QString& target :
         {family(), family() + "-journal", family() + "-wal", family() + "-shm", hard, soft, dangling}) {
        runWindow(target);
        ASSERT_EQ(ui.messages.size(), 1) << target;
        EXPECT_TRUE(ui.messages.first().startsWith(Tungumal::kGedcomFileNotWritten())) << ui.messages.first();
        EXPECT_TRUE(ui.messages.first().contains(framework::openDatabaseTargetText(target))) << ui.messages.first();
        EXPECT_FALSE(winGedcomExportStatus::lastResult().ok);
        // The program goes on with its family.
        const auto rs = Module1::db->select(QStringLiteral("select count(*) from person"));
        EXPECT_EQ(rs->fieldInt(1), 2) << target;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), before);
    Module1::db->close();
    EXPECT_TRUE(contentOf(family()).startsWith("SQLite format 3"));
    EXPECT_EQ(personsIn(family()), 2);

    // Any other file is written.
    EXPECT_TRUE(QFile::remove(soft));
    EXPECT_TRUE(QFile::remove(dangling));
    Module1::lndvdb = std::make_shared<framework::FolderItem>(family());
    { EtDB reconnect; }
    runWindow(dir.filePath("family.ged"));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('\n');
    EXPECT_TRUE(winGedcomExportStatus::lastResult().ok);
}

// A site replaces its files by name in its folder: a database open under one of those names (or
// its log's) is refused before anything is written; one under another name in the same folder is
// left alone while the site is written beside it.
TEST_F(ExportTargetTest, TheWebSiteRefusesAFolderWhereItWouldReplaceTheOpenDatabase) {
    const int id = addPerson("Anna", "Berg");
    struct Case {
        QString name;
        bool refused;
    };
    const Case cases[] = {{"index.html", true},  {QString("%1.html").arg(id), true},
                          {"main.css", true},    {"listi.html", true},
                          {"lindvar.jpg", true}, {"family.eyk", false},
                          {"index.htm", false}};
    for (const Case& c : cases) {
        QTemporaryDir site;
        const QString path = QDir(site.path()).filePath(c.name);
        framework::Database other(path);
        ASSERT_TRUE(other.createDatabaseFile());
        ASSERT_TRUE(other.execute("create table kept (a)"));
        ASSERT_TRUE(other.execute("insert into kept values (1)"));
        EtHtmlSiteWriter::Result result;
        onFiber([&] { result = EtHtmlSiteWriter().write(site.path()); });
        EXPECT_EQ(result.ok, !c.refused) << c.name << ": " << result.error;
        if (c.refused) {
            EXPECT_EQ(result.error, framework::openDatabaseTargetText(path)) << c.name;
            EXPECT_EQ(QDir(site.path()).entryList(QDir::Files), QStringList(c.name)
                                                                    << c.name + "-shm" << c.name + "-wal")
                << c.name;
        } else {
            EXPECT_TRUE(QFileInfo::exists(QDir(site.path()).filePath("index.html"))) << c.name;
        }
        other.close();
        EXPECT_TRUE(contentOf(path).startsWith("SQLite format 3")) << c.name;
    }
}

// A site's folder of the name of a file SQLite keeps beside the open database (by a link to it too),
// or a folder in one, is refused before anything is written into it; a folder of a name like it is
// written.
TEST_F(ExportTargetTest, TheWebSiteRefusesAFolderWhereSqliteKeepsTheFilesState) {
    addPerson("Anna", "Berg");
    const QString journal = family() + "-journal";
    QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath("site");
    ASSERT_TRUE(QFile::link(journal, link));
    struct Case {
        QString folder, made; // the site's folder, the folder made for it first
        QString refusedAs; // empty: written
    };
    const Case cases[] = {
        {journal, journal, journal},
        {link, journal, link},
        {journal + "/site", journal + "/site", journal},
        {family() + "-journals", family() + "-journals", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir().mkpath(c.made)) << c.folder;
        EtHtmlSiteWriter::Result result;
        onFiber([&] { result = EtHtmlSiteWriter().write(c.folder); });
        EXPECT_EQ(result.ok, c.refusedAs.isEmpty()) << c.folder << ": " << result.error;
        if (!c.refusedAs.isEmpty()) {
            EXPECT_EQ(result.error, framework::openDatabaseTargetText(c.refusedAs)) << c.folder;
            EXPECT_TRUE(QDir(c.folder).isEmpty()) << c.folder;
        } else {
            EXPECT_TRUE(QFileInfo::exists(QDir(c.folder).filePath("index.html"))) << c.folder;
        }
        ASSERT_TRUE(QDir(c.made).removeRecursively()) << c.folder;
        ASSERT_TRUE(QDir(journal).removeRecursively()) << c.folder;
        EXPECT_EQ(Module1::db->select(QStringLiteral("select count(*) from person"))->fieldInt(1), 1) << c.folder;
    }
    Module1::db->close();
    EXPECT_EQ(personsIn(family()), 1);
}

// The exports' messages are looked up in the localised table, with the English text as default,
// and the GEDCOM export's failure names the file.
TEST_F(ExportTargetTest, MessagesComeFromTheLocalisedTable) {
    addPerson("Anna", "Berg");
    const QString missing = dir.filePath("no/folder/x.ged");
    // English defaults.
    GedcomExport::Result result;
    onFiber([&] { result = GedcomExport().run(missing); });
    EXPECT_TRUE(result.error.startsWith("Could not write \"" + missing + "\": ")) << result.error;
    EXPECT_EQ(framework::openDatabaseTargetText("/x/f.eyk"),
              "\"/x/f.eyk\" is the open family database or a file kept beside it: nothing was written to it.");
    EtHtmlSiteWriter::Result site;
    site.picturesLeftOut = 2;
    EXPECT_EQ(EtHtmlSite::endMessage(site),
              "2 main pictures were left out of the web site: their files are not pictures.");

    // The program's own table again afterwards, however the test ends.
    struct Reset {
        ~Reset() { framework::resetLocalization(); }
    } reset;
    // A table that has the keys.
    const QString strings = dir.filePath("xx.strings");
    {
        QFile f(strings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "GedcomExport.kCouldNotWrite=Nicht geschrieben: %1 (%2)\n"
            "GedcomExport.kNotARegularFile=%1 keine Datei\n"
            "Database.kTargetIsOpenDatabase=%1 ist die Datenbank\n"
            "EtHtmlSite.kPictureLeftOut=Ein Bild fehlt\n"
            "EtHtmlSite.kPicturesLeftOut=%1 Bilder fehlen\n"
            "EtHtmlSite.kCouldNotWrite=Nicht geschrieben: %1\n");
    }
    ASSERT_TRUE(framework::loadStringsFile(strings));
    onFiber([&] { result = GedcomExport().run(missing); });
    EXPECT_TRUE(result.error.startsWith("Nicht geschrieben: " + missing + " (")) << result.error;
    onFiber([&] { result = GedcomExport().run(dir.path()); });
    EXPECT_EQ(result.error, dir.path() + " keine Datei");
    onFiber([&] { result = GedcomExport().run(family()); });
    EXPECT_EQ(result.error, family() + " ist die Datenbank");
    EXPECT_EQ(EtHtmlSite::endMessage(site), "2 Bilder fehlen");
    site.picturesLeftOut = 1;
    EXPECT_EQ(EtHtmlSite::endMessage(site), "Ein Bild fehlt");
    // A file where the site's folder would be.
    const QString notAFolder = dir.filePath("none");
    QFile(notAFolder).open(QIODevice::WriteOnly);
    onFiber([&] { site = EtHtmlSiteWriter().write(notAFolder); });
    EXPECT_EQ(site.error, "Nicht geschrieben: " + notAFolder);
}
