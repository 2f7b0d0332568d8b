/*
 * Edits one marriage in a modal form: a run overload builds the editor, the matching init fills
 * it, and showModal blocks in exec() until OK or Cancel. Stored values reach the controls through
 * showMarriage, which also remembers each day and month text, and writeBack carries the controls
 * back, giving an untouched popup its remembered text again. Between those steps `person` and
 * `maki` hold the two people of the form, so choosing another spouse alters no marriage before OK.
 * OK closes the editor only once the save has worked. The form has to be filled before
 * m_form.filled() records it, and recorded before the user can type.
 */
#include "editors/winAddGifting.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "editors/EditorForms.h"
#include "framework/Menu.h"
#include "framework/TextUtil.h"
#include "framework/UiServices.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/Tungumal.h"
#include "widgets/UtilityButton.h"

using EditorForms::label;
using EditorForms::place;

namespace {

// The entry order matters to the callers: showDatePart takes an entry's index as the stored
// number, and datePartText writes a month as its index.
QComboBox* popup(QWidget* parent, const QString& name, const QStringList& items, int left, int top) {
    auto* p = new QComboBox(parent);
    p->addItems(items);
    p->setCurrentIndex(0);
    return place(p, name, left, top, 80, 20);
}

// The year is free text: the field has no validator, and writeBack stores what was typed. The
// colours are fixed, so they do not follow the system palette.
QLineEdit* yearField(QWidget* parent, const QString& name, int left, int top) {
    auto* f = new QLineEdit(parent);
    QPalette p = f->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    f->setPalette(p);
    return place(f, name, left, top, 60, 22);
}

// A separator one pixel high. With no frame shape the widget paints nothing but its background, so
// it shows only because autoFillBackground is on and the Window role carries the colour.
QFrame* line(QWidget* parent, const QString& name, int top, const QColor& colour) {
    auto* l = new QFrame(parent);
    l->setFrameShape(QFrame::NoFrame);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    return place(l, name, 17, top, 517, 1);
}

} // namespace

// Builds and connects the controls without reading a person or marriage; init and fillForm do that
// afterwards.
winAddGifting::winAddGifting(QWidget* parent) : QDialog(parent) {
    // Layout
    EditorForms::dialogFrame(this, "winAddGifting", Tungumal::kMarriages(), 546, 553);

    // _CreateControls0, in the order of the form
    const QStringList months = EditorForms::monthItems();
    const QStringList days = EditorForms::dayItems();
    StaticText1 = label(this, "StaticText1", Tungumal::kPerson(), 20, 42, 100, 20, 2);
    gManudur = popup(this, "gManudur", months, 305, 126);
    gAr = yearField(this, "gAr", 433, 126);
    sManudur = popup(this, "sManudur", months, 305, 159);
    sAr = yearField(this, "sAr", 433, 159);
    vista = place(new QPushButton(Tungumal::kOk(), this), "vista", 441, 512, 85, 20);
    vista->setDefault(true);
    StaticText3 = label(this, "StaticText3", Tungumal::kDayOfMarriage(), 20, 127, 100, 20, 2);
    StaticText4 = label(this, "StaticText4", Tungumal::kMonth(), 224, 127, 69, 20, 2);
    StaticText5 = label(this, "StaticText5", Tungumal::kYear(), 395, 126, 26, 21, 2);
    StaticText6 = label(this, "StaticText6", Tungumal::kDayOfDivorce(), 20, 160, 100, 20, 2);
    StaticText7 = label(this, "StaticText7", Tungumal::kMonth(), 224, 160, 69, 20, 2);
    StaticText8 = label(this, "StaticText8", Tungumal::kYear(), 395, 160, 30, 21, 2);
    loka = place(new QPushButton(Tungumal::kCancel(), this), "loka", 344, 512, 85, 20);
    // A push button in a dialog becomes the default when it gets the focus; with this off, Enter
    // keeps meaning OK.
    loka->setAutoDefault(false);
    einstaklingur = label(this, "einstaklingur", QString(), 129, 42, 340, 20, 0);
    StaticText2 = label(this, "StaticText2", Tungumal::kSpouse(), 20, 76, 100, 20, 2);
    StaticText9 = label(this, "StaticText9", Tungumal::kText(), 40, 231, 100, 20, 0);
    gDagur = popup(this, "gDagur", days, 132, 126);
    sDagur = popup(this, "sDagur", days, 132, 158);
    smaki = label(this, "smaki", QString(), 132, 69, 337, 22, 0);
    Line1 = line(this, "Line1", 107, QColor(0, 0, 0));
    Line2 = line(this, "Line2", 207, QColor(15, 15, 15));
    ubAdgerdir1 = place(new UtilityButton(this, 2), "ubAdgerdir1", 481, 77, 19, 21);
    ubAdgerdir1->setFocusPolicy(Qt::NoFocus);
    ContextualMenu1 = new QMenu(this);
    ContextualMenu1->setObjectName("ContextualMenu1");
    memo = place(new QPlainTextEdit(this), "memo", 40, 255, 486, 245);
    memo->setTabChangesFocus(true);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Tab order: memo, gManudur, gAr, sManudur, sAr, vista, loka, gDagur, sDagur.
    QWidget* order[] = {memo, gManudur, gAr, sManudur, sAr, vista, loka, gDagur, sDagur};
    // setTabOrder links one pair at a time, so the pairs have to be chained from the first control
    // to the last.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    EditorForms::fitLongestItems({gDagur, gManudur, sDagur, sManudur});

    connect(vista, &QPushButton::clicked, this, [this] { vista_Action(); });
    connect(loka, &QPushButton::clicked, this, [this] { loka_Action(); });
    ubAdgerdir1->Action = [this] { ubAdgerdir1_Action(); };
    framework::onMenuCommand<SpouseCommand>(ContextualMenu1, this,
                                            [this](SpouseCommand c) { ContextualMenu1_Action(c); });
    ContextualMenu1_Open();
    // The spouse chosen, by id.
    m_form.add([this] { return QString::number(maki ? maki->getId() : 0); },
               [this](const QString& id) {
                   // The list counts from 1, so get(1) is the first row found. An id of 0 stands
                   // for no spouse, and the name is then cleared.
                   maki =
                       EtPersonuListi(QStringLiteral("select * from person where id = ?"), QVariantList() << id.toInt())
                           .get(1);
                   smaki->setText(maki ? maki->getFulltNafn() : QString());
               });
}

void winAddGifting::run(const std::shared_ptr<EtPerson>& p) {
    auto editor = std::make_unique<winAddGifting>(); // freed once it has closed
    editor->init(p);
}

void winAddGifting::run(const std::shared_ptr<EtPerson>& p, const std::shared_ptr<EtGifting>& g) {
    auto editor = std::make_unique<winAddGifting>(); // freed once it has closed
    editor->init(p, g);
}

// Without a marriage init returns at once, so no dialog appears.
void winAddGifting::run(const std::shared_ptr<EtGifting>& g) {
    auto editor = std::make_unique<winAddGifting>(); // freed once it has closed
    editor->init(g);
}

// ---------------------------------------------------------------------------------------------
// Filling

void winAddGifting::init(const std::shared_ptr<EtPerson>& p) {
    // `person` is never null once the form is filled: a missing one becomes an empty EtPerson, so
    // its name and id can be read without a check.
    person = p ? p : std::make_shared<EtPerson>();
    einstaklingur->setText(person->getFulltNafn());
    showModal();
}

// With a marriage given, teiknaGiftingu replaces `person` by the marriage's own, so `p` counts
// only for a new marriage.
void winAddGifting::init(const std::shared_ptr<EtPerson>& p, const std::shared_ptr<EtGifting>& g) {
    person = p ? p : std::make_shared<EtPerson>();
    if (g) {
        gifting = g;
        teiknaGiftingu();
    }
    showModal();
}

void winAddGifting::init(const std::shared_ptr<EtGifting>& g) {
    if (!g) return; // a marriage is required
    gifting = g;
    teiknaGiftingu();
    showModal();
}

// Does not go through showModal, so it also leaves m_form.filled() uncalled.
void winAddGifting::fillForm(const std::shared_ptr<EtPerson>& p, const std::shared_ptr<EtGifting>& g) {
    person = p ? p : std::make_shared<EtPerson>();
    einstaklingur->setText(person->getFulltNafn());
    if (g) {
        gifting = g;
        teiknaGiftingu();
    }
}

// Needs `gifting` to be set; the callers check it first.
void winAddGifting::teiknaGiftingu() { showMarriage(*gifting); }

// Takes the marriage as an argument because it also shows the changed row after a failed save,
// which is not `gifting`.
void winAddGifting::showMarriage(const EtGifting& g) {
    person = g.getPerson();
    if (!person) {
        // The person's row is gone: the marriage keeps naming the stored id.
        person = std::make_shared<EtPerson>();
        // writeBack stores the id of `person`, so without this a save would replace the stored id
        // with that of an empty person.
        person->setId(g.getPersonId());
    }
    einstaklingur->setText(person->getFulltNafn());
    // A spouse whose row is gone shows as none: OK then asks for a spouse.
    maki = g.getMaki();
    smaki->setText(maki ? maki->getFulltNafn() : QString());
    showDatePart(0, gDagur, g.getGDagur());
    showDatePart(1, gManudur, g.getGManudur());
    showDatePart(2, sDagur, g.getSDagur());
    showDatePart(3, sManudur, g.getSManudur());
    gAr->setText(g.getGAr());
    sAr->setText(g.getSAr());
    memo->setPlainText(g.getMemo());
}

// A number is shown by the entry with that index, and one outside the list by entry 0. In a popup
// of 32 entries "7" selects index 7, while "99" selects index 0 and slot keeps {"99", 0}, from
// which datePartText can return "99".
void winAddGifting::showDatePart(int slot, QComboBox* popup, const QString& stored) {
    const int value = framework::Val(stored);
    const int index = value >= 0 && value < popup->count() ? value : 0;
    popup->setCurrentIndex(index);
    m_shown[slot] = {stored, index};
    m_filled = true;
}

QString winAddGifting::datePartText(int slot, const QComboBox* popup, bool day) const {
    const int index = popup->currentIndex();
    // Only the index is compared, so picking another entry and coming back counts as untouched.
    // m_filled keeps a new marriage out of this: its slots hold empty text and index 0, and an
    // untouched popup would otherwise store nothing instead of its entry.
    if (m_filled && index == m_shown[slot].index) return m_shown[slot].text;
    return day ? popup->currentText() : QString::number(index);
}

void winAddGifting::showModal() {
    // Records the filled form as the state the user's changes are measured against, so it comes
    // after the last field is set and before exec().
    m_form.filled();
    exec();
}

// ---------------------------------------------------------------------------------------------
// OK and Cancel

void winAddGifting::writeBack(EtGifting& g) const {
    g.setPerson(person ? person->getId() : 0);
    g.setMaki(maki ? maki->getId() : 0);
    g.setGDagur(datePartText(0, gDagur, true));
    g.setGManudur(datePartText(1, gManudur, false));
    g.setGAr(gAr->text());
    g.setSDagur(datePartText(2, sDagur, true));
    g.setSManudur(datePartText(3, sManudur, false));
    g.setSAr(sAr->text());
    g.setmemo(memo->toPlainText());
}

// A marriage cannot be stored without a spouse; the message leaves the form open as typed.
void winAddGifting::vista_Action() {
    if (!maki) {
        framework::ui().messageBox(Tungumal::kNoSpouse());
        return;
    }
    // A new marriage exists once its row does.
    auto marriage = gifting ? gifting : std::make_shared<EtGifting>();
    if (!m_edited.save(*marriage, [this](EtGifting& g) { writeBack(g); })) {
        // The save said why; a row another program changed shows, with what the user changed over it.
        EditorSave::showChangedRow(m_edited, m_form, [this](const EtGifting& g) { showMarriage(g); });
        return;
    }
    // Set only after the save, so a failed first try leaves `gifting` null and the next OK still
    // makes a new marriage.
    gifting = marriage;
    QDialog::accept();
    close();
}

void winAddGifting::loka_Action() {
    // The qualified name is needed: reject() is overridden to call this method, and a plain call
    // would recurse without end. The dialog is hidden by then, so close() does not reject it a
    // second time.
    QDialog::reject();
    close();
}

// Escape and the window's close box arrive here, and so act as Cancel.
void winAddGifting::reject() { loka_Action(); }

// ---------------------------------------------------------------------------------------------
// The spouse

// The chosen row reaches ContextualMenu1_Action with its command (connected when the editor is built).
void winAddGifting::ubAdgerdir1_Action() {
    // The point is in the button's own coordinates: at 21 pixels high it is (0, 21), so the menu
    // opens along the button's lower edge.
    ContextualMenu1->exec(ubAdgerdir1->mapToGlobal(QPoint(0, ubAdgerdir1->height())));
}

// Adds its rows on each call, so it runs once, from the constructor, and not when the menu pops
// up.
void winAddGifting::ContextualMenu1_Open() {
    framework::addMenuCommand(ContextualMenu1, Tungumal::kSearch(), SpouseCommand::Search);
    framework::addMenuCommand(ContextualMenu1, Tungumal::kDelPerson(), SpouseCommand::DeletePerson);
}

void winAddGifting::ContextualMenu1_Action(SpouseCommand item) {
    switch (item) {
    case SpouseCommand::DeletePerson:
        // Clears the form's spouse only. OK then refuses to save until another one is chosen.
        maki.reset();
        smaki->clear();
        break;
    case SpouseCommand::Search:
        // The picker opens on top of the editor; a cancelled search keeps the spouse.
        if (auto chosen = EditorForms::choosePerson()(this)) {
            maki = chosen;
            smaki->setText(chosen->getFulltNafn());
        }
        break;
    }
}
