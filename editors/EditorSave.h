#pragma once
// How the editors' OK saves, so that a save that fails loses nothing: the form is written into a
// copy of the caller's record and the copy is saved. When the save fails (the save itself tells the
// user why), the caller's record is as it was and the dialog stays open with what was typed; when
// it succeeds, the caller's record takes the copy. A save refused because another program changed
// the row meanwhile loses neither side: the form shows the row as the file holds it with what the
// user changed kept over it, and the editor tells the user so.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "model/EtDB.h"

class QWidget;

namespace EditorSave {

// Where each OK of an editor starts from for one caller's record: a copy of the caller's record,
// or, once a save was refused because another program had changed the row, a copy of that row as
// the save took it, so that the next OK writes the user's form over it instead of being refused
// again. Each try starts afresh, so nothing of a failed try's form stays in the record. The editor
// shows that row in its form, keeping what the user changed (FormState), before the user is told.
template <class Record>
class Copy {
public:
    // The record a try writes the form into.
    Record start(const Record& original) const { return m_base ? *m_base : original; }
    // Saves a record that start gave (and the form was written into): true when written.
    bool save(Record& tried) {
        const quint64 found = EtDB::changedRowsFound();
        EtDB::ChangedRowNotice notice; // a changed row is told of by the editor, once it shows it
        m_changed = false;
        if (tried.save()) return true;
        if (EtDB::changedRowsFound() != found) m_base = tried;
        m_changed = notice.taken() && m_base;
        return false;
    }
    // After a save that was refused because another program had changed the row: that row, as the
    // file holds it, for the editor to show; nothing after any other outcome.
    const Record* changedRow() const { return m_changed ? &*m_base : nullptr; }
    // The row the next try starts from when it is not the caller's record (see start).
    const Record* base() const { return m_base ? &*m_base : nullptr; }
    // After the try was stored: the caller's record takes what was saved.
    void saved(Record& original, Record&& tried) {
        original = std::move(tried);
        m_base.reset();
        m_changed = false;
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
    bool m_changed = false;
};

// What an editor's form shows, so that the form can show a row another program changed while
// keeping what the user changed: the texts of its line edits and text areas, the choices of its
// lists and check boxes, and fields of the editor's own (a parent or spouse chosen, a slider).
class FormState {
public:
    explicit FormState(QWidget* form);
    // A field the form's widgets do not hold by themselves, read and shown as a text.
    void add(std::function<QString()> read, std::function<void(const QString&)> show);
    // After the form was filled from a record: what it shows counts as unchanged by the user.
    void filled();
    // After a save refused for another program's change: fills the form with `fill` (from the row
    // as the file holds it), puts back every field the user had changed since the form was last
    // filled, and tells the user so.
    void showChangedRow(const std::function<void()>& fill);

private:
    struct Field {
        std::function<QString()> read;
        std::function<void(const QString&)> show;
    };
    QStringList values();
    QWidget* m_form;
    std::vector<Field> m_own; // the editor's own fields
    std::vector<Field> m_fields; // every field, found once the form is first filled
    QStringList m_shown; // what the fields showed when the form was last filled
};

// The message an editor gives once its form shows a row another program changed: what the user
// typed is kept over it, and OK saves it.
void tellChangedRow();

// After a failed save through `copy`: when another program had changed the row, the form shows it
// through `show` (given the row), keeping what the user changed, and the user is told.
template <class Record, class Show>
void showChangedRow(const Copy<Record>& copy, FormState& form, Show&& show) {
    if (const Record* row = copy.changedRow()) form.showChangedRow([&] { show(*row); });
}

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
