#pragma once
#include <QString>

namespace framework {

// The few services the model layer asks of the user interface. The application installs a real
// implementation (message boxes, beep, quit, the main window's title); tests install a recorder.
class UiServices {
public:
    virtual ~UiServices() = default;
    virtual void messageBox(const QString& text) = 0;
    virtual void beep() = 0;
    virtual void quit() = 0;
    // Ends the program as quit() does, after a refusal it has told (a file that cannot be opened):
    // the program's exit status is then 1.
    virtual void quitWithFailure() { quit(); }
    virtual void setMainWindowTitle(const QString& title) = 0;
    virtual QString mainWindowTitle() const = 0;

    // The dialogs of the record editors, shown on top of the window in front. Without windows
    // nothing is confirmed and no file is chosen; the application's services show them.
    // A message dialog with the caution icon: true when the action button was pressed.
    virtual bool confirm(const QString& message, const QString& explanation, const QString& actionCaption,
                         const QString& cancelCaption) {
        return false;
    }
    // An open-file dialog with a Qt name filter ("png (*.png);;gif (*.gif)"): the chosen file's
    // absolute path, or "" when the user cancelled.
    virtual QString chooseFile(const QString& title, const QString& nameFilter) { return QString(); }
};

// The installed services; the default ones are used until something else is installed.
// setUi(nullptr) restores the default.
UiServices& ui();
void setUi(UiServices* services);

// The default services. Without windows (a program with no widget application) messages go to
// standard error, beeps are silent and the title is kept in memory; a program with windows makes
// framework::widgetUi() (WidgetUi.h) the default. The default quit() leaves the running event
// loops (QCoreApplication::exit, no window is asked to close) or, with no loop running yet, ends
// the program. setDefaultUi(nullptr) restores the services without windows.
UiServices& defaultUi();
void setDefaultUi(UiServices* services);

// The default quit(), for services that quit the same way; the program's exit status is `exitCode`.
void quitEventLoops(int exitCode = 0);

} // namespace framework
