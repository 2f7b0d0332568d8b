#include "widgets/DesignLayout.h"

#include <QApplication>
#include <algorithm>

namespace DesignLayout {

QRect anchored(const QRect& design, int locks, int dw, int dh) {
    QRect r = design;
    if ((locks & L) && (locks & R))
        r.setWidth(std::max(0, design.width() + dw));
    else if (locks & R)
        r.moveLeft(design.left() + dw);
    if ((locks & T) && (locks & B))
        r.setHeight(std::max(0, design.height() + dh));
    else if (locks & B)
        r.moveTop(design.top() + dh);
    return r;
}

QFont systemFont(int pixels) {
    QFont f = QApplication::font();
    f.setBold(false);
    f.setItalic(false);
    return systemFont(f, pixels);
}

QFont systemFont(QFont base, int pixels) {
    base.setPixelSize(std::max(1, pixels));
    return base;
}

} // namespace DesignLayout
