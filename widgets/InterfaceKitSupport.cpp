/*
 * Gives the kit's controls visibility and theme tests, frames in window coordinates, numbered
 * painters and caption drawing. Geometry rests on holder(): leftTop measures a control from it,
 * and getBounds and getContainerBounds add the offset of one enclosing container. The identifier
 * source, the log sink and the table of open painters are process-wide and have no lock. A
 * painter's number comes from CreateCGContext and stays valid until ReleaseQDCGRef.
 * DrawCaptionAndIcon strips and shortens the caption first, because the later sizes and offsets
 * come from the shortened text.
 */
#include "InterfaceKitSupport.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPalette>
#include <QStackedWidget>
#include <QStyle>
#include <QWidget>
#include <map>
#include <memory>

#include "framework/Localization.h"
#include "ifkColors.h"
#include "ifkContainerControl.h"

namespace InterfaceKitSupport {
namespace {

std::function<int(QString&)>& identifierSource() {
    static std::function<int(QString&)> s;
    return s;
}

std::function<void(const QString&)>& logSink() {
    static std::function<void(const QString&)> s;
    return s;
}

// The open painters by reference number.
struct ContextTable {
    std::map<int, std::unique_ptr<QPainter>> painters;
    // Starts at 1 because 0 is what CreateCGContext returns on failure.
    int next = 1;
};
ContextTable& contexts() {
    static ContextTable t;
    return t;
}

// The page widget of a tab or stacked widget that the control is, or sits directly on.
bool onHiddenPage(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (!parent) return false;
    // Here the control is itself a page. A tab widget keeps its pages in an inner QStackedWidget,
    // so this test covers both kinds.
    if (auto* stack = qobject_cast<const QStackedWidget*>(parent)) return stack->currentWidget() != control;
    if (auto* stack = qobject_cast<const QStackedWidget*>(parent->parentWidget()))
        return stack->currentWidget() != parent;
    return false;
}

} // namespace

// The text doubles as a failure marker: CurrentVisualTheme returns it and isUsingVisualTheme
// compares against it, so both must get it from here.
QString kThemeVisualStyleError() {
    return framework::localizedString(QStringLiteral("InterfaceKitSupport.kThemeVisualStyleError"),
                                      QStringLiteral("Unable to retreive Visual Style Name"));
}

bool Displayable(const QWidget* control) {
    // isHidden() reports the widget's own state, so a child control in a window that is not shown
    // yet still counts as displayable.
    if (!control || control->isHidden()) return false;
    return !onHiddenPage(control);
}

ifkThemeState EnabledStatus(const QWidget* control) {
    if (control && control->isEnabled() && control->window()->isActiveWindow()) return Active;
    return Inactive;
}

void setThemeIdentifierSource(std::function<int(QString&)> source) { identifierSource() = std::move(source); }

// A style named Fusion gives org.eyk.theme.fusion. A nonzero status discards whatever the source
// wrote into the identifier.
QString CurrentVisualTheme() {
    QString id;
    int status = 0;
    if (identifierSource()) {
        status = identifierSource()(id);
    } else {
        QStyle* style = QApplication::style();
        const QString name = style ? style->name() : QString();
        if (name.isEmpty())
            status = -1;
        else
            id = QStringLiteral("org.eyk.theme.") + name.toLower();
    }
    if (status != 0) return kThemeVisualStyleError();
    return id;
}

bool isUsingVisualTheme() {
    const QString id = CurrentVisualTheme();
    return id.compare(QLatin1String(kNoThemeIdentifier), Qt::CaseInsensitive) != 0 &&
           id.compare(kThemeVisualStyleError(), Qt::CaseInsensitive) != 0;
}

void DebugLog(const QString& line) {
    if (logSink())
        logSink()(line);
    else
        qDebug().noquote() << line;
}

void setDebugLogSink(std::function<void(const QString&)> sink) { logSink() = std::move(sink); }

int CreateCGContext(QPaintDevice* surface, bool flip) {
    if (!surface) return 0;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(surface)) {
        DebugLog(QStringLiteral("ERROR converting QDContextToCGContext: ") + QString::number(-1) +
                 QStringLiteral(" QDContext Ref: ") + QString::number(quintptr(surface)));
        return 0;
    }
    if (!flip) {
        // Together these map y to height - y: on a surface 100 high, y 10 lands on device y 90.
        // The translation has to come first, or the shift itself would be mirrored. Text drawn
        // through this painter is mirrored top to bottom as well.
        painter->translate(0, surface->height());
        painter->scale(1, -1);
    }
    auto& t = contexts();
    const int ref = t.next++;
    if (t.next <= 0) t.next = 1;
    t.painters[ref] = std::move(painter);
    return ref;
}

QPainter* contextPainter(int context) {
    auto& t = contexts();
    auto it = t.painters.find(context);
    return it == t.painters.end() ? nullptr : it->second.get();
}

void ReleaseQDCGRef(int context) {
    if (context == 0) return;
    auto& t = contexts();
    auto it = t.painters.find(context);
    if (it == t.painters.end()) return; // never opened here, or released already
    // Taken out of the table before it is ended, so the reference is gone even if end() fails, and
    // a second release finds nothing.
    std::unique_ptr<QPainter> painter = std::move(it->second);
    t.painters.erase(it);
    if (painter->isActive() && !painter->end())
        DebugLog(QStringLiteral("Error releasing QDContext: ") + QString::number(-1));
}

int openContextCount() { return int(contexts().painters.size()); }

bool isContainerControl(const QWidget* widget) {
    if (!widget) return false;
    // Goes by class name along the inheritance chain, so subclasses count and the search field's
    // type need not be known here.
    if (widget->inherits("ifkContainerControl") || widget->inherits("ifkSearchField")) return true;
    return widget->property("eykContainerControl").toBool();
}

// The search starts at the parent, so a container is never its own holder. Plain panels in between
// are skipped: a button in a group box in a window is held by the window. Null means a null
// control or one without a parent.
QWidget* holder(const QWidget* control) {
    if (!control) return nullptr;
    QWidget* p = control->parentWidget();
    while (p && !p->isWindow() && !isContainerControl(p)) p = p->parentWidget();
    return p;
}

// The control must not be null; the frame functions check before they call. mapTo adds up the
// skipped panels: a control at (5, 6) in a panel at (20, 30) in the window gives (25, 36).
QPoint leftTop(const QWidget* control) {
    QWidget* h = holder(control);
    if (!h) return control->pos();
    return control->parentWidget()->mapTo(h, control->pos());
}

QWidget* getGraphics(const QWidget* control) {
    if (!control) return nullptr;
    QWidget* h = holder(control);
    if (!h) // a control shown as a window of its own draws on itself
        return control->isWindow() ? const_cast<QWidget*>(control) : nullptr;
    if (isContainerControl(h)) {
        // A container shown as a window of its own is the window that holds it.
        QWidget* outer = holder(h);
        return outer ? outer->window() : h->window();
    }
    return h->window();
}

namespace {

// The frame of `control` whose left top corner is `at`.
FrameRecord frameAt(const QPoint& at, const QWidget* control) {
    FrameRecord r;
    r.left = float(at.x());
    r.top = float(at.y());
    r.width = float(control->width());
    r.height = float(control->height());
    return r;
}

} // namespace

FrameRecord getBounds(const QWidget* control) {
    if (!control) return FrameRecord();
    QPoint p = leftTop(control);
    QWidget* h = holder(control);
    // This class is tested first because isContainerControl is true for it as well; its offset is
    // read from its BaseX and BaseY. Other containers use their computed position: a control at
    // (5, 6) in one at (40, 50) gives (45, 56).
    if (auto* c = qobject_cast<const ifkContainerControl*>(h)) {
        p += QPoint(c->BaseX, c->BaseY);
    } else if (h && isContainerControl(h)) {
        p += leftTop(h);
    }
    return frameAt(p, control);
}

FrameRecord getContainerBounds(const QWidget* container) {
    if (!container) return FrameRecord();
    QPoint p = leftTop(container);
    QWidget* h = holder(container);
    // The container's place is worked out from the widget tree, without its BaseX and BaseY.
    if (h && isContainerControl(h)) p += leftTop(h);
    return frameAt(p, container);
}

int32_t FixedSize(int32_t metric, QWidget*, const QString&, int32_t) {
    // The kit's own metrics, in pixels.
    switch (metric) {
    case 10: return 22; // segmented control, regular
    case 15: return 19; // segmented control, small
    case 103: return 15; // segmented control, mini
    case 131: return 17; // slider thumb, regular
    case 43: return 13; // slider thumb, small
    case 93: return 11; // slider thumb, mini
    case 37: return 12; // relevance bar height
    default: return 0;
    }
}

QString stripAccelerators(const QString& caption) {
    QString t = caption;
    // Double marks are parked under a placeholder so that removing the single ones cannot touch
    // them: "&&&Open" becomes "&Open".
    const QString placeholder = QString(QChar(0x0040)) + QChar(0x20AC);
    t.replace(QStringLiteral("&&"), placeholder);
    t.remove(QLatin1Char('&'));
    t.replace(placeholder, QStringLiteral("&"));
    return t;
}

QString fitCaption(const QString& text, int room, const std::function<int(const QString&)>& textWidth) {
    if (text.isEmpty()) return text;
    const int w = textWidth(text);
    if (room >= w) return text;
    const int chars = int(text.size());
    int n = 0;
    if (chars > 0 && w > 0) {
        const double average = double(w) / chars;
        // The - 1.0 leaves about one average character for the ellipsis. With 20 characters, 120
        // pixels wide and 60 of room, the average is 6 and 60 / 6 - 1 keeps 9. A negative room
        // ends at 0, leaving just the ellipsis.
        n = int(double(room) / average - 1.0);
    }
    if (n < 1) n = 0;
    if (n > chars) n = chars;
    return text.left(n) + QChar(0x2026);
}

void drawPicture(QPainter& g, const framework::PicturePtr& picture, int x, int y) {
    if (!picture) return;
    if (picture->hasMask())
        g.drawImage(QPoint(x, y), picture->composed());
    else
        g.drawImage(QPoint(x, y), picture->image());
}

void DrawCaptionAndIcon(QPainter& g, const QString& caption, int x, int y, int width, int height, int alignment,
                        int textStyle, const framework::PicturePtr& icon, int iconPlacement, int iconStyle, int state) {
    const QFontMetrics fm(g.font());
    auto measure = [&fm](const QString& s) { return fm.horizontalAdvance(s); };

    // 1. Caption text, stripped and shortened to the room.
    QString text;
    int textWidth = 0;
    if (!caption.isEmpty()) {
        text = stripAccelerators(caption);
        // The 4 is the gap counted again in contentWidth: 100 wide with a 16-pixel icon leaves 80
        // for text, and 80 + 4 + 16 fills it exactly.
        int room = width - 4;
        if (icon && iconPlacement == ifkIconPlacement::Left) room -= icon->width();
        text = fitCaption(text, room, measure);
        textWidth = measure(text);
    }
    const int textHeight = textWidth >= 1 ? fm.height() : 0;

    // 3. Size of the block of icon and caption.
    int contentWidth = textWidth;
    int contentHeight = textHeight;
    if (icon && iconPlacement == ifkIconPlacement::Left) {
        contentWidth = textWidth + (textWidth != 0 ? 4 : 0) + icon->width();
    } else if (icon && iconPlacement == ifkIconPlacement::Above) {
        contentHeight = textHeight + (textHeight != 0 ? 4 : 0) + icon->height();
    }

    // 4. Offsets of the alignment.
    int dx = 0;
    int dy = 0;
    // The remainder picks the column and the quotient the row, each as centre, near edge, far
    // edge: 5 is right (5 % 3 = 2) and top (5 / 3 = 1). A value outside 0 to 8 leaves the block in
    // the rectangle's top-left corner.
    if (alignment >= 0 && alignment <= 8) {
        switch (alignment % 3) {
        case 0: dx = (width - contentWidth) / 2; break;
        case 1: dx = 8; break;
        default: dx = width - contentWidth - 8; break;
        }
        switch (alignment / 3) {
        case 0: dy = (height - contentHeight) / 2; break;
        case 1: dy = 2; break;
        default: dy = height - contentHeight - 2; break;
        }
    }
    int tx = x + dx;
    int ty = y + dy;

    // 5. The icon through its filter.
    if (icon && (iconPlacement == ifkIconPlacement::Left || iconPlacement == ifkIconPlacement::Above)) {
        framework::PicturePtr drawn;
        switch (iconStyle) {
        case ifkIconStyle::Normal: drawn = icon; break;
        case ifkIconStyle::Disabled: drawn = AsDisabledIcon(icon); break;
        case ifkIconStyle::Pressed: drawn = AsPressedIcon(icon); break;
        case ifkIconStyle::Engraved: drawn = AsEngraved(icon); break;
        case ifkIconStyle::EngravedInversed: drawn = AsEngravedInversed(icon); break;
        default: break; // no icon drawn; its room stays reserved
        }
        if (iconPlacement == ifkIconPlacement::Left) {
            // An icon on the left is centred over the full height whatever the alignment's row,
            // which then moves only the caption.
            drawPicture(g, drawn, tx, y + (height - icon->height()) / 2);
            tx += icon->width() + 4;
        } else {
            drawPicture(g, drawn, x + (width - icon->width()) / 2, ty);
            ty += icon->height() + 4;
        }
    }

    // 6. to 9. The caption with its style copy.
    const int baseline = ty + fm.ascent();
    const QColor lightBevel = QApplication::palette().color(QPalette::Light);
    auto drawAt = [&g, &text](const QColor& c, int px, int py) {
        // Set even for an empty text, so that the pen ends at the caption colour in that case too.
        g.setPen(c);
        if (!text.isEmpty()) g.drawText(QPoint(px, py), text);
    };
    switch (textStyle) {
    case Shadow: drawAt(QColor(64, 64, 64), tx, baseline + 1); break;
    case Engraved: drawAt(lightBevel, tx, baseline + 1); break;
    case EngravedInversed: drawAt(ifkColors::TextActive(), tx, baseline + 1); break;
    default: break;
    }
    QColor colour;
    // White is used here whatever the state; the other styles turn to the disabled colour at state
    // 0.
    if (textStyle == EngravedInversed) {
        colour = QColor(255, 255, 255);
    } else if (state != 0) {
        colour = ifkColors::TextActive();
    } else {
        if (!isUsingVisualTheme()) drawAt(lightBevel, tx + 1, baseline + 1);
        colour = ifkColors::TextDisabled();
    }
    drawAt(colour, tx, baseline);
}

} // namespace InterfaceKitSupport
