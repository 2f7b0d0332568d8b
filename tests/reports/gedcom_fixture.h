#pragma once
// What the GEDCOM export tests share: a recording UiServices, a database file of the test's own
// with rows written straight to SQL, running a pass on a fiber, and reading an exported file back
// as lines and records.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

#include "framework/UiServices.h"
#include "recording_ui.h"


namespace gedcomtest {

using RecordingUi = testsupport::RecordingUi;

class GedcomDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString& sql, const QVariantList& params = {});
    // A person row; the columns not given are empty (fadir, modir and sex 0). Returns its id.
    int addPerson(const std::map<QString, QVariant>& columns);
    int addPerson(const QString& first, const QString& last, int father = 0, int mother = 0, int sex = 0);
    int addMarriage(int person, int maki);

public:
    // Runs `body` on a cooperative thread and keeps the event loop going until it has ended.
    static void onFiber(const std::function<void()>& body);
    // The lines of a file (UTF-8, line feeds).
    static QStringList readLines(const QString& path);
    // The lines of the level-0 record whose first line is `head` ("0 @F5_7@ FAM"), empty if none.
    static QStringList record(const QStringList& lines, const QString& head);

protected:
    RecordingUi ui;
    QTemporaryDir dir;
};

} // namespace gedcomtest
