#pragma once
#include "framework/UiServices.h"

// The services the model layer reaches the user interface through, answered by the main window:
// setting the title creates the main window when there is none yet (the first data operation at
// start-up does that), messages are shown within the main window while it is visible.
class MainUiServices : public framework::UiServices {
public:
    void messageBox(const QString& text) override;
    void beep() override;
    void quit() override;
    void quitWithFailure() override;
    void setMainWindowTitle(const QString& title) override;
    QString mainWindowTitle() const override;
    bool confirm(const QString& message, const QString& explanation, const QString& actionCaption,
                 const QString& cancelCaption) override;
    // The guarded file dialog of framework::makeFileDialog: window-modal on the request's window,
    // else modal to the program over the window in front.
    QString chooseFile(const framework::FileDialogRequest& request) override;

    // After the event loop has ended no new main window is made: a late data operation (a thread
    // winding down) only has its title noted.
    void setShuttingDown(bool on) { m_shuttingDown = on; }

private:
    bool m_shuttingDown = false;
    QString m_title;
    bool m_titled = false;
};
