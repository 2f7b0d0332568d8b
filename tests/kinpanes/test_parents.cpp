// The parents pane in the main window: its grids, its chart, its two pages and person drops.
#include <QApplication>
#include <QScrollBar>
#include <QStackedWidget>

#include "kin_fixture.h"
#include "kinpanes/ccActivePersonParents.h"
#include "mainwindow/Window1.h"
#include "model/EtGifting.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "treecanvas/ContentFrame.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSegmentView.h"

namespace {

using Parents = ccActivePersonParents;

QStringList cardTitles(const Parents* p) {
    QStringList out;
    for (const auto& c : p->cf()) out << c->title();
    return out;
}

} // namespace

TEST_F(KinTest, ParentsAndSiblingsWithTheirKinds) {
    show(a, 1);
    auto* p = paneAs<Parents>();
    ASSERT_TRUE(p);
    EXPECT_EQ(names(p->parentGrid), QStringList({nameOf(father), nameOf(mother)}));
    EXPECT_EQ(p->parentGrid->selectedRow(), 0);
    // The father's other children by birth year, then the mother's by another father.
    EXPECT_EQ(names(p->siblingGrid), QStringList({nameOf(s), nameOf(hf), nameOf(hm)}));
    const framework::PicturePtr kinds[] = {x_fullsibling(), x_fathersibling(), x_mothersibling()};
    for (int r = 0; r < 3; ++r) EXPECT_EQ(p->siblingGrid->row(r)->cell(4).picture, kinds[r]) << r;

    const int w = p->siblingGrid->width();
    EXPECT_EQ(p->siblingGrid->columnWidth1(1), int(w * 0.5));
    EXPECT_EQ(p->siblingGrid->columnWidth1(4), int(w * 0.1));

    window()->drawActivePerson(); // drawn again: nothing doubled
    EXPECT_EQ(p->siblingGrid->rowCount(), 3);
    EXPECT_EQ(p->cfcount, 6);
}

TEST_F(KinTest, ChartCardsAndTheirLines) {
    show(a, 1);
    auto* p = paneAs<Parents>();
    ASSERT_TRUE(p);
    // Father, mother, then every child of either by birth year, the active person among them.
    EXPECT_EQ(cardTitles(p),
              QStringList({nameOf(father), nameOf(mother), nameOf(s), nameOf(a), nameOf(hm), nameOf(hf)}));
    const auto& cf = p->cf();
    auto fatherCard = cf.at(0), motherCard = cf.at(1);
    auto parentsOf = [&](int i) {
        std::vector<ContentFrame*> out;
        for (const auto& c : cf.at(i)->parents) out.push_back(c.get());
        return out;
    };
    EXPECT_EQ(parentsOf(3), (std::vector<ContentFrame*>{fatherCard.get(), motherCard.get()})); // a
    EXPECT_EQ(parentsOf(4), (std::vector<ContentFrame*>{motherCard.get()})); // hm
    EXPECT_EQ(parentsOf(5), (std::vector<ContentFrame*>{fatherCard.get()})); // hf
    // The father without a picture shows his birth date as the mother does: a blank line, label
    // and value.
    EXPECT_EQ(fatherCard->itemCount(), 3);
    EXPECT_EQ(motherCard->itemCount(), 3);
    // The deceased active person gets the two death lines.
    EXPECT_EQ(cf.at(3)->itemCount(), 5);
    EXPECT_EQ(fatherCard->x(), 10);
    EXPECT_EQ(motherCard->x() + motherCard->width(), p->oc->width() - 10);
}

TEST_F(KinTest, ChartPaintsTheViewOnlyAndScrollsByTheWheel) {
    // A parent of many children: the chart is far taller than the canvas.
    for (int i = 0; i < 60; ++i) add({QString("Kid%1").arg(i), "Jonsson", QString::number(1961 + i), father, w2});
    show(a, 1);
    auto* p = paneAs<Parents>();
    ASSERT_TRUE(p);
    const auto pic = p->drawPicture();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), p->oc->width());
    EXPECT_EQ(pic->height(), p->oc->height());
    const int tallest = int(p->cf().at(p->cf().count() - 1)->y());
    EXPECT_GT(tallest, p->oc->height() * 3);
    EXPECT_EQ(p->ScrollBar1->maximum(), tallest + 100);

    EXPECT_FALSE(p->oc_MouseWheel(1));
    EXPECT_EQ(p->verticalOffset, 3);
    p->ScrollBar1->setValue(500);
    EXPECT_EQ(p->verticalOffset, 500);
    const auto scrolled = p->drawPicture();
    EXPECT_EQ(scrolled->height(), p->oc->height());
    EXPECT_NE(scrolled->image(), pic->image());
}

TEST_F(KinTest, ChartLeavesOutAPictureNotCachedYet) {
    // The father's main picture, not shown by any viewer yet.
    const QString file = pictureFile("dad.png", 40, 50);
    {
        EtMidill item;
        item.setSkra(file);
        item.setPersTengsl(father);
        item.setAdalmynd(1);
        item.save();
    }
    show(a, 1);
    auto* p = paneAs<Parents>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->cf().at(0)->itemCount(), 3); // blank line and birth only
    // His row, selected first, shows the picture, which the cache then holds.
    settlePictures();
    window()->drawActivePerson();
    EXPECT_EQ(p->cf().at(0)->itemCount(), 4);
    settlePictures();
}

TEST_F(KinTest, SegmentShowsThePageItNames) {
    show(a, 1);
    auto* p = paneAs<Parents>();
    ASSERT_TRUE(p);
    auto& seg = p->ifkSegmentView1->Segment;
    ASSERT_EQ(seg.size(), 2u);
    EXPECT_TRUE(seg[0]->Selected);
    EXPECT_EQ(p->page(), 0);
    const struct { int clicked, page; } steps[] = {{1, 1}, {1, 1}, {0, 0}, {0, 0}, {1, 1}};
    for (const auto& st : steps) {
        emit p->ifkSegmentView1->Action(seg[size_t(st.clicked)]);
        EXPECT_EQ(p->page(), st.page);
        EXPECT_EQ(seg[size_t(st.page)]->Selected, true);
        EXPECT_EQ(seg[size_t(1 - st.page)]->Selected, false);
    }
    window()->drawActivePerson(); // the page stays
    EXPECT_EQ(p->page(), 1);

    // The empty person: the page stays and so does the segment that names it.
    Module1::activePerson = std::make_shared<EtPerson>();
    window()->drawActivePerson();
    seg[0]->Selected = true;
    seg[1]->Selected = false;
    emit p->ifkSegmentView1->Action(seg[0]);
    EXPECT_EQ(p->page(), 1);
    EXPECT_TRUE(seg[1]->Selected);
    EXPECT_FALSE(seg[0]->Selected);
}

// A person dropped on the parents grid is recorded as a marriage of the active person with the
// dropped person (a spouse, not a parent), once per drop; the parents stay as they were.
TEST_F(KinTest, PersonDroppedOnParentsIsRecordedAsASpouse) {
    const int man = add({"Mikael", "Madur", "1950", 0, 0, 1});
    show(a, 1);
    const int late = add({"Seinn", "Seinni", "1951"}); // stored after the people list was loaded
    auto marriagesOf = [](int person) {
        return std::make_shared<EtGiftingaListi>("select * from giftingar where person = ? order by id",
                                                 QVariantList{QVariant(person)});
    };
    const int before = marriagesOf(a)->count();
    const QStringList parents = {nameOf(father), nameOf(mother)};

    struct Case {
        const char* what;
        QString text;
        int spouse; // the spouse of the marriage stored, 0: none stored
    };
    const Case cases[] = {
        {"a listed person", QString::number(man), man},
        {"the same person again", QString::number(man), man},
        {"the spouse already married", QString::number(sp), sp},
        {"the active person", QString::number(a), 0},
        {"no number", "abc", 0},
        {"a negative number", "-3", 0},
        {"no such person", "99999", 0},
        {"a stored person the people list lacks", QString::number(late), 0},
    };
    int expected = before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dropText(paneAs<Parents>()->parentGrid->viewport(), c.text);
        auto marriages = marriagesOf(a);
        if (c.spouse) ++expected;
        ASSERT_EQ(marriages->count(), expected);
        if (c.spouse) {
            auto m = marriages->get(expected);
            EXPECT_EQ(m->getMakiId(), c.spouse);
            for (const QString& part : {m->getGDagur(), m->getGManudur(), m->getGAr(), m->getSDagur(), m->getSManudur(),
                                        m->getSAr(), m->getMemo()})
                EXPECT_TRUE(part.isEmpty()) << qPrintable(part);
        }
        // The parents are untouched, in the database and in the grid the user sees.
        EXPECT_EQ(stored(a)->getFadir(), father);
        EXPECT_EQ(stored(a)->getModir(), mother);
        EXPECT_EQ(names(paneAs<Parents>()->parentGrid), parents);
    }
    EXPECT_EQ(count("select count(*) as n from giftingar where maki = " + QString::number(man)), 2);
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_TRUE(ui.messages.isEmpty());

    // The empty person marries nobody.
    const int all = count("select count(*) as n from giftingar");
    show(0, 1);
    dropText(paneAs<Parents>()->parentGrid->viewport(), QString::number(man));
    EXPECT_EQ(count("select count(*) as n from giftingar"), all);
}

TEST_F(KinTest, EmptyPersonShowsNothing) {
    show(0, 1);
    auto* p = paneAs<Parents>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->parentGrid->rowCount(), 0);
    EXPECT_EQ(p->siblingGrid->rowCount(), 0);
    EXPECT_EQ(p->cfcount, 0);
    ASSERT_TRUE(p->drawPicture()); // the ground, the name and the border only
}
