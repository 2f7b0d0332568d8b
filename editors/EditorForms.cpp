#include "editors/EditorForms.h"

#include <QDialog>
#include <QLabel>

#include "editors/winLeit.h"
#include "model/EtPerson.h"
#include "resources/Tungumal.h"

namespace EditorForms {

void dialogFrame(QDialog* dialog, const QString& name, const QString& title, int width, int height,
                 bool minimiseButton) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (minimiseButton) flags |= Qt::WindowMinimizeButtonHint;
    dialog->setWindowFlags(flags);
    dialog->setFixedSize(width, height);
    dialog->setSizeGripEnabled(false);
    dialog->setWindowModality(Qt::ApplicationModal);
}

void placeWidget(QWidget* w, const QString& name, int left, int top, int width, int height) {
    w->setObjectName(name);
    QFont f = w->font();
    f.setPixelSize(11);
    w->setFont(f);
    // Bounds are in the window's content coordinates, also for controls inside a group box.
    int x = left, y = top;
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        x -= p->x();
        y -= p->y();
    }
    w->setGeometry(x, y, width, height);
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height,
              int alignment) {
    auto* l = new QLabel(text, parent);
    l->setAlignment((alignment == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return place(l, name, left, top, width, height);
}

QStringList dayItems() {
    QStringList items{QString()};
    for (int d = 1; d <= 31; ++d) items << QString::number(d);
    return items;
}

QStringList monthItems() {
    return {Tungumal::kNothing(), Tungumal::kJanuary(),   Tungumal::kFebruary(), Tungumal::kMarch(),
            Tungumal::kApril(),   Tungumal::kMay(),       Tungumal::kJune(),     Tungumal::kJuly(),
            Tungumal::kAugust(),  Tungumal::kSeptember(), Tungumal::kOctober(),  Tungumal::kNovember(),
            Tungumal::kDecember()};
}

PersonChooser& choosePerson() {
    // The person picker, opened on top of the dialog that asks; tests put their own chooser here.
    static PersonChooser chooser = [](QWidget* over) { return winLeit::init(over); };
    return chooser;
}

} // namespace EditorForms
