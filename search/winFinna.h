#pragma once
#include <QDialog>
#include <vector>

#include "search/FindStatement.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class UtilityButton;
namespace framework {
class StyleGrid;
}

// The find window: the user collects criteria lines (a field of the person and a text) and OK
// replaces the main window's people list with the persons whose fields contain every text, ordered
// by first name. Each use is a new window.
class winFinna : public QDialog {
    Q_OBJECT
public:
    explicit winFinna(QWidget* parent = nullptr);

    // Shows the window modally; closes it when the modal loop ends.
    void init();
    // Appends a line made of the chosen criterion and the text of `leit`, then empties `leit`.
    void addLine();
    // The lines as they stand in the grid.
    std::vector<search::Criterion> lines() const;

    // ---- controls ----
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* leitaField = nullptr;
    QLineEdit* leit = nullptr;
    UtilityButton* ubAddLina = nullptr;
    framework::StyleGrid* sgLeit = nullptr;
    UtilityButton* ubDelLina = nullptr;
    QPushButton* pbCancel = nullptr;
    QPushButton* pbOK = nullptr;

    // ---- handlers ----
    bool leit_KeyDown(int key);
    void sgLeit_ControlCreated();
    void ubAddLina_Action();
    void ubDelLina_Action();
    void pbOK_Action();
    void pbCancel_Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override; // Escape: as Cancel
};
