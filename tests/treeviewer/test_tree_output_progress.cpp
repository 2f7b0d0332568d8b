// A long save or print: its progress panel ("done of total"), Stop, closing the window while it
// runs, and the files it leaves (whole tiles only; a PDF only when complete), also on a full disk.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

#include "file_bytes.h"
#include "pdf_pages.h"
#include "file_size_limit.h"
#include "framework/PluginHost.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "resources/Tungumal.h"
#include "treecanvas/FrameCanvas.h"
#include "treeviewer/TreePicture.h"
#include "treeviewer/winNidjarGrafik.h"
#include "tv_fixture.h"
#include "widgets/cSlider.h"

using namespace treetest;

namespace {


// Boxes every 600 pixels across and 150 down over width x height, each joined to the one before.
std::shared_ptr<TreeLayout::Boxes> gridTree(qint64 width, qint64 height) {
    auto boxes = std::make_shared<TreeLayout::Boxes>();
    int n = 0;
    for (qint64 y = 20; y + 40 < height; y += 150)
        for (qint64 x = 20; x + 400 < width; x += 600) {
            auto b = std::make_shared<EtEinstaklingur>();
            b->Strengur = QStringLiteral("Person %1").arg(n);
            b->texti = QStringLiteral(" (1900) - (1980)");
            b->x = x;
            b->y = y;
            b->rautt = n++ % 3 == 0;
            if (!boxes->isEmpty()) {
                auto& a = *boxes->at(boxes->count() - 1);
                auto line = std::make_shared<EtLina>();
                line->x1 = a.x + 400;
                line->y1 = a.y + 19;
                line->x2 = b->x;
                line->y2 = b->y + 19;
                a.linulisti->append(line);
                b->linulisti->append(line);
            }
            boxes->append(b);
        }
    return boxes;
}

QPointer<winNidjarGrafik> shownWindow(qint64 maxX, qint64 maxY) {
    QPointer<winNidjarGrafik> w = new winNidjarGrafik;
    w->layout.einstaklingar = gridTree(maxX, maxY);
    w->layout.maxX = maxX;
    w->layout.maxY = maxY;
    w->hmmmmm = true; // laid out: activating the window starts no layout
    w->show();
    return w;
}

// Every entry of the folder, hidden ones too.
QStringList entriesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QString progressText(const QString& pattern, qint64 at, qint64 total) {
    return QString(pattern)
        .replace(QStringLiteral("%1"), QLocale().toString(at))
        .replace(QStringLiteral("%2"), QLocale().toString(total));
}

using testsupport::pdfPages;

struct TileCommand {
    const char* command;
    const char* chosen;
    const char* pattern; // of the tile files
    const char* format;
};
const TileCommand kTileCommands[] = {{"kSaveAsPNG", "Tree.png", "^Tree-\\d+-\\d+\\.png$", "PNG"},
                                     {"kSaveAsJPG", "Tree.jpeg", "^Tree-\\d+-\\d+\\.jpeg$", "JPEG"}};

// A paint device that keeps no picture and counts the lines painted on it.
class LineCountingDevice : public QPaintDevice {
public:
    LineCountingDevice(int width, int height) : m_width(width), m_height(height) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    qint64 lines() const { return m_engine.lines; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        case PdmWidthMM: return m_width * 254 / 960;
        case PdmHeightMM: return m_height * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    // Takes every feature, so the painter hands it each line as it is drawn.
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        Type type() const override { return User; }
        void drawLines(const QLineF*, int count) override { lines += count; }
        void drawLines(const QLine*, int count) override { lines += count; }
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        qint64 lines = 0;
    };
    int m_width, m_height;
    mutable Engine m_engine;
};

} // namespace

class TreeOutputProgressTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        framework::loadPlugins(); // the JPEG tiles
        savedPrintDialog = winNidjarGrafik::printDialog();
    }
    void TearDown() override {
        winNidjarGrafik::printDialog() = savedPrintDialog;
        if (w) delete w.data();
        TreeTest::TearDown();
    }

    // Every entry of the output folder is a whole tile of the command's format, 2000 x 2000.
    void expectOnlyWholeTiles(const TileCommand& c) {
        const QRegularExpression tileName(QString::fromLatin1(c.pattern));
        for (const QString& name : entriesIn(out.path())) {
            EXPECT_TRUE(tileName.match(name).hasMatch()) << name;
            const QImage tile(out.filePath(name), c.format);
            EXPECT_EQ(tile.size(), QSize(2000, 2000)) << name;
        }
    }
    // The output folder, emptied for the next case.
    void emptyOut() {
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
    }
    // The tiles written so far.
    int tilesIn() const { return int(QDir(out.path()).entryList(QDir::Files).size()); }

    // Prints into out/tree.pdf on pages of 100 x 100 points.
    void printToPdf() {
        const QString pdf = out.filePath("tree.pdf");
        winNidjarGrafik::printDialog() = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 100), QPageSize::Point), QPageLayout::Portrait,
                                              QMarginsF(0, 0, 0, 0)));
            return true;
        };
    }

    QPointer<winNidjarGrafik> w;
    std::function<bool(QPrinter&)> savedPrintDialog;
};

// The Save as commands save on the window's output thread: the panel says which tile of how many
// is being saved, Save as and Print are off meanwhile, and Stop ends the save at its next yield
// point, with at most the tile then being finished written after it. Only whole tiles remain.
TEST_F(TreeOutputProgressTest, SavingShowsTilesDoneOfTotalAndStopEndsIt) {
    for (const TileCommand& c : kTileCommands) {
        SCOPED_TRACE(c.command);
        emptyOut();
        w = shownWindow(8000, 8000); // 4 x 4 tiles
        int yields = 0;
        w->outputYieldPoint = [&yields] {
            ++yields;
            framework::yieldToEventLoop();
        };
        ui().fileAnswer = out.filePath(c.chosen);
        EXPECT_TRUE(w->menuItemAction(c.command));
        ASSERT_TRUE(w->outputRunning());
        EXPECT_TRUE(w->outputPanel->isVisible());
        EXPECT_EQ(w->outputText->text(), progressText(Tungumal::kSavingTile(), 1, 16));
        EXPECT_EQ(w->outputBar->maximum(), 16);
        EXPECT_EQ(w->pbStopOutput->text(), Tungumal::kStop());
        for (const char* item : {"kSaveAsPNG", "kSaveAsJPG", "TungumalkFileMenuPrint"})
            EXPECT_FALSE(w->menuItemEnabled(item)) << item;

        ASSERT_TRUE(waitFor([&] { return w->outputDone() >= 2 || !w->outputRunning(); }));
        ASSERT_TRUE(w->outputRunning()) << "the save ended before it could be stopped";
        EXPECT_EQ(w->outputText->text(), progressText(Tungumal::kSavingTile(), w->outputDone() + 1, 16));
        EXPECT_EQ(w->outputBar->value(), w->outputDone());
        const int before = tilesIn();
        const int yieldsBefore = yields;
        EXPECT_GE(before, 2);
        w->pbStopOutput->click();
        EXPECT_FALSE(w->outputRunning()); // stopped and waited for
        EXPECT_LE(yields - yieldsBefore, 1);
        const int after = tilesIn();
        EXPECT_LE(after - before, 1);
        EXPECT_LT(after, 16);
        EXPECT_FALSE(w->outputPanel->isVisible());
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_EQ(tilesIn(), after); // nothing goes on writing
        expectOnlyWholeTiles(c);
        EXPECT_TRUE(w->menuItemEnabled("kSaveAsPNG"));
        EXPECT_TRUE(ui().messages.isEmpty());
        delete w.data();
    }
}

// Closing the tree window while it saves (its close button, or Close Window, Ctrl+W) stops the
// save and the window goes; nothing of the save goes on, and only whole tiles remain.
TEST_F(TreeOutputProgressTest, ClosingTheWindowStopsTheSave) {
    for (const bool byCommand : {false, true}) {
        SCOPED_TRACE(byCommand ? "Close Window" : "close button");
        emptyOut();
        w = shownWindow(8000, 8000);
        ui().fileAnswer = out.filePath("Tree.png");
        EXPECT_TRUE(w->menuItemAction("kSaveAsPNG"));
        ASSERT_TRUE(waitFor([&] { return w->outputDone() >= 1 || !w->outputRunning(); }));
        ASSERT_TRUE(w->outputRunning());
        const int before = tilesIn();
        if (byCommand)
            EXPECT_TRUE(w->menuItemAction("SkraLokaGlugga"));
        else
            w->close();
        ASSERT_FALSE(w.isNull());
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->outputRunning());
        const int after = tilesIn();
        EXPECT_LE(after - before, 1);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_EQ(tilesIn(), after);
        expectOnlyWholeTiles(kTileCommands[0]);
        EXPECT_TRUE(ui().messages.isEmpty());
    }
}

// Stop is taken between the boxes of a tile, at zoom 1 as when reduced: the tile then being made is
// dropped, so a save stopped inside its first tile leaves no file at all.
TEST_F(TreeOutputProgressTest, StopInsideATileWritesNoPartOfIt) {
    for (const int zoom : {1, 4}) {
        for (const TileCommand& c : kTileCommands) {
            SCOPED_TRACE(std::string(c.command) + " at zoom " + std::to_string(zoom));
            emptyOut();
            w = shownWindow(4000 * zoom, 4000 * zoom); // 2 x 2 tiles
            w->deildun = zoom;
            int yields = 0;
            w->outputYieldPoint = [&] {
                if (++yields == 2) w->outputThread->stop(); // after the second box of the first tile
                framework::yieldToEventLoop();
            };
            ui().fileAnswer = out.filePath(c.chosen);
            EXPECT_TRUE(w->menuItemAction(c.command));
            ASSERT_TRUE(waitFor([&] { return !w->outputRunning(); }));
            EXPECT_EQ(yields, 2);
            EXPECT_EQ(w->outputDone(), 0);
            EXPECT_TRUE(entriesIn(out.path()).isEmpty()) << entriesIn(out.path()).join(' ');
            delete w.data();
        }
    }
}

// A JPEG tile is encoded with yields every few rows and every block of data the plug-in hands over,
// so the encoding of a tile keeps the window waiting no longer than the drawing of one box. Stop met
// there ends the save, and the tile being encoded is not written.
TEST_F(TreeOutputProgressTest, AJpegTileIsEncodedWithYieldsAndStopThereWritesNothing) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "whole");
        emptyOut();
        w = shownWindow(2000, 2000); // one tile
        w->layout.einstaklingar = std::make_shared<TreeLayout::Boxes>(); // no box: no yield while it is drawn
        int yields = 0;
        w->outputYieldPoint = [&] {
            if (++yields == 1 && stop) w->outputThread->stop();
            framework::yieldToEventLoop();
        };
        ui().fileAnswer = out.filePath("Tree.jpeg");
        EXPECT_TRUE(w->menuItemAction("kSaveAsJPG"));
        ASSERT_TRUE(waitFor([&] { return !w->outputRunning(); }));
        if (stop) {
            EXPECT_EQ(yields, 1);
            EXPECT_EQ(w->outputDone(), 0);
            EXPECT_TRUE(entriesIn(out.path()).isEmpty()) << entriesIn(out.path()).join(' ');
        } else {
            EXPECT_GE(yields, 2000 / 50 + 2); // the rows, the data, the end of the tile and of its row
            EXPECT_EQ(entriesIn(out.path()), QStringList({"Tree-0-0.jpeg"}));
            expectOnlyWholeTiles(kTileCommands[1]);
        }
        EXPECT_TRUE(ui().messages.isEmpty()) << ui().messages.join('\n').toStdString();
        delete w.data();
    }
}

// Printing on the output thread: the panel counts pages; Stop, or closing the window, drops the
// print, and the PDF file that was there stays as it was, with nothing made beside it. A print
// that runs to its end replaces it with all pages.
TEST_F(TreeOutputProgressTest, PrintingShowsPagesAndStopLeavesNoPartOfAPdf) {
    printToPdf();
    const QString pdf = out.filePath("tree.pdf");
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "closed" : "stopped");
        testsupport::writeBytes(pdf, "mine");
        w = shownWindow(2000, 2000); // 20 x 20 pages of 100 x 100
        EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
        ASSERT_TRUE(w->outputRunning());
        EXPECT_TRUE(w->outputPanel->isVisible());
        EXPECT_EQ(w->outputText->text(), progressText(Tungumal::kPrintingPage(), 1, 400));
        ASSERT_TRUE(waitFor([&] { return w->outputDone() >= 3 || !w->outputRunning(); }));
        ASSERT_TRUE(w->outputRunning());
        EXPECT_EQ(w->outputText->text(), progressText(Tungumal::kPrintingPage(), w->outputDone() + 1, 400));
        if (byClosing) {
            w->close();
            EXPECT_FALSE(w->outputRunning());
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.isNull());
        } else {
            w->pbStopOutput->click();
            EXPECT_FALSE(w->outputRunning());
            EXPECT_LT(w->outputDone(), 400);
            EXPECT_EQ(w->deildun, 1);
        }
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_EQ(testsupport::readBytes(pdf), "mine");
        EXPECT_EQ(entriesIn(out.path()), QStringList({"tree.pdf"}));
        if (w) delete w.data();
    }
    w = shownWindow(300, 300); // 3 x 3 pages
    EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
    ASSERT_TRUE(waitFor([&] { return !w->outputRunning(); }));
    EXPECT_EQ(w->outputDone(), 9);
    EXPECT_EQ(pdfPages(pdf), 9);
    EXPECT_EQ(entriesIn(out.path()), QStringList({"tree.pdf"}));
    EXPECT_TRUE(ui().messages.isEmpty());
}

// A disk that fills up: no tile and no PDF is left in part, and the user is told.
TEST_F(TreeOutputProgressTest, AFullDiskLeavesOnlyWholeFilesAndSaysSo) {
    w = shownWindow(4000, 2000); // 2 tiles
    {
        const testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        ui().fileAnswer = out.filePath("Tree.png");
        EXPECT_TRUE(w->menuItemAction("kSaveAsPNG"));
        ASSERT_TRUE(waitFor([&] { return !w->outputRunning() && !ui().messages.isEmpty(); }));
        EXPECT_TRUE(entriesIn(out.path()).isEmpty()) << entriesIn(out.path()).join(' ');
        ASSERT_EQ(ui().messages.size(), 1);
        EXPECT_TRUE(ui().messages[0].startsWith(Tungumal::kSomePicturesCouldNotBeSaved()));
        EXPECT_TRUE(ui().messages[0].contains("(2)"));

        printToPdf();
        EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
        ASSERT_TRUE(waitFor([&] { return !w->outputRunning() && ui().messages.size() == 2; }));
        EXPECT_TRUE(ui().messages[1].startsWith(Tungumal::kTreeCouldNotBePrinted() + "\n")) << ui().messages[1];
        EXPECT_TRUE(ui().messages[1].contains("the disk may be full")) << ui().messages[1];
        EXPECT_TRUE(entriesIn(out.path()).isEmpty()) << entriesIn(out.path()).join(' ');
    }
}

// A save or print renders a piece with a yield after each box it draws (after every 64 of the list
// where the boxes are plain), at every factor, so that the window stays live and takes Stop inside a
// piece however many boxes it holds. The piece is the very picture a rendering without yields makes.
TEST(TreePictureYields, YieldsBetweenBoxesAtEveryFactorAndDrawTheSamePicture) {
    const int factors[] = {1, 2, 4, 7, 8, 20};
    const auto boxes = gridTree(14000, 14000); // a box every 600 across and 150 down, from (20, 20)
    const qint64 left = 300, top = 100;
    for (const int f : factors) {
        SCOPED_TRACE(f);
        FrameCanvas renderer;
        QImage whole(1400, 600, QImage::Format_RGB32), yielded(1400, 600, QImage::Format_RGB32);
        whole.fill(Qt::magenta);
        yielded.fill(Qt::magenta);
        {
            QPainter p(&whole);
            treepicture::draw(p, renderer, boxes, left, top, 1400, 600, f);
        }
        int calls = 0;
        {
            QPainter p(&yielded);
            treepicture::draw(p, renderer, boxes, left, top, 1400, 600, f, [&calls] { ++calls; });
        }
        EXPECT_TRUE(whole == yielded);
        // The boxes wholly inside the piece: each is followed by a yield.
        int inside = 0;
        for (const auto& b : *boxes)
            if (b->x >= left && b->x + 400 <= left + 1400 * f && b->y >= top && b->y + 60 <= top + 600 * f) ++inside;
        ASSERT_GE(inside, 8);
        if (f < 8)
            EXPECT_GE(calls, inside);
        else
            EXPECT_EQ(calls, (boxes->count() - 1) / 64);
        EXPECT_GT(calls, 0);
    }
}

class LargeFamilyPicture : public TreeTest {};

// The descendant tree of a person with thousands of children: the person's box has a line across
// to each child and a line up from each. A save or print renders a piece of it calling `between`
// whenever FrameCanvas::kLinesBetween lines have been drawn since the last call, at every factor,
// so the window stays live while the lines of that one box are drawn. The piece is the very picture
// a rendering without yields makes, every line across to a child in the piece drawn.
TEST_F(LargeFamilyPicture, YieldsWithinTheLinesOfOneBoxAtEveryFactorAndDrawsEveryLine) {
    constexpr int kChildren = 2000;
    const int parent = modeltest::addPerson({"Parent", "Wide", "", "", "1800", 0, 0});
    const int spouse = modeltest::addPerson({"Spouse", "Other", "", "", "1802", 0, 0});
    db->exec("begin");
    for (int k = 1; k <= kChildren; ++k)
        modeltest::addPerson({QStringLiteral("Child%1").arg(k), "Wide", "", "", "1830", parent, spouse});
    db->exec("commit");
    TreeLayout layout;
    layout.yieldPoint = [] {};
    layout.run(TreeLayout::kDescendants, load(parent), 2);
    const auto& fan = *layout.einstaklingar->at(0)->linulisti;
    ASSERT_EQ(fan.count(), 2 * kChildren);

    const qint64 left = 0, top = 200;
    const int width = 1400, height = 600;
    for (const int f : {1, 2, 4, 7, 8, 20}) {
        SCOPED_TRACE(f);
        FrameCanvas renderer;
        QImage whole(width + 2, height + 2, QImage::Format_RGB32), yielded = whole;
        {
            QPainter p(&whole);
            treepicture::draw(p, renderer, layout.einstaklingar, left, top, width, height, f);
        }
        {
            QPainter p(&yielded);
            treepicture::draw(p, renderer, layout.einstaklingar, left, top, width, height, f, [] {});
        }
        EXPECT_TRUE(whole == yielded);
        if (f == 1) {
            // The middle of each line across that lies in the piece, one pixel right of and below
            // the piece's corner.
            int across = 0;
            for (const auto& l : fan) {
                const qint64 x = (l->x1 + l->x2) / 2 - left, y = l->y1 - top;
                if (l->y1 != l->y2 || y < 0 || y >= height) continue;
                ++across;
                EXPECT_LT(qGray(whole.pixel(int(x) + 1, int(y) + 1)), 100) << "the line across at " << l->y1;
            }
            EXPECT_GE(across, 10);
        }

        LineCountingDevice device(width + 2, height + 2);
        qint64 atLastCall = 0, most = 0;
        int calls = 0;
        {
            QPainter p(&device);
            treepicture::draw(p, renderer, layout.einstaklingar, left, top, width, height, f, [&] {
                ++calls;
                most = std::max(most, device.lines() - atLastCall);
                atLastCall = device.lines();
            });
        }
        most = std::max(most, device.lines() - atLastCall);
        EXPECT_GT(device.lines(), 10) << "the device is handed the lines";
        EXPECT_LE(most, FrameCanvas::kLinesBetween) << calls << " calls for " << device.lines() << " lines";
    }
}
