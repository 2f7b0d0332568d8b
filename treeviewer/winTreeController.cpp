/*
 * Shows a modal form for a tree's type, generation count and information filter, then opens a tree
 * window from the answers. init fills the combo box and blocks in the modal loop; the tree buttons
 * and the OK button end that loop by hiding the dialog. What they leave in ok and intTreTypa tells
 * finish whether to open a window and of which type. finish reads the other fields straight from
 * the controls, so it has to run while the dialog still exists.
 */
#include "treeviewer/winTreeController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"
#include "treeviewer/winNidjarGrafik.h"

namespace {

// The QPointer turns null by itself when the dialog is deleted, so instance() then makes a fresh
// one instead of returning a dangling pointer.
QPointer<winTreeController>& current() {
    static QPointer<winTreeController> p;
    return p;
}

QIcon iconOf(const framework::PicturePtr& picture) {
    if (!picture) return QIcon();
    return QIcon(QPixmap::fromImage(picture->composed()));
}

// Whether the text is a whole number, and its value.
bool numberIn(const QString& text, qint64& value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

winTreeController* winTreeController::instance() {
    if (!current()) current() = new winTreeController;
    return current();
}

winTreeController::winTreeController() : QDialog(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    setFixedSize(587, 341);
    setWindowModality(Qt::ApplicationModal);

    StaticText1 = new QLabel(Tungumal::kGenerations(), this);
    StaticText1->setGeometry(20, 14, 100, 20);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    EditField1 = new QLineEdit(QStringLiteral("5"), this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(132, 13, 38, 22);
    EditField1->setMaxLength(4);
    // The pattern also accepts empty text, so the arrow handlers have to cope with a field that
    // holds no number.
    EditField1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), this));

    UpDownArrowsUp = new QToolButton(this);
    UpDownArrowsUp->setArrowType(Qt::UpArrow);
    UpDownArrowsUp->setGeometry(171, 13, 13, 11);
    UpDownArrowsUp->setFocusPolicy(Qt::NoFocus);
    connect(UpDownArrowsUp, &QToolButton::clicked, this, [this] { UpDownArrows1_Up(); });
    UpDownArrowsDown = new QToolButton(this);
    UpDownArrowsDown->setArrowType(Qt::DownArrow);
    UpDownArrowsDown->setGeometry(171, 24, 13, 12);
    UpDownArrowsDown->setFocusPolicy(Qt::NoFocus);
    connect(UpDownArrowsDown, &QToolButton::clicked, this, [this] { UpDownArrows1_Down(); });

    cbInformation = new QCheckBox(Tungumal::kInformation(), this);
    cbInformation->setObjectName(QStringLiteral("cbInformation"));
    cbInformation->setGeometry(20, 59, 118, 20);

    pmUpplysingar = new QComboBox(this);
    pmUpplysingar->setObjectName(QStringLiteral("pmUpplysingar"));
    pmUpplysingar->setGeometry(150, 59, 162, 20);

    efleit = new QLineEdit(this);
    efleit->setObjectName(QStringLiteral("efleit"));
    efleit->setGeometry(324, 57, 243, 22);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setGeometry(20, 93, 547, 180);
    const QPoint g(20, 93); // the buttons' places are given in window coordinates

    auto button = [&](const char* name, int x, const framework::PicturePtr& icon, int type) {
        auto* b = new QToolButton(GroupBox2);
        b->setObjectName(QLatin1String(name));
        // A child's geometry counts from its parent, so the first button's window position 64,107
        // becomes 44,14 inside the group box.
        b->setGeometry(QRect(x, 107, 47, 47).translated(-g));
        b->setIcon(iconOf(icon));
        b->setIconSize(QSize(40, 40));
        b->setFocusPolicy(Qt::NoFocus);
        // The type is captured by value because the click comes long after this constructor's
        // locals are gone.
        connect(b, &QToolButton::clicked, this, [this, type] { treeButton_Action(type); });
        return b;
    };
    auto label = [&](const QString& text, int x) {
        auto* l = new QLabel(text, GroupBox2);
        l->setGeometry(QRect(x, 166, 100, 20).translated(-g));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    BevelButton1 = button("BevelButton1", 64, x_tre1(), 0);
    StaticText2 = label(Tungumal::kDecendanttree(), 38);
    BevelButton2 = button("BevelButton2", 203, x_tre1(), 1);
    StaticText3 = label(Tungumal::kAncestortree(), 176);
    BevelButton4 = button("BevelButton4", 342, x_tre2(), 2);
    StaticText4 = label(Tungumal::kFamilyTree(), 315);
    BevelButton5 = button("BevelButton5", 481, x_tre4(), 3);
    StaticText5 = label(Tungumal::kFamily(), 454);

    pbOk = new QPushButton(Tungumal::kOk(), this);
    pbOk->setObjectName(QStringLiteral("pbOk"));
    pbOk->setGeometry(487, 301, 80, 20);
    // Enter presses this button, which ends the dialog without opening a tree.
    pbOk->setDefault(true);
    pbOk->setAutoDefault(true);
    connect(pbOk, &QPushButton::clicked, this, [this] { pbOk_Action(); });
}

void winTreeController::init(const EtPersonPtr& person) {
    fillKinds();
    // QDialog::exec deletes a dialog that deletes itself on close as soon as its loop ends, and the
    // choice is read after the loop: the dialog stays until finish closes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Returns once the dialog is hidden. Escape or the window's close button ends it too, with ok
    // still false in a new dialog, so finish opens nothing.
    exec();
    // Set again before finish, whose close() then disposes of the dialog.
    setAttribute(Qt::WA_DeleteOnClose, true);
    finish(person);
}

void winTreeController::fillKinds() {
    upplysingaListi = std::make_shared<EtInformationList>();
    const QStringList kinds = upplysingaListi->getListi(QString());
    pmUpplysingar->clear();
    for (const QString& kind : kinds) {
        pmUpplysingar->addItem(kind);
        // Pending events are handled here, so other code can run while the list is only partly
        // filled.
        framework::yieldToEventLoop();
    }
    // A combo box selects the first item added to it. Clearing that makes filter() report an empty
    // kind until the user picks one.
    pmUpplysingar->setCurrentIndex(-1);
}

winNidjarGrafik* winTreeController::finish(const EtPersonPtr& person) {
    // Guarded because init may end with the window already deleted; the caller then gets null, as
    // it does for a window that is not visible.
    QPointer<winNidjarGrafik> tree;
    if (ok) {
        tree = new winNidjarGrafik;
        tree->init(person, intTreTypa, generations(), filter());
    }
    close();
    return tree && tree->isVisible() ? tree.data() : nullptr;
}

TreeFilter winTreeController::filter() const {
    TreeFilter f;
    // With the box unchecked, a chosen kind or typed search text is ignored and the default filter
    // is returned.
    if (!cbInformation->isChecked()) return f;
    f.isSet = true;
    f.infoKind = pmUpplysingar->currentIndex() >= 0 ? pmUpplysingar->currentText() : QString();
    f.searchText = efleit->text();
    return f;
}

int winTreeController::generations() const { return framework::Val(EditField1->text()); }

void winTreeController::pbOk_Action() {
    ok = false;
    hide();
}

void winTreeController::treeButton_Action(int type) {
    intTreTypa = type;
    ok = true;
    // Hiding comes last: it ends the modal loop, after which finish reads both values.
    hide();
}

void winTreeController::UpDownArrows1_Up() {
    qint64 v = 0;
    if (!numberIn(EditField1->text(), v)) {
        EditField1->setText(QStringLiteral("0"));
        return;
    }
    EditField1->setText(QString::number(v + 1));
    // Stepping up stops at 100: 99 gives 100, 100 stays, and a typed 250 drops to 100.
    if (v + 1 > 100) EditField1->setText(QStringLiteral("100"));
}

void winTreeController::UpDownArrows1_Down() {
    qint64 v = 0;
    if (!numberIn(EditField1->text(), v)) {
        EditField1->setText(QStringLiteral("0"));
        return;
    }
    // Stepping down stops at zero: 1 gives 0, and 0 would give -1, so it stays 0.
    EditField1->setText(v - 1 < 0 ? QStringLiteral("0") : QString::number(v - 1));
}
