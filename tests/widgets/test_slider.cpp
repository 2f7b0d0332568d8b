/*
 * Drives a slider with made-up mouse events and checks which callbacks it raises, in what order
 * and with which values. A tracked press starts a timer, and the release is reported later, by the
 * next timer tick, mouse move or leave event, whichever comes first. The fixture swaps the shared
 * button probe for a flag, so a test decides when the button counts as released, while Log turns
 * callbacks into strings that can be compared as one list. Further tests cover putting the value
 * back after a release outside, presses handled by the owner, and values set from code.
 */
#include <QApplication>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "widgets/cSlider.h"

// Lets gtest print readable strings on failure. It stays outside the unnamed namespace because
// gtest finds it through the namespace of QString, the global one.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Asks the style where the thumb is, so the tests do not depend on the platform's look. The result
// fits the current value, range and size and must be fetched again after any of them changes.
QPoint handleCenter(cSlider& s) {
    QStyleOptionSlider opt;
    opt.initFrom(&s);
    opt.orientation = s.orientation();
    opt.minimum = s.minimum();
    opt.maximum = s.maximum();
    opt.sliderPosition = s.value();
    opt.sliderValue = s.value();
    opt.subControls = QStyle::SC_All;
    return s.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &s).center();
}

struct Log {
    std::vector<QString> events;
    // The handlers keep references to both the log and the slider, so the log must outlive any
    // callback. Moves are logged without coordinates, releases with them.
    void attach(cSlider& s) {
        s.MouseUp = [this](int x, int y, bool changed) {
            events.push_back(QString("up %1 %2 %3").arg(x).arg(y).arg(changed ? "changed" : "same"));
        };
        s.ValueChanged = [this, &s] { events.push_back(QString("value %1").arg(s.value())); };
        s.MouseMove = [this](int, int) { events.push_back("move"); };
        s.MouseExit = [this] { events.push_back("exit"); };
    }
};

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The probe is static and shared, and the replacement refers to this fixture, so the old
        // one is kept and put back in TearDown.
        saved = MouseUpTimer::mouseButtonIsDown;
        MouseUpTimer::mouseButtonIsDown = [this] { return buttonDown; };
        s = std::make_unique<cSlider>(Qt::Horizontal);
        s->setRange(0, 100);
        s->resize(200, 24);
        // Attached after the range is set, so the setup leaves no entries in the log.
        log.attach(*s);
        s->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The slider goes first, while the log and the replaced probe it may use still exist.
        s.reset();
        MouseUpTimer::mouseButtonIsDown = saved;
    }
    // Presses land on the thumb, so that the press itself does not page the value.
    void press(QPoint) {
        buttonDown = true;
        QTest::mousePress(s.get(), Qt::LeftButton, {}, handleCenter(*s));
    }
    void release(QPoint p) {
        // The flag drops before the event is sent, so a probe made while the release is handled
        // already sees the button up.
        buttonDown = false;
        QTest::mouseRelease(s.get(), Qt::LeftButton, {}, p);
    }
    void hover(QPoint p) {
        // The event reports no button even while the flag says one is down, so the same call
        // serves during a press and after it.
        QMouseEvent e(QEvent::MouseMove, p, s->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(s.get(), &e);
    }
    void exitSlider() {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(s.get(), &e);
    }
    bool buttonDown = false;
    std::function<bool()> saved;
    std::unique_ptr<cSlider> s;
    Log log;
};

} // namespace

TEST_F(SliderTest, ReleaseOfATrackedPressArrivesAtTheNextTimerTick) {
    press(QPoint(20, 10));
    EXPECT_TRUE(s->isDown());
    EXPECT_TRUE(s->endTimer()->isActive());
    EXPECT_EQ(s->endTimer()->interval(), 200);
    release(QPoint(30, 12));
    EXPECT_TRUE(log.events.empty()); // not yet: the timer has not looked
    // The wait ends as soon as the entry appears; 10 seconds is only the limit for a slow machine.
    // The position reported is that of the release, 30 and 12.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.events.empty(); }, 10000));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0], "up 30 12 same");
    EXPECT_FALSE(s->endTimer()->isActive());
    EXPECT_FALSE(s->isDown());
}

TEST_F(SliderTest, MouseMoveAfterTheReleaseReportsAtOnce) {
    press(QPoint(20, 10));
    release(QPoint(20, 10));
    hover(QPoint(44, 5));
    ASSERT_EQ(log.events.size(), 1u);
    // The position is that of the move, not of the release at 20 and 10. The move is used up by
    // the report, so no "move" entry follows.
    EXPECT_EQ(log.events[0], "up 44 5 same");
    EXPECT_FALSE(s->endTimer()->isActive());
    // Longer than the 200 ms interval, so a tick still pending would have added a second entry.
    QTest::qWait(260);
    EXPECT_EQ(log.events.size(), 1u); // exactly one release per press
    hover(QPoint(50, 5));
    EXPECT_EQ(log.events.back(), "move");
}

TEST_F(SliderTest, EveryButtonsPressEndsInOneMouseUp) {
    for (Qt::MouseButton b : {Qt::MiddleButton, Qt::RightButton}) {
        log.events.clear();
        buttonDown = true;
        QTest::mousePress(s.get(), b, {}, handleCenter(*s));
        EXPECT_TRUE(s->isDown());
        buttonDown = false;
        QTest::mouseRelease(s.get(), b, {}, QPoint(30, 12));
        hover(QPoint(31, 12));
        ASSERT_FALSE(log.events.empty());
        // Only the last entry is compared, so a value change caused by the press would not matter.
        EXPECT_EQ(log.events.back(), "up 31 12 same");
    }
}

TEST_F(SliderTest, MouseExitAfterTheReleaseReportsAtOnce) {
    press(QPoint(20, 10));
    release(QPoint(25, 10));
    exitSlider();
    ASSERT_EQ(log.events.size(), 1u);
    // A leave event has no position, so the one from the release is reported. The second leave
    // finds no press under way and is passed on as an exit.
    EXPECT_EQ(log.events[0], "up 25 10 same");
    exitSlider();
    EXPECT_EQ(log.events.back(), "exit");
}

TEST_F(SliderTest, MovesAndExitsDuringAPressAreNotPassedOn) {
    press(QPoint(20, 10));
    hover(QPoint(30, 10));
    exitSlider();
    EXPECT_TRUE(log.events.empty());
    release(QPoint(30, 10));
    hover(QPoint(31, 10));
    // The moves made during the press are dropped, not kept for later: only the release appears.
    EXPECT_EQ(log.events, std::vector<QString>({"up 31 10 same"}));
}

TEST_F(SliderTest, ValueChangesWithoutLiveScrollPassOnlyWhenTheValueDiffers) {
    s->setLiveScroll(false);
    s->setValue(10);
    s->Set(10);
    log.events.clear();
    press(QPoint(20, 10));
    s->setValue(30); // the user moves the thumb
    s->setValue(10); // and back
    release(QPoint(20, 10));
    hover(QPoint(20, 10));
    // Changes are compared with the value at the start of the press, 10, not with the previous
    // one. So 30 is passed, the return to 10 is not, and the release says "same".
    EXPECT_EQ(log.events, std::vector<QString>({"value 30", "up 20 10 same"}));
}

TEST_F(SliderTest, ValueChangesWithLiveScrollAlwaysPassAndMarkThePressChanged) {
    s->setLiveScroll(true);
    press(QPoint(20, 10));
    s->setValue(30);
    s->setValue(0);
    release(QPoint(20, 10));
    hover(QPoint(20, 10));
    // Here the value also ends where it began, at 0, yet the release says "changed": with live
    // scroll any change during the press counts.
    EXPECT_EQ(log.events, std::vector<QString>({"value 30", "value 0", "up 20 10 changed"}));
}

TEST_F(SliderTest, ReleaseOutsideWithAllowAbortPutsTheValueBack) {
    struct Case {
        const char* what;
        bool allowAbort;
        QPoint at;
        bool aborted;
    };
    // The slider is 200 by 24, so x 250 and y -3 lie outside. Putting the value back takes both
    // AllowAbort and a release outside.
    const Case cases[] = {
        {"outside, abort allowed", true, QPoint(250, 10), true},
        {"above, abort allowed", true, QPoint(20, -3), true},
        {"inside, abort allowed", true, QPoint(20, 10), false},
        {"outside, no abort", false, QPoint(250, 10), false},
    };
    for (const Case& c : cases) {
        s->setLiveScroll(true);
        s->AllowAbort = c.allowAbort;
        // Gives each case the same start of 40 without raising an event, whatever value the case
        // before left behind.
        s->Set(40);
        log.events.clear();
        press(QPoint(20, 10));
        s->setValue(70);
        release(c.at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !s->isDown(); }, 10000)) << c.what;
        if (c.aborted) {
            EXPECT_EQ(s->value(), 40) << c.what;
            // The return to 40 is announced through ValueChanged, but no MouseUp follows, so an
            // owner must not wait for one after an abort.
            EXPECT_EQ(log.events, std::vector<QString>({"value 70", "value 40"})) << c.what;
            EXPECT_FALSE(s->inControlRect) << c.what;
        } else {
            EXPECT_EQ(s->value(), 70) << c.what;
            ASSERT_EQ(log.events.size(), 2u) << c.what;
            EXPECT_TRUE(log.events[1].startsWith("up")) << c.what;
        }
        EXPECT_FALSE(s->isDown()) << c.what;
    }
}

TEST_F(SliderTest, OwnerDrivenPressEndsWithTheSlidersOwnReleaseAndNeverAborts) {
    s->setLiveScroll(true);
    s->AllowAbort = true;
    int drags = 0;
    // Returning true hands the press to the owner: HandleDrag is set and the timer stays off.
    s->MouseDown = [](int, int) { return true; };
    s->MouseDrag = [&](int, int) { ++drags; };
    press(QPoint(20, 10));
    EXPECT_TRUE(s->HandleDrag);
    EXPECT_FALSE(s->endTimer()->isActive());
    QTest::mouseMove(s.get(), QPoint(60, 10));
    s->setValue(55); // the owner moves the value
    release(QPoint(300, 40));
    EXPECT_EQ(s->value(), 55);
    ASSERT_FALSE(log.events.empty());
    // No timer tick or later move is needed here: the release event itself raises MouseUp. The
    // point lies outside with AllowAbort on, and still the 55 stays.
    EXPECT_EQ(log.events.back(), "up 300 40 changed");
    EXPECT_FALSE(s->HandleDrag);
    EXPECT_FALSE(s->isDown());
}

TEST_F(SliderTest, SetChangesTheValueSilently) {
    s->Set(25);
    EXPECT_EQ(s->value(), 25);
    EXPECT_EQ(s->InitialValue, 25);
    EXPECT_TRUE(log.events.empty());
    // The new value is the starting point of later comparisons.
    s->setLiveScroll(false);
    s->setValue(25);
    EXPECT_TRUE(log.events.empty());
    // A value different from 25, so that it would show if Set overwrote it.
    s->InitialValue = 3;
    s->Set(25); // the current value: nothing changes, not even the starting value
    EXPECT_EQ(s->InitialValue, 3);
}

TEST_F(SliderTest, RemoteUpdateActsLikeTheUser) {
    s->Set(10);
    s->RemoteUpdate(60);
    // The call raises the same pair of callbacks as a finished drag, with -99999 for both
    // coordinates in place of a pointer position. InitialValue stays at 10, which decides the last
    // step: going back to 10 equals the start and is not announced.
    EXPECT_EQ(log.events, std::vector<QString>({"value 60", "up -99999 -99999 changed"}));
    EXPECT_EQ(s->InitialValue, 10);
    log.events.clear();
    s->RemoteUpdate(60);
    EXPECT_TRUE(log.events.empty());
    // Back to the starting value: no ValueChanged, still the MouseUp.
    s->RemoteUpdate(10);
    EXPECT_EQ(log.events, std::vector<QString>({"up -99999 -99999 changed"}));
}

TEST_F(SliderTest, RemoteUpdateNeverAborts) {
    s->setLiveScroll(true);
    s->AllowAbort = true;
    // The coordinates reported for such an update lie outside the slider, which for a tracked
    // press would bring the old value back.
    s->RemoteUpdate(80);
    EXPECT_EQ(s->value(), 80);
}

TEST_F(SliderTest, DraggingTheThumbMovesTheValue) {
    // A real drag of the thumb with the default button probe.
    MouseUpTimer::mouseButtonIsDown = saved;
    s->setLiveScroll(true);
    // A rectangle of one pixel, so its center is the thumb's center itself.
    const QRect handle(handleCenter(*s), QSize(1, 1));
    QTest::mousePress(s.get(), Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(s.get(), handle.center() + QPoint(100, 0));
    QTest::mouseRelease(s.get(), Qt::LeftButton, {}, handle.center() + QPoint(100, 0));
    // A move of 100 pixels on a 200 pixel slider covers about half the range. The limit of 30
    // leaves room for thumb sizes and margins that differ between styles.
    EXPECT_GT(s->value(), 30);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.events.empty() && log.events.back().startsWith("up"); }, 10000));
    ASSERT_FALSE(log.events.empty());
    EXPECT_TRUE(log.events.back().startsWith("up")) << log.events.back().toStdString();
    EXPECT_TRUE(log.events.back().endsWith("changed"));
}

TEST(Slider, ZeroSizedSliderAndTimerWithoutOwnerAreHarmless) {
    cSlider s;
    s.resize(0, 0);
    s.open();
    s.MouseUpAction(); // no pointer seen yet: position from the cursor, outside a 0-size slider
    EXPECT_FALSE(s.inControlRect);
    MouseUpTimer t;
    t.start();
    // With no owner to report to, the tick just stops the timer.
    t.Event_Action();
    EXPECT_FALSE(t.isActive());
}
