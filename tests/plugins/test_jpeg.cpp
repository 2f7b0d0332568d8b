/*
 * Runs the JPEG importer and exporter that the jpegcodec plug-in registers with a host, and checks
 * pixels, bytes, status codes and released references. Decoding is compared pixel for pixel with
 * djpeg and encoding byte for byte with cjpeg, so those tests are skipped where the tools are
 * missing. Streams and progress handlers are host objects whose methods are lambdas that capture
 * the test's locals, which must therefore outlive the codec calls. Tests on the fixture share one
 * loaded host and must leave the plug-in object and string counts as they found them, while the
 * loading and reference tests build hosts of their own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <random>

#include <unistd.h>

#include "framework/JpegCodec.h"
#include "hostile_jpeg.h"
#include "jpeg_fixtures.h"
#include "plugin_fixtures.h"
#include "framework/JpegData.h"

using framework::FolderItem;
using framework::JpegExporter;
using framework::JpegImporter;
using framework::ObjectPtr;
using framework::Picture;
using framework::PicturePtr;
using framework::PluginMethodObject;
using framework::PluginValue;
using namespace plugintest;

namespace {

// Gives tests the classes from the shared host and turns every test on it into a leak check: the
// counts of live plug-in objects and strings are noted before the body and compared after it. A
// test that parks a picture, handler or wrapper somewhere longer-lived than its own body would
// fail here.
class JpegTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so tests may create the wrappers
    // without checking again. The counts are read after loading, so that whatever loading itself
    // leaves alive is not taken for a leak.
    void SetUp() override {
        ASSERT_TRUE(sharedClassLoaded("JpegImporter"));
        ASSERT_TRUE(sharedClassLoaded("JpegExporter"));
        objects = framework::livePluginObjects();
        strings = framework::livePluginStrings();
    }
    // Runs once the body's locals are destroyed, so references held by wrappers and handlers have
    // been dropped by now. Equality rather than an upper bound also catches a reference released
    // once too often.
    void TearDown() override {
        EXPECT_EQ(framework::livePluginObjects(), objects);
        EXPECT_EQ(framework::livePluginStrings(), strings);
    }
    // Asks for both programs even where a test needs one of them, which keeps the skip condition
    // the same throughout.
    static bool haveTools() { return toolAvailable("cjpeg") && toolAvailable("djpeg"); }
    static QByteArray cjpeg(const QStringList& args, const QByteArray& pnm) { return runTool("cjpeg", args, pnm); }
    static QByteArray colourJpeg(int w, int h, const QStringList& args = {}) {
        return cjpeg(args, makePpm(w, h, false));
    }
    // A host object recording OnProgress calls.
    static std::shared_ptr<PluginMethodObject> recorder(std::vector<std::pair<int, int>>& calls) {
        auto h = std::make_shared<PluginMethodObject>();
        // The lambda keeps a reference to the caller's vector, so the vector has to be declared
        // before the codec that holds this handler.
        h->addMethod("OnProgress(value as Integer,total as Integer)", [&calls](const auto& a) -> PluginValue {
            calls.emplace_back(framework::pluginInt(a[0]), framework::pluginInt(a[1]));
            return {};
        });
        return h;
    }
    static PicturePtr solid(int w, int h, QRgb colour) {
        auto p = std::make_shared<Picture>(w, h);
        p->image().fill(colour);
        return p;
    }
    // Counts noted in SetUp, the baseline for TearDown.
    int objects = 0, strings = 0;
};

TEST(JpegLoading, HostVersionDecidesRegistration) {
    // The accepted versions are not a single threshold: 100.0 registers although 2005.9, a larger
    // number, does not, and 100.5 is refused right beside 100.0. The pairs 2005.9/2006.0 and
    // 99.0/100.0/100.5 pin those edges.
    struct Case {
        double version;
        bool registers;
    } cases[] = {{2006.0, true}, {100.0, true}, {2026.0, true}, {2005.9, false}, {99.0, false}, {100.5, false}};
    for (const Case& c : cases) {
        // The version is fixed when a host is built, so each case needs a new one.
        framework::PluginHost host(c.version);
        const framework::PluginLoadResult r = host.load(pluginPath("jpegcodec"));
        // A refused version still counts as a successful load; only the list of classes stays
        // empty.
        ASSERT_TRUE(r.loaded) << r.error.toStdString();
        EXPECT_EQ(r.interfaceVersion, 9);
        // The lists are compared in order, so the importer has to be registered before the
        // exporter.
        const QStringList expected = c.registers ? QStringList{"JpegImporter", "JpegExporter"} : QStringList{};
        EXPECT_EQ(r.classes, expected) << c.version;
        if (c.registers) {
            EXPECT_EQ(host.create("JpegImporter")->interfaces(), QStringList{"IGraphicsImporter"});
            EXPECT_EQ(host.create("JpegExporter")->interfaces(), QStringList{"IGraphicsExporter"});
        }
    }
}

TEST(JpegLoading, MissingPluginLeavesHostWithoutClasses) {
    framework::PluginHost host;
    QTemporaryDir dir;
    // The name has the form of a plug-in's file name while the content is plain text, so the
    // failure has to come from loading it, not from filtering names.
    QFile junk(dir.filePath("libbroken.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    // Closing flushes the text to disk before the folder is scanned.
    junk.close();
    EXPECT_EQ(host.loadFolder(std::make_shared<FolderItem>(dir.path())), 0);
    EXPECT_FALSE(host.load(dir.filePath("libmissing.so")).loaded);
    EXPECT_FALSE(host.load("libjpegcodec.so").loaded); // never a relative path
    EXPECT_TRUE(host.classNames().isEmpty());
    EXPECT_EQ(host.create("JpegImporter"), nullptr);
}

TEST_F(JpegTest, NewInstancesHaveTheirDefaults) {
    JpegExporter e;
    EXPECT_EQ(e.Quality(), 60);
    EXPECT_TRUE(e.Baseline());
    EXPECT_TRUE(e.Progressive());
    EXPECT_EQ(e.SmoothingFactor(), 0);
    EXPECT_FALSE(e.Grayscale());
    EXPECT_EQ(e.ProgressHandler(), nullptr);
    // Both new values differ from the defaults checked above, so reading them back shows that the
    // setters took effect.
    e.setQuality(85);
    e.setProgressive(false);
    EXPECT_EQ(e.Quality(), 85);
    EXPECT_FALSE(e.Progressive());

    JpegImporter i;
    EXPECT_FALSE(i.Grayscale());
    // Goes to the underlying instance to try the write by name; the refusal is reported as false
    // and the value stays.
    EXPECT_FALSE(i.instance()->setProperty("Grayscale", true)); // read-only
    EXPECT_FALSE(i.Grayscale());
}

TEST_F(JpegTest, ProgressHandlerIsHeldOnce) {
    JpegImporter i;
    // A weak pointer watches the handler without keeping it alive, so it tells exactly when the
    // importer lets go.
    std::weak_ptr<PluginMethodObject> watch;
    {
        auto h = std::make_shared<PluginMethodObject>();
        watch = h;
        i.setProgressHandler(h);
        // At the end of the block the importer holds the last reference. If setting the same
        // handler again released more than it took, the object would be gone at the check that
        // follows.
        i.setProgressHandler(h); // the same one again stays alive
    }
    EXPECT_FALSE(watch.expired());
    // Reading the property twice must give the same host object, not a new wrapper around it.
    ObjectPtr a = i.ProgressHandler(), b = i.ProgressHandler();
    EXPECT_EQ(a, watch.lock());
    EXPECT_EQ(a, b);
    // Both copies hold references of their own; unless they are dropped first, the handler would
    // survive the null assignment and the last check would fail.
    a.reset();
    b.reset();
    i.setProgressHandler(nullptr);
    EXPECT_TRUE(watch.expired());
}

TEST_F(JpegTest, DecodedPixelsEqualDjpeg) {
    if (!haveTools()) GTEST_SKIP() << "cjpeg/djpeg not installed";
    // The sizes are chosen to leave partly filled blocks at the edges: with 16-pixel units 97 is 6
    // * 16 + 1 and 61 is 3 * 16 + 13. The smallest cases fit inside a single block, and 4001x3
    // gives very long rows.
    struct Case {
        const char* name;
        int w, h;
        bool grey;
        QStringList args;
    } cases[] = {
        {"baseline", 97, 61, false, {}},
        {"progressive", 97, 61, false, {"-progressive"}},
        {"grey", 50, 40, true, {}},
        {"grey progressive", 50, 40, true, {"-progressive"}},
        {"restart markers", 80, 64, false, {"-restart", "1B"}},
        {"restart rows", 80, 64, false, {"-restart", "1", "-optimize"}},
        {"4:4:4", 33, 17, false, {"-sample", "1x1"}},
        {"4:2:2", 33, 17, false, {"-sample", "2x1"}},
        {"arithmetic", 40, 30, false, {"-arithmetic"}},
        {"1x1", 1, 1, false, {}},
        {"3x7", 3, 7, false, {"-progressive"}},
        {"4001x3", 4001, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = cjpeg(c.args, makePpm(c.w, c.h, c.grey));
        ASSERT_FALSE(jpeg.isEmpty());
        // Exact equality with djpeg's output only holds while the plug-in uses the same inverse
        // transform and chroma upsampling as djpeg does by default. Choosing a faster method in
        // the plug-in would break this test without the picture looking wrong.
        const Pnm ref = parsePnm(runTool("djpeg", {}, jpeg));
        ASSERT_TRUE(ref.valid());
        JpegImporter i;
        PicturePtr p = i.OpenFromString(jpeg);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width(), c.w);
        EXPECT_EQ(p->height(), c.h);
        EXPECT_EQ(i.Grayscale(), c.grey);
        QByteArray expected = ref.pixels;
        // For a grey JPEG djpeg writes one byte per pixel, while rgbOf gives three, so every grey
        // byte g is widened to g, g, g before comparing.
        if (ref.channels == 1) {
            expected.clear();
            for (char g : ref.pixels) expected.append(QByteArray(3, g));
        }
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both buffers, which hold
        // 17751 bytes each for the 97x61 case.
        EXPECT_TRUE(rgbOf(*p) == expected);
        EXPECT_EQ(p->image().pixel(0, 0) >> 24, 0xffu); // opaque
    }
}

TEST_F(JpegTest, CmykAndYcckDecodeToRgbLikeDjpeg) {
    if (!haveTools()) GTEST_SKIP() << "djpeg not installed";
    for (bool ycck : {false, true}) {
        SCOPED_TRACE(ycck ? "YCCK" : "CMYK");
        const QByteArray jpeg = makeCmykJpeg(45, 23, ycck);
        const Pnm ref = parsePnm(runTool("djpeg", {"-pnm"}, jpeg));
        ASSERT_TRUE(ref.valid());
        // The reference must already be converted to RGB, since its bytes are compared directly
        // with the triples from rgbOf.
        ASSERT_EQ(ref.channels, 3);
        JpegImporter i;
        PicturePtr p = i.OpenFromString(jpeg);
        ASSERT_TRUE(p);
        EXPECT_FALSE(i.Grayscale());
        EXPECT_TRUE(rgbOf(*p) == ref.pixels);
    }
}

TEST_F(JpegTest, ResolutionComesFromJfifDensity) {
    if (!haveTools()) GTEST_SKIP() << "cjpeg not installed";
    const QByteArray base = colourJpeg(16, 16);
    JpegImporter i;
    PicturePtr untouched = std::make_shared<Picture>(1, 1);
    // Read from a fresh picture instead of written as a constant, because the default depends on
    // the environment and not on the JPEG.
    const int defaultDpm = untouched->image().dotsPerMeterX();
    struct Case {
        int unit, x, y;
        // Unit 0 gives only an aspect ratio, so the picture keeps its default. Unit 1 is dots per
        // inch. Unit 2 is dots per centimetre: 118 * 2.54 = 299.72, and the expected 299 shows
        // that the result is cut to a whole number, not rounded to 300.
        int expectX, expectY; // -1: the picture's default
    } cases[] = {{0, 300, 300, -1, -1}, {1, 300, 150, 300, 150}, {2, 118, 118, 299, 299}};
    for (const Case& c : cases) {
        // Patches a copy, so that one case's density does not carry over into the next.
        QByteArray jpeg = base;
        ASSERT_TRUE(patchJfifDensity(jpeg, c.unit, c.x, c.y));
        PicturePtr p = i.OpenFromString(jpeg);
        ASSERT_TRUE(p);
        if (c.expectX < 0) {
            EXPECT_EQ(p->image().dotsPerMeterX(), defaultDpm);
        } else {
            // The image stores dots per metre as an integer, so 300 dpi becomes 11811 and comes
            // back as 299.9994; rounding recovers the 300.
            EXPECT_EQ(qRound(p->image().dotsPerMeterX() * 0.0254), c.expectX) << c.unit;
            EXPECT_EQ(qRound(p->image().dotsPerMeterY() * 0.0254), c.expectY) << c.unit;
        }
    }
}

TEST_F(JpegTest, BadDataGivesNothing) {
    if (!haveTools()) GTEST_SKIP() << "cjpeg not installed";
    const QByteArray good = cjpeg({}, makePpm(20, 20, true));
    JpegImporter i;
    // Opening a good grey picture first sets Grayscale to true. That gives the failing cases below
    // a value they could wrongly reset.
    ASSERT_TRUE(i.OpenFromString(good));
    ASSERT_TRUE(i.Grayscale());

    QByteArray tablesOnly = good.left(findMarker(good, 0xC0)); // everything before the frame
    tablesOnly.append("\xFF\xD9", 2);
    QByteArray huge = colourJpeg(8, 8);
    const int sof = findMarker(huge, 0xC0);
    ASSERT_GT(sof, 0);
    // In the frame header the two marker bytes are followed by two of length and one of precision,
    // so the height sits at offsets 5 and 6 and the width at 7 and 8, high byte first. 65535 is
    // above the 65500 that libjpeg accepts.
    huge[sof + 5] = char(0xFF); // height 65535
    huge[sof + 6] = char(0xFF);
    huge[sof + 7] = char(0xFF); // width 65535
    huge[sof + 8] = char(0xFF);
    const QByteArray cases[] = {QByteArray(),
                                QByteArray("\xFF"),
                                QByteArray("not a picture at all"),
                                QByteArray("\xFF\xD8\xFF\xD9", 4),
                                tablesOnly,
                                huge,
                                good.left(4)};
    for (const QByteArray& data : cases) {
        // The first bytes in hex identify the failing case, as the table carries no names.
        EXPECT_EQ(i.OpenFromString(data), nullptr) << data.left(12).toHex().toStdString();
        EXPECT_TRUE(i.Grayscale()); // unchanged: no decode got that far
    }
}

TEST_F(JpegTest, CutAndPaddedDataStillGiveThePicture) {
    if (!haveTools()) GTEST_SKIP() << "cjpeg not installed";
    const QByteArray jpeg = colourJpeg(120, 90);
    JpegImporter i;
    PicturePtr whole = i.OpenFromString(jpeg);
    ASSERT_TRUE(whole);
    // Losing the last third must not turn into a failure: the picture keeps its declared size, and
    // only the rows that arrived can be compared.
    PicturePtr cut = i.OpenFromString(jpeg.left(jpeg.size() * 2 / 3));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width(), 120);
    EXPECT_EQ(cut->height(), 90);
    EXPECT_EQ(cut->image().pixel(3, 3), whole->image().pixel(3, 3)); // the first rows arrived
    // Bytes after the end marker have to be ignored, however many there are beyond the decoder's
    // last read.
    PicturePtr padded = i.OpenFromString(jpeg + QByteArray(5000, 'x'));
    ASSERT_TRUE(padded);
    EXPECT_TRUE(padded->image() == whole->image());
}

TEST_F(JpegTest, StreamAndFileGiveTheSamePicture) {
    if (!haveTools()) GTEST_SKIP() << "cjpeg not installed";
    const QByteArray jpeg = colourJpeg(300, 50, {"-progressive"});
    JpegImporter i;
    PicturePtr fromString = i.OpenFromString(jpeg);
    ASSERT_TRUE(fromString);

    // Shared by reference between the lambdas of both streams below, so it has to go back to 0
    // before the second one is read.
    qsizetype pos = 0;
    std::vector<int> asked;
    auto stream = std::make_shared<PluginMethodObject>();
    stream->addMethod("EOF() as Boolean", [&](const auto&) -> PluginValue { return pos >= jpeg.size(); });
    stream->addMethod("Read(count as Integer) as String", [&](const auto& a) -> PluginValue {
        const int n = framework::pluginInt(a[0]);
        asked.push_back(n);
        // Hands out at most 1000 bytes although more is requested, so a reader that takes a short
        // piece for the end of the data would lose the rest.
        QByteArray piece = jpeg.mid(pos, 1000); // smaller pieces than asked for
        pos += piece.size();
        return piece;
    });
    PicturePtr fromStream = i.OpenFromStream(stream);
    ASSERT_TRUE(fromStream);
    EXPECT_TRUE(fromStream->image() == fromString->image());
    ASSERT_FALSE(asked.empty());
    // Only the first request is checked; it fixes the block size for reading at 4096 bytes.
    EXPECT_EQ(asked.front(), 4096);

    // Without "EOF", "Read" is asked until it gives nothing.
    pos = 0;
    auto readOnly = std::make_shared<PluginMethodObject>();
    readOnly->addMethod("Read(count as Integer) as String", [&](const auto& a) -> PluginValue {
        QByteArray piece = jpeg.mid(pos, framework::pluginInt(a[0]));
        pos += piece.size();
        return piece;
    });
    PicturePtr fromReadOnly = i.OpenFromStream(readOnly);
    ASSERT_TRUE(fromReadOnly);
    EXPECT_TRUE(fromReadOnly->image() == fromString->image());

    // EOF is true from the start, so the picture must be refused without relying on Read. Read
    // never returns an empty string here, so a reader that ignored EOF would not come to an end.
    auto empty = std::make_shared<PluginMethodObject>();
    empty->addMethod("EOF() as Boolean", [](const auto&) -> PluginValue { return true; });
    empty->addMethod("Read(count as Integer) as String", [](const auto&) -> PluginValue { return QByteArray("x"); });
    EXPECT_EQ(i.OpenFromStream(empty), nullptr);
    EXPECT_EQ(i.OpenFromStream(nullptr), nullptr);

    QTemporaryDir dir;
    QFile f(dir.filePath("p.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg);
    f.close();
    PicturePtr fromFile = i.OpenFromFile(std::make_shared<FolderItem>(f.fileName()));
    ASSERT_TRUE(fromFile);
    EXPECT_TRUE(fromFile->image() == fromString->image());
    EXPECT_EQ(i.OpenFromFile(std::make_shared<FolderItem>(dir.filePath("missing.jpg"))), nullptr);
    // An existing folder in place of a file must also give nothing.
    EXPECT_EQ(i.OpenFromFile(std::make_shared<FolderItem>(dir.path())), nullptr);
    EXPECT_EQ(i.OpenFromFile(nullptr), nullptr);
}

// The picture limits hold for strings, files and streams alike: a huge declared size, a progressive
// stream of more pixels times scans than allowed, or too many scans give nothing. A stream, whose
// scans are not known beforehand, is read no further than the first scan past the limits.
TEST_F(JpegTest, HostileDataIsRefusedFromEverySource) {
    // The last flag asks for more than refusal: the stream must also have been left early. It is
    // set for the scan bomb, where reading to the end would be the costly part.
    struct Case {
        const char* what;
        QByteArray data;
        bool opens;
        bool streamStopsEarly;
    };
    // The limits are separate. 4096 x 4096 over 1000 scans is about 16.8 thousand million pixels
    // and is refused for the work. 16 x 16 over 1001 scans is only 256256 and is refused for the
    // number of scans. 512 x 512 over 999 scans, 261881856 pixels, stays inside both and must
    // open.
    const Case cases[] = {
        {"huge header", hostile::jpeg(20000, 20000, 1, false), false, false},
        {"declared 65500 square", hostile::jpeg(65500, 65500, 1, false, 1), false, false},
        {"scan bomb", hostile::jpeg(4096, 4096, 1000, true, 1), false, true},
        {"too many scans", hostile::jpeg(16, 16, 1001, true), false, false},
        {"many scans of a small picture", hostile::jpeg(512, 512, 999, true, 1), true, false},
        {"ten scans", hostile::jpeg(600, 400, 10, true), true, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    JpegImporter i;
    for (const Case& c : cases) {
        EXPECT_EQ(bool(i.OpenFromString(c.data)), c.opens) << c.what;

        QFile f(dir.filePath("hostile.jpg"));
        // The same file name serves every case, so the previous content has to be cut off.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.data);
        f.close();
        EXPECT_EQ(bool(i.OpenFromFile(std::make_shared<FolderItem>(f.fileName()))), c.opens) << c.what;

        // Counts the bytes handed to the importer, which is how the test measures where reading
        // stopped.
        qsizetype pos = 0;
        auto stream = std::make_shared<PluginMethodObject>();
        stream->addMethod("EOF() as Boolean", [&](const auto&) -> PluginValue { return pos >= c.data.size(); });
        stream->addMethod("Read(count as Integer) as String", [&](const auto& a) -> PluginValue {
            QByteArray piece = c.data.mid(pos, framework::pluginInt(a[0]));
            pos += piece.size();
            return piece;
        });
        EXPECT_EQ(bool(i.OpenFromStream(stream)), c.opens) << c.what;
        // Less than half of the data may have been taken, a loose bound that leaves room for
        // read-ahead in blocks.
        if (c.streamStopsEarly) EXPECT_LT(pos, c.data.size() / 2) << c.what;
    }
}

TEST_F(JpegTest, ProgressIsReportedEveryFiftyRows) {
    // Reports come at row 0, at each multiple of 50 and once more at the full height: 120 rows
    // give 0, 50, 100, 120, and a single row gives just 0 and 1. Encoder and decoder must report
    // the same sequence, even though the default output is progressive.
    struct Case {
        int height;
        std::vector<std::pair<int, int>> expected;
    } cases[] = {{120, {{0, 120}, {50, 120}, {100, 120}, {120, 120}}}, {1, {{0, 1}, {1, 1}}}};
    for (const Case& c : cases) {
        // Declared before the codecs, because the handlers write into these vectors for as long as
        // the codecs hold them.
        std::vector<std::pair<int, int>> encodeCalls, decodeCalls;
        JpegExporter e;
        e.setProgressHandler(recorder(encodeCalls));
        const QByteArray jpeg = e.SaveToString(solid(30, c.height, qRgb(10, 200, 30)));
        ASSERT_FALSE(jpeg.isEmpty());
        EXPECT_EQ(encodeCalls, c.expected);
        JpegImporter i;
        i.setProgressHandler(recorder(decodeCalls));
        ASSERT_TRUE(i.OpenFromString(jpeg));
        EXPECT_EQ(decodeCalls, c.expected);
    }
}

TEST_F(JpegTest, EncoderOutputEqualsCjpegWithTheSameSettings) {
    if (!haveTools()) GTEST_SKIP() << "cjpeg not installed";
    struct Case {
        const char* name;
        bool grey;
        int quality;
        bool progressive;
        QStringList args;
    } cases[] = {
        {"defaults", false, 60, true, {"-quality", "60", "-progressive"}},
        {"baseline 85", false, 85, false, {"-quality", "85"}},
        {"grey", true, 60, true, {"-quality", "60", "-progressive", "-grayscale"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Grey pictures have equal red, green and blue, so the red byte is the luminance.
        const QByteArray ppm = makePpm(131, 77, false, 3);
        Pnm pnm = parsePnm(ppm);
        if (c.grey)
            for (qsizetype k = 0; k < pnm.pixels.size(); k += 3) pnm.pixels[k + 1] = pnm.pixels[k + 2] = pnm.pixels[k];
        PicturePtr pic = pictureFromPnm(pnm);
        // Another density would be written into the header as dots per inch, and the files would
        // then differ from cjpeg's in those bytes alone. 2835 * 0.0254 is 72.009, which counts as
        // 72.
        pic->image().setDotsPerMeterX(2835); // 72 dpi: the library's default density
        pic->image().setDotsPerMeterY(2835);
        JpegExporter e;
        e.setQuality(c.quality);
        e.setProgressive(c.progressive);
        e.setGrayscale(c.grey);
        const QByteArray ours = e.SaveToString(pic);
        EXPECT_EQ(e.status(), 0);
        // Built from the pixels after the grey step; passing the first PPM on would give cjpeg the
        // coloured original.
        QByteArray input = QStringLiteral("P6\n131 77\n255\n").toLatin1() + pnm.pixels;
        const QByteArray theirs = cjpeg(c.args, input);
        ASSERT_FALSE(theirs.isEmpty());
        // Equal bytes cover headers, quantisation and Huffman tables as well as the picture data,
        // so any change of an encoder setting shows up here.
        EXPECT_TRUE(ours == theirs) << ours.size() << " vs " << theirs.size();
    }
}

TEST_F(JpegTest, DefaultExporterWritesProgressiveColour) {
    JpegExporter e;
    const QByteArray jpeg = e.SaveToString(solid(40, 30, qRgb(1, 2, 3)));
    const int sof = findMarker(jpeg, 0xC2); // progressive frame
    ASSERT_GT(sof, 0);
    // The component count follows marker (2), length (2), precision (1), height (2) and width (2),
    // hence offset 9.
    EXPECT_EQ(uchar(jpeg[sof + 9]), 3); // components
}

TEST_F(JpegTest, GreyEncodingTakesTheRedByte) {
    JpegExporter e;
    e.setGrayscale(true);
    JpegImporter i;
    // The colours tell the red byte apart from a weighted luminance, which would give about 76, 29
    // and 188 instead of 255, 0 and 128.
    struct Case {
        QRgb colour;
        int grey;
    } cases[] = {{qRgb(255, 0, 0), 255}, {qRgb(0, 0, 255), 0}, {qRgb(128, 255, 0), 128}};
    for (const Case& c : cases) {
        PicturePtr p = i.OpenFromString(e.SaveToString(solid(16, 16, c.colour)));
        ASSERT_TRUE(p);
        EXPECT_TRUE(i.Grayscale());
        // One step of tolerance allows for quantisation.
        EXPECT_NEAR(qRed(p->image().pixel(8, 8)), c.grey, 1);
        EXPECT_EQ(qRed(p->image().pixel(8, 8)), qBlue(p->image().pixel(8, 8)));
    }
}

TEST_F(JpegTest, EncoderWritesTheResolution) {
    struct Case {
        int h, v;
        int unit, x, y;
    } cases[] = {{72, 72, 0, 1, 1}, {300, 300, 1, 300, 300}, {72, 300, 1, 72, 300}};
    JpegExporter e;
    for (const Case& c : cases) {
        PicturePtr p = solid(8, 8, qRgb(9, 9, 9));
        p->image().setDotsPerMeterX(qRound(c.h / 0.0254));
        p->image().setDotsPerMeterY(qRound(c.v / 0.0254));
        const QByteArray jpeg = e.SaveToString(p);
        // Makes sure the fixed offsets below exist. Start marker (2), APP0 marker (2), length (2),
        // identifier (5) and version (2) put the unit at 13, then x at 14 and y at 16, high byte
        // first.
        ASSERT_GT(jpeg.size(), 18);
        EXPECT_EQ(uchar(jpeg[13]), c.unit);
        EXPECT_EQ((uchar(jpeg[14]) << 8) | uchar(jpeg[15]), c.x);
        EXPECT_EQ((uchar(jpeg[16]) << 8) | uchar(jpeg[17]), c.y);
    }
}

TEST_F(JpegTest, FailedSavesReportAndGiveNoData) {
    JpegExporter e;
    EXPECT_TRUE(e.SaveToString(nullptr).isEmpty());
    EXPECT_EQ(e.status(), kJpegStatusNoPicture);
    // Two limits apply: 65536 is turned away with the too-large status, whereas 65535 passes that
    // check and fails only inside the library, with a different status. The good save between them
    // shows that status returns to 0 after a failure.
    EXPECT_TRUE(e.SaveToString(solid(65536, 1, qRgb(0, 0, 0))).isEmpty());
    EXPECT_EQ(e.status(), kJpegStatusTooLarge);
    EXPECT_FALSE(e.SaveToString(solid(65500, 1, qRgb(0, 0, 0))).isEmpty()); // the library's largest
    EXPECT_EQ(e.status(), 0);
    EXPECT_TRUE(e.SaveToString(solid(65535, 1, qRgb(0, 0, 0))).isEmpty()); // refused by the library
    EXPECT_EQ(e.status(), kJpegStatusEncodeFailed);
    EXPECT_TRUE(e.SaveToString(std::make_shared<Picture>(0, 0)).isEmpty()); // nothing to encode
    EXPECT_NE(e.status(), 0);
}

TEST_F(JpegTest, PictureWithoutPixelMapIsConvertedForEncoding) {
    // A picture kept in a form the host cannot lock as 32-bit pixels is drawn into one first.
    auto p = std::make_shared<Picture>(40, 30);
    p->image() = QImage(40, 30, QImage::Format_RGB888);
    p->image().fill(qRgb(200, 40, 90));
    JpegExporter e;
    const QByteArray jpeg = e.SaveToString(p);
    EXPECT_EQ(e.status(), 0);
    JpegImporter i;
    PicturePtr back = i.OpenFromString(jpeg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 40);
    EXPECT_EQ(back->height(), 30);
    const QRgb c = back->image().pixel(20, 15);
    // The margin covers the loss from colour conversion and quantisation at the default quality;
    // swapped red and blue would miss by over 100.
    EXPECT_NEAR(qRed(c), 200, 4);
    EXPECT_NEAR(qGreen(c), 40, 4);
    EXPECT_NEAR(qBlue(c), 90, 4);
}

TEST_F(JpegTest, LargeOutputComesWhole) {
    // Noise at quality 100 gives far more than the 32 KB the memory buffer starts with.
    auto p = std::make_shared<Picture>(400, 300);
    // A fixed seed makes the noise the same on every run.
    std::mt19937 rng(5);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) p->image().setPixel(x, y, rng() | 0xff000000u);
    JpegExporter e;
    e.setQuality(100);
    const QByteArray jpeg = e.SaveToString(p);
    ASSERT_GT(jpeg.size(), 4 * 32768);
    // FF D9 is the end marker; finding it in the last two bytes shows that the tail was not lost
    // while the buffer grew.
    EXPECT_EQ(uchar(jpeg[jpeg.size() - 2]), 0xFF);
    EXPECT_EQ(uchar(jpeg[jpeg.size() - 1]), 0xD9);
    JpegImporter i;
    PicturePtr back = i.OpenFromString(jpeg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 400);
}

TEST_F(JpegTest, StreamGetsTheDataInBlocks) {
    JpegExporter e;
    PicturePtr p = std::make_shared<Picture>(200, 200);
    std::mt19937 rng(9);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) p->image().setPixel(x, y, rng() | 0xff000000u);
    std::vector<QByteArray> pieces;
    auto stream = std::make_shared<PluginMethodObject>();
    stream->addMethod("Write(data as String)", [&](const auto& a) -> PluginValue {
        pieces.push_back(framework::pluginString(a[0]));
        return {};
    });
    e.SaveToStream(p, stream);
    EXPECT_EQ(e.status(), 0);
    ASSERT_GT(pieces.size(), 2u);
    QByteArray all;
    for (size_t k = 0; k < pieces.size(); ++k) {
        // Every block but the last must be full, so a short one in the middle is an error.
        if (k + 1 < pieces.size()) EXPECT_EQ(pieces[k].size(), 4096);
        all += pieces[k];
    }
    // The last block may be full but not empty, so an output that is an exact multiple of 4096
    // must not be followed by an extra empty write.
    EXPECT_GE(pieces.back().size(), 1);
    EXPECT_LE(pieces.back().size(), 4096);
    // Relies on encoding being repeatable: the same picture and settings give the same bytes
    // through either route.
    EXPECT_TRUE(all == e.SaveToString(p));

    e.SaveToStream(p, std::make_shared<PluginMethodObject>()); // no Write: nothing written, reported
    EXPECT_EQ(e.status(), kJpegStatusWriteFailed);
    e.SaveToStream(nullptr, stream);
    EXPECT_EQ(e.status(), kJpegStatusNoPicture);
}

TEST_F(JpegTest, SaveToFileCreatesOrReplacesWholeFiles) {
    QTemporaryDir dir;
    JpegExporter e;
    PicturePtr p = solid(50, 50, qRgb(200, 100, 50));
    const QByteArray expected = e.SaveToString(p);
    auto readAll = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    const QString fresh = dir.filePath("new.jpg");
    e.SaveToFile(p, std::make_shared<FolderItem>(fresh));
    EXPECT_EQ(e.status(), 0);
    EXPECT_TRUE(readAll(fresh) == expected);

    const QString old = dir.filePath("old.jpg");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // If the file were overwritten in place without shortening it, the remaining z bytes would
        // make the comparison fail.
        f.write(QByteArray(200000, 'z')); // longer than the new content
    }
    e.SaveToFile(p, std::make_shared<FolderItem>(old));
    EXPECT_EQ(e.status(), 0);
    EXPECT_TRUE(readAll(old) == expected);

    // A save that fails leaves the file as it was, and no scraps.
    e.SaveToFile(solid(65536, 1, qRgb(0, 0, 0)), std::make_shared<FolderItem>(old));
    EXPECT_EQ(e.status(), kJpegStatusTooLarge);
    EXPECT_TRUE(readAll(old) == expected);
    // Just new.jpg and old.jpg may remain. Hidden entries are included so that a temporary file
    // with a leading dot is noticed too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    e.SaveToFile(nullptr, std::make_shared<FolderItem>(old));
    EXPECT_EQ(e.status(), kJpegStatusNoPicture);
    e.SaveToFile(p, nullptr);
    EXPECT_EQ(e.status(), kJpegStatusNoFolderItem);
    e.SaveToFile(p, std::make_shared<FolderItem>(dir.filePath("no/such/folder/x.jpg")));
    EXPECT_EQ(e.status(), kJpegStatusCannotOpenFile);
    e.SaveToFile(p, std::make_shared<FolderItem>(dir.path())); // a folder
    EXPECT_EQ(e.status(), kJpegStatusCannotOpenFile);

    if (geteuid() != 0) { // the superuser may write any file
        const QString locked = dir.filePath("locked.jpg");
        {
            QFile f(locked);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("keep");
        }
        // The folder stays writable, so putting a new file in this one's place would still be
        // possible; the save must respect the file's own permission instead.
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner));
        e.SaveToFile(p, std::make_shared<FolderItem>(locked));
        EXPECT_EQ(e.status(), kJpegStatusCannotOpenFile);
        EXPECT_EQ(readAll(locked), QByteArray("keep"));
    }
}

TEST_F(JpegTest, SaveToFileKeepsPermissionsAndLinks) {
    QTemporaryDir dir;
    JpegExporter e;
    PicturePtr p = solid(20, 20, qRgb(1, 100, 200));
    const QString real = dir.filePath("real.jpg"), link = dir.filePath("link.jpg");
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Set explicitly to a mode that a newly created file would be unlikely to get, so it shows
    // whether the old permissions were kept.
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(real, link));
    e.SaveToFile(p, std::make_shared<FolderItem>(link));
    EXPECT_EQ(e.status(), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink()); // the link still points at the file it named
    // The size is taken from the target, which shows that the new data went through the link.
    EXPECT_EQ(QFileInfo(real).size(), e.SaveToString(p).size());
    // QFile also reports flags for the current user; the mask leaves only owner, group and others,
    // the bits that were set above.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                    QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(real) & mode, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

TEST_F(JpegTest, MangledDataNeverCrashes) {
    if (!haveTools()) GTEST_SKIP() << "cjpeg not installed";
    const QByteArray seeds[] = {colourJpeg(64, 48), colourJpeg(64, 48, {"-progressive"}),
                                cjpeg({"-restart", "1"}, makePpm(40, 40, true))};
    // With a fixed seed a failing round can be repeated exactly.
    std::mt19937 rng(11);
    JpegImporter i;
    int decoded = 0;
    for (const QByteArray& seed : seeds) {
        for (int round = 0; round < 150; ++round) {
            QByteArray data = seed;
            // Between 1 and 8 bytes are overwritten, possibly the same one twice. Every third
            // round also cuts the data to a random length, which may be 0.
            const int edits = 1 + int(rng() % 8);
            for (int k = 0; k < edits; ++k) data[int(rng() % data.size())] = char(rng());
            if (round % 3 == 0) data.truncate(int(rng() % data.size()));
            PicturePtr p = i.OpenFromString(data);
            if (p) {
                ++decoded;
                // Damaged headers can declare any size, so whatever opens must still keep to
                // 268435456 pixels, for example 16384 x 16384.
                EXPECT_LE(qint64(p->width()) * p->height(), qint64(1) << 28);
            }
        }
    }
    // Some of the 450 rounds must get through, otherwise the test would only have exercised early
    // refusals.
    EXPECT_GT(decoded, 0);
}

TEST_F(JpegTest, ExceptionInAHandlerReachesTheCallerAfterThePlugin) {
    JpegExporter e;
    auto h = std::make_shared<PluginMethodObject>();
    h->addMethod("OnProgress(value as Integer,total as Integer)",
                 [](const auto&) -> PluginValue { throw std::runtime_error("stop"); });
    e.setProgressHandler(h);
    PicturePtr p = solid(20, 120, qRgb(1, 2, 3));
    // The handler throws at its first report, at row 0, while the encoder is at work. The
    // exception has to surface from the save call, with the plug-in's references released, which
    // TearDown then checks.
    EXPECT_THROW(e.SaveToString(p), std::runtime_error);
    // The picture was unlocked and converted back: it still reads as it was.
    EXPECT_EQ(p->image().pixel(5, 5), qRgb(1, 2, 3));
    e.setProgressHandler(nullptr);
    // The same exporter must work again, so the aborted save may leave no half-finished state in
    // it.
    EXPECT_FALSE(e.SaveToString(p).isEmpty());
}

TEST(JpegReferences, LoadDecodeEncodeReleaseLoopFreesEverything) {
    // Taken before the first host exists, so unlike the fixture's counts these also cover what
    // loading and registering create.
    const int objects = framework::livePluginObjects(), strings = framework::livePluginStrings();
    for (int round = 0; round < 20; ++round) {
        // The host is declared first and so destroyed last in each round, after the wrappers have
        // released their plug-in objects.
        framework::PluginHost host;
        ASSERT_EQ(host.load(pluginPath("jpegcodec")).classes.size(), 2);
        JpegExporter e(host.create("JpegExporter"));
        JpegImporter i(host.create("JpegImporter"));
        std::vector<std::pair<int, int>> calls;
        auto h = std::make_shared<PluginMethodObject>();
        h->addMethod("OnProgress(value as Integer,total as Integer)", [](const auto&) -> PluginValue { return {}; });
        // Both codecs hold the same handler, so it is freed only when each has dropped its
        // reference.
        e.setProgressHandler(h);
        i.setProgressHandler(h);
        auto pic = std::make_shared<Picture>(64, 64);
        pic->image().fill(qRgb(round, 50, 100));
        const QByteArray jpeg = e.SaveToString(pic);
        PicturePtr back = i.OpenFromString(jpeg);
        ASSERT_TRUE(back);
        ObjectPtr read = e.ProgressHandler();
        EXPECT_EQ(read, h);
        // A failed decode is part of every round because the error path has to release its objects
        // too.
        EXPECT_EQ(i.OpenFromString(jpeg.left(10)), nullptr);
    }
    EXPECT_EQ(framework::livePluginObjects(), objects);
    EXPECT_EQ(framework::livePluginStrings(), strings);
}

} // namespace
