/*
 * Drives the picture viewer from outside: the tests set pictures and zooms, send mouse, wheel,
 * context and drag events straight to its canvas, and read back scroll values, cursor, button text
 * and grabbed pixels. Most expected numbers rest on a 300 by 300 viewer with a 300 by 284 canvas.
 * The canvas size divided by the scale gives the visible picture pixels, and the scroll range is
 * the picture size minus that. Zooms are passed as indexes, for example 2 for 100%, 4 for 400%, 6
 * for Fit Width and 7 for Scale to fit. Events are delivered synchronously, so a result can be
 * read right after the call.
 */
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

#include "widgets/pictureViewer.h"

namespace {

// The colour is filled in place, so image() has to hand out the Picture's own image and not a
// copy.
framework::PicturePtr solid(int w, int h, QColor c = QColor(200, 30, 40)) {
    auto p = std::make_shared<framework::Picture>(w, h);
    p->image().fill(c);
    return p;
}

// A viewer whose drawing area is 300 by 284, as placed in the panes.
std::unique_ptr<pictureViewer> viewer(int w = 300, int h = 300) {
    auto v = std::make_unique<pictureViewer>();
    v->resize(w, h);
    v->show();
    // Lets the pending show and resize work finish, so that callers can check geometry at once.
    QApplication::processEvents();
    return v;
}

// Sends one synthetic mouse event, with p in the coordinates of w. The argument button is the one
// that changed and buttons are those held afterwards: a press has Left in both, a drag move has
// NoButton with Left held, and a release has Left with nothing held. sendEvent runs the handler
// before it returns and takes no ownership, so the event can live on the stack.
void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void hover(pictureViewer& v, QPoint p) { mouse(v.pictureCanvas(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
// Hovers at the start point first, as a real pointer would, so the canvas sees a move without
// buttons before the press. The last move and the release share one point, which makes the pan
// distance simply to minus from.
void drag(pictureViewer& v, QPoint from, QPoint to) {
    QWidget* c = v.pictureCanvas();
    hover(v, from);
    mouse(c, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(c, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(c, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace

TEST(PictureViewer, StartsInScaleToFitWithTheZoomButtonDisabled) {
    auto v = viewer();
    EXPECT_EQ(v->zoomValue(), pictureViewer::ScaleToFit);
    EXPECT_EQ(v->options()->text(), "Scale to fit");
    EXPECT_FALSE(v->options()->isEnabled());
    EXPECT_EQ(v->pictureCanvas()->size(), QSize(300, 284));
    // The bottom strip is 16 high and starts at 300 - 16 = 284. The button takes 70 of its width
    // and the scroll bar the next 214, which leaves the last 16 pixels free.
    EXPECT_EQ(v->options()->geometry(), QRect(0, 284, 70, 16));
    EXPECT_EQ(v->horizontalScroll()->geometry(), QRect(70, 284, 214, 16));
    EXPECT_EQ(v->horizontalScroll()->maximum(), 0);
    EXPECT_EQ(v->verticalScroll()->maximum(), 0);
    EXPECT_FLOAT_EQ(v->currentScale(), 1.0f);
}

TEST(PictureViewer, MeasuresRangesAndStepsForTheZoom) {
    // One picture size and zoom with the scroll bar settings they must give. The text in what goes
    // into the failure message, since the line number alone would not tell which row failed.
    struct Case {
        const char* what;
        int w, h, zoom;
        float scale;
        int hMax, vMax, hPage, vPage, hLine, vLine;
    };
    // In the 400% row 300 / 4 = 75 by 284 / 4 = 71 picture pixels are visible, so the ranges are
    // 200 - 75 = 125 and 100 - 71 = 29. The page step is the visible size, capped at the range,
    // hence 75 and 29. The line step is a hundredth of the page but at least 10: pages of 1200 and
    // 1136 give 12 and 11, while 75 gives 10.
    const Case cases[] = {
        {"fits at 100%", 200, 100, 2, 1.0f, 0, 0, 0, 0, 10, 10},
        {"400%", 200, 100, 4, 4.0f, 125, 29, 75, 29, 10, 10},
        {"fit width", 600, 1200, 6, 0.5f, 0, 632, 0, 568, 10, 10},
        {"25% of a large picture", 4000, 4000, 0, 0.25f, 2800, 2864, 1200, 1136, 12, 11},
        {"scale to fit", 600, 142, 7, 0.5f, 0, 0, 0, 0, 10, 10},
    };
    for (const Case& c : cases) {
        auto v = viewer();
        v->setPicture(solid(c.w, c.h));
        // Comes after setPicture because the fit zooms need the picture's size. Fit Width gives
        // 300 / 600 = 0.5; Scale to fit takes the smaller of 300 / 600 = 0.5 and 284 / 142 = 2.
        v->changeScale(c.zoom);
        EXPECT_FLOAT_EQ(v->currentScale(), c.scale) << c.what;
        EXPECT_EQ(v->horizontalScroll()->maximum(), c.hMax) << c.what;
        EXPECT_EQ(v->verticalScroll()->maximum(), c.vMax) << c.what;
        EXPECT_EQ(v->horizontalScroll()->pageStep(), c.hPage) << c.what;
        EXPECT_EQ(v->verticalScroll()->pageStep(), c.vPage) << c.what;
        EXPECT_EQ(v->horizontalScroll()->singleStep(), c.hLine) << c.what;
        EXPECT_EQ(v->verticalScroll()->singleStep(), c.vLine) << c.what;
        EXPECT_EQ(v->options()->text(), pictureViewer::zoomText(c.zoom)) << c.what;
        EXPECT_TRUE(v->options()->isEnabled()) << c.what;
        // The hand shows only when there is something to pan.
        hover(*v, QPoint(100, 100));
        // A range on one axis is enough: the Fit Width row has hMax 0 and vMax 632 and still gets
        // the hand.
        const bool pannable = c.hMax > 0 || c.vMax > 0;
        EXPECT_EQ(v->pictureCanvas()->cursor().shape(), pannable ? Qt::OpenHandCursor : Qt::ArrowCursor) << c.what;
    }
}

TEST(PictureViewer, SmallPictureIsPaintedCentredInAFrame) {
    auto v = viewer();
    v->setPicture(solid(200, 100, QColor(10, 200, 20)));
    v->changeScale(2);
    const QImage shot = v->pictureCanvas()->grab().toImage();
    // Stops the test before pixels are read from a shot of another size, as a device pixel ratio
    // other than 1 would give.
    ASSERT_EQ(shot.size(), QSize(300, 284));
    // Centring puts the left edge at (300 - 200) / 2 = 50 and the top at (284 - 100) / 2 = 92, so
    // the last picture pixel is (249, 191). One step further out the frame begins and the colour
    // must differ.
    EXPECT_EQ(QColor(shot.pixel(50, 92)), QColor(10, 200, 20));
    EXPECT_EQ(QColor(shot.pixel(249, 191)), QColor(10, 200, 20));
    EXPECT_NE(QColor(shot.pixel(49, 92)), QColor(10, 200, 20));
    EXPECT_NE(QColor(shot.pixel(50, 91)), QColor(10, 200, 20));
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(170, 170, 170));
    EXPECT_EQ(QColor(shot.pixel(299, 283)), QColor(170, 170, 170));
    // Nothing to pan: a drag moves nothing but still clicks.
    int clicks = 0;
    v->Clicked = [&] { ++clicks; };
    drag(*v, QPoint(100, 100), QPoint(150, 130));
    EXPECT_EQ(v->horizontalScroll()->value(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST(PictureViewer, ScaleToFitFollowsTheSizeAndFixedZoomsDoNot) {
    auto v = viewer();
    v->setPicture(solid(600, 568));
    // Width and height agree here: 300 / 600 and 284 / 568 are both 0.5.
    EXPECT_FLOAT_EQ(v->currentScale(), 0.5f);
    v->resize(600, 600);
    // The canvas is now 600 by 584. The width allows 1.0 and the height about 1.03, so the width
    // decides.
    EXPECT_FLOAT_EQ(v->currentScale(), 1.0f);
    v->changeScale(2); // as the time line pane does
    EXPECT_EQ(v->options()->text(), "100%");
    v->resize(300, 300);
    EXPECT_FLOAT_EQ(v->currentScale(), 1.0f);
    // With a fixed zoom the scale stays and the range takes up the change: 600 - 300 = 300.
    EXPECT_EQ(v->horizontalScroll()->maximum(), 300);
}

TEST(PictureViewer, DraggingPansByPicturePixels) {
    auto v = viewer();
    v->setPicture(solid(400, 400));
    v->changeScale(3); // 200%
    // Starts away from 0, so that a drag to the right has room to lower the value.
    v->horizontalScroll()->setValue(50);
    // The picture follows the hand: 20 screen pixels to the right are 20 / 2 = 10 picture pixels
    // at 200%, which takes the value from 50 down to 40.
    drag(*v, QPoint(100, 100), QPoint(120, 100));
    EXPECT_EQ(v->horizontalScroll()->value(), 40);
    drag(*v, QPoint(120, 100), QPoint(100, 100));
    EXPECT_EQ(v->horizontalScroll()->value(), 50);
    drag(*v, QPoint(100, 100), QPoint(80, 100));
    EXPECT_EQ(v->horizontalScroll()->value(), 60);
    // Far beyond the range: the scroll bar keeps the value in range.
    drag(*v, QPoint(100, 100), QPoint(-2000, -2000));
    // The drag asks for 2100 / 2 = 1050 picture pixels, while the ranges are 400 - 150 = 250 and
    // 400 - 142 = 258.
    EXPECT_EQ(v->horizontalScroll()->value(), v->horizontalScroll()->maximum());
    EXPECT_EQ(v->verticalScroll()->value(), v->verticalScroll()->maximum());
    EXPECT_EQ(v->pictureCanvas()->cursor().shape(), Qt::OpenHandCursor);
}

TEST(PictureViewer, WheelScrollsVertically) {
    auto v = viewer();
    v->setPicture(solid(300, 600));
    v->changeScale(2);
    // The step checked below needs this much room, or the bar would clamp it. The range here is
    // 600 - 284 = 316.
    ASSERT_GE(v->verticalScroll()->maximum(), 15);
    QWheelEvent down(QPointF(50, 50), v->pictureCanvas()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -360),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->pictureCanvas(), &down);
    // A delta of -360 is three wheel notches of 120 towards the user, so one notch moves 5 picture
    // pixels down.
    EXPECT_EQ(v->verticalScroll()->value(), 15);
    EXPECT_TRUE(down.isAccepted());
    QWheelEvent sideways(QPointF(50, 50), v->pictureCanvas()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(240, 0),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->pictureCanvas(), &sideways);
    // A purely sideways turn has no vertical part and must leave the 15 alone, yet the canvas
    // still accepts the event.
    EXPECT_EQ(v->verticalScroll()->value(), 15);
    EXPECT_EQ(v->horizontalScroll()->value(), 0);
    EXPECT_TRUE(sideways.isAccepted());
}

TEST(PictureViewer, ContextualMenuOffersTheZoomsOnlyWithAPicture) {
    auto v = viewer();
    QMenu none;
    EXPECT_FALSE(v->pictureCanvas_ConstructContextualMenu(none));
    EXPECT_TRUE(none.actions().isEmpty());

    v->setPicture(solid(100, 100));
    QMenu menu;
    ASSERT_TRUE(v->pictureCanvas_ConstructContextualMenu(menu));
    QStringList texts;
    for (QAction* a : menu.actions()) texts << (a->isSeparator() ? QString("-") : a->text());
    // The order matters, because an entry's place is its zoom index. The separator holds place 5,
    // which is why Fit Width is 6 and Scale to fit is 7.
    EXPECT_EQ(texts, QStringList({"25%", "50%", "100%", "200%", "400%", "-", "Fit Width", "Scale to fit"}));

    // A real contextual click: choose "Fit Width" from the menu that opens.
    int clicks = 0;
    v->Clicked = [&] { ++clicks; };
    // Must be armed before the context event is sent: the open menu runs its own event loop and
    // holds up the test until this timer picks an entry.
    QTimer::singleShot(50, [] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(m);
        for (QAction* a : m->actions())
            if (a->text() == "Fit Width") m->setActiveAction(a);
        QTest::keyClick(m, Qt::Key_Return);
    });
    // The right press and release surround the context event as they would with a real mouse, and
    // neither may count as a click.
    mouse(v->pictureCanvas(), QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton, Qt::RightButton);
    QContextMenuEvent ctx(QContextMenuEvent::Mouse, QPoint(20, 20), v->pictureCanvas()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(v->pictureCanvas(), &ctx);
    mouse(v->pictureCanvas(), QEvent::MouseButtonRelease, QPoint(20, 20), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(v->zoomValue(), pictureViewer::FitWidth);
    EXPECT_EQ(v->options()->text(), "Fit Width");
    // Fit Width also enlarges: 300 / 100 = 3.
    EXPECT_FLOAT_EQ(v->currentScale(), 3.0f);
    EXPECT_EQ(clicks, 0);
}

TEST(PictureViewer, ZoomButtonMenuChangesTheScale) {
    auto v = viewer();
    v->setPicture(solid(100, 100));
    QMenu* m = v->options()->menu();
    ASSERT_TRUE(m);
    QAction* fourHundred = nullptr;
    for (QAction* a : m->actions())
        if (a->text() == "400%") fourHundred = a;
    ASSERT_TRUE(fourHundred);
    // trigger() fires the action without opening the menu, so no timer is needed to close it.
    fourHundred->trigger();
    EXPECT_EQ(v->zoomValue(), 4);
    EXPECT_FLOAT_EQ(v->currentScale(), 4.0f);
    EXPECT_EQ(v->options()->text(), "400%");
}

TEST(PictureViewer, RemovingThePictureKeepsTheZoomAndShowsTheOwnersText) {
    auto v = viewer();
    v->setPicture(solid(800, 800));
    v->changeScale(3);
    v->setPicture(nullptr);
    EXPECT_FALSE(v->options()->isEnabled());
    // Both bars had a range before the picture went: 800 - 150 = 650 and 800 - 142 = 658.
    EXPECT_EQ(v->horizontalScroll()->maximum(), 0);
    EXPECT_EQ(v->verticalScroll()->maximum(), 0);
    EXPECT_EQ(v->zoomValue(), 3);
    EXPECT_EQ(v->options()->text(), "200%");
    // Fit zooms leave the scale alone without a picture.
    v->changeScale(7);
    EXPECT_FLOAT_EQ(v->currentScale(), 2.0f);

    int asked = 0;
    v->nilStringInfo = [&] {
        ++asked;
        return QString("No picture");
    };
    const QImage withText = v->pictureCanvas()->grab().toImage();
    // Painting without a picture asks the owner for the text. The check is for at least one call,
    // as the number of paints is not part of the contract.
    EXPECT_GE(asked, 1);
    v->nilStringInfo = [] { return QString("   "); };
    const QImage blank = v->pictureCanvas()->grab().toImage();
    EXPECT_NE(withText, blank);
    EXPECT_EQ(QColor(blank.pixel(0, 0)), QColor(170, 170, 170));
}

TEST(PictureViewer, PressAndReleaseClickOnce) {
    auto v = viewer();
    int clicks = 0;
    v->Clicked = [&] { ++clicks; };
    QTest::mouseClick(v->pictureCanvas(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(clicks, 1);
    v->setPicture(solid(1000, 1000));
    v->changeScale(2);
    drag(*v, QPoint(100, 100), QPoint(60, 60));
    EXPECT_EQ(clicks, 2);
    // At 100% the 40 screen pixels are 40 picture pixels, and the same press and release still
    // counted as one click.
    EXPECT_EQ(v->horizontalScroll()->value(), 40);
    // Any press but the contextual one is the viewer's: a middle click is a click too.
    QTest::mouseClick(v->pictureCanvas(), Qt::MiddleButton, {}, QPoint(30, 30));
    EXPECT_EQ(clicks, 3);
    QTest::mouseClick(v->pictureCanvas(), Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_EQ(clicks, 3);
}

TEST(PictureViewer, PictureFileDropsGoToTheOwner) {
    auto v = viewer();
    auto shown = solid(50, 50);
    v->setPicture(shown);
    std::vector<QString> dropped;
    v->pictureDropped = [&](const framework::FolderItemPtr& item) { dropped.push_back(item->path()); };
    struct Case {
        QString file;
        bool accepted;
    };
    // The mixed case in photo.JPG shows that the extension is compared without regard to case.
    const Case cases[] = {{"/tmp/notes.txt", false}, {"/tmp/photo.JPG", true}, {"/tmp/scan.tiff", true},
                          {"/tmp/x.png", true},      {"/tmp/y.gif", true},     {"/tmp/film.avi", false}};
    for (const Case& c : cases) {
        dropped.clear();
        QMimeData m;
        m.setUrls({QUrl::fromLocalFile(c.file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->pictureCanvas(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.file.toStdString();
        // Sent even after a refused enter, which Qt would not do in a real drag. This way the drop
        // handler has to turn away the wrong file types by itself.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->pictureCanvas(), &drop);
        EXPECT_EQ(dropped.size(), c.accepted ? 1u : 0u) << c.file.toStdString();
        if (c.accepted) EXPECT_EQ(dropped[0], c.file);
    }
    // The viewer passes the dropped item on and leaves its own picture as it was; replacing it is
    // up to the owner.
    EXPECT_EQ(v->picture(), shown);
}

TEST(PictureViewer, HiddenViewerPaintsNothing) {
    auto v = viewer();
    v->setPicture(solid(50, 50));
    v->setVisible(false);
    EXPECT_FALSE(v->visible());
    QImage target(300, 284, QImage::Format_RGB32);
    // Blue is neither the picture's colour nor the grey backdrop, so painting at the checked
    // points would show.
    target.fill(Qt::blue);
    // Empty flags leave out the window background and the children that render() draws by default,
    // so what could reach the target is the canvas's own painting.
    v->pictureCanvas()->render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    // At a fit scale of 284 / 50 = 5.68 the picture would cover the centre, and the backdrop would
    // cover the corner.
    EXPECT_EQ(QColor(target.pixel(150, 142)), QColor(Qt::blue));
    EXPECT_EQ(QColor(target.pixel(0, 0)), QColor(Qt::blue));
    v->setVisible(true);
    EXPECT_TRUE(v->visible());
    EXPECT_TRUE(v->options()->isVisible());
}

TEST(PictureViewer, ZeroSizedViewerOrPictureStaysUsable) {
    auto v = viewer(0, 0);
    v->setPicture(solid(100, 100));
    // With no canvas width a plain ratio would be 0 / 100 = 0, and dividing by such a scale later
    // would fail. The scale therefore has to stay finite and above 0.
    v->changeScale(6);
    v->changeScale(7);
    EXPECT_TRUE(std::isfinite(v->currentScale()));
    EXPECT_GT(v->currentScale(), 0.0f);
    v->resize(300, 300);
    // The opposite case: a null image measures 0 by 0, so a fit zoom has no size to divide by.
    v->setPicture(std::make_shared<framework::Picture>(QImage()));
    v->changeScale(7);
    EXPECT_EQ(v->horizontalScroll()->maximum(), 0);
    EXPECT_FALSE(v->pictureCanvas()->grab().isNull());
    // Has no expectation of its own; the click just has to get through without a crash.
    QTest::mouseClick(v->pictureCanvas(), Qt::LeftButton, {}, QPoint(3, 3));
}

TEST(PictureViewer, DragRightAfterAZoomChangePansFromThePress) {
    auto v = viewer();
    v->setPicture(solid(1000, 1000));
    hover(*v, QPoint(10, 10)); // arrow: the picture fits
    v->changeScale(2); // now pannable, the mouse has not moved
    QWidget* c = v->pictureCanvas();
    mouse(c, QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton, Qt::LeftButton);
    // The cursor was still the arrow from the hover, so the press has to find out for itself that
    // there is now a range of 1000 - 300 = 700, and start the pan from its own position.
    EXPECT_EQ(c->cursor().shape(), Qt::ClosedHandCursor);
    mouse(c, QEvent::MouseMove, QPoint(190, 200), Qt::NoButton, Qt::LeftButton);
    mouse(c, QEvent::MouseButtonRelease, QPoint(190, 200), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(v->horizontalScroll()->value(), 10);
    EXPECT_EQ(v->verticalScroll()->value(), 0);
}
