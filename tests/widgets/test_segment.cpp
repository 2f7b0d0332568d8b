// The segmented control: layout, hit tests, selection modes driven by real mouse and key events,
// tool tips, rollover, the faces the drawing is told, and the built-in backgrounds.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

#include "widgets/InterfaceKitSupport.h"
#include "widgets/ifkSegmentView.h"

namespace {

// A shown window holding one segmented control of the given width and segment widths.
struct Fixture {
    // The view is a child of the window, so Qt deletes it together with the window and nothing
    // here deletes it by hand.
    QWidget window;
    ifkSegmentView* view;
    std::vector<SegmentViewPiecePtr> acted;

    // The control sits at (10, 10) in the window and is 30 pixels high, but the x values used by
    // the tests count from the control's own left edge. A width of -1 asks for an automatic width.
    // Each segment gets its index twice: in its caption, "S0", "S1" and so on, and as its Tag.
    explicit Fixture(int width, const std::vector<int>& widths, int mode = 0, int style = 0) {
        window.resize(width + 40, 80);
        view = new ifkSegmentView(&window);
        view->setGeometry(10, 10, width, 30);
        view->Mode = mode;
        view->setStyle(style);
        int i = 0;
        for (int w : widths) {
            view->AddSegment(QString("S%1").arg(i), nullptr, i);
            // AddSegment leaves Width at -1, so the wanted width is written to the piece just
            // appended.
            view->Segment.back()->Width = w;
            ++i;
        }
        // The handler keeps the address of this Fixture, so the object must stay where it was
        // built; its QWidget member already rules out copying. The list records actions in order,
        // repeats included.
        QObject::connect(view, &ifkSegmentView::Action, [this](SegmentViewPiecePtr p) { acted.push_back(p); });
        window.show();
        view->grab(); // one drawing pass: the automatic width is known from here on
    }

    // sendEvent calls the view directly, so the effects of an event are there when this returns
    // and no event loop has to run. The fixed y of 10 lies inside the height of 30. Drag and hover
    // are both MouseMove and differ in the buttons argument alone.
    void send(QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF local(x, 10);
        QMouseEvent e(type, local, view->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    void press(int x) { send(QEvent::MouseButtonPress, x, Qt::LeftButton); }
    void drag(int x) { send(QEvent::MouseMove, x, Qt::LeftButton); }
    void hover(int x) { send(QEvent::MouseMove, x, Qt::NoButton); }
    // Qt reports the buttons still held after the event, hence none once the only button is let
    // go.
    void release(int x) { send(QEvent::MouseButtonRelease, x, Qt::NoButton); }
    void click(int x) {
        press(x);
        release(x);
    }
    SegmentViewPiecePtr seg(int i) { return view->Segment[size_t(i)]; }
};

} // namespace

TEST(SegmentView, CountAndNewSegments) {
    ifkSegmentView v;
    // Count gives the index of the last segment, not the number of segments: -1 when empty, 0 with
    // one segment, 2 with three.
    EXPECT_EQ(v.Count(), -1);
    v.AddSegment(QString(), nullptr, QVariant());
    EXPECT_EQ(v.Count(), 0);
    const SegmentViewPiecePtr p = v.Segment[0];
    EXPECT_TRUE(p->Enabled);
    EXPECT_FALSE(p->Selected);
    EXPECT_FALSE(p->Pressed);
    EXPECT_FALSE(p->Unclickable);
    EXPECT_EQ(p->Width, -1);
    EXPECT_FALSE(p->icon);
    EXPECT_FALSE(p->Tag.isValid());
    v.AddSegment("b");
    v.AddSegment("c");
    EXPECT_EQ(v.Count(), 2);
    // The divisor is the real number of segments, 3, and not the 2 that Count returns. The empty
    // control below gives 0 instead of dividing by zero.
    EXPECT_EQ(v.oldsegWidth(), double(v.width()) / 3);
    ifkSegmentView empty;
    EXPECT_EQ(empty.oldsegWidth(), 0.0);
}

TEST(SegmentView, AutomaticWidths) {
    struct Case {
        int width;
        std::vector<int> widths;
        std::vector<int> expected;
    };
    // In the first row 124 + 50 + 124 fills 298 of 300 pixels. The results are whole pixels, so
    // the rest varies: 50 + 51 + 51 + 50 leaves 1 pixel of 203, and three times 33 leaves 1 of
    // 100. Fixed widths are not stretched: 30 + 40 stay as given in a control of 80.
    const Case cases[] = {
        {300, {-1, 50, -1}, {124, 50, 124}},
        {100, {-1, -1, -1}, {33, 33, 33}},
        {203, {50, -1, 50}, {50, 101, 50}},
        {203, {50, -1, -1, 50}, {50, 51, 51, 50}},
        {0, {-1, -1}, {0, 0}}, // never drawn: no automatic width, nothing breaks
        {80, {30, 40}, {30, 40}},
    };
    for (const Case& c : cases) {
        Fixture f(c.width, c.widths);
        EXPECT_EQ(f.view->segmentWidths(f.view->autoSegWidth()), c.expected) << "width " << c.width;
    }
    // Without segments there is nothing to share the width among, so the automatic width is 0 and
    // a hit test finds nothing.
    Fixture none(100, {});
    EXPECT_EQ(none.view->autoSegWidth(), 0.0);
    EXPECT_FALSE(none.view->selectSeg(50));
}

TEST(SegmentView, HitTestEdgesAndStates) {
    Fixture f(300, {-1, 50, -1});
    struct Case {
        int x;
        int index;
    };
    // The widths 124, 50 and 124 put the edges at 0, 124, 174 and 298. A hit must lie strictly
    // between two edges: 123 belongs to segment 0, 125 to segment 1, and 124 to neither.
    for (Case c : {Case{0, -1}, Case{1, 0}, Case{123, 0}, Case{124, -1}, Case{125, 1}, Case{173, 1}, Case{174, -1},
                   Case{175, 2}, Case{297, 2}, Case{298, -1}, Case{400, -1}}) {
        const SegmentViewPiecePtr hit = f.view->selectSeg(c.x);
        EXPECT_EQ(hit, c.index < 0 ? nullptr : f.seg(c.index)) << "x " << c.x;
    }
    f.seg(1)->Unclickable = true;
    EXPECT_FALSE(f.view->selectSeg(150));
    // Cleared again so that Enabled alone can cause the next miss; either flag is enough to hide a
    // segment from selectSeg.
    f.seg(1)->Unclickable = false;
    f.seg(1)->Enabled = false;
    EXPECT_FALSE(f.view->selectSeg(150));
}

TEST(SegmentView, BeforeTheFirstDrawingAutomaticSegmentsAreNotHit) {
    QWidget window;
    auto* v = new ifkSegmentView(&window);
    v->resize(100, 20);
    v->AddSegment("a");
    window.show(); // shown, but not painted yet
    EXPECT_FALSE(v->selectSeg(10));
    // grab paints at once, without the event loop, and that pass leaves behind the automatic width
    // selectSeg needs. Code that hit-tests earlier must expect null even for a point inside the
    // control.
    v->grab();
    EXPECT_EQ(v->selectSeg(10), v->Segment[0]);
}

TEST(SegmentView, SelectionModes) {
    { // mode 0: one selected; clicking it again acts again
        Fixture f(300, {-1, -1, -1}, 0);
        // Set directly, without an event, so that the first click has an old selection to clear.
        f.seg(2)->Selected = true;
        f.click(50);
        f.click(50);
        // A fatal check, because the elements are indexed next.
        ASSERT_EQ(f.acted.size(), 2u);
        EXPECT_EQ(f.acted[0], f.seg(0));
        EXPECT_TRUE(f.seg(0)->Selected);
        EXPECT_FALSE(f.seg(2)->Selected);
        EXPECT_EQ(f.view->SelectedSegment(), f.seg(0));
        // Pressed lasts only from press to release, while Selected stays.
        EXPECT_FALSE(f.seg(0)->Pressed);
    }
    { // mode 1: toggles; the lowest selected index is the selected segment
        Fixture f(300, {-1, -1, -1}, 1);
        f.click(150);
        f.click(250);
        // Segments 1 and 2 are both selected here. The second click on 150 switches segment 1 off,
        // which leaves 2 as the answer, and the second click on 250 leaves none.
        EXPECT_EQ(f.view->SelectedSegment(), f.seg(1));
        f.click(150);
        EXPECT_EQ(f.view->SelectedSegment(), f.seg(2));
        f.click(250);
        EXPECT_FALSE(f.view->SelectedSegment());
        // Switching a segment off raises Action just like switching it on, so four clicks give
        // four entries.
        EXPECT_EQ(f.acted.size(), 4u);
    }
    { // mode 2: momentary
        Fixture f(300, {-1, -1, -1}, 2);
        f.click(150);
        EXPECT_EQ(f.acted.size(), 1u);
        // The click was reported but left no selection behind, so an owner in this mode has to
        // react to Action and cannot ask for the selected segment later.
        EXPECT_FALSE(f.view->SelectedSegment());
    }
    { // another mode: no change, no event
        Fixture f(300, {-1, -1, -1}, 7);
        f.click(150);
        EXPECT_TRUE(f.acted.empty());
    }
}

TEST(SegmentView, PressDragAndRelease) {
    Fixture f(300, {-1, -1, -1});
    f.press(50);
    EXPECT_TRUE(f.seg(0)->Pressed);
    // Moving with the button held hands the pressed look from segment 0 to segment 1; the release
    // then acts on the segment under the pointer, not on the one first pressed.
    f.drag(150);
    EXPECT_FALSE(f.seg(0)->Pressed);
    EXPECT_TRUE(f.seg(1)->Pressed);
    f.drag(400); // over no segment: the last pressed stays pressed
    EXPECT_TRUE(f.seg(1)->Pressed);
    f.drag(150);
    f.release(150);
    ASSERT_EQ(f.acted.size(), 1u);
    EXPECT_EQ(f.acted[0], f.seg(1));
    EXPECT_FALSE(f.seg(1)->Pressed);

    f.press(50);
    // The press at 50 would have acted on segment 0. The count stays at 1, and Pressed must still
    // be cleared or the segment would go on looking held down.
    f.release(400); // released outside every segment: cancelled
    EXPECT_EQ(f.acted.size(), 1u);
    EXPECT_FALSE(f.seg(0)->Pressed);

    // A press on a boundary or on an unclickable segment, released over a segment, acts there.
    f.seg(2)->Unclickable = true;
    // What counts is where the button comes up. The second pair starts on the unclickable segment
    // 2 and ends on segment 0, and the action goes to 0.
    f.press(100);
    f.release(150);
    f.press(250);
    f.release(50);
    ASSERT_EQ(f.acted.size(), 3u);
    EXPECT_EQ(f.acted[1], f.seg(1));
    EXPECT_EQ(f.acted[2], f.seg(0));
}

TEST(SegmentView, Keys) {
    Fixture f(400, {-1, -1, -1, -1}, 2);
    f.seg(2)->Unclickable = true;
    // The focus index starts at 0, so the first Right leads to 1.
    QTest::keyClick(f.view, Qt::Key_Right);
    EXPECT_EQ(f.view->focusIndex(), 1);
    QTest::keyClick(f.view, Qt::Key_Right);
    EXPECT_EQ(f.view->focusIndex(), 3); // skips the unclickable segment
    QTest::keyClick(f.view, Qt::Key_Right);
    EXPECT_EQ(f.view->focusIndex(), 3); // no wrap-around
    // Tab steps forward like Right, and at the last segment it leaves the index unchanged too.
    QTest::keyClick(f.view, Qt::Key_Tab);
    EXPECT_EQ(f.view->focusIndex(), 3);
    // From 3 two presses are enough, 3 to 1 to 0, since segment 2 is skipped. The other three show
    // that the index stops at 0 instead of going below it or wrapping round.
    for (int i = 0; i < 5; ++i) QTest::keyClick(f.view, Qt::Key_Left);
    EXPECT_EQ(f.view->focusIndex(), 0);
    QTest::keyClick(f.view, Qt::Key_Tab);
    EXPECT_EQ(f.view->focusIndex(), 1);

    // The last segment unclickable: the focus index ends on it.
    f.seg(2)->Unclickable = false;
    f.seg(3)->Unclickable = true;
    // From 1 the index goes to 2 and then to 3. An unclickable segment is skipped only while a
    // clickable one lies beyond it.
    QTest::keyClick(f.view, Qt::Key_Right);
    QTest::keyClick(f.view, Qt::Key_Right);
    EXPECT_EQ(f.view->focusIndex(), 3);

    // Space in mode 2 acts on the focused segment and leaves Selected alone.
    QTest::keyClick(f.view, Qt::Key_Left);
    QTest::keyClick(f.view, Qt::Key_Space);
    ASSERT_EQ(f.acted.size(), 1u);
    // Left moved the index from 3 back to 2, which is clickable again by now, so Space finds a
    // segment to act on.
    EXPECT_EQ(f.acted[0], f.seg(2));
    EXPECT_FALSE(f.seg(2)->Selected);
    EXPECT_FALSE(f.seg(2)->Pressed);
}

TEST(SegmentView, DisabledSegmentsTakeNoFocus) {
    Fixture f(500, {-1, -1, -1, -1, -1}, 2, 1);
    // A second widget that can take the focus, so that it can be moved away from the control and
    // back, making the control choose its focus index afresh.
    QLineEdit* other = new QLineEdit(&f.window);
    other->setGeometry(10, 45, 100, 20);
    other->show();
    f.window.activateWindow();
    // Qt gives a widget the real keyboard focus only in the active window, so the focus checks
    // below would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    // Only segments 1 and 3 remain for the focus.
    for (int i : {0, 2, 4}) f.seg(i)->Enabled = false;

    other->setFocus();
    f.view->setFocus();
    ASSERT_TRUE(f.view->hasKeyboardFocus());
    EXPECT_EQ(f.view->focusIndex(), 1) << "the first enabled segment";
    struct Step {
        Qt::Key key;
        int index;
    };
    // Right goes from 1 over the disabled 2 to 3 and stays there, because 4 is disabled. Left goes
    // back to 1 and stays, because 0 is disabled. Unlike an unclickable last segment, a disabled
    // one is not taken as the final stop.
    for (const Step& s : {Step{Qt::Key_Right, 3}, Step{Qt::Key_Right, 3}, Step{Qt::Key_Left, 1}, Step{Qt::Key_Left, 1},
                          Step{Qt::Key_Tab, 3}}) {
        // Asked for again in each round, so that a step does not depend on what the key before it
        // did to the focus.
        f.view->setFocus();
        QTest::keyClick(f.view, s.key);
        EXPECT_EQ(f.view->focusIndex(), s.index) << "key " << s.key;
        EXPECT_TRUE(f.seg(f.view->focusIndex())->Enabled);
    }
    // Tab on the last enabled segment leaves the index there.
    f.view->setFocus();
    QTest::keyClick(f.view, Qt::Key_Tab);
    EXPECT_EQ(f.view->focusIndex(), 3);

    // The focus index left on a segment that was disabled since moves to an enabled one.
    f.seg(3)->Enabled = false;
    // Disabling the segment does not move the index by itself in this test; it is looked at after
    // the control has lost and regained the focus.
    other->setFocus();
    f.view->setFocus();
    EXPECT_EQ(f.view->focusIndex(), 1);
    // Bit 4 of the adornment marks the face that shows the keyboard focus. The mask leaves the
    // other bits out of the comparison.
    EXPECT_EQ(f.view->themeFaces()[1].adornment & 4, 4);

    // With no enabled segment the control passes the focus on.
    f.seg(1)->Enabled = false;
    // The focus starts on the line edit and must end there, although the control was asked to take
    // it.
    other->setFocus();
    f.view->setFocus();
    EXPECT_NE(QApplication::focusWidget(), f.view);
    EXPECT_FALSE(f.view->hasKeyboardFocus());
    EXPECT_TRUE(other->hasFocus());
    for (const auto& face : f.view->themeFaces()) EXPECT_EQ(face.adornment & 4, 0);
}

TEST(SegmentView, DisabledIconsGoThroughTheDisabledFilter) {
    namespace IKS = InterfaceKitSupport;
    for (int style : {0, 1, 2, 4}) {
        // The fixed widths of 40 put the two icon segments at columns 0 and 40, where the pixel
        // check below looks for them.
        Fixture f(200, {40, 40, -1}, 2, style);
        f.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
        for (int i = 0; i < 2; ++i) {
            // Without a caption the icon is the only dark thing in the segment, so no text can
            // decide the darkest pixel.
            f.seg(i)->Caption.clear();
            f.seg(i)->icon = IKS::buttonIcon(IKS::Add);
        }
        f.seg(0)->Enabled = false;
        const auto faces = f.view->captionFaces();
        ASSERT_EQ(faces.size(), 3u);
        EXPECT_EQ(faces[0].iconStyle, IKS::ifkIconStyle::Disabled) << "style " << style;
        EXPECT_EQ(faces[0].active, 0);
        EXPECT_NE(faces[1].iconStyle, IKS::ifkIconStyle::Disabled) << "style " << style;

        // Drawn: the disabled plus sign is lighter than the live one.
        const QImage img = f.view->grab().toImage();
        // Finds the lowest grey value in columns left + 4 to left + 35 over the full height. The 4
        // pixels left out on either side keep segment borders from counting as part of the icon.
        // Image pixels are taken as widget coordinates, which holds at a device pixel ratio of 1.
        auto darkest = [&img](int left) {
            int v = 255;
            for (int y = 0; y < img.height(); ++y)
                for (int x = left + 4; x < left + 36; ++x) v = std::min(v, qGray(img.pixel(x, y)));
            return v;
        };
        // The gap of 40 grey levels keeps small differences in smoothing from passing as the
        // disabled look.
        EXPECT_GT(darkest(0), darkest(40) + 40) << "style " << style;
    }
}

TEST(SegmentView, KeysOnAControlWithoutSegments) {
    Fixture f(200, {});
    for (auto key : {Qt::Key_Right, Qt::Key_Space, Qt::Key_Left, Qt::Key_Tab, Qt::Key_A}) QTest::keyClick(f.view, key);
    EXPECT_TRUE(f.acted.empty());

    // Segments removed by the owner while the focus lay on the last one.
    Fixture g(200, {-1, -1, -1});
    QTest::keyClick(g.view, Qt::Key_Right);
    QTest::keyClick(g.view, Qt::Key_Right);
    // Two Rights put the focus index at 2, and now only index 0 exists. Segment is open to the
    // owner, so a key must cope with an index past the end; Space then does nothing.
    g.view->Segment.resize(1);
    QTest::keyClick(g.view, Qt::Key_Space);
    EXPECT_TRUE(g.acted.empty());
}

TEST(SegmentView, ToolTipsFollowThePointer) {
    Fixture f(300, {-1, -1, -1});
    f.seg(0)->ToolTip = "first";
    f.seg(1)->ToolTip = "second";
    f.seg(2)->ToolTip = "third";
    // selectSeg returns null for a disabled segment, so the tool tip cannot depend on that lookup
    // alone.
    f.seg(2)->Enabled = false;
    f.hover(50);
    EXPECT_EQ(f.view->toolTip(), QString("first"));
    f.hover(150);
    EXPECT_EQ(f.view->toolTip(), QString("second"));
    // A disabled segment still tells what it is for; an unclickable one shows nothing.
    f.hover(250);
    EXPECT_EQ(f.view->toolTip(), QString("third"));
    f.seg(2)->Unclickable = true;
    // The pointer has not moved, but the tool tip is worked out on a mouse move, so another one is
    // sent to make the control see the flag.
    f.hover(250);
    EXPECT_EQ(f.view->toolTip(), QString());
}

TEST(SegmentView, RolloverInStyleFour) {
    Fixture f(300, {-1, -1, -1}, 0, 4);
    f.hover(150);
    EXPECT_EQ(f.view->mouseOverSegment(), 1);
    // In this test state 6 is what the face under the pointer reports; the index returns to -1
    // once the pointer leaves.
    EXPECT_EQ(f.view->themeFaces()[1].state, 6);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.view, &leave);
    EXPECT_EQ(f.view->mouseOverSegment(), -1);
}

TEST(SegmentView, FacesPositionsAdornmentsAndStates) {
    Fixture f(300, {-1, -1, -1}, 0, 1);
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.seg(1)->Selected = true;
    f.seg(2)->Pressed = true;
    f.seg(0)->Enabled = false;
    // Takes away the focus bit, so the adornments below depend on position alone.
    f.view->clearFocus();
    auto faces = f.view->themeFaces();
    ASSERT_EQ(faces.size(), 3u);
    struct Want {
        int position, adornment, value, state;
    };
    // Position runs 0, 1, 2 for first, middle and last. Adornment 16 is on the faces that have a
    // neighbour to the right, so the last has 0. Value is 1 for the selected segment. State is 0
    // for the disabled, 1 for the plain and 2 for the pressed segment.
    const Want want[] = {{0, 16, 0, 0}, {1, 16, 1, 1}, {2, 0, 0, 2}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(faces[i].button);
        EXPECT_EQ(faces[i].kind, 1);
        EXPECT_EQ(faces[i].position, want[i].position) << i;
        EXPECT_EQ(faces[i].adornment, want[i].adornment) << i;
        EXPECT_EQ(faces[i].value, want[i].value) << i;
        EXPECT_EQ(faces[i].state, want[i].state) << i;
    }
    // The keyboard focus shows on the segment at the focus index (the disabled first one takes none).
    f.view->setFocus();
    ASSERT_TRUE(f.view->hasKeyboardFocus());
    EXPECT_EQ(f.view->focusIndex(), 1);
    faces = f.view->themeFaces();
    // The focus bit is added to the neighbour bit: 16 + 4 on the middle face, and later 0 + 4 on
    // the last one.
    EXPECT_EQ(faces[1].adornment, 16 + 4);
    EXPECT_EQ(faces[0].adornment, 16);
    QTest::keyClick(f.view, Qt::Key_Right);
    faces = f.view->themeFaces();
    EXPECT_EQ(faces[2].adornment, 4);
    EXPECT_EQ(faces[1].adornment, 16);

    Fixture single(100, {-1});
    faces = single.view->themeFaces();
    ASSERT_EQ(faces.size(), 1u);
    // A lone segment is both first and last and has its own position, 3; with no neighbour its
    // adornment is 0.
    EXPECT_EQ(faces[0].position, 3);
    EXPECT_EQ(faces[0].adornment, 0);

    Fixture buttons(300, {-1, -1}, 0, 2);
    buttons.view->setSize(2);
    faces = buttons.view->themeFaces();
    EXPECT_TRUE(faces[0].button);
    EXPECT_EQ(faces[0].kind, 31);
    // The automatic width is cut to whole pixels before 1 is added, so a fraction does not widen
    // the button.
    EXPECT_EQ(faces[0].rect.width(), int(buttons.view->autoSegWidth()) + 1);
}

TEST(SegmentView, TagsAndTheActedPiece) {
    Fixture f(300, {-1, -1, -1}, 0);
    // With a duplicate tag the lowest index wins, so segment 2 can no longer be found by tag.
    f.seg(2)->Tag = 1; // shares the tag of segment 1
    EXPECT_EQ(f.view->SegmentByTag(1), f.seg(1));
    EXPECT_EQ(f.view->SegmentByTag(0), f.seg(0));
    EXPECT_FALSE(f.view->SegmentByTag(42));
    f.click(250);
    ASSERT_EQ(f.acted.size(), 1u);
    f.acted[0]->Caption = "changed"; // the handler holds the piece itself
    EXPECT_EQ(f.seg(2)->Caption, QString("changed"));
}

TEST(SegmentView, BackgroundPictures) {
    ifkSegmentView v;
    // No picture exists until a style that has one is set; setStyle then makes it without the
    // control being shown or drawn.
    EXPECT_FALSE(v.backgroundPicture());
    v.setStyle(3);
    framework::PicturePtr p = v.backgroundPicture();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->width(), 4);
    ASSERT_EQ(p->height(), 25);
    struct Px {
        int x, y;
        QColor c;
    };
    // The samples cover the border rows 0 and 24, the first and last inner rows 1 and 23, and rows
    // 12 and 13 in the middle. Columns differ inside but not in purpose by row: row 1 has grey in
    // column 0 and blue in column 2.
    for (Px px : {Px{0, 0, QColor(140, 140, 140)}, Px{3, 24, QColor(128, 128, 128)}, Px{0, 1, QColor(235, 235, 235)},
                  Px{2, 1, QColor(132, 177, 235)}, Px{1, 12, QColor(210, 210, 210)}, Px{3, 12, QColor(189, 197, 208)},
                  Px{2, 13, QColor(82, 172, 237)}, Px{0, 23, QColor(242, 242, 242)}, Px{3, 23, QColor(203, 219, 233)}})
        EXPECT_EQ(QColor(p->image().pixel(px.x, px.y)), px.c) << px.x << "," << px.y;

    v.setStyle(4);
    p = v.backgroundPicture();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->width(), 1);
    ASSERT_EQ(p->height(), 25);
    EXPECT_EQ(QColor(p->image().pixel(0, 0)), QColor(233, 233, 233));
    EXPECT_EQ(QColor(p->image().pixel(0, 23)), QColor(208, 208, 208));
    EXPECT_EQ(QColor(p->image().pixel(0, 24)), QColor(147, 147, 147));

    v.setStyle(0); // other styles keep the picture
    // This compares pointers, so the picture is kept, not rebuilt. Having a picture therefore does
    // not tell which style is set.
    EXPECT_EQ(v.backgroundPicture(), p);
}

TEST(SegmentView, OpenIsRaisedOnceWhenShown) {
    QWidget window;
    auto* v = new ifkSegmentView(&window);
    int opened = 0;
    // The handler adds a segment, so a second Open would show in the segments as well as in the
    // counter: Count would be 1 instead of 0.
    QObject::connect(v, &ifkSegmentView::Open, [&] {
        ++opened;
        v->AddSegment("added in Open");
    });
    window.show();
    window.hide();
    window.show();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(v->Count(), 0);
}

TEST(SegmentView, ShowingTheControlRunsNoEventsOfTheApplication) {
    // A window with a grid whose scroll bars keep animations: showing it must not let the event
    // loop run (deleting objects the show walks over).
    QWidget window;
    auto* v = new ifkSegmentView(&window);
    v->setStyle(4);
    bool ran = false;
    // A zero timer fires on the first pass of the event loop, which makes it a detector for any
    // event processing inside show.
    QTimer::singleShot(0, [&] { ran = true; });
    QThread::msleep(30); // the main stack's yields would run events now
    window.show();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(v->backgroundPicture());
    // Proves that the timer was waiting all along, so the earlier false meant something. It also
    // fires the timer while the captured flag still exists.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST(SegmentView, StyleThreePaintsFacesFromThePictureColumns) {
    // Widths of 100, 100 and 98 put the separators at x 100 and 200, and x 50, 150 and 250 well
    // inside the faces.
    Fixture f(300, {100, 100, 98}, 0, 3);
    f.seg(1)->Selected = true;
    const QImage img = f.view->grab().toImage();
    auto at = [&](int x, int y) { return QColor(img.pixel(x, y)); };
    EXPECT_EQ(at(50, 1), QColor(235, 235, 235)); // unselected face, column 0
    EXPECT_EQ(at(150, 1), QColor(132, 177, 235)); // selected face, column 2
    EXPECT_EQ(at(100, 1), QColor(201, 201, 201)); // separator, column 1
    EXPECT_EQ(at(200, 13), QColor(159, 159, 159));
    EXPECT_EQ(at(250, 0), QColor(140, 140, 140)); // border rows
    EXPECT_EQ(at(250, 24), QColor(128, 128, 128));
}
