// Content frames: geometry and its bounds, the three rendering styles, the kept rendering, hits on
// the frame and its buttons, connecting lines, colours from the preferences and yields.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include "ContentFrame.h"
#include "DrawablePicture.h"
#include "Graphics.h"
#include "PaintScope.h"
#include "model/EtPerson.h"
#include "pixels.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"

using namespace canvastest;

namespace {

framework::PicturePtr solid(int w, int h, QColor c) {
    auto p = std::make_shared<framework::Picture>(w, h);
    p->image().fill(c);
    return p;
}

// Sets a preference for the length of a test and puts the old value back.
class PreferenceOverride {
public:
    PreferenceOverride(const QString& key, const std::optional<QString>& value) : m_key(key) {
        m_old = Module1::preferences->items.find(key);
        if (value)
            Module1::preferences->items.setValue(key, *value);
        else
            Module1::preferences->items.remove(key);
    }
    ~PreferenceOverride() {
        if (m_old)
            Module1::preferences->items.setValue(m_key, *m_old);
        else
            Module1::preferences->items.remove(m_key);
    }

private:
    QString m_key;
    std::optional<QString> m_old;
};

int titleHeight() { return PlainDrawableString("x", "arial", 10, true).height(); }

} // namespace

TEST(ContentFrame, MadeWithOneItem) {
    ContentFrame f("Title", "", 5, 6);
    EXPECT_EQ(f.itemCount(), 1);
    EXPECT_EQ(f.x(), 5);
    EXPECT_EQ(f.y(), 6);
    EXPECT_TRUE(f.needsUpdate);
    EXPECT_EQ(f.title(), "Title");
    EXPECT_EQ(f.getLines(), nullptr);
    f.addContent(nullptr);
    EXPECT_EQ(f.itemCount(), 1);
}

TEST(ContentFrame, WidthAndHeightBounds) {
    ContentFrame f("T", "", 0, 0);
    auto item = std::make_shared<DrawablePicture>(solid(120, 20, Qt::red), 1.0f);
    f.addContent(item);
    const int T = titleHeight();
    const int titleW = PlainDrawableString("T", "arial", 10, true).width();
    f.setWidth(1000);
    EXPECT_EQ(f.width(), 150) << "the widest item + 30";
    f.setWidth(0);
    EXPECT_EQ(f.width(), titleW + 50);

    const int full = f.height();
    EXPECT_EQ(full, T + 4 + 6 + PlainDrawableString(" ", "arial", 10).height() + 3 + 20 + 3 + 4);
    f.setHeight(0);
    EXPECT_EQ(f.storedHeight(), std::min(2 * (T + 8), full));
    f.setHeight(100000);
    EXPECT_EQ(f.storedHeight(), full);
    EXPECT_EQ(f.height(), full);
}

// The tree box style: a rounded box in the title colour, the title in white, the picture at the
// top left, a black border; 400 wide whatever the width was.
TEST(ContentFrame, BoxStyle) {
    ContentFrame f("Jon Jonsson\n(1900 - 1980)", "", 0, 0);
    f.mainpic = solid(30, 40, QColor(0, 160, 0));
    framework::PicturePtr pic = f.data();
    EXPECT_EQ(f.width(), 400);
    EXPECT_EQ(f.storedHeight(), 40);
    EXPECT_EQ(pic->width(), 400);
    EXPECT_EQ(pic->height(), f.height());
    const QImage img = onWhite(*pic);
    const int W = img.width(), H = img.height();
    const int line = PlainDrawableString("x", "arial", 10, true).lineHeight();
    // body in the father colour (a little lighter through the mask's 93 % opacity)
    EXPECT_GT(colouredIn(img, W - 60, H - 12, W - 40, H - 6, QColor(0x3b, 0x9d, 0xff)), 50);
    // both title lines show white glyphs
    EXPECT_GT(lightIn(img, 60, 6, W - 60, 6 + line), 20) << "first line";
    EXPECT_GT(lightIn(img, 60, 6 + line, W - 60, 6 + 2 * line), 20) << "second line";
    // the picture at (4, 0)
    EXPECT_TRUE(near(img.pixel(15, 20), QColor(0, 160, 0), 30));
    // black border on the left and the bottom
    EXPECT_GT(darkIn(img, 0, H / 2, 2, H / 2 + 1), 0);
    EXPECT_GT(darkIn(img, W / 2, H - 2, W / 2 + 1, H), 0);
}

TEST(ContentFrame, CardStyle) {
    ContentFrame f("Parents", "Name", 0, 0);
    f.addContent(std::make_shared<DrawablePicture>(solid(40, 20, QColor(200, 0, 0)), 1.0f));
    f.setWidth(300);
    framework::PicturePtr pic = f.data2();
    const QImage composed = pic->composed();
    EXPECT_EQ(qAlpha(composed.pixel(0, 0)), 0) << "the corner outside the rounding is transparent";
    const QImage img = onWhite(*pic);
    const int W = img.width(), H = img.height(), T = titleHeight();
    // black title bar, white body, the bar's lower edge line
    EXPECT_GT(darkIn(img, W - 8, 2, W - 3, T + 2), 4 * T);
    EXPECT_EQ(darkIn(img, W - 8, T + 6, W - 3, H - 12), 0);
    EXPECT_GT(darkIn(img, W / 2, T + 4, W / 2 + 1, T + 6), 0);
    // the second item, centred, at T + 10 + the first item's height + 3
    const int top = T + 10 + PlainDrawableString("Name", "arial", 10).height() + 3;
    EXPECT_TRUE(near(img.pixel(W / 2, top + 10), QColor(200, 0, 0)));
    EXPECT_TRUE(near(img.pixel(W / 2, top - 2), Qt::white));
    // the first item's text at (15, T + 10)
    EXPECT_GT(darkIn(img, 15, T + 10, 60, top - 3), 10);
}

TEST(ContentFrame, BackStyle) {
    ContentFrame f("Back", "one", 0, 0);
    f.addContent(std::make_shared<PlainDrawableString>("two", "arial", 10));
    f.rautt = true;
    f.mainpic = solid(20, 20, QColor(0, 0, 0x80));
    const QImage img = onWhite(*f.data_back());
    const int W = img.width(), H = img.height();
    EXPECT_GT(colouredIn(img, W - 30, H - 10, W - 10, H - 5, QColor(0xff, 0x11, 0x11)), 60) << "mother colour";
    EXPECT_GT(darkIn(img, W - 2, H / 2, W, H / 2 + 1), 0) << "square border";
    EXPECT_TRUE(near(img.pixel(5, 5), QColor(0, 0, 0x80))) << "picture drawn last, over the border";
    EXPECT_TRUE(near(img.pixel(1, 25), QColor(0, 0, 0), 40));
}

// Only the first item, and only from two items on, in the box style.
TEST(ContentFrame, BoxStyleDrawsTheFirstItemFromTwoItemsOn) {
    ContentFrame one("T", "Mmmmmm", 0, 0);
    ContentFrame two("T", "Mmmmmm", 0, 0);
    two.addContent(std::make_shared<PlainDrawableString>("second", "arial", 10));
    const QImage a = onWhite(*one.data()), b = onWhite(*two.data());
    EXPECT_EQ(darkIn(a, 10, 20, 390, 32), 0);
    EXPECT_GT(darkIn(b, 10, 20, 390, 32), 10);
}

TEST(ContentFrame, KeepsItsRenderingUntilAChange) {
    ContentFrame f("Title", "", 0, 0);
    framework::PicturePtr first = f.data();
    EXPECT_FALSE(f.needsUpdate);
    f.rautt = true;
    EXPECT_EQ(f.data(), first);
    EXPECT_EQ(f.data2(), first) << "the last style's picture while nothing changed";
    f.needsUpdate = true;
    framework::PicturePtr second = f.data();
    EXPECT_NE(second, first);
    const QImage img = onWhite(*second);
    EXPECT_GT(colouredIn(img, 300, img.height() - 12, 340, img.height() - 6, QColor(0xff, 0x11, 0x11)), 50);
}

// A missing or malformed colour falls back to its default; a good one is used.
TEST(ContentFrame, ColourPreferences) {
    struct Case {
        std::optional<QString> text;
        QColor expected;
    } cases[] = {{std::nullopt, QColor(0x33, 0x99, 0xff)},
                 {QString("garbage"), QColor(0x33, 0x99, 0xff)},
                 {QString("&c12345"), QColor(0x33, 0x99, 0xff)},
                 {QString("&cGG0000"), QColor(0x33, 0x99, 0xff)},
                 {QString("&c00aa00"), QColor(0x00, 0xaa, 0x00)}};
    for (const Case& c : cases) {
        PreferenceOverride o("fatherColor", c.text);
        ContentFrame f("Title", "", 0, 0);
        const QImage img = onWhite(*f.data_back());
        const QRgb body = img.pixel(img.width() - 20, img.height() - 8);
        // the mask's dark grey lets 7 % of the white ground through
        const QColor seen(c.expected.red() + (255 - c.expected.red()) * 17 / 255,
                          c.expected.green() + (255 - c.expected.green()) * 17 / 255,
                          c.expected.blue() + (255 - c.expected.blue()) * 17 / 255);
        EXPECT_TRUE(near(body, seen, 8)) << (c.text ? c.text->toStdString() : "missing");
    }
    PreferenceOverride noStore("informationColor", QString("&c"));
    auto saved = Module1::preferences;
    Module1::preferences.reset();
    ContentFrame f("Title", "", 0, 0);
    f.graent = true;
    EXPECT_NO_THROW(f.data());
    Module1::preferences = saved;
}

TEST(ContentFrame, PlaceholderPictureIsNotDrawn) {
    framework::PicturePtr placeholder = x_noperson();
    ASSERT_TRUE(placeholder) << "noperson.jpg in the resources";
    ContentFrame f("Title", "", 0, 0);
    f.mainpic = placeholder;
    const QImage withPlaceholder = onWhite(*f.data());
    ContentFrame g("Title", "", 0, 0);
    const QImage without = onWhite(*g.data());
    EXPECT_EQ(withPlaceholder, without);
    ContentFrame h("Title", "", 0, 0);
    h.mainpic = std::make_shared<framework::Picture>(placeholder->image().copy());
    EXPECT_NE(onWhite(*h.data()), without) << "a look-alike is drawn";
}

TEST(ContentFrame, HitWithoutPersonIsEverywhere) {
    ContentFrame f("Title", "", 100, 50);
    EXPECT_TRUE(f.hit(-1000, 99999));
    EXPECT_FALSE(f.resizeHitSet());
}

// A frame with a person at (100, 50), 200 by 60: the bounds are included, the corner resizes.
TEST(ContentFrame, HitBoundsAndResizeCorner) {
    ContentFrame f("Title", "", 100, 50);
    f.addContent(std::make_shared<DrawablePicture>(solid(170, 40, Qt::gray), 1.0f));
    f.person = std::make_shared<EtPerson>();
    f.setWidth(200);
    f.setHeight(60);
    ASSERT_EQ(f.width(), 200);
    ASSERT_EQ(f.storedHeight(), 60);
    f.data2();
    struct Case {
        qint64 x, y;
        bool hit, corner;
    } cases[] = {{100, 50, true, false}, {300, 110, true, true},  {301, 110, false, true},
                 {295, 105, true, true}, {289, 105, true, false}, {99, 60, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(f.hit(c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(f.resizeHitSet(), c.corner) << c.x << "," << c.y;
        EXPECT_EQ(f.width(), 200);
        EXPECT_EQ(f.storedHeight(), 60);
    }

    f.hit(295, 105);
    f.offset(5, 7);
    EXPECT_EQ(f.width(), 200) << "200 is already the widest";
    EXPECT_EQ(f.storedHeight(), f.height()) << "maxh + 7, clamped";
    f.hit(150, 60);
    f.offset(5, 7);
    EXPECT_EQ(f.x(), 105);
    EXPECT_EQ(f.y(), 57);
}

// The "-" button shrinks the frame to its least size, the "+" button grows it to its largest.
TEST(ContentFrame, GrowAndShrinkButtons) {
    ContentFrame f("Title", "", 0, 0);
    f.addContent(std::make_shared<DrawablePicture>(solid(300, 40, Qt::gray), 1.0f));
    f.person = std::make_shared<EtPerson>();
    const int T = titleHeight();
    const int plusX = f.width() - 15, minusX = f.width() - 26, buttonY = (T + 4) / 2 - 6 + 2;
    const int titleW = PlainDrawableString("Title", "arial", 10, true).width();
    f.setWidth(250);
    f.data2();
    f.hit(plusX + 6, buttonY + 6);
    EXPECT_EQ(f.width(), 330);
    EXPECT_EQ(f.storedHeight(), f.height());
    EXPECT_TRUE(f.needsUpdate);
    f.data2();
    f.hit(minusX + 6, buttonY + 6);
    EXPECT_EQ(f.width(), titleW + 50);
    // The hit ends by assigning the height it reads, the full height, again.
    EXPECT_EQ(f.storedHeight(), f.height());
}

// A parent above and to the left gets a line from its top right corner to the frame's top left
// corner; a parent at the same x or y gets none.
TEST(ContentFrame, ConnectingLines) {
    auto child = std::make_shared<ContentFrame>("Child", "", 300, 200);
    auto above = std::make_shared<ContentFrame>("Parent", "", 20, 20);
    auto sameX = std::make_shared<ContentFrame>("Same", "", 300, 20);
    QImage img(600, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        treecanvas::Graphics g(img);
        child->parents.append(sameX);
        child->drawLine(g, 0);
    }
    EXPECT_EQ(darkIn(img, 0, 0, 600, 400), 0);
    {
        treecanvas::Graphics g(img);
        child->parents.append(above);
        child->drawLine(g, 50);
    }
    // from (20 + width, 22 - 50) to (300, 150): the middle of it is dark
    const int x1 = 20 + above->width(), y1 = 22 - 50, x2 = 300, y2 = 150;
    const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    EXPECT_GT(darkIn(img, mx - 1, my - 1, mx + 2, my + 2), 0);
    EXPECT_GT(darkIn(img, x2 - 5, y2, x2 + 5, y2 + 10), 20) << "dot at the child";
    EXPECT_EQ(darkIn(img, 0, 300, 600, 400), 0);
}

// Yields in measuring, hits and lines handle events, except while a paint runs.
TEST(ContentFrame, NoEventsHandledInsideAPaint) {
    auto frame = std::make_shared<ContentFrame>("Title", "", 0, 0);
    frame->person = std::make_shared<EtPerson>();
    for (int i = 0; i < 20; ++i) frame->addContent(std::make_shared<PlainDrawableString>("item", "arial", 10));
    bool handled = false;
    auto handledDuring = [&](const std::function<void()>& work) {
        QCoreApplication::processEvents();
        handled = false;
        QMetaObject::invokeMethod(
            qApp, [&] { handled = true; }, Qt::QueuedConnection);
        QThread::msleep(30);
        work();
        const bool during = handled;
        QCoreApplication::processEvents(); // the posted call runs now at the latest
        return during;
    };
    {
        treecanvas::PaintScope painting;
        EXPECT_FALSE(handledDuring([&] { frame->hit(5, 5); }));
        EXPECT_FALSE(handledDuring([&] { frame->setWidth(300); }));
    }
    EXPECT_TRUE(handledDuring([&] { frame->setWidth(300); })) << "outside a paint the yields do run";
    // Connecting lines are drawing by nature: no events between parents.
    for (int i = 0; i < 50; ++i) frame->parents.append(std::make_shared<ContentFrame>("P", "", 500 + i, 500 + i));
    QImage img(100, 100, QImage::Format_RGB32);
    EXPECT_FALSE(handledDuring([&] {
        treecanvas::Graphics g(img);
        frame->drawLine(g, 0);
    }));
}
