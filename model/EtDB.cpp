#include "EtDB.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <QStringList>

#include "framework/UiServices.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

namespace {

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

bool refusedAsReadOnly(const framework::Database& db) {
    return db.isReadOnly() && (db.errorCode() & 0xff) == SQLITE_READONLY;
}

} // namespace

EtDB::EtDB() {
    if (Module1::lndvdb && Module1::lndvdb != Module1::dbfile) connectRequestedFile();

    if (Module1::dbfile) {
        const QString title = Tungumal::kNameOfSoftware() + " - " + Module1::dbfile->displayName();
        if (framework::ui().mainWindowTitle() != title) framework::ui().setMainWindowTitle(title);
    }
}

void EtDB::BuaTilToflur() {
    auto dbp = Module1::db;
    if (!dbp || (!dbp->isConnected() && !dbp->connect())) {
        framework::ui().messageBox(Tungumal::kCantCreateTable());
        framework::ui().quitWithFailure();
        return;
    }
    createTables(*dbp, [](const QString& message, bool fatal) {
        framework::ui().messageBox(message);
        if (fatal) framework::ui().quitWithFailure();
    });
}

bool EtDB::createTables(framework::Database& db, const SchemaFailure& failed) {
    bool ok = true;
    auto fail = [&](const QString& message, bool fatal = false) {
        ok = false;
        if (failed) failed(message, fatal);
    };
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
            fail(Tungumal::kCantCreateTable() + failureText(), true);
            return false;
        }
    }

    if (!createTable("personinpicture",
                     "create table personinpicture (id integer primary key, mediaid integer, personid integer)"))
        fail(Tungumal::kCantCreateTable() + failureText());

    static const char* const kIndexes[] = {
        "create index if not exists idx_person_id on person (id)",
        "create index if not exists idx_fadir_id on person (fadir)",
        "create index if not exists idx_modir_id on person (modir)",
    };
    for (const char* sql : kIndexes) {
        if (!db.execute(sql) || db.errorCode() != 0) fail(failureText());
    }

    if (!createTable("pictures", "create table pictures (id integer primary key, name varchar(200), picture text)"))
        fail(failureText());

    // Lookups of a person's facts (marriages from either side, residences, sources, information items,
    // media items and picture tags, and the tags of a media item) and of persons by birth year or by
    // birthday; an older file gains them the first time it is opened. A table that could not be
    // created above has no index made (its failure was reported already).
    static const std::pair<const char*, const char*> kLookupIndexes[] = {
        {"giftingar", "create index if not exists idx_giftingar_person on giftingar (person)"},
        {"giftingar", "create index if not exists idx_giftingar_maki on giftingar (maki)"},
        {"buseta", "create index if not exists idx_buseta_persid on buseta (persid)"},
        {"heimildir", "create index if not exists idx_heimildir_persid on heimildir (persid)"},
        {"upplysingar", "create index if not exists idx_upplysingar_persid on upplysingar (persid)"},
        {"midill", "create index if not exists idx_midill_perstengsl on midill (perstengsl)"},
        {"personinpicture", "create index if not exists idx_personinpicture_personid on personinpicture (personid)"},
        {"personinpicture", "create index if not exists idx_personinpicture_mediaid on personinpicture (mediaid)"},
        {"person", "create index if not exists idx_person_f_ar on person (f_ar)"},
        {"person", "create index if not exists idx_person_birthday on person (f_manudur, f_dagur)"},
    };
    const QSet<QString> tablesNow = tablesOf(db);
    for (const auto& [table, sql] : kLookupIndexes) {
        if (!tablesNow.contains(QString::fromLatin1(table))) continue;
        if (!db.execute(sql) || db.errorCode() != 0) fail(Tungumal::kCantCreateTable() + failureText());
    }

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
            fail(Tungumal::kCantCreateTable() + failureText());
        else
            columns[t].insert(QString::fromLatin1(column));
    }
    return ok;
}

framework::RecordSetPtr EtDB::getQuery(const QString& sql, const QVariantList& params) {
    if (!Module1::db || !Module1::db->isConnected()) return nullptr;
    auto rs = Module1::db->select(sql, params);
    if (Module1::db->errorCode() != 0) {
        reportReadFailure(*Module1::db);
        return nullptr;
    }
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
    if (code != 0 && refusedAsReadOnly(db))
        framework::ui().messageBox(writeRefusedText());
    else if (code != 0)
        framework::ui().messageBox(QString::number(code) + " " + db.errorMessage());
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
        framework::ui().messageBox(refusedAsReadOnly(db) ? writeRefusedText() : db.errorMessage());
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

QString EtDB::writeRefusedText() {
    return QStringLiteral("The database file is open read-only: the change was not saved.");
}

namespace {
quint64 g_changedRowsFound = 0;
} // namespace

quint64 EtDB::changedRowsFound() { return g_changedRowsFound; }

namespace {
EtDB::ChangedRowNotice* g_notice = nullptr; // the innermost notice that lives
} // namespace

EtDB::ChangedRowNotice::ChangedRowNotice() : m_outer(g_notice) { g_notice = this; }

EtDB::ChangedRowNotice::~ChangedRowNotice() { g_notice = m_outer; }

bool EtDB::ChangedRowNotice::leaveToNotice() {
    if (!g_notice) return false;
    g_notice->m_taken = true;
    return true;
}

bool EtDB::stillAsRead(RowGuard& guard) {
    auto db = Module1::db;
    if (!db || !db->isConnected()) return true;
    // Read within the caller's transaction, the versions hold until it ends.
    guard.versions = db->fileVersions();
    guard.changed = !guard.stillAsRead(*db, guard.versions);
    if (guard.changed) ++g_changedRowsFound;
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
