#pragma once
// Shared helpers of the import tests: the folder of real GEDCOM files (tests skip when it is absent),
// reading a GEDCOM text or file into fresh staging, and importing a file into a new database in a
// temporary folder that the test then reads with plain SQL.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "framework/Database.h"
#include "framework/UiServices.h"
#include "recording_ui.h"
#include "imports/GedcomCharsets.h"
#include "imports/GedcomStaging.h"

namespace importtest {

using RecordingUi = testsupport::RecordingUi;
RecordingUi& recorder();

// ../shared/testdata/gedcom/NAME, or empty when the folder is not there.
QString realFile(const QString& name);
#define REQUIRE_REAL_FILE(path, name) \
    const QString path = importtest::realFile(name); \
    if (path.isEmpty()) GTEST_SKIP() << "no test data folder";

// Reads a GEDCOM text (lines as given) into new staging, references resolved.
std::shared_ptr<GedcomStaging> readText(const QString& text);

// A database made by importing a GEDCOM file; queried with plain SQL.
class ImportedDatabase {
public:
    ImportedDatabase(const QString& gedcom, GedcomCharsets::Encoding encoding);
    ~ImportedDatabase();
    bool ok() const { return m_ok; }
    QString path() const { return m_path; }
    qint64 scalar(const QString& sql, const QVariantList& params = {});
    QString text(const QString& sql, const QVariantList& params = {});
    // Rows of a select as lines of "|"-joined cells, in the select's order.
    QStringList rows(const QString& sql);
    int persons() const { return m_persons; }
    // The parent links the import left out of loops.
    int parentLoops() const { return m_parentLoops; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
    int m_persons = 0;
    int m_parentLoops = 0;
    std::unique_ptr<framework::Database> m_db;
};

// Processes events until `done` answers true or `ms` have passed; what `done` answers last.
bool waitFor(const std::function<bool()>& done, int ms = 20000);

// The encoding a file's head names (byte-order mark or CHAR line), UTF-8 when it names none.
GedcomCharsets::Encoding encodingOf(const QString& path);

} // namespace importtest
