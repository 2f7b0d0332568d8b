// The records of the GEDCOM export built from record objects: a person's INDI record with its
// sub-records, family and source records, and the families worked out from parent links and
// marriages.
#include <gtest/gtest.h>

#include "gedcom_fixture.h"
#include "reports/GedcomFamilies.h"
#include "reports/GedcomRecords.h"

using namespace gedcom;

namespace {

// Only the id and the two names are set. Tests count on the rest staying unset, since an unset
// sex, date, place or memo must leave no line in the record.
EtPersonPtr person(int id, const QString& first, const QString& last) {
    auto p = std::make_shared<EtPerson>();
    p->setId(id);
    p->setFNafn(first);
    p->setSNafn(last);
    return p;
}

// The default families are built from no persons and no marriages, so a record gets no FAMC or
// FAMS line unless a test passes families of its own.
QStringList individual(EtPerson& p, const PersonFacts& facts = {}, const GedcomFamilies& families = {{}, {}}) {
    Lines out;
    appendIndividual(out, p, facts, families);
    return out.list();
}

// The six numbers are day, month, year of the start, then day, month, year of the end, with 0 for
// unknown. Missing trailing numbers become 0, so an item made without dates has none. For example
// {0, 0, 1950, 0, 0, 1960} becomes "FROM 1950 TO 1960", and {7, 3, 1950, 0, 0, 0} becomes "7 MAR
// 1950".
EtInformationPtr item(const QString& kind, const QString& text, std::array<int, 6> dates = {}) {
    auto i = std::make_shared<EtInformation>();
    i->setInfo(kind);
    i->setTexti(text);
    i->setFDagur(dates[0]);
    i->setFManudur(dates[1]);
    i->setFAr(dates[2]);
    i->setTDagur(dates[3]);
    i->setTManudur(dates[4]);
    i->setTAr(dates[5]);
    return i;
}

} // namespace

TEST(GedcomIndividual, OnlyWhatIsKnownIsWritten) {
    auto p = person(12, "Anna", "Berg");
    // The living without dates or places get no BIRT or DEAT; no empty line, no FAMC to nothing.
    EXPECT_EQ(individual(*p), QStringList({"0 @I12@ INDI", "1 NAME Anna /Berg/", "2 GIVN Anna", "2 SURN Berg"}));

    // The NAME line stays even with both names empty, reduced to its two slashes, while GIVN and
    // SURN are dropped.
    auto q = person(3, "", "");
    EXPECT_EQ(individual(*q), QStringList({"0 @I3@ INDI", "1 NAME //"}));
}

// The person's dates are set as strings, unlike those of an information item, and come out as
// plain numbers: "07" is written as 7. A place alone is enough for an event, so DEAT appears here
// without a DATE.
TEST(GedcomIndividual, FieldsDatesAndMemo) {
    auto p = person(7, "Jon", "Sigurds@on");
    p->setNickName("Nonni");
    p->suffix = "Jr.";
    p->setNobilityTitle("Sir");
    p->setSex(1);
    p->setFDagur("07");
    p->setFManudur("3");
    p->setFAr("1950");
    p->setFStadur("Reykjavik");
    p->setDStadur("Akureyri");
    p->setMemo("First line\nsecond line\r\nthird");
    EXPECT_EQ(
        individual(*p),
        QStringList({"0 @I7@ INDI", "1 NAME Jon /Sigurds@@on/", "2 GIVN Jon", "2 SURN Sigurds@@on", "2 NICK Nonni",
                     "2 NSFX Jr.", "1 SEX M", "1 TITL Sir", "1 BIRT", "2 DATE 7 MAR 1950", "2 PLAC Reykjavik", "1 DEAT",
                     "2 PLAC Akureyri", "1 NOTE First line", "2 CONT second line", "2 CONT third"}));

    // A death date alone; a birth month without a year is a date phrase.
    auto q = person(8, "Gudrun", "");
    // With no last name the slashes remain in NAME but there is no SURN line. A day and month
    // without a year still count as a birth date, so BIRT is written.
    q->setSex(2);
    q->setFManudur("12");
    q->setFDagur("24");
    q->setDAr("2001");
    EXPECT_EQ(individual(*q), QStringList({"0 @I8@ INDI", "1 NAME Gudrun //", "2 GIVN Gudrun", "1 SEX F", "1 BIRT",
                                           "2 DATE (24 DEC)", "1 DEAT", "2 DATE 2001"}));
}

// Line breaks in the names and the places are blanks; the memo keeps its lines.
TEST(GedcomIndividual, LineBreaksInOneLineFieldsAreBlanks) {
    // The first name breaks with \n and the last with \r\n. The pair counts as one break and gives
    // one blank, and NAME must agree with GIVN and SURN below it.
    auto p = person(9, "Anna\nMaria", "Berg\r\nDal");
    p->setFStadur("Oslo\nNorway");
    p->setMemo("a\nb");
    EXPECT_EQ(individual(*p), QStringList({"0 @I9@ INDI", "1 NAME Anna Maria /Berg Dal/", "2 GIVN Anna Maria",
                                           "2 SURN Berg Dal", "1 BIRT", "2 PLAC Oslo Norway", "1 NOTE a", "2 CONT b"}));
}

// A job's text is the value of the OCCU line itself, so its second line is a level 2 CONT. For a
// baptism or burial the text goes into a NOTE under the event, which puts its second line at level
// 3. A job without text gives no lines, and neither do education and sex items here; the sex item
// is read by sexValue instead.
TEST(GedcomIndividual, InformationItemsCarryTheirValues) {
    struct Case {
        const char* name;
        EtInformationPtr item;
        QStringList expected;
    } cases[] = {
        {"job",
         item("Job", "Fisherman in Grindavik", {0, 0, 1950, 0, 0, 1960}),
         {"1 OCCU Fisherman in Grindavik", "2 DATE FROM 1950 TO 1960"}},
        {"job in any case, still held",
         item("JOB", "Teacher", {0, 0, 1990, 0, 0, 0}),
         {"1 OCCU Teacher", "2 DATE 1990"}},
        {"job of several lines", item("Job", "Farmer\nand smith"), {"1 OCCU Farmer", "2 CONT and smith"}},
        {"job without a text", item("Job", ""), {}},
        {"baptism",
         item("Baptism", "By the Rev. Olafur", {7, 3, 1950, 0, 0, 0}),
         {"1 CHR", "2 DATE 7 MAR 1950", "2 NOTE By the Rev. Olafur"}},
        {"burial without text", item("Buried", "", {1, 2, 2001, 0, 0, 0}), {"1 BURI", "2 DATE 1 FEB 2001"}},
        {"burial text of two lines", item("buried", "a\nb"), {"1 BURI", "2 NOTE a", "3 CONT b"}},
        {"education", item("Education", "Menntaskolinn", {1, 9, 1966, 0, 0, 1970}), {}},
        {"sex", item("Sex", "Female"), {}},
    };
    for (const auto& c : cases) {
        Lines out;
        appendInformation(out, *c.item);
        EXPECT_EQ(out.list(), c.expected) << c.name;
    }
}

// The person's own sex wins: 1 with an item saying "Female" still gives M. Only at 0 is the item
// read, in either case of letters and as a word or a single letter. An item whose text is not
// understood gives U, whereas no item at all gives an empty value.
TEST(GedcomIndividual, SexFromThePersonElseFromAnItem) {
    struct Case {
        int sex;
        const char* itemText; // nullptr: no sex item
        const char* expected;
    } cases[] = {
        {1, "Female", "M"}, {2, nullptr, "F"}, {0, "female", "F"}, {0, "M", "M"},
        {0, "Male", "M"},   {0, "?", "U"},     {0, nullptr, ""},
    };
    for (const auto& c : cases) {
        auto p = person(1, "A", "B");
        p->setSex(c.sex);
        PersonFacts facts;
        // The job comes first so that the sex has to be found by the item's kind, not by its
        // position.
        facts.information.push_back(item("Job", "Smith"));
        if (c.itemText) facts.information.push_back(item("Sex", c.itemText));
        EXPECT_EQ(sexValue(*p, facts), QString(c.expected)) << c.sex << " " << (c.itemText ? c.itemText : "-");
        const QStringList lines = individual(*p, facts);
        // An empty expected string has the terminating zero as its first character, so the
        // condition is false and no SEX line may be written.
        EXPECT_EQ(lines.filter("1 SEX").size(), *c.expected ? 1 : 0);
    }
}

// Residences come first, then sources, media and information items, whatever order the facts were
// filled in.
TEST(GedcomIndividual, SubRecordsInOrder) {
    auto p = person(4, "Olof", "Ara");
    PersonFacts facts;
    auto home = std::make_shared<EtBuseta>();
    home->setStadur("Reykjavik");
    home->setFra("1990");
    home->setMemo("Top floor\nby the sea");
    auto farm = std::make_shared<EtBuseta>();
    farm->setStadur("Hof");
    farm->setFra("1950");
    farm->setTil("1960");
    // The residences are deliberately not in order of date: 1990 stands before 1950 and must stay
    // there, as they are written in the order given.
    facts.residences = {home, farm};
    auto source = std::make_shared<EtHeimild>();
    source->setId(9);
    source->setTexti("Parish register");
    facts.sources = {source};
    auto picture = std::make_shared<EtMidill>();
    picture->setTegund("0");
    picture->setSkra("/pictures/olof.jpg");
    auto mail = std::make_shared<EtMidill>();
    mail->setTegund("3");
    mail->setSkra("olof@example.is");
    // Only the first of the two gives an OBJE; the one of kind "3" must leave no line.
    facts.media = {picture, mail};
    // With neither text nor dates a baptism is still written as a bare CHR line, unlike a job
    // without text.
    facts.information = {item("Baptism", "")};
    EXPECT_EQ(individual(*p, facts),
              QStringList({"0 @I4@ INDI", "1 NAME Olof /Ara/", "2 GIVN Olof", "2 SURN Ara", "1 RESI",
                           "2 ADDR Reykjavik", "2 DATE 1990", "2 NOTE Top floor", "3 CONT by the sea", "1 RESI",
                           "2 ADDR Hof", "2 DATE FROM 1950 TO 1960", "1 SOUR @S9@", "1 OBJE", "2 FORM Picture",
                           "2 TITL Picture", "2 FILE /pictures/olof.jpg", "1 CHR"}));
}

TEST(GedcomRecordsOther, SourceAndFamilyRecords) {
    EtHeimild s;
    s.setId(4);
    s.setTexti("Census 1901\nvolume 2\npage 7");
    Lines out;
    appendSource(out, s);
    EXPECT_EQ(out.list(), QStringList({"0 @S4@ SOUR", "1 NOTE Census 1901", "2 CONT volume 2", "2 CONT page 7"}));

    // Lines collects everything appended to it, so it is emptied before each further record;
    // otherwise the comparison would include the earlier ones.
    out.clear();
    // The members are xref, husband, wife and children. The wife is 0, which means none, so no
    // WIFE line is expected.
    GedcomFamilies::Family f{"@F5_0@", 5, 0, {10, 11}};
    appendFamily(out, f);
    EXPECT_EQ(out.list(), QStringList({"0 @F5_0@ FAM", "1 HUSB @I5@", "1 CHIL @I10@", "1 CHIL @I11@"}));

    out.clear();
    // The date is passed in, which keeps the expected DATE line the same on whatever day the test
    // runs.
    appendHeader(out, QDate(2024, 5, 1), "lindvar.eyk");
    appendTrailer(out);
    EXPECT_EQ(out.list(), QStringList({"0 HEAD", "1 SOUR EYK Genealogy", "2 VERS V Eyk Version 4.71.0", "1 DEST Eyk",
                                       "1 DATE 1 MAY 2024", "1 FILE lindvar.eyk", "1 GEDC", "2 VERS 5.5",
                                       "2 FORM LINEAGE-LINKED", "1 CHAR UTF-8", "0 TRLR"}));
}

namespace {

// "xref: husband wife / children" of every family, in order.
QStringList describe(const GedcomFamilies& families) {
    // A missing partner shows as 0, and a childless family ends in "/ " with the blank kept, as in
    // "@F5_7@: 5 7 / ".
    QStringList out;
    for (const auto& f : families.families()) {
        QStringList children;
        for (int c : f.children) children << QString::number(c);
        out << QString("%1: %2 %3 / %4").arg(f.xref).arg(f.husband).arg(f.wife).arg(children.join(' '));
    }
    return out;
}

using P = GedcomFamilies::Person;
using M = GedcomFamilies::Marriage;

} // namespace

// A person is id, father, mother, sex; a marriage is its two partners as stored. Children's parent
// links decide who is husband and wife, and sex decides for a childless marriage. In "links to no
// person count as none", 99 is not among the persons, so child 10 gets no family. Person 12 names
// itself as father, which leaves parent 5 alone, and so joins 11 in @F5_0@ although 5 is stored
// there as the mother.
TEST(GedcomFamilyLinks, OneFamilyPerCoupleEachChildUnderItsOwnParents) {
    struct Case {
        const char* name;
        std::vector<P> persons;
        std::vector<M> marriages;
        QStringList expected;
    } cases[] = {
        {"a marriage and its children",
         {{5, 0, 0, 1}, {7, 0, 0, 2}, {10, 5, 7}, {11, 5, 7}},
         {{5, 7}},
         {"@F5_7@: 5 7 / 10 11"}},
        {"a marriage stored the other way round is the children's parents' family",
         {{5, 0, 0, 1}, {7, 0, 0, 2}, {10, 5, 7}},
         {{7, 5}},
         {"@F5_7@: 5 7 / 10"}},
        {"the same couple married twice, both ways", {{5}, {7}}, {{5, 7}, {7, 5}, {5, 7}}, {"@F5_7@: 5 7 / "}},
        {"half-siblings through the father",
         {{5}, {7}, {8}, {10, 5, 7}, {11, 5, 8}, {12, 5, 7}},
         {},
         {"@F5_7@: 5 7 / 10 12", "@F5_8@: 5 8 / 11"}},
        {"half-siblings through the mother, first child with no father",
         {{7}, {9}, {10, 0, 7}, {11, 9, 7}},
         {},
         {"@F0_7@: 0 7 / 10", "@F9_7@: 9 7 / 11"}},
        {"ids that run together stay apart",
         {{1}, {3}, {12}, {23}, {30, 1, 23}, {31, 12, 3}},
         {{1, 23}, {12, 3}},
         {"@F1_23@: 1 23 / 30", "@F12_3@: 12 3 / 31"}},
        {"links to no person count as none",
         {{5}, {10, 99, 0}, {11, 5, 99}, {12, 12, 5}},
         {{5, 99}, {98, 99}, {0, 0}},
         {"@F5_0@: 5 0 / 11 12"}},
        {"a childless marriage: the woman is the wife", {{5, 0, 0, 2}, {7, 0, 0, 1}}, {{5, 7}}, {"@F7_5@: 7 5 / "}},
        {"a childless marriage, sexes unknown: as stored", {{5}, {7}}, {{5, 7}}, {"@F5_7@: 5 7 / "}},
        {"one partner of a marriage", {{5, 0, 0, 2}}, {{5, 0}}, {"@F0_5@: 0 5 / "}},
        {"marriage families first, then the rest by first child",
         {{1}, {2}, {3}, {4}, {10, 3, 4}, {11, 1, 2}},
         {{2, 1}},
         {"@F1_2@: 1 2 / 11", "@F3_4@: 3 4 / 10"}},
    };
    for (const auto& c : cases) {
        const GedcomFamilies families(c.persons, c.marriages);
        // The whole list is compared, so the order of families and of the children in them is
        // tested too.
        EXPECT_EQ(describe(families), c.expected) << c.name;
    }
}

TEST(GedcomFamilyLinks, PartnersAndChildrenFindTheirFamilies) {
    // The marriages give @F5_7@ and @F12_8@ at indexes 0 and 1. Child 10 joins the first, and
    // child 11, of 5 and 8, adds @F5_8@ at index 2.
    const GedcomFamilies families({{5}, {7}, {8}, {10, 5, 7}, {11, 5, 8}, {12}}, {{5, 7}, {12, 8}});
    // spouseOf gives indexes into families(), not ids, so they are turned into xrefs to be
    // compared.
    auto xrefs = [&](int id) {
        QStringList out;
        for (int i : families.spouseOf(id)) out << families.families()[size_t(i)].xref;
        return out;
    };
    EXPECT_EQ(families.marriageFamilies(), 2u); // @F5_7@ and @F12_8@, before @F5_8@
    EXPECT_EQ(xrefs(5), QStringList({"@F5_7@", "@F5_8@"}));
    EXPECT_EQ(xrefs(8), QStringList({"@F12_8@", "@F5_8@"}));
    EXPECT_EQ(xrefs(10), QStringList());
    // ASSERT rather than EXPECT, because the next line dereferences the pointer and the test must
    // stop if it is null.
    ASSERT_NE(families.childOf(11), nullptr);
    EXPECT_EQ(families.childOf(11)->xref, QString("@F5_8@"));
    EXPECT_EQ(families.childOf(5), nullptr);

    auto p = person(5, "Jon", "Jonsson");
    // "FAM" matches both FAMC and FAMS lines, so this also shows that 5 has no FAMC, and the check
    // below that 11 has no FAMS.
    EXPECT_EQ(individual(*p, {}, families).filter("FAM"), QStringList({"1 FAMS @F5_7@", "1 FAMS @F5_8@"}));
    auto c = person(11, "Sigga", "Jonsdottir");
    EXPECT_EQ(individual(*c, {}, families).filter("FAM"), QStringList({"1 FAMC @F5_8@"}));
}
