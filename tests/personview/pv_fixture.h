#pragma once
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

#include "program_fixture.h"

class EtPerson;
class Window1;
class ccActivePerson;
class ccActivePersonFamily;
class QWidget;

using P = testsupport::PersonSeed;

// A program of the test's own: a database in a temporary folder, the header and the family pane
// registered, and every editor or dialog they could open answered by a failing stand-in until a test
// puts its own answer in.
class PersonViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int add(const P& p);
    int marry(int person, int spouse);
    std::shared_ptr<EtPerson> stored(int id);
    int count(const QString& sql);

    // Starts the program and shows the person of `id` (0: the empty person) as the active person.
    void show(int id);
    Window1* window() const;
    ccActivePerson* header() const;
    ccActivePersonFamily* pane() const;

    // A real drag of text entering a widget and being dropped on it (and the same for files).
    static void dropText(QWidget* target, const QString& text);
    static void dropFile(QWidget* target, const QString& path);

    QString path(const QString& name) const { return m_dir.path() + "/" + name; }
    // A picture file of the given size in the test folder.
    QString pictureFile(const QString& name, int width, int height) const;

    // The program's own father-or-mother question (the test's stand-in is installed meanwhile).
    static std::function<int(QWidget*, const QString&, const QString&)> realQuestion();
    // Puts the program's own marriage, media item and picker windows back in place of the failing
    // stand-ins, for a test that answers the real windows.
    static void useProgramEditors();

    testsupport::MainRecordingUi ui;
    QTemporaryDir m_dir;
};
