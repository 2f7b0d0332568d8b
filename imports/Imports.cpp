/*
 * Gives the main window's two import links a lambda each, which builds its dialog on the stack and
 * runs it through init(), so the window is gone when the link returns.
 */
#include "imports/Imports.h"

#include <QApplication>

#include "imports/winAddressBook.h"
#include "imports/winGedcom.h"
#include "mainwindow/Window1Links.h"

void registerImports(Window1Links& links) {
    links.gedcomImport = [] {
        winGedcom window(QApplication::activeWindow());
        window.init();
    };
    links.addressBookImport = [] {
        winAddressBook window(QApplication::activeWindow());
        window.init();
    };
}
