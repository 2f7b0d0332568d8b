#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "widgets/DesignLayout.h"

using namespace DesignLayout;

// Readable rectangles and sizes in failures.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << 'x' << s.height(); }
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << p.x() << ',' << p.y(); }

// A control keeps its distance from the edges it is locked to; a size never goes below 0.
TEST(DesignLayout, AnchoredFollowsTheLockedEdges) {
    const QRect design(10, 20, 100, 50);
    struct Case {
        int locks, dw, dh;
        QRect expected;
    } cases[] = {
        {L | T, 30, 40, design},
        {L | T | R, 30, 40, QRect(10, 20, 130, 50)},
        {T | R, 30, 40, QRect(40, 20, 100, 50)},
        {L | B, 30, 40, QRect(10, 60, 100, 50)},
        {L | T | R | B, 30, 40, QRect(10, 20, 130, 90)},
        {L | T | R | B, -200, -80, QRect(10, 20, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(anchored(design, c.locks, c.dw, c.dh), c.expected) << c.locks;
}

TEST(DesignLayout, SystemFontIsPlainAtThePixelSize) {
    const QFont f = systemFont(11);
    EXPECT_EQ(f.pixelSize(), 11);
    EXPECT_FALSE(f.bold());
    QFont bold;
    bold.setBold(true);
    EXPECT_TRUE(systemFont(bold, 13).bold());
    EXPECT_EQ(systemFont(bold, 13).pixelSize(), 13);
}

// A window's frame goes inside the area: unchanged where it fits, moved in where it sticks out,
// shrunk to the area where it is larger, but never below its minimum (then its top-left is kept in).
TEST(DesignLayout, FitIntoKeepsTheFrameInsideTheArea) {
    const QRect area(0, 30, 1600, 970); // below a top panel
    struct Case {
        QRect frame;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {QRect(100, 100, 742, 780), {}, QRect(100, 100, 742, 780)}, // fits
        {QRect(0, 400, 742, 780), {}, QRect(0, 220, 742, 780)}, // runs past the bottom
        {QRect(1200, -50, 600, 400), {}, QRect(1000, 30, 600, 400)}, // past the right and the top
        {QRect(-900, 100, 600, 400), {}, QRect(0, 100, 600, 400)}, // past the left
        {QRect(50, 50, 1800, 1200), {}, QRect(0, 30, 1600, 970)}, // larger than the area
        {QRect(50, 50, 1800, 1200), QSize(1700, 500), QRect(0, 30, 1700, 970)}, // its minimum wins
        {QRect(300, 500, 600, 400), QSize(600, 1000), QRect(300, 30, 600, 1000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitInto(c.frame, area, c.minimum), c.expected) << testing::PrintToString(c.frame);
    EXPECT_EQ(fitInto(QRect(5000, 5000, 10, 10), QRect()), QRect(5000, 5000, 10, 10)); // no screen
}

// With the placement on, every window opens inside the screen's free area: at its design size where
// that fits, centred over the active window it comes from (or the screen), else fitted to the area.
TEST(DesignLayout, WindowsOpenInsideTheScreen) {
    placeWindowsOnScreen();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GT(area.width(), 500);
    ASSERT_GT(area.height(), 400);
    auto inside = [&](const QWidget& w) { return area.contains(w.frameGeometry()); };

    // Taller than the screen, nothing active: as wide as designed, as tall as the screen, centred.
    {
        QMainWindow tall;
        tall.resize(area.width() - 58, area.height() + 151);
        tall.show();
        EXPECT_TRUE(inside(tall)) << testing::PrintToString(tall.frameGeometry());
        EXPECT_EQ(tall.width(), area.width() - 58);
        EXPECT_EQ(tall.frameGeometry().height(), area.height());
        EXPECT_EQ(tall.frameGeometry().center().x(), area.center().x());
    }

    // A window that fits keeps its design size and opens over the window it came from.
    QMainWindow main;
    main.setGeometry(area.left() + 20, area.top() + 10, area.width() / 2, area.height() / 2);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(main.geometry().topLeft(), area.topLeft() + QPoint(20, 10)); // placed by the program: kept
    {
        QMainWindow list;
        list.resize(area.width() / 3, area.height() / 3);
        list.show();
        EXPECT_EQ(list.size(), QSize(area.width() / 3, area.height() / 3));
        EXPECT_EQ(list.frameGeometry().center(), main.frameGeometry().center());
        EXPECT_TRUE(inside(list));
    }

    // A fixed-size dialog larger than the screen cannot shrink: its top-left corner stays on screen.
    {
        QDialog fixed(&main);
        fixed.setFixedSize(area.width() + 100, area.height() + 100);
        fixed.show();
        EXPECT_EQ(fixed.size(), QSize(area.width() + 100, area.height() + 100));
        EXPECT_EQ(fixed.frameGeometry().topLeft(), area.topLeft());
    }

    // A window placed off the screen by its code is moved in, its size kept.
    {
        QMainWindow away;
        away.resize(300, 200);
        away.move(area.right() + 500, area.bottom() + 500);
        away.show();
        EXPECT_TRUE(inside(away)) << testing::PrintToString(away.frameGeometry());
        EXPECT_EQ(away.size(), QSize(300, 200));
    }

    // Only the first showing places a window: where the user then puts it, it stays.
    {
        QMainWindow again;
        again.resize(300, 200);
        again.show();
        again.hide();
        again.move(area.left() + 7, area.top() + 9);
        again.show();
        EXPECT_EQ(again.pos(), area.topLeft() + QPoint(7, 9));
    }
    placeWindowsOnScreen(false);
    QMainWindow unplaced;
    unplaced.resize(300, 200);
    unplaced.move(area.right() + 500, 0);
    unplaced.show();
    EXPECT_FALSE(inside(unplaced));
}
