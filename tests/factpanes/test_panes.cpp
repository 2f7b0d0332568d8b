// The text, information, residence and sources panes in the main window: what they list, what the
// text under the grid shows, and what add, copy, edit and delete do, compared with the database.
#include <QImage>
#include <QPlainTextEdit>

#include "factpanes/ccActivePersonInformation.h"
#include "factpanes/ccActivePersonResidence.h"
#include "factpanes/ccActivePersonSources.h"
#include "factpanes/ccActivePersonText.h"
#include "factpanes/FactPaneServices.h"
#include "fp_fixture.h"
#include "mainwindow/Window1.h"
#include "model/EtBuseta.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "model/EtPerson.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"

using FactPaneServices::windows;

namespace {

void doubleClick(framework::StyleGrid* grid) { emit grid->cellDoubleClicked(grid->selectedRow(), 1); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Text pane

using TextPaneTest = FactPaneTest;

// The memo is shown whole in a read-only area; the empty person empties it; nothing leaves it.
TEST_F(TextPaneTest, ShowsTheMemoReadOnly) {
    const int id = person("Anna", "Jons", "First line\nSecond line");
    show(id, Text);
    auto* p = pane<ccActivePersonText>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->CustomEditField1->toPlainText(), "First line\nSecond line");
    EXPECT_TRUE(p->CustomEditField1->isReadOnly());
    EXPECT_EQ(p->CustomEditField1->geometry(), p->rect());
    p->drawActivePerson(nullptr);
    EXPECT_EQ(p->CustomEditField1->toPlainText(), "First line\nSecond line");
    p->drawActivePerson(std::make_shared<EtPerson>());
    EXPECT_EQ(p->CustomEditField1->toPlainText(), "");
}

// ---------------------------------------------------------------------------------------------
// Information pane

class InformationPaneTest : public FactPaneTest {
protected:
    void SetUp() override {
        FactPaneTest::SetUp();
        anna = person("Anna", "Jons");
        other = person("Other", "One");
        job = int(
            exec("insert into upplysingar (persid, info, texti, far) values (?, 'Job', 'Fisherman', 1901)", {anna}));
        exec(
            "insert into upplysingar (persid, info, texti, fdagur, fmanudur, far) values (?, 'Baptism', 'In Vik', "
            "3, 4, 1880)",
            {anna});
        exec("insert into upplysingar (persid, info, texti) values (?, 'Burial', 'Not hers')", {other});
    }
    ccActivePersonInformation* p() const { return pane<ccActivePersonInformation>(); }
    int anna = 0, other = 0, job = 0;
};

// The person's items by kind; the text of the first selected row shows below, a single blank after
// a redraw and nothing without a selection; the area is read-only.
TEST_F(InformationPaneTest, ListsItemsAndShowsTheSelectedText) {
    show(anna, Information);
    ASSERT_TRUE(p());
    EXPECT_EQ(gridRows(p()->sgUpplysingar, 1), QStringList({"Baptism", "Job"}));
    EXPECT_EQ(p()->ceInformationText->toPlainText(), " ");
    EXPECT_TRUE(p()->ceInformationText->isReadOnly());
    p()->sgUpplysingar->selectRow0(1);
    EXPECT_EQ(p()->ceInformationText->toPlainText(), "Fisherman");
    p()->sgUpplysingar->clearSelection();
    EXPECT_EQ(p()->ceInformationText->toPlainText(), "");

    p()->drawActivePerson(std::make_shared<EtPerson>());
    EXPECT_EQ(p()->sgUpplysingar->rowCount(), 0);
    EXPECT_EQ(p()->ceInformationText->toPlainText(), " ");

    p()->resize(p()->width() - p()->sgUpplysingar->width() + 200, p()->height());
    EXPECT_EQ(p()->sgUpplysingar->width(), 200);
    for (int c : {1, 2, 3}) EXPECT_EQ(p()->sgUpplysingar->columnWidth1(c), 30);
    EXPECT_EQ(p()->sgUpplysingar->columnWidth1(4), 110);
}

// Add opens the editor on a new item of the active person and redraws whatever the editor did; a
// double click edits the selected row's own item.
TEST_F(InformationPaneTest, AddAndEditThroughTheEditor) {
    show(anna, Information);
    windows().editInformation = [](const std::shared_ptr<EtInformation>& item) {
        EXPECT_EQ(item->id(), 0);
        item->setInfo("Education");
        item->setTexti("School in Reykjavik");
        item->save();
    };
    p()->addInformation->Action();
    EXPECT_EQ(rows("select info, texti from upplysingar where persid = ? order by info", {anna}),
              QStringList({"Baptism|In Vik", "Education|School in Reykjavik", "Job|Fisherman"}));
    EXPECT_EQ(gridRows(p()->sgUpplysingar, 1), QStringList({"Baptism", "Education", "Job"}));

    int edited = 0;
    windows().editInformation = [&](const std::shared_ptr<EtInformation>& item) {
        edited = item->id();
        item->setTexti("Skipper");
        item->save();
    };
    p()->sgUpplysingar->selectRow0(2);
    doubleClick(p()->sgUpplysingar);
    EXPECT_EQ(edited, job);
    EXPECT_EQ(text("select texti from upplysingar where id = ?", {job}), "Skipper");
    EXPECT_EQ(p()->sgUpplysingar->cellText(2, 4), "Skipper");
}

// Delete asks first, captioned with the delete text; confirmed with a row it deletes that row's
// item only; cancelled, or confirmed without a row, it deletes nothing.
TEST_F(InformationPaneTest, DeleteAsksAndDeletesTheSelectedItemOnly) {
    show(anna, Information);
    confirmAnswer = false;
    p()->sgUpplysingar->selectRow0(1);
    p()->delInformation->Action();
    EXPECT_EQ(confirmations, QStringList{Tungumal::kDelete()});
    EXPECT_EQ(scalar("select count(*) from upplysingar"), 3);
    EXPECT_EQ(p()->sgUpplysingar->selectedRow(), 1);

    confirmAnswer = true;
    p()->sgUpplysingar->clearSelection();
    p()->delInformation->Action();
    EXPECT_EQ(scalar("select count(*) from upplysingar"), 3);

    p()->sgUpplysingar->selectRow0(1);
    p()->delInformation->Action();
    EXPECT_EQ(rows("select info from upplysingar order by info"), QStringList({"Baptism", "Burial"}));
    EXPECT_EQ(gridRows(p()->sgUpplysingar, 1), QStringList({"Baptism"}));
    EXPECT_EQ(p()->ceInformationText->toPlainText(), " ");
}

// ---------------------------------------------------------------------------------------------
// Residence pane

class ResidencePaneTest : public FactPaneTest {
protected:
    void SetUp() override {
        FactPaneTest::SetUp();
        anna = person("Anna", "Jons");
        for (const auto& [s, f, m] : std::vector<std::tuple<QString, QString, QString>>{
                 {"Reykjavik", "2001", "Laugavegur"}, {"Vik", "1990", "By the sea"}, {"Hella", "", ""}})
            exec("insert into buseta (persid, stadur, fra, til, memo) values (?, ?, ?, '', ?)", {anna, s, f, m});
    }
    ccActivePersonResidence* p() const { return pane<ccActivePersonResidence>(); }
    int anna = 0;
};

// Residences by their from text (empty first); the memo of the selected one shows below.
TEST_F(ResidencePaneTest, ListsByFromAndShowsTheMemo) {
    show(anna, Residence);
    ASSERT_TRUE(p());
    EXPECT_EQ(gridRows(p()->sgBuseta, 3), QStringList({"Hella||", "Vik|1990|", "Reykjavik|2001|"}));
    EXPECT_EQ(p()->CustomEditField1->toPlainText(), " ");
    EXPECT_TRUE(p()->CustomEditField1->isReadOnly());
    p()->sgBuseta->selectRow0(1);
    EXPECT_EQ(p()->CustomEditField1->toPlainText(), "By the sea");
    p()->resize(p()->width() - p()->sgBuseta->width() + 200, p()->height());
    EXPECT_EQ(p()->sgBuseta->columnWidth1(1), 140);
    EXPECT_EQ(p()->sgBuseta->columnWidth1(2), 30);
}

// Copy makes the picked residence a new row of the active person; a picker that gives nothing
// writes nothing; copying twice gives two rows. Double click edits the row's own residence.
TEST_F(ResidencePaneTest, CopyAddEditAndDelete) {
    show(anna, Residence);
    const int other = person("Other", "One");
    std::shared_ptr<EtBuseta> pick;
    windows().pickResidence = [&] { return pick; };
    p()->ubBusetaAdgerdir->Action();
    EXPECT_EQ(scalar("select count(*) from buseta"), 3);
    for (int i = 0; i < 2; ++i) {
        pick = std::make_shared<EtBuseta>();
        pick->setStadur("Akureyri");
        pick->setFra("1950");
        pick->setMemo("Harbour");
        pick->setPersId(other);
        p()->ubBusetaAdgerdir->Action();
    }
    EXPECT_EQ(
        rows("select persid, stadur, fra, memo from buseta where stadur = 'Akureyri'"),
        QStringList({QString("%1|Akureyri|1950|Harbour").arg(anna), QString("%1|Akureyri|1950|Harbour").arg(anna)}));

    windows().editResidence = [](const std::shared_ptr<EtBuseta>& r) {
        EXPECT_EQ(r->id(), 0);
        EXPECT_GT(r->persId(), 0);
        r->setStadur("Selfoss");
        r->save();
    };
    p()->addBuseta->Action();
    EXPECT_EQ(scalar("select count(*) from buseta where stadur = 'Selfoss' and persid = ?", {anna}), 1);

    windows().editResidence = [](const std::shared_ptr<EtBuseta>& r) {
        EXPECT_EQ(r->stadur(), "Vik");
        r->setFra("1991");
        r->save();
    };
    const int vikRow = int(gridRows(p()->sgBuseta, 1).indexOf("Vik"));
    p()->sgBuseta->selectRow0(vikRow);
    doubleClick(p()->sgBuseta);
    EXPECT_EQ(text("select fra from buseta where stadur = 'Vik'"), "1991");

    p()->sgBuseta->selectRow0(int(gridRows(p()->sgBuseta, 1).indexOf("Hella")));
    p()->delBuseta->Action();
    EXPECT_EQ(confirmations, QStringList{Tungumal::kDelete()});
    EXPECT_EQ(scalar("select count(*) from buseta where stadur = 'Hella'"), 0);
    EXPECT_EQ(scalar("select count(*) from buseta"), 5);
}

// ---------------------------------------------------------------------------------------------
// Sources pane

class SourcesPaneTest : public FactPaneTest {
protected:
    void SetUp() override {
        FactPaneTest::SetUp();
        anna = person("Anna", "Jons");
        census =
            int(exec("insert into heimildir (persid, heimild, areydanleiki) values (?, 'Census 1901', 75)", {anna}));
        exec("insert into heimildir (persid, heimild, areydanleiki) values (?, 'Church book', 20)", {anna});
        exec("insert into heimildir (persid, heimild, areydanleiki) values (?, '', 50)", {anna});
    }
    ccActivePersonSources* p() const { return pane<ccActivePersonSources>(); }
    int anna = 0, census = 0;
};

// Sources with a text, by text, with their id and a reliability bar: 75 is drawn as a bar filled
// to three quarters of its frame.
TEST_F(SourcesPaneTest, ListsSourcesWithTheirIdAndAReliabilityBar) {
    show(anna, Sources);
    ASSERT_TRUE(p());
    auto* g = p()->sgHeimildir;
    EXPECT_EQ(gridRows(g, 2),
              QStringList({QString("%1|Census 1901").arg(census), QString("%1|Church book").arg(census + 1)}));
    EXPECT_EQ(g->columnCellFactoryID(3), 2);
    const auto* bar = g->row(0)->cellIfAny(3);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->kind, framework::StyleGridCell::Bar);
    EXPECT_EQ(bar->barValue, 75);
    EXPECT_EQ(bar->barMaximum, 100);

    // The drawn bar: along the cell's middle line, the filled part against the frame's inside.
    g->clearSelection();
    QImage shot(g->size(), QImage::Format_RGB32);
    g->render(&shot);
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(g->cellBounds(3, 1, left, top, width, height));
    const int y = top + height / 2;
    int frameLeft = -1, frameRight = -1, filled = 0;
    for (int x = left; x < left + width && x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c == QColor(128, 128, 128)) (frameLeft < 0 ? frameLeft : frameRight) = x;
        if (c == QColor(70, 130, 200)) ++filled;
    }
    ASSERT_GT(frameRight, frameLeft);
    EXPECT_NEAR(double(filled) / (frameRight - frameLeft - 1), 0.75, 0.02);

    p()->sgHeimildir->selectRow0(1);
    EXPECT_EQ(p()->ceSourcetext->toPlainText(), "Church book");
    EXPECT_TRUE(p()->ceSourcetext->isReadOnly());
    p()->resize(p()->width() - g->width() + 200, p()->height());
    EXPECT_EQ(g->columnWidth1(1), 20);
    EXPECT_EQ(g->columnWidth1(2), 140);
    EXPECT_EQ(g->columnWidth1(3), 40);
}

// Copy cites the picked text anew with reliability 0; add and double click go through the editor;
// delete asks with the delete caption and always redraws.
TEST_F(SourcesPaneTest, CopyAddEditAndDelete) {
    show(anna, Sources);
    auto picked = std::make_shared<EtHeimild>();
    picked->setTexti("Parish register");
    picked->areydanleiki = 99;
    windows().pickSourceText = [&] { return picked; };
    p()->ubAdgerdir111->Action();
    EXPECT_EQ(rows("select persid, areydanleiki from heimildir where heimild = 'Parish register'"),
              QStringList{QString("%1|0").arg(anna)});

    windows().editSource = [](const std::shared_ptr<EtHeimild>& s, QWidget*) {
        EXPECT_EQ(s->id(), 0);
        s->setTexti("Letters");
        s->areydanleiki = 60;
        s->save();
    };
    p()->addHeimildir->Action();
    EXPECT_EQ(rows("select persid, areydanleiki from heimildir where heimild = 'Letters'"),
              QStringList{QString("%1|60").arg(anna)});

    int edited = 0;
    windows().editSource = [&](const std::shared_ptr<EtHeimild>& s, QWidget*) { edited = s->id(); };
    p()->sgHeimildir->selectRow0(0);
    doubleClick(p()->sgHeimildir);
    EXPECT_EQ(edited, census);

    confirmAnswer = false;
    p()->sgHeimildir->selectRow0(0);
    p()->delHeimildir->Action();
    EXPECT_EQ(p()->sgHeimildir->selectedRow(), -1); // redrawn all the same
    confirmAnswer = true;
    p()->sgHeimildir->selectRow0(0);
    p()->delHeimildir->Action();
    EXPECT_EQ(confirmations, QStringList({Tungumal::kDelete(), Tungumal::kDelete()}));
    EXPECT_EQ(scalar("select count(*) from heimildir where id = ?", {census}), 0);
    EXPECT_EQ(scalar("select count(*) from heimildir"), 4);
}

// ---------------------------------------------------------------------------------------------
// Guards shared by the panes

// With no saved active person (id 0) add, copy and delete do nothing: no editor, picker or
// question, and no row written.
TEST_F(FactPaneTest, ButtonsDoNothingWithoutASavedPerson) {
    person("Anna", "Jons");
    for (Pane which : {Information, Residence, Sources}) {
        show(0, which);
        std::vector<UtilityButton*> buttons;
        for (auto* b : paneWidget()->findChildren<UtilityButton*>()) buttons.push_back(b);
        ASSERT_FALSE(buttons.empty());
        for (auto* b : buttons) b->Action();
    }
    EXPECT_TRUE(confirmations.isEmpty());
    EXPECT_EQ(scalar("select (select count(*) from buseta) + (select count(*) from heimildir) + "
                     "(select count(*) from upplysingar)"),
              0);
}
