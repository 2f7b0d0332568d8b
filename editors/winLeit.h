#pragma once
#include <QDialog>
#include <memory>

#include "model/EtPerson.h"

class CGridSort;
class ifkSearchField;
class ProgressWheel;
class QPushButton;

// The person picker: the user searches persons by a part of the given name or surname, and a
// double click on a row, or OK with a row selected, hands that row's person back; Cancel (or
// Escape) hands back nothing. Each use is a new window, freed when init returns.
// `leit`: search.
class winLeit : public QDialog {
    Q_OBJECT
public:
    explicit winLeit(QWidget* parent = nullptr);
    ~winLeit() override;

    // Shows a new picker application-modal, on top of `over` when given (a dialog that asks for a
    // person stays open beneath it), and returns the chosen person or nothing.
    static EtPersonPtr init(QWidget* over = nullptr);
    // Runs this window modally and returns the chosen person or nothing.
    EtPersonPtr run();

    // ---- controls ----
    CGridSort* folkGrid = nullptr; // the persons found (`fólk` people)
    ProgressWheel* ProgressWheel1 = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
    ifkSearchField* ifkSearchField1 = nullptr;

    // ---- properties ----
    // (`persóna` person; `skila persónu` hand the person back)
    EtPersonPtr persona; // the chosen person; set only by Skilapersonu

    // ---- event handlers ----
    void folkGrid_Open();
    void folkGrid_CellDblClick();
    void pbOK_Action();
    void pbCancel_Action();
    void ifkSearchField1_TextChanged();
    void Skilapersonu(); // hands back the selected row's person and closes

    // The select a search text runs, and its bound values (the pattern, once for each name).
    static QString searchStatement();
    static QVariantList searchValues(const QString& text);

protected:
    void reject() override; // Escape: as Cancel

private:
    void CreateControls();
};
