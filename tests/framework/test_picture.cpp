/*
 * Checks Picture, which opens image files, scales them and carries an optional mask, and the
 * limits that keep a JPEG from costing too much to decode. The Picture tests build small images in
 * memory, so the expected pixels can be worked out by hand. JpegMarkerWalk is first fed bytes
 * directly to pin down its counts; then files of the same kind must get one verdict from open,
 * openForSize and readHeader. A refusal comes back as a null picture or an empty format, not as an
 * exception.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "Picture.h"
#include "framework/PictureLimits.h"
#include "hostile_jpeg.h"

using framework::Picture;
using framework::PicturePtr;

namespace {

// Red rises from left to right and green from top to bottom, each from 0 to 255, over a constant
// blue of 90. Dividing by at least 1 keeps a picture one pixel wide or high from dividing by zero.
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
    // TIFF support in Qt comes from an optional plugin, so it is tested only where a writer is
    // present.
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
    // Thirty bytes hold the 8-byte PNG signature but end inside the 25-byte header chunk, so the
    // content is recognisable as PNG and still cannot be decoded.
    cut.write(png.read(30));
    cut.close();
    for (const QString& bad : {dir.filePath("missing.jpg"), dir.filePath("garbage.jpg"), dir.filePath("empty.png"),
                               dir.filePath("cut.png"), dir.path(), QString()})
        EXPECT_FALSE(Picture::open(bad)) << bad.toStdString();
}

TEST(Picture, ScalesToTheAskedSize) {
    Picture p(testImage(200, 100));
    // The size is taken literally and proportions are not kept: 200 by 100 may become 40 by 40. A
    // zero or negative side gives no picture.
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
        // Picking the nearest pixel would give only 0 and 255 here; a level between 20 and 235
        // proves blending.
        int g = qGray(wide->image().pixel(x, 0));
        grey = grey || (g > 20 && g < 235);
    }
    EXPECT_TRUE(grey);
}

// Alpha is 255 minus the mask's grey level: black 0 gives 255, white 255 gives 0, and 128 gives
// 127. Without a mask the picture is opaque throughout.
TEST(Picture, MaskLevelIsTransparency) {
    Picture p(3, 1);
    p.image().fill(qRgb(200, 10, 10));
    EXPECT_FALSE(p.hasMask());
    EXPECT_EQ(qAlpha(p.composed().pixel(0, 0)), 255);
    // Asking for the mask creates it, so hasMask() has to be checked before this call to see the
    // state without one.
    PicturePtr m = p.mask();
    ASSERT_TRUE(p.hasMask());
    EXPECT_EQ(p.mask(), m) << "the mask is made once";
    EXPECT_EQ(m->image().pixel(1, 0), qRgb(0, 0, 0)) << "a new mask is black: opaque";
    // m is the picture's own mask and not a copy, so what is painted here shows in composed()
    // below.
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
    // Doubled in size, the last column still comes from the source's third pixel, with mask level
    // 128 and so alpha 127.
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
    // Starts from 8 bits a pixel, so the depth of 32 below shows that the constructor converts.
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
    // Both parts of the copy are painted over, and the original must keep its pixels and its white
    // mask; shared image data or a shared mask would show here.
    c->image().fill(qRgb(1, 2, 3));
    c->mask()->image().fill(qRgb(0, 0, 0));
    EXPECT_NE(p.image().pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(p.mask()->image().pixel(0, 0), qRgb(255, 255, 255));
}

// The marker walk finds what the decoder will meet: a real progressive file from Qt's writer (ten
// scans, restart markers and stuffed bytes in its entropy data), fed whole or byte by byte.
TEST(PictureLimits, MarkerWalkCountsFrameAndScans) {
    QByteArray real;
    {
        QBuffer buffer(&real);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(testImage(300, 200)));
    }
    struct Case {
        const char* what;
        QByteArray data;
        bool frame;
        // For a refused file, scans tells how far the walk got: 0 when the frame size alone was
        // too much, otherwise the number of the scan that broke the limit.
        uint32_t width, height, scans;
        bool within;
    };
    // The pixel limit is 16384 x 16384, and scans count by the pixels they cover: the ninth scan
    // of that size makes 2,415,919,104 and is refused, while 999 scans of 1024 x 1024 make
    // 1,047,527,424 and pass. A tiny picture never gets that far, so the number of scans has a
    // limit of its own. Bytes after the end of the first picture must not add to its counts.
    const Case cases[] = {
        {"progressive photograph", real, true, 300, 200, 10, true},
        {"photograph with bytes after its end", real + hostile::jpeg(20, 20, 5, true), true, 300, 200, 10, true},
        {"baseline at the pixel limit", hostile::jpeg(16384, 16384, 1, false), true, 16384, 16384, 1, true},
        {"one row past the pixel limit", hostile::jpeg(16384, 16385, 1, false), true, 16384, 16385, 0, false},
        {"declared 65500 square", hostile::jpeg(65500, 65500, 1, false), true, 65500, 65500, 0, false},
        {"scans up to the limit", hostile::jpeg(1024, 1024, 999, true), true, 1024, 1024, 999, true},
        {"scan bomb: stops at the first scan past the limit", hostile::jpeg(16384, 16384, 999, true), true, 16384,
         16384, 9, false},
        {"a tiny picture of too many scans", hostile::jpeg(8, 8, 1001, true), true, 8, 8, 1001, false},
        {"not a JPEG", QByteArray("GIF89a not a jpeg at all"), false, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        // Fed one byte at a time, each marker and length is split between calls, so the walk has
        // to carry its state over and reach the same counts.
        for (bool piecewise : {false, true}) {
            // A new walk for each run, since one keeps its counts from feed to feed.
            framework::JpegMarkerWalk walk;
            const auto* bytes = reinterpret_cast<const unsigned char*>(c.data.constData());
            if (piecewise)
                for (qsizetype i = 0; i < c.data.size(); ++i) walk.feed(bytes + i, 1);
            else
                walk.feed(bytes, size_t(c.data.size()));
            const std::string what = std::string(c.what) + (piecewise ? " (byte by byte)" : "");
            EXPECT_TRUE(walk.ended()) << what;
            EXPECT_EQ(walk.hasFrame(), c.frame) << what;
            EXPECT_EQ(walk.width(), c.width) << what;
            EXPECT_EQ(walk.height(), c.height) << what;
            EXPECT_EQ(walk.scans(), c.scans) << what;
            // Data that is no JPEG counts as within the limits: the walk judges cost only and
            // leaves the kind of file to others.
            EXPECT_EQ(walk.withinLimits(), c.within) << what;
        }
    }
}

// Files that declare a huge size or endless scans are refused by both ways of reading a picture,
// before any decoding: the reduced-scale reading of thumbnails included. Pictures within the limits
// still open, whatever their scans.
TEST(PictureLimits, HostileFilesAreRefusedOnEveryPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* what;
        QByteArray data;
        // The size written in the header, which is reported even when the picture is refused.
        QSize declared;
        bool opens;
    };
    // Neither size nor scans decide alone: 200 scans of 4096 x 4096 cover 3,355,443,200 pixels and
    // are refused, while 999 scans of 512 x 512 cover 261,881,856 and open.
    const Case cases[] = {
        {"huge header", hostile::jpeg(20000, 20000, 1, false), QSize(20000, 20000), false},
        {"declared 65500 square", hostile::jpeg(65500, 65500, 1, false, 1), QSize(65500, 65500), false},
        {"scan bomb", hostile::jpeg(4096, 4096, 200, true), QSize(4096, 4096), false},
        {"too many scans", hostile::jpeg(16, 16, 1001, true), QSize(16, 16), false},
        {"many scans of a small picture", hostile::jpeg(512, 512, 999, true, 1), QSize(512, 512), true},
        {"ten scans", hostile::jpeg(600, 400, 10, true), QSize(600, 400), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString("hostile%1.jpg").arg(n++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        // Closing writes out what is still buffered; the calls below open the file by its path.
        f.close();
        EXPECT_EQ(bool(Picture::open(path)), c.opens) << c.what;
        QSize declared;
        PicturePtr thumb = Picture::openForSize(path, 40, 40, &declared);
        EXPECT_EQ(bool(thumb), c.opens) << c.what;
        EXPECT_EQ(declared, c.declared) << c.what;
        // The header check alone tells the same, and leaves the file at its start.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // An empty format is how readHeader reports a refusal. The position is put back to 0, so a
        // caller can hand the same open file on to a decoder.
        const Picture::Header header = Picture::readHeader(&f);
        EXPECT_EQ(header.format.isEmpty(), !c.opens) << c.what;
        if (c.opens) EXPECT_EQ(header.size, c.declared) << c.what;
        EXPECT_EQ(f.pos(), 0) << c.what;
        f.close();
        // A target of 40 by 40 lets the decoder work at a fraction of the full size; for the 600
        // by 400 picture the result may be at most 300 wide.
        if (thumb) EXPECT_LE(thumb->width(), c.declared.width() / 2) << c.what << ": read at a reduced scale";
    }
}

} // namespace
