#pragma once
#include "UiServices.h"

class QWidget;

namespace framework {

// The default services of a program with windows: a message box under the program's name (on the
// registered main window while it is visible), the desktop's beep, the default quit, and the title
// kept and applied to the registered main window only when it changes. Without a widget
// application messages go to standard error.
UiServices& widgetUi();

// The window a message, confirmation or file dialog opened now belongs to, so that it shows over
// the window that asks and never sends that window behind another: the modal window in front (an
// editor, a picker, another message) while one is showing, else the window of `asking` when it is
// visible, else the registered main window when visible; nothing otherwise (the dialog is then
// application-modal).
QWidget* dialogOwner(QWidget* asking = nullptr);

// The main window registers itself here so widgetUi() can title it (and parent its message boxes
// on it); the title kept so far is applied at once. The window may be destroyed later without
// unregistering.
void setMainWindowForTitle(QWidget* window);

} // namespace framework
