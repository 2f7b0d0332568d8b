// Draws the program's named pictures and the column-resize cursor into a folder (by default
// resources/assets). Build and run with scripts/make_pictures.sh; the output is committed, so this
// only runs when a picture is redrawn.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

QString g_out;

QImage canvas(int w, int h, QColor fill = Qt::white) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

QImage transparentCanvas(int w, int h) { return canvas(w, h, Qt::transparent); }

void begin(QPainter& p, QImage& img) {
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Over white: pictures whose white parts are drawn transparent, and formats without alpha.
QImage onWhite(const QImage& img) {
    QImage out(img.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    return out;
}

void save(const QImage& img, const char* name, const char* format, int quality = -1) {
    const QString path = g_out + "/" + name;
    if (!img.save(path, format, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// ---- GIF (Qt reads GIF but does not write it): 256-colour palette, LZW ----

struct BitWriter {
    std::vector<unsigned char> bytes;
    unsigned acc = 0;
    int nbits = 0;
    void put(unsigned code, int size) {
        acc |= code << nbits;
        nbits += size;
        while (nbits >= 8) {
            bytes.push_back(acc & 0xff);
            acc >>= 8;
            nbits -= 8;
        }
    }
    void flush() {
        if (nbits > 0) bytes.push_back(acc & 0xff);
        acc = 0;
        nbits = 0;
    }
};

std::vector<unsigned char> lzw(const std::vector<unsigned char>& indices, int minCodeSize) {
    const unsigned clear = 1u << minCodeSize, eoi = clear + 1;
    std::map<std::pair<unsigned, unsigned char>, unsigned> dict;
    unsigned next = eoi + 1;
    int size = minCodeSize + 1;
    BitWriter w;
    w.put(clear, size);
    if (indices.empty()) {
        w.put(eoi, size);
        w.flush();
        return w.bytes;
    }
    unsigned prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const unsigned char c = indices[i];
        auto it = dict.find({prefix, c});
        if (it != dict.end()) {
            prefix = it->second;
            continue;
        }
        w.put(prefix, size);
        if (next < 4096) {
            dict[{prefix, c}] = next++;
            if (next > (1u << size) && size < 12) ++size;
        } else {
            w.put(clear, size);
            dict.clear();
            next = eoi + 1;
            size = minCodeSize + 1;
        }
        prefix = c;
    }
    w.put(prefix, size);
    w.put(eoi, size);
    w.flush();
    return w.bytes;
}

void saveGif(const QImage& source, const char* name) {
    const QImage img = onWhite(source);
    // Palette: the 6x6x6 colour cube and 40 greys.
    std::vector<QRgb> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) palette.push_back(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 40; ++i) {
        int v = 4 + i * 6;
        palette.push_back(qRgb(v, v, v));
    }
    std::vector<unsigned char> indices;
    indices.reserve(size_t(img.width()) * img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            int best = 0;
            long bestD = -1;
            for (int i = 0; i < 256; ++i) {
                const long dr = qRed(px) - qRed(palette[i]), dg = qGreen(px) - qGreen(palette[i]),
                           db = qBlue(px) - qBlue(palette[i]);
                const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
                if (bestD < 0 || d < bestD) {
                    bestD = d;
                    best = i;
                }
            }
            indices.push_back((unsigned char)best);
        }

    QByteArray out("GIF89a");
    auto u16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    u16(img.width());
    u16(img.height());
    out.append(char(0xF7)); // global colour table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (QRgb c : palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(char(0x2C));
    u16(0);
    u16(0);
    u16(img.width());
    u16(img.height());
    out.append(char(0));
    out.append(char(8));
    const std::vector<unsigned char> data = lzw(indices, 8);
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        out.append(char(n));
        out.append(reinterpret_cast<const char*>(data.data() + i), qsizetype(n));
    }
    out.append(char(0));
    out.append(char(0x3B));
    QFile f(g_out + "/" + name);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", name);
        std::exit(1);
    }
}

// ---- shapes ----

void personShape(QPainter& p, QRectF r, QColor colour) {
    // Head and shoulders inside r.
    const double w = r.width(), h = r.height();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(r.left() + w * 0.31, r.top() + h * 0.06, w * 0.38, h * 0.40));
    QPainterPath body;
    body.moveTo(r.left() + w * 0.08, r.bottom());
    body.cubicTo(r.left() + w * 0.08, r.top() + h * 0.55, r.left() + w * 0.30, r.top() + h * 0.50, r.center().x(),
                 r.top() + h * 0.50);
    body.cubicTo(r.right() - w * 0.30, r.top() + h * 0.50, r.right() - w * 0.08, r.top() + h * 0.55,
                 r.right() - w * 0.08, r.bottom());
    body.closeSubpath();
    p.drawPath(body);
}

void arrowHead(QPainter& p, QPointF tip, QPointF dir, double size) {
    const double len = std::hypot(dir.x(), dir.y());
    const QPointF d(dir.x() / len, dir.y() / len), n(-d.y(), d.x());
    QPolygonF tri;
    tri << tip << tip - d * size + n * size * 0.6 << tip - d * size - n * size * 0.6;
    p.drawPolygon(tri);
}

void noperson() {
    QImage img = canvas(200, 200);
    QPainter p;
    begin(p, img);
    QRadialGradient g(QPointF(100, 80), 130);
    g.setColorAt(0, QColor(236, 238, 242));
    g.setColorAt(1, QColor(204, 208, 216));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(6, 6, 188, 188), 18, 18);
    personShape(p, QRectF(30, 28, 140, 166), QColor(150, 156, 168));
    p.end();
    save(onWhite(img), "noperson.jpg", "JPG", 92);
}

void filmReel(QImage& img) {
    const double s = img.width();
    QPainter p;
    begin(p, img);
    p.setPen(QPen(QColor(40, 40, 48), s / 16));
    p.setBrush(QColor(70, 74, 86));
    p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        const QPointF c(s / 2 + std::cos(a) * s * 0.24, s / 2 + std::sin(a) * s * 0.24);
        p.drawEllipse(c, s * 0.1, s * 0.1);
    }
    p.drawEllipse(QPointF(s / 2, s / 2), s * 0.05, s * 0.05);
    p.end();
}

void quicktime() {
    QImage img = canvas(32, 32);
    filmReel(img);
    save(onWhite(img), "quicktime.jpg", "JPG", 95);
}

void palette() {
    QImage img = transparentCanvas(16, 16);
    QPainter p;
    begin(p, img);
    QPainterPath path;
    path.addEllipse(QRectF(1, 2, 14, 12));
    QPainterPath hole;
    hole.addEllipse(QRectF(9.5, 8.5, 3.5, 3.5));
    p.setPen(QPen(QColor(120, 84, 40), 1));
    p.setBrush(QColor(222, 184, 120));
    p.drawPath(path.subtracted(hole));
    const QColor dots[] = {QColor(220, 30, 30), QColor(40, 90, 220), QColor(30, 170, 60), QColor(240, 200, 20)};
    const QPointF at[] = {{4.5, 6}, {8, 4.8}, {11.5, 5.8}, {4.8, 10}};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(at[i], 1.6, 1.6);
    }
    p.end();
    save(img, "palette.png", "PNG");
}

void pageWorld() {
    QImage img = transparentCanvas(16, 16);
    QPainter p;
    begin(p, img);
    QPolygonF page;
    page << QPointF(2.5, 0.5) << QPointF(10.5, 0.5) << QPointF(13.5, 3.5) << QPointF(13.5, 15.5) << QPointF(2.5, 15.5);
    p.setPen(QPen(QColor(130, 130, 140), 1));
    p.setBrush(QColor(250, 250, 252));
    p.drawPolygon(page);
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
    QRadialGradient g(QPointF(8, 9), 6);
    g.setColorAt(0, QColor(120, 180, 250));
    g.setColorAt(1, QColor(30, 90, 200));
    p.setBrush(g);
    p.setPen(QPen(QColor(20, 60, 150), 0.8));
    p.drawEllipse(QPointF(9, 10.5), 5, 5);
    p.setBrush(QColor(60, 170, 70));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(7.5, 9), 2.0, 1.6);
    p.drawEllipse(QPointF(11, 12.5), 1.8, 1.3);
    p.end();
    save(img, "page_world.png", "PNG");
}

void email() {
    QImage img = transparentCanvas(16, 16);
    QPainter p;
    begin(p, img);
    p.setPen(QPen(QColor(110, 110, 120), 1));
    p.setBrush(QColor(252, 250, 240));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawLine(QPointF(1.5, 3.5), QPointF(8, 8.5));
    p.drawLine(QPointF(14.5, 3.5), QPointF(8, 8.5));
    p.setPen(QPen(QColor(160, 160, 170), 0.8));
    p.drawLine(QPointF(1.5, 12.5), QPointF(6, 8));
    p.drawLine(QPointF(14.5, 12.5), QPointF(10, 8));
    p.end();
    save(img, "email.png", "PNG");
}

void sound() {
    QImage img = transparentCanvas(16, 16);
    QPainter p;
    begin(p, img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 64, 80));
    QPolygonF speaker;
    speaker << QPointF(1.5, 6) << QPointF(4.5, 6) << QPointF(8.5, 2.5) << QPointF(8.5, 13.5) << QPointF(4.5, 10)
            << QPointF(1.5, 10);
    p.drawPolygon(speaker);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 110, 210), 1.2));
    p.drawArc(QRectF(7, 5, 5, 6), -60 * 16, 120 * 16);
    p.drawArc(QRectF(6, 2.5, 9, 11), -60 * 16, 120 * 16);
    p.end();
    save(img, "sound.png", "PNG");
}

void bookmark() {
    QImage img = transparentCanvas(16, 16);
    QPainter p;
    begin(p, img);
    QPolygonF mark;
    mark << QPointF(3.5, 1) << QPointF(12.5, 1) << QPointF(12.5, 15) << QPointF(8, 10.5) << QPointF(3.5, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 24));
    p.drawPolygon(mark);
    p.end();
    save(img, "bookmark_black.png", "PNG");
}

// A layout of boxes joined by lines: `rows` lists the box count of each row, top to bottom.
void treeIcon(const char* name, const std::vector<int>& rows, bool sideways) {
    QImage img = transparentCanvas(64, 64);
    QPainter p;
    begin(p, img);
    const int n = int(rows.size());
    auto boxCentre = [&](int row, int i) {
        const double along = 10 + (44.0 * row) / std::max(1, n - 1);
        const double across = 64.0 * (i + 0.5) / rows[row];
        return sideways ? QPointF(along, across) : QPointF(across, along);
    };
    p.setPen(QPen(QColor(90, 90, 100), 1.5));
    for (int r = 0; r + 1 < n; ++r)
        for (int i = 0; i < rows[r + 1]; ++i) {
            const int parent = rows[r] == 1 ? 0 : (i * rows[r]) / rows[r + 1];
            p.drawLine(boxCentre(r, parent), boxCentre(r + 1, i));
        }
    for (int r = 0; r < n; ++r)
        for (int i = 0; i < rows[r]; ++i) {
            const QPointF c = boxCentre(r, i);
            const double bw = std::min(14.0, 56.0 / rows[r]);
            QLinearGradient g(c - QPointF(0, 5), c + QPointF(0, 5));
            g.setColorAt(0, QColor(140, 190, 250));
            g.setColorAt(1, QColor(50, 120, 220));
            p.setBrush(g);
            p.setPen(QPen(QColor(30, 70, 150), 1));
            p.drawRoundedRect(QRectF(c.x() - bw / 2, c.y() - 5, bw, 10), 2, 2);
        }
    p.end();
    save(img, name, "PNG");
}

void sibling(const char* name, QColor left, QColor right) {
    QImage img = canvas(16, 16);
    QPainter p;
    begin(p, img);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(left);
    p.drawPie(QRectF(1.5, 1.5, 13, 13), 90 * 16, 180 * 16);
    p.setBrush(right);
    p.drawPie(QRectF(1.5, 1.5, 13, 13), 270 * 16, 180 * 16);
    p.end();
    saveGif(img, name);
}

void toolbarPerson() {
    QImage img = canvas(32, 32);
    QPainter p;
    begin(p, img);
    personShape(p, QRectF(3, 2, 26, 29), QColor(60, 110, 190));
    p.end();
    saveGif(img, "person.gif");
}

void toolbarFamily() {
    QImage img = canvas(32, 32);
    QPainter p;
    begin(p, img);
    personShape(p, QRectF(0, 1, 18, 22), QColor(50, 100, 190));
    personShape(p, QRectF(14, 1, 18, 22), QColor(200, 60, 70));
    personShape(p, QRectF(8, 14, 16, 18), QColor(60, 150, 80));
    p.end();
    saveGif(img, "family.gif");
}

void toolbarNewDb() {
    QImage img = canvas(32, 32);
    QPainter p;
    begin(p, img);
    QLinearGradient g(0, 0, 26, 0);
    g.setColorAt(0, QColor(150, 160, 175));
    g.setColorAt(0.5, QColor(225, 230, 238));
    g.setColorAt(1, QColor(140, 150, 165));
    p.setBrush(g);
    p.setPen(QPen(QColor(80, 90, 105), 1));
    QPainterPath can;
    can.moveTo(2.5, 8);
    can.lineTo(2.5, 26);
    can.arcTo(QRectF(2.5, 22, 22, 8), 180, 180);
    can.lineTo(24.5, 8);
    p.drawPath(can);
    p.drawEllipse(QRectF(2.5, 4, 22, 8));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(2.5, 10, 22, 8), 180 * 16, 180 * 16);
    p.drawArc(QRectF(2.5, 16, 22, 8), 180 * 16, 180 * 16);
    // The "new" star.
    p.setPen(QPen(QColor(190, 140, 0), 1));
    p.setBrush(QColor(255, 210, 40));
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double a = i * M_PI / 5 - M_PI / 2, rad = (i % 2) ? 3.0 : 7.0;
        star << QPointF(24 + std::cos(a) * rad, 24 + std::sin(a) * rad);
    }
    p.drawPolygon(star);
    p.end();
    saveGif(img, "newdb.gif");
}

void toolbarViewTree() {
    QImage img = canvas(32, 32);
    QPainter p;
    begin(p, img);
    p.setPen(QPen(QColor(70, 70, 80), 1.5));
    p.drawLine(QPointF(16, 9), QPointF(16, 14));
    p.drawLine(QPointF(6, 14), QPointF(26, 14));
    p.drawLine(QPointF(6, 14), QPointF(6, 20));
    p.drawLine(QPointF(26, 14), QPointF(26, 20));
    p.drawLine(QPointF(16, 14), QPointF(16, 20));
    const QRectF boxes[] = {{10, 2, 12, 8}, {1, 20, 10, 8}, {11, 20, 10, 8}, {21, 20, 10, 8}};
    const QColor colours[] = {QColor(60, 120, 210), QColor(70, 160, 90), QColor(210, 80, 80), QColor(230, 170, 40)};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        p.setPen(QPen(colours[i].darker(150), 1));
        p.drawRoundedRect(boxes[i], 2, 2);
    }
    p.end();
    saveGif(img, "viewtree.gif");
}

// The About window's picture, 144 by 181, and its mask (black keeps, white hides).
void startup() {
    const int w = 144, h = 181;
    QImage img = canvas(w, h);
    QPainter p;
    begin(p, img);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(200, 225, 250));
    p.setBrush(sky);
    p.setPen(Qt::NoPen);
    p.drawRect(0, 0, w, h);
    // A tree: trunk, branches and a crown of leaves.
    p.setBrush(QColor(110, 72, 40));
    QPainterPath trunk;
    trunk.moveTo(62, 181);
    trunk.cubicTo(66, 140, 64, 120, 58, 100);
    trunk.lineTo(86, 100);
    trunk.cubicTo(80, 120, 78, 140, 82, 181);
    trunk.closeSubpath();
    p.drawPath(trunk);
    const QColor leaves[] = {QColor(40, 120, 50), QColor(60, 150, 60), QColor(90, 175, 70)};
    const QPointF crowns[] = {{72, 60}, {44, 80}, {100, 78}, {60, 40}, {88, 44}, {72, 86}};
    for (int i = 0; i < 6; ++i) {
        p.setBrush(leaves[i % 3]);
        p.drawEllipse(crowns[i], 30, 26);
    }
    p.setPen(QColor(255, 255, 255));
    QFont f("Liberation Sans");
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 130, w, 40), Qt::AlignCenter, "Eyk");
    p.end();
    save(onWhite(img), "LindvarStartup.jpg", "JPG", 92);

    QImage mask = canvas(w, h);
    begin(p, mask);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(0, 0, w, h), 22, 22);
    p.end();
    save(onWhite(mask), "LindvarStartupMaski.jpg", "JPG", 95);
}

void logo() {
    QImage img = canvas(128, 128);
    QPainter p;
    begin(p, img);
    QRadialGradient g(QPointF(64, 50), 80);
    g.setColorAt(0, QColor(120, 190, 110));
    g.setColorAt(1, QColor(40, 110, 60));
    p.setBrush(g);
    p.setPen(QPen(QColor(30, 80, 40), 3));
    p.drawEllipse(QRectF(8, 8, 112, 112));
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(64, 100), QPointF(64, 50));
    p.drawLine(QPointF(64, 70), QPointF(42, 44));
    p.drawLine(QPointF(64, 62), QPointF(88, 38));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(64, 40), 9, 9);
    p.drawEllipse(QPointF(38, 38), 8, 8);
    p.drawEllipse(QPointF(92, 32), 8, 8);
    p.end();
    save(onWhite(img), "IconsLindvar_v1.0_009.jpg", "JPG", 92);
}

// The small buttons: 25 by 22, a rounded face with a glyph; the mask is the rounded outline.
enum class Glyph { Plus, Minus, Gear };
enum class State { Normal, Pressed, Disabled };
const int kButtonW = 25, kButtonH = 22;

void drawGlyph(QPainter& p, Glyph glyph, QColor c) {
    const QPointF centre(kButtonW / 2.0, kButtonH / 2.0);
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
    switch (glyph) {
    case Glyph::Plus:
        p.drawLine(centre - QPointF(5, 0), centre + QPointF(5, 0));
        p.drawLine(centre - QPointF(0, 5), centre + QPointF(0, 5));
        break;
    case Glyph::Minus: p.drawLine(centre - QPointF(5, 0), centre + QPointF(5, 0)); break;
    case Glyph::Gear: {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            QPainterPath tooth;
            tooth.addRect(QRectF(-1.4, -7, 2.8, 4));
            QTransform t;
            t.translate(centre.x(), centre.y());
            t.rotateRadians(a);
            gear.addPath(t.map(tooth));
        }
        gear.addEllipse(centre, 5, 5);
        QPainterPath hole;
        hole.addEllipse(centre, 2, 2);
        p.drawPath(gear.simplified().subtracted(hole));
        break;
    }
    }
}

void button(const char* face, const char* mask, Glyph glyph, State state) {
    QImage img = canvas(kButtonW, kButtonH);
    QPainter p;
    begin(p, img);
    QLinearGradient g(0, 0, 0, kButtonH);
    if (state == State::Pressed) {
        g.setColorAt(0, QColor(150, 155, 165));
        g.setColorAt(1, QColor(185, 190, 200));
    } else {
        g.setColorAt(0, QColor(252, 252, 252));
        g.setColorAt(1, QColor(214, 217, 222));
    }
    p.setBrush(g);
    p.setPen(QPen(state == State::Disabled ? QColor(180, 180, 185) : QColor(120, 124, 132), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, kButtonW - 1, kButtonH - 1), 4, 4);
    const QColor glyphColour = state == State::Disabled  ? QColor(175, 175, 180)
                               : state == State::Pressed ? QColor(20, 20, 24)
                                                         : QColor(60, 62, 70);
    drawGlyph(p, glyph, glyphColour);
    p.end();
    save(onWhite(img), face, "TIFF");

    QImage m = canvas(kButtonW, kButtonH);
    begin(p, m);
    p.setPen(Qt::NoPen);
    p.setBrush(state == State::Disabled ? QColor(90, 90, 90) : Qt::black);
    p.drawRoundedRect(QRectF(0, 0, kButtonW, kButtonH), 4.5, 4.5);
    p.end();
    save(onWhite(m), mask, "JPG", 95);
}

// Column-resize cursor: a bar with arrows to both sides, black with a white outline.
void cursor() {
    QImage img = transparentCanvas(24, 24);
    QPainter p;
    begin(p, img);
    auto shape = [&p](QColor c, double widen) {
        p.setPen(QPen(c, 2 + widen, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(12, 5 - widen / 2), QPointF(12, 19 + widen / 2));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.setPen(widen > 0 ? QPen(c, widen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : Qt::NoPen);
        p.setBrush(c);
        arrowHead(p, QPointF(1, 12), QPointF(-1, 0), 6);
        arrowHead(p, QPointF(23, 12), QPointF(1, 0), 6);
    };
    shape(Qt::white, 2);
    shape(Qt::black, 0);
    p.end();
    save(img, "adjust.png", "PNG");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/assets");
    QDir().mkpath(g_out);

    noperson();
    quicktime();
    palette();
    pageWorld();
    email();
    sound();
    bookmark();
    treeIcon("tre1.png", {1, 2, 4}, false);
    treeIcon("tre2.png", {1, 2, 4}, true);
    treeIcon("tre4.png", {2, 1, 3}, false);
    sibling("fullsibling.gif", QColor(60, 120, 220), QColor(220, 70, 80));
    sibling("fathersibling.gif", QColor(60, 120, 220), QColor(235, 235, 240));
    sibling("mothersibling.gif", QColor(235, 235, 240), QColor(220, 70, 80));
    toolbarPerson();
    toolbarFamily();
    toolbarNewDb();
    toolbarViewTree();
    startup();
    logo();
    button("AddImage.tiff", "Add_mask.jpg", Glyph::Plus, State::Normal);
    button("Add_Pressed.tiff", "Add_Pressed_mask.jpg", Glyph::Plus, State::Pressed);
    button("Add_Disabled.tiff", "Add_Disabled_mask.jpg", Glyph::Plus, State::Disabled);
    button("RemoveImage.tiff", "Remove_mask.jpg", Glyph::Minus, State::Normal);
    button("Remove_Pressed.tiff", "Remove_Pressed_mask.jpg", Glyph::Minus, State::Pressed);
    button("Remove_Disabled.tiff", "Remove_Disabled_mask.jpg", Glyph::Minus, State::Disabled);
    button("ActionImage.tiff", "Action_mask.jpg", Glyph::Gear, State::Normal);
    button("Action_Pressed.tiff", "Action_Pressed_mask.jpg", Glyph::Gear, State::Pressed);
    cursor();
    std::printf("pictures written to %s\n", qPrintable(g_out));
    return 0;
}
