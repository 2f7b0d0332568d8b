#pragma once
#include <QString>
#include <QVariant>
#include <functional>

#include "framework/Database.h"
#include "model/EtDB.h"

// The row of a record as the file held it when the record was read (or last saved), so that its
// save does not write over a change another program made to that row since, nor bring the row
// back when it was deleted. Records of one select share that select's cells.
class StoredRow {
public:
    // The file's versions and the connection, read before a select whose rows are remembered: a
    // row is then no older than them.
    struct Stamp {
        framework::Database::FileVersions versions;
        quint64 serial = 0;
    };
    static Stamp stampNow();

    StoredRow() = default;
    // Row `row` (0-based) of a select read after `stamp` was taken.
    StoredRow(framework::RecordSetPtr rows, int row, const Stamp& stamp);

    // Guards a save of row `id` of `table`: see EtDB::RowGuard. The columns the record was read
    // with are compared by name with the stored row (those it lacks are not).
    class Guard : public EtDB::RowGuard {
    public:
        Guard(const StoredRow& row, QString table, qint64 id);
        bool stillAsRead(framework::Database& db, const framework::Database::FileVersions& now) override;
        // After a save that failed with `changed` set: tells the user (the stored row, when there
        // is one, was to be read into the record by the caller first; a changed row is left to a
        // living EtDB::ChangedRowNotice).
        void tell() const;
        framework::RecordSetPtr stored; // the row as the file holds it (no rows: deleted)
        QString failure; // the stored row could not be read

    private:
        const StoredRow& m_row;
        QString m_table;
        qint64 m_id;
    };

    // After a save that wrote `record` as row `id`, within the versions `versions`.
    void rememberWritten(const framework::DatabaseRecord& record, qint64 id,
                         const framework::Database::FileVersions& versions);
    void forget() { m_rows.reset(); }

private:
    framework::RecordSetPtr m_rows;
    int m_row = 0;
    Stamp m_stamp;
};
