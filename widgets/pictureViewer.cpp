/*
 * Shows one picture at a chosen zoom on a canvas that turns Qt events into callbacks set by its
 * owner. A new picture, size or zoom ends in updateMeasurements, which settles the scale and the
 * scroll ranges before it asks for a paint. The two scroll values are the picture's offset in
 * picture pixels, and the paint code reads them with the scale to pick the part to draw. Dragging
 * and the wheel only set those values; the bars' valueChanged signal then brings the repaint. A
 * drag or release reaches the owner only after its press was claimed.
 */
#include "pictureViewer.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "framework/TextUtil.h"
#include "resources/FileTypes.h"
#include "resources/Tungumal.h"

using framework::toInt32Saturating;

namespace {
constexpr int kStrip = 16; // height of the bottom strip with the zoom button and scroll bar
// Width of the zoom button, and so also the left edge of the horizontal scroll bar beside it.
constexpr int kOptionsWidth = 70;
const QColor kGrey(170, 170, 170);
} // namespace

// ---------------------------------------------------------------------------------------------
// DoubleBufferCanvas

DoubleBufferCanvas::DoubleBufferCanvas(QWidget* parent) : QWidget(parent) {
    // Without tracking Qt sends moves only while a button is down, and the hover cursor would not
    // change.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void DoubleBufferCanvas::open() {
    if (m_opened) return;
    // Set before the callback runs, so a nested or later show event cannot raise Open a second
    // time.
    m_opened = true;
    if (Open) Open();
}

void DoubleBufferCanvas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    open();
}

void DoubleBufferCanvas::Redraw() { update(); }

void DoubleBufferCanvas::CheckBackBuffer() {
    if (width() != lastWidth || height() != lastHeight) {
        // The new size is stored before the callback, so a nested check sees no further change.
        // Both start at 0, so the first paint at a real size counts as a change.
        lastWidth = width();
        lastHeight = height();
        if (BufferSizeChanged) BufferSizeChanged();
    }
}

void DoubleBufferCanvas::paintEvent(QPaintEvent*) {
    // Runs before the painter exists, so the owner learns of a new size before it is asked to
    // draw.
    CheckBackBuffer();
    QPainter p(this);
    if (Paint) Paint(p);
}

void DoubleBufferCanvas::mousePressEvent(QMouseEvent* e) {
    if (m_pressed) return; // a second button during a claimed press
    // The callback's answer decides who owns the press: true claims it for drag and release, while
    // false, or no callback, leaves it unclaimed and ignored, so Qt can offer it to the parent.
    m_pressed = MouseDown ? MouseDown(e) : false;
    m_pressButton = m_pressed ? e->button() : Qt::NoButton;
    if (!m_pressed) e->ignore();
}

void DoubleBufferCanvas::mouseMoveEvent(QMouseEvent* e) {
    // Only the button that made the claimed press drags; other moves are reported as plain
    // hovering.
    if (m_pressed && (e->buttons() & m_pressButton)) {
        if (MouseDrag) MouseDrag(e);
    } else if (MouseMove) {
        MouseMove(e);
    }
}

void DoubleBufferCanvas::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing a second button must not end a drag that the first one still holds.
    if (!m_pressed || e->button() != m_pressButton) return;
    // The press is cleared before the callback, so code run from MouseUp can already start a new
    // one.
    m_pressed = false;
    m_pressButton = Qt::NoButton;
    if (MouseUp) MouseUp(e);
}

void DoubleBufferCanvas::wheelEvent(QWheelEvent* e) {
    // An ignored wheel event travels on to the parent, which may scroll instead.
    if (MouseWheel && MouseWheel(e))
        e->accept();
    else
        e->ignore();
}

void DoubleBufferCanvas::contextMenuEvent(QContextMenuEvent* e) {
    if (ContextMenu)
        ContextMenu(e);
    else
        e->ignore();
}

// Gives the local paths that the owner's test passes. Without URLs or without a test the list is
// empty, which the drag handlers take as a refusal.
QStringList DoubleBufferCanvas::acceptedFiles(const QMimeData* data) const {
    QStringList out;
    if (!data || !data->hasUrls() || !AcceptsFile) return out;
    for (const QUrl& u : data->urls())
        if (u.isLocalFile() && AcceptsFile(u.toLocalFile())) out << u.toLocalFile();
    return out;
}

void DoubleBufferCanvas::dragEnterEvent(QDragEnterEvent* e) {
    // One acceptable file is enough to accept a mixed drag; the drop then filters the list again.
    if (!acceptedFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void DoubleBufferCanvas::dragMoveEvent(QDragMoveEvent* e) {
    if (!acceptedFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void DoubleBufferCanvas::dropEvent(QDropEvent* e) {
    const QStringList files = acceptedFiles(e->mimeData());
    if (files.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // The owner is called once for each accepted file, in the order of the dropped list.
    for (const QString& f : files)
        if (DropObject) DropObject(std::make_shared<framework::FolderItem>(f));
}

// ---------------------------------------------------------------------------------------------
// pictureViewer

QString pictureViewer::zoomText(int value) {
    // The index is the Zoom value, so the order must match the enum; entry 5 only holds the
    // separator's place.
    static const char* texts[] = {"25%", "50%", "100%", "200%", "400%", "-", "Fit Width", "Scale to fit"};
    if (value < 0 || value > 7) return {};
    return QString::fromLatin1(texts[value]);
}

pictureViewer::pictureViewer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_pictureCanvas = new DoubleBufferCanvas(this);
    m_verticalScroll = new QScrollBar(Qt::Vertical, this);
    m_horizontalScroll = new QScrollBar(Qt::Horizontal, this);
    m_options = new QToolButton(this);

    // Both ranges start empty, so the offset stays 0 until a picture is measured.
    for (QScrollBar* s : {m_verticalScroll, m_horizontalScroll}) {
        s->setRange(0, 0);
        s->setValue(0);
        s->setSingleStep(1);
        s->setPageStep(20);
        // With tracking the value changes while the bar is being dragged, so the picture follows
        // at once.
        s->setTracking(true);
    }
    // The vertical offset is a value with a range; the bar itself is never seen.
    m_verticalScroll->setGeometry(0, 0, 0, 0);
    m_verticalScroll->hide();

    m_optionsMenu = new QMenu(m_options);
    for (int row = 0; row <= 7; ++row) {
        if (row == ZoomSeparator) {
            m_optionsMenu->addSeparator();
            continue;
        }
        QAction* a = m_optionsMenu->addAction(zoomText(row));
        // The row is captured by value and serves directly as the zoom value.
        connect(a, &QAction::triggered, this, [this, row] { options_Action(row); });
    }
    m_options->setMenu(m_optionsMenu);
    m_options->setPopupMode(QToolButton::InstantPopup);
    m_options->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_options->setFocusPolicy(Qt::NoFocus);
    // "System" at 10: the desktop's font at 10 pixels.
    QFont f = m_options->font();
    f.setPixelSize(10);
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    m_options->setFont(f);
    // The caption needs the button's whole width; the pop-up arrow is left out.
    m_options->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    // Matches the initial m_zoomValue; the button stays disabled until setPicture gets a picture.
    m_options->setText(zoomText(ScaleToFit));
    m_options->setEnabled(false);

    m_pictureCanvas->Paint = [this](QPainter& g) { pictureCanvas_Paint(g); };
    m_pictureCanvas->MouseDown = [this](QMouseEvent* e) { return pictureCanvas_MouseDown(e); };
    m_pictureCanvas->MouseDrag = [this](QMouseEvent* e) { pictureCanvas_MouseDrag(e); };
    m_pictureCanvas->MouseUp = [this](QMouseEvent* e) { pictureCanvas_MouseUp(e); };
    m_pictureCanvas->MouseMove = [this](QMouseEvent* e) { pictureCanvas_MouseMove(e); };
    m_pictureCanvas->MouseWheel = [this](QWheelEvent* e) { return pictureCanvas_MouseWheel(e); };
    m_pictureCanvas->ContextMenu = [this](QContextMenuEvent* e) {
        QMenu menu;
        if (!pictureCanvas_ConstructContextualMenu(menu)) {
            e->ignore();
            return;
        }
        e->accept();
        // exec blocks until the menu closes and returns null when nothing was picked. The action
        // belongs to the local menu, so its tag is read while that menu still exists.
        if (QAction* chosen = menu.exec(e->globalPos())) pictureCanvas_ContextualMenuAction(chosen->data().toInt());
    };
    FileTypes::registerTypes();
    const QString types = FileTypes::Png() + FileTypes::Gif() + FileTypes::Tiff() + FileTypes::jpeg();
    // The type list is copied into the callback, which outlives this constructor.
    m_pictureCanvas->AcceptsFile = [types](const QString& path) { return FileTypeRegistry::accepts(types, path); };
    m_pictureCanvas->DropObject = [this](const framework::FolderItemPtr& item) {
        if (pictureDropped) pictureDropped(item);
    };
    m_pictureCanvas->setAcceptDrops(true);

    connect(m_verticalScroll, &QScrollBar::valueChanged, this, [this] { repaint(); });
    connect(m_horizontalScroll, &QScrollBar::valueChanged, this, [this] { repaint(); });

    resize(300, 300);
    // Qt holds back the resize event of a hidden widget until it is shown, so the parts are placed
    // here directly.
    layoutParts();
}

pictureViewer::~pictureViewer() = default;

// Asks about the canvas relative to this widget, so a hidden ancestor does not make the answer
// false.
bool pictureViewer::visible() const { return m_pictureCanvas->isVisibleTo(this); }

void pictureViewer::setVisible(bool on) {
    QWidget::setVisible(on);
    // The vertical bar is left out on purpose of this list: it stays hidden and only holds a
    // value.
    m_pictureCanvas->setVisible(on);
    m_options->setVisible(on);
    m_horizontalScroll->setVisible(on);
}

// At 300 by 300 the canvas gets 300 by 284, the button 70 by 16 at y 284, and the bar 214 pixels
// from x 70, which leaves 16 free at the right. The max calls keep sizes from going negative in a
// tiny widget.
void pictureViewer::layoutParts() {
    const int W = width(), H = height();
    m_pictureCanvas->setGeometry(0, 0, W, std::max(0, H - kStrip));
    m_options->setGeometry(0, std::max(0, H - kStrip), kOptionsWidth, kStrip);
    m_horizontalScroll->setGeometry(kOptionsWidth, std::max(0, H - kStrip), std::max(0, W - kOptionsWidth - kStrip),
                                    kStrip);
}

void pictureViewer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutParts();
    // Must follow layoutParts, because the measurements read the canvas's new size.
    updateMeasurements();
}

void pictureViewer::setPicture(const framework::PicturePtr& picture) {
    image = picture;
    m_options->setEnabled(bool(image));
    // The offsets are not reset here; they change only where the new ranges clamp them.
    updateMeasurements();
}

void pictureViewer::changeScale(int value) {
    // The zoom is remembered, not just its scale, so that a fit can be worked out again after a
    // resize or a new picture.
    m_zoomValue = value;
    m_options->setText(zoomText(value));
    const int W = m_pictureCanvas->width(), H = m_pictureCanvas->height();
    const bool measurable = image && image->width() > 0 && image->height() > 0;
    switch (value) {
    case Zoom25: scale = 0.25f; break;
    case Zoom50: scale = 0.5f; break;
    case Zoom100: scale = 1.0f; break;
    case Zoom200: scale = 2.0f; break;
    case Zoom400: scale = 4.0f; break;
    case FitWidth:
        if (measurable && W > 0) scale = float(double(W) / image->width());
        break;
    case ScaleToFit:
        if (measurable && W > 0 && H > 0)
            scale = float(std::min(double(W) / image->width(), double(H) / image->height()));
        break;
    // Other values, the separator's included, leave the scale unchanged.
    default: break;
    }
    updateMeasurements();
}

// The fit zooms, the scroll ranges and steps, all in picture pixels. A zero-sized area or picture
// leaves the scale as it was and gives empty ranges.
void pictureViewer::updateMeasurements() {
    const int W = m_pictureCanvas->width(), H = m_pictureCanvas->height();
    const bool usable = image && image->width() > 0 && image->height() > 0;
    if (!usable) {
        m_horizontalScroll->setMaximum(0);
        m_verticalScroll->setMaximum(0);
        repaint();
        return;
    }
    const double w = image->width(), h = image->height();
    // Fixed zooms keep their scale; only the two fits depend on the sizes. A 600 by 400 picture on
    // a 300 by 284 canvas gives min(0.5, 0.71), so Scale to fit uses 0.5.
    if (m_zoomValue == FitWidth && W > 0)
        scale = float(W / w);
    else if (m_zoomValue == ScaleToFit && W > 0 && H > 0)
        scale = float(std::min(W / w, H / h));
    const double s = double(scale);
    // Written as a negated test so that NaN fails too; the divisions below need a positive, finite
    // scale.
    if (!(s > 0) || !std::isfinite(s)) {
        m_horizontalScroll->setMaximum(0);
        m_verticalScroll->setMaximum(0);
        repaint();
        return;
    }
    // W / s is how much of the picture fits in view. A picture 1000 wide on a 300 wide canvas at
    // 0.5 shows 600, so the offset runs from 0 to 400; a picture that fits gets 0.
    const int hMax = toInt32Saturating(std::max(w - W / s, 0.0));
    const int vMax = toInt32Saturating(std::max(h - H / s, 0.0));
    // A page is the visible extent, capped by the range: in that example min(400, 600) is 400, and
    // the single step is max(4, 10), so 10.
    const int hPage = toInt32Saturating(std::min(double(hMax), W / s));
    const int vPage = toInt32Saturating(std::min(double(vMax), H / s));
    m_horizontalScroll->setMaximum(hMax);
    m_verticalScroll->setMaximum(vMax);
    m_horizontalScroll->setPageStep(hPage);
    m_verticalScroll->setPageStep(vPage);
    m_horizontalScroll->setSingleStep(toInt32Saturating(std::max(hPage / 100.0, 10.0)));
    m_verticalScroll->setSingleStep(toInt32Saturating(std::max(vPage / 100.0, 10.0)));
    repaint();
}

// Only schedules a paint, so several calls in a row can merge into one.
void pictureViewer::repaint() { m_pictureCanvas->Redraw(); }

void pictureViewer::pictureCanvas_Paint(QPainter& g) {
    if (!visible()) return;
    const int gW = m_pictureCanvas->width(), gH = m_pictureCanvas->height();
    g.setPen(kGrey);
    g.fillRect(QRect(0, 0, gW, gH), palette().color(QPalette::Base));
    const double s = double(scale);
    if (image && image->width() > 0 && image->height() > 0 && s > 0 && std::isfinite(s)) {
        int x = 0, y = 0;
        // A picture smaller than the canvas is centred: 100 pixels wide on 300 starts at x 100. On
        // an axis that overflows, the origin stays 0 and the scroll value picks the part shown.
        if (image->width() * s < gW) x = toInt32Saturating((gW - image->width() * s) / 2);
        if (image->height() * s < gH) y = toInt32Saturating((gH - image->height() * s) / 2);
        const QRect source(m_horizontalScroll->value(), m_verticalScroll->value(), toInt32Saturating(gW / s),
                           toInt32Saturating(gH / s));
        if (source.width() > 0 && source.height() > 0) {
            // Smoothing is used only when shrinking; enlarged pictures keep hard pixel edges.
            g.setRenderHint(QPainter::SmoothPixmapTransform, s < 1.0);
            g.drawImage(QRect(x, y, gW, gH), image->composed(), source);
        }
    } else {
        QFont f = g.font();
        f.setPixelSize(10);
        g.setFont(f);
        QString text = nilStringInfo ? nilStringInfo() : QString();
        // A missing or blank owner text falls back to the built-in one. A picture of zero size
        // also ends up in this branch.
        if (text.trimmed().isEmpty()) text = Tungumal::kNothing();
        const QFontMetrics fm(f);
        // drawText takes the baseline, so half the ascent is added to bring the text near the
        // vertical middle.
        g.drawText(toInt32Saturating(gW / 2.0 - fm.horizontalAdvance(text) / 2.0),
                   toInt32Saturating(gH / 2.0 + fm.ascent() / 2.0), text);
    }
    g.setPen(kGrey);
    g.setBrush(Qt::NoBrush);
    // Drawn last so the frame lies over the picture. A one-pixel outline reaches one pixel past
    // the given size, hence the minus 1.
    if (gW > 0 && gH > 0) g.drawRect(0, 0, gW - 1, gH - 1);
}

void pictureViewer::pictureCanvas_MouseMove(QMouseEvent*) {
    // A range above 0 on either axis means part of the picture is out of view.
    const bool pannable = m_horizontalScroll->maximum() > 0 || m_verticalScroll->maximum() > 0;
    m_cursorShape = pannable ? Qt::OpenHandCursor : Qt::ArrowCursor;
    m_pictureCanvas->setCursor(m_cursorShape);
}

bool pictureViewer::pictureCanvas_MouseDown(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) return false; // the contextual click goes on to the contextual menu
    // The cursor may be stale (a zoom changed without the mouse moving): test it again, and pan
    // from this press in any case.
    pictureCanvas_MouseMove(e);
    lastX = int(e->position().x());
    lastY = int(e->position().y());
    if (m_cursorShape == Qt::OpenHandCursor) {
        m_cursorShape = Qt::ClosedHandCursor;
        m_pictureCanvas->setCursor(m_cursorShape);
    }
    return true;
}

void pictureViewer::pictureCanvas_MouseDrag(QMouseEvent* e) {
    const double s = double(scale);
    if (!(s > 0) || !std::isfinite(s)) return;
    const int x = int(e->position().x()), y = int(e->position().y());
    // Screen distance is divided by the scale to get picture pixels, and subtracted so the picture
    // follows the hand: at 0.5, dragging 10 to the right takes the offset from 50 to 30. The bar
    // clamps the result to its range.
    m_horizontalScroll->setValue(toInt32Saturating(m_horizontalScroll->value() - (x - lastX) / s));
    m_verticalScroll->setValue(toInt32Saturating(m_verticalScroll->value() - (y - lastY) / s));
    // The next move is measured from here, so each event adds only its own distance.
    lastX = x;
    lastY = y;
}

void pictureViewer::pictureCanvas_MouseUp(QMouseEvent*) {
    if (m_cursorShape == Qt::ClosedHandCursor) {
        m_cursorShape = Qt::OpenHandCursor;
        m_pictureCanvas->setCursor(m_cursorShape);
    }
    // Raised after a pan as well as after a plain click, since both end in a claimed release.
    if (Clicked) Clicked();
}

// One wheel notch is one step; a step moves the picture 5 picture pixels. Wheels that report finer
// steps are added up.
bool pictureViewer::pictureCanvas_MouseWheel(QWheelEvent* e) {
    // Qt reports 120 for a notch and positive for turning away from the user; the sign is flipped
    // because a larger offset shows lower parts of the picture.
    m_wheelRemainder += -e->angleDelta().y() / 120.0;
    // The cast drops the fraction towards zero for both directions, and the rest is kept. Four
    // events of 30 add up to -1, which lowers the offset by 5.
    const int steps = int(m_wheelRemainder);
    m_wheelRemainder -= steps;
    if (steps != 0) m_verticalScroll->setValue(m_verticalScroll->value() + 5 * steps);
    return true;
}

bool pictureViewer::pictureCanvas_ConstructContextualMenu(QMenu& menu) {
    // False makes the caller ignore the event, so no empty menu opens.
    if (!image) return false;
    for (int tag = 0; tag <= 7; ++tag) {
        if (tag == ZoomSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(zoomText(tag));
        // The tag carries the zoom value back to the caller, which passes it to changeScale.
        a->setData(tag);
    }
    return true;
}

void pictureViewer::pictureCanvas_ContextualMenuAction(int tag) { changeScale(tag); }

void pictureViewer::options_Action(int row) { changeScale(row); }
