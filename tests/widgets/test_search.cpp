// The search field: live and accepted searches, the cancel button, the scope menu, recent
// searches and focus, driven by real key and mouse events.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "widgets/ifkSearchField.h"

namespace {

// A shown, active window with the search field and a second line edit to move the focus to. The
// connected signals are counted or collected here, and answerCancel is the reply the owner gives
// to CancelClicked. The lambdas capture this, so a Fixture has to stay where it was built.
struct Fixture {
    QWidget window;
    ifkSearchField* field;
    QLineEdit* other;
    int changed = 0;
    int cancelled = 0;
    bool answerCancel = false;
    std::vector<QAction*> chosen;

    Fixture() {
        window.resize(400, 100);
        // The window is the parent and deletes both child widgets, so the raw pointers need no
        // cleanup.
        field = new ifkSearchField(&window);
        field->setGeometry(10, 10, 283, 25);
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 100, 25);
        QObject::connect(field, &ifkSearchField::TextChanged, [this] { ++changed; });
        QObject::connect(field, &ifkSearchField::CancelClicked, [this](bool* handled) {
            ++cancelled;
            *handled = answerCancel;
        });
        QObject::connect(field, &ifkSearchField::MenuAction, [this](QAction* a) { chosen.push_back(a); });
        window.show();
        // Focus changes and popups in the tests depend on the window being active.
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }

    // Sends the event straight to the field at x, without Qt's search for the child under the
    // pointer. The fixed y of 12 is the middle of the field's 25 pixels.
    void mouse(QEvent::Type type, int x) {
        const QPointF local(x, 12);
        QMouseEvent e(type, local, field->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &e);
    }
    void click(int x) {
        mouse(QEvent::MouseButtonPress, x);
        mouse(QEvent::MouseButtonRelease, x);
    }
    // Takes the focus first and then sends one key click per character, so two letters mean two
    // text changes. Text already there is kept unless it is selected.
    void type(const QString& text) {
        field->editField()->setFocus();
        QTest::keyClicks(field->editField(), text);
    }
};

} // namespace

TEST(SearchField, LiveSearchRaisesOnEveryChangeAndShowsCancel) {
    Fixture f;
    f.field->setUseLiveSearch(true);
    f.type("ab");
    EXPECT_EQ(f.changed, 2);
    EXPECT_TRUE(f.field->CancelButton());
    QTest::keyClick(f.field->editField(), Qt::Key_Backspace);
    QTest::keyClick(f.field->editField(), Qt::Key_Backspace);
    // Two letters typed and two deleted make four changes. The second Backspace empties the field,
    // which also takes the cancel button away.
    EXPECT_EQ(f.changed, 4);
    EXPECT_FALSE(f.field->CancelButton());
    QTest::keyClick(f.field->editField(), Qt::Key_Return);
    // Return raises the event once more, even with live search on and nothing in the field.
    EXPECT_EQ(f.changed, 5);
}

TEST(SearchField, WithoutLiveSearchOnlyReturnRaises) {
    Fixture f;
    f.type("smith");
    EXPECT_EQ(f.changed, 0);
    // The field holds text here, but without live search that does not bring up the cancel button.
    EXPECT_FALSE(f.field->CancelButton());
    QTest::keyClick(f.field->editField(), Qt::Key_Return);
    EXPECT_EQ(f.changed, 1);
    QTest::keyClick(f.field->editField(), Qt::Key_Enter);
    // Enter on the keypad works like Return, and the event comes again although the text has not
    // changed.
    EXPECT_EQ(f.changed, 2);
    EXPECT_EQ(f.field->Text(), QString("smith"));
    f.field->setText("jones"); // code sets the text: no event
    EXPECT_EQ(f.changed, 2);
    EXPECT_EQ(f.field->Text(), QString("jones"));
}

TEST(SearchField, CancelButtonEmptiesTheTextUnlessTheOwnerHandlesIt) {
    Fixture f;
    f.field->setUseLiveSearch(true);
    f.type("abc");
    ASSERT_EQ(f.changed, 3);
    const int w = f.field->width();

    // The owner reports the click as handled, so the field has to leave the text and the search
    // alone.
    f.answerCancel = true;
    f.click(w - 10);
    EXPECT_EQ(f.cancelled, 1);
    EXPECT_EQ(f.field->Text(), QString("abc"));
    EXPECT_EQ(f.changed, 3);

    f.answerCancel = false;
    // The field is 283 wide, so this is x = 263 and the next click is x = 264, the first pixel of
    // the cancel region.
    f.click(w - 20); // just outside the cancel region
    EXPECT_EQ(f.cancelled, 1);
    f.click(w - 19);
    EXPECT_EQ(f.cancelled, 2);
    EXPECT_EQ(f.field->Text(), QString());
    EXPECT_FALSE(f.field->CancelButton());
    // Emptying three letters at once counts as a single change, from 3 to 4.
    EXPECT_EQ(f.changed, 4); // the owner refreshes its search

    f.click(w - 10); // no cancel button any more
    EXPECT_EQ(f.cancelled, 2);
}

TEST(SearchField, ScopeMenuFromTheMagnifier) {
    Fixture f;
    QMenu menu;
    QAction* first = menu.addAction("First name");
    QAction* last = menu.addAction("Last name");
    first->setCheckable(true);
    last->setCheckable(true);
    f.field->setMenu(&menu);

    // Choose the second item with the keyboard once the menu is up.
    QTimer::singleShot(50, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_TRUE(popup);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    // x = 29 still belongs to the magnifier.
    f.click(29);
    // Ends the test here if nothing was chosen, since the next line reads the first element.
    ASSERT_EQ(f.chosen.size(), 1u);
    EXPECT_EQ(f.chosen[0], last);

    // Closed without a choice: no event.
    QTimer::singleShot(50, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    });
    f.click(5);
    EXPECT_EQ(f.chosen.size(), 1u);

    // Without the magnifier, or past the icon region, the click goes to the text field.
    f.field->setSearchIcon(false);
    // The same x = 5 opened the menu a moment ago. With the icon off it puts the focus in the text
    // field, and no timer is needed.
    f.click(5);
    EXPECT_EQ(f.chosen.size(), 1u);
    EXPECT_TRUE(f.field->editField()->hasFocus());
}

TEST(SearchField, SelectedMenuItem) {
    Fixture f;
    EXPECT_EQ(f.field->SelectedMenuItem(), nullptr);
    f.field->setSelectedMenuItem(nullptr); // no menu: nothing happens
    QMenu menu;
    QAction* a = menu.addAction("a");
    QAction* b = menu.addAction("b");
    QAction* c = menu.addAction("c");
    // setChecked has no effect on an action that is not checkable.
    for (QAction* x : {a, b, c}) x->setCheckable(true);
    f.field->setMenu(&menu);
    EXPECT_EQ(f.field->SelectedMenuItem(), nullptr);
    b->setChecked(true);
    c->setChecked(true);
    // Two entries are checked, and the first in menu order is returned.
    EXPECT_EQ(f.field->SelectedMenuItem(), b);
    // Selecting one entry clears the others, so b loses its check mark.
    f.field->setSelectedMenuItem(c);
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(f.field->SelectedMenuItem(), c);
    QMenu elsewhere;
    f.field->setSelectedMenuItem(elsewhere.addAction("z"));
    // An action from another menu matches no entry, which leaves the field's own menu with nothing
    // checked.
    EXPECT_EQ(f.field->SelectedMenuItem(), nullptr);
}

TEST(SearchField, OwnerMayTakeThePress) {
    Fixture f;
    QMenu menu;
    menu.addAction("x");
    f.field->setMenu(&menu);
    int downs = 0;
    QObject::connect(f.field, &ifkSearchField::MouseDown, [&](int x, int y, bool* handled) {
        ++downs;
        // The position arrives in the field's own coordinates, just as click sent it.
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 12);
        *handled = true;
    });
    // No timer waits to close a menu here, so if one did open the test would be held up in its
    // event loop.
    f.click(10); // would pop up the menu if the owner had not taken it
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(f.chosen.empty());
}

TEST(SearchField, RecentSearchesAndFocus) {
    Fixture f;
    f.other->setFocus(); // the field may have taken the focus when the window opened
    int got = 0;
    int lost = 0;
    // Connected after the focus has moved away, so that focus events from opening the window are
    // not counted.
    QObject::connect(f.field, &ifkSearchField::GotFocus, [&] { ++got; });
    QObject::connect(f.field, &ifkSearchField::LostFocus, [&] { ++lost; });
    EXPECT_EQ(f.field->RecentSearches(), QStringList{QString()});

    f.type("Smith");
    f.other->setFocus();
    // Selects the old text so that typing replaces it; otherwise the field would hold SmithSMITH.
    f.field->editField()->selectAll();
    f.type("SMITH");
    f.other->setFocus();
    f.field->editField()->setFocus();
    f.field->editField()->clear();
    f.type("Jones");
    f.other->setFocus();
    // Typing into a field that already has the focus adds no event, so the third round counts once
    // although setFocus is called twice in it.
    EXPECT_EQ(got, 3);
    EXPECT_EQ(lost, 3);
    EXPECT_FALSE(f.field->hasKeyboardFocus());
    // A search is recorded when the focus leaves. SMITH gets no entry of its own, because case is
    // ignored in the comparison and the first spelling stays.
    EXPECT_EQ(f.field->RecentSearches(), (QStringList{"Smith", "Jones", "Jones"}));

    auto shared = std::make_shared<QStringList>(QStringList{"x"});
    f.field->setRecentSearches(shared);
    f.field->editField()->setFocus();
    f.field->editField()->clear();
    f.type("y");
    f.other->setFocus();
    EXPECT_EQ(*shared, (QStringList{"x", "y"})); // the list object itself is used
}

TEST(SearchField, DescriptiveTextShowsWhileEmptyAndUnfocused) {
    Fixture f;
    // The caption is drawn while the focus is elsewhere, so the other edit has to hold it before
    // the first two shots.
    f.other->setFocus();
    const QImage plain = f.field->grab().toImage();
    f.field->setDescriptiveText(ifkSearchField::kDefaultSearchCaption());
    EXPECT_EQ(f.field->DescriptiveText(), QString("Search"));
    const QImage withText = f.field->grab().toImage();
    EXPECT_NE(plain, withText);
    f.field->editField()->setFocus();
    const QImage focused = f.field->grab().toImage();
    EXPECT_NE(withText, focused);
    EXPECT_EQ(ifkSearchField::kDefaultSearchHelpTag(),
              QString("To start a search start typing a word or phrase in this box."));
}

TEST(SearchField, OpenIsRaisedOnceAndVisibilityFollows) {
    // Built without the Fixture, whose constructor already shows the window: the connection to
    // Open has to exist before the first show.
    QWidget window;
    auto* field = new ifkSearchField(&window);
    int opened = 0;
    QObject::connect(field, &ifkSearchField::Open, [&] { ++opened; });
    window.show();
    field->setVisible(false);
    field->setVisible(true);
    // The window was shown and the field then hidden and shown again, yet the event came a single
    // time.
    EXPECT_EQ(opened, 1);
    field->setEnabled(false);
    EXPECT_FALSE(field->editField()->isEnabled());
    field->resize(280, 32);
    // After the resize the inner edit has to be laid out again: it must end within the new width
    // of 280 and still use more than 200 of it.
    EXPECT_LE(field->editField()->geometry().right(), 280);
    EXPECT_GT(field->editField()->width(), 200);
}
