// The statistics charts: ages computed once from the people list, the scatter chart's points placed
// from the youngest age (inside the chart, also for one person or equal ages), the histogram.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "mainwindow/Window1Links.h"
#include "resources/Module1.h"
#include "search/AgeChart.h"
#include "search/SearchWindows.h"
#include "search/winStatistics.h"
#include "search_fixture.h"

using namespace searchtest;
using search::AgeStatistics;

namespace {

const QDate kToday(2000, 6, 15);
const QSize kCanvas(333, 239);

// A list of persons born on the 1st of `month` (text) of the given years.
std::shared_ptr<EtPersonuListi> persons(std::vector<std::pair<QString, QString>> yearAndMonth) {
    auto list = std::make_shared<EtPersonuListi>();
    int id = 1;
    for (const auto& [year, month] : yearAndMonth) {
        auto p = std::make_shared<EtPerson>();
        p->setId(id++);
        p->setFAr(year);
        p->setFManudur(month);
        p->setFDagur("1");
        list->add(p);
    }
    return list;
}

QImage paint(const AgeStatistics& s, bool histogram) {
    QImage img(kCanvas, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    histogram ? search::drawAgeHistogram(p, kCanvas, s) : search::drawAgeScatter(p, kCanvas, s);
    return img;
}

// The columns that hold a black pixel in the rows of month `month`.
std::vector<int> blackColumns(const QImage& img, int month) {
    const int R = (kCanvas.height() - 35) / 12, y = (13 - month) * R;
    std::vector<int> out;
    for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) == Qt::black || img.pixelColor(x, y + 1) == Qt::black) out.push_back(x);
    return out;
}

} // namespace

TEST(AgeStatistics, AgesOfKnownPersons) {
    const auto list = persons({{"1990", "3"}, {"1980", "12"}, {"1970", ""}, {"", "5"}, {"1980", "13"}});
    const AgeStatistics s = AgeStatistics::of(list.get(), kToday);
    ASSERT_EQ(s.listi.count(), 4); // the person without a birth year is age 0: no point
    EXPECT_EQ(s.listi.at(0)->x(), 10);
    EXPECT_EQ(s.listi.at(0)->y(), 3);
    EXPECT_EQ(s.listi.at(2)->y(), 0); // no month: one row below the twelfth line
    EXPECT_EQ(s.listi.at(3)->y(), 0); // a month that is no month likewise
    EXPECT_EQ(s.youngest, 10);
    EXPECT_EQ(s.oldest, 30);
    EXPECT_EQ(s.perAge, (std::map<int, int>{{0, 1}, {10, 1}, {19, 2}, {30, 1}})); // December's birthday is ahead
    EXPECT_EQ(s.lowAge, 0);
    EXPECT_EQ(s.topAge, 30);
    EXPECT_EQ(s.rows, 5); // fewer than five persons of one age
    EXPECT_EQ(s.places.size(), 4u);

    AgeStatistics none = AgeStatistics::of(persons({}).get(), kToday);
    EXPECT_EQ(none.listi.count(), 0);
    EXPECT_EQ(none.listi.min(), 0);
    EXPECT_EQ(none.listi.max(), 0);
    EXPECT_EQ(none.rows, 5);
}

TEST(AgeStatistics, PointsStayInsideTheChartWhateverTheAges) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> people;
        int lowX, highX;
    } cases[] = {
        // Q = (333 - 10) / (60 - 50) = 32: the youngest at 10, the oldest at 32 * 10 + 10.
        {"ages 50 and 60", {{"1950", "6"}, {"1940", "6"}}, 10, 330},
        {"one person", {{"1950", "6"}}, 10, 10},
        {"equal ages", {{"1950", "6"}, {"1950", "6"}}, 10, 10},
        {"ages 99 and 100", {{"1901", "6"}, {"1900", "6"}}, 10, 333 - 10 + 10 - 1},
    };
    for (const Case& c : cases) {
        const auto list = persons(c.people);
        const QImage img = paint(AgeStatistics::of(list.get(), kToday), false);
        const auto xs = blackColumns(img, 6);
        ASSERT_FALSE(xs.empty()) << c.name;
        EXPECT_EQ(xs.front(), c.lowX) << c.name;
        EXPECT_LE(xs.back(), c.highX) << c.name;
        EXPECT_LT(xs.back(), kCanvas.width()) << c.name;
    }
}

TEST(AgeStatistics, AnEmptyListDrawsNoScatterAndAnEmptyHistogram) {
    const AgeStatistics s = AgeStatistics::of(persons({}).get(), kToday);
    const QImage scatter = paint(s, false);
    EXPECT_EQ(scatter.pixelColor(100, 100), Qt::white); // the canvas's own background
    const QImage hist = paint(s, true);
    EXPECT_EQ(hist.pixelColor(5, 5), QColor(103, 103, 103));
    // With one age of persons and a top age of 0 nothing divides by zero.
    const auto babies = persons({{"", "1"}, {"", "2"}});
    const QImage zero = paint(AgeStatistics::of(babies.get(), kToday), true);
    // The bar of age 0 at x = 15: two of five rows high, from H - 15 upwards.
    EXPECT_EQ(zero.pixelColor(15, kCanvas.height() - 20), Qt::black);
    EXPECT_EQ(zero.pixelColor(15, kCanvas.height() - 15 - (kCanvas.height() - 15) * 2 / 5 + 3), Qt::black);
    EXPECT_NE(zero.pixelColor(15, 20), Qt::black);
}

TEST(AgeStatistics, AHundredThousandPersonsDrawAFewThousandPlaces) {
    std::vector<std::pair<QString, QString>> many;
    for (int i = 0; i < 100000; ++i) many.push_back({QString::number(1900 + i % 99), QString::number(1 + i % 12)});
    const auto list = persons(many);
    const AgeStatistics s = AgeStatistics::of(list.get(), kToday);
    EXPECT_EQ(s.listi.count(), 100000);
    EXPECT_LE(s.places.size(), 99u * 12u);
}

class StatisticsWindowTest : public SearchTest {};

TEST_F(StatisticsWindowTest, TheWindowChartsThePeopleListComputedOnce) {
    Module1::setPersonulisti(persons({{"1950", "6"}, {"1940", "6"}}));
    Window1Links links;
    registerSearchWindows(links);
    int points = -1;
    QImage shot;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* w = qobject_cast<winStatistics*>(QApplication::activeModalWidget());
        if (!w) return;
        points = w->listi().count();
        // Painting draws what was computed: the people list is no longer read.
        Module1::setPersonulisti(std::make_shared<EtPersonuListi>());
        shot = w->timeLineCanvas->grab().toImage();
        w->pbOk->click();
    });
    closer.start(10);
    links.statistics(Module1::personulisti());
    EXPECT_EQ(points, 2);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(200, 100), QColor(103, 103, 103));
}
