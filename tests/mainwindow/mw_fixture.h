#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

#include "program_fixture.h"
#include "mainwindow/Window1.h"
#include "widgets/CGridSort.h"

class EtPerson;
class Window1;

using RecordingUi = testsupport::MainRecordingUi;

struct PersonSpec {
    QString first, last, year, place;
    int fadir = 0, modir = 0;
    QString memo, deathPlace;
};

// Every test starts from an empty program: no globals, no main window, a database file of its own
// in a temporary folder, no preferences file, no registered later windows.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes persons to the test database without making the main window; returns their ids.
    int addPerson(const PersonSpec& p);
    std::vector<int> addPersons(const std::vector<PersonSpec>& ps);
    // The start-up as the program runs it (App::Event_Open); returns the main window.
    Window1* startApp();
    // The person row of the database by id (nothing when there is none).
    std::shared_ptr<EtPerson> stored(int id);
    int personCount();
    // The names in column 1 of the people grid, top to bottom.
    QStringList gridNames();
    // Clicks (press and release) on a grid row, the release `dx` pixels right of the press.
    void clickRow(int row0, int dx = 0, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Clicks a segment of a segmented control by index.
    static void clickSegment(QWidget* segmentView, int index);
    // Triggers a menu bar item by its name.
    void triggerMenu(const QString& itemName);
    QString dbPath() const { return m_dir.path() + "/test.eyk"; }
    QString tempPath(const QString& name) const { return m_dir.path() + "/" + name; }

    RecordingUi ui;
    QTemporaryDir m_dir;
};

using testsupport::resetProgramState;
