#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <initializer_list>

#include "framework/Database.h"

namespace framework {
class ReadSnapshot;
}

// The one way into the family database. Every data operation creates an EtDB, uses it for one or a
// few statements and drops it. Constructing one connects to the file the user asked for
// (Module1::lndvdb) when that is not the connected file object (Module1::dbfile), creating the file
// and bringing its schema up to date, and retitles the main window.
//
// The facade holds no state of its own: the open database, the two file references and the picture
// cache live in Module1.
class EtDB {
public:
    EtDB();
    virtual ~EtDB() = default;

    // Creates the missing tables, indexes and columns of the open database (run after each connect).
    // A failure is shown; one of a table every file must have ends the program.
    virtual void BuaTilToflur();

    // Creates the tables, indexes and columns `db` lacks, so that a new file holds what every file
    // of ours holds (the open database's, and a file written apart from it, such as an import's).
    // Each failure is handed to `failed` with its message; `fatal` when a table every file must
    // have could not be made, and nothing more is tried then. False after any failure.
    using SchemaFailure = std::function<void(const QString& message, bool fatal)>;
    static bool createTables(framework::Database& db, const SchemaFailure& failed);

    // Runs a select; text values from outside go in `params` and are bound, never spliced.
    // Returns nothing when the select fails: quietly when the statement does not fit the file (a
    // table or column an older file lacks), through reportReadFailure when the file cannot be read.
    virtual framework::RecordSetPtr getQuery(const QString& sql, const QVariantList& params = {});

    // Runs a statement that returns no rows. Returns "0" on success, otherwise the database's
    // error message, after showing "<code> <message>" in a message box (a write refused by a file
    // open read-only shows writeRefusedText() instead).
    virtual QString setQuery(const QString& sql, const QVariantList& params = {});

    // Inserts one row of named columns. Shows the database's message when the insert fails (or
    // writeRefusedText() for a file open read-only).
    // Returns the id of the inserted row, or 0 when the insert failed (the id is read right after
    // this insert, so it is never another row's id).
    virtual qint64 insertRecord(const QString& table, const framework::DatabaseRecord& rec);

    // The save of every record class: in one transaction, delete the row `id` of `table` (when
    // id > 0) and insert `columns` again with that id (or without an id when id is 0), then
    // "commit". The save stops at its first failed step (one message): when the delete or the
    // insert fails the transaction is rolled back, so the old row stays.
    // Returns the saved row's id (the given id, or the new one for id 0), or 0 on failure.
    // With a guard, the row about to be replaced is checked first (see RowGuard).
    class RowGuard;
    qint64 saveRecord(const QString& table, qint64 id, const framework::DatabaseRecord& columns,
                      RowGuard* guard = nullptr);

    // What a record that remembers the row it was read as gives its save, so that a change another
    // program made to the row since (or its delete) is not written over blindly. The save asks
    // stillAsRead inside its own transaction, before anything is written, with the file's versions
    // as of that transaction (they stay so until it ends: a write after another program's commit
    // fails instead); when it says no the save writes nothing, shows nothing and gives 0.
    class RowGuard {
    public:
        virtual ~RowGuard() = default;
        virtual bool stillAsRead(framework::Database& db, const framework::Database::FileVersions& now) = 0;
        // The versions stillAsRead was given, and whether it said no.
        framework::Database::FileVersions versions;
        bool changed = false;
    };
    // The check a guarded save makes first, for a caller that writes more in the same transaction
    // before its save: run it inside that transaction, before those writes (and save unguarded).
    bool stillAsRead(RowGuard& guard);
    // How many guarded saves have found their row changed (or deleted) by another program; such a
    // save has written nothing, and its record has taken the row as the file holds it, when there
    // is one. An editor that saves again tells by this whether to start from that row.
    static quint64 changedRowsFound();
    // While one lives, a guarded save that finds its row changed by another program and takes the
    // row as the file holds it tells the user nothing: the one who made the notice does, once it
    // has shown that row (an editor shows it in its form). A deleted row, or one that could not be
    // read, is told by the save as ever. Notices nest; the innermost one takes the row.
    class ChangedRowNotice {
    public:
        ChangedRowNotice();
        ~ChangedRowNotice();
        ChangedRowNotice(const ChangedRowNotice&) = delete;
        ChangedRowNotice& operator=(const ChangedRowNotice&) = delete;
        // A save took a changed row and left telling the user to this notice.
        bool taken() const { return m_taken; }
        // For a save that took a changed row: true when a notice lives (it is then to tell the
        // user), false when the save tells the user itself.
        static bool leaveToNotice();

    private:
        ChangedRowNotice* m_outer;
        bool m_taken = false;
    };

    // True when the open database has the table (an older file may lack the optional ones).
    bool tableExists(const QString& table);

    // "delete from <table> where id = <id>" through setQuery (shows the message on failure).
    QString deleteRecord(const QString& table, qint64 id);

    // Groups several writes in one transaction; rolled back on destruction unless commit() was
    // called. Nests: an inner transaction joins the outer one. A commit that fails (the database
    // undid the writes) shows the database's message and gives false.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool commit();
        void rollback();
        bool active() const { return m_active; }

    private:
        framework::DatabasePtr m_db;
        bool m_active = false;
    };

    // Reading rows: the 32-bit integer value of a column of the current row (0 for a missing column,
    // NULL or a text that is not a number; clamped to 32 bits), and a check that a select has the
    // columns a record needs (std::invalid_argument naming the first missing one).
    static int intField(const framework::RecordSet& rs, const QString& column);
    static int intField(const framework::RecordSet& rs, int position1); // by 1-based column position
    static void requireColumns(const framework::RecordSet& rs, std::initializer_list<const char*> columns);

    // Tells the user that a select failed because the file could not be read (damaged, locked, out
    // of memory, an input/output error), once per connection and kind of failure; a select that
    // failed for its statement alone is not told.
    static void reportReadFailure(const framework::Database& db);
    // The message of a write refused because the file is open read-only.
    static QString writeRefusedText();
    // The messages of connecting: a damaged file, a file another program holds, a file opened
    // read-only.
    static QString damagedFileText();
    static QString fileInUseText();
    static QString readOnlyFileText();
    // The message of a file opened read-only because the log or log index `beside` it, which is
    // there, may not be written by this user.
    static QString readOnlyBesideText(const QString& beside);

    // Rows whose ids the program cannot hold (EtDBIds.cpp). The program reads an id, and a column
    // that links two persons (a person's parents, a marriage's partners), as a 32-bit number: an
    // id past 2147483647 (or a person's below 1), or one not stored as a whole number, would be
    // taken for another row's (two persons merged into one, or left out) and a link such as the
    // text "12abc" or a number past 32 bits for a link to another person. findUnholdableId
    // looks for the first such row in one select per file (a scan of each table) and sets
    // `refusal` to unholdableIdText naming it (its table, id, column and value), or empties it.
    // False when a select failed. `select` runs one statement and hands each row's cells, as
    // texts, to its callback, false when it failed; the second form selects through `db`.
    using SelectCells =
        std::function<bool(const QString& sql, const std::function<void(const QStringList& cells)>& onRow)>;
    static bool findUnholdableId(const SelectCells& select, QString& refusal);
    static bool findUnholdableId(framework::Database& db, QString& refusal);
    // What an export reading through `reading` is to tell of such a row: "" when there is none, the
    // row (unholdableIdText), or, where the look failed or the file changed while it was read, why
    // (ReadSnapshot::failureText).
    static QString unholdableIdRefusal(framework::ReadSnapshot& reading);
    // Why a file is refused that holds such a row, described by `row` (localised, key
    // "EtDB.kUnholdableId").
    static QString unholdableIdText(const QString& row);

    // Makes the existing file at `path` the open database for reading only, as the exports that run
    // without the program (the headless drivers) need it: opened with
    // framework::Database::connectUntouched(), its schema not brought up to date, so the file and
    // its folder stay exactly as they were (but for the index SQLite makes to read a log that lies
    // beside the file without one, where this process may write the file and its folder). A file
    // that is not ours, is damaged or is held by another program is refused, and is not left open,
    // as is a file whose log cannot be read or that has a journal of an interrupted save beside it.
    // Returns the message of a refusal (a clause that follows the file's name, saying why it is not
    // read; nothing quits), empty when the file is open. An empty file reads as an empty family.
    static QString connectForReading(const QString& path);

private:
    // Connects to Module1::lndvdb, after looking at what the file is (EtDBOpen.cpp).
    void connectRequestedFile();
};
