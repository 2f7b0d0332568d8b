#include "editors/EditorForms.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <climits>
#include <vector>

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

namespace {

// The width of the box's text area when it is `width` wide.
int textAreaWidth(const QComboBox* box, int width) {
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    opt.rect = QRect(0, 0, width, box->height());
    opt.subControls = QStyle::SC_All;
    return box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width();
}

// What a text needs beside its advance within the text area: the closed popup draws its label one
// pixel in from either side; an editable box's line edit keeps two on either side and a cursor.
int textInsets(const QComboBox* box) { return box->isEditable() ? 2 * 2 + 2 : 2; }

void fitLongestItem(QComboBox* box) {
    box->ensurePolished();
    const QFontMetrics metrics(box->font());
    int longest = 0;
    for (int i = 0; i < box->count(); ++i) longest = std::max(longest, metrics.horizontalAdvance(box->itemText(i)));
    const int needed = longest + textInsets(box);
    const QRect was = box->geometry();
    int width = was.width();
    while (textAreaWidth(box, width) < needed && width < was.width() + needed) ++width;
    if (width == was.width()) return;
    box->resize(width, was.height());

    // The controls beyond the box's old right edge on its row move together, so that the nearest
    // one starts where the box now ends.
    QWidget* parent = box->parentWidget();
    if (!parent) return;
    std::vector<QWidget*> row;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == box || w->isWindow()) continue;
        const QRect g = w->geometry();
        if (g.left() > was.right() && g.top() <= was.bottom() && g.bottom() >= was.top()) row.push_back(w);
    }
    int nearest = INT_MAX;
    for (QWidget* w : row) nearest = std::min(nearest, w->x());
    const int shift = box->geometry().right() + 1 - nearest;
    if (row.empty() || shift <= 0) return;
    for (QWidget* w : row) w->move(w->x() + shift, w->y());
}

} // namespace

void fitLongestItems(std::initializer_list<QComboBox*> boxes) {
    for (QComboBox* box : boxes)
        if (box) fitLongestItem(box);
}

PersonChooser& choosePerson() {
    // The person picker, opened on top of the dialog that asks; tests put their own chooser here.
    static PersonChooser chooser = [](QWidget* over) { return winLeit::init(over); };
    return chooser;
}

} // namespace EditorForms
