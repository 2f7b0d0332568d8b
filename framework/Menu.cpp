#include "Menu.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace framework {
namespace {

MenuHandler* g_appHandler = nullptr;

const char* const kItemNameProperty = "eykMenuItemName";

const MenuEntry* findIn(const std::vector<MenuEntry>& entries, const QString& name) {
    for (const MenuEntry& e : entries) {
        if (sameMenuName(e.name, name)) return &e;
        if (const MenuEntry* c = findIn(e.children, name)) return c;
    }
    return nullptr;
}

void collectNames(const std::vector<MenuEntry>& entries, QStringList& out) {
    for (const MenuEntry& e : entries) {
        if (!e.isMenu) out << e.name;
        collectNames(e.children, out);
    }
}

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

MenuEntry makeEntry(const QString& name, const QString& caption, const QString& shortcut,
                    MenuEntry::Role role = MenuEntry::Role::Normal, bool isMenu = false) {
    MenuEntry e;
    e.name = name;
    e.caption = caption;
    e.shortcut = shortcut;
    e.role = role;
    e.isMenu = isMenu;
    return e;
}

} // namespace

bool sameMenuName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void setApplicationMenuHandler(MenuHandler* handler) { g_appHandler = handler; }

MenuHandler* applicationMenuHandler() { return g_appHandler; }

MenuEntry& MenuBarDefinition::addMenu(const QString& name, const QString& caption) {
    MenuEntry m;
    m.name = name;
    m.caption = caption;
    m.isMenu = true;
    m_menus.push_back(std::move(m));
    return m_menus.back();
}

MenuEntry* MenuBarDefinition::addItem(const QString& menuName, const QString& name, const QString& caption,
                                      const QString& shortcut, MenuEntry::Role role, bool isMenu) {
    for (MenuEntry& m : m_menus) {
        if (!sameMenuName(m.name, menuName)) continue;
        m.children.push_back(makeEntry(name, caption, shortcut, role, isMenu));
        return &m.children.back();
    }
    return nullptr;
}

MenuEntry* MenuBarDefinition::addSubmenuItem(const QString& menuName, const QString& submenuName, const QString& name,
                                             const QString& caption, const QString& shortcut) {
    for (MenuEntry& m : m_menus) {
        if (!sameMenuName(m.name, menuName)) continue;
        for (MenuEntry& sub : m.children) {
            if (!sub.isMenu || !sameMenuName(sub.name, submenuName)) continue;
            sub.children.push_back(makeEntry(name, caption, shortcut));
            return &sub.children.back();
        }
    }
    return nullptr;
}

const MenuEntry* MenuBarDefinition::find(const QString& name) const { return findIn(m_menus, name); }

QStringList MenuBarDefinition::itemNames() const {
    QStringList out;
    collectNames(m_menus, out);
    return out;
}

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

bool dispatchMenuItem(MenuHandler* windowHandler, const QString& name) {
    if (windowHandler && windowHandler->handlesMenuItem(name) && windowHandler->menuItemEnabled(name))
        return windowHandler->menuItemAction(name);
    if (g_appHandler && g_appHandler->handlesMenuItem(name) && g_appHandler->menuItemEnabled(name))
        return g_appHandler->menuItemAction(name);
    return false;
}

bool menuItemAvailable(const MenuHandler* windowHandler, const QString& name) {
    if (windowHandler && windowHandler->handlesMenuItem(name) && windowHandler->menuItemEnabled(name)) return true;
    return g_appHandler && g_appHandler->handlesMenuItem(name) && g_appHandler->menuItemEnabled(name);
}

void refreshMenuBar(QMenuBar* bar) {
    if (MenuBarRouter* r = routerOf(bar)) r->refreshAll();
}

} // namespace framework
