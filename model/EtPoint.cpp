/*
 * Finds the horizontal extent of a chart's points by walking the list anew on each call, passing
 * over null entries.
 */
#include "model/EtPoint.h"

#include "resources/Tungumal.h"

EtPoint::EtPoint(const QString& texti, int x, int y) {
    setTexti(texti);
    setX(x);
    setY(y);
}

bool EtPoint::isBirth() const { return mtexti.compare(Tungumal::kBirth(), Qt::CaseInsensitive) == 0; }

int PointListi::min() {
    bool first = true;
    for (const auto& p : *this) {
        if (!p) continue;
        // The first point replaces whatever mmin held, so x values 1950 and 1920 give 1920 rather
        // than a leftover 0.
        if (first || p->x() < mmin) mmin = p->x();
        first = false;
    }
    return mmin;
}

int PointListi::max() {
    mmax = 0;
    const QString birth = Tungumal::kBirth();
    for (const auto& p : *this) {
        if (!p) continue;
        if (p->x() > mmax) mmax = p->x();
        if (p->maxx() > mmax && p->texti().compare(birth, Qt::CaseInsensitive) == 0) mmax = p->maxx();
    }
    return mmax;
}
