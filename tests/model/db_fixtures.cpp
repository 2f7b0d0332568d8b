/*
 * Gives each database test a connection state of its own. SetUp puts the four shared Module1
 * pointers and the current UI aside, clears the pointers and installs the test's recorder;
 * TearDown puts the old values back. Constructing an EtDB does the connecting, and column, scalar
 * and exec then work on Module1::db. The functions that take a file name go through a separate
 * connection and leave the shared one alone.
 */
#include "db_fixtures.h"

#include <sqlite3.h>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "model/EtDB.h"
#include "resources/Module1.h"

namespace {

void resetConnection() {
    Module1::db.reset();
    Module1::dbfile.reset();
    Module1::lndvdb.reset();
    Module1::cachecontrol.reset();
}

// A file that cannot be connected gives an empty list, the same result as a query without rows.
QStringList selectColumn(const QString& file, const QString& sql, const QVariantList& params = {}) {
    framework::Database db(file);
    if (!db.connect()) return {};
    QStringList out;
    auto rs = db.select(sql, params);
    for (int r = 0; r < rs->recordCount(); ++r) out << rs->cell(r, 0);
    db.close();
    return out;
}

} // namespace

void DbTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    m_savedUi = &framework::ui();
    m_savedDb = Module1::db;
    m_savedDbfile = Module1::dbfile;
    m_savedLndvdb = Module1::lndvdb;
    m_savedCache = Module1::cachecontrol;
    resetConnection();
    framework::setUi(&ui);
}

void DbTest::TearDown() {
    resetConnection();
    Module1::db = m_savedDb;
    Module1::dbfile = m_savedDbfile;
    Module1::lndvdb = m_savedLndvdb;
    Module1::cachecontrol = m_savedCache;
    framework::setUi(m_savedUi);
}

void DbTest::open(const QString& name) {
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path(name));
    // Needed only for its constructor, which connects to the file in Module1::lndvdb. The
    // connection stays in Module1::db after this object is gone.
    EtDB db;
}

void DbTest::exec(const QString& sql) { modeltest::execOrFail(sql); }

QStringList DbTest::column(const QString& sql) {
    QStringList out;
    if (!Module1::db) return out;
    auto rs = Module1::db->select(sql);
    EXPECT_EQ(Module1::db->errorCode(), 0) << sql.toStdString();
    for (int r = 0; r < rs->recordCount(); ++r) out << rs->cell(r, 0);
    return out;
}

QString DbTest::scalar(const QString& sql) {
    const QStringList c = column(sql);
    return c.isEmpty() ? QString() : c.first();
}

QStringList DbTest::tablesOf(const QString& file) {
    return selectColumn(file, "select name from sqlite_master where type = 'table' order by name");
}

QStringList DbTest::columnsOf(const QString& file, const QString& table) {
    return selectColumn(file, "select name from pragma_table_info(?)", {table});
}

void makeSqliteFile(const QString& file, const QStringList& statements) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &h), SQLITE_OK);
    for (const QString& s : statements) {
        // sqlite3_exec sets this only on failure, so the message below guards against null.
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK)
            << s.toStdString() << ": " << (err ? err : "");
    }
    sqlite3_close(h);
}
