#pragma once
#include <QDialog>
#include <memory>

class CGridSort;
class EtHeimild;
class QPushButton;
class ifkSearchField;
namespace PickerRows {
class Rows;
}

// The source picker. In its distinct mode (init) it lists every source text once, so a text
// written for one person can be cited for another: what comes back carries the text alone. In its
// all-sources mode (initWithAll) it lists every source row with its id and reliability, and what
// comes back is that row's own source (id, person, text and reliability), which the caller may
// edit and save in place. Typing in the search field narrows the list live in either mode, keeping
// the mode's kind of rows (a LIKE pattern, run over the rows read when the picker opened). OK returns the first selected row's source; Cancel, Escape, or OK
// without a selection return nothing.
class winHeimildaleit : public QDialog {
    Q_OBJECT
public:
    explicit winHeimildaleit(QWidget* parent = nullptr);
    ~winHeimildaleit() override;

    // A new picker in either mode, application-modal, freed when it has closed.
    static std::shared_ptr<EtHeimild> run(bool allSources);

    // ---- controls ----
    ifkSearchField* ifkSearchField1 = nullptr;
    CGridSort* sgHeimildir = nullptr;
    QPushButton* pbCancel = nullptr;
    QPushButton* pbOk = nullptr;

    // ---- properties ----
    std::shared_ptr<EtHeimild> heimild; // the result
    // The sources of the mode, read when the picker opens; the search keeps a part of them.
    std::shared_ptr<PickerRows::Rows> heimildaListi;

    // ---- handlers ----
    void pbOk_Action();
    void pbCancel_Action();
    void sgHeimildir_ControlCreated();
    void sgHeimildir_ControlResized();
    void ifkSearchField1_TextChanged();
    void ifkSearchField1_Open();

    std::shared_ptr<EtHeimild> init();
    std::shared_ptr<EtHeimild> initWithAll();

    // The filling of init and initWithAll without showing the window.
    void fillDistinct();
    void fillAll();
    bool allSources() const { return m_all; }

protected:
    void reject() override; // Escape: as Cancel

private:
    std::shared_ptr<EtHeimild> showAndChoose();
    // Shows the list in the grid: its rows are made when first looked at.
    void showList();
    bool m_all = false;
    bool m_ok = false;
};
