#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "framework/WidgetUi.h"

using framework::ui;

namespace {

struct Recorder : framework::UiServices {
    QStringList messages;
    int beeps = 0;
    int quits = 0;
    QString title;
    void messageBox(const QString& text) override { messages << text; }
    void beep() override { ++beeps; }
    void quit() override { ++quits; }
    void setMainWindowTitle(const QString& t) override { title = t; }
    QString mainWindowTitle() const override { return title; }
};

// Counts the title changes a widget receives.
struct TitleCounter : QObject {
    int changes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowTitleChange) ++changes;
        return false;
    }
};

TEST(UiServices, InstalledServicesReplaceTheDefault) {
    Recorder r;
    framework::setUi(&r);
    ui().messageBox("Can't create table");
    ui().beep();
    ui().quit();
    ui().setMainWindowTitle("Eyk - lindvar.eyk");
    EXPECT_EQ(r.messages, QStringList{"Can't create table"});
    EXPECT_EQ(r.beeps, 1);
    EXPECT_EQ(r.quits, 1);
    EXPECT_EQ(ui().mainWindowTitle(), "Eyk - lindvar.eyk");
    framework::setUi(nullptr);
    EXPECT_NE(&ui(), static_cast<framework::UiServices*>(&r));
}

TEST(UiServices, DefaultTitlesTheRegisteredWindowOnlyOnChange) {
    framework::setUi(nullptr);
    ui().setMainWindowTitle("Eyk - first.eyk");
    auto w = std::make_unique<QWidget>();
    framework::setMainWindowForTitle(w.get());
    EXPECT_EQ(w->windowTitle(), "Eyk - first.eyk") << "the title kept so far is applied on registration";

    TitleCounter counter;
    w->installEventFilter(&counter);
    for (int i = 0; i < 100; ++i) ui().setMainWindowTitle("Eyk - lindvar.eyk");
    EXPECT_EQ(w->windowTitle(), "Eyk - lindvar.eyk");
    EXPECT_EQ(ui().mainWindowTitle(), "Eyk - lindvar.eyk");
    EXPECT_EQ(counter.changes, 1);
    ui().setMainWindowTitle("Eyk - other.eyk");
    EXPECT_EQ(counter.changes, 2);

    // A destroyed window is forgotten; titling goes on in memory.
    w.reset();
    ui().setMainWindowTitle("Eyk - after.eyk");
    EXPECT_EQ(ui().mainWindowTitle(), "Eyk - after.eyk");
}

TEST(UiServices, DefaultMessageBoxShowsTheTextUnderTheProgramsName) {
    framework::setUi(nullptr);
    QString seenText, seenTitle;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seenText = box->text();
        seenTitle = box->windowTitle();
        box->accept();
    });
    ui().messageBox("Can't connect to database, file could be damaged.  Quitting...");
    EXPECT_EQ(seenText, "Can't connect to database, file could be damaged.  Quitting...");
    EXPECT_EQ(seenTitle, QCoreApplication::applicationName());
}

TEST(UiServices, DefaultQuitLeavesTheRunningLoops) {
    framework::setUi(nullptr);
    QEventLoop loop;
    QTimer::singleShot(0, [] { ui().quit(); });
    QTimer::singleShot(60000, &loop, [&] { loop.exit(7); }); // the deadline: 7, not the quit's 0
    EXPECT_EQ(loop.exec(), 0);
    // Leaving the loops marks the application as quitting; a pass of the main loop clears that so
    // the tests after this one can run their own loops.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST(UiServicesDeathTest, DefaultQuitWithoutALoopEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    framework::setUi(nullptr);
    EXPECT_EXIT(ui().quit(), ::testing::ExitedWithCode(0), "");
}

} // namespace

// A window that asks in a scope owns the dialogs opened meanwhile, before the window named by the
// caller and the main window; a modal window in front still comes first; scopes nest and end.
TEST(UiServices, AskingWindowOwnsTheDialogsOfItsScope) {
    QWidget main, tree, other;
    for (QWidget* w : {&main, &tree, &other}) w->show();
    framework::setMainWindowForTitle(&main);
    EXPECT_EQ(framework::dialogOwner(), &main);
    {
        framework::AskingWindow asking(&tree);
        EXPECT_EQ(framework::dialogOwner(), &tree);
        EXPECT_EQ(framework::dialogOwner(&other), &tree);
        {
            framework::AskingWindow inner(&other);
            EXPECT_EQ(framework::dialogOwner(), &other);
        }
        EXPECT_EQ(framework::dialogOwner(), &tree);
        QDialog modal(&main);
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        EXPECT_EQ(framework::dialogOwner(), &modal);
        modal.hide();
        tree.hide(); // a hidden asker owns nothing
        EXPECT_EQ(framework::dialogOwner(), &main);
    }
    EXPECT_EQ(framework::dialogOwner(&other), &other);
    framework::setMainWindowForTitle(nullptr);
}
