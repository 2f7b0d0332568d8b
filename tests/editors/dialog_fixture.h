#pragma once
// Fixture of the family, marriage and media editor tests: a database of its own per test, the
// user's answers to confirmations, file dialogs and the person picker given in advance, and a way
// to act inside a dialog's modal loop.
#include <QApplication>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>

#include "model/fixtures.h"

class EtPerson;
class QMenu;

#include "qstring_print.h"

class EditorUi : public modeltest::RecordingUi {
public:
    bool confirm(const QString& message, const QString& explanation, const QString& action,
                 const QString& cancel) override {
        confirmations << message + "|" + explanation + "|" + action + "|" + cancel;
        return confirmAnswer;
    }
    bool confirmAnswer = true;
    QStringList confirmations;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The stored person of that id, read afresh (nothing when there is no row).
    static std::shared_ptr<EtPerson> stored(int id);
    static int person(const QString& first, const QString& last, int father = 0, int mother = 0,
                      const QString& year = {});
    // Runs `action` on the dialog of class D as soon as it runs modally. (Reading records yields
    // to the event loop, so the action waits for the dialog rather than for the next loop pass.)
    template <typename D>
    static void whenShown(std::function<void(D*)> action) {
        QTimer::singleShot(0, [action] {
            if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget()))
                action(d);
            else
                whenShown<D>(action);
        });
    }
    // Chooses row `row` of `menu` (with Return, as a user would) as soon as the menu shows.
    static void chooseRowWhenShown(QMenu* menu, int row);
    // The top-level widgets of that class still alive after deferred deletions ran.
    static int liveWindows(const char* className);

    EditorUi ui;
    std::unique_ptr<modeltest::TempDatabase> db;
    // What the person picker returns, in order; nothing (Cancel) once empty.
    std::deque<std::shared_ptr<EtPerson>> picks;
    int pickerCalls = 0;
};
