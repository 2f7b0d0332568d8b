#pragma once
// What a program that crashed leaves beside a family's file: the rollback journal of a save it had
// half written, or a log of saved changes not yet folded back into the file. Made by copying the
// files (as another program: this one cannot open the files its connection holds) while a
// connection of this process holds them so.
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <sqlite3.h>

#include "another_program.h"

namespace testsupport {

// Copies the SQLite file `file` to `copy` with the journal of a save half written into it: the
// statements `save` run in one transaction of a connection in rollback-journal mode whose page
// cache holds one page, so their pages go into the file (the journal keeping what they were) before
// the save ends; the copies are taken then, and the save is rolled back. `file` is left in
// rollback-journal mode, as it was before the save.
inline bool copyWithInterruptedSave(const QString& file, const QString& copy, const char* save) {
    sqlite3* h = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &h) == SQLITE_OK;
    auto run = [h](const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    ok = ok && run("pragma journal_mode = delete") && run("pragma cache_size = 1") && run("begin") && run(save);
    ok = ok && QFileInfo(file + "-journal").size() > 0 && copyAsAnotherProgram(file, copy) &&
         copyAsAnotherProgram(file + "-journal", copy + "-journal");
    run("rollback");
    sqlite3_close(h);
    return ok;
}

// Copies the SQLite file `file` in write-ahead-log mode to `copy` with a log holding what the
// statements `save` committed, not folded back into the file, and the log's index when `withIndex`.
inline bool copyWithLeftLog(const QString& file, const QString& copy, const char* save, bool withIndex) {
    sqlite3* h = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &h) == SQLITE_OK;
    ok = ok && sqlite3_exec(h, "pragma wal_autocheckpoint = 0", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(h, save, nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const char* suffix : {"", "-wal", "-shm"})
        if (withIndex || QByteArray(suffix) != "-shm") ok = ok && copyAsAnotherProgram(file + suffix, copy + suffix);
    sqlite3_close(h);
    return ok && QFileInfo(copy + "-wal").size() > 0;
}

} // namespace testsupport
