// The person editor's form: the window's attributes and its 57 controls in the order of creation.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>

#include "editors/EditorForms.h"
#include "editors/winEinstaklingur.h"
#include "framework/Menu.h"
#include "resources/Tungumal.h"
#include "widgets/UtilityButton.h"
#include "widgets/ifkSegmentView.h"

namespace {

// The panel's top left corner in window coordinates. PagePanel1 is placed at this point and
// place() subtracts it again for controls on a page, so both uses must share these constants or
// the page contents shift against the panel.
constexpr int kPanelLeft = 19;
constexpr int kPanelTop = 49;

// The font comes in by value, so the caller's font stays as it was. Bold is set either way:
// leaving out the last argument clears the bold of a bold font.
QFont pixelFont(QFont f, int pixels, bool bold = false) {
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Places a control by its bounds in the window's content area (also on a page of the panel).
template <typename W>
W* place(W* w, const QString& name, int x, int y, int width, int height, bool onPage) {
    w->setObjectName(name);
    // A child's geometry counts from its parent, so bounds given for the window lose the panel's
    // corner. fNafn at (261, 89) lands at (242, 40) on its page. Pass false for a direct child of
    // the window.
    if (onPage)
        w->setGeometry(x - kPanelLeft, y - kPanelTop, width, height);
    else
        w->setGeometry(x, y, width, height);
    // Handing back the pointer in its own type lets a caller create, name, place and store a
    // control in one expression.
    return w;
}

} // namespace

// The empty first entry makes an entry's index equal its day: index 0 is no day, index 31 is "31".
// There are 32 entries whatever the month, so a day such as 31 with February can be chosen here.
QStringList winEinstaklingur::dayList() {
    QStringList days{QString()};
    for (int d = 1; d <= 31; ++d) days << QString::number(d);
    return days;
}

// kNothing takes index 0 so that the index is the month's number, as with March at 3. Keep the
// calendar order and the leading entry when changing this list.
QStringList winEinstaklingur::monthList() {
    return {Tungumal::kNothing(), Tungumal::kJanuary(),   Tungumal::kFebruary(), Tungumal::kMarch(),
            Tungumal::kApril(),   Tungumal::kMay(),       Tungumal::kJune(),     Tungumal::kJuly(),
            Tungumal::kAugust(),  Tungumal::kSeptember(), Tungumal::kOctober(),  Tungumal::kNovember(),
            Tungumal::kDecember()};
}

void winEinstaklingur::Layout() {
    setWindowTitle(Tungumal::kPerson());
    setObjectName(QStringLiteral("winEinstaklingur"));
    // A dialog window of fixed size, without close, zoom or minimise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The controls have absolute bounds and no layout manager, so a resized window would leave
    // them where they are. The panel, the segment view and OK all end at x 529 (19 + 510 and 444 +
    // 85), 13 short of the right edge.
    setFixedSize(542, 599);
    // Child widgets inherit this size unless they set their own; the two bold headings repeat the
    // 11 themselves.
    setFont(pixelFont(font(), 11));
}

// Both creation steps must come first, because the width fitting and the focus chain below use the
// pointers they set.
void winEinstaklingur::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    EditorForms::fitLongestItems({fDagur, fManudur, ddagur, dManudur});

    // Focus order: page 0, page 1, page 3, then the window's own controls.
    QWidget* order[] = {efSuffix, fNafn,    SNafn,       efMaidenName, efNobilityTitle, efNickname,
                        fDagur,   fManudur, fAr,         fStadur,      ddagur,          dManudur,
                        dAr,      dStadur,  efPhone,     efgsm,        efemail,         efworkemail,
                        efpager,  texti,    PushButton2, pbOK,         PagePanel1,      ifkSegmentView1};
    // Each call links one neighbour pair, so 24 entries need 23 calls, starting with efSuffix to
    // fNafn. Without the chain Tab would follow the order of creation, where fManudur comes before
    // fDagur. Page 2 has no entry: its labels and buttons take no keyboard focus.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Builds the panel, its four pages and the controls on them. The panel and pages come first
// because they are the parents of the rest. Page 0 holds names, birth and death, page 1 phone and
// mail, page 2 the parents, page 3 the long text. Coordinates are the window's throughout, and the
// small helpers pass true to place() to convert them.
void winEinstaklingur::_CreateControls0() {
    auto label = [](QWidget* page, const QString& name, const QString& text, int x, int y, int w, int h,
                        Qt::Alignment align) {
        auto* l = place(new QLabel(text, page), name, x, y, w, h, true);
        // Callers give the horizontal alignment alone; vertical centring is added here.
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    auto field = [](QWidget* page, const QString& name, int x, int y, int w, int h) {
        return place(new QLineEdit(page), name, x, y, w, h, true);
    };
    auto combo = [](QWidget* page, const QString& name, const QStringList& items, int x, int y) {
        auto* c = place(new QComboBox(page), name, x, y, 80, 20, true);
        // Editable, so the text in the box may be something that is not in the list.
        c->setEditable(true);
        // Without this, Return on a typed text would add it to the list, and an entry's index
        // would no longer be sure to match its day or month.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(items);
        c->setCurrentIndex(0);
        // The box is narrower than a month's name: its open list is as wide as its longest item.
        QAbstractItemView* list = c->view();
        // Applies the style and font before measuring; otherwise the size hints could come from an
        // unstyled list.
        list->ensurePolished();
        // Adds the scroll bar and both frame edges to the longest item, so that a scrolling list
        // does not cut its text. An item 90 wide, a bar of 16 and a frame of 1 give 108, against
        // 80 for the box.
        list->setMinimumWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() +
                              2 * list->frameWidth());
        return c;
    };
    auto line = [](QWidget* page, const QString& name, int y) {
        auto* f = place(new QFrame(page), name, 19, y, 493, 1, true);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Plain);
        f->setLineWidth(1);
        QPalette pal = f->palette();
        // A plain frame line is drawn in the WindowText colour, so this keeps it black under any
        // colour scheme.
        pal.setColor(QPalette::WindowText, Qt::black);
        f->setPalette(pal);
        return f;
    };
    const auto right = Qt::AlignRight;
    const auto left = Qt::AlignLeft;

    // The panel is itself a child of the window, hence false. It ends at y 543 (49 + 494), leaving
    // 16 above the buttons.
    PagePanel1 = place(new QStackedWidget(this), QStringLiteral("PagePanel1"), kPanelLeft, kPanelTop, 510, 494, false);
    QWidget* pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(PagePanel1);
        pages[i]->setObjectName(QStringLiteral("page%1").arg(i));
        // The order of adding gives a page its index in the stack, so pages[2] is shown by index
        // 2.
        PagePanel1->addWidget(pages[i]);
    }
    PagePanel1->setCurrentIndex(0);
    QWidget* p0 = pages[0];
    QWidget* p1 = pages[1];
    QWidget* p2 = pages[2];
    QWidget* p3 = pages[3];

    StaticText14 = label(p0, QStringLiteral("StaticText14"), QStringLiteral("#"), 33, 55, 14, 20, Qt::AlignHCenter);
    fManudur = combo(p0, QStringLiteral("fManudur"), monthList(), 261, 305);
    fDagur = combo(p0, QStringLiteral("fDagur"), dayList(), 261, 274);
    // Separates birth from death: fStadur ends at y 387 and ddagur starts at 413. Line1 does the
    // same between the names and birth.
    Line4 = line(p0, QStringLiteral("Line4"), 401);
    Line1 = line(p0, QStringLiteral("Line1"), 257);
    StaticText13 = label(p0, QStringLiteral("StaticText13"), QStringLiteral("0"), 90, 55, 59, 20, left);
    StaticText8 = label(p0, QStringLiteral("StaticText8"), Tungumal::kPlace(), 154, 365, 87, 20, right);
    StaticText7 = label(p0, QStringLiteral("StaticText7"), Tungumal::kYear(), 202, 477, 32, 19, right);
    StaticText6 = label(p0, QStringLiteral("StaticText6"), Tungumal::kMonth(), 172, 445, 65, 20, right);
    StaticText5 = label(p0, QStringLiteral("StaticText5"), Tungumal::kDay(), 90, 413, 147, 20, right);
    StaticText4 = label(p0, QStringLiteral("StaticText4"), Tungumal::kYear(), 161, 335, 80, 20, right);
    StaticText3 = label(p0, QStringLiteral("StaticText3"), Tungumal::kMonth(), 172, 306, 65, 19, right);
    StaticText2 = label(p0, QStringLiteral("StaticText2"), Tungumal::kDay(), 161, 274, 80, 20, right);
    // The year of death, below Line4. The birth fields above the line begin with f, but so does
    // fNafn, which is the first name.
    dAr = field(p0, QStringLiteral("dAr"), 261, 477, 56, 22);
    fStadur = field(p0, QStringLiteral("fStadur"), 261, 365, 240, 22);
    fAr = field(p0, QStringLiteral("fAr"), 261, 335, 63, 22);
    SNafn = field(p0, QStringLiteral("SNafn"), 261, 123, 240, 21);
    fNafn = field(p0, QStringLiteral("fNafn"), 261, 89, 240, 22);
    dStadur = field(p0, QStringLiteral("dStadur"), 261, 511, 240, 22);
    StaticText15 = label(p0, QStringLiteral("StaticText15"), Tungumal::kPlace(), 137, 511, 100, 20, right);

    // A label and not an input field, so the father's name cannot be typed here. It starts empty,
    // and being disabled it is drawn greyed; efModir works the same way.
    efFadir = label(p2, QStringLiteral("efFadir"), QString(), 220, 69, 240, 22, left);
    efFadir->setEnabled(false);
    StaticText16 = label(p2, QStringLiteral("StaticText16"), Tungumal::kFather(), 120, 70, 76, 20, right);
    efModir = label(p2, QStringLiteral("efModir"), QString(), 220, 102, 240, 22, left);
    efModir->setEnabled(false);
    StaticText17 = label(p2, QStringLiteral("StaticText17"), Tungumal::kMother(), 120, 103, 76, 20, right);
    UtilityButton1 = place(new UtilityButton(p2, 2), QStringLiteral("UtilityButton1"), 464, 68, 28, 25, true);
    // Clicking the button leaves the focus where it was, and Tab skips it.
    UtilityButton1->setFocusPolicy(Qt::NoFocus);
    UtilityButton1->Action = [this] { UtilityButton1_Action(); };
    UtilityButton2 = place(new UtilityButton(p2, 2), QStringLiteral("UtilityButton2"), 464, 99, 28, 25, true);
    UtilityButton2->setFocusPolicy(Qt::NoFocus);
    UtilityButton2->Action = [this] { UtilityButton2_Action(); };
    cmFatherMenu = new QMenu(this);
    cmFatherMenu->setObjectName(QStringLiteral("cmFatherMenu"));
    // Both menus send the same ParentCommand type, so the handler, not the command, tells which
    // parent is meant. Each menu must stay tied to its own handler.
    framework::onMenuCommand<ParentCommand>(cmFatherMenu, this, [this](ParentCommand c) { cmFatherMenu_Action(c); });
    cmMotherMenu = new QMenu(this);
    cmMotherMenu->setObjectName(QStringLiteral("cmMotherMenu"));
    framework::onMenuCommand<ParentCommand>(cmMotherMenu, this, [this](ParentCommand c) { cmMotherMenu_Action(c); });

    texti = place(new QPlainTextEdit(p3), QStringLiteral("texti"), 26, 55, 496, 396, true);
    texti->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    texti->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to PushButton2 instead of typing a tab character, which would end the focus
    // chain here.
    texti->setTabChangesFocus(true);

    StaticText18 = label(p0, QStringLiteral("StaticText18"), Tungumal::kMaidenName(), 137, 157, 100, 20, right);
    StaticText19 = label(p0, QStringLiteral("StaticText19"), Tungumal::kNobilityTitle(), 137, 189, 100, 20, right);
    efNobilityTitle = field(p0, QStringLiteral("efNobilityTitle"), 261, 190, 240, 21);
    efMaidenName = field(p0, QStringLiteral("efMaidenName"), 261, 156, 240, 22);
    efNickname = field(p0, QStringLiteral("efNickname"), 261, 224, 240, 21);
    StaticText20 = label(p0, QStringLiteral("StaticText20"), Tungumal::kNickname(), 137, 223, 100, 20, right);
    efSuffix = field(p0, QStringLiteral("efSuffix"), 261, 58, 40, 22);
    // The limit also holds for text set by code: a longer suffix put into this field is cut to 5
    // characters.
    efSuffix->setMaxLength(5);
    StaticText21 = label(p0, QStringLiteral("StaticText21"), Tungumal::kSuffix(), 161, 59, 76, 20, right);
    StaticText22 = label(p0, QStringLiteral("StaticText22"), Tungumal::kFirstName(), 165, 89, 76, 20, right);
    StaticText23 = label(p0, QStringLiteral("StaticText23"), Tungumal::kLastName(), 179, 123, 58, 20, right);
    dManudur = combo(p0, QStringLiteral("dManudur"), monthList(), 261, 444);
    ddagur = combo(p0, QStringLiteral("ddagur"), dayList(), 261, 413);
    StaticText1 = label(p0, QStringLiteral("StaticText1"), Tungumal::kBirth(), 99, 264, 100, 20, left);
    // font() is the window's font, so the heading differs from the other labels in weight alone.
    // The 11 must change together with the one in Layout.
    StaticText1->setFont(pixelFont(font(), 11, true));
    // This rectangle overlaps that of StaticText5, which spans x 90 to 237. They share the space
    // because this text is aligned left and the other right.
    StaticText24 = label(p0, QStringLiteral("StaticText24"), Tungumal::kDeath(), 99, 408, 100, 20, left);
    StaticText24->setFont(pixelFont(font(), 11, true));

    efPhone = field(p1, QStringLiteral("efPhone"), 213, 70, 240, 21);
    StaticText25 = label(p1, QStringLiteral("StaticText25"), Tungumal::kPhoneNumber(), 51, 69, 150, 20, right);
    efpager = field(p1, QStringLiteral("efpager"), 213, 202, 240, 21);
    StaticText26 = label(p1, QStringLiteral("StaticText26"), Tungumal::kOtherMenu(), 51, 200, 150, 20, right);
    // This field and efemail have the same caption, kEmail, so on screen only their position tells
    // them apart: this one is the lower, at y 168 against 134.
    efworkemail = field(p1, QStringLiteral("efworkemail"), 213, 168, 240, 22);
    StaticText27 = label(p1, QStringLiteral("StaticText27"), Tungumal::kEmail(), 51, 168, 150, 20, right);
    efgsm = field(p1, QStringLiteral("efgsm"), 213, 103, 240, 21);
    StaticText28 = label(p1, QStringLiteral("StaticText28"), Tungumal::kGsmNumber(), 51, 103, 150, 20, right);
    efemail = field(p1, QStringLiteral("efemail"), 213, 134, 240, 22);
    StaticText29 = label(p1, QStringLiteral("StaticText29"), Tungumal::kEmail(), 51, 134, 150, 20, right);
}

// Makes the controls that belong to the window itself, so they stay visible whichever page is
// shown.
void winEinstaklingur::_CreateControls1() {
    pbOK = place(new QPushButton(Tungumal::kOk(), this), QStringLiteral("pbOK"), 444, 559, 85, 20, false);
    pbOK->setDefault(true); // Return confirms
    connect(pbOK, &QPushButton::clicked, this, [this] { pbOK_Action(); });
    PushButton2 =
        place(new QPushButton(Tungumal::kCancel(), this), QStringLiteral("PushButton2"), 347, 559, 85, 20, false);
    // Keeps this button from becoming the default when it gets the focus, so that role stays with
    // pbOK.
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    ifkSegmentView1 = place(new ifkSegmentView(this), QStringLiteral("ifkSegmentView1"), 19, 16, 510, 25, false);
    ifkSegmentView1->setSize(1);
    ifkSegmentView1->setStyle(1);
    ifkSegmentView1->Mode = 0;
    ifkSegmentView1->TextFont = QStringLiteral("SmallSystem");
    ifkSegmentView1->TextSize = 0;
    // Takes the focus by Tab as well as by click, which its place at the end of the focus chain
    // depends on.
    ifkSegmentView1->setFocusPolicy(Qt::StrongFocus);
    // Connected after the setters above, so a signal raised by them does not reach the handlers.
    connect(ifkSegmentView1, &ifkSegmentView::Open, this, [this] { ifkSegmentView1_Open(); });
    connect(ifkSegmentView1, &ifkSegmentView::Action, this,
            [this](SegmentViewPiecePtr piece) { ifkSegmentView1_Action(piece); });
}
