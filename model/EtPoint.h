#pragma once
#include <QString>
#include <memory>

#include "framework/Collections.h"

// One labelled point of a chart: where it stands (x across, y up the chart) and, for an event that
// lasts, where its span ends (maxx, maxy; 0 when no end is recorded). The time line makes one per
// event of a person's life (x the year, y the month); the statistics window one per person (x the
// age, y the birth month). Plain values: no checks, no other effect.
class EtPoint {
public:
    EtPoint() = default;
    EtPoint(const QString& texti, int x, int y);

    QString texti() const { return mtexti; }
    void setTexti(const QString& v) { mtexti = v; }
    int x() const { return mx; }
    void setX(int v) { mx = v; }
    int y() const { return my; }
    void setY(int v) { my = v; }
    int maxx() const { return mmaxx; }
    void setMaxx(int v) { mmaxx = v; }
    int maxy() const { return mmaxy; }
    void setMaxy(int v) { mmaxy = v; }

    // Whether the point is a person's own birth point: its text is Tungumal::kBirth, letter case
    // ignored.
    bool isBirth() const;

private:
    QString mtexti;
    int mx = 0;
    int my = 0;
    int mmaxx = 0;
    int mmaxy = 0;
};
using EtPointPtr = std::shared_ptr<EtPoint>;

// The points of one chart in the order they were appended (positions from 0), held by shared
// reference, with the two extremes a chart takes its horizontal range from. Each reading of min or
// max walks the whole list again (a list in memory: 100,000 points take well under a millisecond,
// so the walks do not yield, and may be read while a chart paints).
class PointListi : public framework::ObjectArray<EtPoint> {
public:
    // The smallest x of the points; with no points, the value last read or assigned (0 at first).
    int min();
    // The largest of 0, every point's x and the maxx of every birth point.
    int max();
    // Stored, and read back only as min() of an empty list: every reading computes anew.
    void setMin(int v) { mmin = v; }
    void setMax(int v) { mmax = v; }

private:
    int mmin = 0;
    int mmax = 0;
};
using PointListiPtr = std::shared_ptr<PointListi>;
