#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "Picture.h"

using framework::Picture;
using framework::PicturePtr;

namespace {

QImage testImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 90));
    return img;
}

TEST(Picture, OpensWhatQtReadsAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage src = testImage(40, 30);
    QStringList formats{"png", "jpg", "bmp"};
    if (QImageWriter::supportedImageFormats().contains("tiff")) formats << "tiff";
    for (const QString& fmt : formats) {
        QString path = dir.filePath("pic." + fmt);
        ASSERT_TRUE(src.save(path)) << fmt.toStdString();
        PicturePtr p = Picture::open(path);
        ASSERT_TRUE(p) << fmt.toStdString();
        EXPECT_EQ(p->width(), 40);
        EXPECT_EQ(p->height(), 30);
        EXPECT_EQ(p->depth(), 32);
        EXPECT_EQ(p->image().depth(), 32);
    }
    // A picture whose name lies about its kind is read by its content.
    ASSERT_TRUE(QFile::copy(dir.filePath("pic.png"), dir.filePath("really-png.jpg")));
    EXPECT_TRUE(Picture::open(dir.filePath("really-png.jpg")));

    // Missing, empty, garbage, truncated and folder: nothing, and no message.
    QFile garbage(dir.filePath("garbage.jpg"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("this is not a picture at all");
    garbage.close();
    QFile empty(dir.filePath("empty.png"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile png(dir.filePath("pic.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    QFile cut(dir.filePath("cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(png.read(30));
    cut.close();
    for (const QString& bad : {dir.filePath("missing.jpg"), dir.filePath("garbage.jpg"), dir.filePath("empty.png"),
                               dir.filePath("cut.png"), dir.path(), QString()})
        EXPECT_FALSE(Picture::open(bad)) << bad.toStdString();
}

TEST(Picture, ScalesToTheAskedSize) {
    Picture p(testImage(200, 100));
    struct Case {
        int w, h;
        bool ok;
    } cases[] = {{137, 68, true}, {40, 40, true}, {1, 1, true}, {400, 300, true}, {0, 10, false}, {10, -1, false}};
    for (const auto& c : cases) {
        PicturePtr s = p.scaled(c.w, c.h);
        ASSERT_EQ(bool(s), c.ok) << c.w << "x" << c.h;
        if (!s) continue;
        EXPECT_EQ(s->width(), c.w);
        EXPECT_EQ(s->height(), c.h);
        EXPECT_FALSE(s->hasMask());
    }
    EXPECT_FALSE(Picture(0, 0).scaled(10, 10)) << "an empty picture gives nothing";

    // Bilinear: a black-to-white edge scaled up has greys in between.
    QImage edge(2, 1, QImage::Format_RGB32);
    edge.setPixel(0, 0, qRgb(0, 0, 0));
    edge.setPixel(1, 0, qRgb(255, 255, 255));
    PicturePtr wide = Picture(edge).scaled(8, 1);
    bool grey = false;
    for (int x = 0; x < 8; ++x) {
        int g = qGray(wide->image().pixel(x, 0));
        grey = grey || (g > 20 && g < 235);
    }
    EXPECT_TRUE(grey);
}

TEST(Picture, MaskLevelIsTransparency) {
    Picture p(3, 1);
    p.image().fill(qRgb(200, 10, 10));
    EXPECT_FALSE(p.hasMask());
    EXPECT_EQ(qAlpha(p.composed().pixel(0, 0)), 255);
    PicturePtr m = p.mask();
    ASSERT_TRUE(p.hasMask());
    EXPECT_EQ(p.mask(), m) << "the mask is made once";
    EXPECT_EQ(m->image().pixel(1, 0), qRgb(0, 0, 0)) << "a new mask is black: opaque";
    m->image().setPixel(0, 0, qRgb(0, 0, 0));
    m->image().setPixel(1, 0, qRgb(255, 255, 255));
    m->image().setPixel(2, 0, qRgb(128, 128, 128));
    QImage c = p.composed();
    EXPECT_EQ(qAlpha(c.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(c.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(c.pixel(2, 0)), 127);
    // The mask scales with the picture.
    PicturePtr s = p.scaled(6, 2);
    ASSERT_TRUE(s->hasMask());
    EXPECT_EQ(s->mask()->width(), 6);
    EXPECT_EQ(qAlpha(s->composed().pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(s->composed().pixel(5, 1)), 127);
}

TEST(Picture, WhiteBecomesTransparent) {
    Picture p(3, 1); // a new picture is white
    EXPECT_EQ(p.image().pixel(0, 0), qRgb(255, 255, 255));
    p.image().setPixel(1, 0, qRgb(254, 255, 255));
    p.image().setPixel(2, 0, qRgb(0, 0, 0));
    p.setWhiteTransparent();
    QImage c = p.composed();
    EXPECT_EQ(qAlpha(c.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(c.pixel(1, 0)), 255) << "only pure white";
    EXPECT_EQ(qAlpha(c.pixel(2, 0)), 255);
}

TEST(Picture, CompatibleIsAnIndependent32BitCopy) {
    QImage indexed = testImage(4, 4).convertToFormat(QImage::Format_Indexed8);
    Picture p(indexed);
    EXPECT_EQ(p.image().depth(), 32);
    p.mask()->image().fill(qRgb(255, 255, 255));
    PicturePtr c = p.compatible();
    ASSERT_TRUE(c);
    EXPECT_NE(c.get(), &p);
    EXPECT_EQ(c->image().depth(), 32);
    ASSERT_TRUE(c->hasMask());
    EXPECT_NE(c->mask(), p.mask());
    c->image().fill(qRgb(1, 2, 3));
    c->mask()->image().fill(qRgb(0, 0, 0));
    EXPECT_NE(p.image().pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(p.mask()->image().pixel(0, 0), qRgb(255, 255, 255));
}

} // namespace
