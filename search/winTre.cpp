/*
 * Two dialogs show persons as an outline that a teiknaTre builds into the window it is handed.
 * Each window keeps the root in activePerson and must set it before starting a build. winTre
 * starts from the person given to prepare or last pressed in the tree, while winRekja first works
 * out a common ancestor of two chosen persons. A running build is stopped before a new one starts,
 * before the dialog finishes and before the window is destroyed, so it does not outlast its
 * target.
 */
#include "search/winTre.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

#include "editors/EditorForms.h"
#include "model/EtPersonuListi.h"
#include "resources/FamilyFile.h"
#include "resources/Tungumal.h"
#include "search/AnchoredContent.h"
#include "search/FamilyWalks.h"
#include "search/PersonOutlineModel.h"
#include "widgets/UtilityButton.h"

using search::AnchoredContent;
using E = search::AnchoredContent::Edge;

namespace {

// Anchored to all four sides, so the tree follows the window's size. The view does not own the
// model, which must therefore outlive it or be freed along with the window.
QTreeView* outlineView(AnchoredContent* c, QRect bounds, PersonOutlineModel* model) {
    auto* view = c->place(new QTreeView, QStringLiteral("TreeView1"), bounds, E::Left | E::Top | E::Right | E::Bottom);
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setStyleSheet(QStringLiteral("QTreeView { background: #FFFFFF; }"));
    view->setModel(model);
    return view;
}

QProgressBar* wheel(AnchoredContent* c, QRect bounds) {
    auto* w = c->place(new QProgressBar, QStringLiteral("ProgressWheel1"), bounds);
    // An empty range makes the bar a busy indicator, since the number of persons is not known
    // beforehand.
    w->setRange(0, 0);
    w->setTextVisible(false);
    w->hide();
    return w;
}

// Gives null without a query for an id of 0 or less. Callers must check the result.
EtPersonPtr reread(int id) {
    if (id <= 0) return nullptr;
    return EtPersonuListi(QStringLiteral("select * from person where id=?"), {id}).get(1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// winTre

winTre::winTre(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("winTre"));
    setWindowTitle(Tungumal::ktree());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    auto* c = search::frameWindow(this, QSize(818, 553), nullptr);
    setMinimumSize(64, 64);
    // Has to exist before outlineView hands it to the view below.
    outline = new PersonOutlineModel(this);

    GroupBox1 = c->place(new QGroupBox, QStringLiteral("GroupBox1"), QRect(9, 14, 789, 504),
                         E::Left | E::Top | E::Right | E::Bottom);
    GroupBox2 = c->place(new QGroupBox, QStringLiteral("GroupBox2"), QRect(27, 25, 351, 51));
    StaticText6 = c->place(new QLabel(Tungumal::kGenerations()), QStringLiteral("StaticText6"), QRect(38, 39, 100, 20));
    max = c->place(new QComboBox, QStringLiteral("max"), QRect(150, 38, 80, 20));
    // runMe turns the chosen text into the generation count with toInt, so every entry must be a
    // plain number.
    max->addItems({"3", "5", "7", "12", "50", "100"});
    max->setCurrentIndex(0);
    pbRekja = c->place(new QPushButton(Tungumal::kOk()), QStringLiteral("pbRekja"), QRect(277, 38, 85, 20));
    pbRekja->setDefault(true);
    connect(pbRekja, &QPushButton::clicked, this, [this] { pbRekja_Action(); });
    TreeView1 = outlineView(c, QRect(27, 92, 753, 403), outline);
    connect(TreeView1, &QTreeView::pressed, this, [this](const QModelIndex& i) { TreeView1_NodeMouseDown(i); });
    ProgressWheel1 = wheel(c, QRect(359, 268, 35, 28));
    StaticText1 = c->place(new QLabel(Tungumal::kPersonsInTree()), QStringLiteral("StaticText1"),
                           QRect(156, 525, 100, 20), E::Left | E::Bottom);
    persiTre = c->place(new QLabel(QStringLiteral("0")), QStringLiteral("persiTre"), QRect(267, 524, 100, 20),
                        E::Left | E::Bottom);
    PushButton1 = c->place(new QPushButton(Tungumal::kOk()), QStringLiteral("PushButton1"), QRect(713, 525, 85, 20),
                           E::Left | E::Bottom);
    // Keeps Enter with pbRekja, the default button, even when this button has the focus.
    PushButton1->setAutoDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    // Raised in list order: GroupBox2 before the controls lying on it, and TreeView1 before the
    // wheel in its middle, so that none is covered.
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox2, StaticText6, max, pbRekja, TreeView1, ProgressWheel1})
        w->raise();
    // Its persons are of the file open now: when another file is opened the window closes.
    connect(&FamilyFile::current(), &FamilyFile::fileChanged, this, &QWidget::close);
}

// A window deleted while still open does not pass through done(), so the build is also ended here,
// while its target is still whole. thradur is null if no build was ever started.
winTre::~winTre() {
    if (thradur) thradur->stopAndWait();
}

// Starts nothing: the outline stays empty until runMe is called, normally by pbRekja.
void winTre::prepare(const EtPersonPtr& person, int mode) {
    activePerson = person;
    ii = mode;
}

bool winTre::init(const EtPersonPtr& person, int mode) {
    prepare(person, mode);
    exec();
    return false;
}

// Stops the old build before touching anything it may use, then reuses the same builder. With "7"
// chosen and mode 2, the build starts as init(2, 7, this). While PushButton1 reads "Stoppa" it
// still closes the window, and that is what ends the build.
void winTre::runMe() {
    if (thradur) thradur->stopAndWait();
    PushButton1->setText(QStringLiteral("Stoppa"));
    if (!thradur) thradur = std::make_unique<teiknaTre>();
    thradur->init(ii, max->currentText().toInt(), this);
}

void winTre::pbRekja_Action() { runMe(); }

void winTre::PushButton1_Action() { close(); }

// Closing the visible window by button, title bar, Escape or file change ends up here, as QDialog
// turns a close into a reject. The build has to end before QDialog::done lets exec() return to a
// caller that may destroy the window.
void winTre::done(int result) {
    if (thradur) thradur->stopAndWait();
    QDialog::done(result);
}

// A node without a person leaves the root as it was.
void winTre::TreeView1_NodeMouseDown(const QModelIndex& node) {
    if (auto p = outline->person(node)) activePerson = p;
}

void winTre::rootNotFound() {
    persiTre->setText(Tungumal::kNotFound());
    PushButton1->setText(Tungumal::kClose());
}

// ---------------------------------------------------------------------------------------------
// winRekja

winRekja::winRekja(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("winRekja"));
    setWindowTitle(Tungumal::kTrace());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    m_content = search::frameWindow(this, QSize(562, 640), this);
    setMinimumSize(64, 64);
    auto* c = m_content;
    outline = new PersonOutlineModel(this);

    EditField1 = c->place(new QLineEdit, QStringLiteral("EditField1"), QRect(18, 14, 176, 22));
    // Only displays the name; the person changes through BevelButton1, so the text and tmpPerson1
    // stay in step.
    EditField1->setEnabled(false);
    BevelButton1 = c->place(new UtilityButton(nullptr, 2), QStringLiteral("BevelButton1"), QRect(208, 14, 44, 26));
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    BevelButton1->Action = [this] { BevelButton1_Action(); };
    EditField2 = c->place(new QLineEdit, QStringLiteral("EditField2"), QRect(320, 14, 176, 22), E::Top | E::Right);
    EditField2->setEnabled(false);
    BevelButton2 = c->place(new UtilityButton(nullptr, 2), QStringLiteral("BevelButton2"), QRect(510, 14, 44, 26),
                            E::Top | E::Right);
    BevelButton2->setFocusPolicy(Qt::NoFocus);
    BevelButton2->Action = [this] { BevelButton2_Action(); };
    StaticText1 = c->place(new QLabel, QStringLiteral("StaticText1"), QRect(18, 48, 302, 20));
    StaticText1->hide();
    pbLoka = c->place(new QPushButton(Tungumal::kClose()), QStringLiteral("pbLoka"), QRect(370, 54, 85, 20));
    pbLoka->setAutoDefault(false);
    connect(pbLoka, &QPushButton::clicked, this, [this] { pbLoka_Action(); });
    pbRekja = c->place(new QPushButton(Tungumal::kTrace()), QStringLiteral("pbRekja"), QRect(467, 54, 85, 20),
                       E::Top | E::Right);
    pbRekja->setDefault(true);
    connect(pbRekja, &QPushButton::clicked, this, [this] { pbRekja_Action(); });
    TreeView1 = outlineView(c, QRect(20, 96, 522, 514), outline);
    TreeView1->hide();
    ProgressWheel1 = wheel(c, QRect(273, 345, 16, 16));
    StaticText2 = c->place(new QLabel(Tungumal::kPersonsInTree()), QStringLiteral("StaticText2"),
                           QRect(18, 612, 100, 20), E::Left | E::Bottom);
    StaticText2->hide();
    persiTre = c->place(new QLabel(QStringLiteral("0")), QStringLiteral("persiTre"), QRect(128, 612, 100, 20),
                        E::Left | E::Bottom);
    persiTre->hide();
    connect(&FamilyFile::current(), &FamilyFile::fileChanged, this, &QWidget::close);
}

winRekja::~winRekja() { builder.stopAndWait(); }

int winRekja::contentHeight() const { return search::contentHeight(this); }

// A null person keeps the earlier choice. At a height of 88 the buttons, which end at y 74, still
// fit, but the tree, which starts at y 96, does not.
void winRekja::prepare(const EtPersonPtr& person) {
    if (person) {
        tmpPerson1 = person;
        EditField1->setText(person->getFulltNafn());
    }
    search::setContentHeight(this, m_content, 88);
}

void winRekja::init(const EtPersonPtr& person) {
    prepare(person);
    exec();
}

void winRekja::init() { init(nullptr); }

void winRekja::compact() {
    search::setContentHeight(this, m_content, 88);
    persiTre->hide();
    TreeView1->hide();
    StaticText2->hide();
}

// Runs the two ancestry walks and the comparison directly in this call; only the outline is left
// to the builder. Each early return leaves the window compact.
void winRekja::pbRekja_Action() {
    // A build still running is stopped first: every trace starts afresh.
    builder.stopAndWait();
    ProgressWheel1->hide();
    compact();
    if (!tmpPerson1 || !tmpPerson2) return;
    StaticText1->setText(QString());
    search::DatabaseFamily family;
    const search::Ancestry a = search::ancestryOf(family, tmpPerson1->getId());
    StaticText1->setText(Tungumal::kFinishedReadingList() + QStringLiteral(" 1"));
    const search::Ancestry b = search::ancestryOf(family, tmpPerson2->getId());
    StaticText1->setText(Tungumal::kFinishedReadingList() + QStringLiteral(" 2"));
    // An id above 0 means a match. The order of the arguments matters: swapping the persons can
    // give another ancestor.
    const int common = search::firstCommon(a, b);
    found = common > 0;
    StaticText1->show();
    if (!found) {
        StaticText1->setText(Tungumal::kNoCommonRelativeFound());
        return;
    }
    const EtPersonPtr ancestor = reread(common);
    if (!ancestor) {
        rootNotFound();
        return;
    }
    StaticText1->setText(Tungumal::kFoundCommonRelative());
    // Back to the full height, where the tree ends at y 610 and the count labels at y 632.
    search::setContentHeight(this, m_content, 640);
    persiTre->show();
    TreeView1->show();
    StaticText2->show();
    activePerson = ancestor;
    // The root and the marked ids are set before the builder gets this window, so the build cannot
    // meet those of an earlier trace.
    marks = {tmpPerson1->getId(), tmpPerson2->getId()};
    builder.init(3, 100, this);
}

// Also has to undo the enlarged layout, since the builder can report a missing root after the
// window has grown.
void winRekja::rootNotFound() {
    compact();
    StaticText1->setText(Tungumal::kNotFound());
    StaticText1->show();
}

// If no person comes back, both the field and tmpPerson1 stay unchanged. A new choice shows in the
// outline only after the next trace.
void winRekja::BevelButton1_Action() {
    if (auto p = EditorForms::choosePerson()(this)) {
        tmpPerson1 = p;
        EditField1->setText(p->getFulltNafn());
    }
}

void winRekja::BevelButton2_Action() {
    if (auto p = EditorForms::choosePerson()(this)) {
        tmpPerson2 = p;
        EditField2->setText(p->getFulltNafn());
    }
}

void winRekja::pbLoka_Action() { close(); }

void winRekja::done(int result) {
    builder.stopAndWait();
    QDialog::done(result);
}

bool winRekja::_SkraLokaGlugga_Action() {
    close();
    return false;
}

// Must accept the same names that menuItemAction acts on.
bool winRekja::handlesMenuItem(const QString& name) const {
    return framework::sameMenuName(name, QStringLiteral("SkraLokaGlugga"));
}

bool winRekja::menuItemAction(const QString& name) {
    if (framework::sameMenuName(name, QStringLiteral("SkraLokaGlugga"))) return _SkraLokaGlugga_Action();
    return false;
}
