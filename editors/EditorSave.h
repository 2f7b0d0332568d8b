#pragma once
// How the editors' OK saves, so that a save that fails loses nothing: the form is written into a
// copy of the caller's record and the copy is saved. When the save fails (the save itself tells the
// user why), the caller's record is as it was and the dialog stays open with what was typed; when
// it succeeds, the caller's record takes the copy.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "model/EtDB.h"

namespace EditorSave {

// Where each OK of an editor starts from for one caller's record: a copy of the caller's record,
// or, once a save was refused because another program had changed the row, a copy of that row as
// the save took it, so that the next OK writes the user's form over it instead of being refused
// again. Each try starts afresh, so nothing of a failed try's form stays in the record.
template <class Record>
class Copy {
public:
    // The record a try writes the form into.
    Record start(const Record& original) const { return m_base ? *m_base : original; }
    // Saves a record that start gave (and the form was written into): true when written.
    bool save(Record& tried) {
        const quint64 found = EtDB::changedRowsFound();
        if (tried.save()) return true;
        if (EtDB::changedRowsFound() != found) m_base = tried;
        return false;
    }
    // After the try was stored: the caller's record takes what was saved.
    void saved(Record& original, Record&& tried) {
        original = std::move(tried);
        m_base.reset();
    }
    // The whole OK of a record saved on its own (its save is one transaction): `write` puts the form
    // into the record, which is saved; the caller's record takes it once stored. False when the save
    // failed.
    template <class Write>
    bool save(Record& original, Write&& write) {
        Record tried = start(original);
        write(tried);
        if (!save(tried)) return false;
        saved(original, std::move(tried));
        return true;
    }

private:
    std::optional<Record> m_base;
};

// One OK that writes several rows (a record and its tags, children and a marriage): the writes run
// in one transaction and stop at the first that fails, which rolls them all back (the failed write
// has told the user why).
class Attempt {
public:
    Attempt();
    ~Attempt(); // ends a try that was not committed: rolled back, the onFailure steps run
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;

    // One write (true when it succeeded); nothing more is written after one failed.
    bool write(const std::function<bool()>& step);
    // What a failed try puts back of the editor's own state.
    void onFailure(std::function<void()> undo);
    // Commits the writes when every one succeeded: true when they are stored.
    bool commit();

private:
    void fail();
    EtDB::Transaction m_tx;
    std::vector<std::function<void()>> m_undo;
    bool m_failed = false;
    bool m_done = false;
};

} // namespace EditorSave
