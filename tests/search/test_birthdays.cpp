// The birthday list: twelve month headers, the persons of each month by the number of their day,
// the row texts, the everyone / living / deceased filter and the window's commands.
#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QTest>

#include "framework/StyleGrid.h"
#include "mainwindow/Window1Links.h"
#include "search/SearchWindows.h"
#include "search/winAfmaeli.h"
#include "search_fixture.h"
#include "translated_strings.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSegmentView.h"

using namespace searchtest;
using modeltest::addPerson;

namespace {

class BirthdaysTest : public SearchTest {
protected:
    QStringList texts(const winAfmaeli& w) {
        QStringList out;
        for (int r = 0; r < w.birthdayGrid->rowCount(); ++r) out << w.birthdayGrid->cellText(r, 1);
        return out;
    }
    void choose(winAfmaeli& w, int segment) {
        for (auto& s : w.listItems->Segment) s->Selected = false;
        w.listItems->Segment[size_t(segment)]->Selected = true;
        w.listItems_Action(w.listItems->Segment[size_t(segment)]);
    }
    const QString dead = QString::number(QDate::currentDate().year() - 10);
};

const QStringList kMonths = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                             "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

} // namespace

TEST_F(BirthdaysTest, AnEmptyDatabaseShowsTwelveMonthHeaders) {
    winAfmaeli w;
    w.init();
    EXPECT_EQ(texts(w), kMonths);
    for (int r = 0; r < 12; ++r) {
        const auto row = w.birthdayGrid->row(r);
        EXPECT_EQ(row->height, winAfmaeli::kHeaderHeight);
        EXPECT_EQ(row->cell(1).fontSize, winAfmaeli::kHeaderFontSize);
        EXPECT_EQ(row->cell(1).backColor, QColor(200, 200, 200));
        EXPECT_FALSE(row->itemData);
    }
    // The list only shows: a click on the header or the corner does not reorder it.
    EXPECT_FALSE(w.birthdayGrid->HandleColumnHeaderClicks);
    EXPECT_FALSE(w.birthdayGrid->HandleCornerButtonClicks);
    ASSERT_EQ(w.listItems->Segment.size(), 3u);
    EXPECT_TRUE(w.listItems->Segment[0]->Selected);
    EXPECT_EQ(w.listItems->Segment[2]->Caption, "Deceased");
    w.close();
}

TEST_F(BirthdaysTest, PersonsSitUnderTheirMonthByTheNumberOfTheirDay) {
    addPerson({"Tenth", "A", "10", "3", "1900", 0, 0, "", "1", "12", "1950"});
    addPerson({"Second", "B", "2", "3", "1900", 0, 0, "", "1", "12", "1950"});
    addPerson({"FifthOne", "C", "5", "3", "", 0, 0});
    addPerson({"FifthTwo", "D", "5", "3", "", 0, 0});
    addPerson({"December", "E", "31", "12", "", 0, 0});
    // Never listed: no day, day 0, a month with a leading zero or out of range.
    addPerson({"NoDay", "F", "", "3", "", 0, 0});
    addPerson({"DayZero", "G", "0", "3", "", 0, 0});
    addPerson({"LeadingZero", "H", "4", "03", "", 0, 0});
    addPerson({"Thirteen", "I", "4", "13", "", 0, 0});
    winAfmaeli w;
    w.init();
    const QStringList all = texts(w);
    ASSERT_EQ(all.size(), 12 + 5);
    const int march = int(all.indexOf("MARCH"));
    EXPECT_EQ(all.mid(march, 6), QStringList({"MARCH", "02 - Second B ( 50 )", "05 - FifthOne C ( 0 )",
                                              "05 - FifthTwo D ( 0 )", "10 - Tenth A ( 50 )", "APRIL"}));
    EXPECT_EQ(all.mid(int(all.indexOf("DECEMBER"))), QStringList({"DECEMBER", "31 - December E ( 0 )"}));
    w.close();
}

TEST_F(BirthdaysTest, TheSegmentsFilterTheLivingAndTheDeceased) {
    const int year = QDate::currentDate().year();
    addPerson({"Alive", "A", "1", "1", QString::number(year - 42), 0, 0});
    addPerson({"Gone", "B", "2", "1", "1900", 0, 0, "", "3", "1", "1950"});
    addPerson({"GoneByMonth", "C", "3", "1", "1900", 0, 0, "", "", "5", ""});
    addPerson({"TooOld", "D", "4", "1", "1800", 0, 0});
    winAfmaeli w;
    w.init();
    auto january = [&] {
        const QStringList all = texts(w);
        return all.mid(1, int(all.indexOf("FEBRUARY")) - 1);
    };
    const QString alive = QStringLiteral("01 - Alive A ( 42 )");
    const QStringList everyone = january();
    ASSERT_EQ(everyone.size(), 4);
    EXPECT_EQ(everyone[0], alive);
    EXPECT_EQ(everyone[1], "02 - Gone B ( 50 )");
    EXPECT_TRUE(everyone[2].startsWith("03 - GoneByMonth C ( ")); // deceased by the death month alone
    EXPECT_EQ(everyone[3], "04 - TooOld D ( 0 )"); // a living person of 111 or more shows 0
    choose(w, 1);
    EXPECT_EQ(w.listValue, 1);
    EXPECT_EQ(january(), QStringList({alive, "04 - TooOld D ( 0 )"}));
    choose(w, 2);
    EXPECT_EQ(w.listValue, 2);
    ASSERT_EQ(january().size(), 2);
    EXPECT_TRUE(january()[0].startsWith("02 - Gone B"));
    // Every month header stays, and the filter's segment chosen again fills the grid again.
    EXPECT_EQ(texts(w).size(), 12 + 2);
    modeltest::execOrFail("update person set d_ar = '1990' where f_nafn = 'Alive'");
    choose(w, 2);
    EXPECT_EQ(january().size(), 3);
    w.close();
}

// The segments carry their filter: when the texts change under the open window (the constants now
// answer a translation), each segment still filters as before.
TEST_F(BirthdaysTest, SegmentsKeepTheirFilterWhenTheTextsChange) {
    winAfmaeli w;
    w.init();
    testsupport::TranslatedStrings icelandic({{"Tungumal.kEveryone", QStringLiteral("Allir")},
                                              {"Tungumal.kLiving", QStringLiteral("Lifandi")},
                                              {"Tungumal.kDeceased", QStringLiteral("Látnir")}});
    ASSERT_TRUE(icelandic.loaded());
    EXPECT_EQ(w.listItems->Segment[2]->Caption, "Deceased");
    for (int segment : {2, 1, 0}) {
        choose(w, segment);
        EXPECT_EQ(w.listValue, segment);
    }
    w.close();
}

// Every refill gives each row its own height: a person row that takes the place of an earlier
// fill's month header is as high as any person row, not 20.
TEST_F(BirthdaysTest, RowsKeepTheirHeightsAcrossRefills) {
    for (int day = 1; day <= 6; ++day)
        addPerson({QStringLiteral("Living%1").arg(day), "A", QString::number(day), "1", "1950", 0, 0});
    addPerson({"Gone", "B", "7", "1", "1900", 0, 0, "", "3", "1", "1950"});
    winAfmaeli w;
    w.init();
    auto heightsAreRight = [&w] {
        const auto* grid = w.birthdayGrid;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const bool header = kMonths.contains(grid->cellText(r, 1));
            const int want = header ? winAfmaeli::kHeaderHeight : grid->defaultRowHeight();
            if (grid->rowHeight(r) != want) {
                ADD_FAILURE() << "row " << r << " (" << grid->cellText(r, 1).toStdString() << ") is "
                              << grid->rowHeight(r) << " high";
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(heightsAreRight());
    for (int segment : {2, 0, 1, 2}) {
        choose(w, segment);
        EXPECT_TRUE(heightsAreRight()) << "after segment " << segment;
    }
    w.close();
}

// OK is the default button: Return and Enter close the window wherever the focus is in it.
TEST_F(BirthdaysTest, ReturnPressesOk) {
    addPerson({"Someone", "A", "1", "1", "1950", 0, 0});
    struct Case {
        Qt::Key key;
        int focus; // 0 the grid, 1 the segments, 2 the window
    };
    for (const Case c : {Case{Qt::Key_Return, 0}, Case{Qt::Key_Enter, 1}, Case{Qt::Key_Return, 2}}) {
        QPointer<winAfmaeli> w = new winAfmaeli;
        w->init();
        w->activateWindow();
        QWidget* target = c.focus == 0   ? static_cast<QWidget*>(w->birthdayGrid)
                          : c.focus == 1 ? static_cast<QWidget*>(w->listItems)
                                         : static_cast<QWidget*>(w.data());
        target->setFocus();
        QTest::keyClick(target, c.key);
        EXPECT_TRUE(waitUntil([&w] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return w.isNull();
        })) << "key "
            << c.key << " focus " << c.focus;
        if (w) delete w.data();
    }
    // Other keys leave it open.
    winAfmaeli w;
    w.init();
    QTest::keyClick(w.birthdayGrid, Qt::Key_Down);
    QTest::keyClick(&w, Qt::Key_A);
    EXPECT_TRUE(w.isVisible());
    w.close();
}

TEST_F(BirthdaysTest, CloseWindowAndTheWindowMenuAreHandled) {
    auto* w = new winAfmaeli;
    w->init();
    for (const char* item : {"SkraLokaGlugga", "WindowHide", "WindowMinimize", "WindowZoom"})
        EXPECT_TRUE(w->handlesMenuItem(item)) << item;
    EXPECT_TRUE(w->menuItemAction("WindowHide"));
    EXPECT_FALSE(w->isVisible());
    w->show();
    QPointer<winAfmaeli> alive(w);
    EXPECT_TRUE(w->menuItemAction("SkraLokaGlugga"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()); // freed when closed
}

TEST_F(BirthdaysTest, TheMainWindowsBirthdaysEntryOpensANewWindowEachTime) {
    Window1Links links;
    registerSearchWindows(links);
    auto open = [] {
        QList<winAfmaeli*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<winAfmaeli*>(w); b && b->isVisible()) out << b;
        return out;
    };
    links.birthdays();
    links.birthdays();
    const auto windows = open();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->birthdayGrid->rowCount(), 12);
    for (auto* w : windows) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open().isEmpty());
}
