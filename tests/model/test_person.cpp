// The person record: display name, date texts, ages, setters and the column-value dictionary,
// saving (one transaction, own id), and reading rows by column name.
#include <QDate>
#include <gtest/gtest.h>

#include "framework/Database.h"
#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "model/fixtures.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

using namespace modeltest;

namespace {

// Sets just the two names and leaves the id at 0, so a test that wants a birth text must set an id
// itself.
EtPersonPtr person(const QString& first, const QString& last) {
    auto p = std::make_shared<EtPerson>();
    p->setFNafn(first);
    p->setSNafn(last);
    return p;
}

// List positions start at 1, so get(1) is the single match, or null when no row has the id;
// callers assert the result before using it.
EtPersonPtr loadOne(int id) {
    return EtPersonuListi(QStringLiteral("select * from person where id=") + QString::number(id)).get(1);
}

} // namespace

// First-name order puts the space in even when one name is empty ("Anna "), while last-name order
// adds ", " only between two names that are both there. The preference value is matched without
// regard to case.
TEST(PersonName, FollowsDisplayNamesPreference) {
    TempDatabase db;
    struct Case {
        const char* pref;
        const char* first;
        const char* last;
        const char* expected;
    } cases[] = {
        {"firstNameLastName", "Anna", "Berg", "Anna Berg"},  {"firstNameLastName", "Anna", "", "Anna "},
        {"firstNameLastName", "", "Berg", " Berg"},          {"FIRSTNAMELASTNAME", "Anna", "Berg", "Anna Berg"},
        {"lastNameFirstName", "Anna", "Berg", "Berg, Anna"}, {"lastNameFirstName", "", "Berg", "Berg"},
        {"lastNameFirstName", "Anna", "", "Anna"},           {"lastNameFirstName", "", "", ""},
    };
    for (const auto& c : cases) {
        Module1::preferences->items.setValue("displayNames", c.pref);
        EXPECT_EQ(person(c.first, c.last)->getFulltNafn(), QString(c.expected)) << c.pref << " " << c.first;
    }
    // The preferences are shared through Module1, so they go back to their defaults instead of
    // staying at the last case's value.
    Module1::preferences->setDefaults();
}

TEST(PersonDates, FullBirthAndDeathTexts) {
    TempDatabase db;
    // A part that is empty or "0" is left out, but the space before the next part stays, hence "
    // Mar 1950" and " 1950". The month must be plain "1" to "12": both "13" and "01" drop out and
    // leave "5 1950".
    struct Case {
        const char *day, *month, *year, *expected;
    } cases[] = {
        {"5", "3", "1950", "5 Mar 1950"},
        {"", "3", "1950", " Mar 1950"},
        {"0", "0", "1950", " 1950"},
        {"5", "13", "1950", "5 1950"},
        {"5", "01", "1950", "5 1950"},
        {"5", "", "", "5"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        auto p = person("A", "B");
        // The id must not be 0, because the birth text of a person without an id is empty whatever
        // the date fields hold.
        p->setId(4242); // no information items: the fallback finds nothing
        p->setFDagur(c.day);
        p->setFManudur(c.month);
        p->setFAr(c.year);
        p->setDDagur(c.day);
        p->setDManudur(c.month);
        p->setDAr(c.year);
        EXPECT_EQ(p->getFullanFDag(), QString(c.expected)) << c.day << "/" << c.month << "/" << c.year;
        EXPECT_EQ(p->getFullanDDag(), QString(c.expected)) << c.day << "/" << c.month << "/" << c.year;
    }
    // "0" parts are cleared in the record, the column-value dictionary keeps what was set.
    auto p = person("A", "B");
    p->setId(1);
    p->setFDagur("0");
    p->setFManudur("0");
    p->setFAr("1950");
    // Called for its side effect: building the text is what clears the "0" day and month. Without
    // this call getFDagur would return "00", its padded form of "0".
    p->getFullanFDag();
    EXPECT_EQ(p->getFDagur(), QString());
    EXPECT_EQ(p->getFManudur(), QString());
    EXPECT_EQ(p->getFromDictionary("f_dagur").toString(), QString("0"));
}

// Only the birth text depends on the id. This person has none, so a complete birth date gives
// nothing, while the death year alone still gives " 2000", with the space that follows an absent
// day and month.
TEST(PersonDates, NewPersonHasNoBirthTextButDeathText) {
    TempDatabase db;
    auto p = person("A", "B");
    p->setFDagur("5");
    p->setFManudur("3");
    p->setFAr("1950");
    p->setDAr("2000");
    EXPECT_EQ(p->getFullanFDag(), QString());
    EXPECT_EQ(p->getFullanDDag(), QString(" 2000"));
}

TEST(PersonDates, InformationItemStandsInForMissingBirthDate) {
    TempDatabase db;
    const int id = addPerson({"Anna", "Berg"});
    // The item is tied to the person by persid and picked by its info label. It is used here
    // because the person has no birth date fields, and its line break becomes a single space.
    db.exec("insert into upplysingar (persid, info, texti) values (?, ?, ?)",
            {id, Tungumal::kBirth(), "About 1850\nin the north"});
    // The pair "\r\n" counts as one break, so the text gets one space and not two.
    db.exec("insert into upplysingar (persid, info, texti) values (?, ?, ?)",
            {id, Tungumal::kDayOfDeath(), "Winter\r\n1901"});
    auto p = loadOne(id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getFullanFDag(), QString("About 1850 in the north"));
    EXPECT_EQ(p->getFullanDDag(), QString("Winter 1901"));
}

// The day getters pad one digit to two and leave the empty text empty. Padding applies to "0" as
// well, giving "00", because nothing has cleared the field yet.
TEST(PersonDates, DayAndYearGetters) {
    auto p = person("A", "B");
    struct Case {
        const char *in, *out;
    } days[] = {{"5", "05"}, {"0", "00"}, {"12", "12"}, {"", ""}};
    for (const auto& c : days) {
        p->setFDagur(c.in);
        p->setDDagur(c.in);
        EXPECT_EQ(p->getFDagur(), QString(c.out));
        EXPECT_EQ(p->getDDagur(), QString(c.out));
    }
    // The birth year setter turns "0" into the empty text at once, so here the getter has nothing
    // left to clear.
    p->setFAr("0");
    EXPECT_EQ(p->getFAr(), QString());
    p->setDAr("0"); // the death year setter keeps "0"; the getter clears it
    EXPECT_EQ(p->getFromDictionary("d_ar").toString(), QString("0"));
    EXPECT_EQ(p->getDAr(), QString());
}

// Age is the difference in years, less one when month and day come before the birthday. For 10
// June 1950 on 9 June 2001 that is 51 - 1 = 50. Day numbers would fail in a leap year: 9 June 2000
// and 10 June 1950 are both day 161, which would give 50 and not 49.
TEST(PersonAge, ComparesMonthAndDayNotDayOfYear) {
    struct Case {
        const char *bd, *bm, *by;
        QDate today;
        int expected;
    } cases[] = {
        {"10", "6", "1950", QDate(2001, 6, 9), 50},
        {"10", "6", "1950", QDate(2001, 6, 10), 51},
        {"10", "6", "1950", QDate(2000, 6, 9), 49}, // leap year: still before the birthday
        {"10", "6", "1950", QDate(2000, 6, 10), 50},
        {"1", "3", "1951", QDate(2004, 3, 1), 53}, // born 1 March: older on 1 March of a leap year
        {"1", "3", "1951", QDate(2004, 2, 29), 52},
        {"1", "3", "1952", QDate(2005, 3, 1), 53}, // born in a leap year, birthday in a common year
        {"", "", "1950", QDate(2001, 1, 1), 51}, // unknown day and month: start of the year
    };
    for (const auto& c : cases) {
        auto p = person("A", "B");
        p->setFDagur(c.bd);
        p->setFManudur(c.bm);
        p->setFAr(c.by);
        // The March cases catch the same slip from both sides: 29 February 2004 and 1 March 1951
        // are both day 60, yet the birthday has not come, while 1 March 2005 is day 60 and 1 March
        // 1952 day 61, yet it has.
        EXPECT_EQ(p->currentAgeOn(c.today), c.expected)
            << c.bd << "." << c.bm << "." << c.by << " on " << c.today.toString().toStdString();
        // For a living person of ordinary age both methods must agree; they part only at the
        // guards tested next.
        EXPECT_EQ(p->aldurOn(c.today), c.expected);
    }
}

// Unlike currentAgeOn, aldurOn answers 0 when the age cannot be believed, so 0 means "unknown" as
// well as "not yet one year old".
TEST(PersonAge, GuardsOfAldur) {
    const QDate today(2020, 7, 1);
    auto p = person("A", "B");
    p->setFAr("1900");
    EXPECT_EQ(p->aldurOn(today), 0) << "a living person of 120 has no age";
    EXPECT_EQ(p->currentAgeOn(today), 120);
    // A death year alone makes the person deceased, which lifts the limit: 2020 - 1900 = 120.
    p->setDAr("2020");
    EXPECT_EQ(p->aldurOn(today), 120) << "a deceased person's age has no limit";
    // Birth years "1", "0" and empty count as unknown. The death year is still set here, so being
    // deceased does not get round this guard.
    for (const char* y : {"1", "0", ""}) {
        p->setFAr(y);
        EXPECT_EQ(p->aldurOn(today), 0) << y;
    }
    // For the deceased, the count ends at the death date and not at today: 5 June 1950 to 4 June
    // 2000 is 50 - 1 = 49, where counting to today would give 70.
    auto q = person("A", "B");
    q->setFDagur("5");
    q->setFManudur("6");
    q->setFAr("1950");
    q->setDDagur("4");
    q->setDManudur("6");
    q->setDAr("2000");
    EXPECT_EQ(q->aldurOn(today), 49) << "age at death, the day before the birthday";
}

TEST(PersonAge, DeceasedFlag) {
    // One usable part of the death date is enough. A part counts when it reads as a number other
    // than zero, so "0" and "x" leave the person living.
    struct Case {
        const char *d, *m, *y;
        bool dead;
    } cases[] = {{"5", "", "", true}, {"", "3", "", true},    {"", "", "1900", true},
                 {"", "", "", false}, {"0", "0", "0", false}, {"x", "", "", false}};
    for (const auto& c : cases) {
        auto p = person("A", "B");
        p->setDDagur(c.d);
        p->setDManudur(c.m);
        p->setDAr(c.y);
        EXPECT_EQ(p->latinn(), c.dead) << c.d << "/" << c.m << "/" << c.y;
    }
}

TEST(PersonFields, SqldagurTable) {
    // Parts of zero or less are left out, and nothing is padded. Month and day bring their own
    // leading "-", so it stays when the year is missing: (0, 3, 12) gives "-3-12". In "1950-12"
    // the 12 is the day, so the text cannot be read back by position.
    struct Case {
        int y, m, d;
        const char* expected;
    } cases[] = {{1950, 3, 12, "1950-3-12"}, {1950, 0, 12, "1950-12"}, {0, 3, 12, "-3-12"}, {0, 0, 0, ""},
                 {1950, 0, 0, "1950"},       {-1, -1, 5, "-5"}};
    for (const auto& c : cases) EXPECT_EQ(EtPerson::sqldagur(c.y, c.m, c.d), QString(c.expected));
}

TEST(PersonFields, DictionaryAndKeyedValues) {
    TempDatabase db;
    const int father = addPerson({"Pall", "Jonsson"});
    const int id = addPerson({"Anna", "Berg", "5", "3", "1950", father, 0});
    auto p = loadOne(id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->myDictionary().count(), 14);
    // Keys are matched without regard to case, for columns and for computed names such as "Father"
    // alike.
    EXPECT_EQ(p->getFromDictionary("F_NAFN").toString(), QString("Anna"));
    EXPECT_EQ(p->getFromDictionary("fadir").toInt(), father);
    EXPECT_EQ(p->getFromDictionary("fullname").toString(), QString("Anna Berg"));
    // "fadir" gives the stored id, while "father" looks that id up and gives the person's full
    // name. A parent id of 0 gives the empty text.
    EXPECT_EQ(p->getFromDictionary("Father").toString(), QString("Pall Jonsson"));
    EXPECT_EQ(p->getFromDictionary("mother").toString(), QString());
    EXPECT_EQ(p->getFromDictionary("birthday").toString(), QString("5 Mar 1950"));
    // An unknown key gives an empty value and no error, so a misspelt key looks just like an empty
    // field.
    EXPECT_EQ(p->getFromDictionary("nonsense").toString(), QString());
    // A new person has no columns until its setters run; the contact properties never write it.
    auto fresh = std::make_shared<EtPerson>();
    fresh->setNickName("Nick");
    fresh->suffix = "Jr";
    EXPECT_EQ(fresh->myDictionary().count(), 0);
}

TEST(PersonSave, NewPersonGetsItsOwnIdAndRoundTrips) {
    TempDatabase db;
    auto p = person("Anna", "Berg");
    p->setFDagur("5");
    p->setFManudur("3");
    p->setFAr("1950");
    p->setDAr("2001");
    // No persons 7 and 8 exist in this database: a save stores parent ids as given and does not
    // ask for their rows.
    p->setFadir(7);
    p->setModir(8);
    p->setFStadur("Reykjavik");
    p->setDStadur("Akureyri");
    // The line break and the quotes must come back unchanged, which would fail if the text were
    // pasted into the statement unescaped.
    p->setMemo("two\nlines 'quoted'");
    p->setNobilityTitle("Lady");
    p->setNickName("Anka");
    p->setMaidenName("Jons");
    p->suffix = "II";
    p->setEmailprivate("a@b.is");
    p->setEmailwork("a@w.is");
    p->setPhoneNumber("555");
    p->setGsmNumber("666");
    p->setPagerNumber("777");
    p->setSex(2);
    p->save();
    ASSERT_GT(p->getId(), 0);
    // The id is the one the database gave to this insert; the save writes it back into the record,
    // so that a second save finds the same row.
    EXPECT_EQ(p->getId(), Module1::db->lastRowId());
    auto q = loadOne(p->getId());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->getFNafn(), "Anna");
    EXPECT_EQ(q->getFullanFDag(), "5 Mar 1950");
    EXPECT_EQ(q->getDAr(), "2001");
    EXPECT_EQ(q->getFadir(), 7);
    EXPECT_EQ(q->getModir(), 8);
    EXPECT_EQ(q->getDStadur(), "Akureyri");
    EXPECT_EQ(q->getMemo(), "two\nlines 'quoted'");
    EXPECT_EQ(q->nobilityTitle(), "Lady");
    EXPECT_EQ(q->nickName(), "Anka");
    EXPECT_EQ(q->maidenName(), "Jons");
    EXPECT_EQ(q->suffix, "II");
    EXPECT_EQ(q->emailprivate(), "a@b.is");
    EXPECT_EQ(q->emailwork(), "a@w.is");
    EXPECT_EQ(q->phoneNumber(), "555");
    EXPECT_EQ(q->gsmNumber(), "666");
    EXPECT_EQ(q->pagerNumber(), "777");
    EXPECT_EQ(q->sex(), 2);
    // Saving again replaces the row and keeps the id.
    const int id = p->getId();
    // The second save starts from a record that already has an id, so the row count must stay at
    // 1.
    p->setFNafn("Anne");
    p->save();
    EXPECT_EQ(p->getId(), id);
    EXPECT_EQ(db.scalar("select count(*) from person"), 1);
    EXPECT_EQ(db.text("select f_nafn from person where id = ?", {id}), "Anne");
    // The recorder collects the messages shown to the user. A failed save leaves one there, so an
    // empty list confirms that both saves went through.
    EXPECT_TRUE(recorder().messages.isEmpty()) << recorder().messages.join("|").toStdString();
}

TEST(PersonSave, MemoOfOneApostropheIsCleared) {
    TempDatabase db;
    // Only a memo that is exactly one apostrophe is emptied, in the record and in the row. Two
    // apostrophes, or one followed by text, are kept.
    struct Case {
        const char *in, *stored;
    } cases[] = {{"'", ""}, {"''", "''"}, {"'a", "'a"}};
    for (const auto& c : cases) {
        auto p = person("A", "B");
        p->setMemo(c.in);
        p->save();
        EXPECT_EQ(p->getMemo(), QString(c.stored));
        EXPECT_EQ(db.text("select memo from person where id = ?", {p->getId()}), QString(c.stored));
    }
}

TEST(PersonSave, FailedInsertKeepsTheOldRowAndGivesNoId) {
    TempDatabase db;
    const int id = addPerson({"Old", "Row", "1", "2", "1903"});
    // The trigger makes the insert fail by name, so the save breaks after it has begun. Saving
    // replaces the stored row, so the old one survives only if the whole change is undone.
    db.exec(
        "create trigger refuse before insert on person when new.f_nafn = 'FAIL' "
        "begin select raise(abort, 'refused'); end");
    auto p = loadOne(id);
    p->setFNafn("FAIL");
    p->save();
    EXPECT_EQ(db.text("select f_nafn from person where id = ?", {id}), "Old") << "the old row must survive";
    EXPECT_EQ(recorder().messages.size(), 1);
    recorder().reset();

    const int other = addPerson({"Someone", "Else"}); // the last insert before the failing one
    auto fresh = person("FAIL", "New");
    fresh->save();
    // The connection's last row id still belongs to Someone Else here, since a failed insert does
    // not change it. The save may therefore take that id only after an insert that succeeded.
    EXPECT_EQ(fresh->getId(), 0) << "a failed insert must not adopt row " << other;
    // SQLite does not nest transactions, so one left open by the failed save would make the next
    // begin fail.
    EXPECT_FALSE(Module1::db->inTransaction());
}

TEST(PersonList, ReadsColumnsByNameInAnyOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("reordered.eyk");
    {
        // A separate connection builds the file and is closed before the program's own connection
        // opens it. The columns are out of their usual order, so reading by position would put
        // values in the wrong fields.
        framework::Database raw(path);
        ASSERT_TRUE(raw.createDatabaseFile());
        ASSERT_TRUE(raw.execute(
            "create table person (sex varchar, suffix varchar, memo text, id integer primary key, s_nafn varchar, "
            "f_nafn varchar, emailwork varchar, d_ar varchar, f_ar varchar, modir integer, fadir integer, "
            "f_dagur varchar, f_manudur varchar, d_dagur varchar, d_manudur varchar, f_stadur varchar, d_stadur "
            "varchar, "
            "nobilitytitle varchar, nickname varchar, maidenname varchar, emailprivate varchar, phonenumber varchar, "
            "gsmnumber varchar, pagernumber varchar)"));
        ASSERT_TRUE(
            raw.execute("insert into person (id, f_nafn, s_nafn, f_ar, fadir, modir, sex, suffix, memo, emailwork) "
                        "values (5, 'Anna', 'Berg', '1950', 3, 4, '2', 'Jr', 'note', 'w@x.is')"));
        raw.close();
    }
    // Module1::lndvdb names the database file that the lists and saves use. It is swapped for this
    // test and put back at the end.
    auto previous = Module1::lndvdb;
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
    {
        auto p = loadOne(5);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->getFNafn(), "Anna");
        EXPECT_EQ(p->getSNafn(), "Berg");
        EXPECT_EQ(p->getFAr(), "1950");
        EXPECT_EQ(p->getFadir(), 3);
        EXPECT_EQ(p->getModir(), 4);
        EXPECT_EQ(p->sex(), 2);
        EXPECT_EQ(p->suffix, "Jr");
        EXPECT_EQ(p->getMemo(), "note");
        EXPECT_EQ(p->emailwork(), "w@x.is");
        // Writing is tested on the shuffled table too: an insert that relied on column order would
        // scatter the values, and the reload below would show it.
        p->setSNafn("Bergs");
        p->save();
        auto q = loadOne(5);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->getSNafn(), "Bergs");
        EXPECT_EQ(q->getFNafn(), "Anna");
        EXPECT_EQ(q->suffix, "Jr");
        EXPECT_EQ(q->sex(), 2);
    }
    // The connection is closed and dropped before the temporary directory is deleted with the file
    // in it, and so that later code does not go on using the closed handle.
    Module1::db->close();
    Module1::db.reset();
    Module1::dbfile.reset();
    Module1::lndvdb = previous;
}
