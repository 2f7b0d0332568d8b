/*
 * Packs person rows into compact values and keeps them by row id for one database connection at a
 * time. The working order is sync with freshly read file versions, then find, then keep for rows
 * that had to be read. sync drops everything when the connection, the schema or another program's
 * writes have moved on, while the write watch drops single rows. The array, the map and m_count
 * must change together, so inserts go through forget first.
 */
#include "model/PersonRowCache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <strings.h>

#include "framework/Database.h"

namespace {

const char* const kTextColumns[PersonValues::TextCount] = {
    "f_nafn", "s_nafn",       "f_dagur",   "f_manudur",   "f_ar",          "d_dagur",    "d_manudur",
    "d_ar",   "f_stadur",     "d_stadur",  "memo",        "nobilitytitle", "nickname",   "maidenname",
    "suffix", "emailprivate", "emailwork", "phonenumber", "gsmnumber",     "pagernumber"};
const char* const kNumberColumns[PersonValues::NumberCount] = {"id", "modir", "fadir", "sex"};

} // namespace

PersonValues::Columns::Columns(const framework::RowReader& row) {
    for (int f = 0; f < TextCount; ++f) text[f] = row.columnIndex(QLatin1String(kTextColumns[f]));
    for (int f = 0; f < NumberCount; ++f) number[f] = row.columnIndex(QLatin1String(kNumberColumns[f]));
    // The select has to include "id": the row constructor reads this position without a test for
    // -1.
    rowid = number[Id];
}

// Only texts with characters are stored, packed in field order, and the two masks tell the rest.
// With FNafn "Jon", SNafn NULL, FDagur empty, FManudur "5" and the others NULL, m_nonNull is 13
// (bits 0, 2, 3), m_nonEmpty is 9 (bits 0, 3) and m_texts holds "Jon" and "5".
PersonValues::PersonValues(framework::RowReader& row, const Columns& c) : m_rowid(row.integer(c.rowid)) {
    for (int f = 0; f < NumberCount; ++f) m_numbers[f] = c.number[f] < 0 ? 0 : row.val(c.number[f]);
    QString texts[TextCount];
    int n = 0;
    for (int f = 0; f < TextCount; ++f) {
        if (c.text[f] < 0) continue;
        QString t = row.text(c.text[f]);
        if (t.isNull()) continue;
        m_nonNull |= 1u << f;
        if (t.isEmpty()) continue;
        m_nonEmpty |= 1u << f;
        texts[n++] = std::move(t);
    }
    if (n == 0) return;
    auto kept = std::make_shared<QString[]>(size_t(n));
    for (int i = 0; i < n; ++i) kept[i] = std::move(texts[i]);
    m_texts = std::move(kept);
}

// All 20 text bits are set as not NULL, because a null text is written as an empty one; the result
// can then equal the row when it is read back.
PersonValues::PersonValues(qint64 rowid, const QString* const texts[TextCount], const int numbers[NumberCount])
    : m_rowid(rowid), m_nonNull((1u << TextCount) - 1) {
    for (int f = 0; f < NumberCount; ++f) m_numbers[f] = numbers[f];
    int n = 0;
    for (int f = 0; f < TextCount; ++f)
        if (!texts[f]->isEmpty()) {
            m_nonEmpty |= 1u << f;
            ++n;
        }
    if (n == 0) return;
    auto kept = std::make_shared<QString[]>(size_t(n));
    n = 0;
    for (int f = 0; f < TextCount; ++f)
        if (!texts[f]->isEmpty()) kept[n++] = *texts[f];
    m_texts = std::move(kept);
}

bool PersonValues::operator==(const PersonValues& o) const {
    if (m_rowid != o.m_rowid || m_nonNull != o.m_nonNull || m_nonEmpty != o.m_nonEmpty) return false;
    if (!std::equal(m_numbers, m_numbers + NumberCount, o.m_numbers)) return false;
    // Equal masks mean both sides pack the same fields in the same places, so the arrays can be
    // compared by position.
    const int n = std::popcount(m_nonEmpty);
    for (int i = 0; i < n; ++i)
        if (m_texts[i] != o.m_texts[i]) return false;
    return true;
}

const QString& PersonValues::text(int field) const {
    const quint32 bit = 1u << field;
    if (!(m_nonNull & bit)) return framework::nullText();
    if (!(m_nonEmpty & bit)) return framework::emptyText();
    // The number of non-empty fields below this one is its place in the array. With m_nonEmpty 9,
    // field 3 has bit 8, and 9 & 7 leaves one bit, so its text is m_texts[1].
    return m_texts[std::popcount(m_nonEmpty & (bit - 1))];
}

// ---------------------------------------------------------------------------------------------

PersonRowCache& PersonRowCache::instance() {
    static PersonRowCache* cache = new PersonRowCache; // lives as long as the program
    return *cache;
}

// File versions are not looked at here, so the answer is only as fresh as the last sync. An empty
// cache is refused too.
bool PersonRowCache::mayServe(const std::shared_ptr<framework::Database>& db) const {
    return db && m_usable && m_count > 0 && m_db.lock() == db && m_serial == db->connectionSerial();
}

void PersonRowCache::watch(const std::shared_ptr<framework::Database>& db) {
    // The token belongs to the old database, so the watch ends there before m_db is pointed at the
    // new one.
    if (auto old = m_db.lock(); old && m_watchToken) old->unwatchRowWrites(m_watchToken);
    m_db = db;
    // The callback holds a plain `this`, which stays valid because the one instance is never
    // destroyed.
    m_watchToken = db->watchRowWrites([this](const char* table, qint64 rowid) {
        if (strcasecmp(table, "person") == 0) forget(rowid);
    });
}

bool PersonRowCache::sync(const std::shared_ptr<framework::Database>& db,
                          const framework::Database::FileVersions& versions) {
    if (!db || !db->isConnected() || !versions.known()) return false;
    if (m_db.lock() != db) {
        clear();
        watch(db);
        m_serial = 0;
    }
    const bool newConnection = db->connectionSerial() != m_serial;
    if (newConnection || versions.others != m_othersVersion || versions.schema != m_schemaVersion) {
        clear();
        // Must be worked out before the members below take the new values. A mere write by another
        // program empties the cache but leaves m_usable as it was.
        const bool changedShape = newConnection || versions.schema != m_schemaVersion;
        m_serial = db->connectionSerial();
        m_othersVersion = versions.others;
        m_schemaVersion = versions.schema;
        if (changedShape) {
            // Rows are found by the row ids SQLite reports; they are the persons' ids only when
            // "id" is the table's one integer primary key.
            bool idIsRowid = false;
            // With a key of several columns idIsRowid only tells about the last one, so it counts
            // only together with keys == 1.
            int keys = 0;
            db->selectEach(QStringLiteral("select name, upper(type), pk from pragma_table_info('person') where pk > 0"),
                           {}, [&](framework::RowReader& r) {
                               ++keys;
                               idIsRowid = r.text(0).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 &&
                                           r.text(1) == QLatin1String("INTEGER");
                           });
            // A table without row ids has none to report.
            db->selectEach(QStringLiteral("select rowid = id from person limit 1"), {}, [](framework::RowReader&) {});
            // Only the success of the query matters, not its row: an empty table passes as well.
            const bool hasRowids = !db->error();
            m_usable = keys == 1 && idIsRowid && hasRowids;
        }
    }
    return m_usable;
}

// Bounds the array so that one very large id cannot blow it up. With 50000 rows kept and 10000
// incoming the limit is 120000: id 119999 fits, 120000 goes to the map unless the array is already
// longer.
bool PersonRowCache::denseFits(qint64 rowid, size_t incoming) const {
    return rowid >= 0 && quint64(rowid) < std::max<quint64>(65536, 2 * quint64(m_count + incoming));
}

// The pointer is good only until the cache next changes, through keep, forget, clear, sync or a
// watched write. An empty array slot does not settle the matter, since the row may sit in the map
// from when the array was shorter.
const PersonValues* PersonRowCache::find(qint64 rowid) const {
    if (rowid >= 0 && quint64(rowid) < m_dense.size()) {
        const auto& r = m_dense[size_t(rowid)];
        if (r) return &*r;
    }
    if (m_sparse.empty()) return nullptr;
    const auto it = m_sparse.find(rowid);
    return it == m_sparse.end() ? nullptr : &it->second;
}

bool PersonRowCache::keep(std::vector<PersonValues>& rows) {
    const auto db = m_db.lock();
    // Rows read inside a transaction could still be undone by a rollback.
    if (!db || db->transactionOpen()) return false;
    // The highest fitting id is found first so that the array grows at most once; -1 means none
    // fits.
    qint64 top = -1;
    for (const PersonValues& r : rows)
        if (denseFits(r.rowid(), rows.size())) top = std::max(top, r.rowid());
    if (top >= 0 && size_t(top) >= m_dense.size()) m_dense.resize(size_t(top) + 1);
    for (PersonValues& r : rows) {
        const qint64 rowid = r.rowid();
        // Removes an earlier copy from either store, so an id given twice is counted once and its
        // last row wins.
        forget(rowid);
        if (rowid >= 0 && quint64(rowid) < m_dense.size())
            m_dense[size_t(rowid)].emplace(std::move(r));
        else
            m_sparse.insert_or_assign(rowid, std::move(r));
        ++m_count;
    }
    rows.clear();
    return true;
}

void PersonRowCache::forget(qint64 rowid) {
    if (rowid >= 0 && quint64(rowid) < m_dense.size()) {
        if (auto& r = m_dense[size_t(rowid)]) {
            r.reset();
            --m_count;
        }
    }
    // A row kept before the array reached its id is in the map.
    if (!m_sparse.empty() && m_sparse.erase(rowid)) --m_count;
}

void PersonRowCache::clear() {
    m_dense.clear();
    m_sparse.clear();
    m_count = 0;
}
