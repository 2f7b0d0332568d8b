/*
 * Checks how the reflection canvas builds its backdrop: the picture on top, a mirrored strip below
 * it, and a mask that fades the strip out. Setting a picture composes a new one and resizes the
 * canvas to it; setting none, or an empty one, brings back the earlier size. The pixel tests use a
 * pattern that encodes row and column, so a mirrored row can be traced to its source. The drop
 * tests cover which mime data is accepted and how a drop reaches the owner.
 */
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

#include "widgets/ReflectionCanvas.h"

namespace {

// A picture whose pixels tell their position: red = row, green = column.
framework::PicturePtr patterned(int w, int h) {
    // The remainder keeps the values within one colour channel. Positions are unique up to 256 by
    // 256, which the pictures used here stay below.
    auto p = std::make_shared<framework::Picture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->image().setPixel(x, y, qRgb(y % 256, x % 256, 50));
    return p;
}

// Reads the mask, where 0 is opaque and 255 fully transparent. The mask is grey, so qGray gives
// back the plain channel value.
int maskLevel(const framework::PicturePtr& p, int x, int y) { return qGray(p->mask()->image().pixel(x, y)); }

std::unique_ptr<ReflectionCanvas> openCanvas(int w = 120, int h = 150) {
    auto c = std::make_unique<ReflectionCanvas>();
    c->resize(w, h);
    c->show();
    QApplication::processEvents();
    return c;
}

} // namespace

TEST(ReflectionCanvas, ComposesThePictureWithAFadingMirrorImage) {
    auto c = openCanvas();
    // The size before a picture arrives is remembered here, to be restored when the picture goes.
    EXPECT_EQ(c->orgx, 120);
    EXPECT_EQ(c->orgy, 150);
    auto p = patterned(100, 100);
    c->setImage(p);
    framework::PicturePtr r = c->image();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width(), 100);
    // A third of 100 rows, cut to 33, is added below the picture.
    EXPECT_EQ(r->height(), 133);
    EXPECT_EQ(c->size(), QSize(100, 133));
    // Grey outline around the picture, not in the reflection.
    EXPECT_EQ(QColor(r->image().pixel(0, 0)), QColor(170, 170, 170));
    EXPECT_EQ(QColor(r->image().pixel(50, 99)), QColor(170, 170, 170));
    EXPECT_EQ(r->image().pixel(50, 50), p->image().pixel(50, 50));
    // Mirror: row 101 shows row 99 of the picture, row 132 shows row 68.
    EXPECT_EQ(r->image().pixel(10, 101), p->image().pixel(10, 99));
    // Source and mirror rows add up to 200, twice the picture height: 101 + 99 and 132 + 68.
    EXPECT_EQ(r->image().pixel(10, 132), p->image().pixel(10, 68));
    // Mask: opaque picture, the reflection starting at half opacity and fading.
    EXPECT_EQ(maskLevel(r, 10, 99), 0);
    // Half opacity is 255 * 0.5 = 127.5, cut to 127.
    EXPECT_EQ(maskLevel(r, 10, 100), 127);
    // The last of the 33 rows is 32 steps down: 127.5 + 127.5 * 32 / 33 is about 251, so the fade
    // stops just short of 255.
    EXPECT_EQ(maskLevel(r, 10, 132), 251);
    EXPECT_LT(maskLevel(r, 10, 110), maskLevel(r, 10, 120));
}

TEST(ReflectionCanvas, ReflectionSettings) {
    struct Case {
        const char* what;
        float percentage, opacity;
        int height, topLevel;
    };
    // The top level is 255 * (1 - opacity), so opacity 1 gives 0 and opacity 0 gives 255. A
    // percentage of 0 falls back to a third and does not switch the reflection off.
    const Case cases[] = {
        {"zero percentage is one third", 0.0f, 0.5f, 133, 127},
        {"half", 0.5f, 0.5f, 150, 127},
        {"fully opaque start", 0.333333f, 1.0f, 133, 0},
        {"invisible", 0.333333f, 0.0f, 133, 255},
    };
    for (const Case& k : cases) {
        auto c = openCanvas();
        // Both settings are made before setImage, which composes the picture with them.
        c->ReflectionPercentage = k.percentage;
        c->StartingOpacity = k.opacity;
        c->setImage(patterned(100, 100));
        ASSERT_TRUE(c->image()) << k.what;
        EXPECT_EQ(c->image()->height(), k.height) << k.what;
        EXPECT_EQ(maskLevel(c->image(), 5, 100), k.topLevel) << k.what;
    }
}

TEST(ReflectionCanvas, TinyPicturesNeedNoDivision) {
    auto c = openCanvas();
    // A third of 1 row, and of 2 rows below, is cut to 0. There is then no strip and no row count
    // to divide the fade by, and the height stays that of the picture.
    c->setImage(patterned(7, 1));
    ASSERT_TRUE(c->image());
    EXPECT_EQ(c->image()->height(), 1);
    c->setImage(patterned(1, 2));
    EXPECT_EQ(c->image()->height(), 2);
    auto empty = std::make_shared<framework::Picture>(QImage());
    c->setImage(empty); // an empty picture is like none
    EXPECT_EQ(c->size(), QSize(120, 150));
}

TEST(ReflectionCanvas, NoPictureRestoresTheSizeAndKeepsTheBackdrop) {
    auto c = openCanvas();
    c->setImage(patterned(60, 100));
    const framework::PicturePtr before = c->image();
    EXPECT_EQ(c->size(), QSize(60, 133));
    c->setImage(nullptr);
    EXPECT_EQ(c->size(), QSize(120, 150));
    // Removing the picture changes the size, but the last composed picture stays as the backdrop
    // and image() still returns it.
    EXPECT_EQ(c->image(), before);
    // A backdrop set directly is what the property returns.
    auto direct = patterned(10, 10);
    c->setBackdrop(direct);
    EXPECT_EQ(c->image(), direct);
}

TEST(ReflectionCanvas, AcceptsPicturesAndPictureFiles) {
    auto c = openCanvas();
    struct Case {
        QString file;
        bool accepted;
    };
    // The choice goes by the extension, without regard to case; a name without one is refused.
    const Case cases[] = {
        {"/tmp/a.jpg", true}, {"/tmp/a.JPEG", true}, {"/tmp/a.png", true},  {"/tmp/a.gif", true},
        {"/tmp/a.tif", true}, {"/tmp/a.tiff", true}, {"/tmp/a.txt", false}, {"/tmp/a", false},
    };
    for (const Case& k : cases) {
        QMimeData m;
        m.setUrls({QUrl::fromLocalFile(k.file)});
        EXPECT_EQ(c->acceptsDrop(&m), k.accepted) << k.file.toStdString();
    }
    QMimeData img;
    img.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_TRUE(c->acceptsDrop(&img));
    QMimeData text;
    text.setText("12");
    EXPECT_FALSE(c->acceptsDrop(&text));

    int drops = 0;
    c->DropObject = [&](const QMimeData*) { ++drops; };
    QMimeData m;
    m.setUrls({QUrl::fromLocalFile("/tmp/x.png")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.get(), &drop);
    // One call for the enter and drop together, so entering alone does not reach the owner.
    EXPECT_EQ(drops, 1);
}
