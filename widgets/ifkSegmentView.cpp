/*
 * Draws a row of segments and turns mouse and key input into changes of their flags and into
 * Action signals. Each paint stores the automatic width it worked out, and the hit tests lay out
 * the row from that stored width, so clicks line up with what was last drawn. Painting goes in
 * layers: a background picture, then theme faces, then captions and icons. A press marks a
 * segment, a drag moves the mark, and a release hands the segment to the same mode handling that
 * the space key uses. Some loops yield to the event loop, so other handlers may run in the middle
 * of them and change the segment array.
 */
#include "ifkSegmentView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "InterfaceKitSupport.h"
#include "framework/TextUtil.h"
#include "framework/Thread.h"

namespace IKS = InterfaceKitSupport;

namespace {

// Background of style 4: a 1 by 25 picture record (width, height, bytes per pixel, then red,
// green and blue per pixel), a vertical grey gradient with a darker bottom row.
const char* const kStyle4Background =
    "AQAAABkAAAADCAAA6enp6Ojo5+fn5ubm5eXl5OTk4uLi4eHh4ODg39/f3t7e3d3d3Nzc29vb2tra2dnZ2NjY19fX1dXV"
    "1NTU09PT0tLS0dHR0NDQk5OT";

// Channels are plain ints because the differences taken in between() can be negative.
struct Rgb {
    int r, g, b;
};

// Style 3 telling rows, columns 0 to 3.
const Rgb kRow1[4] = {{235, 235, 235}, {201, 201, 201}, {132, 177, 235}, {156, 167, 180}};
// The first gradient ends here at picture row 12 and the second starts from its own colours at row
// 13, which gives the step in shade halfway down. Column 0 is the plain face, 1 the separator and
// 2 the selected or pressed face.
const Rgb kRow12[4] = {{243, 243, 243}, {210, 210, 210}, {151, 204, 243}, {189, 197, 208}};
const Rgb kRow13[4] = {{211, 211, 211}, {159, 159, 159}, {82, 172, 237}, {149, 168, 185}};
const Rgb kRow23[4] = {{242, 242, 242}, {181, 181, 181}, {119, 221, 253}, {203, 219, 233}};

// Mixes each channel in whole numbers: step 0 gives a, step equal to steps gives b, and steps must
// not be 0. From 235 to 243 at step 5 of 11 the result is 235 + 40 / 11 = 238.
QColor between(const Rgb& a, const Rgb& b, int step, int steps) {
    auto mix = [&](int x, int y) { return x + (y - x) * step / steps; };
    return QColor(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

} // namespace

ifkSegmentView::ifkSegmentView(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves arrive only while a button is down, and the rollover and tool tips
    // would not follow the pointer.
    setMouseTracking(true);
    // Focus comes by Tab only; a mouse click leaves it where it was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Styles other than 3 and 4 leave the old picture in place, and painting ignores it for them.
// Setting style 4 yields to the event loop while the picture is built, so other handlers may run
// before this returns.
void ifkSegmentView::setStyle(int32_t style) {
    mStyle = style;
    buildfakePalletGraphics();
}

void ifkSegmentView::setSize(int32_t size) {
    mSize = size;
    QWidget::update();
}

// Asks for no repaint, and the stored automatic width stays as it was until the next paint.
void ifkSegmentView::AddSegment(const QString& caption, const framework::PicturePtr& icon, const QVariant& tag) {
    auto piece = std::make_shared<SegmentViewPiece>();
    piece->Caption = caption;
    piece->icon = icon;
    piece->Tag = tag;
    Segment.push_back(std::move(piece));
}

// Returns the first segment with Selected set, or null. In Mode 1 several can be selected at once,
// and then this gives the leftmost.
SegmentViewPiecePtr ifkSegmentView::SelectedSegment() const {
    // Indexed: the yield may let others change the array.
    for (size_t i = 0; i < Segment.size(); ++i) {
        const SegmentViewPiecePtr s = Segment[i];
        if (s->Selected) return s;
        framework::yieldToEventLoop();
    }
    return nullptr;
}

// With duplicate tags the segment nearest the start wins; null means no match.
SegmentViewPiecePtr ifkSegmentView::SegmentByTag(const QVariant& tag) const {
    for (size_t i = 0; i < Segment.size(); ++i) {
        const SegmentViewPiecePtr s = Segment[i];
        if (s->Tag == tag) return s;
        framework::yieldToEventLoop();
    }
    return nullptr;
}

// Ignores the segments' own Width values: a control 300 wide with 4 segments gives 75, even when
// some of them are fixed.
double ifkSegmentView::oldsegWidth() const {
    if (Segment.empty()) return 0;
    return double(width()) / double(Segment.size());
}

// A Width of -1 marks a segment as automatic. Those segments share what is left after the fixed
// widths and 2 more pixels, rounded up: a control 302 wide with one segment of 100 and three
// automatic ones gives ceil(200 / 3) = 67.
double ifkSegmentView::computeAutoSegWidth() const {
    int fixed = 0;
    int n = 0;
    for (const auto& s : Segment) {
        if (s->Width == -1)
            ++n;
        else
            fixed += s->Width;
    }
    // With only fixed segments, or none at all, there is nothing to share out, and the division
    // below would be by zero.
    if (n == 0) return 0;
    return std::ceil(double(width() - fixed - 2) / n);
}

// The width is a parameter so that the painting and the hit tests can lay out the row from the
// same number. The result has one entry per segment, in array order.
std::vector<int> ifkSegmentView::segmentWidths(double autoWidth) const {
    std::vector<int> widths;
    widths.reserve(Segment.size());
    for (const auto& s : Segment) widths.push_back(s->Width == -1 ? int(autoWidth) : s->Width);
    return widths;
}

int ifkSegmentView::bandHeight() const {
    if (mStyle == 3 || mStyle == 4) return 25;
    int h = 0;
    switch (mSize) {
    case 1: h = IKS::FixedSize(10); break;
    case 2: h = IKS::FixedSize(15); break;
    case 3: h = IKS::FixedSize(103); break;
    default: h = 0; break;
    }
    // A size outside 1 to 3, or a metric that comes back as 0, falls back to the full height.
    return h == 0 ? height() : h;
}

// Besides finding the segment, this resets the rollover index on each call and, in style 4, sets
// it to the hit. Both comparisons are strict, so with widths 60 and 60 an x of 60 lies on the
// shared edge and hits nothing, while 61 hits the second segment.
SegmentViewPiecePtr ifkSegmentView::selectSeg(int x) {
    mouseOverSeg = -1;
    const std::vector<int> widths = segmentWidths(m_autoSegWidth);
    int left = 0;
    for (size_t i = 0; i < Segment.size(); ++i) {
        const int right = left + widths[i];
        const auto& s = Segment[i];
        if (left < x && x < right && !s->Unclickable && s->Enabled) {
            if (mStyle == 4) {
                mouseOverSeg = int32_t(i);
                QWidget::update();
            }
            return s;
        }
        left = right;
    }
    return nullptr;
}

// Lays out the row from the stored automatic width, so a call before the first paint sees
// automatic segments with the initial width of 0. Style 3 has no theme faces and gives an empty
// list.
std::vector<ifkSegmentView::ThemeFace> ifkSegmentView::themeFaces() const {
    std::vector<ThemeFace> faces;
    if (mStyle == 3) return faces;
    const int h = bandHeight();
    const int status = IKS::EnabledStatus(this);
    const std::vector<int> widths = segmentWidths(m_autoSegWidth);
    // Styles 0 and 1 use the full height of the control, style 2 the band height, and style 4 a
    // strip of 25 that starts 5 pixels down.
    QRect r(0, 0, 0, height());
    if (mStyle == 2)
        r.setHeight(h);
    else if (mStyle == 4)
        r = QRect(0, 5, 0, 25);
    // This is the last index, not the number of segments, so 0 means a single segment.
    const int last = Count();
    for (size_t i = 0; i < Segment.size(); ++i) {
        const auto& s = Segment[i];
        const int index = int(i);
        ThemeFace f;
        r.setWidth(widths[i]);
        // The order matters: pressed wins over rollover, and rollover over the plain enabled
        // state. The rollover index comes from selectSeg, which sets it only for an enabled,
        // clickable segment.
        if (s->Pressed)
            f.state = 2;
        else if (mStyle == 4 && index == mouseOverSeg)
            f.state = 6;
        else if (s->Enabled)
            f.state = status;
        else
            f.state = 0;
        // A disabled segment takes no focus, so it never shows the focus adornment.
        const bool focus = status == 1 && hasFocus && index == mValue && s->Enabled;
        f.value = s->Selected ? 1 : 0;
        if (mStyle == 2 || mStyle == 4) {
            f.button = true;
            f.kind = mStyle == 2 ? 31 : 36;
            f.adornment = focus ? 4 : 0;
            // One pixel wider than the segment, so neighbouring button rectangles overlap by that
            // pixel.
            f.rect = r.adjusted(0, 0, 1, 0);
        } else {
            f.button = false;
            f.kind = mStyle;
            f.size = mSize == 2 ? 1 : mSize == 3 ? 3 : 0;
            if (last == 0)
                f.position = 3;
            else
                f.position = index == 0 ? 0 : index == last ? 2 : 1;
            // The first and middle segments carry the trailing separator; the last and the only
            // one have no neighbour to separate from. A focused first segment ends up with 16 + 4
            // = 20.
            f.adornment = (f.position == 0 || f.position == 1) ? 16 : 0;
            if (focus) f.adornment += 4;
            f.rect = r;
        }
        faces.push_back(f);
        // Moves only the left edge on; the width is set afresh for the next segment.
        r.translate(widths[i], 0);
    }
    return faces;
}

void ifkSegmentView::drawFace(QPainter& p, const ThemeFace& f) const {
    // The half-pixel inset centres a one-pixel pen on whole pixels, so the border stays sharp
    // under antialiasing.
    QRectF r = QRectF(f.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (f.button && f.kind == 36) // the small rounded button sits in the top of its rectangle
        r.setHeight(std::min<qreal>(r.height(), 20));
    // Such a face has no room for a border, and the insets below would turn its rectangle inside
    // out.
    if (r.width() <= 1 || r.height() <= 1) return;
    const bool dark = mStyle != 0; // styles 1, 2 and 4 show a selected face dark (white caption)
    QColor top, bottom, border;
    if (f.value == 1) {
        if (dark) {
            top = QColor(110, 132, 168);
            bottom = QColor(64, 86, 126);
        } else {
            top = QColor(200, 218, 242);
            bottom = QColor(168, 194, 232);
        }
        border = QColor(88, 100, 124);
    } else {
        top = QColor(253, 253, 253);
        bottom = QColor(226, 226, 226);
        border = QColor(138, 138, 138);
    }
    if (f.state == 2) {
        top = top.darker(118);
        bottom = bottom.darker(118);
    } else if (f.state == 6) {
        top = top.lighter(104);
        bottom = QColor(236, 240, 248);
    } else if (f.state == 0) {
        // A disabled face keeps one third of its colour and takes two thirds of a light grey, so a
        // selected one can still be told apart: a red of 110 becomes (110 + 492) / 3 = 200, one of
        // 253 becomes 248.
        top = QColor((top.red() + 2 * 246) / 3, (top.green() + 2 * 246) / 3, (top.blue() + 2 * 246) / 3);
        bottom = QColor((bottom.red() + 2 * 240) / 3, (bottom.green() + 2 * 240) / 3, (bottom.blue() + 2 * 240) / 3);
        border = QColor(176, 176, 176);
    }
    QLinearGradient grad(r.topLeft(), r.bottomLeft());
    grad.setColorAt(0, top);
    grad.setColorAt(1, bottom);

    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    const qreal radius = f.size == 3 ? 3 : 4;
    if (f.button) {
        path.addRoundedRect(r.adjusted(1, 1, -2, -1), radius, radius);
    } else {
        // Round only the outer ends of the row.
        const bool roundLeft = f.position == 0 || f.position == 3;
        const bool roundRight = f.position == 2 || f.position == 3;
        QRectF box = r;
        path.addRoundedRect(box, radius, radius);
        QPainterPath square;
        // Uniting the rounded box with a square half fills in that side's corners. A middle
        // segment gets both halves and becomes a plain rectangle, while the only segment gets
        // neither and keeps all its corners round.
        if (!roundLeft) square.addRect(QRectF(box.left(), box.top(), box.width() / 2, box.height()));
        if (!roundRight) square.addRect(QRectF(box.center().x(), box.top(), box.width() / 2, box.height()));
        path = path.united(square);
    }
    p.fillPath(path, grad);
    p.setPen(QPen(border, 1));
    if (f.button) {
        p.drawPath(path);
    } else {
        // Top and bottom edges and the outer ends; inner joins are the separators.
        p.drawPath(path);
        // Drawn after the outline so that the slightly darker line covers the right edge shared
        // with the next segment.
        if (f.adornment & 16) {
            p.setPen(QPen(border.darker(105), 1));
            p.drawLine(QPointF(r.right(), r.top()), QPointF(r.right(), r.bottom()));
        }
    }
    if (f.adornment & 4) {
        QColor ring = QApplication::palette().color(QPalette::Highlight);
        ring.setAlpha(200);
        p.setPen(QPen(ring, 2));
        // Without this the ring would be filled with whatever brush the painter holds and could
        // cover the face.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), radius - 1, radius - 1);
    }
    // The same painter goes on to the next face, and each call switches antialiasing on for
    // itself.
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The desktop names are matched without regard to case, but Arial is replaced only when spelled
// exactly so. Other names are passed on as the family.
QFont ifkSegmentView::captionFont() const {
    QFont f = QApplication::font();
    // "System", "SmallSystem" and "Lucida Grande" stand for the desktop's own font.
    if (!TextFont.isEmpty() && TextFont.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0 &&
        TextFont.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) != 0 &&
        TextFont.compare(QLatin1String("Lucida Grande"), Qt::CaseInsensitive) != 0)
        f.setFamily(TextFont == QLatin1String("Arial") ? QStringLiteral("Liberation Sans") : TextFont);
    // A TextSize of 0 or less keeps the application font's own size.
    if (TextSize > 0) f.setPixelSize(TextSize);
    return f;
}

void ifkSegmentView::paintEvent(QPaintEvent*) {
    // 1. Nothing to draw without a window or while not displayable.
    if (!IKS::getGraphics(this) || !IKS::Displayable(this)) return;

    // 2. and 3. Band height and layout.
    const int h = bandHeight();
    m_autoSegWidth = 0;
    // Stored before anything is drawn because themeFaces below and the later hit tests read it.
    m_autoSegWidth = computeAutoSegWidth();
    const std::vector<int> widths = segmentWidths(m_autoSegWidth);

    {
        // The enclosing block ends this painter before the theme context is opened and before the
        // caption painter starts; Qt allows one active painter on a widget at a time.
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (mStyle == 4 && fakePalletGraphics) {
            // The picture is one pixel wide, so stretching it across the control repeats its
            // gradient unchanged.
            p.drawImage(QRect(0, 0, width(), 25), fakePalletGraphics->image());
        } else if (mStyle == 3 && fakePalletGraphics) {
            // 4. Faces painted from the picture's columns.
            const QImage& img = fakePalletGraphics->image();
            const int ph = img.height();
            int x = 0;
            for (size_t i = 0; i < Segment.size(); ++i) {
                const auto& s = Segment[i];
                const int col = (s->Selected || s->Pressed) ? 2 : 0;
                // A single column is stretched over the segment. The width can be 0 or negative
                // when fixed widths use up the control, and then nothing is drawn.
                if (widths[i] > 0) p.drawImage(QRect(x, 0, widths[i], ph), img, QRect(col, 0, 1, ph));
                // The separator covers the first pixel of each segment but the first, so it must
                // come after the face.
                if (i > 0) p.drawImage(QRect(x, 0, 1, ph), img, QRect(1, 0, 1, ph));
                x += widths[i];
            }
        }
    }

    // 5. Theme faces through one painter context.
    if (mStyle != 3) {
        const int ctx = IKS::CreateCGContext(this, true);
        if (ctx == 0) {
            // Only the faces are lost here; the captions below are still drawn.
            IKS::DebugLog(QStringLiteral("ifkSegmentView Request for CGContext failed."));
        } else {
            QPainter* cp = IKS::contextPainter(ctx);
            for (const ThemeFace& f : themeFaces()) drawFace(*cp, f);
            // The context has to be released before the caption painter starts on the same widget.
            IKS::ReleaseQDCGRef(ctx);
        }
    }

    // 6. Captions and icons.
    QPainter p(this);
    const QFont base = captionFont();
    // One entry per segment in the same order, so the loop below can use one index for both lists.
    const std::vector<CaptionFace> captions = captionFaces();
    int x = 0;
    for (size_t i = 0; i < Segment.size(); ++i) {
        const auto& s = Segment[i];
        const int textStyle = captions[i].textStyle;
        const int iconStyle = captions[i].iconStyle;
        const int active = captions[i].active;
        // A fresh copy for each segment keeps bold, italic or underline from carrying over to the
        // next.
        QFont f = base;
        if (s->Bold) f.setBold(true);
        if (s->Italic) f.setItalic(true);
        if (s->Underline) f.setUnderline(true);
        p.setFont(f);
        IKS::DrawCaptionAndIcon(p, s->Caption, x, 0, widths[i], h, 0, textStyle, s->icon, IKS::ifkIconPlacement::Left,
                                iconStyle, active);
        p.setFont(base);
        x += widths[i];
    }
}

// The icon style chosen first stands for styles 0 and 3. Styles 1, 2 and 4 replace it with an
// engraved one, which is why the disabled case is set a second time at the end of that branch.
std::vector<ifkSegmentView::CaptionFace> ifkSegmentView::captionFaces() const {
    std::vector<CaptionFace> faces;
    faces.reserve(Segment.size());
    const int status = IKS::EnabledStatus(this);
    for (const auto& s : Segment) {
        CaptionFace f;
        f.iconStyle = IKS::ifkIconStyle::Normal;
        f.textStyle = IKS::Normal;
        if (!s->Enabled || status == 0)
            f.iconStyle = IKS::ifkIconStyle::Disabled;
        else if (s->Pressed)
            f.iconStyle = IKS::ifkIconStyle::Pressed;
        if (mStyle == 1 || mStyle == 2 || mStyle == 4) {
            // In style 4 a pressed segment already gets the caption of a selected one, before the
            // release makes the choice.
            if (s->Selected || (mStyle == 4 && s->Pressed)) {
                f.textStyle = IKS::EngravedInversed;
                f.iconStyle = IKS::ifkIconStyle::EngravedInversed;
            } else {
                f.textStyle = IKS::Engraved;
                f.iconStyle = IKS::ifkIconStyle::Engraved;
            }
            // A disabled segment looks disabled: its icon goes through the disabled filter, not
            // the engraving that would draw it as dark as a live one.
            if (!s->Enabled) f.iconStyle = IKS::ifkIconStyle::Disabled;
        }
        f.active = s->Enabled ? status : 0;
        faces.push_back(f);
    }
    return faces;
}

// Finds the same segment as selectSeg but leaves the rollover index alone and accepts disabled
// segments. An unclickable segment ends the search with -1, since no other can contain x.
int ifkSegmentView::segmentUnder(int x) const {
    const std::vector<int> widths = segmentWidths(m_autoSegWidth);
    int left = 0;
    for (size_t i = 0; i < Segment.size(); ++i) {
        const int right = left + widths[i];
        if (left < x && x < right) return Segment[i]->Unclickable ? -1 : int(i);
        left = right;
    }
    return -1;
}

// Mode 0 selects one segment and clears the others, 1 toggles the segment by itself, 2 only
// reports it, and other values do nothing. The piece comes in by reference, so the caller must
// hold its own pointer: the yields and the Action handlers may empty the array.
void ifkSegmentView::applyMode(const SegmentViewPiecePtr& piece) {
    switch (Mode) {
    case 0:
        for (size_t i = 0; i < Segment.size(); ++i) {
            Segment[i]->Selected = false;
            framework::yieldToEventLoop();
        }
        // Set after the loop, which also clears this piece if it was the selected one. While the
        // loop yields, other code can see the control with no selection.
        piece->Selected = true;
        emit Action(piece);
        break;
    case 1:
        piece->Selected = !piece->Selected;
        emit Action(piece);
        break;
    case 2: emit Action(piece); break;
    default: break;
    }
}

void ifkSegmentView::mousePressEvent(QMouseEvent* e) {
    e->accept(); // every press is claimed, so the drag and release follow
    if (e->button() != Qt::LeftButton) return;
    // A hit is enabled and clickable by the terms of selectSeg, so neither needs a check here.
    if (auto hit = selectSeg(int(e->position().x()))) {
        previouslySelected = hit;
        hit->Pressed = true;
        QWidget::update();
    }
}

void ifkSegmentView::mouseMoveEvent(QMouseEvent* e) {
    const int x = int(e->position().x());
    if (e->buttons() & Qt::LeftButton) {
        auto hit = selectSeg(x);
        // While the pointer is outside the segments there is no hit, and the last pressed one
        // keeps its look until the pointer reaches another or the button is released.
        if (hit && hit != previouslySelected) {
            if (previouslySelected) previouslySelected->Pressed = false;
            previouslySelected = hit;
            hit->Pressed = true;
            QWidget::update();
        }
        return;
    }
    selectSeg(x); // the rollover of style 4
    const int under = segmentUnder(x);
    setToolTip(under >= 0 ? Segment[size_t(under)]->ToolTip : QString());
}

// The segment under the pointer at release is the one chosen, whichever one the press began on.
// Releasing outside them all only clears the pressed mark.
void ifkSegmentView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    auto hit = selectSeg(int(e->position().x()));
    if (hit != previouslySelected && previouslySelected) previouslySelected->Pressed = false;
    if (hit) {
        // Cleared before the mode is applied, so an Action handler sees the segment as no longer
        // pressed.
        hit->Pressed = false;
        applyMode(hit);
    }
    QWidget::update();
}

void ifkSegmentView::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    // No move event follows once the pointer has left, so the rollover must be dropped here.
    mouseOverSeg = -1;
    QWidget::update();
}

// The search starts one step away and does not test the index itself, so -1 with step 1 scans the
// whole row. It looks at Enabled only, not at Unclickable.
int ifkSegmentView::enabledSegmentFrom(int index, int step) const {
    for (int i = index + step; i >= 0 && i <= Count(); i += step)
        if (Segment[size_t(i)]->Enabled) return i;
    return -1;
}

void ifkSegmentView::handleKey(int key) {
    // The focus index moves over enabled segments only: a disabled segment takes no focus.
    const int last = Count();
    switch (key) {
    case Qt::Key_Left: {
        // A focus index past the end starts the search at the last segment: with 3 segments and an
        // index of 9, min gives 3 and the first one tested is 2.
        const int to = enabledSegmentFrom(std::min(mValue, last + 1), -1);
        if (to >= 0) mValue = to;
        QWidget::update();
        break;
    }
    case Qt::Key_Right: {
        if (last < 0) return; // nothing to move to
        // Kept so that the index can go back when each segment to the right is disabled.
        const int from = mValue;
        do {
            // The index stops at the last segment, so Right pressed on an enabled, clickable last
            // segment ends the loop after one pass without moving.
            mValue = std::min(mValue + 1, last);
            if (!Segment[size_t(mValue)]->Enabled && mValue == last) {
                mValue = from; // no enabled segment further right
                return;
            }
            if (Segment[size_t(mValue)]->Unclickable && mValue == last) return;
            framework::yieldToEventLoop();
        } while (Segment[size_t(mValue)]->Unclickable || !Segment[size_t(mValue)]->Enabled);
        QWidget::update();
        break;
    }
    case Qt::Key_Tab: {
        const int to = enabledSegmentFrom(mValue, 1);
        if (to < 0) return;
        mValue = to;
        QWidget::update();
        break;
    }
    case Qt::Key_Space: {
        if (mValue < 0 || mValue > last) return; // the focus index lies past the segments the owner left
        // This copy keeps the piece alive while applyMode yields and its handlers run.
        auto piece = Segment[size_t(mValue)];
        piece->Pressed = true;
        // Painted at once so that the pressed look is seen; an update() would be merged with the
        // one after the mode is applied.
        repaint();
        applyMode(piece);
        // Unlike on a mouse release, Pressed stays set while Action is handled.
        piece->Pressed = false;
        QWidget::update();
        break;
    }
    default: QWidget::update(); break;
    }
}

void ifkSegmentView::keyPressEvent(QKeyEvent* e) {
    // QWidget passes Tab on to this handler when the focus has nowhere to go, and without the test
    // the index would then move twice.
    if (e->key() != Qt::Key_Tab) // Tab is handled in event(), before the focus moves on
        handleKey(e->key());
    e->ignore(); // keys are passed on
}

// Tab with Ctrl or Alt leaves the focus index alone. The event goes on to QWidget in each case, so
// its usual Tab handling still takes place.
bool ifkSegmentView::event(QEvent* e) {
    // The drawing state follows the activation of the window.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) QWidget::update();
    // Tab reaches the control before it moves the focus on.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab &&
        !(static_cast<QKeyEvent*>(e)->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        handleKey(Qt::Key_Tab);
    return QWidget::event(e);
}

void ifkSegmentView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The focus never rests on a disabled segment; a control with no enabled segment passes it on.
    if (mValue < 0 || mValue > Count() || !Segment[size_t(mValue)]->Enabled) {
        // Starting from -1 makes segment 0 the first one tested.
        const int first = enabledSegmentFrom(-1, 1);
        if (first < 0) {
            hasFocus = false;
            if (!m_passingFocus) {
                // When no other widget takes the focus it can come straight back here; the flag
                // stops that from going round without end.
                m_passingFocus = true;
                // Shift+Tab goes on backwards and any other reason forwards, so the user keeps
                // moving the same way.
                focusNextPrevChild(e->reason() != Qt::BacktabFocusReason);
                m_passingFocus = false;
            }
            return;
        }
        mValue = first;
    }
    hasFocus = true;
    QWidget::update();
}

void ifkSegmentView::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    hasFocus = false;
    QWidget::update();
}

void ifkSegmentView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_opened) return;
    // Set before the signal, so hiding and showing the control again does not emit Open a second
    // time.
    m_opened = true;
    // Styles 3 and 4 built their picture when they were set. Building it here would yield to the
    // event loop in the middle of showing the window, which may then delete objects (the scroll
    // bars' animations) that the show is walking over.
    if (!fakePalletGraphics) buildfakePalletGraphics();
    emit Open();
}

void ifkSegmentView::buildfakePalletGraphics() {
    if (mStyle == 3) {
        auto pic = std::make_shared<framework::Picture>(4, 25, 32);
        QImage& img = pic->image();
        for (int col = 0; col < 4; ++col) {
            // Rows 0 and 24 are the grey top and bottom edges, the same in each column; the
            // gradients fill the 23 rows between them.
            img.setPixelColor(col, 0, QColor(140, 140, 140));
            img.setPixelColor(col, 24, QColor(128, 128, 128));
            // Rows 1 to 12 are steps 0 to 11, and rows 13 to 23 below are steps 0 to 10, so both
            // ends of each gradient get their exact table colours.
            for (int y = 1; y <= 12; ++y) img.setPixelColor(col, y, between(kRow1[col], kRow12[col], y - 1, 11));
            for (int y = 13; y <= 23; ++y) img.setPixelColor(col, y, between(kRow13[col], kRow23[col], y - 13, 10));
        }
        fakePalletGraphics = pic;
    } else if (mStyle == 4) {
        const QByteArray data = framework::decodeBase64(QByteArray(kStyle4Background));
        if (data.size() < 12) return;
        // Reads four bytes, lowest first: 1, 2, 0, 0 gives 1 + 512 = 513. The casts to quint8 are
        // needed because char may be signed, and a byte above 127 would then spread its sign over
        // the higher bits.
        auto u32 = [&data](int at) {
            return quint32(quint8(data[at])) | quint32(quint8(data[at + 1])) << 8 |
                   quint32(quint8(data[at + 2])) << 16 | quint32(quint8(data[at + 3])) << 24;
        };
        const quint32 w = u32(0);
        const quint32 h = u32(4);
        const int code = quint8(data[8]);
        const int depth = code == 3 ? 24 : code == 4 ? 32 : 0;
        // A pixel takes three bytes whatever the depth, so a picture of 1 by 25 needs 12 + 75 = 87
        // bytes. Checking first keeps the loop below from reading past the data.
        if (depth == 0 || w == 0 || h == 0 || qint64(data.size()) < 12 + qint64(3) * w * h)
            return; // no picture: the previous one stays
        // Filled as a local and stored only when complete, because the yields below can let a
        // paint run, which must find the former picture or none.
        auto pic = std::make_shared<framework::Picture>(int(w), int(h), depth);
        int at = 12;
        for (int y = 0; y < int(h); ++y) {
            for (int x = 0; x < int(w); ++x, at += 3) {
                pic->image().setPixelColor(x, y, QColor(quint8(data[at]), quint8(data[at + 1]), quint8(data[at + 2])));
                framework::yieldToEventLoop();
            }
            framework::yieldToEventLoop();
        }
        fakePalletGraphics = pic;
    }
}

void ifkSegmentView::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The drawing state follows the window's activation and the control's enabled state.
    if (e->type() == QEvent::EnabledChange) QWidget::update();
}
