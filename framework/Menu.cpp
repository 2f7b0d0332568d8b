/*
 * Keeps a tree of menu entries and decides which handler acts on an item. A MenuBarDefinition is
 * filled from the top down, as addItem() and addSubmenuItem() need their menu to exist, and the
 * tree is searched by name ignoring letter case. dispatchMenuItem() and menuItemAvailable() ask
 * the window's handler first and then the one application handler, with the same tests, so both
 * agree on whether an item has a taker.
 */
#include "Menu.h"

namespace framework {
namespace {

// Not owned: whoever sets it must set it to null before the handler goes away.
MenuHandler* g_appHandler = nullptr;

const MenuEntry* findIn(const std::vector<MenuEntry>& entries, const QString& name) {
    for (const MenuEntry& e : entries) {
        // An entry is tested before its children, so the first match in reading order wins when
        // names repeat.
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
    // The reference holds only until the next addMenu(), which may move the entries in memory.
    return m_menus.back();
}

MenuEntry* MenuBarDefinition::addItem(const QString& menuName, const QString& name, const QString& caption,
                                      const QString& shortcut, MenuEntry::Role role, bool isMenu) {
    for (MenuEntry& m : m_menus) {
        if (!sameMenuName(m.name, menuName)) continue;
        m.children.push_back(makeEntry(name, caption, shortcut, role, isMenu));
        // Valid until another item is added to this menu.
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

bool dispatchMenuItem(MenuHandler* windowHandler, const QString& name) {
    // A window handler that has the item but disables it leaves it to the application. Once a
    // handler runs, its answer is final, even when it is false.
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

} // namespace framework
