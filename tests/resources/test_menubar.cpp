/*
 * Exercises the menu bar from its description to the handlers that act on it. MenuBar1 holds menus
 * and items by name; installOn or createMenuBar turns them into Qt actions, and a triggered action
 * is sent by its item name to the window's handler, then to the application's. The same two
 * handlers decide which rows are enabled, except that Cut, Copy and Paste go to a focused text
 * field first. The tests use FakeHandler on either side and read back the names it recorded.
 * Enabled states are read after a menu's aboutToShow or after refreshMenuBar, since those bring
 * them up to date.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "framework/Menu.h"
#include "resources/MenuBar1.h"
#include "resources/Tungumal.h"
#include "translated_strings.h"

namespace {

// A handler that owns a set of item names and records what it was asked to do.
class FakeHandler : public framework::MenuHandler {
public:
    explicit FakeHandler(QStringList names) : m_names(std::move(names)) {}
    // Compares with sameMenuName, so a handler built with "fileQUIT" also claims "FileQuit".
    bool handlesMenuItem(const QString& name) const override {
        for (const QString& n : m_names)
            if (framework::sameMenuName(n, name)) return true;
        return false;
    }
    // Records the name exactly as it arrives, which lets a test see the spelling used in the
    // dispatch, and returns true to report the item as handled.
    bool menuItemAction(const QString& name) override {
        actions << name;
        return true;
    }
    // Unlike handlesMenuItem this is an exact, case-sensitive lookup, so names put in disabled
    // must be spelled as the menu bar spells them.
    bool menuItemEnabled(const QString& name) const override { return !disabled.contains(name); }

    QStringList actions;
    QSet<QString> disabled;

private:
    QStringList m_names;
};

// The application's handler is global: each test installs its own and clears it at the end.
class MenuBarTest : public ::testing::Test {
protected:
    // The handlers are locals of the test bodies and are gone by now; leaving the pointer set
    // would let the next test reach a destroyed object.
    void TearDown() override { framework::setApplicationMenuHandler(nullptr); }
};

// findChild searches the whole object tree below the bar, so rows inside submenus are found as
// well. It gives null for an unknown name.
QAction* action(QMenuBar* bar, const QString& name) { return bar->findChild<QAction*>(name); }

// Looks through the bar's top level only, matching the object name of the action that opens the
// menu. Submenus such as EinstaklingurTakaburt are reached through action() and its menu()
// instead.
QMenu* menu(QMenuBar* bar, const QString& name) {
    for (QAction* a : bar->actions())
        if (a->objectName() == name) return a->menu();
    return nullptr;
}

} // namespace

TEST_F(MenuBarTest, MenusItemsCaptionsAndShortcuts) {
    auto bar = MenuBar1::instance();
    // Two calls must give the same object: the other tests install bars from this one shared
    // description.
    EXPECT_EQ(bar, MenuBar1::instance());

    QStringList menuNames, menuCaptions;
    for (const auto& m : bar->menus()) {
        menuNames << m.name;
        menuCaptions << m.caption;
    }
    EXPECT_EQ(menuNames,
              QStringList({"FileMenu", "EditMenu", "EinstaklingurMenu", "AnnaMenu", "WindowMenu", "HelpMenu"}));
    EXPECT_EQ(menuCaptions, QStringList({"File", "Edit", "Person", "Other", "Window", "Help"}));
    EXPECT_TRUE(bar->menus().back().children.empty()); // Help has no items

    // The list is flat and in menu order. Items of a submenu stand at the submenu's place, the
    // separator is listed under its own name, and the names of the submenus themselves
    // (TungumalkOtherMenukSaveAs, EinstaklingurTakaburt) are left out.
    EXPECT_EQ(bar->itemNames(), QStringList({"FileBtavi",
                                             "SkrOpna",
                                             "NrgagnagrunnurLindvarGagnagrunnur",
                                             "NrgagnagrunnurFrGEDCOMskr",
                                             "FlytjaUtHtml",
                                             "TungumalkFileMenukExportGedcom",
                                             "kSaveAsPNG",
                                             "kSaveAsJPG",
                                             "TungumalkFileMenuPrint",
                                             "UntitledSeparator",
                                             "SkraLokaGlugga",
                                             "FileQuit",
                                             "EditCut",
                                             "EditCopy",
                                             "EditPaste",
                                             "BreytaVeljaallt",
                                             "BreytaFinna",
                                             "finnaHofud",
                                             "BreytaSkrFjlskyldu",
                                             "TungumalkEditMenuPreferences",
                                             "EinstaklingurBreyta",
                                             "EinstaklingurEya",
                                             "EinstaklingurRekja",
                                             "EinstaklingurNijar",
                                             "EinstaklingurForfeur",
                                             "kRemovekParents",
                                             "TakaburtFur",
                                             "TakaburtMur",
                                             "TakaburtAfkvmi",
                                             "AnnaAfmli",
                                             "TungumalkOtherMenukSources",
                                             "ForFedraSkyrsla",
                                             "AfkomendaSkyrsla",
                                             "aettartala",
                                             "AppleUmLindvar",
                                             "WindowMinimize",
                                             "WindowZoom",
                                             "WindowHide"}));
    // A name that the bar does not contain gives a null entry.
    EXPECT_FALSE(bar->find("TungumalkOtherMenukStatistic"));

    struct Case {
        const char* name;
        // A QString rather than a plain literal, because one row takes its expected caption from
        // Tungumal::kEditMenu().
        QString caption;
        const char* shortcut;
    };
    // Includes two submenu rows that itemNames() leaves out, so find() has to reach those as well
    // as the plain items.
    const Case cases[] = {
        {"FileBtavi", "Add Person", "Ctrl+N"},
        {"SkrOpna", "Open", "Ctrl+O"},
        {"TungumalkOtherMenukSaveAs", "Save as", ""},
        {"kSaveAsPNG", "PNG", ""},
        {"kSaveAsJPG", "JPG", ""},
        {"TungumalkFileMenuPrint", "Print", "Ctrl+P"},
        {"UntitledSeparator", "-", ""},
        {"SkraLokaGlugga", "Close Window", "Ctrl+W"},
        {"FileQuit", "Quit", "Ctrl+Q"},
        {"EditCut", "Cut", "Ctrl+X"},
        {"EditCopy", "Copy", "Ctrl+C"},
        {"EditPaste", "Paste", "Ctrl+V"},
        {"BreytaVeljaallt", "Select All", "Ctrl+A"},
        {"BreytaFinna", "Find", "Ctrl+F"},
        {"TungumalkEditMenuPreferences", "Preferences", "Ctrl+,"},
        {"EinstaklingurBreyta", Tungumal::kEditMenu(), "Ctrl+B"},
        {"EinstaklingurEya", "Delete", "Ctrl+Del"},
        {"EinstaklingurTakaburt", "Remove", ""},
        {"kRemovekParents", "Parents", ""},
        {"TakaburtAfkvmi", "Children", ""},
        {"AppleUmLindvar", "About Eyk", ""},
        {"WindowMinimize", "Minimize", "Ctrl+M"},
        {"WindowZoom", "Zoom", ""},
        {"WindowHide", "Hide", "Ctrl+H"},
    };
    for (const Case& c : cases) {
        const framework::MenuEntry* e = bar->find(c.name);
        // Must stop here on a missing entry, since the next lines read through the pointer.
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->caption, c.caption) << c.name;
        EXPECT_EQ(e->shortcut, c.shortcut) << c.name;
    }
    EXPECT_EQ(bar->find("filequit")->role, framework::MenuEntry::Role::Quit); // names ignore case
    EXPECT_EQ(bar->find("TungumalkEditMenuPreferences")->role, framework::MenuEntry::Role::Preferences);
    EXPECT_EQ(bar->find("AppleUmLindvar")->role, framework::MenuEntry::Role::About);
}

TEST_F(MenuBarTest, BuiltBarHasEveryItemAndNoShortcutTwice) {
    QMainWindow w;
    // The null handler is enough here, since the test reads the built actions and triggers none of
    // them.
    MenuBar1::instance()->installOn(&w, nullptr);
    QMenuBar* bar = w.menuBar();
    QSet<QString> seen;
    for (const QString& name : MenuBar1::instance()->itemNames()) {
        QAction* a = action(bar, name);
        ASSERT_TRUE(a) << name.toStdString();
        // Rows without a shortcut share the same empty key; without this skip the second of them
        // would count as a duplicate.
        if (a->isSeparator() || a->shortcut().isEmpty()) continue;
        // PortableText gives the same spelling on each platform and in each language, for example
        // "Ctrl+N", so equal shortcuts compare equal as strings.
        const QString key = a->shortcut().toString(QKeySequence::PortableText);
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.insert(key);
    }
    // The fifteen are Ctrl with N, O, P, W, Q, X, C, V, A, F, comma, B, Del, M and H. An item
    // added with a new shortcut has to raise this number.
    EXPECT_EQ(seen.size(), 15);
    ASSERT_TRUE(menu(bar, "HelpMenu"));
    EXPECT_TRUE(menu(bar, "HelpMenu")->actions().isEmpty());
    QAction* removeMenu = action(bar, "EinstaklingurTakaburt");
    // The first half guards the second: menu() is not called when the action was not found.
    ASSERT_TRUE(removeMenu && removeMenu->menu());
    EXPECT_EQ(removeMenu->menu()->actions().size(), 4);
}

TEST_F(MenuBarTest, ItemsGoToTheWindowFirstThenTheApplication) {
    FakeHandler app({"WindowMinimize", "WindowZoom", "WindowHide", "FileQuit"});
    // Both handlers claim FileQuit, this one in another spelling, so the item shows which side is
    // asked first.
    FakeHandler window({"FileBtavi", "fileQUIT"});
    framework::setApplicationMenuHandler(&app);

    QMainWindow w;
    MenuBar1::instance()->installOn(&w, &window);
    QMenuBar* bar = w.menuBar();

    action(bar, "FileBtavi")->trigger();
    action(bar, "FileQuit")->trigger();
    action(bar, "WindowZoom")->trigger();
    // The window wins FileQuit, and the name arrives in the menu's spelling, not in the "fileQUIT"
    // the handler was given.
    EXPECT_EQ(window.actions, QStringList({"FileBtavi", "FileQuit"}));
    EXPECT_EQ(app.actions, QStringList({"WindowZoom"}));

    // Nobody handles Paste: choosing it does nothing.
    EXPECT_FALSE(framework::dispatchMenuItem(&window, "EditPaste"));
    // Two actions for the window and one for the application from the triggers above; the refused
    // Paste has added none.
    EXPECT_EQ(window.actions.size() + app.actions.size(), 3);
}

// Every row of a built bar carries its item name in its data and is routed by it; the caption is
// only shown. A bar built under a translation (here one that gives several rows the same caption)
// shows the translated captions and each row still reaches its own item.
TEST_F(MenuBarTest, RowsCarryTheirItemNameAndAreRoutedByIt) {
    testsupport::TranslatedStrings strings({{"Tungumal.kFileOpenMenu", QStringLiteral("Opna")},
                                            {"Tungumal.kCut", QStringLiteral("Klippa")},
                                            {"Tungumal.kCopy", QStringLiteral("Afrita")},
                                            {"Tungumal.kFather", QStringLiteral("Foreldri")},
                                            {"Tungumal.kMother", QStringLiteral("Foreldri")},
                                            {"Tungumal.kParents", QStringLiteral("Foreldri")}});
    ASSERT_TRUE(strings.loaded());
    // A separate bar instead of instance(): the shared one may already have been built with the
    // English captions by an earlier test. The translated strings have to be in place before this
    // line.
    MenuBar1 translated;
    const QStringList names = translated.itemNames();
    // Claims each item of the bar, so that a wrongly routed row is recorded under the wrong name
    // instead of vanishing.
    FakeHandler handler(names);
    QMainWindow w;
    translated.installOn(&w, &handler);
    QMenuBar* bar = w.menuBar();

    struct Case {
        const char* name;
        QString caption;
    };
    // Quit has no entry in the translation above and keeps its English caption.
    for (const Case& c : {Case{"SkrOpna", "Opna"}, Case{"EditCut", "Klippa"}, Case{"EditCopy", "Afrita"},
                          Case{"kRemovekParents", "Foreldri"}, Case{"TakaburtFur", "Foreldri"},
                          Case{"TakaburtMur", "Foreldri"}, Case{"FileQuit", "Quit"}})
        EXPECT_EQ(action(bar, c.name)->text(), c.caption) << c.name;

    for (const QString& name : names) {
        QAction* a = action(bar, name);
        ASSERT_TRUE(a) << name.toStdString();
        // The separator is in itemNames() and has an action of its own, but it carries no item
        // name and is not triggered.
        if (a->isSeparator()) {
            EXPECT_TRUE(framework::menuItemNameOf(a).isEmpty());
            continue;
        }
        EXPECT_EQ(a->data().toString(), name);
        EXPECT_EQ(framework::menuItemNameOf(a), name);
        // Cleared in each round, so the comparison below also fails when one trigger is delivered
        // twice.
        handler.actions.clear();
        a->trigger();
        EXPECT_EQ(handler.actions, QStringList{name});
    }
    // A submenu's own row is no item.
    EXPECT_TRUE(framework::menuItemNameOf(action(bar, "EinstaklingurTakaburt")).isEmpty());
}

// Pop-up menus: each row carries its command in its data; rows with one caption, a row renamed
// after it was added and a row without a command are told apart by the command alone.
TEST_F(MenuBarTest, PopupRowsActByTheirCommand) {
    enum class Command { First, Second, Third };
    // Hides the helper function menu() for the rest of this test.
    QMenu menu;
    QObject owner;
    std::vector<Command> chosen;
    // Connected before the menu has a row, so the callback has to cover rows that are added later.
    framework::onMenuCommand<Command>(&menu, &owner, [&chosen](Command c) { chosen.push_back(c); });
    QAction* first = framework::addMenuCommand(&menu, "Same", Command::First);
    QAction* second = framework::addMenuCommand(&menu, "Same", Command::Second);
    QAction* separator = menu.addSeparator();
    QAction* plain = menu.addAction("Third"); // no command
    QAction* third = framework::addMenuCommand(&menu, "Third", Command::Third);
    third->setText("Renamed");

    // First has the value 0, which is a valid command. That is why a row without a command reports
    // -1 and not 0.
    EXPECT_EQ(framework::menuCommandOf(first), int(Command::First));
    EXPECT_EQ(framework::menuCommandOf(separator), -1);
    EXPECT_EQ(framework::menuCommandOf(plain), -1);
    EXPECT_EQ(framework::menuCommandOf(nullptr), -1);
    // Four rows are triggered but three commands arrive: the plain row adds nothing. Had its
    // missing command been read as 0, First would appear twice.
    for (QAction* a : {second, plain, third, first}) a->trigger();
    EXPECT_EQ(chosen, (std::vector<Command>{Command::Second, Command::Third, Command::First}));
}

TEST_F(MenuBarTest, MenusEnableWhatTheWindowOrTheApplicationHandles) {
    FakeHandler app({"WindowMinimize", "WindowZoom", "WindowHide"});
    FakeHandler window({"FileBtavi", "EinstaklingurEya", "kRemovekParents"});
    // The handler still claims this item but reports it as not available, which is a different
    // case from an item that nobody claims.
    window.disabled.insert("EinstaklingurEya");
    framework::setApplicationMenuHandler(&app);

    QMainWindow w;
    MenuBar1::instance()->installOn(&w, &window);
    QMenuBar* bar = w.menuBar();

    QMenu* file = menu(bar, "FileMenu");
    ASSERT_TRUE(file);
    // Emitted by hand in place of opening the menu; this is the moment at which the rows take
    // their enabled state from the handlers.
    emit file->aboutToShow();
    EXPECT_TRUE(action(bar, "FileBtavi")->isEnabled());
    // Claimed by neither handler, so the row is switched off.
    EXPECT_FALSE(action(bar, "SkrOpna")->isEnabled());
    QMenu* window_ = menu(bar, "WindowMenu");
    emit window_->aboutToShow();
    // The window does not claim this item; the application's claim alone enables it.
    EXPECT_TRUE(action(bar, "WindowHide")->isEnabled());

    QMenu* person = menu(bar, "EinstaklingurMenu");
    emit person->aboutToShow();
    EXPECT_FALSE(action(bar, "EinstaklingurEya")->isEnabled()); // handled, but its own test says no
    EXPECT_TRUE(action(bar, "kRemovekParents")->isEnabled());
    EXPECT_FALSE(action(bar, "TakaburtFur")->isEnabled());
    EXPECT_TRUE(action(bar, "EinstaklingurTakaburt")->isEnabled()); // one of its items is available
    // Opening the menu settles the submenu's own row too: neither PNG nor JPG is claimed, so Save
    // as is off.
    emit file->aboutToShow();
    EXPECT_FALSE(action(bar, "TungumalkOtherMenukSaveAs")->isEnabled()); // none of its items is

    window.disabled.clear();
    // The state is worked out afresh at each opening, so a row that was off comes back once its
    // handler allows it.
    emit person->aboutToShow();
    EXPECT_TRUE(action(bar, "EinstaklingurEya")->isEnabled());

    // A window whose own test changes refreshes its bar without a menu being opened.
    window.disabled.insert("EinstaklingurEya");
    framework::refreshMenuBar(bar);
    EXPECT_FALSE(action(bar, "EinstaklingurEya")->isEnabled());

    // A window without a handler still gets the application's items.
    QMainWindow other;
    // The same shared description now serves a second window. Its bar must not consult the first
    // window's handler, which is why FileBtavi is off below although the first window claims it.
    MenuBar1::instance()->installOn(&other, nullptr);
    framework::refreshMenuBar(other.menuBar());
    EXPECT_TRUE(action(other.menuBar(), "WindowMinimize")->isEnabled());
    EXPECT_FALSE(action(other.menuBar(), "FileBtavi")->isEnabled());
}

TEST_F(MenuBarTest, ShortcutsReachTheHandler) {
    FakeHandler window({"FileBtavi", "EinstaklingurEya", "EditCut"});
    QMainWindow w;
    MenuBar1::instance()->installOn(&w, &window);
    w.show();
    w.activateWindow();
    // Qt delivers shortcuts to the active window, so without this wait the key presses below could
    // be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Delete, Qt::ControlModifier);
    // This window has no focused text field, so Ctrl+X reaches the handler like any other item.
    QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(window.actions, QStringList({"FileBtavi", "EinstaklingurEya", "EditCut"}));
}

// Cut, Copy and Paste follow the focused text field of the window whose bar they are in (a main
// window, or a dialog with a bar of its own): enabled by what the field can do and acting on it.
// Without a focused field they are the handlers' items again.
TEST_F(MenuBarTest, EditItemsActOnTheFocusedTextField) {
    // The three field classes share no common interface for these operations, so each row wraps
    // them in functions taking a plain QWidget, and one test body serves the three.
    struct Field {
        const char* kind;
        // The argument is the parent, which owns the new widget.
        std::function<QWidget*(QWidget*)> make;
        std::function<QString(QWidget*)> text;
        std::function<void(QWidget*, int, int)> select; // from, length
        std::function<void(QWidget*, bool)> setReadOnly;
    };
    // The first setPosition moves both ends of the cursor, the second only its position, so the
    // text between them is selected: from 0 with length 5 selects "Hello". A length of 0 just
    // places the cursor. Generic, because QTextEdit and QPlainTextEdit both offer textCursor()
    // without sharing a class that has it.
    auto cursorSelect = [](auto* e, int from, int length) {
        QTextCursor c = e->textCursor();
        c.setPosition(from);
        c.setPosition(from + length, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    };
    const Field fields[] = {
        {"line edit", [](QWidget* p) { return new QLineEdit("Hello world", p); },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); },
         [](QWidget* w, int from, int length) { static_cast<QLineEdit*>(w)->setSelection(from, length); },
         [](QWidget* w, bool on) { static_cast<QLineEdit*>(w)->setReadOnly(on); }},
        {"text edit", [](QWidget* p) { return new QTextEdit("Hello world", p); },
         [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); },
         [=](QWidget* w, int from, int length) { cursorSelect(static_cast<QTextEdit*>(w), from, length); },
         [](QWidget* w, bool on) { static_cast<QTextEdit*>(w)->setReadOnly(on); }},
        {"plain text edit", [](QWidget* p) { return new QPlainTextEdit("Hello world", p); },
         [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); },
         [=](QWidget* w, int from, int length) { cursorSelect(static_cast<QPlainTextEdit*>(w), from, length); },
         [](QWidget* w, bool on) { static_cast<QPlainTextEdit*>(w)->setReadOnly(on); }},
    };
    // The window's own handler copies (as the tree window does) but never cuts or pastes.
    FakeHandler handler({"EditCopy"});
    for (bool dialog : {false, true}) {
        for (const Field& f : fields) {
            SCOPED_TRACE(std::string(f.kind) + (dialog ? " in a dialog" : " in a main window"));
            // Owns the window and, through Qt's parent links, whatever is built inside it. It ends
            // with the round, before the handler declared outside the loops.
            std::unique_ptr<QWidget> window;
            QMenuBar* bar = nullptr;
            QWidget* content = nullptr;
            if (dialog) {
                auto* d = new QDialog;
                auto* layout = new QVBoxLayout(d);
                // QDialog has no menu bar of its own as QMainWindow does, so the bar is created
                // separately and handed to the layout.
                bar = MenuBar1::instance()->createMenuBar(d, &handler);
                layout->setMenuBar(bar);
                content = new QWidget(d);
                layout->addWidget(content);
                window.reset(d);
            } else {
                auto* m = new QMainWindow;
                MenuBar1::instance()->installOn(m, &handler);
                bar = m->menuBar();
                content = new QWidget(m);
                m->setCentralWidget(content);
                window.reset(m);
            }
            auto* box = new QVBoxLayout(content);
            QWidget* field = f.make(content);
            // A second widget that can take the focus, used at the end to leave the text field.
            auto* button = new QPushButton("OK", content);
            box->addWidget(field);
            box->addWidget(button);
            window->show();
            QMenu* edit = menu(bar, "EditMenu");
            ASSERT_TRUE(edit);
            // Refreshes the Edit menu, then gives one character each for Cut, Copy and Paste in
            // that order: "++-" means that Cut and Copy are available and Paste is not.
            auto enabled = [&] {
                emit edit->aboutToShow();
                QString out;
                for (const char* n : {"EditCut", "EditCopy", "EditPaste"})
                    out += action(bar, n)->isEnabled() ? QLatin1Char('+') : QLatin1Char('-');
                return out;
            };
            // The clipboard outlives a round. Without this the "Hello" left by the previous field
            // would make the first check read "--+".
            QApplication::clipboard()->clear();
            handler.actions.clear();

            field->setFocus();
            // The handler claims EditCopy, yet Copy is off: while a field has the focus, its own
            // state decides.
            EXPECT_EQ(enabled(), "---"); // nothing selected, nothing to paste
            f.select(field, 0, 5);
            EXPECT_EQ(enabled(), "++-");
            action(bar, "EditCopy")->trigger();
            EXPECT_EQ(QApplication::clipboard()->text(), "Hello");
            EXPECT_TRUE(handler.actions.isEmpty()); // the field copied, not the window
            // The selection is still there and the clipboard now has text, so Paste joins the
            // other two.
            EXPECT_EQ(enabled(), "+++");
            action(bar, "EditCut")->trigger();
            EXPECT_EQ(f.text(field), " world");
            // Cutting removed the selection, which leaves only Paste.
            EXPECT_EQ(enabled(), "--+");
            // " world" has six characters, so this puts the cursor at the end with nothing
            // selected and the paste is appended.
            f.select(field, 6, 0);
            action(bar, "EditPaste")->trigger();
            EXPECT_EQ(f.text(field), " worldHello");

            f.setReadOnly(field, true);
            // Selects "world", past the leading space. The clipboard still holds "Hello", so Paste
            // is off below because of the read-only state and not for want of text.
            f.select(field, 1, 5);
            EXPECT_EQ(enabled(), "-+-"); // a read-only field only copies
            action(bar, "EditPaste")->trigger();
            EXPECT_EQ(f.text(field), " worldHello");

            // Away from the field the window's handler has the items again.
            button->setFocus();
            // The same pattern as for the read-only field but for another reason: the handler
            // claims Copy and nothing else. The trigger below tells the two apart.
            EXPECT_EQ(enabled(), "-+-");
            action(bar, "EditCopy")->trigger();
            EXPECT_EQ(handler.actions, QStringList({"EditCopy"}));
            // Still the word copied at the start; "world" here would mean that the field had
            // copied its later selection.
            EXPECT_EQ(QApplication::clipboard()->text(), "Hello");
        }
    }
}
