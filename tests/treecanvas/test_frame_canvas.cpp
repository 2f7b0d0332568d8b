// The tree canvas: the two modes, culling by position (boxes by their extent, lines by their own
// bounds), scrolling, the kept renderings and their bound, thumbnails read only for boxes in view,
// zooming through the painter, and paints that neither throw nor handle events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QThread>
#include <functional>
#include <stdexcept>

#include "FrameCanvas.h"
#include "pixels.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"

using namespace canvastest;

namespace {

const QColor kMagenta(255, 0, 255);
const QColor kFather(0x3b, 0x9d, 0xff); // the father colour through the box's 93 % opacity

using Boxes = FrameCanvas::Boxes;

std::shared_ptr<EtEinstaklingur> box(qint64 x, qint64 y, const QString& name = "Jon Jonsson",
                                     const QString& years = "(1900 - 1980)") {
    auto b = std::make_shared<EtEinstaklingur>();
    b->x = x;
    b->y = y;
    b->Strengur = name;
    b->texti = years;
    return b;
}

std::shared_ptr<EtLina> line(qint64 x1, qint64 y1, qint64 x2, qint64 y2) {
    auto l = std::make_shared<EtLina>();
    l->x1 = x1, l->y1 = y1, l->x2 = x2, l->y2 = y2;
    return l;
}

// The canvas's paint into an image of its size that starts magenta.
QImage paint(FrameCanvas& canvas) {
    QImage img(canvas.size(), QImage::Format_RGB32);
    img.fill(kMagenta);
    QPainter p(&img);
    canvas.Event_Paint(p);
    p.end();
    return img;
}

// The leftmost column of the row holding a pixel of `colour`, or -1.
int leftmostOf(const QImage& img, int row, QColor colour) {
    for (int x = 0; x < img.width(); ++x)
        if (near(img.pixel(x, row), colour, 12)) return x;
    return -1;
}

struct CanvasFixture : ::testing::Test {
    void SetUp() override {
        canvas.resize(800, 600);
        boxes = std::make_shared<Boxes>();
    }
    FrameCanvas canvas;
    std::shared_ptr<Boxes> boxes;
};

} // namespace

TEST_F(CanvasFixture, NothingToPaint) {
    const QImage img = paint(canvas);
    EXPECT_EQ(colouredIn(img, 0, 0, 800, 600, kMagenta), 800 * 600);
}

// An empty tree: background, grey watermark and border; the top row and left column stay as they
// were, the picture of the tree landing one pixel right and below.
TEST_F(CanvasFixture, EmptyTree) {
    canvas.setEinstaklingar(boxes);
    const QImage img = paint(canvas);
    EXPECT_TRUE(near(img.pixel(0, 300), kMagenta));
    EXPECT_TRUE(near(img.pixel(400, 0), kMagenta));
    EXPECT_TRUE(near(img.pixel(1, 300), Qt::black, 40)) << "border";
    EXPECT_TRUE(near(img.pixel(1, 1), Qt::black, 40));
    EXPECT_TRUE(near(img.pixel(100, 100), QColor(237, 243, 255), 2)) << "background";
    EXPECT_GT(colouredIn(img, 250, 270, 550, 305, QColor(0x99, 0x99, 0x99)), 100) << "watermark";
    EXPECT_EQ(canvas.deildun, 1);
}

TEST_F(CanvasFixture, BackgroundPreferenceAndItsFallback) {
    canvas.setEinstaklingar(boxes);
    auto& items = Module1::preferences->items;
    const QString old = items.lookup("backgroundColor");
    struct Case {
        QString text;
        QColor expected;
    } cases[] = {{"&c102030", QColor(0x10, 0x20, 0x30)}, {"&cxyz", QColor(237, 243, 255)}, {"", QColor(237, 243, 255)}};
    for (const Case& c : cases) {
        items.setValue("backgroundColor", c.text);
        EXPECT_TRUE(near(paint(canvas).pixel(100, 100), c.expected, 2)) << c.text.toStdString();
    }
    items.remove("backgroundColor");
    EXPECT_TRUE(near(paint(canvas).pixel(100, 100), QColor(237, 243, 255), 2));
    items.setValue("backgroundColor", old);
}

// A two-line box title shows both lines on the canvas.
TEST_F(CanvasFixture, TwoLineBox) {
    boxes->append(box(100, 100, "Gudrun Olafsdottir", "(1901 - 1987)"));
    canvas.setEinstaklingar(boxes);
    const QImage img = paint(canvas);
    const int line = PlainDrawableString("x", "arial", 10, true).lineHeight();
    const int top = 1 + 100 + 6; // canvas offset, box y, title top
    EXPECT_GT(lightIn(img, 150, top, 450, top + line), 20) << "first line";
    EXPECT_GT(lightIn(img, 150, top + line, 450, top + 2 * line), 20) << "second line";
    EXPECT_GT(colouredIn(img, 101, 101, 501, 160, kFather), 5000);
    EXPECT_EQ(canvas.einstaklingur, boxes->at(0));
}

// Scrolling right by 100 moves boxes and lines 100 to the left.
TEST_F(CanvasFixture, ScrollingMovesBoxesAndLines) {
    auto b = box(300, 200);
    b->linulisti->append(line(300, 400, 700, 400));
    boxes->append(b);
    canvas.setEinstaklingar(boxes);
    const QImage before = paint(canvas);
    canvas.HScrollPosition = 100;
    canvas.VScrollPosition = 50;
    const QImage after = paint(canvas);
    const int row = 1 + 230;
    ASSERT_GT(leftmostOf(before, row, kFather), 0);
    EXPECT_EQ(leftmostOf(after, row - 50, kFather), leftmostOf(before, row, kFather) - 100);
    EXPECT_GT(darkIn(before, 500, 401, 600, 402), 90);
    EXPECT_GT(darkIn(after, 400, 351, 500, 352), 90);
    EXPECT_EQ(darkIn(after, 650, 351, 700, 352), 0);
}

// A long line crossing the visible area is drawn though both its boxes lie far outside it.
TEST_F(CanvasFixture, LongLineDrawnByItsOwnBounds) {
    auto top = box(400, -500000);
    auto bottom = box(400, 900000);
    auto crossing = line(420, -500000 + 40, 420, 900000);
    top->linulisti->append(crossing);
    bottom->linulisti->append(crossing);
    auto far = line(5000, 0, 6000, 10); // beside the view
    top->linulisti->append(far);
    boxes->append(top);
    boxes->append(bottom);
    canvas.setEinstaklingar(boxes);
    const QImage img = paint(canvas);
    EXPECT_GT(darkIn(img, 421, 10, 422, 590), 570) << "the whole height of the view";
    EXPECT_EQ(colouredIn(img, 0, 0, 800, 600, kFather), 0) << "neither box is drawn";
    // A diagonal one too.
    boxes->clear();
    auto a = box(-3000000, -3000000), c = box(3000000, 3000000);
    a->linulisti->append(line(-3000000, -3000000, 3000000, 3000000));
    boxes->append(a);
    boxes->append(c);
    canvas.setEinstaklingar(boxes);
    const QImage diag = paint(canvas);
    EXPECT_GT(darkIn(diag, 299, 299, 304, 304), 0);
}

// Boxes are rendered only near the visible area: their pictures are read for those alone, once.
TEST_F(CanvasFixture, PicturesReadOnlyForBoxesInView) {
    int reads = 0;
    auto source = [&reads] {
        ++reads;
        auto p = std::make_shared<framework::Picture>(80, 40);
        p->image().fill(QColor(0, 150, 0));
        return p;
    };
    for (int i = 0; i < 2000; ++i) {
        auto b = box(qint64(i % 40) * 450, qint64(i / 40) * 80);
        b->mainpicSource = source;
        boxes->append(b);
    }
    canvas.setEinstaklingar(boxes);
    paint(canvas);
    const int firstPaint = reads;
    EXPECT_GE(firstPaint, 2 * 8); // two columns of at least 8 rows meet an 800 by 600 view
    EXPECT_LE(firstPaint, 2 * 9 + 9);
    const QImage again = paint(canvas);
    EXPECT_EQ(reads, firstPaint) << "kept renderings";
    EXPECT_TRUE(near(again.pixel(1 + 4 + 10, 1 + 20), QColor(0, 150, 0), 30)) << "the thumbnail is drawn";
    canvas.VScrollPosition = 40 * 80;
    paint(canvas);
    EXPECT_GT(reads, firstPaint);
    EXPECT_LE(reads, 2 * firstPaint + 10);
}

// Renderings are kept within the limit; a changed box is rendered again.
TEST_F(CanvasFixture, KeptRenderingsBoundedAndRefreshed) {
    for (int i = 0; i < 200; ++i) boxes->append(box(qint64(i % 2) * 420, qint64(i / 2) * 60));
    canvas.resize(900, 6000);
    canvas.setEinstaklingar(boxes);
    canvas.setCacheLimit(20 * 400 * 60 * 4);
    paint(canvas);
    EXPECT_LE(canvas.cacheBytes(), 20 * 400 * 60 * 4);
    EXPECT_GT(canvas.cachedBoxes(), 5);

    canvas.resize(800, 600);
    canvas.setCacheLimit(64 << 20);
    QImage img = paint(canvas);
    EXPECT_GT(colouredIn(img, 1, 1, 400, 50, kFather), 1000);
    boxes->at(0)->rautt = true;
    img = paint(canvas);
    EXPECT_GT(colouredIn(img, 1, 1, 400, 50, QColor(0xff, 0x11, 0x11)), 1000);
}

// Later boxes lie over earlier boxes and their lines.
TEST_F(CanvasFixture, DrawingOrder) {
    auto under = box(100, 100);
    under->linulisti->append(line(150, 120, 450, 120));
    auto over = box(300, 100);
    over->rautt = true;
    boxes->append(under);
    boxes->append(over);
    canvas.setEinstaklingar(boxes);
    const QImage img = paint(canvas);
    // the later box is 93 % opaque: the earlier box and the line only tint it
    EXPECT_TRUE(near(img.pixel(1 + 350, 1 + 130), QColor(0xff, 0x11, 0x11), 30));
    EXPECT_EQ(countIn(img, 1 + 320, 1 + 120, 1 + 440, 1 + 121, [](QRgb c) { return qRed(c) < 200; }), 0)
        << "the line is under the later box";
    EXPECT_GT(darkIn(img, 1 + 150, 1 + 120, 1 + 299, 1 + 121), 100);
}

TEST_F(CanvasFixture, IsInViewBounds) {
    canvas.resize(722, 703);
    canvas.deildun = 1;
    struct Case {
        qint64 x, y;
        bool in;
    } cases[] = {{-649, 0, true},  {-650, 0, false},  {721, 0, true},  {722, 0, false},
                 {0, -1502, true}, {0, -1503, false}, {0, 1502, true}, {0, 1503, false}};
    for (const Case& c : cases) EXPECT_EQ(canvas.IsInView(c.x, c.y, 400, 60), c.in) << c.x << "," << c.y;
    canvas.HScrollPosition = 10'000'000'000LL;
    EXPECT_TRUE(canvas.IsInView(10'000'000'000LL, 0, 400, 60));
}

// Robust paints: empty entries, a box without a line list, a thrown error, no events handled.
TEST_F(CanvasFixture, PaintNeverThrowsNorHandlesEvents) {
    boxes->append(nullptr);
    auto noLines = box(10, 10);
    noLines->linulisti.reset();
    boxes->append(noLines);
    auto b = box(10, 100);
    b->linulisti->append(nullptr);
    b->linulisti->append(line(0, 0, 700, 500));
    b->mainpicSource = []() -> framework::PicturePtr { throw std::runtime_error("unreadable"); };
    boxes->append(b);
    for (int i = 0; i < 300; ++i) boxes->append(box(qint64(i % 3) * 200, qint64(i / 3) * 5));
    canvas.setEinstaklingar(boxes);

    QCoreApplication::processEvents();
    bool handled = false;
    QMetaObject::invokeMethod(
        qApp, [&] { handled = true; }, Qt::QueuedConnection);
    QThread::msleep(30);
    QImage img;
    EXPECT_NO_THROW(img = paint(canvas));
    EXPECT_FALSE(handled);
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(near(img.pixel(0, 0), kMagenta));
    // the box whose picture could not be read is drawn without one, and the boxes after it too
    EXPECT_GT(colouredIn(img, 1 + 10, 1 + 101, 1 + 400, 1 + 140, kFather), 5000);
    EXPECT_GT(colouredIn(img, 1 + 400, 1 + 400, 1 + 590, 1 + 590, kFather), 5000);
}

// Shown on screen, the canvas paints itself through its paint event.
TEST_F(CanvasFixture, PaintsWhenShown) {
    boxes->append(box(100, 100));
    canvas.setEinstaklingar(boxes);
    canvas.show();
    const QImage img = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    canvas.hide();
    EXPECT_GT(colouredIn(img, 101, 101, 501, 140, kFather), 5000);
    EXPECT_GT(colouredIn(img, 600, 300, 700, 400, QColor(237, 243, 255)), 9000);
}

TEST_F(CanvasFixture, DeclinesPresses) {
    canvas.setEinstaklingar(boxes);
    EXPECT_FALSE(canvas.Event_MouseDown(10, 10));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_FALSE(canvas.FileSave_Action());
}

// The tree through a painter's transform: half the size, nothing as large as the tree is made.
TEST_F(CanvasFixture, ZoomThroughThePainter) {
    auto b = box(2000, 1000);
    b->linulisti->append(line(2000, 1200, 2800, 1200));
    boxes->append(b);
    canvas.setEinstaklingar(boxes);
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(0.5, 0.5);
    canvas.paintTree(p, 1600, 800, QRectF(0, 0, 800, 600));
    p.end();
    // the box from (200, 100) to (400, ~128) in the image
    EXPECT_GT(colouredIn(img, 200, 100, 400, 125, kFather), 2000);
    EXPECT_EQ(colouredIn(img, 0, 0, 190, 300, kFather), 0);
    EXPECT_GT(countIn(img, 220, 199, 380, 202, [](QRgb c) { return qGray(c) < 200; }), 100) << "the line at half size";
}

// Rendering off the screen (a save or print in progress), the canvas calls `between` after each box
// it draws with its lines, and every few hundred boxes while it takes in a list it has not indexed,
// so no part of a rendering keeps the event loop waiting long. The picture is the same as without
// it. A `between` that throws (Stop) ends the rendering, with the painter as it was, and the canvas
// draws the whole picture at its next rendering.
TEST_F(CanvasFixture, RenderingOffTheScreenCallsBetweenAfterEachBox) {
    constexpr int kBoxes = 2000;
    for (int i = 0; i < kBoxes; ++i) {
        auto b = box(10 + (i % 2) * 300, i * 50);
        if (i > 0) b->linulisti->append(line(210, i * 50 - 10, 210 + (i % 2) * 300, i * 50));
        boxes->append(b);
    }
    const QRectF area(0, 0, 800, 500);
    const qint64 top = 5000; // boxes 100 to 110 meet the area
    auto render = [&](FrameCanvas& c, const std::function<void()>& between) {
        QImage img(800, 500, QImage::Format_RGB32);
        img.fill(kMagenta);
        QPainter p(&img);
        c.paintTree(p, 0, top, area, between);
        return img;
    };
    canvas.setEinstaklingar(boxes);
    const QImage whole = render(canvas, {});

    FrameCanvas fresh; // indexes the list while it renders
    fresh.setEinstaklingar(boxes);
    int calls = 0;
    EXPECT_TRUE(render(fresh, [&calls] { ++calls; }) == whole);
    const int indexing = (kBoxes - 1) / 512, shown = 10;
    EXPECT_GE(calls, indexing + shown);
    calls = 0;
    EXPECT_TRUE(render(fresh, [&calls] { ++calls; }) == whole); // indexed now
    EXPECT_GE(calls, shown);
    EXPECT_LT(calls, indexing + 3 * shown);

    for (const int stopAt : {1, indexing + 3}) { // while it indexes, and while it draws
        FrameCanvas stopped;
        stopped.setEinstaklingar(boxes);
        QImage img(800, 500, QImage::Format_RGB32);
        QPainter p(&img);
        p.translate(7, 3);
        int n = 0;
        const auto stop = [&] {
            if (++n == stopAt) throw std::runtime_error("stop");
        };
        EXPECT_THROW(stopped.paintTree(p, 0, top, area, stop), std::runtime_error);
        EXPECT_EQ(p.transform(), QTransform::fromTranslate(7, 3));
        EXPECT_FALSE(p.hasClipping());
        p.end();
        EXPECT_TRUE(render(stopped, {}) == whole) << stopAt;
    }
}

// A box with a line across to each of thousands of children and a line up from each, as a
// descendant tree draws a large family: rendering off the screen calls `between` within the box's
// lines too (every few hundred drawn, every few thousand taken into the index), not only after
// the box. The picture is the same as without it, and shows every line that reaches the area;
// where the lines up run through the whole area they coincide there, and the picture is that of
// each line drawn as listed.
TEST_F(CanvasFixture, RenderingOffTheScreenCallsBetweenWithinTheLinesOfOneBox) {
    constexpr int kChildren = 6000;
    auto parent = box(10, 0);
    for (int k = 1; k <= kChildren; ++k) {
        const qint64 y = 100 + 10LL * k;
        parent->linulisti->append(line(100, y, 140, y));
        parent->linulisti->append(line(100, y, 100, 100));
    }
    boxes->append(parent);
    const QRectF area(0, 0, 800, 500); // the lines across of children 1 to 39 lie in it
    auto render = [&](FrameCanvas& c, const std::function<void()>& between) {
        QImage img(800, 500, QImage::Format_RGB32);
        img.fill(kMagenta);
        QPainter p(&img);
        c.paintTree(p, 0, 0, area, between);
        return img;
    };
    canvas.setEinstaklingar(boxes);
    const QImage whole = render(canvas, {});
    for (int k = 1; k <= 39; ++k) {
        EXPECT_LT(qGray(whole.pixel(120, 100 + 10 * k)), 100) << "the line across to child " << k;
        EXPECT_GT(qGray(whole.pixel(120, 105 + 10 * k)), 100) << "nothing between the lines across";
    }
    EXPECT_LT(qGray(whole.pixel(100, 499)), 100) << "the lines up";

    FrameCanvas fresh; // indexes the list while it renders
    fresh.setEinstaklingar(boxes);
    int calls = 0;
    EXPECT_TRUE(render(fresh, [&calls] { ++calls; }) == whole);
    const int indexing = 2 * kChildren / 2048, drawing = (kChildren + 39) / 256;
    EXPECT_GE(calls, indexing + drawing);
    calls = 0;
    EXPECT_TRUE(render(fresh, [&calls] { ++calls; }) == whole); // indexed now
    EXPECT_GE(calls, drawing);
    EXPECT_LE(calls, drawing + 1);

    // Lines that coincide give the picture of each drawn as listed, also where the pen is thinner
    // than a pixel and drawn translucent (a reduced rendering).
    auto far = box(5000, 5000);
    for (int i = 0; i < 5; ++i) far->linulisti->append(line(100, 20, 100, 400));
    auto list = std::make_shared<Boxes>();
    list->append(far);
    FrameCanvas coinciding;
    coinciding.setEinstaklingar(list);
    for (const qreal scale : {1.0, 0.5, 0.25}) {
        QImage drawn(800, 500, QImage::Format_RGB32), expected = drawn;
        drawn.fill(kMagenta);
        expected.fill(kMagenta);
        {
            QPainter p(&drawn);
            p.scale(scale, scale);
            coinciding.paintTree(p, 0, 0, QRectF(0, 0, 800 / scale, 500 / scale));
        }
        {
            QPainter p(&expected);
            p.scale(scale, scale);
            QPen pen(Qt::black);
            pen.setWidthF(1);
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            for (int i = 0; i < 5; ++i) p.drawLine(QPointF(100, 20), QPointF(100, 400));
        }
        EXPECT_TRUE(drawn == expected) << scale;
    }
}

// The frame mode: every frame as wide as the widest, drawn as cards at their place less the
// vertical offset, with their connecting lines; then doneDrawing.
TEST_F(CanvasFixture, FrameMode) {
    auto parent = std::make_shared<ContentFrame>("Father", "Jon", 50, 40);
    auto child = std::make_shared<ContentFrame>("Child", "A much longer text than the others", 400, 300);
    child->parents.append(parent);
    canvas.addFrame(parent);
    canvas.addFrame(child);
    QSignalSpy done(&canvas, &FrameCanvas::doneDrawing);
    canvas.verticalOffset = 20;
    canvas.HScrollPosition = 300; // ignored by the frame mode
    const QImage img = paint(canvas);
    EXPECT_EQ(done.count(), 1);
    // each frame as wide as the widest within its own bounds
    EXPECT_EQ(parent->width(), PlainDrawableString("Father", "arial", 10, true).width() + 50);
    EXPECT_GT(child->width(), parent->width());
    EXPECT_GT(darkIn(img, 60, 40 - 20 + 1, 90, 40 - 20 + 8), 50) << "the parent's black title bar";
    // the connecting line's middle
    const int mx = (50 + parent->width() + 400) / 2, my = (42 + 300) / 2 - 20;
    EXPECT_GT(darkIn(img, mx - 2, my - 2, mx + 3, my + 3), 0);
    framework::PicturePtr rep = canvas.pictureRep();
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->width(), 800);
    EXPECT_EQ(done.count(), 2);
}
