// A database written as GEDCOM by the export and read back by the import (the same passes as the
// eyk_gedexport and eyk_gedimport drivers) keeps its persons, their parents and its couples. The
// two databases are compared without their ids: persons by their values, parents and couples by
// the values of the persons they name. Residences are compared in the same way.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "bench/generator.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "import_fixture.h"
#include "imports/GedcomImportJob.h"
#include "reports/GedcomExport.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "scratch_database.h"

namespace {

// What a person is, apart from its id: names, birth and death (day, month, year, place), memo, sex.
using PersonKey = std::vector<QString>;

struct Snapshot {
    std::map<int, PersonKey> persons;
    std::multiset<PersonKey> personSet;
    // For every person its own key, its father's key and its mother's key (empty for none).
    std::multiset<std::vector<PersonKey>> parents;
    // Unordered pairs of person keys (an empty key for a missing partner).
    std::multiset<std::pair<PersonKey, PersonKey>> couples;
    // Residences with their person's key: place, from, to, memo.
    std::multiset<std::pair<PersonKey, QStringList>> residences;
};

QString number(const QString& text) {
    const int v = text.trimmed().toInt();
    return v > 0 ? QString::number(v) : QString();
}

// The values GEDCOM can hold of a stored date: a day only with its month.
void normalDate(QString& day, QString& month, QString& year) {
    day = number(day);
    month = number(month);
    year = number(year);
    if (month.isEmpty() || month.toInt() > 12) day.clear(), month.clear();
    if (day.toInt() > 31) day.clear();
}

Snapshot snapshot(framework::Database& db) {
    Snapshot s;
    std::map<int, std::pair<int, int>> parentIds;
    auto rs = db.select(
        "select id, f_nafn, s_nafn, f_dagur, f_manudur, f_ar, f_stadur, d_dagur, d_manudur, d_ar, "
        "d_stadur, memo, sex, fadir, modir from person order by id");
    EXPECT_TRUE(rs);
    if (!rs) return s;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QString fd = rs->field(4), fm = rs->field(5), fy = rs->field(6);
        QString dd = rs->field(8), dm = rs->field(9), dy = rs->field(10);
        normalDate(fd, fm, fy);
        normalDate(dd, dm, dy);
        const QString sex = rs->fieldInt(13) == 1 ? "M" : rs->fieldInt(13) == 2 ? "F" : "";
        PersonKey key{rs->field(2),  rs->field(3),  fd, fm, fy, rs->field(7), dd, dm, dy,
                      rs->field(11), rs->field(12), sex};
        const int id = int(rs->fieldInt(1));
        s.persons[id] = key;
        s.personSet.insert(key);
        parentIds[id] = {int(rs->fieldInt(14)), int(rs->fieldInt(15))};
    }
    auto keyOf = [&s](int id) {
        auto it = s.persons.find(id);
        return it == s.persons.end() ? PersonKey{} : it->second;
    };
    for (const auto& [id, fm] : parentIds) s.parents.insert({s.persons[id], keyOf(fm.first), keyOf(fm.second)});

    // A residence needs a place to be one; a period from a year to the same year is that year.
    auto res = db.select("select persid, stadur, fra, til, memo from buseta order by id");
    EXPECT_TRUE(res);
    for (res->moveFirst(); res && !res->eof(); res->moveNext()) {
        if (res->field(2).trimmed().isEmpty()) continue;
        const QString from = res->field(3).trimmed(), to = res->field(4).trimmed();
        s.residences.insert({keyOf(int(res->fieldInt(1))),
                             {res->field(2).trimmed(), from, to == from ? QString() : to, res->field(5).trimmed()}});
    }

    // A couple is a pair of persons whatever the order in which the row holds them; a pair is one
    // couple however many rows hold it.
    std::set<std::pair<int, int>> pairs;
    auto mrs = db.select("select person, maki from giftingar order by id");
    EXPECT_TRUE(mrs);
    for (mrs->moveFirst(); mrs && !mrs->eof(); mrs->moveNext()) {
        int a = int(mrs->fieldInt(1)), b = int(mrs->fieldInt(2));
        if (!s.persons.count(a)) a = 0;
        if (!s.persons.count(b) || b == a) b = 0;
        if (a == 0 && b == 0) continue;
        pairs.insert({std::min(a, b), std::max(a, b)});
    }
    for (const auto& [a, b] : pairs) {
        PersonKey ka = keyOf(a), kb = keyOf(b);
        if (kb < ka) std::swap(ka, kb);
        s.couples.insert({ka, kb});
    }
    return s;
}

class Done : public GedcomImportView {
public:
    void importDone(bool ok, const QString& error) override {
        finished = true;
        succeeded = ok;
        message = error;
    }
    bool finished = false, succeeded = false;
    QString message;
};

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override { testsupport::useProgramResources(&importtest::recorder()); }
    void TearDown() override { testsupport::releaseDatabase(); }

    int addPerson(const std::map<QString, QVariant>& values) {
        QStringList columns, marks;
        QVariantList params;
        for (const auto& [column, value] : values) {
            columns << column;
            marks << "?";
            params << value;
        }
        EXPECT_TRUE(Module1::db->execute(
            "insert into person (" + columns.join(", ") + ") values (" + marks.join(", ") + ")", params))
            << Module1::db->errorMessage().toStdString();
        return int(Module1::db->lastRowId());
    }
    void addMarriage(int person, int maki) {
        EXPECT_TRUE(Module1::db->execute("insert into giftingar (person, maki) values (?, ?)", {person, maki}));
    }

    // Exports the open database (Module1) to `gedcom` on a fiber as the export window does, then
    // imports that file into `database` through the import job's two passes.
    void exportAndImport(const QString& gedcom, const QString& database) {
        GedcomExport::Result result;
        {
            framework::FunctionThread fiber([&] { result = GedcomExport().run(gedcom); });
            fiber.Run();
            while (fiber.isRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        Module1::db->close();

        Done done;
        GedcomImportJob job(&done);
        job.start(gedcom, database, GedcomCharsets::Encoding::UTF8);
        while (!done.finished && job.running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(done.succeeded) << done.message.toStdString();
    }

    QTemporaryDir dir;
};

template <class T>
std::vector<T> onlyIn(const std::multiset<T>& a, const std::multiset<T>& b) {
    std::vector<T> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

std::string show(const PersonKey& k) { return QStringList(k.begin(), k.end()).join('|').toStdString(); }

TEST_F(RoundTrip, KeepsPersonsParentsCouplesDatesAndMemos) {
    const QString source = dir.filePath("family.eyk");
    ASSERT_TRUE(benchgen::generateDatabase(source, 300, 7).ok);
    ASSERT_TRUE(Module1::db && Module1::db->isConnected());

    // Rows the generator does not make.
    const int father = addPerson({{"f_nafn", "Ólafur"},
                                  {"s_nafn", "von Þórsmörk"},
                                  {"f_dagur", "7"},
                                  {"f_manudur", "3"},
                                  {"f_ar", "1950"},
                                  {"f_stadur", "Reykjavík"},
                                  {"memo", "First line\nsecond line, mail: olafur@example.org\n\nafter a blank line"},
                                  {"sex", 1}});
    const int mother = addPerson({{"f_nafn", "Žofie"},
                                  {"s_nafn", "Dvořák"},
                                  {"f_dagur", "12"},
                                  {"f_manudur", "8"},
                                  {"d_ar", "2001"},
                                  {"d_stadur", "Brno"},
                                  {"memo", "@home at the farm @@ twice"},
                                  {"sex", 2}});
    const int second = addPerson({{"f_nafn", "Anna"},
                                  {"s_nafn", "Berg"},
                                  {"f_manudur", "5"},
                                  {"f_ar", "1955"},
                                  {"memo", QString(400, QChar(u'é')) + " end"},
                                  {"sex", 2}});
    // Half-siblings: two children of the father with different mothers; a third of unknown father.
    addPerson({{"f_nafn", "Jon"}, {"s_nafn", "Olafsson"}, {"fadir", father}, {"modir", mother}, {"sex", 1}});
    addPerson({{"f_nafn", "Jon"}, {"s_nafn", "Olafsson"}, {"fadir", father}, {"modir", second}, {"sex", 1}});
    addPerson({{"f_nafn", "Una"}, {"s_nafn", "Dvořák"}, {"modir", mother}, {"f_ar", "1980"}, {"sex", 2}});
    // A living person: no death data at all; and one with nothing but a name.
    addPerson({{"f_nafn", "Lifandi"}, {"s_nafn", "Enn"}, {"f_ar", "1999"}, {"f_stadur", "Akureyri"}});
    addPerson({{"f_nafn", "Nafn"}});
    addMarriage(mother, father); // stored wife first
    addMarriage(father, mother); // and the same couple the other way round
    const int single = addPerson({{"f_nafn", "Gunnar"}, {"s_nafn", "Einn"}, {"sex", 1}});
    addMarriage(single, 0); // a marriage whose partner is not known
    const int widow = addPerson({{"f_nafn", "Sigrun"}, {"s_nafn", "Ein"}, {"sex", 2}});
    addMarriage(widow, 0); // the same with only the wife known
    const int lone = addPerson({{"f_nafn", "Pall"}, {"s_nafn", "Faðir"}, {"sex", 1}});
    addPerson({{"f_nafn", "Barn"}, {"s_nafn", "Pálsson"}, {"fadir", lone}, {"sex", 1}}); // mother unknown

    const Snapshot before = snapshot(*Module1::db);
    const QString back = dir.filePath("back.eyk");
    ASSERT_NO_FATAL_FAILURE(exportAndImport(dir.filePath("family.ged"), back));
    framework::Database db(back);
    ASSERT_TRUE(db.connect());
    const Snapshot after = snapshot(db);
    db.close();

    ASSERT_EQ(before.persons.size(), after.persons.size());
    for (const auto& k : onlyIn(before.personSet, after.personSet)) ADD_FAILURE() << "lost: " << show(k);
    for (const auto& k : onlyIn(after.personSet, before.personSet)) ADD_FAILURE() << "came back: " << show(k);
    for (const auto& p : onlyIn(before.parents, after.parents))
        ADD_FAILURE() << "parents lost: " << show(p[0]) << " of " << show(p[1]) << " and " << show(p[2]);
    for (const auto& p : onlyIn(after.parents, before.parents))
        ADD_FAILURE() << "parents came: " << show(p[0]) << " of " << show(p[1]) << " and " << show(p[2]);

    // Every couple comes back; a parent pair that no marriage holds comes back as a couple too,
    // since GEDCOM has one family record for both. The import makes a marriage only for a family
    // with a husband: a family of a wife alone makes none, one of a father alone makes one.
    std::multiset<std::pair<PersonKey, PersonKey>> expected;
    for (const auto& c : before.couples)
        if (!c.first.empty() || c.second.back() != "F") expected.insert(c);
    std::set<std::pair<PersonKey, PersonKey>> pairs(before.couples.begin(), before.couples.end());
    for (const auto& p : before.parents) {
        if (p[1].empty()) continue;
        auto pair = std::minmax(p[1], p[2]);
        if (pairs.insert({pair.first, pair.second}).second) expected.insert({pair.first, pair.second});
    }
    for (const auto& c : onlyIn(expected, after.couples))
        ADD_FAILURE() << "couple lost: " << show(c.first) << " + " << show(c.second);
    for (const auto& c : onlyIn(after.couples, expected))
        ADD_FAILURE() << "couple came: " << show(c.first) << " + " << show(c.second);
    EXPECT_GT(after.couples.size(), 50u);

    EXPECT_GT(before.residences.size(), 500u);
    for (const auto& r : onlyIn(before.residences, after.residences))
        ADD_FAILURE() << "residence lost: " << r.second.join('|').toStdString() << " of " << show(r.first);
    for (const auto& r : onlyIn(after.residences, before.residences))
        ADD_FAILURE() << "residence came: " << r.second.join('|').toStdString() << " of " << show(r.first);
}

// Line breaks in one-line fields come back as blanks where they stood, not as memo lines or lost
// surnames; the memo keeps its lines.
TEST_F(RoundTrip, LineBreaksInNamesAndPlacesComeBackAsBlanks) {
    ASSERT_TRUE(benchgen::generateDatabase(dir.filePath("small.eyk"), 3, 1).ok);
    addPerson({{"f_nafn", "Anna\nMaria"},
               {"s_nafn", "Berg\r\nDal"},
               {"f_stadur", "Oslo\nNorway"},
               {"d_stadur", "Bergen\r"},
               {"nickname", "Ansa\nA"},
               {"memo", "first\nsecond"},
               {"sex", 2}});
    const QString back = dir.filePath("back.eyk");
    ASSERT_NO_FATAL_FAILURE(exportAndImport(dir.filePath("small.ged"), back));
    framework::Database db(back);
    ASSERT_TRUE(db.connect());
    auto rs = db.select("select s_nafn, f_stadur, d_stadur, memo from person where f_nafn = 'Anna Maria'");
    ASSERT_TRUE(rs && rs->recordCount() == 1);
    EXPECT_EQ(rs->field(1), "Berg Dal");
    EXPECT_EQ(rs->field(2), "Oslo Norway");
    EXPECT_EQ(rs->field(3).trimmed(), "Bergen");
    EXPECT_EQ(rs->field(4), "first\nsecond");
    db.close();
}

} // namespace
