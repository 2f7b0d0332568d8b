// Writes that fail: under another program's lock, into a file that refuses writes, or undone when
// their transaction commits. Each is told once, stops at its first failed step, and leaves the
// file and the record's id as they were.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "framework/Database.h"
#include "model/EtDB.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonaIMynd.h"
#include "model/EtPersonuListi.h"
#include "model/fixtures.h"
#include "resources/Module1.h"

using namespace modeltest;

namespace {

EtPersonPtr load(int id) {
    return EtPersonuListi(QStringLiteral("select * from person where id=") + QString::number(id)).get(1);
}

// Another program holding the file's write lock; our connection gives up after a few milliseconds
// instead of its usual seconds.
class OtherWriter {
public:
    explicit OtherWriter(const QString& path) {
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_db, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(Module1::db->handle(), 20);
    }
    ~OtherWriter() {
        sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }

private:
    sqlite3* m_db = nullptr;
};

// Every write to `table` leaves a row whose reference is checked when the transaction commits,
// and dangles: the commit fails as one on a full disk would, after every statement went well.
void failCommitsOfWritesTo(const char* table, const char* event) {
    execOrFail("pragma foreign_keys = on");
    execOrFail("create table dangling (persid integer references person (id) deferrable initially deferred)");
    execOrFail(
        QString("create trigger spoil after %1 on %2 begin insert into dangling values (-1); end").arg(event, table));
}

} // namespace

TEST(PersonDelete, FailureIsToldAndReturnedWhateverTheStep) {
    struct Case {
        const char* what;
        std::function<void(TempDatabase&)> arrange;
    };
    const Case cases[] = {
        {"commit undone", [](TempDatabase&) { failCommitsOfWritesTo("person", "delete"); }},
        {"another program's lock", nullptr},
        {"file refusing writes", [](TempDatabase& db) { db.exec("pragma query_only = 1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDatabase db;
        const int p = addPerson({"Father", "F"});
        const int kid = addPerson({"Kid", "K", "", "", "", p});
        auto person = load(p);
        std::unique_ptr<OtherWriter> other;
        if (c.arrange)
            c.arrange(db);
        else
            other = std::make_unique<OtherWriter>(db.path());
        recorder().reset();
        EXPECT_FALSE(person->eyda().isEmpty()) << "a failed delete is not a success";
        EXPECT_EQ(recorder().messages.size(), 1) << recorder().messages.join("|").toStdString();
        other.reset();
        db.exec("pragma query_only = 0");
        EXPECT_EQ(db.scalar("select count(*) from person where id = ?", {p}), 1);
        EXPECT_EQ(db.scalar("select fadir from person where id = ?", {kid}), p);
        EXPECT_FALSE(Module1::db->inTransaction());
        EXPECT_FALSE(Module1::db->transactionOpen());
    }
}

TEST(MediaSave, ItemUndoneAtCommitIsToldAndKeepsNoId) {
    TempDatabase db;
    auto kept = std::make_shared<EtMidill>();
    kept->setPersTengsl(5);
    kept->setTegund("0");
    kept->setSkra("/x/kept.jpg");
    kept->setAdalmynd(1);
    kept->save();
    ASSERT_GT(kept->getId(), 0);
    failCommitsOfWritesTo("midill", "insert");
    recorder().reset();

    auto m = std::make_shared<EtMidill>();
    m->setPersTengsl(5);
    m->setTegund("0");
    m->setSkra("/x/a.jpg");
    m->setAdalmynd(1);
    m->save();
    EXPECT_EQ(m->getId(), 0) << "no row holds that id";
    ASSERT_EQ(recorder().messages.size(), 1);
    EXPECT_TRUE(recorder().messages[0].contains("FOREIGN KEY", Qt::CaseInsensitive));
    EXPECT_EQ(db.scalar("select count(*) from midill"), 1);
    EXPECT_EQ(db.scalar("select adalmynd from midill where id = ?", {kept->getId()}), 1);
    EXPECT_FALSE(Module1::db->transactionOpen());
}

TEST(MediaDelete, DeleteUndoneAtCommitIsTold) {
    TempDatabase db;
    const int m = addMedia(1, "/x/a.jpg", "0");
    db.exec("insert into personinpicture (mediaid, personid) values (?, 1)", {m});
    failCommitsOfWritesTo("midill", "delete");
    recorder().reset();
    EtMidlalisti("select * from midill").get(1)->eyda();
    EXPECT_EQ(recorder().messages.size(), 1);
    EXPECT_EQ(db.scalar("select count(*) from midill"), 1);
    EXPECT_EQ(db.scalar("select count(*) from personinpicture"), 1);
    EXPECT_FALSE(Module1::db->transactionOpen());
}

// A save replaces the row by a delete and an insert: when the delete cannot be done, the insert is
// not tried (it could only fail on the row still there), and the user hears of the first failure.
TEST(SaveSteps, StopAtTheFirstFailedStepWithOneMessage) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked by another program" : "refusing writes");
        TempDatabase db;
        const int id = addPerson({"Old", "Row"});
        auto p = load(id);
        p->setFNafn("New");
        std::unique_ptr<OtherWriter> other;
        if (locked)
            other = std::make_unique<OtherWriter>(db.path());
        else
            db.exec("pragma query_only = 1");
        recorder().reset();
        p->save();
        ASSERT_EQ(recorder().messages.size(), 1) << recorder().messages.join("|").toStdString();
        EXPECT_FALSE(recorder().messages[0].contains("UNIQUE", Qt::CaseInsensitive));
        EXPECT_TRUE(recorder().messages[0].contains(locked ? "locked" : "readonly", Qt::CaseInsensitive))
            << recorder().messages[0].toStdString();
        other.reset();
        db.exec("pragma query_only = 0");
        EXPECT_EQ(db.text("select f_nafn from person where id = ?", {id}), "Old");
        EXPECT_FALSE(Module1::db->transactionOpen());
    }
}

TEST(SaveSteps, TagsOfAPictureStopAtTheFirstFailedStep) {
    TempDatabase db;
    const int m = addMedia(1, "/x/a.jpg", "0");
    db.exec("insert into personinpicture (id, mediaid, personid) values (1, ?, 1), (2, ?, 2)", {m, m});
    EtPersonaIMyndListi tags;
    for (int person : {1, 2, 3}) {
        auto tag = std::make_shared<EtPersonaIMynd>();
        tag->setPersonId(person);
        tags.add(tag);
    }
    db.exec("pragma query_only = 1");
    recorder().reset();
    tags.saveList(m);
    EXPECT_EQ(recorder().messages.size(), 1) << recorder().messages.join("|").toStdString();
    EXPECT_FALSE(Module1::db->transactionOpen());
    db.exec("pragma query_only = 0");
    EXPECT_EQ(db.scalar("select count(*) from personinpicture"), 2);
}
