#pragma once
// The statistics window's charts, apart from the window: the ages of a people list computed once,
// the age scatter chart (age across, birth month up) and the age histogram (persons per age).
#include <QDate>
#include <QSize>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "model/EtPoint.h"

class QPainter;
class EtPersonuListi;

namespace search {

// Everything the two charts draw, computed from the persons once.
struct AgeStatistics {
    ::PointListi listi; // one point per person whose age is above 0: x the age, y the birth month
    int youngest = 0, oldest = 0; // the smallest and largest age of the points
    // The distinct (age, month) places of the points: what the scatter chart draws.
    std::vector<std::pair<int, int>> places;
    // Persons per age over every person (age 0 included), the lowest (at most 0) and highest (at
    // least 0) age, and the most persons of one age (at least 5).
    std::map<int, int> perAge;
    int lowAge = 0, topAge = 0, rows = 5;

    static AgeStatistics of(const EtPersonuListi* persons, const QDate& today);
};

// Draws the age scatter chart at the size given. Ages are placed by their distance from the
// youngest age, so every point lies inside the chart; equal ages (or one point) take the whole width
// as one year. With no point nothing is drawn (the canvas's own background shows).
void drawAgeScatter(QPainter& painter, QSize size, const AgeStatistics& stats);
// Draws the age histogram: a grid of `rows` rows, one bar per age whose length shows its persons.
void drawAgeHistogram(QPainter& painter, QSize size, const AgeStatistics& stats);

} // namespace search
