#pragma once
#include <QString>

class QWidget;

namespace framework {

// What a file dialog shows and lets the user choose.
struct FileDialogRequest {
    enum class Mode {
        Open, // an existing file
        Save, // a file to write, which may exist or not
        Folder, // an existing folder
    };
    Mode mode = Mode::Open;
    QString title;
    // Qt name filters, ";;" between them ("PNG (*.png);;GIF (*.gif)"); the first one is chosen when
    // the dialog opens. Empty: every file is listed.
    QString nameFilter;
    // The folder the dialog starts in; "" leaves it to the toolkit.
    QString folder;
    // Save: the name standing in the name field (a path also chooses its folder).
    QString suggestedName;
    // Save: the extension put on a name typed without one ("eyk"). Without it the name is kept as
    // suggested or typed, whatever extension the chosen filter lists first.
    QString defaultSuffix;
    // Save: whether choosing an existing file asks first if it may be replaced.
    bool confirmOverwrite = true;
    QString acceptLabel; // the accept button's caption; "" the toolkit's own
    QString fileNameLabel; // the label of the name field; "" the toolkit's own
    QString toolTip;
    // The window the dialog is modal to; nullptr: modal to the whole program, over the window in front.
    QWidget* window = nullptr;

    bool operator==(const FileDialogRequest&) const = default;
};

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
    // Every file and folder dialog of the program: the chosen file's or folder's absolute path, or
    // "" when the user cancelled.
    virtual QString chooseFile(const FileDialogRequest& request) { return QString(); }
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
