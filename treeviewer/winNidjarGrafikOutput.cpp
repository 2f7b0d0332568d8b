// The tree window's rendering off the screen: picture tiles and printing, here or on the window's
// output thread with a progress panel and Stop.
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/JpegCodec.h"
#include "framework/PluginHost.h"
#include "framework/PrintJob.h"
#include "framework/ReplacingFile.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "framework/WidgetUi.h"
#include "resources/FileTypes.h"
#include "resources/Tungumal.h"
#include "treecanvas/FrameCanvas.h"
#include "treeviewer/TreePicture.h"
#include "treeviewer/winNidjarGrafik.h"
#include "widgets/cSlider.h"

namespace {

// A PNG tile is encoded on a worker thread (a tile takes longer to encode than Stop may wait);
// the output thread renders the next tiles meanwhile and writes the files in order. At most this
// many tiles are being encoded at once.
int tilesInFlight() { return std::clamp(QThread::idealThreadCount() / 2, 1, 4); }

// One tile's PNG data, made on a worker thread. Shared with the worker, so a save that stops
// simply drops its share and the worker's result goes nowhere.
class PngEncoding {
public:
    static std::shared_ptr<PngEncoding> start(const QImage& image) {
        auto e = std::make_shared<PngEncoding>();
        QThreadPool::globalInstance()->start([e, image] {
            QByteArray data;
            QBuffer buffer(&data);
            const bool ok = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG");
            std::lock_guard<std::mutex> lock(e->m_mutex);
            e->m_data = ok ? data : QByteArray();
            e->m_done = true;
            e->m_ready.notify_all();
        });
        return e;
    }
    // Waits for the data, calling `yield` every few milliseconds (on the output thread a yield
    // point, where Stop ends the save). Empty when encoding failed.
    QByteArray take(const std::function<void()>& yield) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_ready.wait_for(lock, std::chrono::milliseconds(4), [this] { return m_done; }))
                    return std::move(m_data);
            }
            yield();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_done = false;
    QByteArray m_data;
};

// A tile's JPEG data, as the plug-in's exporter makes it with the settings it has; empty when it
// fails. The plug-in hands the data over a block at a time, and reports every few rows it has
// taken in: both are yield points (`yield`), so the passes of a progressive encoding, which do their
// work after the last row, leave the window live too. A Stop there makes the plug-in give up.
QByteArray encodeJpeg(framework::JpegExporter& exporter, const framework::PicturePtr& tile,
                      const std::function<void()>& yield) {
    if (!exporter.isAvailable()) return QByteArray();
    QByteArray data;
    auto progress = std::make_shared<framework::PluginMethodObject>();
    progress->addMethod(QStringLiteral("OnProgress(value as Integer,total as Integer)"),
                        [&yield](const auto&) -> framework::PluginValue {
                            yield();
                            return {};
                        });
    auto stream = std::make_shared<framework::PluginMethodObject>();
    stream->addMethod(QStringLiteral("Write(data as String)"),
                      [&yield, &data](const std::vector<framework::PluginValue>& a) -> framework::PluginValue {
                          data += framework::pluginString(a[0]);
                          yield();
                          return {};
                      });
    exporter.setProgressHandler(progress);
    struct Forget { // the handler refers to this call's `yield`
        framework::JpegExporter& e;
        ~Forget() { e.setProgressHandler(nullptr); }
    } forget{exporter};
    exporter.SaveToStream(tile, stream);
    return exporter.status() == 0 ? data : QByteArray();
}

// Writes a whole file or nothing. An existing file that may not be written is left alone, as
// writing it in place would have failed.
bool writeWhole(const QString& path, const QByteArray& data) {
    if (data.isEmpty()) return false;
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isSymLink() && !existing.isWritable()) return false;
    framework::ReplacingFile file(path);
    return file.open() && file.write(data) && file.commit();
}

} // namespace

// The tiles a save writes, fixed when it begins.
struct winNidjarGrafik::TileJob {
    TileFormat format;
    QDir folder;
    QString base, extension;
    treepicture::Grid grid;
    qint64 piece; // the tree pixels one tile shows, each way
};

void winNidjarGrafik::Draw(QPainter& g, qreal width, qreal height, const std::function<void()>& between) {
    if (deildun == 0) deildun = 1;
    if (!layout.einstaklingar) layout.einstaklingar = std::make_shared<TreeLayout::Boxes>();
    // The list drawn is held here: a layout that starts meanwhile makes a new one.
    const auto boxes = layout.einstaklingar;
    treepicture::draw(g, *m_renderer, boxes, HScrollPosition, VScrollPosition, width, height, deildun, between);
}

void winNidjarGrafik::DrawPrint(QPainter& g, qreal width, qreal height) {
    deildun = 2;
    Draw(g, width, height);
    deildun = 1;
}

std::function<bool(QPrinter&)>& winNidjarGrafik::printDialog() {
    static std::function<bool(QPrinter&)> f = [](QPrinter& printer) {
        QPrintDialog dialog(&printer, nullptr);
        return dialog.exec() == QDialog::Accepted;
    };
    return f;
}

bool winNidjarGrafik::manyPiecesConfirmed(qint64 pieces, qint64 bound, const QString& message, const QString& action) {
    if (pieces <= bound) return true;
    const QString count = QLocale().toString(pieces);
    return framework::ui().confirm(QString(message).replace(QStringLiteral("%1"), count),
                                   Tungumal::kMakingThemAllTakesLong(), action, Tungumal::kCancel());
}

bool winNidjarGrafik::_kSaveAsJPG_Action() {
    saveTilesCommand(TileFormat::Jpeg);
    return true;
}

bool winNidjarGrafik::_kSaveAsPNG_Action() {
    saveTilesCommand(TileFormat::Png);
    return true;
}

void winNidjarGrafik::saveTilesCommand(TileFormat format) {
    if (outputRunning()) return; // one save or print at a time
    const bool jpeg = format == TileFormat::Jpeg;
    const QString extension = jpeg ? QStringLiteral(".jpeg") : QStringLiteral(".png");
    const FileTypePtr type = jpeg ? FileTypes::jpeg() : FileTypes::Png();
    framework::FileDialogRequest request;
    request.mode = framework::FileDialogRequest::Mode::Save;
    request.title = Tungumal::kSave();
    request.acceptLabel = Tungumal::kSave();
    request.folder = framework::documentsFolder()->path();
    request.nameFilter = FileTypeRegistry::dialogFilter(type ? type->name() : QString());
    // No default extension: the tile names come from the name as suggested or typed.
    request.suggestedName = Tungumal::kName() + extension;
    request.toolTip = Tungumal::kSavePicture();
    request.window = this;
    const QString chosen = framework::ui().chooseFile(request);
    layout.mestX = layout.mestY = treepicture::kTileSize;
    if (!chosen.isEmpty()) saveTiles(format, chosen, OutputRun::Background);
    setWindowTitle(Tungumal::kGraphicTreeViewer());
}

qint64 winNidjarGrafik::saveTiles(TileFormat format, const QString& chosenPath, OutputRun run) {
    // Its questions and messages belong to this window: the main window stays behind it.
    framework::AskingWindow asking(this);
    const bool jpeg = format == TileFormat::Jpeg;
    const QString extension = jpeg ? QStringLiteral(".jpeg") : QStringLiteral(".png");
    const QFileInfo chosen(chosenPath);
    const QDir folder = chosen.absoluteDir();
    const QString base = treepicture::baseName(chosen.fileName(), extension);
    const int f = std::max(1, deildun);
    const qint64 tile = treepicture::kTileSize;
    const qint64 piece = tile * f; // the tree pixels one tile shows
    layout.mestX = layout.mestY = tile;
    const treepicture::Grid grid = treepicture::gridFor(layout.maxX, layout.maxY, piece, piece);
    if (!manyPiecesConfirmed(treepicture::pieceCount(grid), treepicture::kTilesWithoutAsking,
                             Tungumal::kPicturesToSave(), Tungumal::kSave()))
        return -1;

    // A tile is written into the file of its name (through a link too): never into the open
    // database. (A tile's name that is not there yet is never one of its files' names.) Nor into
    // a folder of the name of a file SQLite keeps beside it.
    QString database = framework::openDatabaseFileOnPath(folder.path());
    if (database.isEmpty())
        database = treepicture::firstExistingTile(folder.path(), base, extension, grid, framework::isOpenDatabaseFile);
    if (!database.isEmpty()) {
        framework::ui().messageBox(framework::openDatabaseTargetText(database));
        return -1;
    }
    // Files of these names that exist already are replaced only when the user says so, once.
    const QString existing = treepicture::firstExistingTile(folder.path(), base, extension, grid);
    if (!existing.isEmpty() && !framework::ui().confirm(Tungumal::kYouCanNotUndoThisOperation(),
                                                        Tungumal::kThisOperationOverwritesInformation() +
                                                            QStringLiteral(": ") + QDir::toNativeSeparators(existing),
                                                        Tungumal::kSave(), Tungumal::kCancel()))
        return -1;

    const TileJob job{format, folder, base, extension, grid, piece};
    m_output = OutputState{};
    m_output.total = treepicture::pieceCount(grid);
    if (run == OutputRun::Background) {
        startOutput([this, job] { writeTiles(job); });
        return 0;
    }
    const qint64 written = writeTiles(job);
    reportOutput(m_output);
    return written;
}

qint64 winNidjarGrafik::writeTiles(const TileJob& job) {
    const bool jpeg = job.format == TileFormat::Jpeg;
    const qint64 tile = treepicture::kTileSize;
    framework::JpegExporter exporter;
    qint64 written = 0;
    const auto finished = [&](const QString& path, bool ok) {
        if (ok)
            ++written;
        else
            m_output.failed << QDir::toNativeSeparators(path);
        ++m_output.done;
        showOutputProgress();
    };
    // PNG tiles being encoded, in the order of their files.
    struct Pending {
        QString path;
        std::shared_ptr<PngEncoding> encoding;
    };
    // Between the boxes of a tile, in its encoding and between tiles: the window stays live, and Stop
    // ends the save there.
    const std::function<void()> yield = outputYieldPoint ? outputYieldPoint : [] { framework::yieldToEventLoop(); };
    std::deque<Pending> pending;
    const auto writeFirst = [&] {
        const QByteArray data = pending.front().encoding->take(yield);
        const QString path = pending.front().path;
        pending.pop_front();
        finished(path, writeWhole(path, data));
    };
    const std::size_t inFlight = std::size_t(tilesInFlight());
    for (qint64 i = 0; i < job.grid.rows; ++i) {
        VScrollPosition = i * job.piece;
        for (qint64 j = 0; j < job.grid.columns; ++j) {
            HScrollPosition = j * job.piece;
            const QString path = job.folder.filePath(treepicture::tileName(job.base, i, j, job.extension));
            mynd = std::make_shared<framework::Picture>(int(tile), int(tile), 32);
            {
                QPainter painter(&mynd->image());
                Draw(painter, tile, tile, yield);
            }
            if (jpeg) {
                finished(path, writeWhole(path, encodeJpeg(exporter, mynd, yield)));
            } else {
                pending.push_back({path, PngEncoding::start(mynd->image())});
                while (pending.size() >= inFlight) writeFirst();
            }
            yield();
        }
        yield();
    }
    while (!pending.empty()) writeFirst();
    return written;
}

bool winNidjarGrafik::_TungumalkFileMenuPrint_Action() {
    if (outputRunning()) return true; // one save or print at a time
    // The printer lives as long as the print, which goes on after this command has returned.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *m_printer;
    deildun = 1;
    if (printDialog()(printer)) printTree(printer, OutputRun::Background);
    deildun = 1;
    return true;
}

qint64 winNidjarGrafik::printTree(QPrinter& printer, OutputRun run) {
    framework::AskingWindow asking(this);
    deildun = 1;
    const int s = std::max(1, cSlider1->value());
    // The page in points, as the classic printing graphics gave it.
    const QRectF page = printer.pageLayout().paintRect(QPageLayout::Point);
    const qreal PW = std::floor(page.width()), PH = std::floor(page.height());
    if (PW < 1 || PH < 1) return 0;
    layout.mestX = qint64(PW * s);
    layout.mestY = qint64(PH * s);
    const treepicture::Grid grid = treepicture::gridFor(layout.maxX, layout.maxY, layout.mestX, layout.mestY);
    if (!printer.outputFileName().isEmpty() && framework::refuseOpenDatabaseTarget(printer.outputFileName())) return 0;
    if (!manyPiecesConfirmed(treepicture::pieceCount(grid), treepicture::kPagesWithoutAsking, Tungumal::kPagesToPrint(),
                             Tungumal::kPrint()))
        return 0;
    m_output = OutputState{};
    m_output.printing = true;
    m_output.total = treepicture::pieceCount(grid);
    if (run == OutputRun::Background) {
        startOutput([this, &printer, s, grid] { printPages(printer, s, grid); });
        return 0;
    }
    const qint64 pages = printPages(printer, s, grid);
    reportOutput(m_output);
    return pages;
}

qint64 winNidjarGrafik::printPages(QPrinter& printer, int s, const treepicture::Grid& grid) {
    const QRectF page = printer.pageLayout().paintRect(QPageLayout::Point);
    const qreal PW = std::floor(page.width()), PH = std::floor(page.height());
    // A PDF file takes the chosen name only when it is complete, so a print that stops or fails
    // leaves what was there before.
    framework::PrintJob job(printer);
    if (!job.begin()) {
        m_output.printFailure = job.failureText(Tungumal::kTreeCouldNotBePrinted());
        return 0;
    }
    QPainter& painter = job.painter();
    const qreal perPoint = printer.resolution() / 72.0;
    const std::function<void()> yield = outputYieldPoint ? outputYieldPoint : [] { framework::yieldToEventLoop(); };
    qint64 pages = 0;
    try {
        for (qint64 i = 0; i < grid.rows; ++i) {
            VScrollPosition = i * layout.mestY;
            for (qint64 j = 0; j < grid.columns; ++j) {
                HScrollPosition = j * layout.mestX;
                if (pages > 0) printer.newPage();
                painter.save();
                struct Restore {
                    QPainter& p;
                    ~Restore() { p.restore(); }
                } restore{painter};
                painter.scale(perPoint, perPoint);
                // The piece is mestX by mestY of the tree, shown reduced by the slider's value.
                const auto boxes = layout.einstaklingar;
                treepicture::draw(painter, *m_renderer, boxes, HScrollPosition, VScrollPosition, PW, PH, s, yield);
                ++pages;
                ++m_output.done;
                showOutputProgress();
                yield();
            }
            yield();
        }
    } catch (const framework::StopRequested&) {
        // Stopped: the job is dropped.
        job.abandon();
        deildun = 1;
        throw;
    }
    const bool printed = job.finish();
    deildun = 1;
    if (!printed) m_output.printFailure = job.failureText(Tungumal::kTreeCouldNotBePrinted());
    return printed ? pages : 0;
}

// ---- the output thread and its panel ----

bool winNidjarGrafik::outputRunning() const { return outputThread && outputThread->isRunning(); }

bool winNidjarGrafik::menuItemEnabled(const QString& name) const {
    for (const char* n : {"TungumalkFileMenuPrint", "kSaveAsJPG", "kSaveAsPNG"})
        if (framework::sameMenuName(name, QLatin1String(n))) return !outputRunning();
    return true;
}

void winNidjarGrafik::startOutput(std::function<void()> work) {
    if (!outputPanel) {
        outputPanel = new QFrame(centralWidget());
        outputPanel->setObjectName(QStringLiteral("outputPanel"));
        outputPanel->setFrameShape(QFrame::StyledPanel);
        outputPanel->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(outputPanel);
        outputText = new QLabel(outputPanel);
        outputText->setObjectName(QStringLiteral("outputText"));
        column->addWidget(outputText);
        auto* row = new QHBoxLayout;
        outputBar = new QProgressBar(outputPanel);
        outputBar->setObjectName(QStringLiteral("outputBar"));
        outputBar->setTextVisible(false);
        row->addWidget(outputBar, 1);
        pbStopOutput = new QPushButton(Tungumal::kStop(), outputPanel);
        pbStopOutput->setObjectName(QStringLiteral("pbStopOutput"));
        connect(pbStopOutput, &QPushButton::clicked, this, [this] { pbStopOutput_Action(); });
        row->addWidget(pbStopOutput);
        column->addLayout(row);
    }
    // Below the layout's Stop run, which may show at the same time.
    outputPanel->setGeometry(11, 40, 360, outputPanel->sizeHint().height());
    outputBar->setRange(0, int(std::min<qint64>(m_output.total, INT_MAX)));
    outputBar->setValue(0);
    showOutputProgress();
    outputPanel->show();
    outputPanel->raise();

    outputThread = std::make_unique<framework::FunctionThread>(std::move(work));
    // Deep enough for the rendering and the picture encoders it calls.
    outputThread->stackSize = 8u << 20;
    outputThread->onFinished = [this] { outputFinished(); };
    outputThread->Run();
}

void winNidjarGrafik::showOutputProgress() {
    if (!outputText) return;
    const qint64 total = m_output.total;
    const qint64 at = std::min(m_output.done + 1, total); // the tile or page being made
    const QString text = (m_output.printing ? Tungumal::kPrintingPage() : Tungumal::kSavingTile())
                             .replace(QStringLiteral("%1"), QLocale().toString(at))
                             .replace(QStringLiteral("%2"), QLocale().toString(total));
    if (outputText->text() != text) outputText->setText(text);
    const qint64 max = outputBar->maximum();
    outputBar->setValue(total > 0 ? int(__int128(m_output.done) * max / total) : 0);
}

void winNidjarGrafik::pbStopOutput_Action() {
    if (outputThread) outputThread->stopAndWait();
}

void winNidjarGrafik::outputFinished() {
    // Called on the event loop's stack as the output thread ends (finished, stopped or closed).
    if (outputPanel) outputPanel->hide();
    if (m_closing) return;
    // The report is a modal message: it comes after the thread machinery has returned, and tells
    // of this save or print whatever the user starts next.
    QTimer::singleShot(0, this, [this, ended = m_output] {
        if (!outputRunning()) m_printer.reset();
        if (m_closing) return;
        framework::AskingWindow asking(this); // the report belongs to this window, as the questions do
        reportOutput(ended);
    });
}

void winNidjarGrafik::reportOutput(const OutputState& state) {
    if (!state.failed.isEmpty())
        framework::ui().messageBox(Tungumal::kSomePicturesCouldNotBeSaved() + QStringLiteral(" (") +
                                   QString::number(state.failed.size()) + QStringLiteral(")\n") +
                                   state.failed.constFirst());
    if (!state.printFailure.isEmpty()) framework::ui().messageBox(state.printFailure);
}
