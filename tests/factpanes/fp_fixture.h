#pragma once
// Fixture of the fact pane tests: a program of the test's own (a database in a temporary folder,
// the main window with the fact panes registered), the editors and pickers the panes open replaced
// by stand-ins the test sets, and helpers to act inside a real window's modal loop.
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <ostream>

#include "mainwindow/MainUiServices.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class EtPerson;
class Window1;
class QWidget;
namespace framework {
class StyleGrid;
}

// The main window's services with messages, questions and beeps recorded.
class FpUi : public MainUiServices {
public:
    void messageBox(const QString& text) override { messages << text; }
    void beep() override { ++beeps; }
    // The questions of the editors (the family dialog's save) are answered yes.
    bool confirm(const QString& message, const QString&, const QString&, const QString&) override {
        questions << message;
        return true;
    }
    void quit() override {}
    void quitWithFailure() override {}
    void setMainWindowTitle(const QString& title) override {
        if (!seeding) MainUiServices::setMainWindowTitle(title);
    }
    // A file dialog gives `fileAnswer` where one is set, and is shown otherwise.
    QString chooseFile(const framework::FileDialogRequest& request) override {
        return fileAnswer.isNull() ? MainUiServices::chooseFile(request) : fileAnswer;
    }
    QStringList messages;
    QStringList questions;
    QString fileAnswer;
    int beeps = 0;
    bool seeding = false;
};

class FactPaneTest : public ::testing::Test {
protected:
    // The segments of the fact panes in the main window's pane chooser.
    enum Pane { Text = 3, Media = 4, Residence = 5, Sources = 6, Information = 7 };

    void SetUp() override;
    void TearDown() override;

    int person(const QString& first, const QString& last, const QString& memo = {});
    // Runs a statement on the database (the test fails when it fails); the new row's id for an insert.
    qint64 exec(const QString& sql, const QVariantList& params = {});
    qint64 scalar(const QString& sql, const QVariantList& params = {});
    QString text(const QString& sql, const QVariantList& params = {});
    // The rows of a select as "a|b|c" texts.
    QStringList rows(const QString& sql, const QVariantList& params = {});

    // Starts the program, shows the person of `id` (0: the empty person) and chooses a pane.
    void show(int id, Pane pane);
    Window1* window() const;
    template <typename P>
    P* pane() const;
    QWidget* paneWidget() const;

    // Row texts of a grid: the cells from column 1 to `columns` joined by "|".
    static QStringList gridRows(const framework::StyleGrid* grid, int columns);

    // Runs `action` on the dialog of class D as soon as it runs modally.
    template <typename D>
    static void whenShown(std::function<void(D*)> action) {
        QTimer::singleShot(0, [action] {
            if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget()))
                action(d);
            else
                whenShown<D>(action);
        });
    }

    // A real drag entering a widget and being dropped on it.
    static void dropFiles(QWidget* target, const QStringList& paths);
    static void dropText(QWidget* target, const QString& text);

    QString path(const QString& name) const { return m_dir.path() + "/" + name; }
    // A picture file of the given size (format by the name's extension) in the test folder.
    QString pictureFile(const QString& name, int width, int height) const;
    // A small file with the given bytes.
    QString plainFile(const QString& name, const QByteArray& bytes = "x") const;

    FpUi ui;
    QTemporaryDir m_dir;
    // What the panes' stand-ins saw.
    QStringList confirmations; // the action captions of the delete questions
    bool confirmAnswer = true;
    QList<QUrl> opened;
};

template <typename P>
P* FactPaneTest::pane() const {
    return qobject_cast<P*>(paneWidget());
}
