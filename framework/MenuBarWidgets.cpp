// The menu bars built from a menu bar definition: Qt menus whose items route to the handlers.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "Menu.h"

namespace framework {
namespace {

// Cut, Copy and Paste belong to the text field that has the focus in the window, as on every
// desktop: while one has it, they are enabled by what that field can do and act on it; otherwise
// they go to the handlers like every other item.
enum class TextCommand { None, Cut, Copy, Paste };

TextCommand textCommandOf(const QString& name) {
    if (sameMenuName(name, QStringLiteral("EditCut"))) return TextCommand::Cut;
    if (sameMenuName(name, QStringLiteral("EditCopy"))) return TextCommand::Copy;
    if (sameMenuName(name, QStringLiteral("EditPaste"))) return TextCommand::Paste;
    return TextCommand::None;
}

// The window's focused text field (a line edit, an editable combo box's line edit, or a rich or
// plain text editor), or nothing.
QWidget* focusedTextField(const QWidget* window) {
    QWidget* w = window ? window->focusWidget() : nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return w;
    return nullptr;
}

bool clipboardHasText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

// Whether the field can carry out the command now.
bool textCommandAllowed(QWidget* field, TextCommand c) {
    bool selected = false, editable = false, hidden = false;
    if (auto* e = qobject_cast<QLineEdit*>(field)) {
        selected = e->hasSelectedText();
        editable = !e->isReadOnly();
        hidden = e->echoMode() != QLineEdit::Normal; // a password is neither copied nor cut
    } else if (auto* e = qobject_cast<QTextEdit*>(field)) {
        selected = e->textCursor().hasSelection();
        editable = !e->isReadOnly();
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(field)) {
        selected = e->textCursor().hasSelection();
        editable = !e->isReadOnly();
    }
    if (!field->isEnabled()) return false;
    switch (c) {
    case TextCommand::Cut: return selected && editable && !hidden;
    case TextCommand::Copy: return selected && !hidden;
    case TextCommand::Paste: return editable && clipboardHasText();
    case TextCommand::None: break;
    }
    return false;
}

void runTextCommand(QWidget* field, TextCommand c) {
    auto apply = [c](auto* e) {
        switch (c) {
        case TextCommand::Cut: e->cut(); break;
        case TextCommand::Copy: e->copy(); break;
        case TextCommand::Paste: e->paste(); break;
        case TextCommand::None: break;
        }
    };
    if (auto* e = qobject_cast<QLineEdit*>(field))
        apply(e);
    else if (auto* e = qobject_cast<QTextEdit*>(field))
        apply(e);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(field))
        apply(e);
}

// Keeps the window's handler with the bar so every action of the bar reaches it.
class MenuBarRouter : public QObject {
public:
    MenuBarRouter(QMenuBar* bar, QWidget* window, MenuHandler* handler)
        : QObject(bar), m_bar(bar), m_window(window), m_handler(handler) {
        if (window) window->installEventFilter(this);
    }

    // Whether the item can be chosen now: by the focused text field for the editing items, else
    // by the handlers.
    bool available(const QString& name) const {
        const TextCommand c = textCommandOf(name);
        if (c != TextCommand::None)
            if (QWidget* field = focusedTextField(m_window)) return textCommandAllowed(field, c);
        return menuItemAvailable(m_handler, name);
    }
    // Carries the item out: on the focused text field for the editing items, else by the handlers.
    void choose(const QString& name) {
        const TextCommand c = textCommandOf(name);
        if (c != TextCommand::None) {
            if (QWidget* field = focusedTextField(m_window)) {
                if (textCommandAllowed(field, c)) runTextCommand(field, c);
                return;
            }
        }
        dispatchMenuItem(m_handler, name);
    }

    // Enables each item someone handles; a submenu is available while one of its items is.
    // Returns whether any item of the menu is enabled.
    bool refreshMenu(QMenu* menu) {
        bool any = false;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (QMenu* sub = a->menu()) {
                const bool subAny = refreshMenu(sub);
                a->setEnabled(subAny);
                any = any || subAny;
                continue;
            }
            const bool on = available(menuItemNameOf(a));
            a->setEnabled(on);
            any = any || on;
        }
        return any;
    }
    void refreshAll() {
        if (!m_bar) return;
        for (QAction* a : m_bar->actions())
            if (QMenu* m = a->menu()) refreshMenu(m);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) refreshAll();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QMenuBar> m_bar;
    QPointer<QWidget> m_window;
    MenuHandler* m_handler;
};

MenuBarRouter* routerOf(QMenuBar* bar) {
    // The router has no meta-object of its own, so findChild<MenuBarRouter*> would match any child.
    if (!bar) return nullptr;
    for (QObject* child : bar->children())
        if (auto* r = dynamic_cast<MenuBarRouter*>(child)) return r;
    return nullptr;
}

void fillMenu(QMenu* menu, const MenuEntry& entry, MenuBarRouter* router) {
    menu->setObjectName(entry.name);
    QObject::connect(menu, &QMenu::aboutToShow, router, [router, menu] { router->refreshMenu(menu); });
    for (const MenuEntry& child : entry.children) {
        if (child.isSeparator()) {
            QAction* sep = menu->addSeparator();
            sep->setObjectName(child.name);
            continue;
        }
        if (child.isMenu) {
            QMenu* sub = menu->addMenu(child.caption);
            sub->menuAction()->setObjectName(child.name);
            fillMenu(sub, child, router);
            continue;
        }
        QAction* a = menu->addAction(child.caption);
        a->setObjectName(child.name);
        // The row is routed by its item name, carried in its data; the caption is only shown.
        a->setData(child.name);
        if (!child.shortcut.isEmpty()) {
            a->setShortcut(QKeySequence::fromString(child.shortcut, QKeySequence::PortableText));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        switch (child.role) {
        case MenuEntry::Role::Quit: a->setMenuRole(QAction::QuitRole); break;
        case MenuEntry::Role::Preferences: a->setMenuRole(QAction::PreferencesRole); break;
        case MenuEntry::Role::About: a->setMenuRole(QAction::AboutRole); break;
        case MenuEntry::Role::Normal: a->setMenuRole(QAction::NoRole); break;
        }
        QObject::connect(a, &QAction::triggered, router, [router, a] { router->choose(menuItemNameOf(a)); });
    }
}

} // namespace

QMenuBar* MenuBarDefinition::createMenuBar(QWidget* window, MenuHandler* windowHandler) const {
    auto* bar = new QMenuBar(window);
    auto* router = new MenuBarRouter(bar, window, windowHandler);
    for (const MenuEntry& m : m_menus) {
        QMenu* menu = bar->addMenu(m.caption);
        menu->menuAction()->setObjectName(m.name);
        fillMenu(menu, m, router);
    }
    router->refreshAll();
    return bar;
}

void MenuBarDefinition::installOn(QMainWindow* window, MenuHandler* windowHandler) const {
    window->setMenuBar(createMenuBar(window, windowHandler));
}

void refreshMenuBar(QMenuBar* bar) {
    if (MenuBarRouter* r = routerOf(bar)) r->refreshAll();
}

QString menuItemNameOf(const QAction* action) {
    if (!action || action->menu() || action->isSeparator()) return {};
    const QVariant data = action->data();
    return data.typeId() == QMetaType::QString ? data.toString() : QString();
}

QAction* addMenuCommand(QMenu* menu, const QString& caption, int command) {
    QAction* a = menu->addAction(caption);
    a->setData(command);
    return a;
}

int menuCommandOf(const QAction* action) {
    if (!action || action->isSeparator()) return -1;
    const QVariant data = action->data();
    if (data.typeId() != QMetaType::Int) return -1;
    return data.toInt();
}

void onMenuCommand(QMenu* menu, QObject* context, std::function<void(int)> handler) {
    QObject::connect(menu, &QMenu::triggered, context, [handler = std::move(handler)](QAction* a) {
        const int command = menuCommandOf(a);
        if (command >= 0) handler(command);
    });
}

} // namespace framework
