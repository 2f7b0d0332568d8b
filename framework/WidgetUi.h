#pragma once
#include <QPointer>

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
// editor, a picker, another message) while one is showing, else the window of an AskingWindow
// that lives, else the window of `asking`, else the registered main window; each only when it is
// visible; nothing otherwise (the dialog is then application-modal).
QWidget* dialogOwner(QWidget* asking = nullptr);

// While it lives, the messages, confirmations and file dialogs of ui() belong to `window` (unless
// a modal window is in front): a window that is not modal (the tree window) asking a question keeps
// it over itself, and stays the front window when it is answered, instead of the main window coming
// up over it. Scopes nest; the innermost one counts.
class AskingWindow {
public:
    explicit AskingWindow(QWidget* window);
    ~AskingWindow();
    AskingWindow(const AskingWindow&) = delete;
    AskingWindow& operator=(const AskingWindow&) = delete;

private:
    QPointer<QWidget> m_previous;
};

// The main window registers itself here so widgetUi() can title it (and parent its message boxes
// on it); the title kept so far is applied at once. The window may be destroyed later without
// unregistering.
void setMainWindowForTitle(QWidget* window);

} // namespace framework
