// The themed slider: clamping, events, the connected field, pointer mapping, keys, live and ghost
// dragging, and the track description the drawing is given.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "widgets/InterfaceKitSupport.h"
#include "widgets/ifkSlider.h"

namespace {

// Holds one slider on a shown window and logs its signals as words, so a test can compare both the
// number and the order of the events. The window is the slider's parent and deletes it.
struct Fixture {
    QWidget window;
    ifkSlider* slider;
    std::vector<std::string> events;

    explicit Fixture(int w = 200, int h = 27, int min = 0, int max = 100) {
        window.resize(400, 300);
        slider = new ifkSlider(&window);
        slider->setGeometry(10, 10, w, h);
        slider->Minimum = min;
        slider->Maximum = max;
        // The three handlers are connected before a test does anything, so every later change is
        // logged. They hold a pointer to this fixture, which must therefore stay where it was
        // built.
        QObject::connect(slider, &ifkSlider::ValueChanged, [this] { events.push_back("changed"); });
        QObject::connect(slider, &ifkSlider::DraggingStarted, [this] { events.push_back("started"); });
        QObject::connect(slider, &ifkSlider::DraggingStopped, [this] { events.push_back("stopped"); });
        window.show();
    }

    // Delivers the event at once, without the event loop, so value and log can be checked on the
    // next line. The default y of 13 is the middle row of a slider 27 high.
    void mouse(QEvent::Type type, int x, int y = 13) {
        const QPointF local(x, y);
        // On a release the left button is the one that changed but is no longer held, hence
        // NoButton in the state argument.
        QMouseEvent e(type, local, slider->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    }
};

} // namespace

TEST(IfkSlider, ValueIsClamped) {
    struct Case {
        int min, max, set, stored;
    };
    // With Minimum above Maximum the upper bound wins: 7 in 10..5 is raised to 10, then cut to 5.
    // Clamping in the other order would store 10. The last case sets 0, which a fresh slider
    // already holds, so clamping has to come before the test for an unchanged value.
    for (Case c : {Case{0, 100, 150, 100}, Case{0, 100, -5, 0}, Case{0, 100, 42, 42}, Case{10, 5, 7, 5},
                   Case{10, 5, 0, 5}, Case{-50, -10, 0, -10}}) {
        ifkSlider s;
        s.Minimum = c.min;
        s.Maximum = c.max;
        s.setValue(c.set);
        EXPECT_EQ(s.value(), c.stored) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST(IfkSlider, ChangesReachTheConnectedFieldAndTheOwner) {
    Fixture f(200, 27, -100, 100);
    QLineEdit field;
    f.slider->connectedControl = &field;
    f.slider->setValue(-7);
    EXPECT_EQ(field.text(), QString("-7"));
    EXPECT_EQ(f.events, std::vector<std::string>{"changed"});
    // A text the slider would never write, so a second write of -7 would show.
    field.setText("untouched");
    f.slider->setValue(-7); // the value it holds: nothing happens
    EXPECT_EQ(field.text(), QString("untouched"));
    EXPECT_EQ(f.events.size(), 1u);

    // A connected object that is no line edit gets no text, but the change is still signalled. The
    // same holds for null below.
    QObject notAField;
    f.slider->connectedControl = &notAField;
    f.slider->setValue(3);
    EXPECT_EQ(f.events.size(), 2u);
    f.slider->connectedControl = nullptr;
    f.slider->setValue(4);
    EXPECT_EQ(f.events.size(), 3u);
}

TEST(IfkSlider, PointerToValue) {
    Fixture f; // 200 wide; regular thumb
    const int t = f.slider->GetThumbWidth();
    ASSERT_EQ(t, InterfaceKitSupport::FixedSize(131));
    // One pixel of free track, the length less the thumb, is worth this much. The pointer marks
    // the middle of the thumb, so half a thumb is taken off before scaling.
    const double scale = 100.0 / (200 - t);
    struct Case {
        int x;
        int value;
    };
    // Positions within half a thumb of either end, or beyond it, give 0 or 100. At x 100 the exact
    // result is 50 for any thumb width, but the product is cut to an integer and rounding could
    // leave it just under 50, so the expectation uses the same arithmetic.
    for (Case c : {Case{0, 0}, Case{-30, 0}, Case{t / 2, 0}, Case{100, int(scale * (100 - t / 2.0))},
                   Case{200 - t / 2, 100}, Case{500, 100}})
        EXPECT_EQ(f.slider->GetValueFromCoords(c.x, 0), c.value) << "x " << c.x;

    // Higher than wide makes the slider vertical: y counts instead of x, and the value grows
    // downwards from 0 at the top.
    Fixture vertical(20, 200);
    EXPECT_EQ(vertical.slider->GetValueFromCoords(0, 100), int(scale * (100 - t / 2.0)));
    EXPECT_EQ(vertical.slider->GetValueFromCoords(0, 0), 0);

    // Length less thumb is zero or negative here, so the scale has no usable divisor and the
    // answer is 0.
    Fixture tiny(10, 5); // no longer than its thumb
    EXPECT_EQ(tiny.slider->GetValueFromCoords(5, 2), 0);
    Fixture none(0, 0);
    EXPECT_EQ(none.slider->GetValueFromCoords(0, 0), 0);
    none.slider->grab(); // draws nothing, divides by nothing

    // The pointer maps onto 0..Maximum and the setter clamps to Minimum.
    Fixture ranged(200, 27, 20, 100);
    // Live scrolling makes the press set the value at once. Without it the press would only move
    // the ghost.
    ranged.slider->LiveScroll = true;
    ranged.mouse(QEvent::MouseButtonPress, 0);
    EXPECT_EQ(ranged.slider->value(), 20);
}

TEST(IfkSlider, ArrowKeys) {
    Fixture f;
    f.slider->NumTickMarks = 4;
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int value;
    };
    // 100 over 4 tick marks makes a plain step 25, and Shift makes it 1. Each row starts from the
    // value the row before left: 1 - 25 stops at 0, 100 + 25 stays at 100. Up and Down jump to the
    // ends, and other keys change nothing.
    const Step steps[] = {{Qt::Key_Right, Qt::NoModifier, 25},   {Qt::Key_Right, Qt::ShiftModifier, 26},
                          {Qt::Key_Left, Qt::NoModifier, 1},     {Qt::Key_Left, Qt::NoModifier, 0},
                          {Qt::Key_Up, Qt::NoModifier, 100},     {Qt::Key_Right, Qt::NoModifier, 100},
                          {Qt::Key_Left, Qt::ShiftModifier, 99}, {Qt::Key_Down, Qt::NoModifier, 0},
                          {Qt::Key_A, Qt::NoModifier, 0}};
    for (const Step& s : steps) {
        QTest::keyClick(f.slider, s.key, s.mods);
        EXPECT_EQ(f.slider->value(), s.value) << "key " << s.key;
    }
    // Without tick marks the step is 10.
    f.slider->NumTickMarks = 0;
    QTest::keyClick(f.slider, Qt::Key_Right);
    EXPECT_EQ(f.slider->value(), 10);
    f.slider->Maximum = 2;
    f.slider->NumTickMarks = 4; // a step below 1 becomes 10
    // From 0 a step of 10 is cut at Maximum 2. A step of 0 or 1 would end at 0 or 1, so the 2
    // below shows which step was used.
    f.slider->setValue(0);
    QTest::keyClick(f.slider, Qt::Key_Right);
    EXPECT_EQ(f.slider->value(), 2);

    // A step past the ends of the 32-bit range stops at the bound.
    Fixture wide(200, 27, INT32_MIN, INT32_MAX);
    // A step of more than 3 from here leaves the range of int. Added in 32 bits it could wrap to
    // the far end, where clamping would no longer catch it.
    wide.slider->setValue(INT32_MAX - 3);
    QTest::keyClick(wide.slider, Qt::Key_Right);
    EXPECT_EQ(wide.slider->value(), INT32_MAX);
    wide.slider->setValue(INT32_MIN + 3);
    QTest::keyClick(wide.slider, Qt::Key_Left);
    EXPECT_EQ(wide.slider->value(), INT32_MIN);
}

TEST(IfkSlider, GhostDragTakesTheValueOnRelease) {
    Fixture f;
    f.slider->setValue(10);
    // Drops the event of the setValue above, so the log holds the drag alone.
    f.events.clear();
    f.mouse(QEvent::MouseButtonPress, 100);
    EXPECT_TRUE(f.slider->isThumbPressed());
    f.mouse(QEvent::MouseMove, 150);
    f.mouse(QEvent::MouseMove, 190);
    // Without LiveScroll the moves change only the ghost, and the held value waits for the
    // release.
    EXPECT_EQ(f.slider->value(), 10);
    EXPECT_EQ(f.slider->ghost(), f.slider->GetValueFromCoords(190, 0));
    f.mouse(QEvent::MouseButtonRelease, 190);
    // The value changes before the drag is reported as stopped, so a listener to DraggingStopped
    // reads the final value.
    EXPECT_EQ(f.events, (std::vector<std::string>{"started", "changed", "stopped"}));
    EXPECT_EQ(f.slider->value(), f.slider->GetValueFromCoords(190, 0));
    EXPECT_FALSE(f.slider->isThumbPressed());
}

TEST(IfkSlider, LiveDragFollowsThePointer) {
    Fixture f;
    f.slider->LiveScroll = true;
    f.mouse(QEvent::MouseButtonPress, 100);
    // In a live drag the press sets the value first and reports the start afterwards, the reverse
    // of the ghost drag.
    EXPECT_EQ(f.events, (std::vector<std::string>{"changed", "started"}));
    f.mouse(QEvent::MouseMove, 150);
    EXPECT_EQ(f.slider->value(), f.slider->GetValueFromCoords(150, 0));
    f.mouse(QEvent::MouseButtonRelease, 150);
    // The release is at the x of the last move, so it brings no new value and no further change
    // event.
    EXPECT_EQ(f.events, (std::vector<std::string>{"changed", "started", "changed", "stopped"}));
}

TEST(IfkSlider, DisabledSliderIgnoresTheMouse) {
    Fixture f;
    f.slider->setEnabled(false);
    // The events go straight to the slider, so the whole press, move and release must leave no
    // trace in it.
    f.mouse(QEvent::MouseButtonPress, 100);
    f.mouse(QEvent::MouseMove, 150);
    f.mouse(QEvent::MouseButtonRelease, 150);
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.slider->value(), 0);
}

TEST(IfkSlider, TrackKinds) {
    struct Case {
        int kind, size, max, track;
    };
    // For kind 1 a Maximum of 0 selects another track than a positive one: 7 becomes 8, 3 becomes
    // 4, 11 becomes 12. Kind 2 gives 5 for both sizes tried, and the unlisted kind 9 falls back to
    // 0.
    const Case cases[] = {{0, 0, 100, 2},  {0, 2, 100, 6}, {0, 3, 100, 10}, {1, 0, 100, 7}, {1, 2, 100, 3},
                          {1, 3, 100, 11}, {1, 0, 0, 8},   {1, 2, 0, 4},    {1, 3, 0, 12},  {2, 0, 100, 5},
                          {2, 3, 100, 5},  {3, 0, 100, 0}, {3, 2, 100, 1},  {3, 3, 100, 9}, {9, 2, 100, 0}};
    for (const Case& c : cases) {
        Fixture f(200, 27, 0, c.max);
        f.slider->setKind(c.kind);
        f.slider->setSize(c.size);
        EXPECT_EQ(f.slider->trackDescription().kind, c.track) << c.kind << "/" << c.size << "/" << c.max;
        f.slider->setValue(40);
        f.slider->grab(); // every kind draws
    }
    // Kind 2 at size 1 has a fixed height that replaces the widget's 27 pixels. At size 0 the
    // widget's own height is used.
    Fixture relevance;
    relevance.slider->setKind(2);
    relevance.slider->setSize(1);
    EXPECT_EQ(relevance.slider->trackDescription().bounds.height, float(InterfaceKitSupport::FixedSize(37)));
    relevance.slider->setSize(0);
    EXPECT_EQ(relevance.slider->trackDescription().bounds.height, 27.0f);
}

TEST(IfkSlider, AttributesThumbDirectionAndGhost) {
    Fixture f;
    // Focus counts only in an active window, and activation arrives later, so the test waits for
    // it. It then clears the focus, which the slider may have received with it.
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.slider->clearFocus();
    ifkSlider::TrackDrawInfo info = f.slider->trackDescription();
    EXPECT_EQ(info.attributes, 13);
    EXPECT_EQ(info.enableState, 0);
    EXPECT_EQ(info.thumbDir, 0);
    EXPECT_EQ(info.bounds.left, 10.0f);
    // Outside a drag the ghost rectangle has no width.
    EXPECT_EQ(f.slider->ghostRect().width, 0.0f);

    f.slider->setFocus();
    f.mouse(QEvent::MouseButtonPress, 100);
    info = f.slider->trackDescription();
    EXPECT_EQ(info.attributes, 37);
    const InterfaceKitSupport::FrameRecord ghost = f.slider->ghostRect();
    const int t = f.slider->GetThumbWidth();
    // The reverse of the pointer mapping: the ghost's share of the free track, cut to a whole
    // pixel, plus the slider's left of 10. With a thumb of 20 and a ghost of 50 that would be 10 +
    // 1.8 * 50 = 100.
    EXPECT_EQ(ghost.left, 10.0f + float(int((200.0 - t) / 100 * f.slider->ghost())));
    EXPECT_EQ(ghost.width, 12.0f);
    f.mouse(QEvent::MouseButtonRelease, 100);

    // The thumb is plain without tick marks. Once there are some, TickDirection chooses between 1
    // and 2.
    f.slider->NumTickMarks = 5;
    EXPECT_EQ(f.slider->trackDescription().thumbDir, 1);
    f.slider->TickDirection = 1;
    EXPECT_EQ(f.slider->trackDescription().thumbDir, 2);
    f.slider->grab();
    f.slider->setEnabled(false);
    EXPECT_EQ(f.slider->trackDescription().enableState, 1);

    Fixture vertical(27, 200);
    vertical.slider->clearFocus();
    EXPECT_EQ(vertical.slider->trackDescription().attributes, 12);

    // A ghost drag with Maximum 0 keeps the ghost at the start.
    Fixture empty(200, 27, 0, 0);
    // Pixels per value would be the free track divided by Maximum, so 0 needs an answer of its
    // own: the slider's left edge.
    empty.mouse(QEvent::MouseButtonPress, 150);
    EXPECT_EQ(empty.slider->ghostRect().left, 10.0f);
    empty.slider->grab();
}
