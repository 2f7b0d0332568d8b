#pragma once
#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "framework/Menu.h"
#include "framework/Picture.h"
#include "framework/Thread.h"
#include "model/EtPerson.h"
#include "treeviewer/TreeFilter.h"
#include "treeviewer/TreeLayout.h"

class FrameCanvas;
class QPrinter;
class QPushButton;
class QScrollBar;
class QTimer;
class cSlider;

// The graphic tree window: the tree of one person, laid out on the window's own cooperative thread
// the first time the window is activated, shown on the tree canvas with two scroll bars, saved as
// picture tiles and printed. Every request opens a window of its own; it is freed when it closes.
// Stop run and closing the window stop the layout thread at its next yield point and wait for it.
class winNidjarGrafik : public QMainWindow, public framework::MenuHandler {
    Q_OBJECT
public:
    winNidjarGrafik();
    ~winNidjarGrafik() override;

    // ---- controls ----
    FrameCanvas* oc = nullptr;
    QScrollBar* ScrollBar1 = nullptr; // vertical
    QScrollBar* ScrollBar2 = nullptr; // horizontal
    QPushButton* pbStopp = nullptr;
    cSlider* cSlider1 = nullptr; // the zoom-out factor of pictures and prints, 1 to 20 (hidden)
    std::unique_ptr<framework::Thread> Thread1;

    // ---- properties ----
    EtPersonPtr persona;
    int tegund = 0;
    int kynslodir = 0;
    TreeFilter searchString;
    // The boxes, lines, extent and counters of the layout (einstaklingar, linuListi, maxX, ...).
    TreeLayout layout;
    // Tree coordinates of the top left corner of the piece Draw renders.
    qint64 HScrollPosition = 0;
    qint64 VScrollPosition = 0;
    int deildun = 0; // zoom-out factor of Draw; 0 counts as 1
    bool hmmmmm = false; // the layout has finished
    bool running = false; // a layout has been started
    framework::PicturePtr mynd; // the last tile the picture export wrote

    // The stack of the layout thread: deep enough for the recursion of the layouts over the most
    // generations a tree may have.
    static constexpr std::size_t kLayoutStackSize = 8u << 20;

    // Stores the type, the generations (kept within 0 to 100) and the filter, and shows the window
    // for the person. An ancestor or pedigree tree of a person with neither mother nor father, or
    // no person, leaves the window hidden (and frees it later).
    void init(const EtPersonPtr& person, int type, int generations, const TreeFilter& filter);
    // Starts the layout thread unless a layout has been started.
    void Byrja();
    bool IsInView(qint64, qint64, qint64, qint64) const { return true; }
    // The layout thread's run: prepares the window, lays the tree out and hands it to the canvas.
    void Thread1_Run();

    // Renders the piece at (HScrollPosition, VScrollPosition) into a width x height target,
    // reduced by deildun (0 becomes 1).
    void Draw(QPainter& g, qreal width, qreal height);
    // The same at a fixed factor of 2; deildun is 1 afterwards.
    void DrawPrint(QPainter& g, qreal width, qreal height);

    // ---- handlers ----
    void ScrollBar1_ValueChanged();
    void ScrollBar2_ValueChanged();
    bool oc_MouseWheel(int x, int y, int deltaX, int deltaY);
    void pbStopp_Action();
    void cSlider1_ValueChanged();
    void Event_Activate();
    bool _EditCopy_Action() { return true; }
    bool _kSaveAsJPG_Action();
    bool _kSaveAsPNG_Action();
    bool _SkraLokaGlugga_Action();
    bool _TungumalkFileMenuPrint_Action();
    bool handlesMenuItem(const QString& name) const override;
    bool menuItemAction(const QString& name) override;

    // ---- picture tiles and printing ----
    enum class TileFormat { Jpeg, Png };
    // Writes the tree as tiles of 2000 x 2000 beside `chosenPath` (which itself is not created):
    // one tile per 2000 x deildun tree pixels, as many rows and columns as the tree needs. When
    // tile files exist already it asks once before replacing them. A tile that cannot be written is
    // passed over and the user is told once at the end. More than 10,000 tiles are written only
    // when the user says so. Gives the number of tiles written, or -1 when the user declined to
    // replace files or to write that many.
    qint64 saveTiles(TileFormat format, const QString& chosenPath);
    // Prints the tree: pieces of the page's size times the zoom slider's value, one per page, no
    // blank page after the last; more than 1,000 pages only when the user says so. Gives the
    // number of pages (0 when the user declined).
    qint64 printTree(QPrinter& printer);
    // The print dialog (true: print on `printer`); tests replace it.
    static std::function<bool(QPrinter&)>& printDialog();

    // The scroll bars work in whole units of this many tree pixels, so a tree of any extent fits
    // their range (1 for any tree smaller than about a thousand million pixels), counted from the
    // view the layout opened on.
    qint64 verticalUnit() const { return m_unitY; }
    qint64 horizontalUnit() const { return m_unitX; }

    // The layout's progress text ("Adding" and a name) reaches the title at most this often; the
    // latest text comes at the end of each interval.
    static constexpr int kProgressIntervalMs = 100;
    // The progress text the layout gave last (shown now or at the end of the interval).
    void showProgress(const QString& text);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyProgress();
    QString m_progressText;
    QElapsedTimer m_progressShown; // since the title last changed to a progress text
    QTimer* m_progressTimer = nullptr;
    // True when `pieces` tiles or pages are no more than `bound`, or the user, told how many they
    // are (`message` with its "%1"), chooses to make them all.
    static bool manyPiecesConfirmed(qint64 pieces, qint64 bound, const QString& message, const QString& action);
    void placeControls();
    void saveTilesCommand(TileFormat format);
    std::unique_ptr<FrameCanvas> m_renderer; // renders pieces off the screen
    qint64 m_unitX = 1, m_unitY = 1;
    qint64 m_originY = 0; // the vertical position of scroll value 0
};
