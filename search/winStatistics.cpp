/*
 * Draws two age charts of the current people list, a scatter above a histogram. init computes
 * stats once through fill and then enters exec; each canvas calls back into the window on a paint
 * event, and both drawings are made from stats, so a repaint doesn't count the people again.
 */
#include "search/winStatistics.h"

#include <QPainter>
#include <QPushButton>

#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "search/AnchoredContent.h"

namespace {

// A canvas that erases its background and then lets the window draw into it.
class ChartCanvas : public QWidget {
public:
    ChartCanvas(std::function<void(QPainter&)> draw) : m_draw(std::move(draw)) {
        // Qt fills the background before paintEvent runs, so m_draw starts on an empty canvas and
        // needn't erase the last drawing.
        setAutoFillBackground(true);
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        m_draw(p);
    }

private:
    std::function<void(QPainter&)> m_draw;
};

} // namespace

winStatistics::winStatistics(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("winStatistics"));
    setWindowTitle(QStringLiteral("Stats"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    auto* c = search::frameWindow(this, QSize(373, 556), nullptr);
    setFixedSize(size());
    timeLineCanvas = c->place(new ChartCanvas([this](QPainter& g) { drawTimePoint(g); }),
                              QStringLiteral("timeLineCanvas"), QRect(20, 14, 333, 239));
    timeLineCanvas1 = c->place(new ChartCanvas([this](QPainter& g) { drawTimePoint2(g); }),
                               QStringLiteral("timeLineCanvas1"), QRect(20, 259, 333, 239));
    pbOk = c->place(new QPushButton(Tungumal::kOk()), QStringLiteral("pbOk"), QRect(273, 510, 80, 20));
    pbOk->setDefault(true);
    connect(pbOk, &QPushButton::clicked, this, [this] { pbOk_Action(); });
}

void winStatistics::fill() { stats = search::AgeStatistics::of(Module1::personulisti().get(), QDate::currentDate()); }

void winStatistics::init(const std::shared_ptr<EtPersonuListi>&) {
    // Has to come first: exec starts the painting, and the canvases draw from stats.
    fill();
    exec();
}

// Uses the canvas's size at the time of the paint; the painter belongs to paintEvent and mustn't
// be kept.
void winStatistics::drawTimePoint(QPainter& g) { search::drawAgeScatter(g, timeLineCanvas->size(), stats); }

void winStatistics::drawTimePoint2(QPainter& g) { search::drawAgeHistogram(g, timeLineCanvas1->size(), stats); }

void winStatistics::pbOk_Action() { accept(); }
