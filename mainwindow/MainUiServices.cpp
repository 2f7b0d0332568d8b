#include "MainUiServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "Window1.h"
#include "resources/Tungumal.h"
#include "framework/FileDialogGuard.h"
#include "framework/WidgetUi.h"

namespace {
// The window the dialog belongs on: the modal dialog in front (an editor), else the window that
// asks, else the main window.
QWidget* frontWindow() { return framework::dialogOwner(Window1::existing()); }

// Shows the dialog modally over its owner; once it is answered the owner is the front window
// again, whatever window the desktop would bring up.
int execOver(QDialog& dialog) {
    const QPointer<QWidget> owner = dialog.parentWidget();
    const int result = dialog.exec();
    if (owner && owner->isVisible()) owner->activateWindow();
    return result;
}
} // namespace

void MainUiServices::messageBox(const QString& text) {
    QMessageBox box(frontWindow());
    box.setWindowTitle(Tungumal::kNameOfSoftware());
    box.setIcon(QMessageBox::Information);
    box.setText(text);
    execOver(box);
}

void MainUiServices::beep() { QApplication::beep(); }

void MainUiServices::quit() { framework::quitEventLoops(0); }

void MainUiServices::quitWithFailure() { framework::quitEventLoops(1); }

void MainUiServices::setMainWindowTitle(const QString& title) {
    if (m_shuttingDown && !Window1::existing()) {
        m_title = title;
        return;
    }
    // The accessor creates the main window on first use.
    Window1* w = Window1::instance();
    if (m_titled && title == m_title && w->windowTitle() == title) return;
    m_title = title;
    m_titled = true;
    w->setWindowTitle(title);
}

QString MainUiServices::mainWindowTitle() const {
    if (Window1* w = Window1::existing()) return w->windowTitle();
    return m_title;
}


bool MainUiServices::confirm(const QString& message, const QString& explanation, const QString& actionCaption,
                             const QString& cancelCaption) {
    QMessageBox box(frontWindow());
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(explanation);
    QPushButton* action = box.addButton(actionCaption, QMessageBox::AcceptRole);
    box.addButton(cancelCaption, QMessageBox::RejectRole);
    box.setDefaultButton(action);
    box.setWindowModality(Qt::ApplicationModal);
    execOver(box);
    return box.clickedButton() == static_cast<QAbstractButton*>(action);
}

QString MainUiServices::chooseFile(const framework::FileDialogRequest& request) {
    // A modal window in front of the one that asks (an editor over it) owns the dialog, as for messages.
    const auto dialog =
        framework::makeFileDialog(request, request.window ? framework::dialogOwner(request.window) : frontWindow());
    dialog->setWindowModality(request.window ? Qt::WindowModal : Qt::ApplicationModal);
    if (execOver(*dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
    return QFileInfo(dialog->selectedFiles().constFirst()).absoluteFilePath();
}
