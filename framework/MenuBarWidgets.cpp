// The menu bars built from a menu bar definition: Qt menus whose items route to the handlers.
#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "Menu.h"

namespace framework {
namespace {

const char* const kItemNameProperty = "eykMenuItemName";

// Keeps the window's handler with the bar so every action of the bar reaches it.
class MenuBarRouter : public QObject {
public:
    MenuBarRouter(QMenuBar* bar, QWidget* window, MenuHandler* handler) : QObject(bar), m_bar(bar), m_handler(handler) {
        if (window) window->installEventFilter(this);
    }
    MenuHandler* handler() const { return m_handler; }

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
            const bool on = menuItemAvailable(m_handler, a->property(kItemNameProperty).toString());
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
            sub->menuAction()->setProperty(kItemNameProperty, child.name);
            fillMenu(sub, child, router);
            continue;
        }
        QAction* a = menu->addAction(child.caption);
        a->setObjectName(child.name);
        a->setProperty(kItemNameProperty, child.name);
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
        const QString name = child.name;
        QObject::connect(a, &QAction::triggered, router, [router, name] { dispatchMenuItem(router->handler(), name); });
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

} // namespace framework
