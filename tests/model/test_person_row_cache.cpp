// People lists are made from person rows kept in memory once the rows have been read: a list made
// that way must be the list the file gives at that moment, whatever was written in between, by
// whom and how.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/Database.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "model/PersonRowCache.h"
#include "model/fixtures.h"
#include "resources/Module1.h"

using namespace modeltest;

namespace {

// SQLite's like ignores the case of ASCII letters, so "%jons%" finds both Jonsson and Jonsdottir.
const char* const kAll = "select * from person order by f_nafn";
const char* const kSearch = "select * from person where s_nafn like ? order by f_nafn";

// The counter belongs to the one shared cache and runs on from test to test, so only the
// difference between two readings means anything.
qint64 served() { return PersonRowCache::instance().rowsServed; }

// A person's values by column, as the person holds them (texts with NULL kept apart from empty).
std::map<QString, QVariant> personValues(const EtPerson& p) {
    // QString's == takes a null and an empty text as equal. A null text is therefore turned into
    // an invalid QVariant, so that a NULL read back as '' still shows as a difference.
    auto t = [](const QString& s) { return s.isNull() ? QVariant() : QVariant(s); };
    std::map<QString, QVariant> v = {
        {"id", p.getId()},
        {"modir", p.getModir()},
        {"fadir", p.getFadir()},
        {"f_nafn", t(p.getFNafn())},
        {"s_nafn", t(p.getSNafn())},
        {"f_manudur", t(p.getFManudur())},
        {"d_manudur", t(p.getDManudur())},
        {"f_stadur", t(p.getFStadur())},
        {"d_stadur", t(p.getDStadur())},
        {"memo", t(p.getMemo())},
        {"nobilitytitle", t(p.nobilityTitle())},
        {"nickname", t(p.nickName())},
        {"maidenname", t(p.maidenName())},
        {"suffix", t(p.suffix)},
        {"emailprivate", t(p.emailprivate())},
        {"emailwork", t(p.emailwork())},
        {"phonenumber", t(p.phoneNumber())},
        {"gsmnumber", t(p.gsmNumber())},
        {"pagernumber", t(p.pagerNumber())},
        {"sex", p.sex()},
    };
    const auto dict = p.myDictionary(); // day and year as recorded
    // A key the dictionary lacks gives an invalid QVariant, so the maps of two persons hold the
    // same keys and can be compared whole.
    for (const char* key : {"f_dagur", "f_ar", "d_dagur", "d_ar"}) v[key] = dict.lookup(key, QVariant());
    return v;
}

// Every person of the list holds exactly what a person read from the file now holds.
void expectListMatchesFile(const EtPersonuListi& list) {
    // Without this the second list could be made from the same kept rows as the first, and a stale
    // row would agree with itself. It also means that a caller must do its own checks on rows in
    // memory before calling this.
    PersonRowCache::instance().clear();
    const EtPersonuListi file("select * from person");
    for (int i = 1; i <= list.count(); ++i) {
        const auto p = list.get(i);
        const auto fresh = file.getById2(p->getId());
        // ASSERT leaves only this helper, and the calling test goes on. The loop covers the
        // persons that are in the list; one that is missing from it goes unnoticed here, which is
        // why callers also compare names or counts.
        ASSERT_TRUE(fresh) << "person " << p->getId() << " has no row";
        EXPECT_EQ(personValues(*p), personValues(*fresh)) << "person " << p->getId();
    }
}

// The list is dropped at once. It is made for its side effect: an unfiltered select leaves the
// rows in memory for the lists that follow.
void readAll() { EtPersonuListi list(kAll); }

// A NULL and an empty first name both come out as a leading space, as in " Jonsson".
QStringList names(const EtPersonuListi& list) {
    QStringList out;
    for (int i = 1; i <= list.count(); ++i) out << list.get(i)->getFNafn() + " " + list.get(i)->getSNafn();
    return out;
}

} // namespace

TEST(PersonRowCache, ListsFromMemoryAreTheListsTheFileGives) {
    TempDatabase db;
    // Ids far apart (kept apart from the dense ones), NULL and empty texts, every column set.
    db.exec("insert into person (id, f_nafn, s_nafn, f_ar, memo) values (3, 'Bera', 'Jonsdottir', '0', '')");
    db.exec(
        "insert into person (id, f_nafn, s_nafn, f_dagur, f_manudur, f_ar, d_dagur, d_manudur, d_ar, modir, "
        "fadir, f_stadur, d_stadur, memo, nobilitytitle, nickname, maidenname, suffix, emailprivate, emailwork, "
        "phonenumber, gsmnumber, pagernumber, sex) values (9000000, 'Arni', 'Jonsson', '7', '3', '1901', '1', "
        "'12', '1980', 3, 0, 'Hof', 'Vik', 'line one\nline two', 'Sir', 'Addi', 'Ara', 'Jr', 'a@b.is', "
        "'c@d.is', '555', '666', '777', '1')");
    db.exec("insert into person (id, f_nafn, s_nafn) values (70000, NULL, 'Jonsson')");
    db.exec("insert into person (id, f_nafn, s_nafn, sex) values (12, '', 'Jonsson', '2')");
    db.exec("insert into person (id, f_nafn, s_nafn) values (5, 'Bera', 'Jonsson')"); // same name as 3

    // The first two selects give all five persons, since every last name contains "jons". The
    // third has no order by and finds at least Arni, whose fadir is 0 and whose modir is 3.
    const std::vector<std::pair<QString, QVariantList>> selects = {
        {kAll, {}}, {kSearch, {"%jons%"}}, {"select * from person where fadir = ? or modir = ?", {0, 3}}};
    for (const auto& [sql, params] : selects) {
        SCOPED_TRACE(sql.toStdString());
        EtPersonuListi fromFile(sql, params);
        // Read after the first list and before expectListMatchesFile, so that the difference
        // counts the rows of the second list alone.
        const qint64 before = served();
        EtPersonuListi fromMemory(sql, params);
        // For the select without order by only the result is checked, not where its rows came
        // from.
        if (sql.contains("order by")) EXPECT_EQ(served() - before, fromMemory.count());
        EXPECT_EQ(names(fromMemory), names(fromFile));
        expectListMatchesFile(fromMemory);
        EXPECT_GT(fromMemory.count(), 0);
    }
    EXPECT_EQ(names(EtPersonuListi(kAll)),
              QStringList({" Jonsson", " Jonsson", "Arni Jonsson", "Bera Jonsdottir", "Bera Jonsson"}))
        << "NULL, then empty, then by name; equal names by id";
}

// Each change is made after a list has put the rows in memory; the next list must show it.
TEST(PersonRowCache, EveryWayOfWritingIsSeenByTheNextList) {
    // The search leaves out Dora, as "Hansdottir" does not contain "son". Before a change it gives
    // Arni and Bjarni, and each expected list is that pair after the change, in order of first
    // name.
    struct Case {
        const char* what;
        std::function<void(TempDatabase&)> change;
        QStringList expected; // the search "%son%" afterwards
    };
    const std::vector<Case> cases = {
        {"update by this connection",
         [](TempDatabase& d) { d.exec("update person set f_nafn = 'Ari' where id = 1"); },
         {"Ari Jonsson", "Bjarni Jonsson"}},
        {"a person saved",
         [](TempDatabase&) {
             // This person is loaded after readAll, so it may itself be made from the rows in
             // memory. The new memo does not show in the names; the comparison with the file
             // covers it.
             EtPersonuListi l("select * from person where id = 2 order by f_nafn");
             auto p = l.get(1);
             p->setFNafn("Anna");
             p->setMemo("kept");
             p->save();
         },
         {"Anna Jonsson", "Arni Jonsson"}},
        {"a row inserted",
         [](TempDatabase& d) { d.exec("insert into person (id, f_nafn, s_nafn) values (4, 'Aron', 'Olason')"); },
         {"Arni Jonsson", "Aron Olason", "Bjarni Jonsson"}},
        {"a row deleted", [](TempDatabase& d) { d.exec("delete from person where id = 1"); }, {"Bjarni Jonsson"}},
        {"every row deleted, one written again",
         [](TempDatabase& d) {
             // SQLite can carry out a delete without a where clause by emptying the table at once,
             // and then calls no update hook for the single rows. Persons 1 and 3 must still
             // vanish, and 2 must come back with its new name.
             d.exec("delete from person");
             d.exec("insert into person (id, f_nafn, s_nafn) values (2, 'Bogi', 'Jonsson')");
         },
         {"Bogi Jonsson"}},
        {"a row replaced",
         [](TempDatabase& d) { d.exec("replace into person (id, f_nafn, s_nafn) values (1, 'Egill', 'Hansson')"); },
         {"Bjarni Jonsson", "Egill Hansson"}},
        {"another connection",
         [](TempDatabase& d) {
             // The write goes through a second connection, so the change counters and hooks of
             // Module1::db do not register it. It has to be noticed from the file.
             framework::Database other(d.path());
             ASSERT_TRUE(other.connect());
             ASSERT_TRUE(other.execute("update person set f_nafn = 'Orri' where id = 1"));
         },
         {"Bjarni Jonsson", "Orri Jonsson"}},
        {"a column added with a value",
         [](TempDatabase& d) {
             // No row is updated here, yet every person's sex now reads '2' where Arni and Bjarni
             // had '1'. The names stay as they were, so only expectListMatchesFile can tell a
             // stale row.
             d.exec("alter table person rename column sex to old_sex");
             d.exec("alter table person add column sex varchar default '2'");
         },
         {"Arni Jonsson", "Bjarni Jonsson"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own database, so the changes do not add up.
        TempDatabase db;
        db.exec("insert into person (id, f_nafn, s_nafn, sex) values (1, 'Arni', 'Jonsson', '1')");
        db.exec("insert into person (id, f_nafn, s_nafn, sex) values (2, 'Bjarni', 'Jonsson', '1')");
        db.exec("insert into person (id, f_nafn, s_nafn) values (3, 'Dora', 'Hansdottir')");
        readAll(); // puts every row in memory
        c.change(db);
        // This must be the first list made after the change, because expectListMatchesFile empties
        // the cache and would hide a stale row.
        EtPersonuListi after(kSearch, {"%son%"});
        EXPECT_EQ(names(after), c.expected);
        expectListMatchesFile(after);
        expectListMatchesFile(EtPersonuListi(kAll));
    }
}

TEST(PersonRowCache, ARolledBackTransactionLeavesTheFileAsItWas) {
    TempDatabase db;
    db.exec("insert into person (id, f_nafn, s_nafn) values (1, 'Arni', 'Jonsson')");
    db.exec("insert into person (id, f_nafn, s_nafn) values (2, 'Bjarni', 'Jonsson')");
    readAll();
    ASSERT_TRUE(Module1::db->begin());
    db.exec("update person set f_nafn = 'Ari' where id = 1");
    // This list reads the uncommitted name and may leave it in memory, so the rollback that
    // follows has to undo it there as well as in the file.
    EXPECT_EQ(names(EtPersonuListi(kAll)), QStringList({"Ari Jonsson", "Bjarni Jonsson"})) << "inside it";
    ASSERT_TRUE(Module1::db->rollback());
    EXPECT_EQ(names(EtPersonuListi(kAll)), QStringList({"Arni Jonsson", "Bjarni Jonsson"}));

    // The same with the rows first read inside the transaction.
    Module1::db->execute("begin");
    db.exec("update person set f_nafn = 'Ari' where id = 1");
    readAll();
    // Sent as plain SQL, not through rollback(), so the cache cannot count on that method being
    // called to learn that its rows are out of date.
    Module1::db->execute("rollback");
    EXPECT_EQ(names(EtPersonuListi(kAll)), QStringList({"Arni Jonsson", "Bjarni Jonsson"}));
    expectListMatchesFile(EtPersonuListi(kAll));
}

TEST(PersonRowCache, AnotherFileHasItsOwnRows) {
    TempDatabase first;
    first.exec("insert into person (id, f_nafn, s_nafn) values (1, 'Arni', 'Jonsson')");
    readAll();
    {
        TempDatabase second;
        // The same id as in the first file: rows kept by id alone would show Arni here.
        second.exec("insert into person (id, f_nafn, s_nafn) values (1, 'Una', 'Jonsdottir')");
        EXPECT_EQ(names(EtPersonuListi(kAll)), QStringList({"Una Jonsdottir"}));
    }
}

TEST(PersonRowCache, IdsThatAreNotRowIdsAreReadFromTheFile) {
    TempDatabase db;
    // A person table whose id is only an ordinary key: SQLite's row ids differ from the ids.
    db.exec("drop table person");
    // SQLite makes a key the row id only when its type is spelled INTEGER. With "int" the row ids
    // are handed out separately: person 20 gets row id 1 and person 10 gets row id 2.
    db.exec("create table person (id int primary key, f_nafn varchar, s_nafn varchar, fadir integer, modir integer)");
    db.exec("insert into person (id, f_nafn, s_nafn) values (20, 'Arni', 'Jonsson')");
    db.exec("insert into person (id, f_nafn, s_nafn) values (10, 'Bjarni', 'Jonsson')");
    // sync answers false for such a table, as a row id reported for a change would not name the
    // person with that id.
    EXPECT_FALSE(PersonRowCache::instance().sync(Module1::db, Module1::db->fileVersions()));
    readAll();
    db.exec("update person set f_nafn = 'Ari' where id = 20");
    EtPersonuListi after(kSearch, {"%son%"});
    EXPECT_EQ(names(after), QStringList({"Ari Jonsson", "Bjarni Jonsson"}));
    EXPECT_EQ(after.get(1)->getId(), 20);
}

// A list long enough to be made by several threads: every person once, in name order, equal names
// in id order, each holding its own row.
TEST(PersonRowCache, ALongListIsEveryRowOnceInOrder) {
    TempDatabase db;
    // Six names over 20,000 rows give more than 3,300 persons to each name, so much of the order
    // rests on the ids.
    const QStringList first = {"Jon", "Anna", "", "Orri", "Bera", QString::fromUtf8("Þóra")};
    // One transaction for all the inserts; otherwise each would be committed on its own, which is
    // far slower.
    ASSERT_TRUE(Module1::db->begin());
    const int n = 20000;
    // Multiplying by 7919 modulo 30011 scatters the ids without repeating one, as the two numbers
    // share no factor and i stays below 30011. For example i = 1 gives id 7920 and i = 4 gives
    // 1666. The same i goes into s_nafn and fadir, so each row can be checked against itself.
    for (int i = 1; i <= n; ++i)
        db.exec("insert into person (id, f_nafn, s_nafn, fadir) values (?, ?, ?, ?)",
                {(i * 7919) % 30011 + 1, first[i % first.size()], "Nr" + QString::number(i), i});
    ASSERT_TRUE(Module1::db->commit());

    for (int round = 0; round < 2; ++round) { // from the file, then from memory
        SCOPED_TRACE(round);
        EtPersonuListi list(kAll);
        ASSERT_EQ(list.count(), n);
        std::map<int, QString> lastOf;
        auto rs = Module1::db->select("select id, s_nafn from person");
        for (int r = 0; r < rs->recordCount(); ++r) lastOf[rs->cell(r, 0).toInt()] = rs->cell(r, 1);
        for (int i = 1; i <= n; ++i) {
            const auto p = list.get(i);
            // Entries are erased once met, so a person listed twice finds an empty text here and
            // fails.
            ASSERT_EQ(p->getSNafn(), lastOf[p->getId()]) << "person " << p->getId();
            // Dropping "Nr" leaves the number that was also stored as fadir: "Nr4" belongs with 4.
            // A person put together from two rows would fail.
            ASSERT_EQ(p->getFadir(), p->getSNafn().mid(2).toInt());
            lastOf.erase(p->getId());
            if (i == 1) continue;
            const auto q = list.get(i - 1);
            const int c = EtPersonuListi::compareBinary(q->getFNafn(), p->getFNafn());
            // The ids must strictly rise within equal names.
            ASSERT_TRUE(c < 0 || (c == 0 && q->getId() < p->getId())) << "at " << i;
        }
        // Nothing left over means that no row was skipped.
        EXPECT_TRUE(lastOf.empty());
    }
}
