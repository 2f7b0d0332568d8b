#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The About window: start-up picture, version and rights lines, contact and credit lines, OK.
// `winUm`: the About window (`um` about).
class winUm : public QDialog {
    Q_OBJECT
public:
    explicit winUm(QWidget* parent = nullptr);

    QLabel* StaticText2 = nullptr; // version line
    QLabel* StaticText4 = nullptr; // rights line
    QPushButton* PushButton1 = nullptr;
    QLabel* Canvas1 = nullptr; // the start-up picture
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* creditLines[9] = {}; // StaticText7 .. StaticText15

    void PushButton1_Action();
};
