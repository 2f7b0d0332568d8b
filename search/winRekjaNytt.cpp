/*
 * Searches for a common ancestor of two chosen persons and shows the lines down to both.
 * setPersons or the two choose buttons set tmpPerson1 and tmpPerson2; pbRekja_Action locks the
 * controls and starts Thread1, whose Thread1_Run walks both ancestries, fills the outline and
 * unlocks the controls. The persons must stay unchanged during a run, and both done and the
 * destructor stop the thread first because it works on the window's own members.
 */
#include "search/winRekjaNytt.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

#include "editors/EditorForms.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/Tungumal.h"
#include "search/AnchoredContent.h"
#include "search/FamilyWalks.h"
#include "search/PersonOutlineModel.h"
#include "widgets/UtilityButton.h"

using search::AnchoredContent;

winRekjaNytt::winRekjaNytt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("winRekjaNytt"));
    setWindowTitle(Tungumal::kTrace());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    m_content = search::frameWindow(this, QSize(562, 640), this);
    auto* c = m_content;
    using E = AnchoredContent::Edge;

    EditField1 = c->place(new QLineEdit, QStringLiteral("EditField1"), QRect(20, 14, 472, 22));
    // The name fields only display; the persons themselves are in tmpPerson1 and tmpPerson2 and
    // change through setPersons or the buttons.
    EditField1->setEnabled(false);
    EditField2 = c->place(new QLineEdit, QStringLiteral("EditField2"), QRect(20, 48, 472, 22));
    EditField2->setEnabled(false);
    BevelButton1 = c->place(new UtilityButton(nullptr, 2), QStringLiteral("BevelButton1"), QRect(504, 14, 44, 26));
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    BevelButton1->Action = [this] { BevelButton1_Action(); };
    BevelButton2 = c->place(new UtilityButton(nullptr, 2), QStringLiteral("BevelButton2"), QRect(504, 48, 44, 26));
    BevelButton2->setFocusPolicy(Qt::NoFocus);
    BevelButton2->Action = [this] { BevelButton2_Action(); };

    pbLoka = c->place(new QPushButton(Tungumal::kClose()), QStringLiteral("pbLoka"), QRect(366, 92, 85, 20));
    pbLoka->setAutoDefault(false);
    connect(pbLoka, &QPushButton::clicked, this, [this] { pbLoka_Action(); });
    pbRekja = c->place(new QPushButton(Tungumal::kTrace()), QStringLiteral("pbRekja"), QRect(463, 92, 85, 20),
                       E::Right | E::Top);
    pbRekja->setDefault(true);
    connect(pbRekja, &QPushButton::clicked, this, [this] { pbRekja_Action(); });

    StaticText1 = c->place(new QLabel, QStringLiteral("StaticText1"), QRect(20, 92, 302, 20), E::Right | E::Top);
    StaticText1->hide();

    TreeView1 = c->place(new QTreeView, QStringLiteral("TreeView1"), QRect(20, 124, 522, 486),
                         E::Left | E::Top | E::Right | E::Bottom);
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(true);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setStyleSheet(QStringLiteral("QTreeView { background: #FFFFFF; }"));
    outline = new PersonOutlineModel(this);
    TreeView1->setModel(outline);

    ProgressWheel1 = c->place(new QProgressBar, QStringLiteral("ProgressWheel1"), QRect(254, 357, 35, 32));
    // A range of 0 to 0 makes the bar a busy indicator, as the length of a walk isn't known
    // beforehand.
    ProgressWheel1->setRange(0, 0);
    ProgressWheel1->setTextVisible(false);
    ProgressWheel1->hide();

    StaticText2 = c->place(new QLabel(Tungumal::kPersonsInTree()), QStringLiteral("StaticText2"),
                           QRect(20, 612, 100, 20), E::Left | E::Bottom);
    StaticText2->hide();
}

// Stopped here while the members and child widgets that Thread1_Run uses still exist.
winRekjaNytt::~winRekjaNytt() { Thread1.stopAndWait(); }

void winRekjaNytt::setPersons(const EtPersonPtr& first, const EtPersonPtr& second) {
    tmpPerson1 = first;
    if (first) EditField1->setText(first->getFulltNafn());
    if (second) {
        tmpPerson2 = second;
        EditField2->setText(second->getFulltNafn());
    }
    // 124 is where TreeView1 begins, so the window shows only the controls above it until a trace
    // succeeds.
    search::setContentHeight(this, m_content, 124);
}

void winRekjaNytt::init(const EtPersonPtr& first, const EtPersonPtr& second) {
    setPersons(first, second);
    exec();
}

void winRekjaNytt::init() { init(nullptr, nullptr); }

int winRekjaNytt::contentHeight() const { return search::contentHeight(this); }

void winRekjaNytt::BevelButton1_Action() {
    // The run reads the two persons, so they can't be replaced until it has ended.
    if (isTracing()) return;
    if (auto p = EditorForms::choosePerson()(this)) {
        tmpPerson1 = p;
        EditField1->setText(p->getFulltNafn());
    }
}

void winRekjaNytt::BevelButton2_Action() {
    if (isTracing()) return;
    if (auto p = EditorForms::choosePerson()(this)) {
        tmpPerson2 = p;
        EditField2->setText(p->getFulltNafn());
    }
}

void winRekjaNytt::setTracing(bool on) {
    BevelButton1->setEnabled(!on);
    BevelButton2->setEnabled(!on);
    pbRekja->setEnabled(!on);
    ProgressWheel1->setVisible(on);
    if (on) ProgressWheel1->raise();
}

void winRekjaNytt::pbRekja_Action() {
    // Thread1_Run uses both persons without a check of its own, so a trace with one of them unset
    // doesn't start.
    if (!tmpPerson1 || !tmpPerson2) return;
    Thread1.stopAndWait();
    // Must come before Run: the run ends with setTracing(false), and a quick one could otherwise
    // finish first and leave the buttons disabled.
    setTracing(true);
    Thread1.Run();
}

void winRekjaNytt::Thread1_Run() {
    // Cleared first and set again only after the outline is shown, so a run that is stopped midway
    // leaves no old result.
    commonAncestor.reset();
    outline->clear();
    StaticText1->hide();
    const int first = tmpPerson1->getId(), second = tmpPerson2->getId();
    search::DatabaseFamily family;
    // Each walk keeps its own table of the persons it has met.
    const search::Ancestry a = search::ancestryOf(family, first);
    const search::Ancestry b = search::ancestryOf(family, second);
    const int common = search::firstCommon(a, b);
    EtPersonPtr ancestor;
    // Only an id above 0 is looked up; with no such id ancestor stays empty and the else branch
    // tells the outcome.
    if (common > 0) ancestor = EtPersonuListi(QStringLiteral("select * from person where id=?"), {common}).get(1);
    if (ancestor) {
        search::PersonTree tree = search::descentLines(family, common, a, b, first, second,
                                                       EtPreferences::current().givenNameFirst(), kMaxNodes);
        // Grows the content from 124 to 600, which makes room for the tree below the controls.
        search::setContentHeight(this, m_content, 600);
        StaticText1->setText(ancestor->getFulltNafn());
        StaticText1->show();
        outline->setOutline(Tungumal::kTrace(), std::move(tree));
        // Expands the rows the model holds at this moment, so it has to follow setOutline.
        TreeView1->expandAll();
        commonAncestor = ancestor;
    } else {
        // The outcome is told in the window's own 124 pixels.
        StaticText1->setText(Tungumal::kNoCommonRelativeFound());
        StaticText1->show();
    }
    setTracing(false);
}

void winRekjaNytt::pbLoka_Action() { close(); }

// QDialog leads both close and Escape to this method. A run that is stopped early may not reach
// its own setTracing(false), so the controls are unlocked here as well.
void winRekjaNytt::done(int result) {
    Thread1.stopAndWait();
    setTracing(false);
    QDialog::done(result);
}

bool winRekjaNytt::_SkraLokaGlugga_Action() {
    close();
    return false;
}

bool winRekjaNytt::handlesMenuItem(const QString& name) const {
    return framework::sameMenuName(name, QStringLiteral("SkraLokaGlugga"));
}

bool winRekjaNytt::menuItemAction(const QString& name) {
    if (framework::sameMenuName(name, QStringLiteral("SkraLokaGlugga"))) return _SkraLokaGlugga_Action();
    return false;
}
