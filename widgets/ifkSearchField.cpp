/*
 * Surrounds a frameless line edit with a painted frame, magnifier and cancel button, and turns its
 * edits, focus changes and mouse presses into the control's signals. Presses on the line edit come
 * through the event filter and presses beside it through mousePressEvent; both meet in
 * handlePress, in control coordinates. Update places the line edit again whenever the size, the
 * icons or the enabled state change. The scans of menu items and recent searches yield to the
 * event loop, so they hold guarded or shared pointers to what they walk through.
 */
#include "ifkSearchField.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionFrame>

#include "framework/Localization.h"
#include "framework/Thread.h"

namespace {

// Grey, italic descriptive text painted over the empty field while it has no focus.
class SearchLineEdit : public QLineEdit {
public:
    explicit SearchLineEdit(QWidget* parent) : QLineEdit(parent) {}
    QString descriptive;

protected:
    void paintEvent(QPaintEvent* e) override {
        QLineEdit::paintEvent(e);
        // Focus alone hides the text, even before anything is typed.
        if (!text().isEmpty() || hasFocus() || descriptive.isEmpty()) return;
        QPainter p(this);
        QFont f = font();
        f.setItalic(true);
        p.setFont(f);
        p.setPen(QColor(136, 136, 136));
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
        const QMargins m = textMargins();
        r = r.marginsRemoved(m).adjusted(2, 0, 0, 0);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(descriptive, Qt::ElideRight, r.width()));
    }
};

// The menu's items, guarded: the scans yield, and an item may go away meanwhile.
QList<QPointer<QAction>> menuItems(const QMenu* menu) {
    QList<QPointer<QAction>> items;
    for (QAction* a : menu->actions()) items.append(a);
    return items;
}

constexpr int kIconRegion = 30; // a press left of this opens the scope menu
constexpr int kCancelRegion = 20; // a press in the last 20 pixels hits the cancel button

} // namespace

ifkSearchField::ifkSearchField(QWidget* parent) : QWidget(parent) {
    // The control takes no focus itself; the line edit inside does.
    setFocusPolicy(Qt::NoFocus);
    resize(120, 24);
    auto* field = new SearchLineEdit(this);
    MyEditField = field;
    field->setObjectName(QStringLiteral("MyEditField"));
    field->setFrame(false);
    QPalette pal = field->palette();
    // The rounded background is painted by the control behind the line edit, and an opaque base
    // would cover it.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Qt::black);
    field->setPalette(pal);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->installEventFilter(this);
    // textEdited reports the user's edits only, so text set from code does not start a search.
    connect(field, &QLineEdit::textEdited, this, &ifkSearchField::editTextEdited);
    // Return raises TextChanged whether or not live search is on.
    connect(field, &QLineEdit::returnPressed, this, [this] { emit TextChanged(); });
    setAttribute(Qt::WA_Hover, true);
    Update();
}

QString ifkSearchField::kDefaultSearchCaption() {
    return framework::localizedString(QStringLiteral("ifkSearchField.kDefaultSearchCaption"), QStringLiteral("Search"));
}

QString ifkSearchField::kDefaultSearchHelpTag() {
    return framework::localizedString(QStringLiteral("ifkSearchField.kDefaultSearchHelpTag"),
                                      QStringLiteral("To start a search start typing a word or phrase in this box."));
}

QString ifkSearchField::Text() const { return MyEditField->text(); }

void ifkSearchField::setText(const QString& text) {
    MyEditField->setText(text); // setText raises no textEdited, so no TextChanged either
    // Without live search the cancel button keeps its state; it is turned on only here and in
    // editTextEdited, both under live search.
    if (museLiveSearch) setCancelButton(!text.isEmpty());
}

QStringList ifkSearchField::RecentSearches() const {
    QStringList list;
    // The local pointer keeps this list alive if setRecentSearches replaces it during a yield, and
    // the size is read again on each round because the list may change.
    if (const std::shared_ptr<QStringList> recent = IntRecentSearches) {
        for (qsizetype i = 0; i < recent->size(); ++i) {
            list.append(recent->at(i));
            framework::yieldToEventLoop();
        }
    }
    list.append(Text());
    return list;
}

void ifkSearchField::setRecentSearches(std::shared_ptr<QStringList> list) {
    // Null becomes a fresh empty list, because editLostFocus uses the pointer without a check.
    IntRecentSearches = list ? std::move(list) : std::make_shared<QStringList>();
}

void ifkSearchField::Update() {
    // At width 120 with both icons the line edit gets 120 - 24 - 22 = 74 pixels; without the
    // cancel button, 120 - 24 - 7 = 89. A control narrower than its margins gives width 0 rather
    // than a negative one.
    const int left = mSearchIcon ? 24 : 7;
    const int right = mCancelButton ? kCancelRegion + 2 : 7;
    const int h = std::min(height() - 2, MyEditField->sizeHint().height());
    MyEditField->setGeometry(left, (height() - h) / 2, std::max(0, width() - left - right), h);
    // A child disabled explicitly is not enabled again with its parent, so this call must run on
    // both changes; changeEvent sees to that.
    MyEditField->setEnabled(isEnabled());
    QWidget::update();
}

void ifkSearchField::setVisible(bool visible) {
    QWidget::setVisible(visible);
    Update();
}

QAction* ifkSearchField::SelectedMenuItem() const {
    if (!mMenu) return nullptr;
    for (const QPointer<QAction>& a : menuItems(mMenu)) {
        // An item deleted during a yield reads as null here and is passed over.
        if (a && a->isChecked()) return a;
        framework::yieldToEventLoop();
    }
    return nullptr;
}

// Passing null, or an action that is not in the menu, unchecks every item.
void ifkSearchField::setSelectedMenuItem(QAction* item) {
    if (!mMenu) return;
    for (const QPointer<QAction>& a : menuItems(mMenu)) {
        if (!a) continue;
        if (a == item) {
            // Only checkable actions can be checked, so the chosen item is made checkable first.
            a->setCheckable(true);
            a->setChecked(true);
        } else {
            a->setChecked(false);
        }
        framework::yieldToEventLoop();
    }
}

void ifkSearchField::setSearchIcon(bool on) {
    mSearchIcon = on;
    Update();
}

void ifkSearchField::setCancelButton(bool on) {
    mCancelButton = on;
    Update();
}

void ifkSearchField::setDescriptiveText(const QString& text) {
    mDescriptiveText = text;
    // The cast holds because the constructor creates this very type and nothing replaces it.
    static_cast<SearchLineEdit*>(MyEditField)->descriptive = text;
    // The line edit paints this text itself, so it is the one to repaint.
    MyEditField->update();
}

void ifkSearchField::setMenu(QMenu* menu) {
    mMenu = menu;
    QWidget::update();
}

// At width 120 the button is hit from x 101 on; while it is hidden, nothing is.
bool ifkSearchField::inCancelRegion(int x) const { return x > width() - kCancelRegion && mCancelButton; }

void ifkSearchField::editTextEdited(const QString& text) {
    if (!museLiveSearch) return;
    setCancelButton(!text.isEmpty());
    emit TextChanged();
}

void ifkSearchField::editGotFocus() {
    IhaveFocus = true;
    QWidget::update();
    emit GotFocus();
}

void ifkSearchField::editLostFocus() {
    // Copied before the scan, since the field's text may change while the loop yields.
    const QString t = MyEditField->text();
    if (!t.isEmpty()) {
        const std::shared_ptr<QStringList> recent = IntRecentSearches;
        bool known = false;
        for (qsizetype i = 0; i < recent->size(); ++i) {
            // Case is ignored: with "Smith" in the list, leaving the field with "smith" adds
            // nothing, and the first spelling stays.
            if (recent->at(i).compare(t, Qt::CaseInsensitive) == 0) {
                known = true;
                break;
            }
            framework::yieldToEventLoop();
        }
        if (!known) recent->append(t);
    }
    QWidget::update();
    emit LostFocus();
    // Cleared after the signal, so LostFocus handlers still find hasKeyboardFocus() true. The
    // repaint requested above is only scheduled and normally runs after this.
    IhaveFocus = false;
}

bool ifkSearchField::eventFilter(QObject* watched, QEvent* e) {
    if (watched == MyEditField) {
        switch (e->type()) {
        case QEvent::FocusIn: editGotFocus(); break;
        case QEvent::FocusOut: editLostFocus(); break;
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            // The event is in the line edit's coordinates, but the regions are measured on the
            // control: with the line edit at x 24, a press at its x 5 is 29 and still opens the
            // scope menu.
            const QPoint p = MyEditField->mapTo(this, me->position().toPoint());
            // Returning true keeps the press from the line edit, so its caret does not move; the
            // focus events above go on to it.
            if (handlePress(p.x(), p.y(), me->button())) return true;
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// The owner is asked first, for any button; the control's own regions answer only to the left one.
// False leaves the press to the caller: the filter lets the line edit have it, and mousePressEvent
// moves the focus there.
bool ifkSearchField::handlePress(int x, int y, Qt::MouseButton button) {
    bool handled = false;
    emit MouseDown(x, y, &handled);
    if (handled) return true;
    if (button != Qt::LeftButton) return false;
    if (inCancelRegion(x)) {
        Update(); // the click takes effect on release
        return true;
    }
    if (x < kIconRegion && mSearchIcon && mMenu) {
        Update();
        // The menu runs its own event loop, in which this control may be deleted; after that no
        // member may be touched.
        QPointer<ifkSearchField> self(this);
        QAction* chosen = mMenu->exec(mapToGlobal(QPoint(0, height())));
        if (!self) return true;
        if (chosen) emit MenuAction(chosen);
        Update();
        return true;
    }
    return false; // the text field handles it
}

void ifkSearchField::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (handlePress(int(e->position().x()), int(e->position().y()), e->button())) return;
    // Beside the text field the click still goes to it.
    MyEditField->setFocus(Qt::MouseFocusReason);
    // Puts the caret after the last character without selecting anything.
    MyEditField->end(false);
}

void ifkSearchField::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() == Qt::LeftButton && inCancelRegion(int(e->position().x()))) {
        bool handled = false;
        emit CancelClicked(&handled);
        if (!handled) {
            // Clearing from code raises no textEdited, so the button and the signal are handled
            // here, with or without live search.
            MyEditField->setText(QString());
            setCancelButton(false);
            emit TextChanged();
        }
    }
    Update();
}

void ifkSearchField::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Update();
}

void ifkSearchField::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    Update();
}

void ifkSearchField::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) Update();
}

void ifkSearchField::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Update();
    if (m_opened) return;
    // Set before the signal, so a handler that hides and shows the control does not raise Open
    // again.
    m_opened = true;
    emit Open();
}

void ifkSearchField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A 1 pixel pen centred 1.5 pixels in covers exactly the second pixel row, which keeps the
    // straight edges sharp.
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // At height 24 the frame is 21 high and the radius 10.5, giving fully round ends; taller
    // controls stop at 11.
    const qreal radius = std::min<qreal>(frame.height() / 2, 11);
    const bool enabled = isEnabled();
    p.setBrush(enabled ? QColor(255, 255, 255) : QColor(244, 244, 244));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawRoundedRect(frame, radius, radius);
    if (IhaveFocus) {
        QColor ring = QApplication::palette().color(QPalette::Highlight);
        ring.setAlpha(150);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ring, 2.5));
        p.drawRoundedRect(frame.adjusted(-0.5, -0.5, 0.5, 0.5), radius, radius);
    }
    const qreal cy = height() / 2.0;
    if (mSearchIcon) {
        // Magnifier; with a scope menu a small arrow beside it.
        const QColor ink(110, 110, 110);
        p.setPen(QPen(ink, 1.6));
        p.setBrush(Qt::NoBrush);
        // Lens, handle and arrow end at x 21, left of the line edit, which starts at 24 when the
        // icon shows.
        p.drawEllipse(QPointF(10.5, cy - 1.5), 4, 4);
        p.drawLine(QPointF(13.4, cy + 1.4), QPointF(16.5, cy + 4.5));
        if (mMenu) {
            QPainterPath arrow;
            arrow.moveTo(17, cy - 3);
            arrow.lineTo(21, cy - 3);
            arrow.lineTo(19, cy - 0.5);
            arrow.closeSubpath();
            p.fillPath(arrow, ink);
        }
    }
    if (mCancelButton) {
        // At width 120 the centre is x 109 and the disc reaches from 102.5 to 115.5, within the
        // area inCancelRegion accepts.
        const QPointF c(width() - kCancelRegion / 2.0 - 1, cy);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(160, 160, 160));
        p.drawEllipse(c, 6.5, 6.5);
        p.setPen(QPen(QColor(255, 255, 255), 1.6));
        p.drawLine(c + QPointF(-2.6, -2.6), c + QPointF(2.6, 2.6));
        p.drawLine(c + QPointF(-2.6, 2.6), c + QPointF(2.6, -2.6));
    }
}
