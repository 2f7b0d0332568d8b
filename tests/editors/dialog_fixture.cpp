/*
 * Surrounds each editor test with its own database, a recording user interface and a person picker
 * that answers from a queue. Dialogs reach the last two through global hooks, set before the test
 * body and replaced after it. Persons are written as rows and read back by query, so a test sees
 * what was saved, not what a dialog holds in memory.
 */
#include "dialog_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "editors/EditorForms.h"
#include "framework/FolderItem.h"
#include "framework/UiServices.h"
#include "model/EtPersonuListi.h"

void EditorTest::SetUp() {
    framework::setResourcesFolderForTesting(QStringLiteral(EYK_BIN_DIR "/resources"));
    db = std::make_unique<modeltest::TempDatabase>();
    framework::setUi(&ui);
    EditorForms::choosePerson() = [this](QWidget*) {
        ++pickerCalls;
        if (picks.empty()) return std::shared_ptr<EtPerson>();
        auto p = picks.front();
        picks.pop_front();
        return p;
    };
}

void EditorTest::TearDown() {
    // The hook set in SetUp captures this fixture, so it must be replaced before the fixture goes.
    EditorForms::choosePerson() = [](QWidget*) { return std::shared_ptr<EtPerson>(); };
    // Widgets waiting for deletion are destroyed while the database and the user interface still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    db.reset();
    framework::setUi(nullptr);
}

std::shared_ptr<EtPerson> EditorTest::stored(int id) {
    EtPersonuListi list(QStringLiteral("select * from person where id = ?"), {id});
    return list.get(1);
}

int EditorTest::person(const QString& first, const QString& last, int father, int mother, const QString& year) {
    modeltest::PersonRow row;
    row.first = first;
    row.last = last;
    row.father = father;
    row.mother = mother;
    row.fYear = year;
    return modeltest::addPerson(row);
}

void EditorTest::chooseRowWhenShown(QMenu* menu, int row) {
    // Tries again on each pass of the event loop until the menu is visible, and stops if the menu
    // has been deleted.
    QTimer::singleShot(0, [m = QPointer<QMenu>(menu), row] {
        if (!m) return;
        if (!m->isVisible()) {
            chooseRowWhenShown(m, row);
            return;
        }
        m->setActiveAction(m->actions().at(row));
        QTest::keyClick(m, Qt::Key_Return);
    });
}

int EditorTest::liveWindows(const char* className) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits(className)) ++n;
    return n;
}
