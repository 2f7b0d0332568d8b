// The person editor's behaviour: entry operations, the form's data flow and the handlers.
#include "editors/winEinstaklingur.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <optional>

#include "editors/winLeit.h"
#include "framework/Menu.h"
#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "mainwindow/Window1.h"
#include "model/EtPersonuListi.h"
#include "model/ParentCheck.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/SegmentViewPiece.h"
#include "widgets/UtilityButton.h"
#include "widgets/ifkSegmentView.h"

namespace {

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A day or month as its list shows it: the item of its number (an empty text is item 0); a stored
// text the list has no item for (not a number, or a number out of range) is shown as it stands
// and, unless the user changes it, kept as it stands. True when an item shows it.
bool showListValue(QComboBox* box, const QString& stored) {
    bool number = !stored.isEmpty();
    for (QChar c : stored) number = number && c >= u'0' && c <= u'9';
    const int n = stored.isEmpty() ? 0 : number ? framework::Val(stored) : -1;
    if (n >= 0 && n < box->count()) {
        box->setCurrentIndex(n);
        return true;
    }
    box->setCurrentIndex(0);
    box->setEditText(stored);
    return false;
}

// The month a month box holds: the index of the item whose text it shows (letter case ignored), 0
// for an empty box, -1 for a text that names no month.
int monthOf(const QComboBox* box) {
    const QString text = box->currentText();
    if (text.isEmpty()) return 0;
    for (int i = 0; i < box->count(); ++i)
        if (same(box->itemText(i), text)) return i;
    return -1;
}

bool isMainWindow(const QWidget* w) { return qobject_cast<const Window1*>(w) != nullptr; }

// The window the editor opens over: the caller's, unless that is the main window while it is not
// shown.
QWidget* shownOver(QWidget* over) { return over && (over->isVisible() || !isMainWindow(over)) ? over : nullptr; }

} // namespace

// The texts the form showed once filled, read back from the controls (so a stored text a control
// cannot hold whole, such as a suffix longer than five characters, counts as unchanged).
struct winEinstaklingur::Shown {
    QString fNafn, SNafn, fDagur, fManudur, fAr, fStadur, ddagur, dManudur, dAr, dStadur, texti;
    QString suffix, maidenName, nickName, nobilityTitle, phone, gsm, pager, workEmail, email;
    int fadir = 0, modir = 0;
    // Whether an item of the date box showed the stored text (else the text stood as stored).
    bool fDagurItem = true, fManudurItem = true, ddagurItem = true, dManudurItem = true;
};

winEinstaklingur::winEinstaklingur(QWidget* parent) : QDialog(parent), m_shown(std::make_unique<Shown>()) {
    Layout();
    CreateControls();
    cmFatherMenu_Open();
    cmMotherMenu_Open();
    UtilityButton1->open();
    UtilityButton2->open();
    // The parents chosen: the id and the name shown.
    for (const bool father : {true, false}) {
        m_form.add(
            [this, father] {
                return QString::number(father ? m_fadir : m_modir) + QLatin1Char('\n') +
                       (father ? efFadir : efModir)->text();
            },
            [this, father](const QString& shown) {
                const qsizetype end = shown.indexOf(QLatin1Char('\n'));
                (father ? m_fadir : m_modir) = shown.left(end).toInt();
                (father ? efFadir : efModir)->setText(shown.mid(end + 1));
            });
    }
    fillForm(EtPerson()); // the design state, remembered as shown
}

winEinstaklingur::~winEinstaklingur() = default;

// ---------------------------------------------------------------------------------------------
// Entry operations

bool winEinstaklingur::editPerson(const EtPersonPtr& p, QWidget* over) {
    if (!p) return false;
    QPointer<winEinstaklingur> window = new winEinstaklingur(shownOver(over));
    const bool saved = window->init(p);
    delete window.data();
    return saved;
}

EtPersonPtr winEinstaklingur::createPerson(QWidget* over) {
    QPointer<winEinstaklingur> window = new winEinstaklingur(shownOver(over));
    EtPersonPtr created = window->newPerson();
    delete window.data();
    return created;
}

bool winEinstaklingur::init(const EtPersonPtr& p) {
    if (!p) return false;
    person = p;
    m_edited = {};
    ok = false;
    fillForm(*p);
    m_form.filled();
    showModally();
    close();
    return ok;
}

EtPersonPtr winEinstaklingur::newPerson() {
    person = std::make_shared<EtPerson>();
    m_edited = {};
    ok = false;
    fillForm(*person);
    m_form.filled();
    showModally();
    close();
    return ok ? person : nullptr;
}

void winEinstaklingur::showModally() {
    // Within the main window while it is visible; over anything else (another editor) on top of
    // it, blocking the whole application.
    QWidget* over = parentWidget();
    const bool withinMain = over && isMainWindow(over) && over->isVisible();
    setWindowModality(withinMain ? Qt::WindowModal : Qt::ApplicationModal);
    exec();
}

// Every entry of the main window's people list that holds the person's id now holds the edited
// person. The list's id index tells whether the person is listed at all; only then are the
// entries looked for, in one pass over the list's array.
void winEinstaklingur::replaceInPeopleList() const {
    const auto list = Module1::personulisti();
    if (!list || !person) return;
    const int id = person->getId();
    if (!list->getById2(id)) return;
    const auto persons = list->getListi();
    for (size_t i = 0; i < persons->size(); ++i) {
        const EtPersonPtr& entry = (*persons)[i];
        if (entry && entry != person && entry->getId() == id) list->replaceInList(int(i + 1), person);
    }
    framework::yieldToEventLoop();
}

// ---------------------------------------------------------------------------------------------
// The form and the person

void winEinstaklingur::fillForm(const EtPerson& p) {
    EtPerson s(p); // the getters of the years tidy a stored "0" in the person they read
    m_personId = s.getId();
    m_isNew = m_personId == 0;
    m_fadir = s.getFadir();
    m_modir = s.getModir();

    StaticText13->setText(QString::number(s.getId()));
    fNafn->setText(s.getFNafn());
    SNafn->setText(s.getSNafn());
    const bool fDagurItem = showListValue(fDagur, s.getFDagur());
    const bool fManudurItem = showListValue(fManudur, s.getFManudur());
    fAr->setText(s.getFAr());
    fStadur->setText(s.getFStadur());
    const bool ddagurItem = showListValue(ddagur, s.getDDagur());
    const bool dManudurItem = showListValue(dManudur, s.getDManudur());
    dAr->setText(s.getDAr());
    dStadur->setText(s.getDStadur());
    texti->setPlainText(s.getMemo());
    auto father = m_fadir > 0 ? s.getFadirObj() : nullptr;
    efFadir->setText(father ? father->getFulltNafn() : QString());
    auto mother = m_modir > 0 ? s.getModirObj() : nullptr;
    efModir->setText(mother ? mother->getFulltNafn() : QString());
    efSuffix->setText(s.suffix);
    efMaidenName->setText(s.maidenName());
    efNickname->setText(s.nickName());
    efNobilityTitle->setText(s.nobilityTitle());
    efPhone->setText(s.phoneNumber());
    efgsm->setText(s.gsmNumber());
    efpager->setText(s.pagerNumber());
    efworkemail->setText(s.emailwork());
    efemail->setText(s.emailprivate());

    Shown& w = *m_shown;
    w.fNafn = fNafn->text();
    w.SNafn = SNafn->text();
    w.fDagur = fDagur->currentText();
    w.fManudur = fManudur->currentText();
    w.fAr = fAr->text();
    w.fStadur = fStadur->text();
    w.ddagur = ddagur->currentText();
    w.dManudur = dManudur->currentText();
    w.dAr = dAr->text();
    w.dStadur = dStadur->text();
    w.texti = texti->toPlainText();
    w.suffix = efSuffix->text();
    w.maidenName = efMaidenName->text();
    w.nickName = efNickname->text();
    w.nobilityTitle = efNobilityTitle->text();
    w.phone = efPhone->text();
    w.gsm = efgsm->text();
    w.pager = efpager->text();
    w.workEmail = efworkemail->text();
    w.email = efemail->text();
    w.fadir = m_fadir;
    w.modir = m_modir;
    w.fDagurItem = fDagurItem;
    w.fManudurItem = fManudurItem;
    w.ddagurItem = ddagurItem;
    w.dManudurItem = dManudurItem;
}

void winEinstaklingur::writeBack(EtPerson& p) const {
    const Shown& w = *m_shown;
    // A new person takes the whole form; a stored person only what the user changed.
    auto changed = [this](const QString& now, const QString& shown) { return m_isNew || now != shown; };
    // The date boxes follow one rule for a new and a stored person: a box gives what it shows, a day
    // its item's text ("" for none) and a month its item's number ("0" for none). A stored text the
    // box had no item for stays as stored until the user changes the box, and so does the stored
    // month when the user typed a text that names no month (a new person then has "0").
    auto keepsStored = [this](const QComboBox* box, const QString& shown, bool shownAsItem) {
        return !m_isNew && !shownAsItem && box->currentText() == shown;
    };
    auto day = [&](const QComboBox* box, const QString& shown, bool shownAsItem) -> std::optional<QString> {
        if (keepsStored(box, shown, shownAsItem)) return std::nullopt;
        return box->currentText();
    };
    auto month = [&](const QComboBox* box, const QString& shown, bool shownAsItem) -> std::optional<QString> {
        if (keepsStored(box, shown, shownAsItem)) return std::nullopt;
        const int m = monthOf(box);
        if (m >= 0) return QString::number(m);
        if (m_isNew) return QStringLiteral("0");
        return std::nullopt;
    };

    if (changed(fNafn->text(), w.fNafn)) p.setFNafn(fNafn->text());
    if (changed(SNafn->text(), w.SNafn)) p.setSNafn(SNafn->text());
    if (auto d = day(fDagur, w.fDagur, w.fDagurItem)) p.setFDagur(*d);
    if (auto m = month(fManudur, w.fManudur, w.fManudurItem)) p.setFManudur(*m);
    if (changed(fAr->text(), w.fAr)) p.setFAr(fAr->text());
    if (changed(fStadur->text(), w.fStadur)) p.setFStadur(fStadur->text());
    if (changed(dAr->text(), w.dAr)) p.setDAr(dAr->text());
    if (changed(dStadur->text(), w.dStadur)) p.setDStadur(dStadur->text());
    if (auto m = month(dManudur, w.dManudur, w.dManudurItem)) p.setDManudur(*m);
    if (changed(texti->toPlainText(), w.texti)) p.setMemo(texti->toPlainText());
    if (changed(efNickname->text(), w.nickName)) p.setNickName(efNickname->text());
    if (changed(efNobilityTitle->text(), w.nobilityTitle)) p.setNobilityTitle(efNobilityTitle->text());
    if (changed(efMaidenName->text(), w.maidenName)) p.setMaidenName(efMaidenName->text());
    if (changed(efSuffix->text(), w.suffix)) p.suffix = efSuffix->text();
    if (changed(efemail->text(), w.email)) p.setEmailprivate(efemail->text());
    if (changed(efgsm->text(), w.gsm)) p.setGsmNumber(efgsm->text());
    if (changed(efworkemail->text(), w.workEmail)) p.setEmailwork(efworkemail->text());
    if (changed(efpager->text(), w.pager)) p.setPagerNumber(efpager->text());
    if (changed(efPhone->text(), w.phone)) p.setPhoneNumber(efPhone->text());
    if (auto d = day(ddagur, w.ddagur, w.ddagurItem)) p.setDDagur(*d);
    if (m_fadir != w.fadir) p.setFadir(m_fadir);
    if (m_modir != w.modir) p.setModir(m_modir);
}

// ---------------------------------------------------------------------------------------------
// OK and Cancel

void winEinstaklingur::pbOK_Action() {
    if (fNafn->text().isEmpty()) {
        // A person needs a first name: the dialog stays open with what the user typed.
        ok = false;
        framework::ui().beep();
        return;
    }
    if (!person) person = std::make_shared<EtPerson>();
    // The person is saved from a copy, so a save that fails (it has said why) leaves the caller's
    // person, and the people list that holds it, as it was, and the dialog open with what the user
    // typed, over the row another program changed meanwhile.
    if (!m_edited.save(*person, [this](EtPerson& p) { writeBack(p); }) || person->getId() <= 0) {
        EditorSave::showChangedRow(m_edited, m_form, [this](const EtPerson& p) { fillForm(p); });
        ok = false;
        return;
    }
    ok = true;
    if (!m_isNew) replaceInPeopleList();
    accept();
}

void winEinstaklingur::PushButton2_Action() {
    person = nullptr;
    ok = false;
    QDialog::reject();
}

void winEinstaklingur::reject() { PushButton2_Action(); }

// ---------------------------------------------------------------------------------------------
// Parents

winEinstaklingur::PersonChooser& winEinstaklingur::newPersonChooser() {
    static PersonChooser chooser = [](QWidget* over) { return createPerson(over); };
    return chooser;
}

winEinstaklingur::PersonChooser& winEinstaklingur::searchChooser() {
    static PersonChooser chooser = [](QWidget* over) { return winLeit::init(over); };
    return chooser;
}

void winEinstaklingur::UtilityButton1_Action() {
    if (!Module1::activePerson || Module1::activePerson->getId() == 0) return;
    cmFatherMenu->popup(UtilityButton1->mapToGlobal(QPoint(0, UtilityButton1->height())));
}

void winEinstaklingur::UtilityButton2_Action() {
    if (!Module1::activePerson || Module1::activePerson->getId() == 0) return;
    cmMotherMenu->popup(UtilityButton2->mapToGlobal(QPoint(0, UtilityButton2->height())));
}

namespace {
void addParentRows(QMenu* menu) {
    using C = winEinstaklingur::ParentCommand;
    framework::addMenuCommand(menu, Tungumal::kNewPerson(), C::NewPerson);
    framework::addMenuCommand(menu, Tungumal::kSearch(), C::Search);
}
} // namespace

void winEinstaklingur::cmFatherMenu_Open() { addParentRows(cmFatherMenu); }

void winEinstaklingur::cmMotherMenu_Open() { addParentRows(cmMotherMenu); }

void winEinstaklingur::cmFatherMenu_Action(ParentCommand item) { parentMenuAction(item, true); }

void winEinstaklingur::cmMotherMenu_Action(ParentCommand item) { parentMenuAction(item, false); }

// "New person" creates a person in an editor opened on top of this one; "Search" picks a stored
// person. Either becomes the parent in this editor only: the person gets the link when OK saves.
void winEinstaklingur::parentMenuAction(ParentCommand item, bool father) {
    EtPersonPtr chosen;
    switch (item) {
    case ParentCommand::NewPerson: chosen = newPersonChooser()(this); break;
    case ParentCommand::Search: chosen = searchChooser()(this); break;
    }
    if (chosen) setParent(chosen, father);
}

void winEinstaklingur::setParent(const EtPersonPtr& parent, bool father) {
    // Never the person itself, a person not stored, or one of the person's descendants.
    if (parent->getId() <= 0 || !ParentCheck::canHaveParent(m_personId, parent->getId())) {
        framework::ui().beep();
        return;
    }
    if (father) {
        m_fadir = parent->getId();
        efFadir->setText(parent->getFulltNafn());
    } else {
        m_modir = parent->getId();
        efModir->setText(parent->getFulltNafn());
    }
}

// ---------------------------------------------------------------------------------------------
// Pages

void winEinstaklingur::ifkSegmentView1_Open() {
    // Each segment's tag is the index of its page; the caption is only shown.
    const QString captions[] = {Tungumal::kPerson(), Tungumal::kOtherMenu(), Tungumal::kParents(), Tungumal::kMemo()};
    for (int page = 0; page < 4; ++page) ifkSegmentView1->AddSegment(captions[page], nullptr, QVariant(page));
}

void winEinstaklingur::ifkSegmentView1_Action(const std::shared_ptr<SegmentViewPiece>& segment) {
    // A segment without a page's index (none, or one of no page) changes nothing.
    if (!segment || segment->Tag.typeId() != QMetaType::Int) return;
    const int page = segment->Tag.toInt();
    if (page >= 0 && page < PagePanel1->count()) PagePanel1->setCurrentIndex(page);
}
