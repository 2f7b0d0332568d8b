#pragma once
// What a closed combo box shows: whether each of its items fits whole, and whether the box covers
// a control beside it.
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace testsupport {

// The items the closed box cuts, each made the current item in turn: a popup draws its text in the
// style's edit field, one pixel in from either side; an editable box shows it in its line edit,
// scrolled to the cursor at its end when it does not fit. The box's window must have been shown.
inline QStringList itemsCut(QComboBox* box) {
    QStringList cut;
    const int was = box->currentIndex();
    for (int i = 0; i < box->count(); ++i) {
        box->setCurrentIndex(i);
        const QString text = box->itemText(i);
        const int advance = QFontMetrics(box->font()).horizontalAdvance(text);
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.editable = box->isEditable();
        opt.frame = box->hasFrame();
        opt.currentText = text;
        opt.subControls = QStyle::SC_All;
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
        bool whole = field.width() - 2 >= advance;
        if (QLineEdit* edit = box->lineEdit()) {
            edit->setCursorPosition(int(text.size()));
            edit->grab(); // painting scrolls the text to the cursor
            // Unscrolled, the cursor at the end (the middle of its rectangle) stands right of the text.
            const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            whole = whole && cursor.center().x() >= advance && cursor.center().x() < edit->width();
        }
        if (!whole) cut << text;
    }
    box->setCurrentIndex(was);
    return cut;
}

// The controls beside the box (its siblings) that it covers.
inline QStringList coveredBy(const QComboBox* box) {
    QStringList names;
    for (QObject* o : box->parentWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != box && !w->isWindow() && !w->isHidden() && w->geometry().intersects(box->geometry()))
            names << w->objectName();
    }
    return names;
}

} // namespace testsupport
