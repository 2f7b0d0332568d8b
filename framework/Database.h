#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace framework {

// The rows of one select, read fully into memory (no statement stays open across a yield).
// Every cell is kept as text (SQLite's text form of the value); a NULL cell is a null QString.
// Columns are found by name ignoring case, or by 1-based position.
class RecordSet {
public:
    RecordSet() = default;
    RecordSet(QStringList columns, std::vector<QString> cells);

    int recordCount() const; // number of rows
    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // 0-based, -1 when there is no such column

    // Cursor over the rows.
    void moveFirst() { m_row = 0; }
    void moveNext() { ++m_row; }
    bool eof() const { return m_row >= recordCount(); }
    int currentRow() const { return m_row; }

    // Fields of the current row; a missing column or NULL gives "" (or 0).
    QString field(const QString& column) const;
    qint64 fieldInt(const QString& column) const; // leading integer of the text, 0 otherwise
    QString field(int position1) const; // 1-based column position
    qint64 fieldInt(int position1) const;

    // Direct access for bulk readers: cell (row, 0-based column).
    const QString& cell(int row, int column0) const;

private:
    QStringList m_columns;
    std::vector<QString> m_cells; // row-major
    int m_row = 0;
    // Column name as spelled -> index (first of duplicates); other spellings asked for are added.
    mutable QHash<QString, int> m_exact;
    QHash<QString, int> m_folded; // case-folded column name -> index
};
using RecordSetPtr = std::shared_ptr<RecordSet>;

class CellInterner;

// The texts cells read as: NULL a null QString, an empty value a non-null empty one (shared, so
// an empty cell stays distinguishable from a NULL one without allocating).
const QString& nullText();
const QString& emptyText();

// The current row of a select stepped by Database::selectEach. Cells read as Database::select
// gives them: text() is SQLite's text form of the value (NULL a null QString, an empty value a
// non-null empty one); equal texts of one column share one QString.
class RowReader {
public:
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    int columnCount() const { return m_columnCount; }
    int columnIndex(const QString& name) const; // by name ignoring case, 0-based; -1 when missing
    bool isNull(int column0) const;
    QString text(int column0);
    // Val of the cell's text (its leading number clamped to 32 bits, 0 for none or NULL), read
    // without making the text where the value is an integer.
    int val(int column0);
    // The cell as SQLite's 64-bit integer (0 for NULL or a missing column).
    qint64 integer(int column0);

private:
    friend class Database;
    explicit RowReader(sqlite3_stmt* st);
    sqlite3_stmt* m_st;
    int m_columnCount;
    std::unique_ptr<CellInterner[]> m_interners;
    bool m_outOfMemory = false;
    QStringList m_names;
};

// A record of named columns for insertRecord. Integer columns are bound as integers, texts as text.
class DatabaseRecord {
public:
    void setColumn(const QString& name, const QString& value);
    void setIntegerColumn(const QString& name, qint64 value);
    const std::vector<std::pair<QString, QVariant>>& columns() const { return m_columns; }

private:
    std::vector<std::pair<QString, QVariant>> m_columns;
};

class Database;

// A statement prepared once and run again and again with new values (the rows of a bulk insert):
// its values are bound in parameter order, run() executes it and clears them for the next run.
// Errors are the database's (errorCode, errorMessage), and lastRowId() gives the row a successful
// insert made, as for execute(). Closing the database finalizes the statement: a later run() fails
// as "not connected".
class PreparedStatement {
public:
    // One statement, as execute() takes it; isPrepared() tells whether it could be prepared (the
    // database's error says why not).
    PreparedStatement(Database& db, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    bool isPrepared() const { return m_st != nullptr; }
    // Binds the next parameter: a text (a null QString as the empty text), an integer, or NULL.
    PreparedStatement& bind(const QString& text);
    PreparedStatement& bind(qint64 value);
    PreparedStatement& bindNull();
    // Runs the statement with the values bound since the last run (its rows, if any, are passed
    // over). False, error set, when it failed, when the values bound do not match its parameters,
    // or when it was not prepared.
    bool run();

private:
    friend class Database;
    void noteBind(int rc);
    Database* m_db;
    sqlite3_stmt* m_st = nullptr;
    int m_bound = 0; // values bound since the last run
    int m_bindError = 0; // SQLite's code of the first bind that failed since the last run
};

// One SQLite database file, through the C API. Every statement is prepared alone and every value
// is bound as a parameter. Error code and message are those of the last operation (0 and "" after
// a success).
//
// Transactions: the connection runs in autocommit mode. begin() opens a transaction; inside one it
// nests (a savepoint), and commit() or rollback() closes the innermost level: an inner rollback
// undoes only the writes since its own begin(), the outermost commit() makes everything durable.
// "begin", "commit" and "rollback" given as statement text to execute() take the same way; a
// "commit" while no transaction is open succeeds silently. A statement text holds one statement.
class Database {
public:
    // What the file holds changes with these (see fileVersions).
    struct FileVersions {
        qint64 others = -1;
        qint64 schema = -1;
        bool known() const { return others >= 0 && schema >= 0; }
    };

    explicit Database(QString path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }
    bool createDatabaseFile(); // creates (or opens an existing) file and connects
    bool connect(); // opens an existing file; false when it is missing or unreadable
    // Opens an existing file for reading only (see openReadOnlyHandle). Every statement that would
    // write is then refused before it runs, with SQLITE_READONLY and readOnlyRefusal() as message.
    bool connectReadOnly();
    // Opens an existing file only to read it, leaving it and its folder exactly as they were (see
    // openUntouchedHandle); writes are refused as with connectReadOnly().
    bool connectUntouched();
    bool isConnected() const { return m_db != nullptr; }
    bool isReadOnly() const { return m_db && m_readOnly; }
    // Whether the connection reads the file taking no locks (as it stands, or with a log beside it
    // through an index in memory: see openUntouchedHandle): nothing then keeps another program from
    // changing it under the reads.
    bool readsWithoutLocks() const;
    static QString readOnlyRefusal();
    // Closes the connection, folding the write-ahead log back into the file so that it stands alone.
    // While a read-only connection of this process reads the same file (an export's reading, which
    // cannot fold it), that fold is left to the end of the last such reading: this connection's
    // handle stays open, apart from the open databases, until then.
    void close();
    // The files of the databases open in this process, as they were given.
    static QStringList openPaths();

    // A file by its device and inode.
    struct FileIdentity {
        bool known = false;
        quint64 device = 0, inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    // The file the connection opened, as its name led to it once SQLite held it open; unknown when
    // the name led elsewhere by then, or while nothing is open.
    FileIdentity fileIdentity() const { return m_db ? m_identity : FileIdentity(); }
    // The file `path` leads to now (through links); unknown when it leads to nothing.
    static FileIdentity identityAt(const QString& path);

    // A failed select gives an empty record set and sets the error.
    RecordSetPtr select(const QString& sql, const QVariantList& params = {});
    // Steps a select and hands every row to `onRow` while the statement is open, with no record set
    // in between (so `onRow` must not yield or use this database). False, error set, when the
    // select fails: rows handed over before a failing step are then to be dropped by the caller.
    // With `versions`, the file's versions are read in the select's own read, so they belong to the
    // rows handed over (left unknown when the select gives no row).
    bool selectEach(const QString& sql, const QVariantList& params, const std::function<void(RowReader&)>& onRow,
                    FileVersions* versions = nullptr);
    bool execute(const QString& sql, const QVariantList& params = {});
    bool insertRecord(const QString& table, const DatabaseRecord& record);

    bool begin();
    bool commit();
    bool rollback();
    bool inTransaction() const; // a transaction opened by begin() (or a routed "begin") is open

    int errorCode() const { return m_errorCode; }
    QString errorMessage() const { return m_errorMessage; }
    bool error() const { return m_errorCode != 0; }
    // The row id given by the last successful insert; 0 after a writing statement failed or a
    // rollback, so a failed insert is never mistaken for the row an earlier one made.
    qint64 lastRowId() const;

    sqlite3* handle() const { return m_db; }

    // Watching what changes the file, for those who keep rows in memory:
    // - every row this connection inserts, updates or deletes is handed to the watchers (table
    //   name, rowid) while the statement runs, so a watcher must not use the database, nor start
    //   or stop watching. Rows removed by a "delete" without "where" or by a REPLACE conflict are
    //   not reported, and a rollback reports nothing: a watcher forgets a reported row, it never
    //   takes a report for the row's new value;
    // - connectionSerial() is new for every open, so rows read through an earlier connection
    //   (perhaps of another file) are not taken for this one's;
    // - fileVersions(): `others` changes when another connection has written to the file, `schema`
    //   when a table or column was added, changed or dropped (both -1 when unknown).
    using RowWriteWatcher = std::function<void(const char* table, qint64 rowid)>;
    int watchRowWrites(RowWriteWatcher watcher); // a token for unwatchRowWrites
    void unwatchRowWrites(int token);
    quint64 connectionSerial() const { return m_serial; }
    FileVersions fileVersions();
    bool transactionOpen() const; // any transaction, however it was begun

private:
    friend class PreparedStatement;
    // Prepares the one statement of `sql` (*out null for a text without one); false, error set,
    // when it cannot be prepared or the text holds more than one statement.
    bool prepareOne(const QString& sql, sqlite3_stmt** out);
    static void rowWritten(void* self, int op, const char* database, const char* table, qint64 rowid);
    FileVersions readVersions();
    void setError(int code, const QString& message);
    bool connectedOrTold(); // false, with the error set, when no file is connected
    static QString parameterCountText(int wanted, int given);
    void setSqliteError(int rc);
    enum class OpenMode { Existing, Create, ReadOnly, Untouched };
    bool open(OpenMode mode);
    // Closes `db` (null when it could not be made), which failed with SQLite's code `rc` to open the
    // file or read it first, and sets the error: false.
    bool openFailed(sqlite3* db, int rc);
    // A prepared statement taken for one call: from the cache of statements prepared before, or
    // prepared anew; given back (reset) or finalized when the call ends.
    class Statement;
    bool prepare(const QString& sql, const QVariantList& params, Statement& out);
    sqlite3_stmt* takeCachedStatement(const QString& sql);
    bool cacheStatement(const QString& sql, sqlite3_stmt* st); // st is in use by the caller; false: not kept
    void giveBackStatement(sqlite3_stmt* st);
    void finalizeCachedStatements();
    bool runControl(const char* sql);
    void noteWrite(bool ok);
    FileIdentity identityOfOpenFile() const;
    QString m_path;
    sqlite3* m_db = nullptr;
    FileIdentity m_identity;
    int m_errorCode = 0;
    QString m_errorMessage;
    int m_txDepth = 0;
    bool m_readOnly = false;
    bool m_outerIsSavepoint = false; // the outermost level joined a transaction begun by a raw statement
    qint64 m_lastRowId = 0;
    quint64 m_serial = 0;
    std::vector<std::pair<int, RowWriteWatcher>> m_rowWatchers;
    sqlite3_stmt* m_versionsStmt = nullptr; // prepared once per connection: asked for by every list
    // Statements prepared before, by their text: preparing a select of many columns costs more
    // than running it for a few rows. A statement in use is not handed out twice.
    struct CachedStatement {
        QString sql;
        sqlite3_stmt* st = nullptr;
        bool inUse = false;
        quint64 lastUse = 0;
    };
    std::vector<CachedStatement> m_statements;
    std::vector<PreparedStatement*> m_prepared; // finalized when the connection closes
    quint64 m_statementClock = 0;
    int m_nextWatchToken = 1;
};
using DatabasePtr = std::shared_ptr<Database>;

// Whether this process may write the file at `path` and make the files SQLite keeps beside it (the
// journal or write-ahead log) in its folder, and write the log and its index where they lie beside
// it already (unwritableLogBeside). A file for which this is false opens read-only.
bool canWriteDatabaseFile(const QString& path);

// The write-ahead log or its index beside the file at `path` that is there and that this process may
// not write (another user's, left by a program of theirs): while it lies there, no change can be
// saved in the file. "" when there is none.
QString unwritableLogBeside(const QString& path);

// Opens a connection to an existing file that reads only and waits a few seconds for another
// program's lock; SQLite's code, *out set (to be closed by the caller) even on failure. Nothing is
// made beside a file this process cannot write (canWriteDatabaseFile): one in write-ahead-log mode
// with no log beside it is read as it stands, taking no locks (SQLite would make the log and its
// index beside it, and leave them, refusing writes once the file is writable), and so is a file in
// a folder where nothing can be made, with no log and no journal of an interrupted save beside it;
// a log beside it without its index is read with an index in memory, taking no locks.
int openReadOnlyHandle(const QString& path, sqlite3** out);

// The write-ahead log SQLite keeps beside the database file at `path`: "-wal" added to the name of
// the file itself (where `path` is a link, beside the file it leads to).
QString logFileOf(const QString& path);

// Whether a journal of a save that was interrupted (a crash, a power cut) lies beside the file at
// `path`, one that SQLite must roll back before the file can be read: until then the file holds
// the half-written save. Only a connection that may write the file and its folder rolls it back;
// every connection that reads only refuses to read the file (SQLITE_READONLY), and none reads it as
// it stands.
bool interruptedSaveBeside(const QString& path);

// Why a connection to the file at `path` failed to open it or to read it first, with SQLite's
// (extended) code `rc`, where that is known: this user may not read the file, or what stops it lies
// beside the file (a journal of an interrupted save, a log of saved changes or its index that this
// user may not read). Names that and what to do (localised, keys "Database.kFileNotReadable",
// "Database.kInterruptedSave", "Database.kLogNotReadable", "Database.kLogIndexNotReadable"), as a
// clause that follows the name of the file; "" for any other failure. A connection's error message
// is this text where there is one.
QString openFailureCauseText(const QString& path, int rc);

// Opens a connection that reads an existing file and changes nothing on the disk: not the file (no
// journal mode is set), and nothing is made beside it (no write-ahead log; a log's index only where
// a log lies beside the file without one, and this process may write the file and its folder: a
// writer takes it over). SQLite's code, *out set (to be closed by the caller) even on failure. A
// file that is not a database fails here or at its first read without anything being made, and so
// does one with a journal of an interrupted save beside it (interruptedSaveBeside).
int openUntouchedHandle(const QString& path, sqlite3** out);

// The files of the databases open in this process: each database under the name it was opened by
// and, where that is a link, under the name it leads to, each followed by the names of the files
// SQLite keeps beside it: "-journal", "-wal" and "-shm".
QStringList openDatabaseFiles();

// Files that nothing may be written to: the file of a database open in this process and the files
// SQLite keeps beside it (its rollback journal, its "-wal" log and "-shm" index); a folder of one of
// their names is neither made nor written into (SQLite would take what it finds there for its own
// or fail to open the database). `target` is one of them when it is
// the same file (device and inode: a hard or symbolic link to it too), or, whether it exists or
// not, has the name of one of them in the same folder, by its own name or through a symbolic link
// that leads to such a name; or when it is the name of a file kept beside one that is the open
// database's file: `target` without its "-journal", "-wal" or "-shm" leads (links followed) to the
// same file, whatever name the database was opened by (with "h" a hard link to the open "s",
// "s-wal" is refused when "h" was opened, and "h-wal" when "s" was). Looked at with stat() alone:
// nothing here opens any of these files.
// openDatabaseFileOnPath() gives `target` when it is one of them, else the first of the folders it
// lies in (made when a folder is made at `target`) that is one of them, else "".
QString openDatabaseFileOnPath(const QString& target);
bool isOpenDatabaseFile(const QString& target); // openDatabaseFileOnPath(target) is not empty
// The message refusing a write to such a file, naming it (localised, key
// "Database.kTargetIsOpenDatabase").
QString openDatabaseTargetText(const QString& target);
// Shows that message, naming openDatabaseFileOnPath(target), through ui() and answers true when
// there is such a file on `target`'s path; false, showing nothing, otherwise.
bool refuseOpenDatabaseTarget(const QString& target);

// The message refusing `target` because it has the name SQLite gives a file it keeps beside `file`
// (`file` and its "-journal", "-wal" or "-shm"), naming both (localised, key
// "Database.kTargetIsKeptBesideAFile").
QString keptBesideTargetText(const QString& target, const QString& file);

// Whether a new database may be made at `target` (or a file renamed to it): the message refusing
// it, or "" when it may. Refused: a file SQLite keeps beside a database open in this process, as
// above (openDatabaseTargetText()), or a name SQLite would take for a file it keeps beside any other
// file that is there ("NAME-journal", "-wal" or "-shm" beside NAME: whether NAME is a database is
// not read, and what is made there is taken for its journal or log whenever NAME is opened as one;
// keptBesideTargetText()); a path through a folder of such a name too, the refusal naming that
// folder. The open database's own file is not among them: a new one may take its place once it is
// closed.
QString newDatabaseRefusal(const QString& target);
// Shows newDatabaseRefusal() and answers true when there is one; false otherwise.
bool refuseNewDatabaseTarget(const QString& target);

} // namespace framework
