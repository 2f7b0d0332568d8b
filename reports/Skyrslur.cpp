// The two report windows: their designs and the reports they build.
#include "reports/EtReportText.h"
#include "reports/afkomendaSkyrsla.h"
#include "reports/forfedraSkyrsla.h"
#include "resources/Tungumal.h"

// The rectangles read as x, y, width and height: the report text starts at x 20 and is 672 wide,
// so 20 of the window's 712 stay free on its right. The generation choices are given as texts and
// jump from 12 to 50 and 100.
forfedraSkyrsla::forfedraSkyrsla()
    : EtReportWindow({Tungumal::kAncestorReport(),
                      {712, 524},
                      {20, 70, 672, 411},
                      {20, 7, 672, 51},
                      {40, 26, 100, 20},
                      {152, 26, 80, 20},
                      {597, 25, 85, 20},
                      {265, 25, 100, 20},
                      {"3", "5", "7", "12", "50", "100"},
                      false}) {
    setObjectName(QStringLiteral("forfedraSkyrsla"));
}

// persona is a field of the base window, so it has to be set before the report is built.
QString forfedraSkyrsla::buildReport(int generations, bool memos) {
    return EtReportText::ancestorReport(persona, generations, memos);
}

namespace {
// Both ends of the loop are included, giving "1" to "15" in rising order.
QStringList oneToFifteen() {
    QStringList items;
    for (int i = 1; i <= 15; ++i) items << QString::number(i);
    return items;
}
} // namespace

afkomendaSkyrsla::afkomendaSkyrsla()
    : EtReportWindow({Tungumal::kDescendantReport(),
                      {655, 503},
                      {20, 68, 615, 415},
                      {20, 5, 615, 51},
                      {40, 23, 100, 20},
                      {152, 23, 80, 20},
                      {414, 24, 85, 20},
                      {258, 22, 100, 20},
                      oneToFifteen(),
                      true}) {
    setObjectName(QStringLiteral("afkomendaSkyrsla"));
}

QString afkomendaSkyrsla::buildReport(int generations, bool memos) {
    return EtReportText::descendantReport(persona, generations, memos);
}
