// The GEDCOM export of a database: every pointer of the file defined and the links of both sides
// agreeing, one family per couple or parent pair, the target replaced only by a complete file,
// the progress window (Documents as start folder, Cancel, failures told) and the headless driver.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/Localization.h"
#include "gedcom_fixture.h"
#include "generator.h"
#include "mainwindow/Window1Links.h"
#include "reports/EtHtmlSite.h"
#include "reports/GedcomExport.h"
#include "reports/GedcomWriter.h"
#include "reports/Reports.h"
#include "reports/winGedcomExportStatus.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "unprivileged_files.h"
#include "file_size_limit.h"

using namespace gedcomtest;

namespace {

// Checks what any reader relies on: the header first and the trailer last, levels that go down
// one at a time, lines of at most 255 bytes, each record defined once, every pointer naming a
// record of its kind, and both sides of every family link. Gives the number of INDI and FAM records.
std::pair<int, int> checkStructure(const QStringList& lines) {
    EXPECT_GE(lines.size(), 2);
    if (lines.size() < 2) return {};
    EXPECT_EQ(lines.first(), QString("0 HEAD"));
    EXPECT_EQ(lines.last(), QString("0 TRLR"));
    static const QRegularExpression line(QStringLiteral("^(\\d+) (?:(@[^@ ]+@) )?([A-Z_]+)(?: (.*))?$"));
    static const QRegularExpression pointer(QStringLiteral("^@[^@ ]+@$"));
    QHash<QString, QString> defined; // xref -> tag
    struct Link {
        QString from, tag, to;
    };
    std::vector<Link> links;
    QString current;
    int previous = 0, individuals = 0, families = 0;
    for (const QString& l : lines) {
        EXPECT_LE(l.toUtf8().size(), 255) << l.toStdString();
        const auto m = line.match(l);
        EXPECT_TRUE(m.hasMatch()) << "not a GEDCOM line: " << l.toStdString();
        if (!m.hasMatch()) continue;
        const int level = m.captured(1).toInt();
        EXPECT_LE(level, previous + 1) << l.toStdString();
        previous = level;
        const QString xref = m.captured(2), tag = m.captured(3), value = m.captured(4);
        if (level == 0) {
            current = xref;
            if (!xref.isEmpty()) {
                EXPECT_FALSE(defined.contains(xref)) << "defined twice: " << xref.toStdString();
                defined.insert(xref, tag);
                individuals += tag == "INDI";
                families += tag == "FAM";
            }
            continue;
        }
        EXPECT_FALSE(QString(value).remove("@@").contains('@') && !pointer.match(value).hasMatch())
            << "a single @ in a value: " << l.toStdString();
        if (pointer.match(value).hasMatch()) links.push_back({current, tag, value});
    }
    const QHash<QString, QString> kindOf = {{"FAMS", "FAM"},  {"FAMC", "FAM"},  {"HUSB", "INDI"},
                                            {"WIFE", "INDI"}, {"CHIL", "INDI"}, {"SOUR", "SOUR"}};
    QSet<QString> both;
    for (const Link& k : links) both.insert(k.from + ' ' + k.tag + ' ' + k.to);
    for (const Link& k : links) {
        EXPECT_TRUE(kindOf.contains(k.tag)) << k.tag.toStdString();
        EXPECT_EQ(defined.value(k.to), kindOf.value(k.tag)) << "undefined: " << k.to.toStdString();
        // The other side of the link.
        if (k.tag == "FAMS")
            EXPECT_TRUE(both.contains(k.to + " HUSB " + k.from) || both.contains(k.to + " WIFE " + k.from))
                << k.from.toStdString() << " FAMS " << k.to.toStdString();
        if (k.tag == "HUSB" || k.tag == "WIFE") EXPECT_TRUE(both.contains(k.to + " FAMS " + k.from));
        if (k.tag == "FAMC") EXPECT_TRUE(both.contains(k.to + " CHIL " + k.from));
        if (k.tag == "CHIL") EXPECT_TRUE(both.contains(k.to + " FAMC " + k.from));
    }
    return {individuals, families};
}

GedcomExport::Result exportTo(const QString& path) {
    GedcomExport::Result result;
    GedcomDbTest::onFiber([&] { result = GedcomExport().run(path); });
    return result;
}

} // namespace

class GedcomExportTest : public GedcomDbTest {};

TEST_F(GedcomExportTest, GeneratedDatabaseGivesASoundFile) {
    const QString db = dir.filePath("generated.eyk");
    const auto made = benchgen::generateDatabase(db, 400, 11);
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    const QString out = dir.filePath("generated.ged");
    const auto result = exportTo(out);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QStringList lines = readLines(out);
    const auto [individuals, families] = checkStructure(lines);
    EXPECT_EQ(individuals, 400);
    EXPECT_EQ(result.persons, 400);
    EXPECT_EQ(families, result.families);
    EXPECT_GT(families, 50);
    EXPECT_GT(result.sources, 0);
    EXPECT_EQ(lines.filter(QRegularExpression("@I0@|@F0_0@|@F00@")), QStringList());
    EXPECT_EQ(lines.filter(QRegularExpression("^1 (SEX|OCCU)$")), QStringList()); // values, always
    EXPECT_FALSE(lines.filter(QRegularExpression("^1 OCCU .")).isEmpty());
    EXPECT_EQ(lines[4], "1 DATE " + gedcom::date(QDate::currentDate()));
    EXPECT_EQ(lines[5], QString("1 FILE generated.eyk"));
}

TEST_F(GedcomExportTest, FamiliesOfCouplesAndHalfSiblings) {
    const int jon = addPerson("Jon", "Jonsson", 0, 0, 1);
    const int gudrun = addPerson("Gudrun", "Ara", 0, 0, 2);
    const int sigga = addPerson("Sigga", "Pals", 0, 0, 2);
    const int a = addPerson("Asta", "Jonsdottir", jon, gudrun);
    const int b = addPerson("Bjarni", "Jonsson", jon, gudrun);
    const int c = addPerson("Kari", "Jonsson", jon, sigga); // half-sibling, parents not married
    const int d = addPerson("Dora", "Jonsdottir", 0, gudrun); // half-sibling, father unknown
    addMarriage(gudrun, jon); // stored the other way round
    addMarriage(jon, gudrun);
    const QString out = dir.filePath("family.ged");
    ASSERT_TRUE(exportTo(out).ok);
    const QStringList lines = readLines(out);
    checkStructure(lines);
    auto I = [](int id) { return QString("@I%1@").arg(id); };
    EXPECT_EQ(lines.filter(QRegularExpression("^0 @F")), QStringList({"0 @F1_2@ FAM", "0 @F1_3@ FAM", "0 @F0_2@ FAM"}));
    EXPECT_EQ(record(lines, "0 @F1_2@ FAM"), QStringList({"0 @F1_2@ FAM", "1 HUSB " + I(jon), "1 WIFE " + I(gudrun),
                                                          "1 CHIL " + I(a), "1 CHIL " + I(b)}));
    EXPECT_EQ(record(lines, "0 @F1_3@ FAM"),
              QStringList({"0 @F1_3@ FAM", "1 HUSB " + I(jon), "1 WIFE " + I(sigga), "1 CHIL " + I(c)}));
    EXPECT_EQ(record(lines, "0 @F0_2@ FAM"), QStringList({"0 @F0_2@ FAM", "1 WIFE " + I(gudrun), "1 CHIL " + I(d)}));
    EXPECT_EQ(record(lines, "0 " + I(jon) + " INDI").filter("FAM"), QStringList({"1 FAMS @F1_2@", "1 FAMS @F1_3@"}));
    EXPECT_EQ(record(lines, "0 " + I(c) + " INDI").filter("FAM"), QStringList({"1 FAMC @F1_3@"}));
}

// The families of marriages come before the source records; those of parents with children and no
// marriage, a single parent among them, after. A married couple's children are in its one record.
TEST_F(GedcomExportTest, FamiliesOfMarriagesBeforeTheSourcesTheOthersAfter) {
    const int jon = addPerson("Jon", "Jonsson", 0, 0, 1);
    const int gudrun = addPerson("Gudrun", "Ara", 0, 0, 2);
    const int kari = addPerson("Kari", "Karason", 0, 0, 1);
    const int sigga = addPerson("Sigga", "Pals", 0, 0, 2);
    const int asta = addPerson("Asta", "Jonsdottir", jon, gudrun); // parents married
    const int bjarni = addPerson("Bjarni", "Karason", kari, sigga); // parents not married
    const int dora = addPerson("Dora", "Siggudottir", 0, sigga); // a single parent
    addMarriage(gudrun, jon);
    exec("insert into heimildir (persid, heimild) values (?, 'Church book')", {asta});
    exec("insert into heimildir (persid, heimild) values (?, 'Census')", {dora});
    const QString out = dir.filePath("order.ged");
    const auto result = exportTo(out);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.families, 3);
    const QStringList lines = readLines(out);
    checkStructure(lines);

    QStringList records = lines.filter(QRegularExpression("^0 "));
    records.replaceInStrings(QRegularExpression("^0 @I\\d+@ INDI$"), "INDI");
    records.removeDuplicates(); // one "INDI" for all the persons
    EXPECT_EQ(records, QStringList({"0 HEAD", "INDI", "0 @F1_2@ FAM", "0 @S1@ SOUR", "0 @S2@ SOUR", "0 @F3_4@ FAM",
                                    "0 @F0_4@ FAM", "0 TRLR"}));
    auto I = [](int id) { return QString("@I%1@").arg(id); };
    EXPECT_EQ(record(lines, "0 @F1_2@ FAM"),
              QStringList({"0 @F1_2@ FAM", "1 HUSB " + I(jon), "1 WIFE " + I(gudrun), "1 CHIL " + I(asta)}));
    EXPECT_EQ(record(lines, "0 @F3_4@ FAM"),
              QStringList({"0 @F3_4@ FAM", "1 HUSB " + I(kari), "1 WIFE " + I(sigga), "1 CHIL " + I(bjarni)}));
    EXPECT_EQ(record(lines, "0 @F0_4@ FAM"), QStringList({"0 @F0_4@ FAM", "1 WIFE " + I(sigga), "1 CHIL " + I(dora)}));
}

TEST_F(GedcomExportTest, ValuesEscapedMemoAsNoteDatesInGedcomFormInAnyLanguage) {
    // Month names of another language in the program: the file keeps GEDCOM's English ones.
    QTemporaryDir strings;
    QDir(strings.path()).mkpath("strings");
    QFile f(strings.path() + "/strings/xx.strings");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Tungumal.kMar=Marz\nTungumal.kMarch=Marz\n");
    f.close();
    framework::setResourcesFolderForTesting(strings.path());
    framework::setLanguage("xx");
    ASSERT_EQ(Tungumal::kMar(), QString("Marz"));

    const int id = addPerson({{"f_nafn", "Anna"},
                              {"s_nafn", "Berg"},
                              {"nickname", "x\n0 @I1@ INDI"},
                              {"f_dagur", "7"},
                              {"f_manudur", "3"},
                              {"f_ar", "1950"},
                              {"memo", "Wrote to anna@berg.is\nsecond line"}});
    const int living = addPerson("Lifandi", "Ara");
    const QString out = dir.filePath("values.ged");
    ASSERT_TRUE(exportTo(out).ok);
    framework::setResourcesFolderForTesting(QStringLiteral(EYK_BIN_DIR "/resources"));
    framework::resetLocalization();

    const QStringList lines = readLines(out);
    checkStructure(lines);
    EXPECT_EQ(record(lines, QString("0 @I%1@ INDI").arg(id)),
              QStringList({QString("0 @I%1@ INDI").arg(id), "1 NAME Anna /Berg/", "2 GIVN Anna", "2 SURN Berg",
                           "2 NICK x 0 @@I1@@ INDI", "1 BIRT", "2 DATE 7 MAR 1950", "1 NOTE Wrote to anna@@berg.is",
                           "2 CONT second line"}));
    EXPECT_EQ(record(lines, QString("0 @I%1@ INDI").arg(living)).filter(QRegularExpression("BIRT|DEAT|TITL")),
              QStringList());
}

// The individual records are written a batch of persons at a time, each read with its facts. Every
// fact reaches its person whatever the batch: at the edges of batches, with an owner stored as a
// real number (its whole part) or as a text (its leading number), and in a file whose fact tables
// have no index on their owner (then read whole): the file is the same in every case.
TEST_F(GedcomExportTest, EveryFactReachesItsPersonWhateverTheBatchAndTheTable) {
    exec("begin");
    for (int i = 1; i <= 2500; ++i) addPerson(QString("P%1").arg(i), "Batch");
    const int edges[] = {1, 1023, 1024, 1025, 2048, 2049, 2500};
    for (int id : edges) {
        exec("insert into buseta (persid, stadur) values (?, ?)", {id, QString("Home of %1").arg(id)});
        exec("insert into heimildir (persid, heimild) values (?, ?)", {id, QString("Book of %1").arg(id)});
        exec("insert into upplysingar (persid, info, texti) values (?, ?, ?)",
             {id, Tungumal::kJob(), QString("Job of %1").arg(id)});
        exec("insert into midill (perstengsl, tegund, skra) values (?, '0', ?)", {id, QString("/p/%1.jpg").arg(id)});
    }
    // Owners that are no plain whole numbers: the person of their whole part or leading number.
    exec("insert into buseta (persid, stadur) values (1024.5, 'Half past 1024')");
    exec("insert into buseta (persid, stadur) values (2048.9, 'Late 2048')");
    exec("insert into midill (perstengsl, tegund, skra) values ('1025 and more', '0', '/p/text.jpg')");
    exec("insert into heimildir (persid, heimild) values (0, 'Nobody''s book')");
    exec("insert into heimildir (persid, heimild) values (5, '')");
    exec("commit");

    const QString indexed = dir.filePath("indexed.ged"), whole = dir.filePath("whole.ged");
    ASSERT_TRUE(exportTo(indexed).ok);
    const QStringList lines = readLines(indexed);
    checkStructure(lines);
    EXPECT_EQ(lines.filter(QRegularExpression("^0 @I\\d+@ INDI$")).size(), 2500);
    auto person = [&](int id) { return record(lines, QString("0 @I%1@ INDI").arg(id)); };
    for (int id : edges) {
        SCOPED_TRACE(id);
        const QStringList r = person(id);
        EXPECT_TRUE(r.contains(QString("2 ADDR Home of %1").arg(id))) << r.join('\n').toStdString();
        EXPECT_EQ(r.filter("1 SOUR @S").size(), 1);
        EXPECT_TRUE(r.contains(QString("1 OCCU Job of %1").arg(id)));
        EXPECT_TRUE(r.contains(QString("2 FILE /p/%1.jpg").arg(id)));
    }
    EXPECT_TRUE(person(1024).contains("2 ADDR Half past 1024"));
    EXPECT_TRUE(person(2048).contains("2 ADDR Late 2048"));
    EXPECT_TRUE(person(1025).contains("2 FILE /p/text.jpg"));
    EXPECT_EQ(lines.filter(QRegularExpression("^0 @S\\d+@ SOUR$")).size(), 8);
    EXPECT_TRUE(lines.contains("1 NOTE Nobody's book"));

    for (const char* index :
         {"idx_buseta_persid", "idx_heimildir_persid", "idx_upplysingar_persid", "idx_midill_perstengsl"})
        exec(QString("drop index %1").arg(index));
    ASSERT_TRUE(exportTo(whole).ok);
    EXPECT_EQ(readLines(whole), lines);
}

// A person the user deletes while the file is being written is there as the file stood when the
// export began: their record, and the family that points at them.
TEST_F(GedcomExportTest, APersonDeletedWhileWritingIsWrittenAsTheFileStoodAtTheStart) {
    exec("begin");
    const int father = addPerson("Jon", "Father", 0, 0, 1), mother = addPerson("Anna", "Mother", 0, 0, 2);
    for (int i = 0; i < 3000; ++i) addPerson(QString("Filler%1").arg(i), "Batch");
    const int child = addPerson("Late", "Child", father, mother);
    exec("commit");
    const QString out = dir.filePath("deleted.ged");
    GedcomExport::Result result;
    bool deleted = false;
    onFiber([&] {
        GedcomExport exporter;
        exporter.progress = [&](int value, int, const QString& line) {
            if (!deleted && value > 0 && line.contains("INDI"))
                deleted = Module1::db->execute("delete from person where id = ?", {child});
        };
        result = exporter.run(out);
    });
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_TRUE(deleted);
    const QStringList lines = readLines(out);
    checkStructure(lines);
    EXPECT_EQ(record(lines, QString("0 @I%1@ INDI").arg(child)).value(1), "1 NAME Late /Child/");
    EXPECT_EQ(lines.filter(QString("1 CHIL @I%1@").arg(child)).size(), 1);
    EXPECT_EQ(result.persons, 3003);
}

TEST_F(GedcomExportTest, TargetReplacedOnlyByACompleteFile) {
    addPerson("Anna", "Berg");
    const QString target = dir.filePath("old.ged");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\n");
    }
    auto result = exportTo(target);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(readLines(target).first(), QString("0 HEAD"));

    // A folder that does not exist: a failure with its reason, and nothing written anywhere.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    result = exportTo(dir.filePath("no/such/folder/x.ged"));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

TEST_F(GedcomExportTest, AWriteThatFailsHalfWayIsAFailureAndLeavesTheOldFile) {
    ASSERT_TRUE(benchgen::generateDatabase(dir.filePath("write.eyk"), 400, 4).ok);
    const QString target = dir.filePath("old.ged");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\n");
    }
    // Files may not grow past 64 KiB for a while: the export's writes fail part of the way.
    GedcomExport::Result result;
    {
        testsupport::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        result = exportTo(target);
    }

    EXPECT_FALSE(result.ok);
    // The file and the cause as the system tells it, not "Unknown error" (the first write is cut
    // short silently).
    EXPECT_EQ(result.error, "Could not write \"" + target + "\": " + QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readLines(target), QStringList({"old content"}));
    EXPECT_EQ(QDir(dir.path()).entryList(QStringList{"*.ged*"}, QDir::Files), QStringList({"old.ged"}));
}

TEST_F(GedcomExportTest, AFolderThatCannotBeWrittenIsTold) {
    addPerson("Anna", "Berg");
    const QString folder = dir.filePath("locked");
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    ASSERT_TRUE(UnprivilegedFiles::setFolder(folder, false));
    GedcomExport::Result result;
    {
        UnprivilegedFiles asUser;
        result = exportTo(folder + "/x.ged");
    }
    UnprivilegedFiles::setFolder(folder, true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error,
              "Could not write \"" + folder + "/x.ged\": " + QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// Only a regular file is replaced: the export writes beside the path and renames, which would put a
// plain file in the place of a device or a pipe.
TEST_F(GedcomExportTest, APathThatIsNoRegularFileIsLeftAlone) {
    addPerson("Anna", "Berg");
    const QString fifo = dir.filePath("pipe.ged");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath("folder.ged");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ged"));
    for (const QString& path : {fifo, folder}) {
        const GedcomExport::Result result = exportTo(path);
        EXPECT_FALSE(result.ok) << qPrintable(path);
        EXPECT_TRUE(result.error.contains("not a regular file")) << qPrintable(result.error);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList({"*.ged*"}, QDir::Files | QDir::Hidden).size(), 0);
}

namespace {

void waitUntilGone(QPointer<winGedcomExportStatus>& w) {
    for (int i = 0; w && i < 20000; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

TEST_F(GedcomExportTest, WindowFromTheMainWindowStartsInDocuments) {
    Window1Links links;
    registerReports(links);
    ASSERT_TRUE(bool(links.gedcomExport));

    addPerson("Anna", "Berg");
    const QString target = dir.filePath("window.ged");
    ui.fileAnswer = target;
    links.gedcomExport(nullptr);
    auto windows = QApplication::topLevelWidgets();
    QPointer<winGedcomExportStatus> w;
    for (QWidget* t : windows)
        if (auto* e = qobject_cast<winGedcomExportStatus*>(t)) w = e;
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), Tungumal::kSavingRecord());
    waitUntilGone(w);
    EXPECT_FALSE(w);
    // A save dialog of any file, starting in Documents, its name field labelled for the GEDCOM file.
    framework::FileDialogRequest asked;
    asked.mode = framework::FileDialogRequest::Mode::Save;
    asked.title = Tungumal::kSave();
    asked.folder = framework::documentsFolder()->path();
    asked.fileNameLabel = Tungumal::kGedcomFile();
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0], asked);
    EXPECT_TRUE(ui.fileDialogs[0].folder.endsWith("Documents"));
    EXPECT_TRUE(winGedcomExportStatus::lastResult().ok);
    EXPECT_EQ(readLines(target).last(), QString("0 TRLR"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(GedcomExportTest, WindowCancelLeavesTheOldFile) {
    ASSERT_TRUE(benchgen::generateDatabase(dir.filePath("big.eyk"), 3000, 5).ok);
    const QString target = dir.filePath("keep.ged");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\n");
    }
    ui.fileAnswer = target;
    QPointer<winGedcomExportStatus> w;
    // Cancel, the close box, and the window's end (the program ends while the export runs).
    for (const char* how : {"cancel", "close", "destroy"}) {
        w = new winGedcomExportStatus();
        w->init();
        // Stop once the persons are being written.
        for (int i = 0; w && i < 20000 && !(w->ProgressBar1->maximum() > 100 && w->ProgressBar1->value() > 0); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ASSERT_TRUE(w) << "the export ended before it could be stopped";
        if (how == std::string("cancel"))
            w->pbCancel->click();
        else if (how == std::string("close"))
            w->close();
        else
            delete w;
        waitUntilGone(w);
        EXPECT_FALSE(w) << how;
        EXPECT_EQ(readLines(target), QStringList({"old content"})) << how;
        EXPECT_EQ(QDir(dir.path()).entryList(QStringList{"*.ged*"}, QDir::Files), QStringList({"keep.ged"})) << how;
        EXPECT_TRUE(ui.messages.isEmpty()) << how;
    }

    // Cancelling the file dialog writes nothing and frees the window.
    ui.fileAnswer.clear();
    w = new winGedcomExportStatus();
    w->init();
    EXPECT_FALSE(w->isVisible());
    waitUntilGone(w);
    EXPECT_FALSE(w);
}

TEST_F(GedcomExportTest, WindowTellsAFileThatCouldNotBeWritten) {
    addPerson("Anna", "Berg");
    ui.fileAnswer = dir.filePath("missing/folder/x.ged");
    QPointer<winGedcomExportStatus> w = new winGedcomExportStatus();
    w->init();
    waitUntilGone(w);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().startsWith(Tungumal::kGedcomFileNotWritten()));
    EXPECT_FALSE(winGedcomExportStatus::lastResult().ok);
}

// Rows written into the open file (by another program) with ids the program cannot hold, or links
// between persons it would read as other ones: both exports refuse the file in words naming the row
// (the GEDCOM export window tells it), and write nothing. No two persons share a record or a page,
// and no person is linked to another.
TEST_F(GedcomExportTest, BothExportsRefuseRowsWhoseIdsTheProgramCannotHold) {
    struct Case {
        const char* statement;
        const char* row;
    };
    const Case cases[] = {
        {"update person set id = id + 2147483646 where id in (2, 3)",
         "person 2147483648: the id is larger than this program can hold"},
        {"update person set modir = '1abc' where id = 4",
         "person 4: the mother (column modir) is '1abc', which is not an id"},
        {"update person set id = 0 where id = 5", "person 0: the id is below 1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        exec("delete from person");
        for (int id = 1; id <= 5; ++id)
            exec("insert into person (id, f_nafn, s_nafn, fadir, modir) values (?, ?, 'Berg', 0, 0)",
                 {id, QString("P%1").arg(id)});
        exec(c.statement);

        ui.messages.clear();
        const QString target = dir.filePath(QString("refused%1.ged").arg(++n));
        ui.fileAnswer = target;
        QPointer<winGedcomExportStatus> w = new winGedcomExportStatus();
        w->init();
        waitUntilGone(w);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages[0].startsWith(Tungumal::kGedcomFileNotWritten() + "\n")) << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].contains(c.row)) << ui.messages[0].toStdString();
        EXPECT_TRUE(ui.messages[0].contains("The ids this program holds are whole numbers from 1 to 2147483647."));
        EXPECT_FALSE(QFileInfo::exists(target));

        const QString site = dir.filePath(QString("site%1").arg(n));
        ASSERT_TRUE(QDir().mkpath(site));
        EtHtmlSiteWriter::Result written;
        onFiber([&] { written = EtHtmlSiteWriter().write(site); });
        EXPECT_FALSE(written.ok);
        EXPECT_TRUE(EtHtmlSite::endMessage(written).contains(c.row)) << EtHtmlSite::endMessage(written).toStdString();
        EXPECT_EQ(QDir(site).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

// A NUL that another program stored inside a text reaches neither a GEDCOM line nor a web page: it
// is dropped, and the rest of the text is kept, in every field.
TEST_F(GedcomExportTest, ANulInsideATextIsDroppedFromBothExports) {
    const int id = addPerson("Anna", "Berg");
    exec("update person set f_nafn = 'An' || char(0) || 'na', s_nafn = char(0) || 'Berg', "
         "f_stadur = 'Reykja' || char(0) || 'vik', memo = 'one' || char(0) || char(10) || 'two' where id = ?",
         {id});
    exec("insert into buseta (persid, stadur) values (?, 'Akur' || char(0) || 'eyri')", {id});
    const QString out = dir.filePath("nul.ged");
    ASSERT_TRUE(exportTo(out).ok);
    QFile ged(out);
    ASSERT_TRUE(ged.open(QIODevice::ReadOnly));
    const QByteArray bytes = ged.readAll();
    EXPECT_FALSE(bytes.contains('\0'));
    const QStringList lines = readLines(out);
    checkStructure(lines);
    EXPECT_EQ(record(lines, QString("0 @I%1@ INDI").arg(id)),
              QStringList({QString("0 @I%1@ INDI").arg(id), "1 NAME Anna /Berg/", "2 GIVN Anna", "2 SURN Berg",
                           "1 BIRT", "2 PLAC Reykjavik", "1 RESI", "2 ADDR Akureyri", "1 NOTE one", "2 CONT two"}));

    const QString site = dir.filePath("site");
    ASSERT_TRUE(QDir().mkpath(site));
    EtHtmlSiteWriter::Result written;
    onFiber([&] { written = EtHtmlSiteWriter().write(site); });
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    for (const QString& name : QDir(site).entryList({"*.html"}, QDir::Files)) {
        QFile page(QDir(site).filePath(name));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_FALSE(page.readAll().contains('\0')) << name.toStdString();
    }
    QFile page(QDir(site).filePath(QString("%1.html").arg(id)));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains("Anna Berg")) << html.toStdString();
    EXPECT_TRUE(html.contains("fs:Reykjavik")) << html.toStdString();
    EXPECT_TRUE(html.contains("one<br>two")) << html.toStdString();
}

TEST_F(GedcomExportTest, HeadlessDriver) {
    const QString db = dir.filePath("driver.eyk");
    ASSERT_TRUE(benchgen::generateDatabase(db, 200, 2).ok);
    Module1::db->close(); // the file stands alone, as the driver finds it
    const QString driver = QStringLiteral(EYK_BIN_DIR "/eyk_gedexport");
    struct Case {
        QStringList args;
        int exitCode;
        const char* output; // a part of standard output
    } cases[] = {
        {{db, dir.filePath("driver.ged")}, 0, "200 persons"},
        {{dir.filePath("none.eyk"), dir.filePath("x.ged")}, 2, ""},
        {{db, dir.filePath("no/folder/x.ged")}, 1, ""},
        {{db}, 2, ""},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.start(driver, c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString() << p.readAllStandardError().toStdString();
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(c.output));
    }
    EXPECT_EQ(readLines(dir.filePath("driver.ged")).filter(QRegularExpression("^0 @I\\d+@ INDI$")).size(), 200);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.eyk")));
}
