/*
 * Defines the program's menu bar once, as named menus and items with their captions, shortcuts and
 * roles, and hands the same object to every caller of instance(). The constructor runs one method
 * per menu, and each method adds its menu before the items that refer to it by name. Most captions
 * come from Tungumal and are read while the constructor runs, whereas item names are fixed texts
 * that do not depend on the caption.
 */
#include "MenuBar1.h"

#include "Tungumal.h"

namespace {
// A static inside a function is made on the first call, so instance() works even when called while
// other globals are still being initialised.
std::shared_ptr<MenuBar1>& slot() {
    static std::shared_ptr<MenuBar1> s;
    return s;
}
using Role = framework::MenuEntry::Role;
} // namespace

std::shared_ptr<MenuBar1> MenuBar1::instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<MenuBar1>();
    return s;
}

// Whoever still holds the old menu bar keeps it alive; a later instance() call builds a new one
// with freshly read captions.
void MenuBar1::release() { slot().reset(); }

MenuBar1::MenuBar1() {
    // The menus are added in the order of these calls.
    FileMenu();
    EditMenu();
    EinstaklingurMenu();
    AnnaMenu();
    WindowMenu();
    HelpMenu();
}

void MenuBar1::FileMenu() {
    // m is the menu's name, the key that every addItem and addSubmenuItem call below passes to say
    // where the item goes.
    const QString m = QStringLiteral("FileMenu");
    addMenu(m, Tungumal::kFileMenu());
    addItem(m, "FileBtavi", Tungumal::kAddPersonMenu(), "Ctrl+N");
    addItem(m, "SkrOpna", Tungumal::kFileOpenMenu(), "Ctrl+O");
    addItem(m, "NrgagnagrunnurLindvarGagnagrunnur", Tungumal::kNewLindvarDatabaseMenu());
    addItem(m, "NrgagnagrunnurFrGEDCOMskr", Tungumal::kNewDatabaseFromGedcomFile());
    addItem(m, "FlytjaUtHtml", Tungumal::kMakeWebSite());
    addItem(m, "TungumalkFileMenukExportGedcom", Tungumal::kExportGedcom());
    // The last argument marks an item that opens a submenu. The addSubmenuItem calls that follow
    // name this item as their parent, so its name must be spelled the same in all three places.
    addItem(m, "TungumalkOtherMenukSaveAs", Tungumal::kSaveAs(), {}, Role::Normal, true);
    addSubmenuItem(m, "TungumalkOtherMenukSaveAs", "kSaveAsPNG", "PNG");
    addSubmenuItem(m, "TungumalkOtherMenukSaveAs", "kSaveAsJPG", "JPG");
    addItem(m, "TungumalkFileMenuPrint", Tungumal::kPrint(), "Ctrl+P");
    addItem(m, "UntitledSeparator", "-");
    addItem(m, "SkraLokaGlugga", Tungumal::kCloseWindow(), "Ctrl+W");
    addItem(m, "FileQuit", Tungumal::kQuit(), "Ctrl+Q", Role::Quit);
}

void MenuBar1::EditMenu() {
    const QString m = QStringLiteral("EditMenu");
    addMenu(m, Tungumal::kEditMenu());
    addItem(m, "EditCut", Tungumal::kCut(), "Ctrl+X");
    addItem(m, "EditCopy", Tungumal::kCopy(), "Ctrl+C");
    addItem(m, "EditPaste", Tungumal::kPaste(), "Ctrl+V");
    addItem(m, "BreytaVeljaallt", Tungumal::kSelectAll(), "Ctrl+A");
    addItem(m, "BreytaFinna", Tungumal::kFind(), "Ctrl+F");
    addItem(m, "finnaHofud", Tungumal::kFindHeadOfFamily());
    addItem(m, "BreytaSkrFjlskyldu", Tungumal::kCreateFamily());
    addItem(m, "TungumalkEditMenuPreferences", "Preferences", "Ctrl+,", Role::Preferences);
}

void MenuBar1::EinstaklingurMenu() {
    const QString m = QStringLiteral("EinstaklingurMenu");
    addMenu(m, Tungumal::kPersonMenu());
    // This caption is the same text as the Edit menu's own, so only the item name tells the two
    // apart.
    addItem(m, "EinstaklingurBreyta", Tungumal::kEditMenu(), "Ctrl+B");
    // Ctrl+X belongs to Cut; one key for two items of one window would leave both dead.
    addItem(m, "EinstaklingurEya", Tungumal::kDelete(), "Ctrl+Del");
    addItem(m, "EinstaklingurRekja", Tungumal::kTrace());
    addItem(m, "EinstaklingurNijar", Tungumal::kdescendants());
    addItem(m, "EinstaklingurForfeur", Tungumal::kAncestors());
    // The item itself only opens the choice of which link to remove; each entry below has its own
    // name to be handled by.
    addItem(m, "EinstaklingurTakaburt", Tungumal::kRemove(), {}, Role::Normal, true);
    addSubmenuItem(m, "EinstaklingurTakaburt", "kRemovekParents", Tungumal::kParents());
    addSubmenuItem(m, "EinstaklingurTakaburt", "TakaburtFur", Tungumal::kFather());
    addSubmenuItem(m, "EinstaklingurTakaburt", "TakaburtMur", Tungumal::kMother());
    addSubmenuItem(m, "EinstaklingurTakaburt", "TakaburtAfkvmi", Tungumal::kChildren());
}

void MenuBar1::AnnaMenu() {
    const QString m = QStringLiteral("AnnaMenu");
    addMenu(m, Tungumal::kOtherMenu());
    addItem(m, "AnnaAfmli", Tungumal::kBirthdays());
    addItem(m, "TungumalkOtherMenukSources", Tungumal::kSources());
    addItem(m, "ForFedraSkyrsla", Tungumal::kAncestorReport());
    addItem(m, "AfkomendaSkyrsla", Tungumal::kDescendantReport());
    addItem(m, "aettartala", Tungumal::kFamilyTree());
    addItem(m, "AppleUmLindvar", Tungumal::kAboutEyk(), {}, Role::About);
}

void MenuBar1::WindowMenu() {
    const QString m = QStringLiteral("WindowMenu");
    addMenu(m, "Window");
    addItem(m, "WindowMinimize", "Minimize", "Ctrl+M");
    addItem(m, "WindowZoom", "Zoom");
    addItem(m, "WindowHide", "Hide", "Ctrl+H");
}

// Adds the menu with no items of its own.
void MenuBar1::HelpMenu() { addMenu(QStringLiteral("HelpMenu"), "Help"); }
