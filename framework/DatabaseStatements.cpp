// Statements: preparing (one statement a call, parameters bound, prepared statements kept for
// reuse), reading results into record sets or row by row, executing and inserting records.
#include "Database.h"

#include <QByteArray>

#include "TextUtil.h"
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace framework {

namespace {

// Transaction statements given as text to execute() are routed to begin/commit/rollback.
enum class TxWord { None, Begin, Commit, Rollback };

TxWord transactionWord(const QString& sql) {
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';'))) s.chop(1);
    s = s.simplified().toLower();
    if (s.size() > 24) return TxWord::None;
    if (s == QLatin1String("begin") || s == QLatin1String("begin transaction") ||
        s == QLatin1String("begin deferred") || s == QLatin1String("begin deferred transaction"))
        return TxWord::Begin;
    if (s == QLatin1String("commit") || s == QLatin1String("commit transaction") || s == QLatin1String("end") ||
        s == QLatin1String("end transaction"))
        return TxWord::Commit;
    if (s == QLatin1String("rollback") || s == QLatin1String("rollback transaction")) return TxWord::Rollback;
    return TxWord::None;
}
} // namespace

// Columns of a family table repeat their values a lot (given names, places, days, months, years,
// the sex code): such cells share one QString instead of each allocating its own. A column whose
// values turn out mostly distinct stops being looked up after a sample of rows. The value of the
// row before is checked first: rows sorted by a column repeat it row after row.
class CellInterner {
public:
    QString text(const char* bytes, int len) {
        if (!m_active || len > kMaxLength) return QString::fromUtf8(bytes, len);
        ++m_lookups;
        if (m_last >= 0 && same(m_slots[size_t(m_last)], bytes, len)) {
            ++m_hits;
            return m_slots[size_t(m_last)].value;
        }
        if (m_slots.empty()) m_slots.resize(64);
        const quint64 h = hash(bytes, len);
        size_t mask = m_slots.size() - 1;
        size_t i = size_t(h) & mask;
        for (; m_slots[i].used; i = (i + 1) & mask) {
            if (m_slots[i].hash == h && same(m_slots[i], bytes, len)) {
                ++m_hits;
                m_last = int(i);
                return m_slots[i].value;
            }
        }
        QString value = QString::fromUtf8(bytes, len);
        if (m_count < kMaxEntries) {
            if (2 * (m_count + 1) > m_slots.size()) {
                grow();
                mask = m_slots.size() - 1;
                for (i = size_t(h) & mask; m_slots[i].used; i = (i + 1) & mask) {}
            }
            Slot& slot = m_slots[i];
            slot.used = true;
            slot.hash = h;
            slot.key.assign(bytes, size_t(len));
            slot.value = value;
            ++m_count;
            m_last = int(i);
        }
        if (m_lookups == kSample && m_hits * 2 < m_lookups) {
            m_active = false;
            m_last = -1;
            m_slots = {};
            m_count = 0;
        }
        return value;
    }

private:
    static constexpr int kMaxLength = 40;
    static constexpr size_t kMaxEntries = 4096;
    static constexpr int kSample = 512;
    struct Slot {
        bool used = false;
        quint64 hash = 0;
        std::string key;
        QString value;
    };

    static bool same(const Slot& s, const char* bytes, int len) {
        return s.key.size() == size_t(len) && std::memcmp(s.key.data(), bytes, size_t(len)) == 0;
    }

    // A multiplicative hash over 8-byte words: the keys are short (at most kMaxLength bytes).
    static quint64 hash(const char* bytes, int len) {
        quint64 h = quint64(len) * 0x9E3779B97F4A7C15ull;
        int i = 0;
        for (; i + 8 <= len; i += 8) {
            quint64 w;
            std::memcpy(&w, bytes + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        if (i < len) {
            quint64 w = 0;
            std::memcpy(&w, bytes + i, size_t(len - i));
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return h ^ (h >> 29);
    }

    void grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (Slot& s : old) {
            if (!s.used) continue;
            size_t i = size_t(s.hash) & mask;
            while (m_slots[i].used) i = (i + 1) & mask;
            m_slots[i] = std::move(s);
        }
        m_last = -1;
    }

    std::vector<Slot> m_slots; // open addressing, a power of two in size, at most half full
    size_t m_count = 0;
    int m_last = -1; // slot of the value given last
    int m_lookups = 0;
    int m_hits = 0;
    bool m_active = true;
};

namespace {


int bindValue(sqlite3_stmt* st, int index, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, index);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::ULong: return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::ULongLong: {
        qulonglong u = v.toULongLong();
        if (u <= qulonglong(std::numeric_limits<qint64>::max())) return sqlite3_bind_int64(st, index, qint64(u));
        return sqlite3_bind_double(st, index, double(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(st, index, v.toDouble());
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(st, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        QByteArray u = v.toString().toUtf8();
        return sqlite3_bind_text64(st, index, u.constData() ? u.constData() : "", sqlite3_uint64(u.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

} // namespace

// Prepares exactly one statement and binds its parameters; false (error set) otherwise. An empty
// statement text gives true with no statement.
class Database::Statement {
public:
    explicit Statement(Database* db) : m_db(db) {}
    ~Statement() {
        if (!st) return;
        if (cached)
            m_db->giveBackStatement(st);
        else
            sqlite3_finalize(st);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* st = nullptr;
    bool cached = false;

private:
    Database* m_db;
};

namespace {
constexpr size_t kCachedStatements = 48;
}

sqlite3_stmt* Database::takeCachedStatement(const QString& sql) {
    for (CachedStatement& c : m_statements) {
        if (c.inUse || c.sql != sql) continue;
        c.inUse = true;
        c.lastUse = ++m_statementClock;
        return c.st;
    }
    return nullptr;
}

bool Database::cacheStatement(const QString& sql, sqlite3_stmt* st) {
    if (m_statements.size() >= kCachedStatements) {
        // Make room: the statement used longest ago that nobody is using goes.
        auto oldest = m_statements.end();
        for (auto it = m_statements.begin(); it != m_statements.end(); ++it)
            if (!it->inUse && (oldest == m_statements.end() || it->lastUse < oldest->lastUse)) oldest = it;
        if (oldest == m_statements.end()) return false;
        sqlite3_finalize(oldest->st);
        m_statements.erase(oldest);
    }
    m_statements.push_back({sql, st, true, ++m_statementClock});
    return true;
}

void Database::giveBackStatement(sqlite3_stmt* st) {
    sqlite3_reset(st); // ends its read or write at once, as finalizing would
    sqlite3_clear_bindings(st);
    for (CachedStatement& c : m_statements) {
        if (c.st == st) {
            c.inUse = false;
            return;
        }
    }
    sqlite3_finalize(st); // no longer cached (the connection was closed meanwhile)
}

void Database::finalizeCachedStatements() {
    for (CachedStatement& c : m_statements) {
        if (c.inUse)
            sqlite3_reset(c.st); // still held by a caller: it finalizes it
        else
            sqlite3_finalize(c.st);
    }
    m_statements.clear();
}

bool Database::prepareOne(const QString& sql, sqlite3_stmt** out) {
    *out = nullptr;
    QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()) + 1, &st, &tail);
    if (rc != SQLITE_OK) {
        setSqliteError(rc);
        return false;
    }
    // Anything after the first statement but blanks, semicolons and comments is refused: one
    // call runs one statement, whatever the text holds.
    const char* end = text.constData() + text.size();
    while (st && tail && tail < end) {
        sqlite3_stmt* extra = nullptr;
        const char* next = nullptr;
        int rc2 = sqlite3_prepare_v2(m_db, tail, int(end - tail) + 1, &extra, &next);
        if (rc2 != SQLITE_OK || extra) {
            sqlite3_finalize(extra);
            sqlite3_finalize(st);
            setError(SQLITE_ERROR, QStringLiteral("only one statement may be given at a time"));
            return false;
        }
        if (next == tail) break;
        tail = next;
    }
    *out = st;
    return true;
}

bool Database::connectedOrTold() {
    if (m_db) return true;
    setError(SQLITE_MISUSE, QStringLiteral("the database is not connected"));
    return false;
}

QString Database::parameterCountText(int wanted, int given) {
    return QStringLiteral("the statement takes %1 parameter(s), %2 given").arg(wanted).arg(given);
}

bool Database::prepare(const QString& sql, const QVariantList& params, Statement& out) {
    if (!connectedOrTold()) return false;
    sqlite3_stmt* st = takeCachedStatement(sql);
    if (st) {
        out.st = st;
        out.cached = true;
    } else {
        if (!prepareOne(sql, &st)) return false;
        if (!st) {
            if (!params.isEmpty()) {
                setError(SQLITE_RANGE, QStringLiteral("parameters given for an empty statement"));
                return false;
            }
            setError(0, {});
            return true;
        }
        out.st = st;
        out.cached = cacheStatement(sql, st);
    }
    if (m_readOnly && !sqlite3_stmt_readonly(st)) {
        setError(SQLITE_READONLY, readOnlyRefusal());
        return false;
    }
    const int wanted = sqlite3_bind_parameter_count(st);
    if (wanted != params.size()) {
        setError(SQLITE_RANGE, parameterCountText(wanted, int(params.size())));
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        const int rc = bindValue(st, i + 1, params[i]);
        if (rc != SQLITE_OK) {
            setSqliteError(rc);
            return false;
        }
    }
    if (!sqlite3_stmt_readonly(st)) sqlite3_set_last_insert_rowid(m_db, 0);
    return true;
}

RecordSetPtr Database::select(const QString& sql, const QVariantList& params) {
    Statement s(this);
    if (!prepare(sql, params, s) || !s.st) return std::make_shared<RecordSet>();
    // The columns are read after the first step: a statement prepared before a change of the
    // schema is prepared again by that step.
    int rc = sqlite3_step(s.st);
    const int n = sqlite3_column_count(s.st);
    QStringList columns;
    columns.reserve(n);
    for (int i = 0; i < n; ++i) columns << QString::fromUtf8(sqlite3_column_name(s.st, i));
    std::vector<QString> cells;
    cells.reserve(size_t(n) * 64);
    std::vector<CellInterner> interners(static_cast<size_t>(n));
    for (; rc == SQLITE_ROW; rc = sqlite3_step(s.st)) {
        for (int i = 0; i < n; ++i) {
            const unsigned char* t = sqlite3_column_text(s.st, i);
            if (!t) {
                // NULL, or out of memory converting the value to text (SQLite then says so).
                if (sqlite3_errcode(m_db) == SQLITE_NOMEM) {
                    setSqliteError(SQLITE_NOMEM);
                    return std::make_shared<RecordSet>();
                }
                cells.emplace_back();
                continue;
            }
            int len = sqlite3_column_bytes(s.st, i);
            if (len == 0)
                cells.push_back(emptyText());
            else
                cells.push_back(interners[size_t(i)].text(reinterpret_cast<const char*>(t), len));
        }
    }
    if (rc != SQLITE_DONE) {
        setSqliteError(rc);
        return std::make_shared<RecordSet>();
    }
    if (!sqlite3_stmt_readonly(s.st)) noteWrite(true);
    setError(0, {});
    return std::make_shared<RecordSet>(std::move(columns), std::move(cells));
}

// ---------------------------------------------------------------------------------------------
// RowReader

RowReader::RowReader(sqlite3_stmt* st)
    : m_st(st),
      m_columnCount(sqlite3_column_count(st)),
      m_interners(std::make_unique<CellInterner[]>(size_t(m_columnCount))) {
    m_names.reserve(m_columnCount);
    for (int i = 0; i < m_columnCount; ++i) m_names << QString::fromUtf8(sqlite3_column_name(st, i));
}

RowReader::~RowReader() = default;

int RowReader::columnIndex(const QString& name) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool RowReader::isNull(int column0) const {
    return column0 < 0 || column0 >= m_columnCount || sqlite3_column_type(m_st, column0) == SQLITE_NULL;
}

// The cell's value object: one call into the statement per cell, the rest are plain value reads.
QString RowReader::text(int column0) {
    if (column0 < 0 || column0 >= m_columnCount) return nullText();
    sqlite3_value* v = sqlite3_column_value(m_st, column0);
    if (sqlite3_value_type(v) == SQLITE_NULL) return nullText();
    const unsigned char* t = sqlite3_value_text(v);
    if (!t) {
        // Out of memory converting the value to text.
        m_outOfMemory = true;
        return nullText();
    }
    const int len = sqlite3_value_bytes(v);
    if (len == 0) return emptyText();
    return m_interners[size_t(column0)].text(reinterpret_cast<const char*>(t), len);
}

int RowReader::val(int column0) {
    if (column0 < 0 || column0 >= m_columnCount) return 0;
    sqlite3_value* v = sqlite3_column_value(m_st, column0);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER:
        // The decimal text of an integer begins with that number: Val gives it, clamped.
        return int(std::clamp<qint64>(sqlite3_value_int64(v), std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
    case SQLITE_TEXT: {
        // A short run of plain digits is its own number; anything else goes through Val.
        const unsigned char* t = sqlite3_value_text(v);
        const int len = sqlite3_value_bytes(v);
        if (t && len > 0 && len <= 9) {
            int n = 0;
            int i = 0;
            for (; i < len && t[i] >= '0' && t[i] <= '9'; ++i) n = n * 10 + (t[i] - '0');
            if (i == len) return n;
        }
        break;
    }
    default: break;
    }
    return Val(text(column0));
}

// Steps the statement straight into the caller, so a large select costs no record set of texts.
qint64 RowReader::integer(int column0) {
    if (column0 < 0 || column0 >= m_columnCount) return 0;
    return sqlite3_column_int64(m_st, column0);
}

bool Database::selectEach(const QString& sql, const QVariantList& params, const std::function<void(RowReader&)>& onRow,
                          FileVersions* versions) {
    if (versions) *versions = FileVersions();
    Statement s(this);
    if (!prepare(sql, params, s)) return false;
    if (!s.st) return true;
    // The reader is made after the first step: a statement prepared before a change of the schema
    // is prepared again by that step, and its columns may have changed.
    std::unique_ptr<RowReader> reader;
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        if (!reader) {
            reader.reset(new RowReader(s.st));
            if (versions) *versions = readVersions(); // the select's read is open: the same state
        }
        onRow(*reader);
        if (reader->m_outOfMemory) {
            setSqliteError(SQLITE_NOMEM);
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        setSqliteError(rc);
        return false;
    }
    if (!sqlite3_stmt_readonly(s.st)) noteWrite(true);
    setError(0, {});
    return true;
}

bool Database::execute(const QString& sql, const QVariantList& params) {
    if (params.isEmpty()) {
        switch (transactionWord(sql)) {
        case TxWord::Begin: return begin();
        case TxWord::Commit:
            if (!m_db) break; // reported below as "not connected"
            if (m_txDepth == 0 && sqlite3_get_autocommit(m_db)) {
                setError(0, {}); // nothing to commit: every statement committed itself
                return true;
            }
            return commit();
        case TxWord::Rollback:
            if (!m_db) break;
            if (m_txDepth == 0 && sqlite3_get_autocommit(m_db)) {
                setError(SQLITE_ERROR, QStringLiteral("cannot rollback - no transaction is active"));
                return false;
            }
            return rollback();
        case TxWord::None: break;
        }
    }
    Statement s(this);
    if (!prepare(sql, params, s)) return false;
    if (!s.st) return true;
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {}
    bool writes = !sqlite3_stmt_readonly(s.st);
    if (rc != SQLITE_DONE) {
        setSqliteError(rc);
        if (writes) noteWrite(false);
        return false;
    }
    if (writes) noteWrite(true);
    setError(0, {});
    return true;
}

static QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool Database::insertRecord(const QString& table, const DatabaseRecord& record) {
    QString sql = QStringLiteral("insert into ") + quoteIdentifier(table);
    QVariantList values;
    const auto& cols = record.columns();
    if (cols.empty()) {
        sql += QStringLiteral(" default values");
    } else {
        QString names, marks;
        values.reserve(int(cols.size()));
        for (const auto& c : cols) {
            if (!names.isEmpty()) {
                names += QLatin1Char(',');
                marks += QLatin1Char(',');
            }
            names += quoteIdentifier(c.first);
            marks += QLatin1Char('?');
            values << c.second;
        }
        sql += QStringLiteral(" (") + names + QStringLiteral(") values (") + marks + QLatin1Char(')');
    }
    Statement s(this);
    if (!prepare(sql, values, s) || !s.st) {
        noteWrite(false);
        return false;
    }
    int rc = sqlite3_step(s.st);
    if (rc != SQLITE_DONE) {
        setSqliteError(rc);
        noteWrite(false);
        return false;
    }
    noteWrite(true);
    setError(0, {});
    return true;
}

// ---------------------------------------------------------------------------------------------
// PreparedStatement

PreparedStatement::PreparedStatement(Database& db, const QString& sql) : m_db(&db) {
    db.m_prepared.push_back(this);
    if (!db.connectedOrTold()) return;
    if (!db.prepareOne(sql, &m_st)) return;
    if (!m_st) {
        db.setError(SQLITE_MISUSE, QStringLiteral("no statement given"));
        return;
    }
    db.setError(0, {});
}

PreparedStatement::~PreparedStatement() {
    sqlite3_finalize(m_st);
    if (m_db) std::erase(m_db->m_prepared, this);
}

void PreparedStatement::noteBind(int rc) {
    ++m_bound;
    if (rc != SQLITE_OK && m_bindError == 0) m_bindError = rc;
}

PreparedStatement& PreparedStatement::bind(const QString& text) {
    if (!m_st) return *this;
    // UTF-16 as the string holds it: SQLite converts while storing, with no copy of ours between.
    // The length is given, so no terminating zero is needed; a null string's data is an empty one.
    noteBind(sqlite3_bind_text16(m_st, m_bound + 1, text.constData(), int(text.size() * 2), SQLITE_TRANSIENT));
    return *this;
}

PreparedStatement& PreparedStatement::bind(qint64 value) {
    if (m_st) noteBind(sqlite3_bind_int64(m_st, m_bound + 1, value));
    return *this;
}

PreparedStatement& PreparedStatement::bindNull() {
    if (m_st) noteBind(sqlite3_bind_null(m_st, m_bound + 1));
    return *this;
}

bool PreparedStatement::run() {
    const int bound = std::exchange(m_bound, 0);
    const int bindError = std::exchange(m_bindError, 0);
    if (!m_db) return false;
    Database& db = *m_db;
    if (!db.connectedOrTold()) return false;
    if (!m_st) {
        db.setError(SQLITE_MISUSE, QStringLiteral("the statement could not be prepared"));
        return false;
    }
    const bool writes = !sqlite3_stmt_readonly(m_st);
    auto refuse = [&](int code, const QString& message) {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        db.setError(code, message);
        if (writes) db.noteWrite(false);
        return false;
    };
    const int wanted = sqlite3_bind_parameter_count(m_st);
    if (bound != wanted) return refuse(SQLITE_RANGE, Database::parameterCountText(wanted, bound));
    if (bindError != 0) return refuse(bindError & 0xff, QString::fromUtf8(sqlite3_errstr(bindError)));
    if (db.m_readOnly && writes) return refuse(SQLITE_READONLY, Database::readOnlyRefusal());
    if (writes) sqlite3_set_last_insert_rowid(db.m_db, 0);
    int rc;
    while ((rc = sqlite3_step(m_st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) {
        // The message is read before the reset, which may replace it.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db.m_db));
        return refuse(rc & 0xff, message);
    }
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
    if (writes) db.noteWrite(true);
    if (db.m_errorCode != 0) db.setError(0, {});
    return true;
}

// A writing statement starts with SQLite's last insert id cleared (see prepare), so afterwards a
// non-zero value is the id of a row this very statement inserted.
void Database::noteWrite(bool ok) {
    if (!ok) {
        m_lastRowId = 0;
        return;
    }
    qint64 id = m_db ? sqlite3_last_insert_rowid(m_db) : 0;
    if (id != 0) m_lastRowId = id;
}

qint64 Database::lastRowId() const { return m_db ? m_lastRowId : 0; }

} // namespace framework
