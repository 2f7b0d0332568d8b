#pragma once
// What the family, marriage and media editors share: the dialog frame, placing controls by the
// bounds of their forms, the day and month lists and their boxes' widths, and the way they ask for
// an existing person.
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

class QComboBox;
class QDialog;
class QLabel;
class QWidget;
class EtPerson;

namespace EditorForms {

// The dialog frame every editor shares: a fixed content size, a title, no close or zoom button
// (a minimise button only when asked), application-modal. The entry operations free the editor
// once it has closed.
void dialogFrame(QDialog* dialog, const QString& name, const QString& title, int width, int height,
                 bool minimiseButton = false);

// Names a control, sets the system font at 11 pixels and places it at bounds given in the
// window's content coordinates (a control inside a group box is moved into the group's own).
template <typename W>
W* place(W* w, const QString& name, int left, int top, int width, int height);
void placeWidget(QWidget* w, const QString& name, int left, int top, int width, int height);

// A one-line label, left- (alignment 0) or right-aligned (2), black text.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height,
              int alignment);

// The day list (an empty item, then "1" to "31") and the month list (Tungumal.kNothing, then
// January to December).
QStringList dayItems();
QStringList monthItems();

// Widens each closed box (day and month popups, combo boxes) so that it shows its longest item
// whole, never below its design width. A control to the right of a box on its row that the wider
// box would cover moves right, with the controls beyond it, by just as much. Called once the form
// is built, with the box's font set.
void fitLongestItems(std::initializer_list<QComboBox*> boxes);

// The person picker as these editors ask for a person, opened on top of `over`: the chosen person,
// or nothing when the user cancelled. Replaceable (tests; the picker installs itself here). Without
// a picker nothing is chosen.
using PersonChooser = std::function<std::shared_ptr<EtPerson>(QWidget* over)>;
PersonChooser& choosePerson();

} // namespace EditorForms

template <typename W>
W* EditorForms::place(W* w, const QString& name, int left, int top, int width, int height) {
    placeWidget(w, name, left, top, width, height);
    return w;
}
