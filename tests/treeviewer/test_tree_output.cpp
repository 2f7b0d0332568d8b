// Taking the tree off the screen: picture tiles that stitch into what the canvas shows, their
// names and counts, files that exist or cannot be written, and printing to PDF pages.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include "file_bytes.h"
#include "pdf_pages.h"
#include "framework/Database.h"
#include "framework/FileDialogGuard.h"
#include "framework/FolderItem.h"
#include "framework/JpegCodec.h"
#include "framework/PluginHost.h"
#include "framework/UiServices.h"
#include "framework/WidgetUi.h"
#include "mainwindow/MainUiServices.h"
#include "resources/FileTypes.h"
#include "resources/Tungumal.h"
#include "treecanvas/FrameCanvas.h"
#include "treeviewer/TreePicture.h"
#include "treeviewer/winNidjarGrafik.h"
#include "file_dialog_probe.h"
#include "tv_fixture.h"
#include "widgets/cSlider.h"

using namespace treetest;

namespace {

using testsupport::pdfPages;

std::shared_ptr<EtEinstaklingur> box(const QString& name, qint64 x, qint64 y, bool red = false) {
    auto b = std::make_shared<EtEinstaklingur>();
    b->Strengur = name;
    b->texti = QStringLiteral(" (1900) - (1980)");
    b->x = x;
    b->y = y;
    b->rautt = red;
    return b;
}

void join(EtEinstaklingur& a, EtEinstaklingur& b) {
    auto line = std::make_shared<EtLina>();
    line->x1 = a.x + a.width;
    line->y1 = a.y + 19;
    line->x2 = b.x;
    line->y2 = b.y + 19;
    a.linulisti->append(line);
    b.linulisti->append(line);
}

// A tree 4500 wide and 2500 high whose boxes and lines cross the tiles' edges (and keep clear of
// the tiles' middles, where each tile has its watermark).
std::shared_ptr<TreeLayout::Boxes> wideTree() {
    auto boxes = std::make_shared<TreeLayout::Boxes>();
    const std::pair<qint64, qint64> places[] = {{100, 100},   {1800, 300}, {2100, 1975}, {3000, 1500},
                                                {4000, 2400}, {200, 2300}, {1700, 1990}, {3900, 150}};
    int n = 0;
    for (const auto& [x, y] : places) boxes->append(box(QStringLiteral("Person %1").arg(n), x, y, n % 2 == 1)), ++n;
    for (int i = 0; i + 1 < boxes->count(); ++i) join(*boxes->at(i), *boxes->at(i + 1));
    return boxes;
}

QPointer<winNidjarGrafik> windowWith(const std::shared_ptr<TreeLayout::Boxes>& boxes, qint64 maxX, qint64 maxY) {
    QPointer<winNidjarGrafik> w = new winNidjarGrafik;
    w->layout.einstaklingar = boxes;
    w->layout.maxX = maxX;
    w->layout.maxY = maxY;
    return w;
}

QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

} // namespace

class TreeOutputTest : public TreeTest {
protected:
    void TearDown() override {
        if (w) delete w.data();
        TreeTest::TearDown();
    }
    QPointer<winNidjarGrafik> w;
};

TEST(TreePicture, TileCountsAreCeilings) {
    struct Case {
        qint64 maxX, maxY, piece, rows, columns;
    };
    const Case cases[] = {{4500, 2500, 2000, 2, 3},
                          {4000, 900, 2000, 1, 2},
                          {2000, 2000, 2000, 1, 1},
                          {2001, 1, 2000, 1, 2},
                          {0, 0, 2000, 1, 1},
                          {4500, 2500, 40000, 1, 1},
                          {qint64(1) << 60, 10, 2000, 1, (qint64(1) << 60) / 2000 + 1},
                          {INT64_MAX, INT64_MAX - 1, 2000, INT64_MAX / 2000 + 1, INT64_MAX / 2000 + 1},
                          {INT64_MAX, 1, INT64_MAX, 1, 1}};
    for (const Case& c : cases) {
        const auto g = treepicture::gridFor(c.maxX, c.maxY, c.piece, c.piece);
        EXPECT_EQ(g.rows, c.rows) << c.maxX << "x" << c.maxY;
        EXPECT_EQ(g.columns, c.columns) << c.maxX << "x" << c.maxY;
    }
}

TEST(TreePicture, PieceCountsSaturate) {
    struct Case {
        qint64 rows, columns, count;
    };
    const Case cases[] = {{1, 1, 1},
                          {100, 100, 10000},
                          {qint64(1) << 31, qint64(1) << 31, qint64(1) << 62},
                          {qint64(1) << 32, qint64(1) << 32, INT64_MAX},
                          {INT64_MAX / 2000 + 1, 4000, INT64_MAX}};
    for (const Case& c : cases) EXPECT_EQ(treepicture::pieceCount({c.rows, c.columns}), c.count) << c.rows;
}

TEST(TreePicture, TileNames) {
    struct Case {
        const char *chosen, *extension, *first;
    };
    const Case cases[] = {{"Tree.jpeg", ".jpeg", "Tree-0-0.jpeg"},    {"Tree", ".jpeg", "Tree-0-0.jpeg"},
                          {"Tree.jpg", ".jpeg", "Tree.jpg-0-0.jpeg"}, {"a.jpeg.b.jpeg", ".jpeg", "a.b.jpeg-0-0.jpeg"},
                          {"Tree.PNG", ".png", "Tree-0-0.png"},       {"Tree.png", ".png", "Tree-0-0.png"}};
    for (const Case& c : cases) {
        const QString base = treepicture::baseName(c.chosen, c.extension);
        EXPECT_EQ(treepicture::tileName(base, 0, 0, c.extension), c.first) << c.chosen;
    }
    EXPECT_EQ(treepicture::tileName("T", 12, 3, ".png"), "T-12-3.png");
}

TEST_F(TreeOutputTest, TilesStitchIntoWhatTheCanvasShows) {
    const auto boxes = wideTree();
    w = windowWith(boxes, 4500, 2500);
    EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("Tree.png")), 6);
    EXPECT_EQ(filesIn(out.path()), QStringList({"Tree-0-0.png", "Tree-0-1.png", "Tree-0-2.png", "Tree-1-0.png",
                                                "Tree-1-1.png", "Tree-1-2.png"}));
    EXPECT_FALSE(QFile::exists(out.filePath("Tree.png"))); // the chosen file itself is not made
    ASSERT_TRUE(w->mynd);
    EXPECT_EQ(w->mynd->width(), 2000);
    EXPECT_EQ(w->VScrollPosition, 2000); // the last tile's place
    EXPECT_EQ(w->HScrollPosition, 4000);

    QImage stitched(6000, 4000, QImage::Format_RGB32);
    {
        QPainter p(&stitched);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) {
                QImage tile(out.filePath(QStringLiteral("Tree-%1-%2.png").arg(i).arg(j)));
                ASSERT_EQ(tile.size(), QSize(2000, 2000));
                p.drawImage(j * 2000, i * 2000, tile);
            }
    }
    // Tile pixel (px, py) of tile (i, j) shows tree point (2000 j + px - 1, 2000 i + py - 1), as
    // canvas pixel (cx, cy) shows (H + cx - 1, V + cy - 1). Compare every box with its lines around
    // it, leaving out the few pixels of the tiles' borders.
    FrameCanvas screen;
    screen.resize(700, 300);
    screen.setEinstaklingar(boxes);
    int compared = 0, differing = 0, stepped = 0;
    for (const auto& b : *boxes) {
        screen.HScrollPosition = b->x - 100;
        screen.VScrollPosition = b->y - 60;
        QImage shown(screen.size(), QImage::Format_RGB32);
        screen.render(&shown);
        for (qint64 ty = b->y - 20; ty < b->y + 60; ++ty) {
            for (qint64 tx = b->x - 80; tx < b->x + 480; ++tx) {
                const qint64 X = tx + 1, Y = ty + 1;
                if (X < 0 || Y < 0 || X >= 4500 || Y >= 2500) continue;
                if (X % 2000 <= 2 || X % 2000 >= 1998 || Y % 2000 <= 2 || Y % 2000 >= 1998) continue;
                const int cx = int(tx - screen.HScrollPosition + 1), cy = int(ty - screen.VScrollPosition + 1);
                ++compared;
                // A sloping line cut at a tile's edge may step one pixel sooner or later.
                const QRgb want = shown.pixel(cx, cy);
                if (stitched.pixel(int(X), int(Y)) != want) ++stepped;
                bool found = false;
                for (int d = 0; d < 5 && !found; ++d) {
                    const int dx = d == 1 ? -1 : d == 2 ? 1 : 0, dy = d == 3 ? -1 : d == 4 ? 1 : 0;
                    found = stitched.pixel(int(X) + dx, int(Y) + dy) == want;
                }
                if (!found) ++differing;
            }
        }
    }
    EXPECT_GT(compared, 200000);
    EXPECT_EQ(differing, 0);
    EXPECT_LT(stepped, 100); // a handful of line pixels; a tile one pixel off would give thousands
    EXPECT_TRUE(ui().messages.isEmpty());
}

TEST_F(TreeOutputTest, ZoomedTilesCoverMoreOfTheTreeEach) {
    w = windowWith(wideTree(), 4500, 2500);
    w->deildun = 2;
    EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("Z.png")), 2);
    EXPECT_EQ(filesIn(out.path()), QStringList({"Z-0-0.png", "Z-0-1.png"}));
    EXPECT_EQ(w->HScrollPosition, 4000);
    // A box at tree (4000, 2400) lands at (1 + 0/2, 1 + 2400/2) of the second tile, at half size.
    const QImage second(out.filePath("Z-0-1.png"));
    const QImage first(out.filePath("Z-0-0.png"));
    EXPECT_NE(second.pixel(100, 1215), first.pixel(1500, 1800)); // a box there, background here
    // After an export the window grows no larger than a tile and its scroll bars.
    QResizeEvent resized(QSize(3000, 3000), w->size());
    QApplication::sendEvent(w, &resized);
    EXPECT_EQ(w->maximumWidth(), 2018);
}

TEST_F(TreeOutputTest, BeforeAnyExportResizingLimitsNothing) {
    w = windowWith(wideTree(), 4500, 2500);
    QResizeEvent resized(QSize(900, 900), w->size());
    QApplication::sendEvent(w, &resized);
    EXPECT_EQ(w->maximumWidth(), 32000);
    EXPECT_EQ(w->maximumHeight(), 32000);
}

TEST_F(TreeOutputTest, ExistingTilesAreReplacedOnlyWhenTheUserSaysSo) {
    w = windowWith(wideTree(), 4500, 2500);
    {
        QFile old(out.filePath("Tree-0-1.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("mine");
    }
    ui().answer = false;
    EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("Tree.png")), -1);
    EXPECT_EQ(ui().confirms, 1);
    EXPECT_TRUE(ui().lastConfirm.contains("Tree-0-1.png"));
    EXPECT_EQ(filesIn(out.path()), QStringList({"Tree-0-1.png"}));
    QFile kept(out.filePath("Tree-0-1.png"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "mine");
    kept.close();
    // Asked once for the whole export, however many files exist.
    ui().answer = true;
    EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("Tree.png")), 6);
    EXPECT_EQ(ui().confirms, 2);
    EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("Tree.png")), 6);
    EXPECT_EQ(ui().confirms, 3);
    EXPECT_EQ(QImage(out.filePath("Tree-0-1.png")).size(), QSize(2000, 2000));
}

// A tree too large to save or print (a pedigree of a hundred generations is 3.7 x 10^18 pixels
// high) asks once, saying how many tiles or pages it would take; declined, nothing is made and the
// command returns at once, without going over the tiles or pages it would have made.
TEST_F(TreeOutputTest, HugeTreesAskBeforeMakingTilesOrPages) {
    const qint64 tall = 3700000000000000000LL;
    w = windowWith(wideTree(), 2000, tall);
    ui().answer = false;
    EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("Tree.png")), -1);
    EXPECT_EQ(ui().confirms, 1);
    EXPECT_TRUE(ui().lastConfirm.contains(QLocale().toString(tall / 2000))) << ui().lastConfirm;
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
    EXPECT_FALSE(w->mynd);

    const QString pdf = out.filePath("tall.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_EQ(w->printTree(printer), 0);
    EXPECT_EQ(ui().confirms, 2);
    EXPECT_FALSE(QFile::exists(pdf));

    // Just over the bound asks as well: 10,001 tiles.
    w->layout.maxX = 2000 * 10001;
    w->layout.maxY = 2000;
    EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("Tree.png")), -1);
    EXPECT_EQ(ui().confirms, 3);
    EXPECT_TRUE(ui().lastConfirm.contains(QLocale().toString(10001))) << ui().lastConfirm;
}

// Only files named as a tile of this export count as tiles that exist already.
TEST_F(TreeOutputTest, OnlyThisExportsTileNamesCountAsExisting) {
    const treepicture::Grid grid{2, 3};
    for (const char* name : {"Tree-2-0.png", "Tree-0-3.png", "Tree-01-0.png", "Tree-0-0.jpeg", "Other-0-0.png",
                             "Tree-a-0.png", "Tree--0.png", "Tree-0-+1.png"}) {
        QFile f(out.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(treepicture::firstExistingTile(out.path(), "Tree", ".png", grid), QString());
    for (const char* name : {"Tree-1-2.png", "Tree-1-0.png"}) {
        QFile f(out.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(treepicture::firstExistingTile(out.path(), "Tree", ".png", grid), out.filePath("Tree-1-0.png"));
}

TEST_F(TreeOutputTest, FailedWritesAreReportedOnce) {
    w = windowWith(wideTree(), 4500, 2500);
    EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("missing/Tree.png")), 0);
    ASSERT_EQ(ui().messages.size(), 1);
    EXPECT_TRUE(ui().messages[0].startsWith(Tungumal::kSomePicturesCouldNotBeSaved()));
    EXPECT_TRUE(ui().messages[0].contains("(6)"));
    EXPECT_TRUE(ui().messages[0].contains("Tree-0-0.png"));
}

TEST_F(TreeOutputTest, JpegTilesGoThroughThePlugIn) {
    ASSERT_GT(framework::loadPlugins(), 0);
    w = windowWith(wideTree(), 4500, 900);
    EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Jpeg, out.filePath("Tree.jpg")), 3);
    EXPECT_EQ(filesIn(out.path()), QStringList({"Tree.jpg-0-0.jpeg", "Tree.jpg-0-1.jpeg", "Tree.jpg-0-2.jpeg"}));
    // The last tile, byte for byte as the plug-in's exporter with its default settings writes it.
    QTemporaryDir own;
    framework::JpegExporter().SaveToFile(w->mynd, std::make_shared<framework::FolderItem>(own.filePath("last.jpeg")));
    EXPECT_EQ(testsupport::readBytes(out.filePath("Tree.jpg-0-2.jpeg")),
              testsupport::readBytes(own.filePath("last.jpeg")));
    const QImage tile(out.filePath("Tree.jpg-0-0.jpeg"), "JPEG");
    EXPECT_EQ(tile.size(), QSize(2000, 2000));
    // The box at (100, 100), in the father colour, lies where the PNG tile has it (JPEG is lossy).
    const QColor c = tile.pixelColor(300, 120);
    EXPECT_LT(qAbs(c.blue() - 0xff), 40);
    EXPECT_TRUE(ui().messages.isEmpty());
}

TEST_F(TreeOutputTest, SaveCommandsUseTheDialogAndCancelWritesNothing) {
    w = windowWith(wideTree(), 100, 100);
    w->setWindowTitle("x");
    EXPECT_TRUE(w->menuItemAction("kSaveAsPNG"));
    // A save dialog modal to the tree window, in Documents, offering the picture type, with the
    // suggested name in its field and no extension of its own to add.
    framework::FileDialogRequest asked;
    asked.mode = framework::FileDialogRequest::Mode::Save;
    asked.title = Tungumal::kSave();
    asked.nameFilter = FileTypeRegistry::dialogFilter(FileTypes::Png()->name());
    asked.folder = framework::documentsFolder()->path();
    asked.suggestedName = Tungumal::kName() + ".png";
    asked.acceptLabel = Tungumal::kSave();
    asked.toolTip = Tungumal::kSavePicture();
    asked.window = w.data();
    ASSERT_EQ(ui().fileDialogs.size(), 1u);
    EXPECT_EQ(ui().fileDialogs[0], asked);
    EXPECT_TRUE(asked.nameFilter.contains("(*.png)")) << asked.nameFilter;
    EXPECT_EQ(w->windowTitle(), Tungumal::kGraphicTreeViewer());
    EXPECT_TRUE(filesIn(out.path()).isEmpty());

    ui().fileAnswer = out.filePath("T.jpeg");
    framework::loadPlugins();
    EXPECT_TRUE(w->menuItemAction("kSaveAsJPG"));
    // The command saves on the window's output thread.
    ASSERT_TRUE(waitFor([&] { return !w->outputRunning(); }));
    ASSERT_EQ(ui().fileDialogs.size(), 2u);
    asked.nameFilter = FileTypeRegistry::dialogFilter(FileTypes::jpeg()->name());
    asked.suggestedName = Tungumal::kName() + ".jpeg";
    EXPECT_EQ(ui().fileDialogs[1], asked);
    EXPECT_TRUE(asked.nameFilter.contains("(*.jpg *.jpeg)")) << asked.nameFilter;
    EXPECT_EQ(filesIn(out.path()), QStringList({"T-0-0.jpeg"}));
}

// Each tile save opens the program's real save dialog on its own format, the one entry selected,
// and lists the files of that format whatever the case of their extensions.
TEST_F(TreeOutputTest, TileSaveDialogsOpenOnTheirFormat) {
    testsupport::touchFiles(out.path(), {"a.jpg", "b.jpeg", "C.JPG", "d.png", "E.PNG", "f.tif", "notes.txt"});
    w = windowWith(wideTree(), 100, 100);
    const struct {
        const char* item;
        const char* selected;
        QStringList listed;
    } cases[] = {{"kSaveAsJPG", "jpeg (*.jpg *.jpeg)", {"C.JPG", "a.jpg", "b.jpeg"}},
                 {"kSaveAsPNG", "png (*.png)", {"E.PNG", "d.png"}}};
    for (const auto& c : cases) {
        const auto seen = testsupport::probeFileDialog([&] { w->menuItemAction(c.item); }, out.path(), c.listed);
        ASSERT_TRUE(seen.shown) << c.item;
        EXPECT_EQ(seen.selectedFilter, QString::fromUtf8(c.selected)) << c.item;
        EXPECT_EQ(seen.filters, QStringList{QString::fromUtf8(c.selected)}) << c.item;
        EXPECT_EQ(seen.listed, c.listed) << c.item;
    }
}

// The tree window's questions (how many tiles, replace the files, how many pages) and its message
// (pictures not saved) belong to it, though it is not modal: each box is the tree window's child,
// and once it is answered the tree window is still the front window, not the main window behind.
TEST_F(TreeOutputTest, QuestionsBelongToTheTreeWindow) {
    // The program's own message and question boxes, shown for real.
    class RealBoxes : public AnsweringUi {
    public:
        void messageBox(const QString& text) override { MainUiServices().messageBox(text); }
        bool confirm(const QString& m, const QString& e, const QString& a, const QString& c) override {
            return MainUiServices().confirm(m, e, a, c);
        }
    } real;
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("main"));
    main.show();
    framework::setMainWindowForTitle(&main);
    framework::setUi(&real);
    const qint64 tall = 2000LL * 20000;
    const struct {
        const char* what;
        qint64 maxX, maxY;
        const char* existing; // a tile there already
        std::function<void(winNidjarGrafik&)> ask;
    } cases[] = {
        {"tile count", 4500, tall, nullptr,
         [this](winNidjarGrafik& t) { t.saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("Tree.png")); }},
        {"replace", 100, 100, "Tree-0-0.png",
         [this](winNidjarGrafik& t) { t.saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("Tree.png")); }},
        {"page count", 4500, tall, nullptr,
         [this](winNidjarGrafik& t) {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(out.filePath("tall.pdf"));
             t.printTree(printer);
         }},
        {"not saved", 100, 100, nullptr,
         [this](winNidjarGrafik& t) {
             t.saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("missing/Tree.png"));
         }},
        // As the menu command runs it: on the window's output thread, the message after it ended.
        {"not saved, from the menu", 100, 100, nullptr,
         [this](winNidjarGrafik& t) {
             t.saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("missing/Tree.png"),
                         winNidjarGrafik::OutputRun::Background);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.existing) testsupport::touchFiles(out.path(), {c.existing});
        w = windowWith(wideTree(), c.maxX, c.maxY);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QWidget* owner = nullptr;
        bool boxShown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (!box || !box->isVisible()) continue;
                boxShown = true;
                owner = box->parentWidget();
                box->reject(); // Cancel, or the message's OK
                poll.stop();
                return;
            }
        });
        poll.start(5);
        c.ask(*w);
        EXPECT_TRUE(waitFor([&] { return boxShown; }, 10000));
        poll.stop();
        EXPECT_EQ(owner, static_cast<QWidget*>(w.data()));
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == w.data(); }, 5000))
            << "front: " << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QString());
        delete w.data();
        for (const QString& f : QDir(out.path()).entryList(QDir::Files)) QFile::remove(out.filePath(f));
    }
    framework::setUi(&ui());
    framework::setMainWindowForTitle(nullptr);
}

// The program's save dialog for the tree's request hands back the name as suggested or as typed,
// whatever its filter lists first, so the tile names come from that name: Name.jpeg gives
// Name-0-0.jpeg, Tree gives Tree-0-0.jpeg.
TEST_F(TreeOutputTest, TheSaveDialogKeepsTheNameAsItStands) {
    struct Case {
        bool jpeg;
        const char* typed; // nullptr: the suggested name left as it is
        const char* file;
    };
    const Case cases[] = {{true, nullptr, "Name.jpeg"},   {true, "Tree", "Tree"},
                          {true, "Tree.jpg", "Tree.jpg"}, {true, "Tree.jpeg", "Tree.jpeg"},
                          {false, nullptr, "Name.png"},   {false, "Tree", "Tree"}};
    w = windowWith(wideTree(), 100, 100);
    for (const Case& c : cases) {
        ui().fileDialogs.clear();
        EXPECT_TRUE(w->menuItemAction(c.jpeg ? "kSaveAsJPG" : "kSaveAsPNG"));
        ASSERT_EQ(ui().fileDialogs.size(), 1u);
        framework::FileDialogRequest request = ui().fileDialogs[0];
        request.window = nullptr;
        const auto dialog = framework::makeFileDialog(request, nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), request.suggestedName);
        if (c.typed) field->setText(c.typed);
        QMetaObject::invokeMethod(dialog.get(), "accept");
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().constFirst()).fileName(), c.file) << c.file;
    }
}

TEST_F(TreeOutputTest, PrintingGivesOnePagePerPieceAndNoBlankPage) {
    struct Case {
        qint64 maxX, maxY;
        int slider, pages;
    };
    const Case cases[] = {{1200, 1500, 1, 9}, {1200, 1500, 2, 4}, {576, 734, 1, 1}, {0, 0, 1, 1}, {1200, 1500, 20, 1}};
    int n = 0;
    for (const Case& c : cases) {
        w = windowWith(wideTree(), c.maxX, c.maxY);
        w->cSlider1->setValue(c.slider);
        const QString pdf = out.filePath(QStringLiteral("tree%1.pdf").arg(n++));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(576, 734), QPageSize::Point), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        EXPECT_EQ(w->printTree(printer), c.pages) << c.maxX << "x" << c.maxY << " at " << c.slider;
        EXPECT_EQ(pdfPages(pdf), c.pages) << c.maxX << "x" << c.maxY << " at " << c.slider;
        EXPECT_EQ(w->layout.mestX, 576 * c.slider);
        EXPECT_EQ(w->deildun, 1);
        delete w.data();
    }
}

TEST_F(TreeOutputTest, PrintCommandLeavesTheFactorAtOne) {
    w = windowWith(wideTree(), 100, 100);
    auto saved = winNidjarGrafik::printDialog();
    winNidjarGrafik::printDialog() = [](QPrinter&) { return false; };
    w->cSlider1->setValue(5);
    EXPECT_EQ(w->deildun, 5);
    EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
    EXPECT_EQ(w->deildun, 1);
    EXPECT_EQ(w->cSlider1->value(), 5);
    const QString pdf = out.filePath("p.pdf");
    winNidjarGrafik::printDialog() = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    EXPECT_TRUE(w->menuItemAction("TungumalkFileMenuPrint"));
    ASSERT_TRUE(waitFor([&] { return !w->outputRunning(); })); // printed on the output thread
    EXPECT_EQ(pdfPages(pdf), 1);
    winNidjarGrafik::printDialog() = saved;
}

// A window whose layout has not run renders the background, the watermark and a 3-pixel border.
TEST_F(TreeOutputTest, DrawWithoutBoxes) {
    w = new winNidjarGrafik;
    w->layout.einstaklingar = nullptr;
    QImage target(300, 200, QImage::Format_RGB32);
    target.fill(Qt::magenta);
    {
        QPainter p(&target);
        w->Draw(p, 300, 200);
    }
    EXPECT_EQ(w->deildun, 1);
    ASSERT_TRUE(w->layout.einstaklingar);
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::magenta)); // placed at (1, 1)
    for (int x : {1, 2, 3}) EXPECT_EQ(target.pixelColor(x, 100), QColor(Qt::black)) << x;
    EXPECT_NE(target.pixelColor(4, 100), QColor(Qt::black));
    bool grey = false;
    for (int x = 0; x < 300 && !grey; ++x)
        for (int y = 80; y < 110 && !grey; ++y) grey = target.pixelColor(x, y) == QColor(153, 153, 153);
    EXPECT_TRUE(grey); // the watermark
    w->DrawPrint(*std::make_unique<QPainter>(&target), 300, 200);
    EXPECT_EQ(w->deildun, 1);
}

// The watermark lies beneath the boxes: a box over the middle of a tile or of the canvas hides it
// (the box's body is one colour throughout), while it shows beside the box.
TEST_F(TreeOutputTest, BoxesHideTheWatermark) {
    auto boxes = std::make_shared<TreeLayout::Boxes>();
    auto b = box(QString(), 150, 130);
    b->texti.clear();
    boxes->append(b);
    w = windowWith(boxes, 700, 300);
    QImage tile(700, 300, QImage::Format_RGB32);
    {
        QPainter p(&tile);
        w->Draw(p, 700, 300);
    }
    FrameCanvas screen;
    screen.resize(700, 300);
    screen.setEinstaklingar(boxes);
    QImage shown(screen.size(), QImage::Format_RGB32);
    screen.render(&shown);
    const QColor grey(153, 153, 153);
    for (const QImage* image : {&tile, &shown}) {
        // The box covers (151, 131) to (551, 171) of the picture; the watermark stands about the
        // middle row, 150, and within 200 pixels of the middle column.
        const QRgb body = image->pixel(160, 140);
        int other = 0;
        for (int y = 136; y < 167; ++y)
            for (int x = 158; x < 545; ++x) other += image->pixel(x, y) != body;
        EXPECT_EQ(other, 0) << (image == &tile ? "tile" : "canvas");
        EXPECT_NE(QColor(body), grey);
        // Beside the box the watermark shows: move the box away and look again.
        b->x = 2000;
        screen.layoutChanged();
        QImage empty(700, 300, QImage::Format_RGB32);
        {
            QPainter p(&empty);
            if (image == &tile)
                w->Draw(p, 700, 300);
            else
                screen.render(&p);
        }
        bool watermark = false;
        for (int y = 130; y < 160 && !watermark; ++y)
            for (int x = 250; x < 450 && !watermark; ++x) watermark = empty.pixelColor(x, y) == grey;
        EXPECT_TRUE(watermark) << (image == &tile ? "tile" : "canvas");
        b->x = 150;
        screen.layoutChanged();
    }
}

// Reduced 8 times or more, boxes are plain rectangles in their title colours, still in place.
TEST_F(TreeOutputTest, FarReducedBoxesArePlainRectangles) {
    auto boxes = std::make_shared<TreeLayout::Boxes>();
    boxes->append(box("Red", 800, 400, true));
    boxes->append(box("Plain", 800, 1200));
    w = windowWith(boxes, 2000, 2000);
    for (int factor : {8, 20}) {
        w->deildun = factor;
        QImage target(200, 200, QImage::Format_RGB32);
        {
            QPainter p(&target);
            w->Draw(p, 200, 200);
        }
        const auto at = [&](qint64 tx, qint64 ty) {
            return target.pixelColor(int(1 + tx / factor), int(1 + ty / factor));
        };
        EXPECT_EQ(at(1000, 410), QColor(0xff, 0, 0)) << factor; // the mother colour
        EXPECT_EQ(at(1000, 1210), QColor(0x33, 0x99, 0xff)) << factor; // the father colour
    }
}

// Tiles and printed pages are written into the files of their names, through links too: one that is
// the open database (another name of it) or one SQLite keeps beside it, or a folder of such a
// name, is refused before anything is written, with a message naming it, and the family file
// stays whole.
TEST_F(TreeOutputTest, NeitherTilesNorPrintsGoIntoTheOpenDatabase) {
    const QString family = db->path();
    // The persons the file holds, read anew through a connection of its own (nothing but SQLite
    // opens the open database's file); -1 when it is no database.
    auto personsInFile = [&] {
        framework::Database reader(family);
        if (!reader.connectReadOnly()) return qint64(-1);
        const auto rs = reader.select(QStringLiteral("select count(*) from person"));
        return reader.error() ? qint64(-1) : rs->fieldInt(1);
    };
    const qint64 persons = personsInFile();
    ASSERT_GE(persons, 0);
    w = windowWith(wideTree(), 4500, 2500);
    struct Case {
        const char* name;
        bool hardLink;
    };
    for (const Case& c : {Case{"Tree-0-1.png", true}, Case{"Tree-1-2.png", false}}) {
        const QString tile = out.filePath(c.name);
        if (c.hardLink)
            ASSERT_EQ(::link(QFile::encodeName(family).constData(), QFile::encodeName(tile).constData()), 0);
        else
            ASSERT_TRUE(QFile::link(family, tile));
        ui().messages.clear();
        ui().answer = true;
        EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Png, out.filePath("Tree.png")), -1) << c.name;
        ASSERT_EQ(ui().messages.size(), 1) << c.name;
        EXPECT_EQ(ui().messages[0], framework::openDatabaseTargetText(tile));
        EXPECT_EQ(ui().confirms, 0) << c.name; // refused before asking to replace tiles
        EXPECT_EQ(filesIn(out.path()), QStringList(c.name)) << c.name;
        EXPECT_EQ(personsInFile(), persons) << c.name;
        QFile::remove(tile);
    }

    // Nor into a folder of the name of a file SQLite keeps beside the database.
    const QString journal = family + "-journal";
    ASSERT_TRUE(QDir().mkpath(journal));
    ui().messages.clear();
    EXPECT_EQ(w->saveTiles(winNidjarGrafik::TileFormat::Png, journal + "/Tree.png"), -1);
    EXPECT_EQ(ui().messages, QStringList(framework::openDatabaseTargetText(journal)));
    EXPECT_TRUE(QDir(journal).isEmpty());
    ASSERT_TRUE(QDir(journal).removeRecursively());

    ASSERT_TRUE(QFile::link(family, out.filePath("tree.pdf")));
    ASSERT_TRUE(QFile::link(journal, out.filePath("dangling.pdf")));
    for (const QString& pdf : {family, journal, family + "-wal", out.filePath("tree.pdf"), out.filePath("dangling.pdf")}) {
        ui().messages.clear();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        EXPECT_EQ(w->printTree(printer), 0) << pdf;
        ASSERT_EQ(ui().messages.size(), 1) << pdf;
        EXPECT_EQ(ui().messages[0], framework::openDatabaseTargetText(pdf));
        EXPECT_EQ(personsInFile(), persons) << pdf;
        EXPECT_FALSE(QFileInfo::exists(journal)) << pdf;
    }
}
