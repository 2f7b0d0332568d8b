/*
 * Boils a list of persons down to age figures and paints two charts from them. `of` passes over
 * the list once and fills a plain struct; the draw functions only read it, so a repaint needs no
 * new pass over the persons. The scatter chart works from the distinct places and the age range of
 * the points, the histogram from the counts per age.
 */
#include "search/AgeChart.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <set>

#include "framework/TextUtil.h"
#include "model/EtPersonuListi.h"
#include "resources/Tungumal.h"

namespace search {

AgeStatistics AgeStatistics::of(const EtPersonuListi* persons, const QDate& today) {
    AgeStatistics s;
    std::set<std::pair<int, int>> places;
    int most = 0;
    const int n = persons ? persons->count() : 0;
    // The list counts from 1, so the last person is at n; a null list gives n = 0 and no pass.
    for (int i = 1; i <= n; ++i) {
        const EtPersonPtr p = persons->get(i);
        if (!p) continue;
        const int age = p->aldurOn(today);
        if (age > 0) {
            int month = framework::Val(p->getFManudur());
            if (month < 1 || month > 12) month = 0; // no month: one row below the twelfth line
            s.listi.append(std::make_shared<EtPoint>(QStringLiteral(" "), age, month));
            places.insert({age, month});
        }
        const int count = ++s.perAge[age];
        most = std::max(most, count);
        // Both limits start at 0: ages 30 and 42 give 0 and 42, so the histogram's axis then
        // begins at 0.
        s.topAge = std::max(s.topAge, age);
        s.lowAge = std::min(s.lowAge, age);
    }
    s.youngest = s.listi.min();
    s.oldest = s.listi.max();
    s.places.assign(places.begin(), places.end());
    s.rows = std::max(5, most);
    return s;
}

namespace {

const QColor kGround(103, 103, 103);
const QColor kGrid(109, 109, 109);

} // namespace

void drawAgeScatter(QPainter& g, QSize size, const AgeStatistics& s) {
    // Without a point nothing is drawn: the canvas shows its own background.
    if (s.listi.count() == 0) return;
    const int W = size.width(), H = size.height();
    g.save();
    g.fillRect(QRect(0, 0, W, H), kGround);
    const int lo = s.youngest, hi = s.oldest;
    const int K = W - 10;
    // Whole pixels, rounded down: with W = 410 and ages 20 to 50, 400 / 30 gives 13, and age 50
    // lands at 13 * 30 + 10 = 400. The divisor is at least 1, for points of a single age.
    const int Q = K / std::max(1, hi - lo); // pixels per year of age
    const int R = (H - 35) / 12; // the height of a month row
    g.setPen(QPen(kGrid, 2));
    for (int i = 1; i <= 12; ++i) g.drawLine(8, R * i, K, R * i);
    for (int a = 1; a <= 100; a += 3) {
        if (a < lo || a > hi) continue;
        const int x = Q * (a - lo) + 10;
        g.drawLine(x, H - 10, x, 10);
    }
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(12);
    g.setFont(f);
    g.setPen(Qt::black);
    g.drawText(12, H - 15, QString::number(lo));
    const QString top = QString::number(hi);
    g.drawText(K - QFontMetrics(f).horizontalAdvance(top), H - 15, top);
    // Months count upwards: at H = 395 a row is 30 pixels, so December sits at y = 30, January at
    // 360 and month 0 at 390.
    for (const auto& [age, month] : s.places) g.fillRect(Q * (age - lo) + 10, (13 - month) * R, 1, 2, Qt::black);
    g.restore();
}

void drawAgeHistogram(QPainter& g, QSize size, const AgeStatistics& s) {
    const int W = size.width(), H = size.height();
    g.save();
    g.fillRect(QRect(0, 0, W, H), kGround);
    const int rows = std::max(1, s.rows);
    const int rowHeight = H / rows;
    g.setPen(QPen(kGrid, 1));
    for (int j = 1; j <= rows; ++j) g.drawLine(15, rowHeight * j, W, rowHeight * j);
    for (int x = 10; x <= W; x += 10) g.drawLine(x, 0, x, H);
    const int scale = (W - 15) / std::max(1, s.topAge - s.lowAge);
    const double perPerson = double(H - 15) / rows; // a bar of `rows` persons reaches the top
    g.setPen(QPen(Qt::black, 1));
    for (const auto& [age, n] : s.perAge) {
        const int x = scale * (age - s.lowAge) + 15;
        // y grows downwards, so the count is subtracted: with H = 215 and 5 rows a person is 40
        // pixels, and 3 persons reach from y = 200 up to 80.
        g.drawLine(QPointF(x, H - 15), QPointF(x, H - 15 - n * perPerson));
    }
    g.drawText(10, H - 10, QString::number(s.lowAge));
    g.drawText(10, 15, QString::number(rows));
    const QString top = QString::number(s.topAge);
    g.drawText(W - 10 - g.fontMetrics().horizontalAdvance(top), H - 10, top);
    g.restore();
}

} // namespace search
