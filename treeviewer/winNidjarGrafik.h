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
#include "treeviewer/TreePicture.h"

class FrameCanvas;
class QFrame;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;
class cSlider;

// The graphic tree window: the tree of one person, laid out on the window's own cooperative thread
// the first time the window is activated, shown on the tree canvas with two scroll bars, saved as
// picture tiles and printed. Every request opens a window of its own; it is freed when it closes.
// Stop run and closing the window stop the layout thread at its next yield point and wait for it.
// The Save as and Print commands run on a second thread of the window, the output thread, with a
// progress panel and its Stop; closing the window stops that thread as well.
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
    // reduced by deildun (0 becomes 1). `between`, when given, is called between the parts of a
    // long rendering (see treepicture::draw).
    void Draw(QPainter& g, qreal width, qreal height, const std::function<void()>& between = {});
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
    // Save as and Print are off while a save or a print runs.
    bool menuItemEnabled(const QString& name) const override;

    // ---- picture tiles and printing ----
    enum class TileFormat { Jpeg, Png };
    // How a save or a print runs once the questions are answered. Wait: here, returning when it
    // is done (the event loop runs only its non-input events meanwhile). Background: on the
    // window's output thread, with the progress panel and its Stop, returning at once; the
    // menu commands run so.
    enum class OutputRun { Wait, Background };
    // Writes the tree as tiles of 2000 x 2000 beside `chosenPath` (which itself is not created):
    // one tile per 2000 x deildun tree pixels, as many rows and columns as the tree needs. When
    // tile files exist already it asks once before replacing them. Every tile file is whole: it is
    // written beside its place and moved there when complete, so a stopped or failed save leaves
    // no part of one. A tile that cannot be written is passed over and the user is told once at
    // the end. More than 10,000 tiles are written only when the user says so. Gives the number of
    // tiles written (Background: 0, the save has begun), or -1 when the user declined to replace
    // files or to write that many.
    qint64 saveTiles(TileFormat format, const QString& chosenPath, OutputRun run = OutputRun::Wait);
    // Prints the tree: pieces of the page's size times the zoom slider's value, one per page, no
    // blank page after the last; more than 1,000 pages only when the user says so. A PDF file is
    // written beside its place and moved there when complete: a stopped or failed print leaves
    // the file that was there (or none); a failure is reported. Gives the number of pages (0 when
    // the user declined or nothing could be printed; Background: 0, the print has begun, and
    // `printer` must live until outputRunning() is false).
    qint64 printTree(QPrinter& printer, OutputRun run = OutputRun::Wait);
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

    // ---- the save or print in progress (Background) ----
    // A panel over the canvas's top left corner: what is being done, "done of total" as text and
    // bar, and Stop. Shown while the output thread runs.
    QFrame* outputPanel = nullptr;
    QLabel* outputText = nullptr;
    QProgressBar* outputBar = nullptr;
    QPushButton* pbStopOutput = nullptr;
    std::unique_ptr<framework::Thread> outputThread;
    bool outputRunning() const;
    // Stop: the output thread ends at its next yield point (within one box of a tile or page or a
    // few hundred of a box's lines, a few rows or one block of data of a JPEG tile's encoding, or
    // one tile file); tiles written so far stay, the tile being made is dropped, a print is aborted.
    void pbStopOutput_Action();
    // Where a save or print yields: after each box drawn on a tile or page (after every few where
    // they are plain) and after every few hundred lines of one box, between tiles and pages, every
    // few rows and every block of data of a JPEG tile's encoding, and every few milliseconds while a
    // PNG tile is encoded. The event loop's yield unless a test counts them.
    std::function<void()> outputYieldPoint;
    // Of the save or print that runs or ran last: pieces done and in all.
    qint64 outputDone() const { return m_output.done; }
    qint64 outputTotal() const { return m_output.total; }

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

    // What a save or print in progress has done; read by the panel and the report at the end.
    struct OutputState {
        bool printing = false;
        qint64 total = 0; // tiles or pages
        qint64 done = 0;
        QStringList failed; // tiles that could not be written
        QString printFailure; // what the user is told of a print that failed; "" when none did
    };
    struct TileJob;
    qint64 writeTiles(const TileJob& job);
    qint64 printPages(QPrinter& printer, int s, const treepicture::Grid& grid);
    // Starts `work` on the output thread with the panel shown.
    void startOutput(std::function<void()> work);
    void showOutputProgress();
    void outputFinished();
    // Tells the user what failed in a save or print, if anything.
    static void reportOutput(const OutputState& state);
    OutputState m_output;
    std::unique_ptr<QPrinter> m_printer; // the printer of a print on the output thread
    bool m_closing = false;
    std::unique_ptr<FrameCanvas> m_renderer; // renders pieces off the screen
    qint64 m_unitX = 1, m_unitY = 1;
    qint64 m_originY = 0; // the vertical position of scroll value 0
};
