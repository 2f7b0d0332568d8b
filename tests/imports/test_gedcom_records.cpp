// Record cutting, cross-references and value reading of the GEDCOM reading pass, on small texts, and
// what the saving pass does beyond writing them (parent loops, leftovers of killed imports).
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <tuple>
#include <sys/file.h>
#include <unistd.h>

#include "import_fixture.h"
#include "imports/GedcomSaver.h"
#include "model/EtDB.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

using importtest::readText;

namespace {

const GedcomStagedPerson* person(const std::shared_ptr<GedcomStaging>& st, int id) { return st->persons->getById2(id); }

QStringList items(const std::shared_ptr<GedcomStaging>& st) {
    QStringList out;
    for (const auto& u : st->information)
        out << QString("%1:%2:%3:%4/%5/%6")
                   .arg(u.persId)
                   .arg(u.info.text(), u.texti)
                   .arg(u.fDagur)
                   .arg(u.fManudur)
                   .arg(u.fAr);
    return out;
}

} // namespace

// Records are cut at level-0 lines by their tag: SUBM, REPO, OBJE and custom records are skipped
// whole (no phantom persons), a deeper line that ends in a record word changes nothing, and the
// record open at the end of a file without TRLR is kept.
TEST(GedcomRecords, CutsRecordsByTheirTag) {
    auto st = readText(
        "0 HEAD\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Submitter /Person/\n"
        "0 @R1@ REPO\n1 NAME Archive\n0 @X1@ _CUSTOM\n1 NAME Not /Aperson/\n"
        "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 NOTE born in INDI\n2 CONT lived at FAM\n"
        "1 OCCU SOUR\n0 @O1@ OBJE\n1 FILE x.jpg\n"
        "0 @I2@ INDI\n1 NAME Bo /Lee/");
    ASSERT_EQ(st->persons->count(), 2);
    EXPECT_EQ(person(st, 1)->getFNafn(), "Ann");
    EXPECT_EQ(person(st, 1)->getMemo(), "born in INDI\nlived at FAM");
    EXPECT_EQ(person(st, 2)->getSNafn(), "Lee");
    EXPECT_EQ(st->marriages->count(), 0);
    EXPECT_TRUE(st->sources.empty());
}

// Keys are the xref texts, whatever their letters; a family placed before its persons keeps its
// links; a pointer to nothing is dropped.
TEST(GedcomRecords, ResolvesReferencesAfterTheWholeFile) {
    auto st = readText(
        "0 HEAD\n0 @FAMILY@ FAM\n1 CHIL @CHILD@\n1 HUSB @FATHER@\n1 WIFE  @MOTHER@\n1 CHIL @GHOST@\n"
        "1 MARR\n2 DATE 12 AUG 1846\n2 PLAC Oslo\n"
        "0 @FATHER@ INDI\n1 NAME Per /Dal/\n0 @MOTHER@ INDI\n1 NAME Kari /Berg/\n"
        "0 @CHILD@ INDI\n1 NAME Ola /Dal/\n0 @P5@ INDI\n1 NAME Lone /Person/\n"
        "0 @F2@ FAM\n1 WIFE @P5@\n1 CHIL @CHILD@\n0 @F3@ FAM\n1 HUSB @NOBODY@\n0 TRLR");
    ASSERT_EQ(st->persons->count(), 4);
    auto child = person(st, 3);
    EXPECT_EQ(child->getFadir(), 1);
    EXPECT_EQ(child->getModir(), 4); // the later family's wife; its missing husband leaves the father
    ASSERT_EQ(st->marriages->count(), 1); // no marriage without a known husband
    auto g = st->marriages->get(1);
    EXPECT_EQ(g->getPersonId(), 1);
    EXPECT_EQ(g->getMakiId(), 2);
    EXPECT_EQ(g->getGDagur() + "." + g->getGManudur() + "." + g->getGAr(), "12.8.1846"); // blanks kept
    EXPECT_EQ(g->getMemo(), Tungumal::kWeddingday() + " : Oslo");
}

TEST(GedcomRecords, ReadsNames) {
    const struct {
        const char* value;
        const char* given;
        const char* surname;
        const char* suffix;
    } cases[] = {
        {"John /Smith/", "John", "Smith", ""},
        {"John/Smith/", "John", "Smith", ""},
        {"John Paul /Smith/", "John Paul", "Smith", ""},
        {"Felicitas /von Ingelheim/", "Felicitas", "von Ingelheim", ""},
        {"John /Smith/ Jr.", "John", "Smith", "Jr."},
        {"John /Smith/ ", "John", "Smith", ""},
        {"/Smith/", "", "Smith", ""},
        {"John", "John", "", ""},
        {"Ann /Lee", "Ann", "Lee", ""},
    };
    for (const auto& c : cases) {
        auto st = readText(QString("0 @I1@ INDI\n1 NAME %1\n1 NAME Second /Name/\n").arg(QString::fromUtf8(c.value)));
        auto p = person(st, 1);
        EXPECT_EQ(p->getFNafn(), c.given) << c.value;
        EXPECT_EQ(p->getSNafn(), c.surname) << c.value;
        EXPECT_EQ(p->suffix, c.suffix) << c.value;
    }
}

// DATE and PLAC belong to the event they stand under; any level-1 line ends it.
TEST(GedcomRecords, EventsOwnTheirDatesAndPlaces) {
    auto st = readText(
        "0 @I1@ INDI\n1 BIRT\n2 DATE ABT 1900\n2 PLAC Oslo\n1 CHAN\n2 DATE 1 JAN 2020\n"
        "1 DEAT\n2 DATE 1950\n2 PLAC  Bergen \n2 CAUS Fever\n1 SLGS\n2 DATE 2 FEB 1990\n2 PLAC Temple\n"
        "1 CHR\n2 DATE 3 MAR 1900\n2 PLAC Church\n1 BURI\n2 DATE 1950\n2 PLAC Yard\n"
        "1 RESI\n2 DATE FROM 1920 TO 1930\n2 PLAC Hamar\n2 NOTE A farm\n"
        "1 OCCU\n2 PLAC Farmer\n1 EDUC School\n1 SEX F\n1 RESI\n2 PLAC Last place\n0 @I2@ INDI\n"
        "1 OCCU\n1 BIRT\n2 PLAC Nowhere\n0 TRLR");
    auto p = person(st, 1);
    EXPECT_EQ(p->rawFAr(), "1900");
    EXPECT_EQ(p->rawFDagur(), "");
    EXPECT_EQ(p->getFStadur(), "Oslo");
    EXPECT_EQ(p->rawDAr(), "1950");
    EXPECT_EQ(p->getDStadur(), "Bergen");
    EXPECT_EQ(items(st), QStringList({
                             "1:" + Tungumal::kBirth() + ":ABT 1900\nOslo:0/0/1900",
                             "1:" + Tungumal::kDayOfDeath() + ":Bergen\nFever:0/0/0",
                             "1:" + Tungumal::kBaptism() + ":Church:3/3/1900",
                             "1:" + Tungumal::kBuried() + ":Yard:0/0/1950",
                             "1:" + Tungumal::kJob() + ":Farmer:0/0/0",
                             "1:" + Tungumal::kEducation() + ":School:0/0/0",
                             "1:" + Tungumal::kSex() + ":F:0/0/0",
                             // An OCCU line's place rule ends with the OCCU structure.
                             "2:" + Tungumal::kBirth() + ":Nowhere:0/0/0",
                         }));
    // The record's last structure is kept too.
    ASSERT_EQ(st->residences.size(), 2u);
    EXPECT_EQ(st->residences[0].stadur, "Hamar");
    EXPECT_EQ(st->residences[0].fra + "/" + st->residences[0].til, "1920/1930");
    EXPECT_EQ(st->residences[0].memo, "A farm");
    EXPECT_EQ(st->residences[1].stadur, "Last place");
    EXPECT_EQ(st->residences[1].persId, 1);
}

// CONC joins, CONT breaks a line; memo lines that begin with a number stay text; note pointers are
// replaced by the note's text wherever the NOTE record stands; a pointer to no note is dropped.
TEST(GedcomRecords, NotesAndContinuations) {
    auto st = readText(
        "0 @I1@ INDI\n1 NOTE 1990 moved\n2 CONT to Oslo, then\n2 CONC  on\n1 NOTE @N12@\n"
        "1 NOTE @N99@\n1 NOTE 12\n0 @I2@ INDI\n1 NOTE @N12@\n"
        "0 @N12@ NOTE First\n1 CONC  part\n1 CONT Second\n0 @N1990@ NOTE\n1 CONT Never used\n0 TRLR");
    EXPECT_EQ(person(st, 1)->getMemo(), "1990 moved\nto Oslo, then on\nFirst part\nSecond\n12");
    EXPECT_EQ(person(st, 2)->getMemo(), "First part\nSecond");
}

// A citation of a source that the file does not hold is passed over; the sources after it still
// get their person; a source belongs to the last person citing it.
TEST(GedcomRecords, SourceCitations) {
    auto st = readText(
        "0 @I1@ INDI\n1 SOUR @MISSING@\n1 SOUR @S7@\n1 BIRT\n2 SOUR @S2@\n0 @I2@ INDI\n1 SOUR @S2@\n"
        "1 SOUR Inline text\n0 @S7@ SOUR\n1 TITL Church book\n2 CONC  of Oslo\n1 AUTH Priest\n"
        "1 CONT more\n0 @S2@ SOUR\n1 AUTH Clerk\n0 @S3@ SOUR\n0 TRLR");
    ASSERT_EQ(st->sources.size(), 3u);
    EXPECT_EQ(st->sources[0].texti, "Church book of Oslo, Priest\nmore");
    EXPECT_EQ(st->sources[0].persId, 1);
    EXPECT_EQ(st->sources[1].texti, "Clerk");
    EXPECT_EQ(st->sources[1].persId, 2);
    EXPECT_EQ(st->sources[2].persId, 0);
}

// A family's MARR owns its DATE and PLAC; ENGA and CHAN dates never overwrite the marriage date, and
// a TYPE line under MARR does not end it.
TEST(GedcomRecords, FamilyEvents) {
    auto st = readText(
        "0 @I1@ INDI\n0 @I2@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 TYPE civil\n"
        "2 DATE 5 MAY 1890\n1 ENGA\n2 DATE 1889\n1 DIV\n2 DATE 1901\n2 PLAC Court\n1 CHAN\n"
        "2 DATE 1 JAN 2020\n1 NOTE ignored\n2 CONT memo line\n2 CONC  joined\n0 TRLR");
    ASSERT_EQ(st->marriages->count(), 1);
    auto g = st->marriages->get(1);
    EXPECT_EQ(g->getGDagur() + "." + g->getGManudur() + "." + g->getGAr(), "5.5.1890");
    EXPECT_EQ(g->getSAr(), "1901");
    EXPECT_EQ(g->getMemo(), QString::fromUtf8("Skilnaður : Court\nmemo line joined"));
}

// What the GEDCOM export writes comes back: persons, links, couples, dates and memos.
TEST(GedcomRecords, ReadsTheExportsOwnDialect) {
    auto st = readText(
        "0 HEAD\n1 SOUR EYK Genealogy\n1 CHAR UTF-8\n"
        "0 @I3@ INDI\n1 NAME Jon /Dal/\n2 GIVN Jon\n2 SURN Dal\n2 NICK Jonni\n2 NSFX \n1 TITL Sir\n1 BIRT \n"
        "2 DATE 1950-3-7\n2 PLAC Oslo\n1 DEAT\n2 DATE \n2 PLAC \n1 FAMS @F35@\n1 FAMC @F00@\n"
        "1 TITL First memo line\n1 TEXT\n2 CONT Second line\n"
        "0 @I5@ INDI\n1 NAME Kari /Berg/\n1 TITL \n1 BIRT \n2 DATE 1952\n2 PLAC \n1 DEAT\n2 DATE -3-7\n2 PLAC \n"
        "0 @I7@ INDI\n1 NAME Ola /Dal/\n1 TITL \n1 BIRT \n2 DATE \n2 PLAC \n1 DEAT\n2 DATE \n2 PLAC \n"
        "1 FAMC @F35@\n1 SOUR @S2@\n"
        "0 @F35@ FAM\n1 HUSB @I3@\n1 WIFE  @I5@\n1 CHIL @I7@\n0 @S2@ SOUR\n1 NOTE Church book\n0 TRLR");
    ASSERT_EQ(st->persons->count(), 3);
    auto jon = person(st, 1);
    EXPECT_EQ(jon->getFNafn() + " " + jon->getSNafn(), "Jon Dal");
    EXPECT_EQ(jon->nobilityTitle, "Sir");
    EXPECT_EQ(jon->nickName, "Jonni");
    EXPECT_EQ(jon->getMemo(), "First memo line\nSecond line");
    EXPECT_EQ(jon->rawFAr() + "-" + jon->rawFManudur() + "-" + jon->rawFDagur(), "1950-3-7");
    auto kari = person(st, 2);
    EXPECT_EQ(kari->rawFAr(), "1952");
    EXPECT_EQ(kari->rawDManudur() + "-" + kari->rawDDagur(), "3-7");
    EXPECT_EQ(kari->getMemo(), "");
    EXPECT_EQ(person(st, 3)->getFadir(), 1);
    EXPECT_EQ(person(st, 3)->getModir(), 2);
    ASSERT_EQ(st->marriages->count(), 1);
    EXPECT_EQ(st->marriages->get(1)->getMakiId(), 2);
    EXPECT_EQ(st->sources[0].texti, "Church book");
    EXPECT_EQ(st->sources[0].persId, 3);
}

// The forms the export writes now: the memo as NOTE with CONC and CONT, dates as "7 MAR 1950" and
// "(12 AUG)" when the year is unknown, SEX values, residences with ADDR and FROM/TO periods, "@"
// written twice in text, and family ids made of both parents' ids.
TEST(GedcomRecords, ReadsTheExportsCurrentForms) {
    auto st = readText(
        "0 HEAD\n1 SOUR EYK Genealogy\n1 CHAR UTF-8\n"
        "0 @I5@ INDI\n1 NAME Jon /Dal/\n2 GIVN Jon\n2 SURN Dal\n1 SEX M\n1 BIRT\n2 DATE 7 MAR 1950\n2 PLAC Oslo\n"
        "1 FAMS @F5_7@\n1 RESI\n2 ADDR Bergen\n2 DATE FROM 1960 TO 1970\n2 NOTE Rented\n"
        "1 RESI\n2 ADDR Voss\n2 DATE TO 1959\n1 RESI\n2 ADDR Hamar\n2 DATE 1971\n"
        "1 NOTE @@home: a long wor\n2 CONC d cut\n2 CONT \n2 CONT mail jon@@example.org\n"
        "0 @I7@ INDI\n1 NAME Kari /Berg/\n1 SEX F\n1 BIRT\n2 DATE (12 AUG)\n1 DEAT\n2 DATE MAR 2001\n"
        "1 FAMS @F5_7@\n"
        "0 @I9@ INDI\n1 NAME Ola /Dal/\n1 FAMC @F5_7@\n0 @I11@ INDI\n1 NAME Una /Dal/\n1 FAMC @F0_7@\n"
        "0 @F5_7@ FAM\n1 HUSB @I5@\n1 WIFE @I7@\n1 CHIL @I9@\n0 @F0_7@ FAM\n1 WIFE @I7@\n1 CHIL @I11@\n0 TRLR");
    ASSERT_EQ(st->persons->count(), 4);
    auto jon = person(st, 1);
    EXPECT_EQ(jon->getMemo(), "@home: a long word cut\n\nmail jon@example.org");
    EXPECT_EQ(jon->rawFDagur() + "." + jon->rawFManudur() + "." + jon->rawFAr() + " " + jon->getFStadur(),
              "7.3.1950 Oslo");
    EXPECT_EQ(jon->sex, 1);
    auto kari = person(st, 2);
    EXPECT_EQ(kari->rawFDagur() + "." + kari->rawFManudur() + "." + kari->rawFAr(), "12.8.");
    EXPECT_EQ(kari->rawDDagur() + "." + kari->rawDManudur() + "." + kari->rawDAr(), ".3.2001");
    EXPECT_EQ(kari->sex, 2);
    QStringList residences;
    for (const auto& r : st->residences)
        residences << QString("%1 %2 %3-%4 %5").arg(r.persId).arg(r.stadur, r.fra, r.til, r.memo);
    EXPECT_EQ(residences, QStringList({"1 Bergen 1960-1970 Rented", "1 Voss -1959 ", "1 Hamar 1971- "}));
    EXPECT_EQ(person(st, 3)->getFadir(), 1);
    EXPECT_EQ(person(st, 3)->getModir(), 2);
    EXPECT_EQ(person(st, 4)->getFadir(), 0);
    EXPECT_EQ(person(st, 4)->getModir(), 2);
    ASSERT_EQ(st->marriages->count(), 1); // the mother-only family makes no marriage
    EXPECT_EQ(st->marriages->get(1)->getPersonId(), 1);
    EXPECT_EQ(st->marriages->get(1)->getMakiId(), 2);
}

// A FILE path is stored as it stands, when a file is there; it is not opened.
TEST(GedcomRecords, MediaPathsAreKeptAsGivenWhenTheFileExists) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("scan of page.txt"); // not a picture: only its existence counts
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    auto st = readText("0 @I1@ INDI\n1 OBJE\n2 FORM jpeg\n2 FILE " + existing + "\n1 OBJE\n2 FILE " +
                       dir.filePath("missing.jpg") + "\n2 FILE https://example.org/1\n0 TRLR");
    ASSERT_EQ(st->media->count(), 1);
    EXPECT_EQ(st->media->get(1)->getSkra(), existing);
    EXPECT_EQ(st->media->get(1)->getTegund(), "0");
    EXPECT_EQ(st->media->get(1)->getPersTengsl(), 1);
}

// Parent links that would make a person their own ancestor are left out as the editors refuse
// them: walking up from each person in file order, father before mother, the link that leads back
// to a person on the walk is the one left out, and a person named as their own parent keeps the
// parent known before; each such link is counted. Links outside loops stay whatever they point at.
// Checked on the staging and on the parents stored in the database.
TEST(GedcomRecords, ParentLoopsAreLeftOut) {
    // Each family: "HUSB WIFE CHIL..." by person number (0 for none).
    const struct {
        const char* name;
        int persons;
        std::vector<std::vector<int>> families;
        QStringList parents; // "father/mother" of persons 1, 2, ... after the check
        int dropped;
    } cases[] = {
        {"no loop", 4, {{1, 2, 3}, {3, 0, 4}}, {"0/0", "0/0", "1/2", "3/0"}, 0},
        {"a chain of fathers", 4, {{1, 0, 2}, {2, 0, 3}, {3, 0, 4}}, {"0/0", "1/0", "2/0", "3/0"}, 0},
        {"a diamond", 4, {{1, 0, 2, 3}, {2, 3, 4}}, {"0/0", "1/0", "1/0", "2/3"}, 0},
        {"father of each other", 2, {{1, 0, 2}, {2, 0, 1}}, {"2/0", "0/0"}, 1},
        {"a ring of fathers, each the father of the next",
         5,
         {{5, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {4, 0, 5}},
         {"5/0", "0/0", "2/0", "3/0", "4/0"},
         1},
        {"a ring of fathers, each the son of the next",
         5,
         {{2, 0, 1}, {3, 0, 2}, {4, 0, 3}, {5, 0, 4}, {1, 0, 5}},
         {"2/0", "3/0", "4/0", "5/0", "0/0"},
         1},
        {"two rings sharing nothing",
         6,
         {{2, 0, 1}, {3, 0, 2}, {1, 0, 3}, {0, 5, 4}, {0, 6, 5}, {0, 4, 6}},
         {"2/0", "3/0", "0/0", "0/5", "0/6", "0/0"},
         2},
        {"three generations through a mother", 3, {{1, 0, 2}, {0, 2, 3}, {3, 0, 1}}, {"3/0", "0/0", "0/2"}, 1},
        {"two loops and a link into one",
         5,
         {{1, 0, 2}, {2, 0, 1}, {3, 4, 5}, {5, 0, 3}, {0, 1, 4}},
         {"2/0", "0/0", "5/0", "0/1", "0/4"},
         2},
        {"both parents close a loop", 3, {{2, 3, 1}, {1, 0, 2, 3}}, {"2/3", "0/0", "0/0"}, 2},
        {"own father", 1, {{1, 0, 1}}, {"0/0"}, 1},
        {"own mother after a mother", 3, {{2, 3, 1}, {0, 1, 1}}, {"2/3", "0/0", "0/0"}, 1},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        QString text = "0 HEAD\n";
        for (int i = 1; i <= c.persons; ++i) text += QString("0 @I%1@ INDI\n1 NAME P%1 /X/\n").arg(i);
        int f = 0;
        for (const auto& fam : c.families) {
            text += QString("0 @F%1@ FAM\n").arg(++f);
            if (fam[0]) text += QString("1 HUSB @I%1@\n").arg(fam[0]);
            if (fam[1]) text += QString("1 WIFE @I%1@\n").arg(fam[1]);
            for (size_t k = 2; k < fam.size(); ++k) text += QString("1 CHIL @I%1@\n").arg(fam[k]);
        }
        text += "0 TRLR\n";
        auto st = readText(text);
        EXPECT_EQ(st->dropParentLoops(), c.dropped) << c.name;
        EXPECT_EQ(st->parentLoops, c.dropped) << c.name;
        QStringList parents;
        for (int i = 1; i <= c.persons; ++i)
            parents << QString("%1/%2").arg(person(st, i)->getFadir()).arg(person(st, i)->getModir());
        EXPECT_EQ(parents, c.parents) << c.name;

        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".ged");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        importtest::ImportedDatabase db(path, GedcomCharsets::Encoding::UTF8);
        ASSERT_TRUE(db.ok()) << c.name;
        EXPECT_EQ(db.parentLoops(), c.dropped) << c.name;
        EXPECT_EQ(db.rows("select fadir || '/' || modir from person order by id"), c.parents) << c.name;
    }
}

// Killed imports leave their temporary database beside the target. The next import into the folder
// removes those whose import is gone (lock file free, or no lock file at all) and leaves those of
// a running import (lock held) and every other file alone.
TEST(GedcomSaving, RemovesLeftoversOfImportsThatAreGone) {
    framework::setUi(&importtest::recorder());
    QTemporaryDir dir;
    auto plant = [&](const QString& name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("leftover");
    };
    const QStringList dead = {
        ".a.ged.eyk.k1Xz9Q.importing",     ".a.ged.eyk.k1Xz9Q.importing-wal",
        ".a.ged.eyk.k1Xz9Q.importing-shm", ".a.ged.eyk.k1Xz9Q.importing.lock",
        ".b.eyk.Pq2w3e.importing",         ".b.eyk.Pq2w3e.importing-wal"}; // the second without lock
    const QStringList live = {".c.eyk.Zz9yY8.importing", ".c.eyk.Zz9yY8.importing-wal", ".c.eyk.Zz9yY8.importing-shm",
                              ".c.eyk.Zz9yY8.importing.lock"};
    const QStringList others = {"notes.importing.txt", ".hidden.lock", "family.eyk"};
    for (const QStringList* names : {&dead, &live, &others})
        for (const QString& name : *names) plant(name);
    // A running import holds its lock file (here through a descriptor of its own).
    const int fd = ::open(QFile::encodeName(dir.filePath(live.last())).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    auto st = readText("0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n");
    GedcomSaver saver(*st);
    QString error;
    ASSERT_TRUE(saver.save(dir.filePath("new.eyk"), nullptr, &error)) << qPrintable(error);
    if (Module1::db) Module1::db->close();
    ::close(fd);

    QStringList expected = live + others;
    expected << "new.eyk";
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    framework::setUi(nullptr);
}

namespace {

// Every object of the file's schema as "type|name|table|sql", in name order.
QStringList schemaOf(const QString& path) {
    framework::Database db(path);
    if (!db.connect()) return {"not connected"};
    QStringList out;
    auto rs = db.select("select type, name, tbl_name, sql from sqlite_master order by name");
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out << QStringList({rs->field(1), rs->field(2), rs->field(3), rs->field(4)}).join('|');
    return out;
}

// The program with its own family file open.
class SavingBesideTheOpenFile : public ::testing::Test {
protected:
    void SetUp() override {
        framework::setUi(&importtest::recorder());
        Module1::lndvdb = std::make_shared<framework::FolderItem>(dir.filePath("family.eyk"));
        { EtDB connect; }
        ASSERT_TRUE(Module1::db && Module1::db->isConnected());
        ASSERT_TRUE(Module1::db->execute("insert into person (f_nafn) values ('Anna')"));
        open = {Module1::db, Module1::dbfile, Module1::lndvdb};
        title = framework::ui().mainWindowTitle();
    }
    void TearDown() override {
        FamilyFile::current().closeConnection();
        Module1::lndvdb.reset();
        framework::setUi(nullptr);
    }
    // The program's connection and files as they were, the connection open on its file.
    void expectTheOpenFileUntouched() {
        EXPECT_EQ(Module1::db, std::get<0>(open));
        EXPECT_EQ(Module1::dbfile, std::get<1>(open));
        EXPECT_EQ(Module1::lndvdb, std::get<2>(open));
        ASSERT_TRUE(Module1::db);
        EXPECT_TRUE(Module1::db->isConnected());
        EXPECT_EQ(Module1::db->path(), dir.filePath("family.eyk"));
        EXPECT_EQ(framework::ui().mainWindowTitle(), title);
    }
    QTemporaryDir dir;
    std::tuple<framework::DatabasePtr, framework::FolderItemPtr, framework::FolderItemPtr> open;
    QString title;
};

} // namespace

// The imported file holds the very schema of a new family file: tables, columns, indexes.
TEST_F(SavingBesideTheOpenFile, NewFileHasTheSchemaOfANewFamilyFile) {
    auto st = readText("0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n");
    GedcomSaver saver(*st);
    QString error;
    ASSERT_TRUE(saver.save(dir.filePath("imported.eyk"), nullptr, &error)) << qPrintable(error);
    FamilyFile::current().closeConnection();
    const QStringList made = schemaOf(dir.filePath("family.eyk"));
    EXPECT_GT(made.size(), 15);
    EXPECT_EQ(schemaOf(dir.filePath("imported.eyk")), made);
}

// The saving pass writes through a connection of its own: while it runs and after it, the program
// stays in its open file (connection, files, title), and writing to it goes on.
TEST_F(SavingBesideTheOpenFile, TheProgramStaysInItsOpenFile) {
    QString text;
    for (int i = 1; i <= 500; ++i) text += QString("0 @I%1@ INDI\n1 NAME P%1 /Q/\n").arg(i);
    auto st = readText(text + "0 TRLR\n");
    GedcomSaver saver(*st);
    int progressed = 0;
    bool replacing = false;
    // Called once the new file is complete and closed, before it takes the target's name.
    saver.setBeforeReplacing([&] {
        replacing = true;
        EXPECT_FALSE(QFile::exists(dir.filePath("imported.eyk")));
        const QStringList temp = QDir(dir.path()).entryList({"*.importing*"}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(temp.filter(QRegularExpression("importing$")).size(), 1) << qPrintable(temp.join(' '));
        EXPECT_TRUE(temp.filter("-wal").isEmpty()) << qPrintable(temp.join(' '));
    });
    QString error;
    ASSERT_TRUE(saver.save(
        dir.filePath("imported.eyk"),
        [&](const QString&) {
            ++progressed;
            expectTheOpenFileUntouched();
            EXPECT_EQ(Module1::db->select("select count(*) from person")->fieldInt(1), 1);
        },
        &error))
        << qPrintable(error);
    EXPECT_GT(progressed, 0);
    EXPECT_TRUE(replacing);
    expectTheOpenFileUntouched();
    ASSERT_TRUE(Module1::db->execute("insert into person (f_nafn) values ('Bjorn')"));
    EXPECT_EQ(Module1::db->select("select count(*) from person")->fieldInt(1), 2);
    framework::Database imported(dir.filePath("imported.eyk"));
    ASSERT_TRUE(imported.connect());
    EXPECT_EQ(imported.select("select count(*) from person")->fieldInt(1), 500);
}

// A row that cannot be written ends the pass with the database's message: nothing takes the
// target's name, no file of the pass stays behind, and the program's open file is as it was.
TEST_F(SavingBesideTheOpenFile, AFailedPassLeavesNothingAndTheOpenFileAlone) {
    auto st = readText("0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 TRLR\n");
    st->persons->get(3)->id = 1; // a second person of id 1
    GedcomSaver saver(*st);
    bool replacing = false;
    saver.setBeforeReplacing([&] { replacing = true; });
    QString error;
    EXPECT_FALSE(saver.save(dir.filePath("imported.eyk"), nullptr, &error));
    EXPECT_TRUE(error.contains("UNIQUE constraint failed")) << qPrintable(error);
    EXPECT_FALSE(replacing);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("imported"), QStringList());
    expectTheOpenFileUntouched();
    EXPECT_EQ(Module1::db->select("select count(*) from person")->fieldInt(1), 1);
}

// Xrefs that look alike stay apart: packed ones (capital letters and a number) and texts.
TEST(GedcomRecords, XrefsThatLookAlikeStayApart) {
    const QStringList xrefs = {"I1",
                               "I01",
                               "i1",
                               "IA1",
                               "AI1",
                               "I10",
                               "I",
                               "1",
                               "S1",
                               "I0",
                               "AAA999999999999",
                               "AAA1",
                               "AAAA1",
                               "I 1",
                               "I1x",
                               "ZZZ999999999999"};
    GedcomXrefMap map;
    for (int i = 0; i < xrefs.size(); ++i) {
        EXPECT_FALSE(map.contains(xrefs[i])) << qPrintable(xrefs[i]);
        map.insert(xrefs[i], i + 1);
    }
    for (int i = 0; i < xrefs.size(); ++i) EXPECT_EQ(map.value(xrefs[i]), i + 1) << qPrintable(xrefs[i]);
    EXPECT_EQ(map.value("I2", -1), -1);
}
