/*
 * Shows a backdrop picture, either as given or extended downward by a mirrored copy of its lower
 * rows that fades out through the mask. Opening comes first: it records the size that each
 * composition starts from and the file types that drops are checked against. Painting draws the
 * finished backdrop, then lets the owner draw over it. Drops and mouse events go to the owner's
 * callbacks, where set.
 */
#include "ReflectionCanvas.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <cmath>

#include "framework/TextUtil.h"
#include "resources/FileTypes.h"

ReflectionCanvas::ReflectionCanvas(QWidget* parent) : QWidget(parent) {}

void ReflectionCanvas::open() {
    // A later show must not record the size again, since setImage may have resized the canvas to a
    // composed picture by then.
    if (m_opened) return;
    m_opened = true;
    orgx = width();
    orgy = height();
    FileTypes::registerTypes();
    m_acceptedTypes = FileTypes1::JPEG() + FileTypes1::PNG() + FileTypes1::GIF() + FileTypes1::TIFF();
    setAcceptDrops(true);
}

void ReflectionCanvas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    open();
}

// Rows firstRow to firstRow + n of the surface, both included, in colours running from start to
// end. With n = 0 the one row takes the starting colour.
void ReflectionCanvas::gradient(QImage& surface, int firstRow, int n, QColor start, QColor end) {
    QPainter p(&surface);
    for (int y = firstRow; y <= firstRow + n; ++y) {
        QColor c = start;
        if (n > 0) {
            // The weights add up to 1: from 100 to 200 with n = 4, the second row gets 100 * 0.75
            // + 200 * 0.25 = 125.
            const double a = double(firstRow + n - y) / n;
            const double b = double(y - firstRow) / n;
            c = QColor(framework::toInt32Saturating(start.red() * a + end.red() * b),
                       framework::toInt32Saturating(start.green() * a + end.green() * b),
                       framework::toInt32Saturating(start.blue() * a + end.blue() * b));
        }
        p.setPen(c);
        p.drawLine(-1, y, surface.width(), y);
    }
}

void ReflectionCanvas::setImage(const framework::PicturePtr& picture) {
    // Needs the size recorded by open(). A missing or empty picture still resets the size, but the
    // backdrop stays.
    resize(orgx, orgy);
    if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
    const int W = picture->width();
    const int H = picture->height();
    // Exactly 0 stands for one third, not for no reflection.
    const double f = ReflectionPercentage == 0.0f ? double(1.0f / 3.0f) : double(ReflectionPercentage);
    const double band = H * f;
    const int rh = framework::toInt32Saturating(H + band);
    auto R = std::make_shared<framework::Picture>(W, std::max(rh, H));
    R->image().fill(Qt::white);

    // In the mask black is opaque and white is transparent, so a higher opacity gives a darker
    // starting grey: 1 gives 0, 0 gives 255.
    const float t = 255.0f - StartingOpacity * 255.0f;
    const int grey = std::clamp(framework::toInt32Saturating(t), 0, 255);
    framework::PicturePtr mask = R->mask();
    mask->image().fill(Qt::white);
    {
        // The block ends this painter before gradient() opens its own, as an image takes one
        // painter at a time.
        QPainter mp(&mask->image());
        mp.fillRect(QRect(0, 0, W, H), Qt::black);
    }
    gradient(mask->image(), H, framework::toInt32Saturating(band), QColor(grey, grey, grey), QColor(255, 255, 255));

    QImage& img = R->image();
    {
        QPainter p(&img);
        p.drawImage(QPoint(0, 0), picture->composed());
    }
    // The mirror image: row H + i takes the colour of row H - i.
    for (int i = 0; double(i) <= band; ++i) {
        const int dst = H + i, src = H - i;
        // With H = 100 and a share of 0.5 the surface has 150 rows: row 149 copies row 51, and i =
        // 50 stops here.
        if (dst >= img.height() || src < 0) break;
        const QRgb* from = reinterpret_cast<const QRgb*>(img.constScanLine(src));
        QRgb* to = reinterpret_cast<QRgb*>(img.scanLine(dst));
        std::copy(from, from + W, to);
    }
    {
        QPainter p(&img);
        // The border is drawn after the mirroring, so the reflection does not repeat it.
        p.setPen(QColor(170, 170, 170));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, W - 1, H - 1);
    }
    m_backdrop = R;
    resize(R->width(), R->height());
    update();
}

void ReflectionCanvas::setBackdrop(const framework::PicturePtr& picture) {
    m_backdrop = picture;
    update();
}

void ReflectionCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_backdrop) p.drawImage(QPoint(0, 0), m_backdrop->composed());
    if (Paint) Paint(p);
}

bool ReflectionCanvas::acceptsDrop(const QMimeData* data) const {
    if (!data || !m_opened) return false;
    if (data->hasImage()) return true;
    if (!data->hasUrls()) return false;
    // One accepted file is enough, so the owner's DropObject may also receive files of other
    // types.
    for (const QUrl& u : data->urls())
        if (u.isLocalFile() && FileTypeRegistry::accepts(m_acceptedTypes, u.toLocalFile())) return true;
    return false;
}

void ReflectionCanvas::dragEnterEvent(QDragEnterEvent* e) {
    if (acceptsDrop(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ReflectionCanvas::dragMoveEvent(QDragMoveEvent* e) {
    if (acceptsDrop(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ReflectionCanvas::dropEvent(QDropEvent* e) {
    if (!acceptsDrop(e->mimeData())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    if (DropObject) DropObject(e->mimeData());
}

void ReflectionCanvas::mousePressEvent(QMouseEvent* e) {
    // Without a handler, or when it returns false, the press is ignored and passes on to the
    // parent widget.
    if (MouseDown && MouseDown(int(e->position().x()), int(e->position().y())))
        e->accept();
    else
        e->ignore();
}

void ReflectionCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (MouseUp) MouseUp(int(e->position().x()), int(e->position().y()));
}
