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

// The copy of one caller's record that OK writes the form into and saves. It is made from the
// caller's record at the first try and kept after a try that failed: a save refused because another
// program changed the row gives the copy that row as the file holds it now, so the next OK writes
// the user's changes over it instead of being refused again.
template <class Record>
class Copy {
public:
    Record& of(const Record& original) {
        if (!m_copy) m_copy.emplace(original);
        return *m_copy;
    }
    // After the copy was saved: the caller's record becomes the copy (with the id a new record's
    // insert gave it), and the next try starts from the caller's record again.
    void saved(Record& original) {
        if (!m_copy) return;
        original = std::move(*m_copy);
        m_copy.reset();
    }
    // The whole OK of a record saved on its own (its save is one transaction): `write` puts the form
    // into the copy, the copy's save(), and on success the caller's record takes the copy. False
    // when the save failed.
    template <class Write>
    bool save(Record& original, Write&& write) {
        Record& copy = of(original);
        write(copy);
        if (!copy.save()) return false;
        saved(original);
        return true;
    }

private:
    std::optional<Record> m_copy;
};

// One OK that writes several rows (a record and its tags, children and a marriage): the writes run
// in one transaction and stop at the first that fails, which rolls them all back. A record saved
// within a try that then failed is put back as it was before its save (its new id and the row it
// remembers as written went with the transaction); the record whose own save failed keeps what
// that save left it (see Copy).
class Attempt {
public:
    Attempt();
    ~Attempt(); // ends a try that was not committed: rolled back, the records put back
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;

    // Saves `record` with `save` (true when written). `record` must outlive the attempt.
    template <class Record, class Save>
    bool save(Record& record, Save&& saveIt) {
        if (m_failed) return false;
        Record before(record);
        if (!saveIt(record)) {
            m_failed = true;
            return false;
        }
        m_undo.push_back([&record, before = std::move(before)]() mutable { record = std::move(before); });
        return true;
    }
    // A write with nothing of the editor's to put back (true when it succeeded).
    bool write(const std::function<bool()>& step);
    // What else a failed try puts back.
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
