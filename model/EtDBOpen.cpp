// Connecting to the requested file: what it is found to be before anything writes to it.
#include "EtDB.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

#include "framework/FolderItem.h"
#include "framework/Localization.h"
#include "framework/ReadSnapshot.h"
#include "framework/UiServices.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

namespace {

// What a look at an existing file through a read-only connection of its own tells.
enum class FileState {
    Ours, // our tables, and SQLite's check of the whole file passed
    New, // a database with nothing in it (an empty file too): ours to fill
    NotOurs, // not SQLite at all, or somebody else's SQLite database
    Damaged, // ours, but SQLite finds the file damaged
    InUse, // another program held a lock for longer than the connection waits
    Unholdable, // ours, but a row's ids are beyond what the program holds (EtDB::findUnholdableId)
};

// The tables every file of ours has had from its first version, with their first columns. A
// file is ours when it has `person`, and each of these it has is a table with these columns (a
// first schema whose making was cut short between two tables is still ours).
struct CoreTable {
    const char* name;
    QStringList columns;
};
const CoreTable kCoreTables[] = {
    {"person",
     {"id", "f_nafn", "s_nafn", "f_dagur", "f_manudur", "f_ar", "d_dagur", "d_manudur", "d_ar", "modir", "fadir",
      "f_stadur", "d_stadur", "memo"}},
    {"giftingar", {"id", "person", "maki", "g_dagur", "g_manudur", "g_ar", "s_dagur", "s_manudur", "s_ar", "memo"}},
    {"midill",
     {"id", "langsum", "maxX", "maxY", "perstengsl", "skra", "staerdX", "staerdY", "tegund", "upplysingar",
      "adalmynd"}},
    {"buseta", {"id", "persid", "stadur", "fra", "til", "memo"}},
    {"heimildir", {"id", "persid", "heimild"}},
};

struct Inspection {
    int rc = SQLITE_OK; // SQLite's code when the look itself failed
    FileState state = FileState::NotOurs;
    QString unholdable; // for Unholdable: the refusal naming the row
};

// Steps `sql` (one text parameter when `param` is given) and hands each row to `onRow`.
int eachRow(sqlite3* h, const char* sql, const QString* param, const std::function<void(sqlite3_stmt*)>& onRow) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK && param) {
        const QByteArray p = param->toUtf8();
        rc = sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    }
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) onRow(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

QString textOf(sqlite3_stmt* st, int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return QString::fromUtf8(t ? t : "");
}

FileState stateOfFailure(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT: return FileState::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return FileState::InUse;
    default: return FileState::NotOurs;
    }
}

// Looks for a row whose ids the program cannot hold; one found makes the file Unholdable.
int findUnholdableId(sqlite3* h, Inspection& out) {
    int rc = SQLITE_OK;
    QString refusal;
    EtDB::findUnholdableId(
        [&](const QString& sql, const std::function<void(const QStringList&)>& onRow) {
            const QByteArray text = sql.toUtf8();
            rc = eachRow(h, text.constData(), nullptr, [&](sqlite3_stmt* st) {
                QStringList cells;
                for (int i = 0; i < sqlite3_column_count(st); ++i) cells << textOf(st, i);
                onRow(cells);
            });
            return rc == SQLITE_OK;
        },
        refusal);
    if (!refusal.isEmpty()) {
        out.state = FileState::Unholdable;
        out.unholdable = refusal;
    }
    return rc;
}

// The program's refusal to open a file that holds such a row.
QString notOpenedText(const QString& refusal) {
    return refusal + QStringLiteral(" It was not opened, and nothing was written to it. Quitting...");
}

// Reads the schema and checks the whole file, all in one read transaction of `h`.
Inspection inspect(sqlite3* h) {
    Inspection out;
    auto failed = [&out](int rc) {
        out.rc = rc;
        out.state = stateOfFailure(rc);
        return out;
    };
    if (int rc = sqlite3_exec(h, "begin", nullptr, nullptr, nullptr); rc != SQLITE_OK) return failed(rc);
    QHash<QString, QString> types; // folded name -> type, of every object in the schema
    int rc = eachRow(h, "select name, type from sqlite_master", nullptr,
                     [&](sqlite3_stmt* st) { types.insert(textOf(st, 0).toCaseFolded(), textOf(st, 1)); });
    if (rc == SQLITE_OK && types.isEmpty()) {
        out.state = FileState::New;
    } else if (rc == SQLITE_OK) {
        bool ours = types.value(QStringLiteral("person")) == QLatin1String("table");
        for (const CoreTable& t : kCoreTables) {
            const QString name = QString::fromLatin1(t.name);
            if (!ours || !types.contains(name)) continue;
            if (types.value(name) != QLatin1String("table")) {
                ours = false;
                break;
            }
            QSet<QString> columns;
            rc = eachRow(h, "select name from pragma_table_info(?)", &name,
                         [&](sqlite3_stmt* st) { columns.insert(textOf(st, 0).toCaseFolded()); });
            if (rc != SQLITE_OK) break;
            for (const QString& c : t.columns) ours = ours && columns.contains(c.toCaseFolded());
        }
        if (rc == SQLITE_OK && ours) {
            // The schema can read right while pages of rows are damaged: the whole file is checked.
            QString verdict;
            rc = eachRow(h, "pragma quick_check(1)", nullptr, [&](sqlite3_stmt* st) { verdict = textOf(st, 0); });
            if (rc == SQLITE_OK) out.state = verdict == QLatin1String("ok") ? FileState::Ours : FileState::Damaged;
            if (rc == SQLITE_OK && out.state == FileState::Ours) rc = findUnholdableId(h, out);
        }
    }
    sqlite3_exec(h, "rollback", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? out : failed(rc);
}

Inspection inspectWith(const QString& path, bool readOnly) {
    sqlite3* h = nullptr;
    int rc;
    if (readOnly) {
        rc = framework::openReadOnlyHandle(path, &h);
    } else {
        rc = sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        if (h) sqlite3_busy_timeout(h, 5000);
    }
    // Codes tell why (a journal of an interrupted save is SQLITE_READONLY_ROLLBACK).
    if (h) sqlite3_extended_result_codes(h, 1);
    Inspection out;
    if (rc != SQLITE_OK) {
        out.rc = rc;
        out.state = stateOfFailure(rc);
    } else {
        out = inspect(h);
    }
    sqlite3_close(h);
    return out;
}

// The file is looked at before the facade's database object touches it, so a file that is not
// ours, damaged or held by another program is never written to. The look reads through a
// read-only connection; only a file that SQLite must first recover (a journal left behind by a
// crash) is read through a writable one, since reading it means rolling that journal back.
Inspection inspectFile(const QString& path, bool writable) {
    Inspection out = inspectWith(path, true);
    const int primary = out.rc & 0xff;
    if (writable && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN)) out = inspectWith(path, false);
    return out;
}

void failAndQuit(const QString& message) {
    framework::ui().beep();
    framework::ui().messageBox(message);
    framework::ui().quitWithFailure();
}

// Why a file opened only to be read (by an export that runs without the program) is not read, as a
// clause that follows the file's name (for a row it cannot hold, `unholdable`, which names it); ""
// for a file that is read.
QString notReadText(FileState state, const QString& unholdable = QString()) {
    switch (state) {
    case FileState::Ours:
    case FileState::New: return {};
    case FileState::Unholdable: return unholdable;
    case FileState::NotOurs:
        return framework::localizedString(QStringLiteral("EtDB.kNotAFamilyFile"),
                                          QStringLiteral("it is not a family database (not an SQLite database, or "
                                                         "one without a family's tables), so it is not read."));
    case FileState::Damaged:
        return framework::localizedString(
            QStringLiteral("EtDB.kDamagedNotRead"),
            QStringLiteral("the file is damaged (SQLite's check of it failed), so it is not read."));
    case FileState::InUse:
        return framework::localizedString(QStringLiteral("EtDB.kInUseNotRead"),
                                          QStringLiteral("another program holds the file and did not let it go "
                                                         "within a few seconds, so it is not read."));
    }
    return {};
}

// The program's refusal of a file that could not be opened (SQLite's code `rc`) and is not known to
// be damaged or held: what stops it, where that is known.
QString cannotConnectText(const QString& path, int rc) {
    const QString cause = framework::openFailureCauseText(path, rc);
    if (cause.isEmpty()) return Tungumal::kCantConnectToDatabase();
    return framework::localizedString(QStringLiteral("EtDB.kNotOpened"),
                                      QStringLiteral("The database file \"%1\" was not opened: %2 Quitting..."))
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), cause);
}

// The picture cache of a new connection: the placeholder alone.
void freshPictureCache() {
    auto cache = std::make_shared<framework::ObjectDictionary>();
    if (auto noperson = x_noperson()) {
        if (auto small = Module1::resizePic(noperson, 40)) cache->setValue("noperson", small);
    }
    Module1::cachecontrol = cache;
}

} // namespace

QString EtDB::connectForReading(const QString& path) {
    freshPictureCache();
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
    Module1::dbfile = Module1::lndvdb;
    Module1::db = std::make_shared<framework::Database>(path);
    auto& db = *Module1::db;
    if (!QFileInfo(path).isFile()) return notReadText(FileState::NotOurs);
    const framework::DatabaseFileStamp before(path);
    FileState state = FileState::Ours;
    QString unholdable;
    if (!db.connectUntouched()) {
        state = stateOfFailure(db.errorCode());
        // The connection's own words name what stops it where that is not the file itself (a file
        // kept beside it, the file's permissions).
        if (state == FileState::NotOurs && db.errorCode() != SQLITE_NOTADB) return db.errorMessage();
    } else {
        const Inspection seen = inspect(db.handle());
        state = seen.state;
        unholdable = seen.unholdable;
        // The check read every page; the exports that follow read through connections of their own.
        sqlite3_db_release_memory(db.handle());
    }
    // Read without locks, a file another program changes meanwhile may look damaged or foreign.
    QString refusal = notReadText(state, unholdable);
    if (!refusal.isEmpty() && db.readsWithoutLocks() && !framework::DatabaseFileStamp(path).unchangedSince(before))
        refusal = framework::ReadSnapshot::changedText(path);
    if (!refusal.isEmpty()) db.close();
    return refusal; // a file with nothing in it reads as an empty family
}

void EtDB::connectRequestedFile() {
    freshPictureCache();

    Module1::db = std::make_shared<framework::Database>(Module1::lndvdb->path());
    Module1::dbfile = Module1::lndvdb;
    auto& db = *Module1::db;
    const QString path = Module1::dbfile->path();

    if (!Module1::dbfile->exists()) {
        if (!db.createDatabaseFile())
            failAndQuit(Tungumal::kCantCreateDatabase());
        else
            BuaTilToflur();
        return;
    }
    // A folder, a pipe or a device is no database (and opening a pipe would wait for a writer).
    if (!QFileInfo(path).isFile()) {
        failAndQuit(Tungumal::kCantConnectToDatabase());
        return;
    }
    const bool writable = framework::canWriteDatabaseFile(path);
    const Inspection seen = inspectFile(path, writable);
    switch (seen.state) {
    case FileState::NotOurs: failAndQuit(cannotConnectText(path, seen.rc)); return;
    case FileState::Unholdable: failAndQuit(notOpenedText(seen.unholdable)); return;
    case FileState::Damaged: failAndQuit(damagedFileText()); return;
    case FileState::InUse: failAndQuit(fileInUseText()); return;
    case FileState::New:
        if (!writable) {
            failAndQuit(Tungumal::kCantCreateDatabase());
            return;
        }
        break;
    case FileState::Ours:
        if (!writable) {
            // Nothing can be added to the file: it is shown as it is, its schema not brought up to date.
            if (!db.connectReadOnly()) {
                failAndQuit(cannotConnectText(path, db.errorCode()));
                return;
            }
            const QString beside = framework::unwritableLogBeside(path);
            framework::ui().messageBox(beside.isEmpty() ? readOnlyFileText() : readOnlyBesideText(beside));
            return;
        }
        break;
    }
    if (!db.connect()) {
        failAndQuit((db.errorCode() & 0xff) == SQLITE_BUSY ? fileInUseText() : cannotConnectText(path, db.errorCode()));
        return;
    }
    BuaTilToflur();
}

QString EtDB::damagedFileText() {
    return QStringLiteral(
        "The database file is damaged: it was not opened, and nothing was written to it. "
        "Quitting...");
}

QString EtDB::fileInUseText() {
    return QStringLiteral(
        "The database file is in use by another program, which did not let it go within a few "
        "seconds. Nothing was written to it. Quitting...");
}

QString EtDB::readOnlyBesideText(const QString& beside) {
    return framework::localizedString(
               QStringLiteral("EtDB.kReadOnlyBeside"),
               QStringLiteral("The database file is open for reading, and no change can be saved in it: this user may "
                              "not write \"%1\", which a program that used the file keeps beside it. Let this user "
                              "write that file (or open the database file as the user it belongs to) to save "
                              "changes."))
        .arg(QDir::toNativeSeparators(beside));
}

QString EtDB::readOnlyFileText() {
    return QStringLiteral(
        "The database file is read-only: it is open for reading, and no change can be saved "
        "in it.");
}

void EtDB::reportReadFailure(const framework::Database& db) {
    // A statement the file cannot answer (a table or column an older file lacks) fails quietly;
    // a file that cannot be read is told, once per connection and kind of failure, since a walk
    // over the family runs many selects.
    static quint64 connection = 0;
    static QSet<int> told;
    const int code = db.errorCode() & 0xff;
    if (code == SQLITE_OK || code == SQLITE_ERROR || code == SQLITE_MISUSE || code == SQLITE_RANGE) return;
    if (connection != db.connectionSerial()) {
        connection = db.connectionSerial();
        told.clear();
    }
    if (told.contains(code)) return;
    told.insert(code);
    framework::ui().messageBox(QStringLiteral("The database file could not be read: ") + db.errorMessage());
}
