// The tree window's rendering off the screen: picture tiles and printing.
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/JpegCodec.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "framework/WidgetUi.h"
#include "resources/FileTypes.h"
#include "resources/Tungumal.h"
#include "treecanvas/FrameCanvas.h"
#include "treeviewer/TreePicture.h"
#include "treeviewer/winNidjarGrafik.h"
#include "widgets/cSlider.h"

void winNidjarGrafik::Draw(QPainter& g, qreal width, qreal height) {
    if (deildun == 0) deildun = 1;
    if (!layout.einstaklingar) layout.einstaklingar = std::make_shared<TreeLayout::Boxes>();
    treepicture::draw(g, *m_renderer, layout.einstaklingar, HScrollPosition, VScrollPosition, width, height, deildun);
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
    if (!chosen.isEmpty()) saveTiles(format, chosen);
    setWindowTitle(Tungumal::kGraphicTreeViewer());
}

qint64 winNidjarGrafik::saveTiles(TileFormat format, const QString& chosenPath) {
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
    // database. (A tile's name that is not there yet is never one of its files' names.)
    const QString database =
        treepicture::firstExistingTile(folder.path(), base, extension, grid, framework::isOpenDatabaseFile);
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

    framework::JpegExporter exporter;
    qint64 written = 0;
    QStringList failed;
    for (qint64 i = 0; i < grid.rows; ++i) {
        VScrollPosition = i * piece;
        for (qint64 j = 0; j < grid.columns; ++j) {
            HScrollPosition = j * piece;
            const QString path = folder.filePath(treepicture::tileName(base, i, j, extension));
            mynd = std::make_shared<framework::Picture>(int(tile), int(tile), 32);
            {
                QPainter painter(&mynd->image());
                Draw(painter, tile, tile);
            }
            bool ok = false;
            if (jpeg) {
                if (exporter.isAvailable()) {
                    exporter.SaveToFile(mynd, std::make_shared<framework::FolderItem>(path));
                    ok = exporter.status() == 0 && QFileInfo(path).size() > 0;
                }
            } else {
                ok = mynd->image().save(path, "PNG");
            }
            if (ok)
                ++written;
            else
                failed << QDir::toNativeSeparators(path);
            framework::yieldToEventLoop();
        }
        framework::yieldToEventLoop();
    }
    if (!failed.isEmpty())
        framework::ui().messageBox(Tungumal::kSomePicturesCouldNotBeSaved() + QStringLiteral(" (") +
                                   QString::number(failed.size()) + QStringLiteral(")\n") + failed.constFirst());
    return written;
}

bool winNidjarGrafik::_TungumalkFileMenuPrint_Action() {
    QPrinter printer(QPrinter::HighResolution);
    deildun = 1;
    if (printDialog()(printer)) printTree(printer);
    deildun = 1;
    return true;
}

qint64 winNidjarGrafik::printTree(QPrinter& printer) {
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
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    const qreal perPoint = printer.resolution() / 72.0;
    qint64 pages = 0;
    for (qint64 i = 0; i < grid.rows; ++i) {
        VScrollPosition = i * layout.mestY;
        for (qint64 j = 0; j < grid.columns; ++j) {
            HScrollPosition = j * layout.mestX;
            if (pages > 0) printer.newPage();
            painter.save();
            painter.scale(perPoint, perPoint);
            // The piece is mestX by mestY of the tree, shown reduced by the slider's value.
            treepicture::draw(painter, *m_renderer, layout.einstaklingar, HScrollPosition, VScrollPosition, PW, PH, s);
            painter.restore();
            ++pages;
            framework::yieldToEventLoop();
        }
        framework::yieldToEventLoop();
    }
    painter.end();
    deildun = 1;
    return pages;
}
