#pragma once
#include <QTimer>
#include <QWidget>

// The progress wheel: an indeterminate busy indicator drawn as a ring of spokes whose dark end runs
// round while the wheel is shown. It says only that work is going on, takes no input and no focus,
// and turns only while visible (its timer stops when it is hidden).
class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget* parent = nullptr);

    static constexpr int kSpokes = 12;
    static constexpr int kStepMs = 80;

    bool spinning() const { return m_timer.isActive(); }
    // The spoke that is drawn darkest (0 to kSpokes - 1).
    int step() const { return m_step; }
    // Moves the dark end one spoke on (the timer's step).
    void advance();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
