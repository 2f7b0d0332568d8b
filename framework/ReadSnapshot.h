#pragma once
#include <QString>
#include <ctime>
#include <sys/types.h>

#include "framework/Database.h"

namespace framework {

// A database file and the write-ahead log beside it (logFileOf) as stat() tells them at one moment:
// whether each exists, its identity (device, inode), size and time of change. For a reader without
// locks, which tells by two of them whether the file changed between.
class DatabaseFileStamp {
public:
    explicit DatabaseFileStamp(const QString& path);
    DatabaseFileStamp() = default;
    // Whether the file is as it was at `earlier`. A log that appeared since and is still empty holds
    // no change (another program opened the file meanwhile, and committed nothing).
    bool unchangedSince(const DatabaseFileStamp& earlier) const;

private:
    struct Stamp {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        timespec changed{};
        bool operator==(const Stamp& o) const;
    };
    static Stamp of(const QString& path);
    Stamp m_file, m_log;
};

// One state of the file a connection has open, for a reader that takes its time, yielding between
// its statements while the file may be written meanwhile (an export, as the user edits on in the
// program or another program writes): a connection of its own, opened as connectUntouched() opens
// one, whose reads all see the file as it stood when the reading began, or which tells at the end
// that they might not.
//
// - The reading is of the very file the connection it was given has open (device and inode): where
//   its name leads to no file or to another one by now (the file was moved or renamed, another
//   put in its place), nothing is read and begin() fails, saying so (movedText).
// - Under SQLite's locks the reading is one read transaction. In write-ahead-log mode writers go on
//   meanwhile: they add to the log, and no checkpoint copies into the file what the transaction
//   still reads. In rollback-journal mode writers wait for its end (their busy timeout), as SQLite
//   has them.
// - In rollback-journal mode while this process writes the file through a connection of its own (the
//   program's, the user editing on), which must not be kept waiting, no transaction is held: the
//   reading is checked to have met no commit (SQLite's data version of the file) instead.
// - A file read without locks (write-ahead-log mode and no log beside it: openUntouchedHandle) is
//   checked to have stayed as it was (DatabaseFileStamp) from before the connection opens to after
//   the last read.
// - Where this process closes its writing connection of the file while the reading is open, that
//   connection folds the file's log back into it once the reading's connection has closed
//   (Database::close).
class ReadSnapshot {
public:
    // A reading of the file `opened` has open; unless `opened` is read-only, this process may go on
    // writing the file through it meanwhile.
    explicit ReadSnapshot(const Database& opened);
    ~ReadSnapshot(); // ends the reading and closes the connection
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    // Opens the connection and begins the reading. False, with the connection's error, when the file
    // cannot be read, or when the name no longer leads to the file the given connection has open.
    bool begin();
    Database& database() { return *m_db; }
    const DatabasePtr& databasePtr() const { return m_db; }
    // Ends the reading (the connection stays open). False when what was read may mix states of the
    // file: it was changed since begin(), which also accounts for any read that failed meanwhile.
    // Asked again, gives the same answer.
    bool end();

    // The message telling that `path` was changed while it was read, naming it (localised, key
    // "Database.kChangedWhileRead").
    static QString changedText(const QString& path);
    // The message telling that `path` was moved or replaced since the program opened it, naming it
    // (localised, key "Database.kMovedSinceOpened").
    static QString movedText(const QString& path);
    // Why the reading failed once a read through it failed (or begin() failed, or end() said the
    // file changed): that the file was moved or replaced, or changed meanwhile, else the connection's
    // error, naming the file (localised, key "Database.kCouldNotRead"). Ends the reading, after
    // taking the error it is to tell.
    QString failureText();

private:
    enum class Mode { None, Transaction, DataVersion, Unlocked };
    // Whether the file the connection opened is the one `m_opened` names.
    bool ofOpenedFile(const Database::FileIdentity& file);
    DatabasePtr m_db;
    bool m_ownWritesGoOn;
    Database::FileIdentity m_opened; // the file of the connection the reading was given
    bool m_moved = false; // begin() found the name leading elsewhere
    Mode m_mode = Mode::None;
    DatabaseFileStamp m_before; // taken before the connection opened
    qint64 m_dataVersion = -1;
    int m_ended = -1; // end()'s answer once given: 1 unchanged, 0 changed
};

} // namespace framework
