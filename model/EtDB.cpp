#include "EtDB.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <QStringList>

#include "framework/FolderItem.h"
#include "framework/UiServices.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

namespace {

// The database file is checked with a connection of its own before the facade's database object
// touches it, so a file that is not ours (not SQLite at all, or somebody else's SQLite database) is
// never written to. An empty file and a file with our `person` table pass. The check reads through
// a read-only connection; only a file that SQLite must first recover (a journal left behind by a
// crash) is read through a writable one, since reading it means rolling that journal back.
int listTables(const QString& path, int flags, bool* person, int* tables) {
    sqlite3* h = nullptr;
    const QByteArray p = path.toUtf8();
    int rc = sqlite3_open_v2(p.constData(), &h, flags, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(h, "select name from sqlite_master where type = 'table'", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const QString n = QString::fromUtf8(name ? name : "");
            if (n.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) continue;
            ++*tables;
            if (n.compare(QLatin1String("person"), Qt::CaseInsensitive) == 0) *person = true;
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rc;
}

bool looksLikeOurDatabase(const QString& path) {
    bool person = false;
    int tables = 0;
    int rc = listTables(path, SQLITE_OPEN_READONLY, &person, &tables);
    if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN) {
        person = false;
        tables = 0;
        rc = listTables(path, SQLITE_OPEN_READWRITE, &person, &tables);
    }
    return rc == SQLITE_OK && (tables == 0 || person);
}

void failAndQuit(const QString& message) {
    framework::ui().beep();
    framework::ui().messageBox(message);
    framework::ui().quit();
}

// The first column of every row of a select, case-folded; empty when the select fails.
QSet<QString> foldedNames(framework::Database& db, const QString& sql, const QVariantList& params = {}) {
    QSet<QString> out;
    auto rs = db.select(sql, params);
    if (!rs) return out;
    for (int r = 0; r < rs->recordCount(); ++r) out.insert(rs->cell(r, 0).toCaseFolded());
    return out;
}

// Column names of a table in the open database; empty when the table is missing.
QSet<QString> columnsOf(framework::Database& db, const QString& table) {
    return foldedNames(db, "select name from pragma_table_info(?)", {table});
}

QSet<QString> tablesOf(framework::Database& db) {
    return foldedNames(db, "select name from sqlite_master where type = 'table'");
}

} // namespace

EtDB::EtDB() {
    if (Module1::lndvdb && Module1::lndvdb != Module1::dbfile) connectRequestedFile();

    if (Module1::dbfile) {
        const QString title = Tungumal::kNameOfSoftware() + " - " + Module1::dbfile->displayName();
        if (framework::ui().mainWindowTitle() != title) framework::ui().setMainWindowTitle(title);
    }
}

void EtDB::connectRequestedFile() {
    auto cache = std::make_shared<framework::ObjectDictionary>();
    if (auto noperson = x_noperson()) {
        if (auto small = Module1::resizePic(noperson, 40)) cache->setValue("noperson", small);
    }
    Module1::cachecontrol = cache;

    Module1::db = std::make_shared<framework::Database>(Module1::lndvdb->path());
    Module1::dbfile = Module1::lndvdb;
    auto& db = *Module1::db;

    if (!Module1::dbfile->exists()) {
        if (!db.createDatabaseFile()) {
            failAndQuit(Tungumal::kCantCreateDatabase());
            return;
        }
    } else if (!looksLikeOurDatabase(Module1::dbfile->path())) {
        failAndQuit(Tungumal::kCantConnectToDatabase());
        return;
    }
    if (!db.isConnected() && !db.connect()) {
        failAndQuit(Tungumal::kCantConnectToDatabase());
        return;
    }
    BuaTilToflur();
}

void EtDB::BuaTilToflur() {
    auto dbp = Module1::db;
    if (!dbp || (!dbp->isConnected() && !dbp->connect())) {
        framework::ui().messageBox(Tungumal::kCantCreateTable());
        framework::ui().quit();
        return;
    }
    auto& db = *dbp;
    const QSet<QString> tables = tablesOf(db);

    auto failureText = [&db]() { return " " + QString::number(db.errorCode()) + " - " + db.errorMessage(); };
    // Creates `table` with `sql` unless it is there already; false when the create failed.
    auto createTable = [&](const QString& table, const QString& sql) {
        if (tables.contains(table.toCaseFolded())) return true;
        return db.execute(sql) && db.errorCode() == 0;
    };

    static const std::pair<const char*, const char*> kCore[] = {
        {"person",
         "create table person (id integer primary key, f_nafn varchar, s_nafn varchar, f_dagur varchar, "
         "f_manudur varchar, f_ar varchar, d_dagur varchar, d_manudur varchar, d_ar varchar, modir integer, "
         "fadir integer, f_stadur varchar, d_stadur varchar, memo text)"},
        {"giftingar",
         "create table giftingar (id integer primary key, person integer, maki integer, g_dagur varchar, "
         "g_manudur varchar, g_ar varchar, s_dagur varchar, s_manudur varchar, s_ar varchar, memo text)"},
        {"midill",
         "create table midill (id integer primary key, langsum integer, maxX integer, maxY integer, "
         "perstengsl integer, skra varchar, staerdX integer, staerdY integer, tegund varchar, "
         "upplysingar text, adalmynd varchar)"},
        {"buseta",
         "create table buseta (id Integer primary key, persid integer, stadur text, fra text, til text, "
         "memo text)"},
        {"heimildir", "create table heimildir (id integer primary key, persid integer, heimild text)"},
        {"upplysingar",
         "create table upplysingar (id integer primary key, persid integer, info text, texti text, "
         "fDagur integer, fManudur integer, fAr integer, tDagur integer, tManudur integer, tAr integer)"},
    };
    for (const auto& [table, sql] : kCore) {
        if (!createTable(table, sql)) {
            framework::ui().messageBox(Tungumal::kCantCreateTable() + failureText());
            framework::ui().quit();
            return;
        }
    }

    if (!createTable("personinpicture",
                     "create table personinpicture (id integer primary key, mediaid integer, personid integer)"))
        framework::ui().messageBox(Tungumal::kCantCreateTable() + failureText());

    static const char* const kIndexes[] = {
        "create index if not exists idx_person_id on person (id)",
        "create index if not exists idx_fadir_id on person (fadir)",
        "create index if not exists idx_modir_id on person (modir)",
    };
    for (const char* sql : kIndexes) {
        if (!db.execute(sql) || db.errorCode() != 0) framework::ui().messageBox(failureText());
    }

    if (!createTable("pictures", "create table pictures (id integer primary key, name varchar(200), picture text)"))
        framework::ui().messageBox(failureText());

    // Columns added since the first version of the file, in the order they were introduced; only the
    // missing ones are added, so a current file is left untouched.
    static const std::pair<const char*, const char*> kAdded[] = {
        {"heimildir", "field_name"}, {"heimildir", "areydanleiki"}, {"person", "nobilitytitle"},
        {"person", "nickname"},      {"person", "maidenname"},      {"person", "suffix"},
        {"buseta", "current"},       {"person", "emailprivate"},    {"person", "emailwork"},
        {"person", "phonenumber"},   {"person", "gsmnumber"},       {"person", "pagernumber"},
        {"person", "sex"},
    };
    QHash<QString, QSet<QString>> columns;
    for (const auto& [table, column] : kAdded) {
        const QString t = QString::fromLatin1(table);
        if (!columns.contains(t)) columns.insert(t, columnsOf(db, t));
        if (columns[t].isEmpty() || columns[t].contains(QString::fromLatin1(column))) continue;
        const QString sql = "alter table " + t + " add column " + QString::fromLatin1(column) + " varchar";
        if (!db.execute(sql) || db.errorCode() != 0)
            framework::ui().messageBox(Tungumal::kCantCreateTable() + failureText());
        else
            columns[t].insert(QString::fromLatin1(column));
    }
}

framework::RecordSetPtr EtDB::getQuery(const QString& sql, const QVariantList& params) {
    if (!Module1::db || !Module1::db->isConnected()) return nullptr;
    auto rs = Module1::db->select(sql, params);
    if (Module1::db->errorCode() != 0) return nullptr;
    return rs;
}

QString EtDB::setQuery(const QString& sql, const QVariantList& params) {
    if (!Module1::db) { // never connected
        const QString message = Tungumal::kCantConnectToDatabase();
        framework::ui().messageBox(message);
        return message;
    }
    auto& db = *Module1::db; // one that failed to connect reports that as its error
    db.execute(sql, params);
    const int code = db.errorCode();
    if (code != 0) framework::ui().messageBox(QString::number(code) + " " + db.errorMessage());
    return code <= 0 ? QStringLiteral("0") : db.errorMessage();
}

qint64 EtDB::insertRecord(const QString& table, const framework::DatabaseRecord& rec) {
    if (!Module1::db) { // never connected
        framework::ui().messageBox(Tungumal::kCantConnectToDatabase());
        return 0;
    }
    auto& db = *Module1::db;
    const bool ok = db.insertRecord(table, rec);
    if (!ok || db.errorCode() != 0) {
        framework::ui().messageBox(db.errorMessage());
        return 0;
    }
    return db.lastRowId();
}

qint64 EtDB::saveRecord(const QString& table, qint64 id, const framework::DatabaseRecord& columns, RowGuard* guard) {
    framework::DatabaseRecord rec;
    if (id > 0) rec.setIntegerColumn("id", id);
    for (const auto& [name, value] : columns.columns()) {
        if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) continue;
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            rec.setIntegerColumn(name, value.toLongLong());
        else
            rec.setColumn(name, value.toString());
    }

    auto db = Module1::db; // the same database object for the whole save
    qint64 saved = 0;
    {
        Transaction tx;
        const bool current = !guard || stillAsRead(*guard);
        // The save stops at its first failed step: an insert after a failed delete could only
        // fail again on the row still there, and say something unrelated.
        const bool deleted =
            current &&
            (id <= 0 || setQuery("delete from " + table + " where id = " + QString::number(id)) == QLatin1String("0"));
        if (deleted) saved = insertRecord(table, rec);
        if (saved <= 0) {
            tx.rollback(); // the deleted row comes back
        } else if (tx.active() && !tx.commit()) {
            saved = 0; // undone while finishing (and told): the row is as it was before
        }
    }
    // The save ends with "commit"; inside an enclosing transaction that one commits instead.
    if (db && db->isConnected() && !db->inTransaction()) db->execute("commit");
    return saved;
}

bool EtDB::stillAsRead(RowGuard& guard) {
    auto db = Module1::db;
    if (!db || !db->isConnected()) return true;
    // Read within the caller's transaction, the versions hold until it ends.
    guard.versions = db->fileVersions();
    guard.changed = !guard.stillAsRead(*db, guard.versions);
    return !guard.changed;
}

bool EtDB::tableExists(const QString& table) {
    auto rs = getQuery("select name from sqlite_master where type='table' and name=?", {table});
    return rs && rs->recordCount() > 0;
}

QString EtDB::deleteRecord(const QString& table, qint64 id) {
    return setQuery("delete from " + table + " where id = " + QString::number(id));
}

EtDB::Transaction::Transaction() : m_db(Module1::db) {
    if (m_db && m_db->isConnected()) m_active = m_db->begin();
}

EtDB::Transaction::~Transaction() {
    if (m_active) rollback();
}

bool EtDB::Transaction::commit() {
    if (!m_active) return false;
    m_active = false;
    if (m_db->commit()) return true;
    // Undone by the database while finishing (a full disk, a deferred constraint): the user hears
    // of it here, whoever grouped the writes.
    framework::ui().messageBox(m_db->errorMessage());
    return false;
}

void EtDB::Transaction::rollback() {
    if (!m_active) return;
    m_active = false;
    m_db->rollback();
}

namespace {
int clampedToInt(qint64 v) {
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

int EtDB::intField(const framework::RecordSet& rs, const QString& column) { return clampedToInt(rs.fieldInt(column)); }

int EtDB::intField(const framework::RecordSet& rs, int position1) { return clampedToInt(rs.fieldInt(position1)); }

void EtDB::requireColumns(const framework::RecordSet& rs, std::initializer_list<const char*> columns) {
    for (const char* c : columns) {
        if (rs.columnIndex(QString::fromLatin1(c)) < 0)
            throw std::invalid_argument(std::string("the select has no column ") + c);
    }
}
