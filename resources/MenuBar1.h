#pragma once
#include <memory>

#include "framework/Menu.h"

// The program's one menu bar: File, Edit, Person, Other, Window and Help. It holds no behaviour:
// windows and the application act on its items by name (framework::MenuHandler). Every window that
// has a menu bar builds its QMenuBar from this one definition.
class MenuBar1 : public framework::MenuBarDefinition {
public:
    // The shared instance, built on the first call.
    static std::shared_ptr<MenuBar1> instance();
    // Drops the shared instance (program end).
    static void release();

    MenuBar1();

    void FileMenu();
    void EditMenu();
    void EinstaklingurMenu(); // the Person menu (`einstaklingur` individual)
    void AnnaMenu(); // the Other menu (`annað` other)
    void WindowMenu();
    void HelpMenu();
};
