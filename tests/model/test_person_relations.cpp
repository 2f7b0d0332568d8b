// Parents, children, spouses, siblings, the two ancestor walks (pedigree collapse, a dangling parent
// id, a cycle) and the deletion of a person with everything that refers to it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "framework/Thread.h"

#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "model/fixtures.h"
#include "resources/Module1.h"

using namespace modeltest;

namespace {

EtPersonPtr load(int id) {
    return EtPersonuListi(QStringLiteral("select * from person where id=") + QString::number(id)).get(1);
}

QStringList names(const EtPersonuListiPtr& list) {
    QStringList out;
    if (!list) return out;
    for (int i = 1; i <= list->count(); ++i) out << list->get(i)->getFNafn();
    return out;
}

void freshWalk() { Module1::tracetafla = std::make_shared<framework::Dictionary<QVariant>>(); }

} // namespace

TEST(PersonRelations, ParentsAndChildren) {
    TempDatabase db;
    Family fam = tree();
    auto c1 = load(fam["c1"]);
    ASSERT_TRUE(c1);
    EXPECT_EQ(c1->getFadirObj()->getFNafn(), "Pall");
    EXPECT_EQ(c1->getModirObj()->getFNafn(), "Maria");
    auto orphan = load(fam["x"]);
    EXPECT_FALSE(orphan->getFadirObj()) << "a father id that names no row";
    EXPECT_FALSE(orphan->getModirObj());
    // Children in the text order of the birth year: empty first, then 1890, 1950, 1960.
    EXPECT_EQ(names(load(fam["f"])->getAfkvaemi()), QStringList({"Bera", "Cecil", "Ari", "Dora"}));
    EXPECT_EQ(load(fam["gc1"])->getAfkvaemi()->count(), 0);
    // A person never saved (id 0) has no children, although many rows carry 0 as their parent ids.
    EtPerson unsaved;
    EXPECT_EQ(unsaved.getAfkvaemi()->count(), 0);
    EXPECT_FALSE(unsaved.getMakar());
}

TEST(PersonRelations, Spouses) {
    TempDatabase db;
    const int a = addPerson({"Anna", "A"});
    const int b = addPerson({"Bjorn", "B"});
    const int c = addPerson({"Carl", "C"});
    const int lonely = addPerson({"Dagny", "D"});
    addMarriage(a, b);
    addMarriage(b, a); // the same couple twice: the spouse appears twice
    addMarriage(c, a); // registered for c: seen from a, the first party is the spouse
    addMarriage(99999, a); // the first party names no row: nothing for this marriage
    EXPECT_EQ(names(load(a)->getMakar()), QStringList({"Bjorn", "Bjorn", "Carl"}));
    EXPECT_FALSE(load(lonely)->getMakar()) << "no marriage row gives nothing, not an empty list";
}

TEST(PersonRelations, SiblingsFullAndHalf) {
    TempDatabase db;
    Family fam = tree();
    auto c1 = load(fam["c1"]);
    // Father's children by birth-year text (without c1), then the mother's child by another father.
    EXPECT_EQ(names(c1->getSiblings()), QStringList({"Bera", "Cecil", "Dora", "Egill"}));
    // Kept with the object: a later change in the database is not seen.
    db.exec("delete from person where id = ?", {fam["c2"]});
    EXPECT_EQ(c1->getSiblings()->count(), 4);
    EXPECT_EQ(load(fam["c1"])->getSiblings()->count(), 3);
    EXPECT_FALSE(load(fam["gg"])->getSiblings()) << "no parents: nothing";
}

TEST(PersonRelations, AncestorWalkIntoListWithPedigreeCollapse) {
    TempDatabase db;
    Family fam = tree();
    freshWalk();
    auto list = std::make_shared<EtPersonuListi>();
    load(fam["c1"])->getForFedur(0, list);
    // c1, father's line depth first, then the mother's line; gg and ggm appear twice (through
    // g1 and g2) but are walked once.
    EXPECT_EQ(names(list), QStringList({"Ari", "Pall", "Jon", "Gudmundur", "Gudrun", "Anna", "Maria", "Bjarni", "Sigga",
                                        "Gudmundur", "Gudrun"}));
}

TEST(PersonRelations, AncestorWalkIntoDictionaryOncePerPerson) {
    TempDatabase db;
    Family fam = tree();
    freshWalk();
    auto dict = std::make_shared<framework::ObjectDictionary>();
    auto coll = std::make_shared<framework::ObjectDictionary>();
    load(fam["c1"])->getForFedur(0, dict, coll);
    EXPECT_EQ(dict->count(), 9);
    QStringList order;
    for (const auto& [key, value] : coll->entries()) order << std::dynamic_pointer_cast<EtPerson>(value)->getFNafn();
    EXPECT_EQ(order, QStringList({"Ari", "Pall", "Jon", "Gudmundur", "Gudrun", "Anna", "Maria", "Bjarni", "Sigga"}));
    EXPECT_TRUE(dict->hasKey(QString::number(fam["gg"])));
}

TEST(PersonRelations, WalksEndOnCyclesAndDanglingParents) {
    TempDatabase db;
    Family fam = tree();
    freshWalk();
    auto list = std::make_shared<EtPersonuListi>();
    load(fam["a"])->getForFedur(0, list);
    EXPECT_EQ(names(list), QStringList({"Loop", "Loop", "Loop"})); // a, b, a again (not expanded)
    freshWalk();
    auto dict = std::make_shared<framework::ObjectDictionary>();
    load(fam["b"])->getForFedur(0, dict, nullptr);
    EXPECT_EQ(dict->count(), 2);
    freshWalk();
    auto x = std::make_shared<EtPersonuListi>();
    load(fam["x"])->getForFedur(0, x);
    EXPECT_EQ(x->count(), 1);
    // A person who is their own father.
    const int self = addPerson({"Self", "Loop"});
    db.exec("update person set fadir = ?, modir = ? where id = ?", {self, self, self});
    freshWalk();
    auto s = std::make_shared<EtPersonuListi>();
    load(self)->getForFedur(0, s);
    EXPECT_EQ(s->count(), 3);
}

TEST(PersonRelations, LongAncestorChainNeedsNoDeepStack) {
    TempDatabase db;
    // 10,000 generations in one line, walked on a cooperative thread with a small stack: a walk
    // that recursed once per generation would run into the stack's guard page.
    Module1::db->begin();
    int parent = 0;
    for (int i = 0; i < 10000; ++i) parent = addPerson({"G" + QString::number(i), "Line", "", "", "", parent});
    Module1::db->commit();
    freshWalk();
    auto start = load(parent);
    auto dict = std::make_shared<framework::ObjectDictionary>();
    auto list = std::make_shared<EtPersonuListi>();
    framework::FunctionThread walker([&] {
        start->getForFedur(0, dict, nullptr);
        freshWalk();
        start->getForFedur(0, list);
    });
    walker.stackSize = 256 * 1024;
    walker.Run();
    QElapsedTimer t;
    t.start();
    while (walker.isRunning() && t.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(walker.isRunning());
    EXPECT_EQ(dict->count(), 10000);
    EXPECT_EQ(list->count(), 10000);
}

TEST(PersonDelete, RemovesEverythingThatRefersToThePerson) {
    TempDatabase db;
    const int mother = addPerson({"Mother", "M"});
    const int other = addPerson({"Other", "O"});
    const int p = addPerson({"Father", "F"});
    const int k1 = addPerson({"Kid1", "K", "", "", "", p, mother});
    const int k2 = addPerson({"Kid2", "K", "", "", "", p, mother});
    addMarriage(p, mother);
    addMarriage(other, p);
    const int keptMarriage = addMarriage(other, mother);
    const int media = addMedia(p, "/nowhere/p.jpg", "0", 1);
    const int otherMedia = addMedia(other, "/nowhere/o.jpg", "0", 1);
    db.exec("insert into personinpicture (mediaid, personid) values (?, ?)", {media, other}); // in p's picture
    db.exec("insert into personinpicture (mediaid, personid) values (?, ?)", {otherMedia, p}); // p tagged elsewhere
    const int keptTag = [&] {
        db.exec("insert into personinpicture (mediaid, personid) values (?, ?)", {otherMedia, other});
        return int(Module1::db->lastRowId());
    }();
    db.exec("insert into upplysingar (persid, info, texti) values (?, 'Job', 'Smith')", {p});
    db.exec("insert into heimildir (persid, heimild) values (?, 'Book')", {p});
    db.exec("insert into buseta (persid, stadur) values (?, 'Farm')", {p});
    db.exec("insert into buseta (persid, stadur) values (?, 'Town')", {other});

    auto person = load(p);
    EXPECT_EQ(person->eyda(), QString());
    EXPECT_TRUE(recorder().messages.isEmpty()) << recorder().messages.join("|").toStdString();
    EXPECT_EQ(db.scalar("select count(*) from person where id = ?", {p}), 0);
    EXPECT_EQ(db.scalar("select count(*) from giftingar"), 1);
    EXPECT_EQ(db.scalar("select id from giftingar"), keptMarriage);
    EXPECT_EQ(db.scalar("select fadir from person where id = ?", {k1}), 0);
    EXPECT_EQ(db.scalar("select modir from person where id = ?", {k1}), mother);
    EXPECT_EQ(db.scalar("select fadir from person where id = ?", {k2}), 0);
    EXPECT_EQ(db.scalar("select count(*) from midill"), 1);
    EXPECT_EQ(db.scalar("select count(*) from personinpicture"), 1);
    EXPECT_EQ(db.scalar("select id from personinpicture"), keptTag);
    for (const char* t : {"upplysingar", "heimildir"})
        EXPECT_EQ(db.scalar(QString("select count(*) from %1").arg(t)), 0) << t;
    EXPECT_EQ(db.text("select stadur from buseta"), "Town");
    EXPECT_EQ(person->getId(), p) << "the object keeps its fields";
    EXPECT_FALSE(Module1::db->inTransaction());

    // A person created later with the same id inherits nothing.
    addPerson({"Newcomer", "N", "", "", "", 0, 0, "", "", "", "", p});
    auto newcomer = load(p);
    EXPECT_FALSE(newcomer->getMakar());
    EXPECT_EQ(newcomer->getAfkvaemi()->count(), 0);
    EXPECT_EQ(newcomer->getMainPic(), QString());
}

TEST(PersonDelete, FailureLeavesEverythingInPlace) {
    TempDatabase db;
    const int p = addPerson({"Father", "F"});
    const int kid = addPerson({"Kid", "K", "", "", "", p});
    addMarriage(p, kid);
    db.exec("create trigger keep before delete on person begin select raise(abort, 'kept'); end");
    load(p)->eyda();
    EXPECT_EQ(recorder().messages.size(), 1);
    EXPECT_EQ(db.scalar("select count(*) from person where id = ?", {p}), 1);
    EXPECT_EQ(db.scalar("select fadir from person where id = ?", {kid}), p);
    EXPECT_EQ(db.scalar("select count(*) from giftingar"), 1);
    EXPECT_FALSE(Module1::db->inTransaction());
}

TEST(PersonDelete, NewPersonOnlyCommits) {
    TempDatabase db;
    addPerson({"Stays", "S"});
    EtPerson nobody;
    EXPECT_EQ(nobody.eyda(), QString());
    EXPECT_EQ(db.scalar("select count(*) from person"), 1);
    EXPECT_TRUE(recorder().messages.isEmpty());
}
