#pragma once
// The program's real file dialogs as the user sees them: a command is run with the main window's
// own chooseFile (a guarded, non-native QFileDialog), and while its dialog is up the probe reads
// the filter it opened on and the files it lists in a folder of the test's, then cancels it.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "framework/UiServices.h"
#include "mainwindow/MainUiServices.h"

namespace testsupport {

// What a file dialog showed while it was up.
struct ShownFileDialog {
    bool shown = false;
    QString title;
    QStringList filters; // the entries of its filter box, in order
    QString selectedFilter; // the entry selected: the one the user sees
    QStringList listed; // the files it listed in the probed folder, sorted
    QWidget* parent = nullptr;
};

namespace detail {

// The installed services with file dialogs shown for real.
class RealFileDialogs : public framework::UiServices {
public:
    explicit RealFileDialogs(framework::UiServices& inner) : m_inner(inner) {}
    void messageBox(const QString& text) override { m_inner.messageBox(text); }
    void beep() override { m_inner.beep(); }
    void quit() override { m_inner.quit(); }
    void setMainWindowTitle(const QString& title) override { m_inner.setMainWindowTitle(title); }
    QString mainWindowTitle() const override { return m_inner.mainWindowTitle(); }
    bool confirm(const QString& m, const QString& e, const QString& a, const QString& c) override {
        return m_inner.confirm(m, e, a, c);
    }
    QString chooseFile(const framework::FileDialogRequest& request) override {
        return MainUiServices().chooseFile(request);
    }

private:
    framework::UiServices& m_inner;
};

inline QFileDialog* visibleFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The enabled files (not folders) the dialog's list shows.
inline QStringList listedFiles(QFileDialog* dialog) {
    QStringList out;
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    auto* files = dialog->findChild<QFileSystemModel*>();
    if (!view || !files || !view->model()) return out;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r) {
        const QModelIndex i = model->index(r, 0, root);
        if (!(model->flags(i) & Qt::ItemIsEnabled)) continue;
        if (QFileInfo(QDir(dialog->directory()).filePath(i.data().toString())).isDir()) continue;
        out << i.data().toString();
    }
    out.sort();
    return out;
}

} // namespace detail

// Runs `command`, which shows one of the program's file dialogs modally through ui().chooseFile.
// While the dialog is up it is pointed at `folder`; once it lists `expected` (or its listing has
// not changed for a generous while, so a wrong listing is reported as it stands) the dialog is
// cancelled.
inline ShownFileDialog probeFileDialog(const std::function<void()>& command, const QString& folder,
                                       const QStringList& expected) {
    ShownFileDialog seen;
    framework::UiServices& before = framework::ui();
    detail::RealFileDialogs real(before);
    framework::setUi(&real);

    QPointer<QFileDialog> dialog;
    QElapsedTimer unchanged, total;
    total.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!dialog) {
            dialog = detail::visibleFileDialog();
            if (!dialog) {
                if (total.elapsed() > 30000) poll.stop();
                return;
            }
            seen.shown = true;
            seen.title = dialog->windowTitle();
            seen.filters = dialog->nameFilters();
            seen.selectedFilter = dialog->selectedNameFilter();
            seen.parent = dialog->parentWidget();
            dialog->setDirectory(folder);
            unchanged.start();
            return;
        }
        const QStringList listed = detail::listedFiles(dialog);
        if (listed != seen.listed) {
            seen.listed = listed;
            unchanged.restart();
        }
        // Done when the listing is the one expected, or has stayed as it is for a long while.
        if (seen.listed == expected || unchanged.elapsed() > 3000 || total.elapsed() > 30000) {
            poll.stop();
            dialog->reject();
        }
    });
    poll.start();
    command();
    poll.stop();
    framework::setUi(&before);
    return seen;
}

// Files of these names, empty, in `folder`.
inline void touchFiles(const QString& folder, const QStringList& names) {
    for (const QString& name : names) {
        QFile f(QDir(folder).filePath(name));
        f.open(QIODevice::WriteOnly);
    }
}

} // namespace testsupport
