/*
 * Carries GEDCOM input through the import for the tests: lines go through a reader into a staging
 * object, and a saver writes that to a database file which is then opened for queries. Text can
 * stop at the staging stage, while ImportedDatabase goes the whole way in its constructor. The
 * query helpers use the open database without checking for it, so a test must first make sure that
 * the import succeeded.
 */
#include "import_fixture.h"
#include "../wait_for.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "imports/GedcomLines.h"
#include "imports/GedcomReader.h"
#include "imports/GedcomSaver.h"
#include "resources/Module1.h"

namespace importtest {

RecordingUi& recorder() {
    // Lives until the program ends, so the pointer handed to setUi() stays valid after a fixture
    // is gone.
    static RecordingUi ui;
    return ui;
}

QString realFile(const QString& name) {
    // The data lie beside the main repository, which a worktree may be one folder deeper than.
    for (const char* up : {"/../shared/testdata/gedcom", "/../../shared/testdata/gedcom"}) {
        const QString path = QDir(QStringLiteral(EYK_SOURCE_DIR) + QLatin1String(up)).absoluteFilePath(name);
        if (QFileInfo(path).isFile()) return QDir::cleanPath(path);
    }
    // Null when neither place has the file, so the caller can tell that the data are absent.
    return QString();
}

std::shared_ptr<GedcomStaging> readText(const QString& text) {
    auto staging = std::make_shared<GedcomStaging>();
    GedcomReader reader(*staging);
    for (const QString& line : GedcomLines::splitLines(text)) reader.addLine(line);
    reader.finish();
    return staging;
}

// Judges by the first 8192 bytes; an unreadable file or an undecided detection counts as UTF-8.
GedcomCharsets::Encoding encodingOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return GedcomCharsets::Encoding::UTF8;
    return GedcomCharsets::detect(f.read(8192)).value_or(GedcomCharsets::Encoding::UTF8);
}

ImportedDatabase::ImportedDatabase(const QString& gedcom, GedcomCharsets::Encoding encoding) {
    framework::setUi(&recorder());
    m_path = m_dir.filePath("imported.eyk");
    GedcomStaging staging;
    GedcomReader reader(staging);
    // A failed read ends here, with no database object made.
    if (!reader.readFile(gedcom, encoding, nullptr)) return;
    m_persons = staging.persons->count();
    GedcomSaver saver(staging);
    QString error;
    m_ok = saver.save(m_path, nullptr, &error);
    m_parentLoops = staging.parentLoops;
    EXPECT_TRUE(m_ok) << qPrintable(error);
    if (Module1::db) Module1::db->close();
    m_db = std::make_unique<framework::Database>(m_path);
    // A failed save is not forgotten: connect() is then not even tried.
    m_ok = m_ok && m_db->connect();
}

ImportedDatabase::~ImportedDatabase() {
    if (m_db) m_db->close();
}

// First column of the first row, columns counting from 1; -1 stands for a failed query or no rows.
qint64 ImportedDatabase::scalar(const QString& sql, const QVariantList& params) {
    auto rs = m_db->select(sql, params);
    return rs && rs->recordCount() > 0 ? rs->fieldInt(1) : -1;
}

QString ImportedDatabase::text(const QString& sql, const QVariantList& params) {
    auto rs = m_db->select(sql, params);
    return rs && rs->recordCount() > 0 ? rs->field(1) : QString();
}

// One string per row, cells joined by a bar, as in "1|Ann". A failed query looks the same as an
// empty result.
QStringList ImportedDatabase::rows(const QString& sql) {
    QStringList out;
    auto rs = m_db->select(sql);
    if (!rs) return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int c = 1; c <= rs->columnCount(); ++c) cells << rs->field(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

bool waitFor(const std::function<bool()>& done, int ms) { return testsupport::waitFor(done, ms); }

} // namespace importtest
