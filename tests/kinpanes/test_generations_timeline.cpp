// The generations and time line panes in the main window, and what every kin grid's preview does.
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

#include "kin_fixture.h"
#include "kinpanes/KinServices.h"
#include "kinpanes/TimeLinePoints.h"
#include "kinpanes/ccActivePersonGenerations.h"
#include "kinpanes/ccActivePersonParents.h"
#include "kinpanes/ccActivePersonTimi.h"
#include "mainwindow/Window1.h"
#include "model/EtDB.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/pictureViewer.h"

using Generations = ccActivePersonGenerations;

// The expected rows come from the seeded family: two generations up the father's pair precedes the
// mother's, and two generations down g0 leads because its parent c0 sorts first, although g0
// (2005) is younger than g1 (1999) and g2 (2001).
TEST_F(KinTest, GrandparentsInOrderAndGrandchildrenByChild) {
    show(a, 2);
    auto* p = paneAs<Generations>();
    ASSERT_TRUE(p);
    EXPECT_EQ(names(p->sgOmmuOgAfaGrid), QStringList({nameOf(ff), nameOf(fm), nameOf(mf), nameOf(mm)}));
    // The children by birth year text: Cora (none recorded) before Curt.
    EXPECT_EQ(names(p->sgBarnabarnagrid), QStringList({nameOf(g0), nameOf(g1), nameOf(g2)}));
    // Row 1 is g1. Columns 3 and 4 name the grandchild's own father and mother, so c1 stands in
    // the first of them.
    EXPECT_EQ(p->sgBarnabarnagrid->cellText(1, 3), nameOf(c1));
    EXPECT_EQ(p->sgBarnabarnagrid->cellText(1, 4), ""); // no mother recorded
    EXPECT_EQ(p->sgOmmuOgAfaGrid->selectedRow(), 0);
    EXPECT_EQ(p->sgBarnabarnagrid->selectedRow(), 0);

    // A double click on the mother's father makes him the active person.
    p->sgOmmuOgAfaGrid->selectRow0(2);
    p->sgOmmuOgAfaGrid_CellDblClick();
    EXPECT_EQ(Module1::activePerson->getId(), mf);
    // No parents are recorded for mf, so the upper grid empties. His grandchildren are the
    // mother's children s (1948), a (1950) and hm (1955); hf is missing because he is the father's
    // child by w2.
    EXPECT_EQ(p->sgOmmuOgAfaGrid->rowCount(), 0);
    EXPECT_EQ(names(p->sgBarnabarnagrid), QStringList({nameOf(s), nameOf(a), nameOf(hm)}));

    show(0, 2);
    p = paneAs<Generations>();
    EXPECT_EQ(p->sgOmmuOgAfaGrid->rowCount(), 0);
    EXPECT_EQ(p->sgBarnabarnagrid->rowCount(), 0);
    p->sgBarnabarnagrid_CellDblClick(); // no selection: nothing
    EXPECT_EQ(Module1::activePerson->getId(), 0);
}

// A drop stores a new picture for the person in the selected row and takes the main mark from the
// one that had it. The old picture stays stored: fm ends with two rows in midill, of which one has
// adalmynd 1.
TEST_F(KinTest, PictureDroppedOnAPreviewIsTheOnlyMainPicture) {
    const QString old = pictureFile("old.png", 20, 20);
    {
        EtMidill item;
        item.setSkra(old);
        item.setPersTengsl(fm);
        item.setAdalmynd(1);
        item.save();
    }
    show(a, 2);
    auto* p = paneAs<Generations>();
    // The selection decides who gets the picture. Row 0, selected when the pane opens, would give
    // it to ff.
    p->sgOmmuOgAfaGrid->selectRow0(1); // the father's mother
    const QString file = pictureFile("new.png", 30, 40);
    dropFile(p->RCGrandparentPic->pictureCanvas(), file);
    settlePictures();
    EXPECT_EQ(count(QString("select count(*) as n from midill where perstengsl = %1").arg(fm)), 2);
    EXPECT_EQ(count(QString("select count(*) as n from midill where perstengsl = %1 and adalmynd = 1").arg(fm)), 1);
    EXPECT_EQ(stored(fm)->getMainPic(), file);
    // The stored size is read from the dropped file itself, 30 wide and 40 high.
    EXPECT_EQ(count("select count(*) as n from midill where staerdX = 30 and staerdY = 40 and tegund = '0'"), 1);

    // A file that is no picture type, or a grid with no rows, stores nothing.
    dropFile(p->RCGrandparentPic->pictureCanvas(), pictureFile("x.txt", 5, 5));
    show(0, 2);
    dropFile(paneAs<Generations>()->RCGrandChildrenPic->pictureCanvas(), file);
    // The total is still the old and the new picture, so neither refused drop left a row for any
    // person.
    EXPECT_EQ(count("select count(*) as n from midill"), 2);
}

TEST_F(KinTest, PreviewEndsOnTheLatestRequest) {
    show(a, 1);
    auto* p = paneAs<ccActivePersonParents>();
    // The draws begun by show must end first, so that only the two requests below can decide what
    // the viewer holds.
    settlePictures();
    // A draw of the father's picture asked for, then the selection emptied: the late draw must not
    // replace the placeholder.
    KinPanes::drawPicture(p->RCParentPic, stored(father));
    KinPanes::clearPicture(p->RCParentPic);
    settlePictures();
    EXPECT_EQ(p->RCParentPic->picture(), x_noperson());
}

TEST_F(KinTest, PreviewClickOpensTheMediaEditorOnTheFirstRow) {
    show(a, 1);
    auto* p = paneAs<ccActivePersonParents>();
    std::shared_ptr<EtMidill> asked;
    // newMainPicture gives access to a replaceable function. The lambda put there catches the item
    // the click hands over, so the test can inspect it.
    KinPanes::newMainPicture() = [&](const std::shared_ptr<EtMidill>& item) { asked = item; };
    // With nothing selected the click falls back to row 0 of the sibling grid, which holds s, the
    // full sibling.
    p->siblingGrid->clearSelection();
    p->RCSiblingPic_Clicked();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->adalmynd, 1);
    EXPECT_EQ(asked->getPersTengsl(), s);
    settlePictures();

    // Emptied so that the item of the first click cannot pass for one from the second, where the
    // parents grid has no rows.
    asked = nullptr;
    show(0, 1);
    paneAs<ccActivePersonParents>()->RCParentPic_Clicked();
    EXPECT_FALSE(asked);
}

TEST_F(KinTest, TimeLinePointsOfAPerson) {
    auto points = TimeLine::collectPoints(stored(a));
    ASSERT_EQ(points->count(), 4);
    // Child and marriage points end in the first letter of their kind in brackets. The child's
    // mark follows a space, the marriage's does not.
    const QString children = " (" + Tungumal::kChildren().left(1) + ")";
    EXPECT_EQ(points->at(0)->texti(), Tungumal::kBirth());
    // On the birth point maxx holds the death year, here 2010. The child c0 has no birth year, so
    // it comes before c1 and lies at x 0.
    EXPECT_EQ(points->at(0)->maxx(), 2010);
    EXPECT_EQ(points->at(1)->texti(), nameOf(c0) + children);
    EXPECT_EQ(points->at(1)->x(), 0);
    EXPECT_EQ(points->at(2)->texti(), nameOf(c1) + children);
    EXPECT_EQ(points->at(3)->texti(), nameOf(sp) + "(" + Tungumal::kMarriages().left(1) + ")");
    EXPECT_EQ(points->at(3)->x(), 1974);
    EXPECT_EQ(points->at(3)->maxx(), 2005); // the earlier death of the two
    EXPECT_EQ(TimeLine::collectPoints(std::make_shared<EtPerson>())->count(), 0);
}

// A recorded divorce year sets the end of a marriage even when it follows a death (1995 after
// 1990). Without one the earlier known death counts: 1990 against 2000 gives 1990, 2020 against
// 2000 gives 2000. A spouse who is not stored gives 0, whatever the divorce year.
TEST_F(KinTest, MarriageEnds) {
    const int p1 = add({"P", "Einn", "1940", 0, 0, 1, "2000"});
    const struct {
        const char* name;
        QString spouseDeath, divorce;
        bool spouseStored;
        int end;
    } cases[] = {
        {"divorce first", "1990", "1980", true, 1980}, {"divorce after a death", "1990", "1995", true, 1995},
        {"spouse died first", "1990", "", true, 1990}, {"person died first", "2020", "", true, 2000},
        {"spouse living", "", "", true, 2000},         {"spouse not stored", "1990", "1980", false, 0},
    };
    for (const auto& c : cases) {
        const int spouse = c.spouseStored ? add({"Maki", c.name, "1941", 0, 0, 2, c.spouseDeath}) : 99999;
        const int m = marry(p1, spouse, "1960", c.divorce);
        auto points = TimeLine::collectPoints(stored(p1));
        // This person has no children, so the list is the birth point followed by the one
        // marriage, and the last point is the marriage under test.
        const auto& pt = points->at(points->count() - 1);
        EXPECT_EQ(pt->maxx(), c.end) << c.name;
        if (!c.spouseStored) EXPECT_EQ(pt->texti(), "(" + Tungumal::kMarriages().left(1) + ")") << c.name;
        EtDB().setQuery("delete from giftingar where id = ?", {m}); // one marriage at a time
    }
}

TEST_F(KinTest, TimeLinePaneRangeAndModes) {
    show(a, 8);
    auto* p = paneAs<ccActivePersonTimi>();
    ASSERT_TRUE(p);
    // The child without a birth year leaves the range to the others.
    EXPECT_EQ(p->efTimeLinefrom->text(), "1950");
    EXPECT_EQ(p->efTimelineTo->text(), "2010");
    EXPECT_TRUE(p->rbPoint->isChecked());
    ASSERT_TRUE(p->timalina);
    EXPECT_EQ(p->timalina->width(), p->pictureViewer1->width());
    p->rbLine->click();
    ASSERT_TRUE(p->timalina);
    // The point at 1 is c0, without a recorded end. The bars give such a point a length of their
    // own, and the shared point must keep its 0.
    EXPECT_EQ(p->listi->at(1)->maxx(), 0); // drawing wrote nothing into the points
    // The birth bar spans 1950 to 2010 at row 30.
    const int mid = p->timalina->width() / 2;
    // The axis runs five years past each end, 1945 to 2015, so the middle lies near 1980, well
    // within the bar, and y 40 is between its outlines.
    EXPECT_EQ(QColor(p->timalina->image().pixel(mid, 40)), QColor(Qt::white));

    show(0, 8);
    p = paneAs<ccActivePersonTimi>();
    EXPECT_EQ(p->efTimeLinefrom->text(), "0");
    EXPECT_EQ(p->efTimelineTo->text(), "0");
    p->rbPoint->click();
    // From 0 to 0 the scale would run from 895 back to 5, which is empty, and in points mode an
    // empty scale yields no picture at all.
    EXPECT_FALSE(p->timalina);
}
