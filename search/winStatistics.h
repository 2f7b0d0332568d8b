#pragma once
#include <QDialog>
#include <memory>

#include "search/AgeChart.h"

class QPushButton;
class EtPersonuListi;

// The statistics window: the age scatter chart above, the age histogram below, of the people list.
// The ages are computed once when the window is filled; painting only draws them.
class winStatistics : public QDialog {
    Q_OBJECT
public:
    explicit winStatistics(QWidget* parent = nullptr);

    // Computes the charts from Module1's people list (the list passed is not read) and shows the
    // window modally; returns once it has closed.
    void init(const std::shared_ptr<EtPersonuListi>& list);
    // What init does before showing the window.
    void fill();

    QWidget* timeLineCanvas = nullptr;
    QWidget* timeLineCanvas1 = nullptr;
    QPushButton* pbOk = nullptr;

    search::AgeStatistics stats;
    const PointListi& listi() const { return stats.listi; }

    void drawTimePoint(QPainter& g);
    void drawTimePoint2(QPainter& g);
    void pbOk_Action();
};
