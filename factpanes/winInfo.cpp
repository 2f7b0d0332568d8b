/*
 * Edits one information item in a modal form and saves it when the user confirms. init fills the
 * form, records its state and runs the dialog; OK writes the form into a copy through writeBack
 * and closes only if the save succeeds. showItem and writeBack are a pair: the first remembers
 * which popup rows it showed and the stored values behind them, and the second compares against
 * these.
 */
#include "factpanes/winInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "editors/EditorForms.h"
#include "framework/TextUtil.h"
#include "model/EtInformation.h"
#include "resources/Tungumal.h"

namespace {

// The row number in a popup is the day or month value itself, with the empty row as 0.
QComboBox* popup(QWidget* parent, const QString& name, const QStringList& items, int left, int top) {
    auto* c = EditorForms::place(new QComboBox(parent), name, left, top, 80, 20);
    c->addItems(items);
    c->setCurrentIndex(0);
    return c;
}

QLineEdit* yearField(QWidget* parent, const QString& name, int left, int top) {
    return EditorForms::place(new QLineEdit(parent), name, left, top, 80, 22);
}

} // namespace

winInfo::winInfo(QWidget* parent) : QDialog(parent) {
    EditorForms::dialogFrame(this, QStringLiteral("winInfo"), Tungumal::kInformation(), 606, 402, true);
    using EditorForms::label;
    using EditorForms::place;
    const QStringList days = EditorForms::dayItems();
    const QStringList months = EditorForms::monthItems();
    StaticText1 = label(this, QStringLiteral("StaticText1"), Tungumal::kInformation(), 20, 14, 100, 20, 2);
    infoList = place(new QComboBox(this), QStringLiteral("infoList"), 132, 13, 329, 20);
    infoList->setEditable(true);
    infoList->setCompleter(nullptr);
    // A kind may be typed freely: with no completer it is not completed to an existing one, and
    // NoInsert keeps it out of the list when Return is pressed.
    infoList->setInsertPolicy(QComboBox::NoInsert);
    StaticText2 = label(this, QStringLiteral("StaticText2"), Tungumal::kFrom(), 20, 44, 100, 20, 2);
    fDagur = popup(this, QStringLiteral("fDagur"), days, 132, 45);
    StaticText5 = label(this, QStringLiteral("StaticText5"), Tungumal::kMonth(), 224, 43, 59, 19, 2);
    fManudur = popup(this, QStringLiteral("fManudur"), months, 288, 45);
    StaticText6 = label(this, QStringLiteral("StaticText6"), Tungumal::kYear(), 378, 44, 32, 20, 2);
    fAr = yearField(this, QStringLiteral("fAr"), 422, 44);
    StaticText3 = label(this, QStringLiteral("StaticText3"), Tungumal::kTo(), 20, 77, 100, 20, 2);
    tDagur = popup(this, QStringLiteral("tDagur"), days, 132, 78);
    StaticText7 = label(this, QStringLiteral("StaticText7"), Tungumal::kMonth(), 224, 76, 59, 19, 2);
    tManudur = popup(this, QStringLiteral("tManudur"), months, 288, 78);
    StaticText8 = label(this, QStringLiteral("StaticText8"), Tungumal::kYear(), 378, 77, 32, 20, 2);
    tAr = yearField(this, QStringLiteral("tAr"), 422, 77);
    StaticText4 = label(this, QStringLiteral("StaticText4"), Tungumal::kText(), 20, 110, 100, 20, 2);
    efText = place(new QPlainTextEdit(this), QStringLiteral("efText"), 132, 110, 454, 240);
    efText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    efText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pbCancel = place(new QPushButton(Tungumal::kCancel(), this), QStringLiteral("pbCancel"), 414, 362, 80, 20);
    pbOK = place(new QPushButton(Tungumal::kOk(), this), QStringLiteral("pbOK"), 506, 362, 80, 20);
    pbCancel->setAutoDefault(false);
    pbOK->setDefault(true);
    QWidget* order[] = {infoList, fDagur, fManudur, fAr, tDagur, tManudur, tAr, efText, pbCancel, pbOK};
    // Links each control to the one before it, so the array order is the Tab order.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    EditorForms::fitLongestItems({fDagur, fManudur, tDagur, tManudur});
    connect(pbOK, &QPushButton::clicked, this, [this] { pbOK_Action(); });
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });
    infoList->setFocus();
}

void winInfo::run(const std::shared_ptr<EtInformation>& item) {
    QPointer<winInfo> w = new winInfo();
    w->init(item);
    delete w.data();
}

// showItem and writeBack index their values in this same order, 0 and 1 for the from date, 2 and 3
// for the to date; change all three together.
std::array<QComboBox*, 4> winInfo::popups() const { return {fDagur, fManudur, tDagur, tManudur}; }

void winInfo::init(const std::shared_ptr<EtInformation>& item) {
    fillForm(item);
    // Comes after fillForm, so that the recorded state is the filled form and not the empty one.
    m_form.filled();
    exec();
    close();
}

void winInfo::fillForm(const std::shared_ptr<EtInformation>& item) {
    upplysing = item;
    upplysingaListi = std::make_shared<EtInformationList>();
    // Every kind the database holds, each once, in ascending order.
    const QStringList kinds = upplysingaListi->getListi(QString());
    infoList->clear();
    infoList->addItems(kinds);
    // Last, because refilling the kind list changes its edit text. Without an item the popups stay
    // on row 0 and the years blank.
    if (item) showItem(*item);
}

// Sets the remembered rows and values along with the controls. For example, a stored month of 14
// in a popup of 13 rows shows row 0 and is remembered as row 0 with value 14. writeBack then gives
// 14 if row 0 is still current, and 3 if the user picked row 3.
void winInfo::showItem(const EtInformation& item) {
    const int values[4] = {item.fDagur(), item.fManudur(), item.tDagur(), item.tManudur()};
    const auto boxes = popups();
    for (size_t i = 0; i < 4; ++i) {
        // A value without a row of its own shows the empty first row.
        const int row = values[i] >= 0 && values[i] < boxes[i]->count() ? values[i] : 0;
        boxes[i]->setCurrentIndex(row);
        m_filledRow[i] = row;
        m_storedValue[i] = values[i];
    }
    tAr->setText(QString::number(item.tAr()));
    fAr->setText(QString::number(item.fAr()));
    infoList->setEditText(item.info());
    efText->setPlainText(item.texti());
}

void winInfo::writeBack(EtInformation& item) const {
    const auto boxes = popups();
    int v[4];
    for (size_t i = 0; i < 4; ++i) {
        const int row = boxes[i]->currentIndex();
        // A row the user left as the form showed it keeps the stored value (which is the row's own
        // number unless it had no row).
        v[i] = row == m_filledRow[i] ? m_storedValue[i] : std::max(0, row);
    }
    item.setTDagur(v[2]);
    item.setTManudur(v[3]);
    item.setTAr(framework::Val(tAr->text()));
    item.setFDagur(v[0]);
    item.setFManudur(v[1]);
    item.setFAr(framework::Val(fAr->text()));
    item.setInfo(infoList->currentText());
    item.setTexti(efText->toPlainText());
}

void winInfo::pbOK_Action() {
    // Saved from a copy: a save that fails (it said why) leaves the item as it was and the editor
    // open with what the user typed, over the row another program changed meanwhile.
    if (upplysing && !m_edited.save(*upplysing, [this](EtInformation& i) { writeBack(i); })) {
        // Passing showItem means that values put into the form this way also renew the remembered
        // rows, which the next writeBack relies on.
        EditorSave::showChangedRow(m_edited, m_form, [this](const EtInformation& i) { showItem(i); });
        return;
    }
    // Reached after a successful save, or at once when there is no item to save.
    accept();
}

void winInfo::pbCancel_Action() {
    // Drops only this dialog's reference; the caller's item is not changed.
    upplysing = nullptr;
    QDialog::reject();
}

void winInfo::reject() { pbCancel_Action(); }

// The close() at the end of init also arrives here, so upplysing is empty after OK too and cannot
// be read as a result. While the dialog is still visible, QDialog's handler goes on to call
// reject.
void winInfo::closeEvent(QCloseEvent* e) {
    upplysing = nullptr;
    QDialog::closeEvent(e);
}
