/*
 * Renders a small round button as a masked picture, with a bar for minus and a second, crossing
 * bar for plus, and tests clicks against its placed square.
 */
#include "LilActionButton.h"

#include "Graphics.h"

using treecanvas::Graphics;

framework::PicturePtr LilActionButton::data() {
    const int w = width(), h = height();
    auto pic = std::make_shared<framework::Picture>(w, h);
    {
        // White hides and black shows, so only the disc remains visible.
        Graphics m(pic->mask()->image());
        m.foreColor = Qt::white;
        m.fillRect(0, 0, w, h);
        m.foreColor = Qt::black;
        m.fillOval(0, 0, w, h);
    }
    Graphics g(pic->image());
    g.foreColor = QColor(0xbb, 0x88, 0x88);
    g.fillOval(0, 0, w, h);
    g.foreColor = Qt::white;
    g.penWidth = 2;
    g.penHeight = 2;
    g.drawOval(0, 0, w, h);
    // At 12 by 12 the bar covers x 3 to 9 and y 5 to 7.
    g.drawLine(3, h / 2 - 1, w - 5, h / 2 - 1);
    if (action == QLatin1String("+")) g.drawLine(w / 2 - 1, 3, w / 2 - 1, h - 5);
    return pic;
}

bool LilActionButton::hit(int x, int y) {
    // 64-bit sums: a button placed near the end of the integer range answers without overflow.
    return qint64(relx) <= x && x <= qint64(relx) + 12 && qint64(rely) <= y && y <= qint64(rely) + 12;
}
