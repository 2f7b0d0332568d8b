/*
 * Builds the modal preferences dialog from controls at fixed pixel positions and moves values
 * between them and EtPreferences. The constructor creates the controls, connects them, then runs
 * the open handlers, which read the current preferences. A colour field carries its value as text
 * and shows it as its background; a mouse press on it reaches the colour picker through the event
 * filter. Edits stay in the widgets until OK copies them to Module1::preferences and saves the
 * file, while Cancel and Escape just close the dialog.
 */
#include "winPreferences.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "framework/TextUtil.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

namespace {

// The form's texts are in the system font at 11 (pixels, as every size of the layout).
QFont smallFont(QFont f) {
    // A pixel size, unlike a point size, stays in step with the pixel geometry of the controls.
    f.setPixelSize(11);
    return f;
}

// A group box without caption whose frame fills its whole rectangle, as the form places it. (The
// style's own frame starts a few pixels below the top, where a caption would stand.)
class FormGroupBox : public QGroupBox {
public:
    explicit FormGroupBox(QWidget* parent) : QGroupBox(parent) {}

protected:
    // The base paintEvent is not called, so the style draws neither frame nor title here; a
    // caption set on this box would stay invisible.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor window = palette().color(QPalette::Window);
        p.setPen(QPen(window.darker(122), 1));
        p.setBrush(window.darker(104));
        // The half-pixel inset centres the 1-pixel pen on the outermost pixels. Without it half of
        // the line would fall outside the widget and be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
};

// Names, positions and fonts a control, then returns it with its own type so that creation and
// placement fit in one expression. The group must already have its geometry, because its x and y
// are subtracted: a button given at 268,197 in a group at 10,173 lands at 258,24 inside it.
template <typename W>
W* place(W* w, const QString& name, int x, int y, int width, int height, QWidget* window, QWidget* group) {
    w->setObjectName(name);
    // Positions are given in window coordinates; a control inside a group box is placed relative to it.
    if (group)
        w->setGeometry(x - group->x(), y - group->y(), width, height);
    else
        w->setGeometry(x, y, width, height);
    w->setFont(smallFont(window->font()));
    return w;
}

// The parent must match the coordinates that place computes, so both follow the same test: the
// group when there is one, otherwise the window.
QLabel* label(const QString& name, const QString& text, int x, int y, int w, int h, QWidget* window, QWidget* group) {
    auto* l = new QLabel(text, group ? group : window);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return place(l, name, x, y, w, h, window, group);
}

// Makes a read-only field, so its text changes through showColour and chooseColour and not by
// typing. The explicit white and black palette is what shows until a colour is parsed or picked.
QLineEdit* colourField(const QString& name, int x, int y, QWidget* window, QWidget* group) {
    auto* f = new QLineEdit(group);
    f->setReadOnly(true);
    f->setFrame(true);
    f->setFocusPolicy(Qt::NoFocus);
    QPalette p = f->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    f->setPalette(p);
    return place(f, name, x, y, 142, 22, window, group);
}

} // namespace

// Hands out a reference to the stored callable, so assigning to it replaces the picker for later
// calls. The colour argument goes both ways: it holds the starting colour on entry and the chosen
// one when the result is true.
winPreferences::ColorPicker& winPreferences::colorPicker() {
    static ColorPicker picker = [](QColor& colour, const QString& prompt, QWidget* parent) {
        QColor chosen = QColorDialog::getColor(colour, parent, prompt);
        // QColorDialog returns an invalid colour on cancel; the caller's colour is then left
        // unchanged.
        if (!chosen.isValid()) return false;
        colour = chosen;
        return true;
    };
    return picker;
}

winPreferences::winPreferences(QWidget* parent) : QDialog(parent) {
    setObjectName("winPreferences");
    setWindowTitle(Tungumal::kPreferences());
    // No layout manages the controls, so the size is fixed to match their coordinates. A control
    // that is moved or added has to fit within 565 by 511.
    setFixedSize(565, 511);
    // CustomizeWindowHint with just the title hint asks for a title bar without the usual system
    // menu and close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    StaticText1 = label("StaticText1", Tungumal::kWhenDatabaseOpens(), 20, 28, 236, 20, this, nullptr);
    prefListAllItems =
        place(new QCheckBox(Tungumal::kListAllItems(), this), "prefListAllItems", 268, 28, 222, 20, this, nullptr);
    pbOk = place(new QPushButton(Tungumal::kOk(), this), "pbOk", 475, 471, 80, 20, this, nullptr);
    pbOk->setDefault(true);
    pbOk->setAutoDefault(true);

    // Each group box is placed before its children, since place reads the box's position to
    // convert theirs.
    GroupBox1 = place(new FormGroupBox(this), "GroupBox1", 10, 173, 545, 121, this, nullptr);
    StaticText3 = label("StaticText3", Tungumal::kPeopleGridColumns(), 20, 197, 236, 20, this, GroupBox1);
    rbFullnameAndBirthYear = place(new QRadioButton(Tungumal::kFullnameAndBirthYear(), GroupBox1),
                                   "rbFullnameAndBirthYear", 268, 197, 276, 20, this, GroupBox1);
    // Radio buttons with the same parent exclude each other, so this is only the starting choice:
    // checking the other button later clears it.
    rbFullnameAndBirthYear->setChecked(true);
    rbfullnameAndBirthPlace = place(new QRadioButton(Tungumal::kFullNameAndBirthplace(), GroupBox1),
                                    "rbfullnameAndBirthPlace", 268, 229, 276, 20, this, GroupBox1);
    prefYear = place(new QCheckBox(Tungumal::kYear(), GroupBox1), "prefYear", 268, 261, 222, 20, this, GroupBox1);

    // A separate parent keeps the name-order pair independent of the grid-column pair; in one
    // common parent, only one of the four buttons could be checked.
    GroupBox2 = place(new FormGroupBox(this), "GroupBox2", 10, 69, 545, 86, this, nullptr);
    StaticText4 = label("StaticText4", Tungumal::kDisplaynames(), 48, 86, 208, 20, this, GroupBox2);
    rbFirstNameLastName = place(new QRadioButton(Tungumal::kFirstnameLastname(), GroupBox2), "rbFirstNameLastName", 268,
                                86, 222, 20, this, GroupBox2);
    rbFirstNameLastName->setChecked(true);
    rbLastnameFirstName = place(new QRadioButton(Tungumal::kLastNameFirstName(), GroupBox2), "rbLastnameFirstName", 268,
                                118, 222, 20, this, GroupBox2);

    GroupBox3 = place(new FormGroupBox(this), "GroupBox3", 10, 306, 545, 153, this, nullptr);
    StaticText5 = label("StaticText5", Tungumal::kGraphicTreeViewer(), 20, 330, 236, 20, this, GroupBox3);
    efBackground = colourField("efBackground", 268, 328, this, GroupBox3);
    efFadir = colourField("efFadir", 268, 362, this, GroupBox3);
    efMother = colourField("efMother", 268, 396, this, GroupBox3);
    StaticText6 = label("StaticText6", Tungumal::kFather(), 20, 362, 236, 20, this, GroupBox3);
    StaticText7 = label("StaticText7", Tungumal::kMother(), 20, 396, 236, 20, this, GroupBox3);
    efInformation = colourField("efInformation", 268, 428, this, GroupBox3);
    StaticText8 = label("StaticText8", Tungumal::kInformation(), 20, 428, 236, 20, this, GroupBox3);

    BevelButton1 = place(new QToolButton(this), "BevelButton1", 10, 27, 22, 22, this, nullptr);
    BevelButton1->setText("*");
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    pbOk1 = place(new QPushButton(Tungumal::kCancel(), this), "pbOk1", 383, 471, 80, 20, this, nullptr);
    // Without auto-default this button does not take over as the default when focused, so Enter
    // still triggers pbOk.
    pbOk1->setAutoDefault(false);

    connect(pbOk, &QPushButton::clicked, this, [this] { pbOk_Action(); });
    connect(pbOk1, &QPushButton::clicked, this, [this] { pbOk1_Action(); });
    connect(BevelButton1, &QToolButton::clicked, this, [this] { BevelButton1_Action(); });
    // QLineEdit has no clicked signal, so the dialog watches the fields' mouse presses through its
    // event filter.
    for (QLineEdit* f : {efBackground, efFadir, efMother, efInformation}) f->installEventFilter(this);

    // The controls' open events, then the window's.
    prefListAllItems_Open();
    // These handlers can only check a button, never clear one, so they rely on the starting
    // choices made above.
    rbFullnameAndBirthYear_Open();
    rbfullnameAndBirthPlace_Open();
    prefYear_Open();
    rbFirstNameLastName_Open();
    rbLastnameFirstName_Open();
    Event_Open();
}

void winPreferences::prefListAllItems_Open() {
    if (EtPreferences::current().loadFromDB()) prefListAllItems->setChecked(true);
}

// A stored text that is neither option leaves the first button of the group selected.
void winPreferences::rbFullnameAndBirthYear_Open() {
    using C = EtPreferences::PeopleGridColumn;
    if (EtPreferences::current().peopleGridColumn() == C::BirthYear) rbFullnameAndBirthYear->setChecked(true);
}

void winPreferences::rbfullnameAndBirthPlace_Open() {
    using C = EtPreferences::PeopleGridColumn;
    if (EtPreferences::current().peopleGridColumn() == C::BirthPlace) rbfullnameAndBirthPlace->setChecked(true);
}

void winPreferences::prefYear_Open() {
    if (EtPreferences::current().yearOnly()) prefYear->setChecked(true);
}

void winPreferences::rbFirstNameLastName_Open() {
    using N = EtPreferences::NameOrder;
    if (EtPreferences::current().nameOrder() == N::FirstNameLastName) rbFirstNameLastName->setChecked(true);
}

void winPreferences::rbLastnameFirstName_Open() {
    using N = EtPreferences::NameOrder;
    if (EtPreferences::current().nameOrder() == N::LastNameFirstName) rbLastnameFirstName->setChecked(true);
}

// Runs after the controls' own handlers; it is the step that fills in the colours, and it sets
// both check boxes again from the same preferences.
void winPreferences::Event_Open() { teiknaGlugga(EtPreferences::current()); }

// The text is shown even when it is empty or cannot be parsed; in that case the palette stays as
// it was.
void winPreferences::showColour(QLineEdit* field, const QString& text) {
    field->setText(text);
    QColor c;
    if (!text.isEmpty() && framework::parseColorText(text, c)) {
        // Lightness runs from 0 to 255, and below 110 the text turns white. Pure red has 127 and
        // gets black text; a dark blue of 0,0,128 has 64 and gets white.
        QPalette p = field->palette();
        p.setColor(QPalette::Base, c);
        // Keep the text readable on dark colours.
        p.setColor(QPalette::Text, c.lightness() < 110 ? Qt::white : Qt::black);
        field->setPalette(p);
    }
}

// Takes the values as an argument so that the current preferences and the defaults can be shown by
// the same code. It changes widgets only.
void winPreferences::teiknaGlugga(const EtPreferences& values) {
    using Colour = EtPreferences::Colour;
    prefListAllItems->setChecked(values.loadFromDB());
    showColour(efBackground, values.colourText(Colour::Background));
    showColour(efFadir, values.colourText(Colour::Father));
    showColour(efMother, values.colourText(Colour::Mother));
    showColour(efInformation, values.colourText(Colour::Information));
    prefYear->setChecked(values.yearOnly());
}

bool winPreferences::chooseColour(QLineEdit* field) {
    // The picker always starts from the same colour, whatever the field shows.
    QColor colour = QColor::fromRgbF(0.65f, 0.1f, 0.4f);
    // An empty picker is treated like a cancelled one: the field keeps its colour and text.
    if (colorPicker() && colorPicker()(colour, "Background", this)) {
        QPalette p = field->palette();
        p.setColor(QPalette::Base, colour);
        p.setColor(QPalette::Text, colour.lightness() < 110 ? Qt::white : Qt::black);
        field->setPalette(p);
        // The text has to change along with the palette, because pbOk_Action stores the text and
        // not the background.
        field->setText(framework::colorText(colour));
    }
    // False after a choice and after a cancel alike, which makes eventFilter pass the mouse press
    // on to the field.
    return false;
}

bool winPreferences::efBackground_MouseDown() { return chooseColour(efBackground); }
bool winPreferences::efFadir_MouseDown() { return chooseColour(efFadir); }
bool winPreferences::efMother_MouseDown() { return chooseColour(efMother); }
bool winPreferences::efInformation_MouseDown() { return chooseColour(efInformation); }

// The picker runs inside the filter, before the field sees the press. The button is not checked,
// so a right click opens it too. Other events and objects go to the base class.
bool winPreferences::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == efBackground) return efBackground_MouseDown();
        if (watched == efFadir) return efFadir_MouseDown();
        if (watched == efMother) return efMother_MouseDown();
        if (watched == efInformation) return efInformation_MouseDown();
    }
    return QDialog::eventFilter(watched, event);
}

void winPreferences::BevelButton1_Action() {
    // Show the defaults without touching the store: only OK writes them.
    teiknaGlugga(EtPreferences::defaultsOnly());
}

void winPreferences::pbOk_Action() {
    // Without a preferences object nothing is written, and the dialog still closes as accepted.
    if (Module1::preferences) {
        using Colour = EtPreferences::Colour;
        EtPreferences& prefs = *Module1::preferences;
        prefs.setLoadFromDB(prefListAllItems->isChecked());
        // One boolean stands for each radio pair: the unchecked first button means that the second
        // is chosen.
        prefs.setGivenNameFirst(rbFirstNameLastName->isChecked());
        prefs.setBirthInPeopleGrid(rbFullnameAndBirthYear->isChecked());
        prefs.setColourText(Colour::Background, efBackground->text());
        prefs.setColourText(Colour::Father, efFadir->text());
        prefs.setColourText(Colour::Mother, efMother->text());
        prefs.setColourText(Colour::Information, efInformation->text());
        prefs.setYearOnly(prefYear->isChecked());
        // Saving comes after the setters so that the file receives all the new values, and before
        // accept, so a caller waiting for the dialog continues after the save.
        prefs.saveFile();
    }
    accept();
}

// The call names QDialog explicitly because this class overrides reject to call this method; an
// unqualified call would recurse without end.
void winPreferences::pbOk1_Action() {
    // Cancel: nothing changed here reaches the store or the file.
    QDialog::reject();
}

void winPreferences::reject() {
    // Escape and the window manager's close go the Cancel way.
    pbOk1_Action();
}
