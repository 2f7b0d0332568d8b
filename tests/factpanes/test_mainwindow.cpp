// The fact panes in the main window: each segment makes its pane, and the Other menu's Sources
// command walks through the sources with the real picker and editor.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "factpanes/ccActivePersonInformation.h"
#include "factpanes/ccActivePersonMedia.h"
#include "factpanes/ccActivePersonResidence.h"
#include "factpanes/ccActivePersonSources.h"
#include "factpanes/ccActivePersonText.h"
#include "factpanes/winAddHeimild.h"
#include "factpanes/winHeimildaleit.h"
#include "fp_fixture.h"
#include "mainwindow/Window1.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSearchField.h"
#include "widgets/ifkSlider.h"

using MainWindowPanesTest = FactPaneTest;

// Every fact segment makes its own pane, placed at the pane area and drawn with the active person.
TEST_F(MainWindowPanesTest, EachSegmentMakesItsPane) {
    const int id = person("Anna", "Jons", "A memo");
    exec("insert into buseta (persid, stadur, fra, til, memo) values (?, 'Vik', '', '', '')", {id});
    const struct {
        Pane pane;
        const char* className;
    } cases[] = {{Text, "ccActivePersonText"},
                 {Media, "ccActivePersonMedia"},
                 {Residence, "ccActivePersonResidence"},
                 {Sources, "ccActivePersonSources"},
                 {Information, "ccActivePersonInformation"}};
    for (const auto& c : cases) {
        show(id, c.pane);
        EXPECT_TRUE(paneWidget()->inherits(c.className)) << c.className;
        EXPECT_EQ(paneWidget()->geometry(), window()->Canvas1->geometry());
    }
    show(id, Residence);
    EXPECT_EQ(pane<ccActivePersonResidence>()->sgBuseta->rowCount(), 1);
    show(id, Text);
    EXPECT_EQ(pane<ccActivePersonText>()->CustomEditField1->toPlainText(), "A memo");
}

// Sources in the Other menu: the picker lists every source row; the chosen one, found by a search,
// opens in the editor and is saved in place (its own row, its person kept); the picker comes back
// until it is cancelled.
TEST_F(MainWindowPanesTest, SourcesCommandEditsTheChosenRowInPlace) {
    const int a = person("A", "A"), b = person("B", "B");
    exec("insert into heimildir (persid, heimild, areydanleiki) values (?, 'Church book', 40)", {a});
    const int chosen =
        int(exec("insert into heimildir (persid, heimild, areydanleiki) values (?, 'Church book', 90)", {b}));
    exec("insert into heimildir (persid, heimild, areydanleiki) values (?, 'Census', 10)", {b});
    show(a, Sources);

    int pickers = 0;
    std::function<void(winHeimildaleit*)> onPicker = [&](winHeimildaleit* w) {
        ++pickers;
        EXPECT_TRUE(w->allSources());
        if (pickers > 1) {
            w->pbCancel->click();
            return;
        }
        EXPECT_EQ(w->sgHeimildir->rowCount(), 3);
        QTest::keyClicks(w->ifkSearchField1->editField(), "church");
        ASSERT_EQ(w->sgHeimildir->rowCount(), 2);
        for (int r = 0; r < 2; ++r)
            if (w->sgHeimildir->cellText(r, 1) == QString::number(chosen)) w->sgHeimildir->selectRow0(r);
        whenShown<winAddHeimild>([&](winAddHeimild* e) {
            EXPECT_EQ(e->reliability->value(), 90);
            e->efHeimild->setPlainText("Church book, page 4");
            e->vista->click();
            whenShown<winHeimildaleit>(onPicker);
        });
        w->pbOk->click();
    };
    whenShown<winHeimildaleit>(onPicker);
    window()->menuItemAction("TungumalkOtherMenukSources");
    EXPECT_EQ(pickers, 2);
    EXPECT_EQ(rows("select id, persid, heimild, areydanleiki from heimildir order by id"),
              QStringList({QString("%1|%2|Church book|40").arg(chosen - 1).arg(a),
                           QString("%1|%2|Church book, page 4|90").arg(chosen).arg(b),
                           QString("%1|%2|Census|10").arg(chosen + 1).arg(b)}));
}
