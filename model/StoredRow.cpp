/*
 * Lets a save notice that another program changed or deleted the row since it was read. The stamp
 * is taken before the select, and at save time the guard first compares versions and reads the row
 * again only when they do not settle it. After a save, rememberWritten makes the written values
 * the new basis for comparison. What the guard leaves in `stored` and `failure` decides which
 * message tell shows.
 */
#include "model/StoredRow.h"

#include "framework/UiServices.h"
#include "resources/Module1.h"

namespace {

const char* const kChangedElsewhere =
    "Another program has changed this since it was read, so it was not saved. It now "
    "shows what the file holds; make your changes again.";
const char* const kDeletedElsewhere = "Another program has deleted this, so it was not saved again.";

// QString's == takes null and empty as equal, so a cell that went from NULL to empty is caught by
// the first test.
bool sameCell(const QString& a, const QString& b) { return a.isNull() == b.isNull() && a == b; }

} // namespace

StoredRow::Stamp StoredRow::stampNow() {
    Stamp s;
    if (Module1::db && Module1::db->isConnected()) {
        s.versions = Module1::db->fileVersions();
        s.serial = Module1::db->connectionSerial();
    }
    return s;
}

// Without known versions no row is kept, and the guard then lets the save through uncompared.
StoredRow::StoredRow(framework::RecordSetPtr rows, int row, const Stamp& stamp)
    : m_rows(stamp.versions.known() ? std::move(rows) : nullptr), m_row(row), m_stamp(stamp) {}

void StoredRow::rememberWritten(const framework::DatabaseRecord& record, qint64 id,
                                const framework::Database::FileVersions& versions) {
    if (!versions.known() || !Module1::db) {
        forget();
        return;
    }
    // The texts the row reads back as: integers in decimal, a text as written (a null one empty).
    QStringList names{QStringLiteral("id")};
    // The id comes first from the argument; an "id" column in the record is skipped below so that
    // it appears once.
    std::vector<QString> cells{QString::number(id)};
    for (const auto& [name, value] : record.columns()) {
        if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) continue;
        names << name;
        cells.push_back(value.typeId() == QMetaType::LongLong ? QString::number(value.toLongLong()) : value.toString());
    }
    m_rows = std::make_shared<framework::RecordSet>(std::move(names), std::move(cells));
    m_row = 0;
    m_stamp = {versions, Module1::db->connectionSerial()};
}

// Only a reference to `row` is held, so it must outlive the guard.
StoredRow::Guard::Guard(const StoredRow& row, QString table, qint64 id)
    : m_row(row), m_table(std::move(table)), m_id(id) {}

bool StoredRow::Guard::stillAsRead(framework::Database& db, const framework::Database::FileVersions& now) {
    if (m_id <= 0 || !m_row.m_rows) return true; // nothing known to compare with
    // Versions are compared only within one connection; after a reopening the cells decide.
    if (m_row.m_stamp.serial == db.connectionSerial() && now.known() && now.others == m_row.m_stamp.versions.others)
        return true; // no other program has written since
    stored = db.select(QStringLiteral("select * from ") + m_table + QStringLiteral(" where id = ?"), {m_id});
    if (db.error()) {
        failure = QString::number(db.errorCode()) + QLatin1Char(' ') + db.errorMessage();
        // A null `stored` with `failure` set means the read failed, whereas a set without rows
        // means the row was deleted.
        stored.reset();
        return false;
    }
    if (stored->recordCount() == 0) return false;
    const framework::RecordSet& was = *m_row.m_rows;
    for (int c = 0; c < was.columnCount(); ++c) {
        const int at = stored->columnIndex(was.columns()[c]);
        if (at >= 0 && !sameCell(stored->cell(0, at), was.cell(m_row.m_row, c))) return false;
    }
    return true;
}

void StoredRow::Guard::tell() const {
    // Tested first, because a failed read also leaves no stored row and would otherwise be
    // reported as a deletion.
    if (!failure.isEmpty()) {
        framework::ui().messageBox(failure);
    } else if (stored && stored->recordCount() > 0) {
        if (!EtDB::ChangedRowNotice::leaveToNotice()) framework::ui().messageBox(QString::fromUtf8(kChangedElsewhere));
    } else {
        framework::ui().messageBox(QString::fromUtf8(kDeletedElsewhere));
    }
}
