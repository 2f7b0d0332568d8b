#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace framework {

// Whoever acts on menu items: a window for its own commands, the application for the rest. Item
// names compare ignoring letter case (sameMenuName).
class MenuHandler {
public:
    virtual ~MenuHandler() = default;
    // Whether this handler has a command for the item.
    virtual bool handlesMenuItem(const QString& name) const = 0;
    // Runs the command; true when it was handled.
    virtual bool menuItemAction(const QString& name) = 0;
    // An extra, optional enable test for items this handler has; true by default.
    virtual bool menuItemEnabled(const QString& name) const { return true; }
};

bool sameMenuName(const QString& a, const QString& b);

// The handler of the application, asked when the front window has no command for an item.
void setApplicationMenuHandler(MenuHandler* handler);
MenuHandler* applicationMenuHandler();

// One entry of a menu bar definition: a menu, an item, a submenu or a separator.
struct MenuEntry {
    enum class Role { Normal, Quit, Preferences, About };

    QString name; // what handlers are bound to
    QString caption; // "-" for a separator
    QString shortcut; // Qt portable text ("Ctrl+N"), empty for none
    Role role = Role::Normal;
    bool isMenu = false; // a menu or submenu: its children are its items
    std::vector<MenuEntry> children;

    bool isSeparator() const { return caption == QLatin1String("-"); }
};

// A menu bar described once and built into a QMenuBar for every window that shows it. Each item
// triggers the window's handler when it has the item, else the application's; before a menu opens
// (and when the window is activated) each item is enabled when one of them handles it.
class MenuBarDefinition {
public:
    virtual ~MenuBarDefinition() = default;

    // Appends a menu to the bar.
    MenuEntry& addMenu(const QString& name, const QString& caption);
    // Appends an item to the menu of that name (a submenu when `isMenu`); nothing when no such menu.
    MenuEntry* addItem(const QString& menuName, const QString& name, const QString& caption,
                       const QString& shortcut = {}, MenuEntry::Role role = MenuEntry::Role::Normal,
                       bool isMenu = false);
    // Appends an item to a submenu found by name among the children of its menu.
    MenuEntry* addSubmenuItem(const QString& menuName, const QString& submenuName, const QString& name,
                              const QString& caption, const QString& shortcut = {});

    const std::vector<MenuEntry>& menus() const { return m_menus; }
    // The entry of that name anywhere in the bar (letter case ignored), or nothing.
    const MenuEntry* find(const QString& name) const;
    // Every item name (menus excluded), in order.
    QStringList itemNames() const;

    // A new QMenuBar for `window` whose items route to `windowHandler` (may be null) and then to the
    // application (built by the controls' library, eyk_framework_ui, as are installOn and
    // refreshMenuBar). The handler must live as long as the bar (it is usually the window itself).
    QMenuBar* createMenuBar(QWidget* window, MenuHandler* windowHandler) const;
    // Creates the bar and makes it the main window's menu bar.
    void installOn(QMainWindow* window, MenuHandler* windowHandler) const;

private:
    std::vector<MenuEntry> m_menus;
};

// Routes an item: the window's handler first, then the application's. True when someone acted.
bool dispatchMenuItem(MenuHandler* windowHandler, const QString& name);
// Whether the item is available for that window: handled (and allowed) by it or by the application.
bool menuItemAvailable(const MenuHandler* windowHandler, const QString& name);
// Re-evaluates the enabled state of every item of a bar made by createMenuBar.
void refreshMenuBar(QMenuBar* bar);
// The item name a menu bar row carries in its action's data (what it is routed by); empty for a
// menu, a separator or an action that is no item.
QString menuItemNameOf(const QAction* action);

// Pop-up and contextual menus. A row carries its command in its action's data: a small number,
// usually a value of an enum of the menu's owner. The caption is only shown; a translated or
// changed caption never changes what the row does, and handlers never compare captions.
// (Built by eyk_framework_ui.)
QAction* addMenuCommand(QMenu* menu, const QString& caption, int command);
// The command a row carries, or -1 for a row without one (a separator, an action added otherwise).
int menuCommandOf(const QAction* action);
// Calls `handler` with the command of each row chosen in `menu` (rows without one are ignored);
// the connection lasts as long as `context`.
void onMenuCommand(QMenu* menu, QObject* context, std::function<void(int)> handler);

// The same for an enum of commands.
template <class Command, class = std::enable_if_t<std::is_enum_v<Command>>>
QAction* addMenuCommand(QMenu* menu, const QString& caption, Command command) {
    return addMenuCommand(menu, caption, static_cast<int>(command));
}
template <class Command, class Handler>
void onMenuCommand(QMenu* menu, QObject* context, Handler handler) {
    static_assert(std::is_enum_v<Command>);
    onMenuCommand(menu, context, std::function<void(int)>([handler](int c) { handler(static_cast<Command>(c)); }));
}

} // namespace framework
