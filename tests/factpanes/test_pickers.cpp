// The source and residence pickers: what they list, how the live search narrows the list, and what
// OK and Cancel hand back.
#include <QPushButton>
#include <QTest>

#include "factpanes/winBusetuLeit.h"
#include "factpanes/winHeimildaleit.h"
#include "fp_fixture.h"
#include "framework/StyleGridRow.h"
#include "model/EtBuseta.h"
#include "model/EtHeimild.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSearchField.h"

namespace {

void type(ifkSearchField* field, const QString& text) {
    field->editField()->clear();
    QTest::keyClicks(field->editField(), text);
}

} // namespace

class SourcePickerTest : public FactPaneTest {
protected:
    void SetUp() override {
        FactPaneTest::SetUp();
        a = person("A", "A");
        b = person("B", "B");
        for (const auto& [pid, t, r] : std::vector<std::tuple<int, QString, int>>{{a, "church book", 40},
                                                                                  {b, "church book", 90},
                                                                                  {a, "Church Book", 10},
                                                                                  {b, "Census 1901", 75},
                                                                                  {a, "", 5},
                                                                                  {b, "It's \"quoted\"", 1},
                                                                                  {a, "100% sure", 50}})
            exec("insert into heimildir (persid, heimild, areydanleiki) values (?, ?, ?)", {pid, t, r});
    }
    int a = 0, b = 0;
};

// Every non-empty text once, in the database's byte order; the search narrows by a LIKE pattern
// (letter case ignored for A to Z, "%" any run and "_" one letter, quotes matched as typed), as
// SQLite's LIKE answers for the same pattern, and clearing it lists everything again.
TEST_F(SourcePickerTest, DistinctTextsAndLiveSearch) {
    winHeimildaleit w;
    w.fillDistinct();
    EXPECT_EQ(w.sgHeimildir->columnCount(), 1);
    EXPECT_EQ(gridRows(w.sgHeimildir, 1),
              QStringList({"100% sure", "Census 1901", "Church Book", "It's \"quoted\"", "church book"}));
    const struct {
        QString search;
        QStringList rows;
    } cases[] = {
        {"CHURCH", {"Church Book", "church book"}},
        {"c_n", {"Census 1901"}},
        {"c%k", {"Church Book", "church book"}},
        {"'s \"q", {"It's \"quoted\""}},
        {"0%", {"100% sure", "Census 1901"}},
        {"_", {"100% sure", "Census 1901", "Church Book", "It's \"quoted\"", "church book"}},
        {"1__1", {"Census 1901"}},
        {"1_1", {}},
        {"", {"100% sure", "Census 1901", "Church Book", "It's \"quoted\"", "church book"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        type(w.ifkSearchField1, c.search);
        if (c.search.isEmpty()) w.ifkSearchField1_TextChanged();
        EXPECT_EQ(gridRows(w.sgHeimildir, 1), c.rows);
        EXPECT_EQ(gridRows(w.sgHeimildir, 1),
                  rows("select distinct heimild from heimildir where heimild <> '' and heimild like ? "
                       "order by heimild",
                       {"%" + c.search + "%"}));
    }
}

// OK hands back the first selected row's text alone (no id, person or reliability); Cancel and OK
// without a selection hand back nothing.
TEST_F(SourcePickerTest, ChoosingATextInTheDistinctMode) {
    whenShown<winHeimildaleit>([](winHeimildaleit* w) {
        w->sgHeimildir->selectionModel()->select(w->sgHeimildir->model()->index(3, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w->sgHeimildir->selectionModel()->select(w->sgHeimildir->model()->index(1, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w->pbOk->click();
    });
    auto chosen = winHeimildaleit::run(false);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->texti(), "Census 1901");
    EXPECT_EQ(chosen->id(), 0);
    EXPECT_EQ(chosen->persId(), 0);
    EXPECT_EQ(chosen->areydanleiki, 0);

    whenShown<winHeimildaleit>([](winHeimildaleit* w) {
        w->sgHeimildir->selectRow0(0);
        w->pbCancel->click();
    });
    EXPECT_FALSE(winHeimildaleit::run(false));
    whenShown<winHeimildaleit>([](winHeimildaleit* w) { w->pbOk->click(); });
    EXPECT_FALSE(winHeimildaleit::run(false));
}

// The all-sources mode lists every row with its id and a reliability bar; a search keeps whole
// rows, so the source chosen after it is still its row (id, person, reliability) and an edit saved
// in place changes that row instead of adding one without an owner.
TEST_F(SourcePickerTest, AllSourcesKeepWholeRowsThroughASearch) {
    winHeimildaleit w;
    w.fillAll();
    ASSERT_EQ(w.sgHeimildir->columnCount(), 3);
    EXPECT_EQ(w.sgHeimildir->columnWidth1(1), 66);
    EXPECT_EQ(w.sgHeimildir->columnWidth1(2), 466);
    EXPECT_EQ(w.sgHeimildir->columnWidth1(3), 133);
    EXPECT_EQ(w.sgHeimildir->rowCount(), 6);
    auto bar = w.sgHeimildir->row(5)->cellIfAny(3);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->kind, framework::StyleGridCell::Bar);

    type(w.ifkSearchField1, "church");
    ASSERT_EQ(w.sgHeimildir->rowCount(), 3);
    QStringList shown;
    for (int r = 0; r < 3; ++r) {
        auto s = std::dynamic_pointer_cast<EtHeimild>(w.sgHeimildir->row(r)->itemData);
        ASSERT_TRUE(s);
        shown << QString("%1|%2|%3").arg(s->persId()).arg(s->texti()).arg(s->areydanleiki);
        EXPECT_EQ(w.sgHeimildir->cellText(r, 1), QString::number(s->id()));
        EXPECT_EQ(w.sgHeimildir->cellText(r, 2), s->texti());
    }
    shown.sort();
    EXPECT_EQ(shown, QStringList({QString("%1|Church Book|10").arg(a), QString("%1|church book|40").arg(a),
                                  QString("%1|church book|90").arg(b)}));

    const qint64 before = scalar("select count(*) from heimildir");
    w.sgHeimildir->selectRow0(0);
    auto chosen = std::dynamic_pointer_cast<EtHeimild>(w.sgHeimildir->row(0)->itemData);
    chosen->setTexti("Church Book, page 12");
    chosen->save();
    EXPECT_EQ(scalar("select count(*) from heimildir"), before);
    EXPECT_EQ(scalar("select count(*) from heimildir where persid = 0"), 0);
    EXPECT_EQ(text("select heimild from heimildir where id = ?", {chosen->id()}), "Church Book, page 12");
}

class ResidencePickerTest : public FactPaneTest {
protected:
    void SetUp() override {
        FactPaneTest::SetUp();
        const int a = person("A", "A"), b = person("B", "B");
        for (const auto& [pid, s, f, t, m] : std::vector<std::tuple<int, QString, QString, QString, QString>>{
                 {a, "reykjavik", "1901", "1910", ""},
                 {b, "reykjavik", "1901", "1910", ""}, // the same residence of another person
                 {a, "Akureyri", "1920", "", "by the harbour"},
                 {b, "Akureyri", "1920", "", "up the hill"},
                 {a, "Reykjavik", "", "", "Laugavegur 2"},
                 {b, "O'Brien \"House\"", "", "", ""}})
            exec("insert into buseta (persid, stadur, fra, til, memo) values (?, ?, ?, ?, ?)", {pid, s, f, t, m});
    }
};

// Each distinct place, from, to and memo once, ordered by place in byte order; the search looks in
// all four texts; OK gives the chosen row's residence tied to no row, Cancel nothing.
TEST_F(ResidencePickerTest, DistinctResidencesSearchAndChoice) {
    winBusetuLeit w;
    w.fill();
    EXPECT_EQ(w.sgBuseta->columnWidth1(1), 466);
    EXPECT_EQ(w.sgBuseta->columnWidth1(2), 99);
    EXPECT_EQ(gridRows(w.sgBuseta, 3), QStringList({"Akureyri|1920|", "Akureyri|1920|", "O'Brien \"House\"||",
                                                    "Reykjavik||", "reykjavik|1901|1910"}));
    const struct {
        QString search;
        QStringList rows;
    } cases[] = {{"HARBOUR", {"Akureyri|1920|"}},
                 {"laugav", {"Reykjavik||"}},
                 {"'brien \"", {"O'Brien \"House\"||"}},
                 {"19_0", {"Akureyri|1920|", "Akureyri|1920|", "reykjavik|1901|1910"}}, // "_": one letter
                 {"r%k", {"Reykjavik||", "reykjavik|1901|1910"}}, // "%": any run
                 {"h_ll", {"Akureyri|1920|"}},
                 {"h__ll", {}},
                 {"zz", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        type(w.ifkSearchField1, c.search);
        EXPECT_EQ(gridRows(w.sgBuseta, 3), c.rows);
        // The same rows as SQLite's LIKE gives for the pattern (the place, from and to shown).
        QStringList sql;
        for (const QString& row :
             rows("select distinct stadur, fra, til, memo from buseta where stadur like ?1 or fra like ?1 or "
                  "til like ?1 or memo like ?1 order by stadur",
                  {"%" + c.search + "%"}))
            sql << row.section('|', 0, 2);
        EXPECT_EQ(gridRows(w.sgBuseta, 3), sql);
    }

    whenShown<winBusetuLeit>([](winBusetuLeit* p) {
        QTest::keyClicks(p->ifkSearchField1->editField(), "hill");
        p->sgBuseta->selectRow0(0);
        p->pbOk->click();
    });
    auto chosen = winBusetuLeit::run();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id(), 0);
    EXPECT_EQ(chosen->persId(), 0);
    EXPECT_EQ(QStringList({chosen->stadur(), chosen->fra(), chosen->til(), chosen->memo()}).join('|'),
              "Akureyri|1920||up the hill");

    whenShown<winBusetuLeit>([](winBusetuLeit* p) {
        p->sgBuseta->selectRow0(0);
        QTest::keyClick(p, Qt::Key_Escape);
    });
    EXPECT_FALSE(winBusetuLeit::run());
}
