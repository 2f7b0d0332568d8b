#pragma once
#include <QDialog>
#include <memory>

class CGridSort;
class EtBuseta;
class QPushButton;
class ifkSearchField;
namespace PickerRows {
class Rows;
}

// The residence picker: every distinct place, from, to and memo recorded for anyone, narrowed live
// by a search over the four texts (a LIKE pattern, run over the rows read when the picker opened). OK returns the first selected row's residence (tied to no row:
// id 0, person 0); Cancel, Escape, or OK without a selection return nothing.
class winBusetuLeit : public QDialog {
    Q_OBJECT
public:
    explicit winBusetuLeit(QWidget* parent = nullptr);
    ~winBusetuLeit() override;

    // A new picker, application-modal, freed when it has closed.
    static std::shared_ptr<EtBuseta> run();

    // ---- controls ----
    ifkSearchField* ifkSearchField1 = nullptr;
    CGridSort* sgBuseta = nullptr;
    QPushButton* pbOk = nullptr;
    QPushButton* pbCancel = nullptr;

    // ---- properties ----
    std::shared_ptr<EtBuseta> buseta; // the result
    // Every distinct residence, read when the picker opens; the search keeps a part of them.
    std::shared_ptr<PickerRows::Rows> busetuListi;

    // ---- handlers ----
    void sgBuseta_ControlCreated();
    void pbOk_Action();
    void pbCancel_Action();
    void ifkSearchField1_TextChanged();
    void ifkSearchField1_Open();

    std::shared_ptr<EtBuseta> init();
    // The filling of init without showing the window.
    void fill();

protected:
    void reject() override; // Escape: as Cancel

private:
    void showList();
    bool m_ok = false;
};
