#pragma once
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "framework/Picture.h"

namespace treecanvas {

// The font a font name of the system stands for: "Arial" (any letter case) is Liberation Sans, with
// the same metrics, "Arial Bold" its bold face; "System", "SmallSystem", "Lucida Grande" and an empty
// name are the desktop's UI font. The size is in pixels (points at the classic 72 dots per inch).
QFont fontFor(const QString& name, int size, bool bold);

// A text laid out as the drawing context lays it out: its own line breaks (CR, LF or CR LF), each
// paragraph wrapped at word boundaries (or anywhere in a word longer than the width) to lines no
// wider than `wrapWidth`; a width of 0 or less wraps nothing. An empty text is one empty line.
QStringList layoutLines(const QFont& font, const QString& text, qreal wrapWidth);
// The width of the widest line of the text, unwrapped.
qreal textWidth(const QFont& font, const QString& text);
// The height in whole pixels of the text wrapped to `wrapWidth`: its lines times the line height.
int textHeight(const QFont& font, const QString& text, qreal wrapWidth);

// The picture as drawing puts it on a surface: its image with the mask applied as alpha
// (premultiplied), in one pass; the image itself when there is no mask.
QImage maskedImage(const framework::Picture& picture);

// A drawing context in the manner the frame kit expects: a pen colour, a pen width and height that
// hang to the right of and below the coordinates (outlines fall inside their rectangle), and text
// drawn from the first line's baseline. It draws on a picture's image or through a painter that
// someone else owns (a canvas's paint, a printer), whose transform it leaves alone.
class Graphics {
public:
    explicit Graphics(QImage& image);
    explicit Graphics(QPainter& painter);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    QColor foreColor = Qt::black;
    int penWidth = 1;
    int penHeight = 1;
    QString textFont; // empty: the UI font
    int textSize = 12;
    bool bold = false;

    QPainter& painter() { return *m_painter; }
    QFont font() const { return fontFor(textFont, textSize, bold); }

    void fillRect(qreal left, qreal top, qreal width, qreal height);
    void drawRect(qreal left, qreal top, qreal width, qreal height);
    void fillOval(qreal left, qreal top, qreal width, qreal height);
    void drawOval(qreal left, qreal top, qreal width, qreal height);
    void fillRoundRect(qreal left, qreal top, qreal width, qreal height, qreal arcWidth, qreal arcHeight);
    void drawRoundRect(qreal left, qreal top, qreal width, qreal height, qreal arcWidth, qreal arcHeight);
    void fillPolygon(const QPolygonF& points);
    void drawLine(qreal x1, qreal y1, qreal x2, qreal y2);
    // The whole picture at its own size, its mask applied, top left corner at (x, y).
    void drawPicture(const framework::Picture& picture, qreal x, qreal y);
    // The source rectangle of a picture scaled into the destination rectangle.
    void drawPicture(const framework::Picture& picture, qreal dx, qreal dy, qreal dw, qreal dh, qreal sx, qreal sy,
                     qreal sw, qreal sh);
    // The text with the left end of the first line's baseline at (x, y), later lines one line height
    // lower each, wrapped as stringHeight wraps it.
    void drawString(const QString& text, qreal x, qreal y, qreal wrapWidth = 0);
    // The width of the widest line of the text, unwrapped.
    qreal stringWidth(const QString& text) const;
    // The height in whole pixels of the text wrapped to `wrapWidth`: its number of lines times the
    // font's line height.
    int stringHeight(const QString& text, qreal wrapWidth) const;
    // The height of one line of text in the current font.
    int lineHeight() const;

private:
    void outline(const std::function<void(QPainter&, const QRectF&)>& shape, qreal left, qreal top, qreal width,
                 qreal height);
    std::optional<QPainter> m_own;
    QPainter* m_painter;
};

} // namespace treecanvas
