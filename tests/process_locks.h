#pragma once
// Watching the locks this process holds on an open database while dialogs show its folder: the
// POSIX lines of /proc/locks, a file field typed into as a user would, and a modal dialog driven
// from inside its own loop.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <unistd.h>

namespace testsupport {

// The POSIX record locks this process holds (lines of /proc/locks naming its pid); -1 when unknown.
inline int locksHeld() {
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pid = QByteArray::number(qint64(getpid()));
    int n = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields[1] == "POSIX" && fields[4] == pid) ++n;
    }
    return n;
}

// Whether `model` has looked at every file of `files` as a file dialog shows it: listed it and
// found its type (the work that opens a file to sniff its contents, on the model's own thread).
inline bool modelHasTyped(QFileSystemModel* model, const QStringList& files) {
    for (const QString& file : files) {
        const QModelIndex index = model->index(file);
        if (!index.isValid() || model->type(index).isEmpty()) return false;
    }
    return true;
}

// Types the folder of `files` and then each file's name into `field`, one key at a time, and waits
// (generous deadline) until the field's completer, or `model` when given, has typed every file.
// False when that never happened.
inline bool typeFolderAndFiles(QLineEdit* field, const QStringList& files, QFileSystemModel* model = nullptr) {
    if (!model && field->completer()) model = qobject_cast<QFileSystemModel*>(field->completer()->model());
    const QString folder = QFileInfo(files.first()).absolutePath() + QLatin1Char('/');
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, folder);
    for (const QString& file : files) {
        field->setText(folder);
        QTest::keyClicks(field, QFileInfo(file).fileName());
    }
    if (!model) return false;
    QDeadlineTimer deadline(30000);
    while (!modelHasTyped(model, files) && !deadline.hasExpired()) QTest::qWait(20);
    QTest::qWait(50); // events the model posts on seeing the last file
    return modelHasTyped(model, files);
}

// Runs `onDialog` on the next modal dialog to show (from within its own loop) and then closes it.
// Call before the code that shows the dialog; `ran` tells whether it happened.
class ModalDialogDriver : public QObject {
public:
    explicit ModalDialogDriver(std::function<void(QDialog*)> onDialog) : m_onDialog(std::move(onDialog)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || m_busy) return;
            m_busy = true;
            m_timer.stop();
            m_onDialog(dialog);
            ran = true;
            dialog->reject();
        });
        m_timer.start();
    }
    bool ran = false;

private:
    std::function<void(QDialog*)> m_onDialog;
    QTimer m_timer;
    bool m_busy = false;
};

} // namespace testsupport
