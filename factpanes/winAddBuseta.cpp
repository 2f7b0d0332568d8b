/*
 * Edits one residence in a modal dialog. The static run creates the dialog, init copies the
 * residence into the fields and waits in exec, and the two buttons decide how that wait ends. OK
 * writes the fields back through m_edited and closes only when the save succeeds. Cancel empties
 * buseta, and this is how init tells its caller that nothing was saved.
 */
#include "factpanes/winAddBuseta.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "editors/EditorForms.h"
#include "framework/UiServices.h"
#include "model/EtBuseta.h"
#include "resources/Tungumal.h"

winAddBuseta::winAddBuseta(QWidget* parent) : QDialog(parent) {
    EditorForms::dialogFrame(this, QStringLiteral("winAddBuseta"), Tungumal::kResidency(), 489, 518);
    using EditorForms::label;
    using EditorForms::place;
    StaticText1 = label(this, QStringLiteral("StaticText1"), Tungumal::kPlace(), 15, 35, 105, 20, 2);
    // The rows are 34 apart, and the fields end at 132 + 337 = 469, the same right edge as the OK
    // button at 384 + 85.
    efStadur = place(new QLineEdit(this), QStringLiteral("efStadur"), 132, 35, 337, 22);
    StaticText2 = label(this, QStringLiteral("StaticText2"), Tungumal::kResidencyFrom(), 15, 69, 105, 20, 2);
    efFra = place(new QLineEdit(this), QStringLiteral("efFra"), 132, 69, 337, 22);
    StaticText3 = label(this, QStringLiteral("StaticText3"), Tungumal::kResidencyTo(), 15, 103, 105, 20, 2);
    efTil = place(new QLineEdit(this), QStringLiteral("efTil"), 132, 103, 337, 22);
    StaticText4 = label(this, QStringLiteral("StaticText4"), Tungumal::kText(), 15, 137, 105, 20, 2);
    efTexti = place(new QPlainTextEdit(this), QStringLiteral("efTexti"), 132, 137, 337, 329);
    // Tab moves on to the buttons instead of typing a tab into the memo, which the tab order below
    // depends on.
    efTexti->setTabChangesFocus(true);
    efTexti->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    efTexti->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    loka = place(new QPushButton(Tungumal::kCancel(), this), QStringLiteral("loka"), 287, 478, 85, 20);
    vista = place(new QPushButton(Tungumal::kOk(), this), QStringLiteral("vista"), 384, 478, 85, 20);
    // A dialog button with auto-default on becomes the default when it gets the focus; with it off
    // here, Enter keeps meaning OK.
    loka->setAutoDefault(false);
    vista->setDefault(true);
    setTabOrder(efStadur, efFra);
    setTabOrder(efFra, efTil);
    setTabOrder(efTil, efTexti);
    setTabOrder(efTexti, loka);
    setTabOrder(loka, vista);
    connect(vista, &QPushButton::clicked, this, [this] { vista_Action(); });
    connect(loka, &QPushButton::clicked, this, [this] { loka_Action(); });
    efStadur->setFocus();
}

void winAddBuseta::run(const std::shared_ptr<EtBuseta>& residence) {
    // The guarded pointer turns null if the dialog is destroyed earlier, and deleting null does
    // nothing.
    QPointer<winAddBuseta> w = new winAddBuseta();
    w->init(residence);
    delete w.data();
}

std::shared_ptr<EtBuseta> winAddBuseta::init(const std::shared_ptr<EtBuseta>& residence) {
    buseta = residence;
    if (!buseta) return nullptr;
    teiknaBusetu();
    // Has to follow the filling, because it records what the form shows at that moment.
    m_form.filled();
    exec();
    // exec has already hidden the dialog, so this close does not pass through reject, and buseta
    // survives an OK.
    close();
    return buseta;
}

void winAddBuseta::teiknaBusetu() {
    if (buseta) showResidence(*buseta);
}

void winAddBuseta::showResidence(const EtBuseta& residence) {
    efStadur->setText(residence.stadur());
    efFra->setText(residence.fra());
    efTil->setText(residence.til());
    efTexti->setPlainText(residence.memo());
}

void winAddBuseta::writeBack(EtBuseta& residence) const {
    residence.setStadur(efStadur->text());
    residence.setFra(efFra->text());
    residence.setTil(efTil->text());
    residence.setMemo(efTexti->toPlainText());
}

void winAddBuseta::vista_Action() {
    // Two emoji are four UTF-16 units but count as 2 here and are refused.
    if (efStadur->text().toUcs4().size() < 3) { // characters, not UTF-16 units
        framework::ui().beep();
        efStadur->setFocus();
        return;
    }
    // Saved from a copy: a save that fails (it said why) leaves the residence as it was and the
    // editor open with what the user typed, over the row another program changed meanwhile.
    if (buseta && !m_edited.save(*buseta, [this](EtBuseta& r) { writeBack(r); })) {
        EditorSave::showChangedRow(m_edited, m_form, [this](const EtBuseta& r) { showResidence(r); });
        return;
    }
    accept();
}

void winAddBuseta::loka_Action() {
    buseta = nullptr;
    // The base class is named on purpose: a plain reject() would call loka_Action again without
    // end.
    QDialog::reject();
}

// Qt also comes here when a visible dialog is closed by its title bar.
void winAddBuseta::reject() { loka_Action(); }
