#pragma once
// What the tests of the search windows share: a scratch database with the recording UI, a person
// read by id, and waiting for a window's thread.
#include <QCoreApplication>
#include <functional>
#include <map>

#include "model/EtPersonuListi.h"
#include "model/fixtures.h"
#include "search/FamilyWalks.h"
#include "search/PersonOutlineModel.h"
#include "wait_for.h"

namespace searchtest {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        modeltest::installRecordingUi();
        db = std::make_unique<modeltest::TempDatabase>();
    }
    void TearDown() override {
        QCoreApplication::processEvents();
        db.reset();
        framework::setUi(nullptr);
    }
    std::unique_ptr<modeltest::TempDatabase> db;
};

inline EtPersonPtr load(int id) {
    return EtPersonuListi(QStringLiteral("select * from person where id=?"), {id}).get(1);
}

// Runs the event loop until `done` holds (at most 20 seconds); gives whether it held.
inline bool waitUntil(const std::function<bool()>& done, int ms = 20000) { return testsupport::waitFor(done, ms); }

// A family held in memory, for the walks alone: rows by id, children by birth-year text, then id.
class MemoryFamily : public search::FamilySource {
public:
    void add(int id, int father, int mother, const QString& first = {}, const QString& year = {}) {
        search::FamilyRow r;
        r.id = id;
        r.father = father;
        r.mother = mother;
        r.firstName = first.isEmpty() ? QStringLiteral("P%1").arg(id) : first;
        r.lastName = QStringLiteral("L");
        r.birthYear = year;
        rows[id] = r;
    }
    bool person(int id, search::FamilyRow& out) override {
        ++reads;
        auto it = rows.find(id);
        if (id <= 0 || it == rows.end()) return false;
        out = it->second;
        return true;
    }
    std::vector<search::FamilyRow> children(int id) override {
        std::vector<search::FamilyRow> out;
        if (id <= 0) return out;
        for (const auto& [k, r] : rows)
            if (r.father == id || r.mother == id) out.push_back(r);
        std::stable_sort(out.begin(), out.end(),
                         [](const auto& a, const auto& b) { return a.birthYear < b.birthYear; });
        return out;
    }
    std::map<int, search::FamilyRow> rows;
    int reads = 0;
};

// An outline's rows as indented lines, two blanks a level, " *" after a marked person.
inline QStringList outlineLines(const PersonOutlineModel& m, const QModelIndex& parent = {}, int depth = 0) {
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        out << QString(depth * 2, QLatin1Char(' ')) + m.text(i) + (m.isMarked(i) ? QStringLiteral(" *") : QString());
        out << outlineLines(m, i, depth + 1);
    }
    return out;
}

} // namespace searchtest
