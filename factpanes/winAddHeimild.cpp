/*
 * Edits the text and reliability of one source in a modal dialog. The form is filled by init from
 * the shared source object, which stays untouched until OK has stored the new values through
 * m_edited. The slider is the only holder of the reliability while the dialog is open, and the
 * percent label merely follows its ValueChanged signal. Cancel, Escape and the title bar all end
 * in loka_Action, which lets go of the source.
 */
#include "factpanes/winAddHeimild.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "editors/EditorForms.h"
#include "framework/UiServices.h"
#include "model/EtHeimild.h"
#include "resources/Tungumal.h"
#include "widgets/ifkSlider.h"

winAddHeimild::winAddHeimild(QWidget* parent) : QDialog(parent) {
    EditorForms::dialogFrame(this, QStringLiteral("winAddHeimild"), Tungumal::kSources(), 489, 518);
    // A sheet of the main window when it has one.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    using EditorForms::place;
    StaticText2 = EditorForms::label(this, QStringLiteral("StaticText2"), Tungumal::kSource(), 15, 29, 100, 20, 0);
    efHeimild = place(new QPlainTextEdit(this), QStringLiteral("efHeimild"), 127, 29, 342, 393);
    // Lets Tab leave the text area, where it would otherwise insert a tab.
    efHeimild->setTabChangesFocus(true);
    efHeimild->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    efHeimild->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StaticText3 =
        EditorForms::label(this, QStringLiteral("StaticText3"), Tungumal::kReliability(), 15, 441, 100, 20, 0);
    reliability = place(new ifkSlider(this), QStringLiteral("reliability"), 132, 434, 266, 27);
    // The value is a whole percentage, so the bounds are 0 and 100.
    reliability->Minimum = 0;
    reliability->Maximum = 100;
    reliability->LiveScroll = true;
    reliability->NumTickMarks = 0;
    // Starts with the text that value 0 gives; reliability_ValueChanged rewrites it from then on.
    efReliability =
        EditorForms::label(this, QStringLiteral("efReliability"), QStringLiteral("0 %"), 410, 434, 59, 20, 2);
    loka = place(new QPushButton(Tungumal::kCancel(), this), QStringLiteral("loka"), 287, 478, 85, 20);
    vista = place(new QPushButton(Tungumal::kOk(), this), QStringLiteral("vista"), 384, 478, 85, 20);
    loka->setAutoDefault(false);
    vista->setDefault(true);
    connect(vista, &QPushButton::clicked, this, [this] { vista_Action(); });
    connect(loka, &QPushButton::clicked, this, [this] { loka_Action(); });
    connect(reliability, &ifkSlider::ValueChanged, this, [this] { reliability_ValueChanged(); });
    // Makes the slider part of the recorded form state, as text: 40 is read out as "40" and put
    // back through toInt. This has to be in place before init calls filled().
    m_form.add([this] { return QString::number(reliability->value()); },
               [this](const QString& v) { reliability->setValue(v.toInt()); });
    efHeimild->setFocus();
}

void winAddHeimild::run(const std::shared_ptr<EtHeimild>& source, QWidget* over) {
    // With a parent, Qt may delete the dialog together with that window; the guarded pointer is
    // then null and the delete below does nothing.
    QPointer<winAddHeimild> w = new winAddHeimild(over);
    w->init(source);
    delete w.data();
}

void winAddHeimild::init(const std::shared_ptr<EtHeimild>& source) {
    // Without a source the dialog is never shown, and run simply deletes it.
    if (!source) return;
    heimild = source;
    teiknaHeimild();
    m_form.filled();
    exec();
    close();
}

void winAddHeimild::teiknaHeimild() {
    if (heimild) showSource(*heimild);
}

void winAddHeimild::showSource(const EtHeimild& source) {
    efHeimild->setPlainText(source.texti());
    // A changed value also updates the percent label, through the slider's signal.
    reliability->setValue(source.areydanleiki);
}

void winAddHeimild::vista_Action() {
    // Read once, so the text that passes the length check is the very text that is saved.
    const QString text = efHeimild->toPlainText();
    if (text.toUcs4().size() < 3) { // characters, not UTF-16 units
        framework::ui().beep();
        efHeimild->setFocus();
        return;
    }
    // Saved from a copy: a save that fails (it said why) leaves the source as it was and the editor
    // open with what the user typed, over the row another program changed meanwhile.
    if (heimild && !m_edited.save(*heimild, [&](EtHeimild& s) {
            s.setTexti(text);
            s.areydanleiki = reliability->value();
        })) {
        EditorSave::showChangedRow(m_edited, m_form, [this](const EtHeimild& s) { showSource(s); });
        return;
    }
    // Reached when the save succeeded, or when there is no source to save.
    accept();
}

void winAddHeimild::loka_Action() {
    heimild = nullptr;
    // Calls the base class directly, since the override below leads back into this method.
    QDialog::reject();
}

void winAddHeimild::reject() { loka_Action(); }

void winAddHeimild::reliability_ValueChanged() {
    // A value of 75 is shown as "75 %".
    efReliability->setText(QString::number(reliability->value()) + QStringLiteral(" %"));
}
