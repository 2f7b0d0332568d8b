#pragma once
#include <QDialog>
#include <memory>

#include "editors/EditorSave.h"
#include "model/EtHeimild.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class ifkSlider;

// The source editor: the text of one source and its reliability from 0 to 100 percent. OK saves
// both as the source, which takes them once they are stored (a text of fewer than three characters
// is refused with a beep; a save that fails keeps the editor open with the form as typed); Cancel
// leaves the source and its row as they were. Shown modally within the main window.
class winAddHeimild : public QDialog {
    Q_OBJECT
public:
    explicit winAddHeimild(QWidget* parent = nullptr);

    // A new editor on the source within `over` (the caller's window: the main window), freed when it
    // has closed.
    static void run(const std::shared_ptr<EtHeimild>& source, QWidget* over = nullptr);

    // ---- controls ----
    QLabel* StaticText2 = nullptr;
    QPlainTextEdit* efHeimild = nullptr;
    QLabel* StaticText3 = nullptr;
    ifkSlider* reliability = nullptr;
    QLabel* efReliability = nullptr;
    QPushButton* loka = nullptr;
    QPushButton* vista = nullptr;

    // ---- properties ----
    std::shared_ptr<EtHeimild> heimild; // emptied by Cancel

    // ---- handlers ----
    void vista_Action();
    void loka_Action();
    void reliability_ValueChanged();

    // Stores the source, fills the form and shows the editor modally until OK has saved the source
    // or the user cancelled; then closes. Nothing happens for nothing.
    void init(const std::shared_ptr<EtHeimild>& source);
    // Copies the stored source into the form.
    void teiknaHeimild();
    void showSource(const EtHeimild& source);

protected:
    void reject() override; // Escape: as Cancel

private:
    EditorSave::Copy<EtHeimild> m_edited; // the source as OK last tried to save it
    EditorSave::FormState m_form{this}; // what the form showed when filled
};
