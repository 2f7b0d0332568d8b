/*
 * Builds the header pane for one person and fills it. The constructor creates the controls, hands
 * their places to the kit in the coordinates of a 635 by 202 design, and lays them out. From then
 * on drawActivePerson is the way a person gets in: it keeps the pointer in activePerson and writes
 * the texts and picture from it. Clicks, drops and menu rows are wired here to handlers that read
 * activePerson at the moment they run, so they act on whoever was drawn last.
 */
#include "personview/ccActivePerson.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include "framework/Menu.h"
#include "framework/UiServices.h"
#include "mainwindow/Window1.h"
#include "model/EtPerson.h"
#include "widgets/DropTargets.h"
#include "personview/PersonViewServices.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"
#include "widgets/UtilityButton.h"
#include "widgets/pictureViewer.h"

namespace {

using namespace PaneKit;

// The box spans x 14 to 476 and y 6 to 89 in design coordinates. The edit button, title, suffix,
// full name, maiden name and nickname have their places inside it, so moving one of them may mean
// resizing the box.
const QRect kRectangle1(14, 6, 462, 83);
// Surrounds pictureViewer1 at (488, 21, 137, 162) with a margin of 6 at the left, right and bottom
// and 8 at the top. Change the two together.
const QRect kRoundRectangle1(482, 13, 149, 176);

// The label class is given by the caller, so a DropLabel comes back as one and its drag callbacks
// can be set without a cast. The parent widget owns the label.
template <class Label>
Label* makeLabel(QWidget* parent, const char* name, int size, Qt::Alignment align, const QString& text) {
    auto* l = new Label(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(systemFont(size));
    // Callers pass the horizontal alignment alone; vertical centring is added here for each label.
    l->setAlignment(align | Qt::AlignVCenter);
    l->setText(text);
    // The palette is copied, changed in one role and set back, so the text is black whatever the
    // theme's text colour while the other roles stay as they were.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

} // namespace

// CreateControls has to run before addPlaces: the place list copies the control pointers, which
// are null until then.
ccActivePerson::ccActivePerson(QWidget* parent) : DesignPane(parent, QStringLiteral("ccActivePerson"), {635, 202}) {
    setFocusPolicy(Qt::NoFocus);
    CreateControls();
    addPlaces({
        {BevelButton1, {20, 31, 44, 22}, L | T}, {fulltNafn, {114, 31, 354, 28}, L | R},
        {stNobilityTitle, {20, 6, 100, 20}, 0},  {stMaidenName, {20, 62, 208, 20}, 0},
        {stNickName, {260, 61, 208, 20}, 0},     {stSuffix, {73, 31, 29, 28}, L | R},
        {fadirTexti, {146, 93, 283, 20}, 0},     {modirTexti, {146, 118, 283, 20}, 0},
        {fDagur, {146, 143, 106, 20}, L},        {dDagurt, {291, 142, 106, 21}, L | R},
        {fStadur, {146, 169, 314, 20}, 0},       {StaticText6, {14, 169, 94, 20}, 0},
        {StaticText8, {14, 143, 94, 20}, L},     {StaticText9, {14, 118, 94, 20}, 0},
        {StaticText10, {14, 93, 94, 20}, 0},     {pictureViewer1, {488, 21, 137, 162}, R},
        {ubFadir, {439, 94, 19, 21}, L},         {ubModir, {439, 127, 19, 21}, L},
        {StaticText11, {264, 143, 15, 20}, L},
    });
    addFrames({{kRoundRectangle1, T | R}});
    layOut();
}

ccActivePerson::~ccActivePerson() = default;

// The controls are children of the pane, so Qt deletes them with it. The callbacks capture the
// pane and look up its members when they run, so a handler may use a control that is created
// further down.
void ccActivePerson::CreateControls() {
    BevelButton1 = new QPushButton(Tungumal::kEdit(), this);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setToolTip(Tungumal::kEdit());
    BevelButton1->setFont(systemFont(11));
    // A click on the button leaves the keyboard focus where it was.
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });

    fulltNafn = makeLabel<DropLabel>(this, "fulltNafn", 21, Qt::AlignLeft, QStringLiteral(" "));
    stNobilityTitle = makeLabel<QLabel>(this, "stNobilityTitle", 11, Qt::AlignLeft, QString());
    stMaidenName = makeLabel<QLabel>(this, "stMaidenName", 11, Qt::AlignRight, QString());
    stNickName = makeLabel<QLabel>(this, "stNickName", 11, Qt::AlignRight, QString());
    stSuffix = makeLabel<DropLabel>(this, "stSuffix", 19, Qt::AlignLeft, QStringLiteral(" "));
    fadirTexti = makeLabel<DropLabel>(this, "fadirTexti", 11, Qt::AlignLeft, QStringLiteral(" "));
    fadirTexti->setWordWrap(true);
    modirTexti = makeLabel<DropLabel>(this, "modirTexti", 11, Qt::AlignLeft, QStringLiteral(" "));
    fDagur = makeLabel<QLabel>(this, "fDagur", 11, Qt::AlignLeft, QStringLiteral(" "));
    dDagurt = makeLabel<QLabel>(this, "dDagurt", 11, Qt::AlignLeft, QStringLiteral(" "));
    fStadur = makeLabel<QLabel>(this, "fStadur", 11, Qt::AlignLeft, QStringLiteral(" "));
    StaticText6 = makeLabel<QLabel>(this, "StaticText6", 11, Qt::AlignRight, Tungumal::kBirthPlace());
    StaticText8 = makeLabel<QLabel>(this, "StaticText8", 11, Qt::AlignRight, Tungumal::kBirthday());
    StaticText9 = makeLabel<QLabel>(this, "StaticText9", 11, Qt::AlignRight, Tungumal::kMother());
    StaticText10 = makeLabel<QLabel>(this, "StaticText10", 11, Qt::AlignRight, Tungumal::kFather());

    pictureViewer1 = new pictureViewer(this);
    pictureViewer1->setObjectName(QStringLiteral("pictureViewer1"));
    // A null item turns into an empty path, which the handler does not store; it then just redraws
    // the person.
    pictureViewer1->pictureDropped = [this](const framework::FolderItemPtr& item) {
        pictureViewer1_pictureDropped(item ? item->path() : QString());
    };
    pictureViewer1->Clicked = [this] { pictureViewer1_Clicked(); };

    ubFadir = makeButton(this, "ubFadir", 2);
    ubFadir->Action = [this] { ubFadir_Action(); };
    ubModir = makeButton(this, "ubModir", 2);
    ubModir->Action = [this] { ubModir_Action(); };

    cmModirMenu = new QMenu(this);
    cmModirMenu->setObjectName(QStringLiteral("cmModirMenu"));
    // Despite its name this fills the menu, once, while the pane is built. The mother button later
    // pops up the finished menu, so the rows are not added a second time on each opening.
    cmModirMenu_Open();
    framework::onMenuCommand<ParentCommand>(cmModirMenu, this, [this](ParentCommand c) { cmModirMenu_Action(c); });
    cmFatherMenu = new QMenu(this);
    cmFatherMenu->setObjectName(QStringLiteral("cmFatherMenu"));
    cmFatherMenu_Open();
    framework::onMenuCommand<ParentCommand>(cmFatherMenu, this, [this](ParentCommand c) { cmFatherMenu_Action(c); });

    StaticText11 = makeLabel<QLabel>(this, "StaticText11", 11, Qt::AlignHCenter, QStringLiteral("-"));

    // The drop labels: the prompt while a drag hovers, and the drops.
    for (DropLabel* label : {fulltNafn, stSuffix, fadirTexti, modirTexti}) {
        // The label pointer is captured by value because the loop variable is gone by the time a
        // drag arrives.
        label->DragEnter = [this, label] { label_DragEnter(label); };
        label->DragExit = [this, label] { label_DragExit(label); };
    }
    // Name and suffix drops change who is active; drops on the two parent lines change the shown
    // person's links instead.
    fulltNafn->DropObject = [this](const QString& t) { fulltNafn_DropObject(t); };
    stSuffix->DropObject = [this](const QString& t) { stSuffix_DropObject(t); };
    fadirTexti->DropObject = [this](const QString& t) { fadirTexti_DropObject(t); };
    modirTexti->DropObject = [this](const QString& t) { modirTexti_DropObject(t); };
}

void ccActivePerson::paintEvent(QPaintEvent* e) {
    {
        // The grey box behind the name; the picture's frame is the kit's.
        QPainter p(this);
        // The braces around this painter matter: it must end before DesignPane::paintEvent runs,
        // since a widget can have just one active painter at a time.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0xC8, 0xC8, 0xC8));
        // The half-pixel inset puts the one-pixel pen on pixel centres and keeps it inside the
        // box. With x 14 and width 462 the side lines run at 14.5 and 475.5.
        p.drawRect(QRectF(placed(kRectangle1, L | T | R)).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    DesignPane::paintEvent(e);
}

// The pointer is shared, not copied into a new person, so a parent link set later through
// activePerson changes the same object the caller holds.
void ccActivePerson::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    activePerson = person;
    if (!activePerson) return; // outside the contract; the main window never passes nothing
    // The placeholder shows at once; the person's own picture replaces it when its draw is done.
    PersonView::clearPicture(pictureViewer1);

    QString name = activePerson->getFulltNafn();
    // An age of 42 gives the name followed by "  ( 42 )". With 0 or a negative age the name stands
    // alone, so a child under one year shows no age.
    const int age = activePerson->aldur();
    if (age > 0) name += QStringLiteral("  ( ") + QString::number(age) + QStringLiteral(" )");
    fulltNafn->setText(name);

    // The parent is fetched once and tested before use; without one the line is emptied, which
    // also removes the previous person's parent.
    const auto father = activePerson->getFadirObj();
    fadirTexti->setText(father ? father->getFulltNafn() : QString());
    const auto mother = activePerson->getModirObj();
    modirTexti->setText(mother ? mother->getFulltNafn() : QString());

    fDagur->setText(activePerson->getFullanFDag());
    // This draw can outlast the method. If another person is drawn meanwhile, the later request
    // decides what the viewer shows.
    PersonView::drawPicture(pictureViewer1, activePerson);
    fStadur->setText(activePerson->getFStadur());
    dDagurt->setText(activePerson->getFullanDDag());
    stNobilityTitle->setText(activePerson->nobilityTitle());
    stMaidenName->setText(activePerson->maidenName());
    const QString nick = activePerson->nickName();
    // A nickname of one character counts as none: "J" leaves the label empty, while "Jo" is shown
    // within double quotes.
    stNickName->setText(nick.size() >= 2 ? QStringLiteral("\"") + nick + QStringLiteral("\"") : QString());
    stSuffix->setText(activePerson->suffix);
}

void ccActivePerson::BevelButton1_Action() {
    // The empty person is no stored person: there is nothing to edit.
    if (!activePerson || activePerson->getId() == 0) {
        framework::ui().beep();
        return;
    }
    // A saved edit is announced by the editing itself: the grid and this header follow.
    Window1::breytaPersonu(activePerson, window());
}
