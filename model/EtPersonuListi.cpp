#include "model/EtPersonuListi.h"

#include <QRegularExpression>
#include <unordered_map>
#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

#include "framework/Database.h"
#include "framework/Parallel.h"
#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "model/EtDB.h"
#include "model/MonthNames.h"
#include "model/PersonRowCache.h"
#include "resources/Module1.h"

// A person made of one row's values, through the set operations (so the column-value dictionary
// holds them as read).
EtPersonPtr EtPersonuListi::personFromRow(const PersonValues& r, quint64 serial, qint64 othersVersion) {
    auto p = std::make_shared<EtPerson>();
    p->takeStoredRow(r, serial, othersVersion);
    return p;
}

EtPersonuListi::EtPersonuListi() : m_listi(std::make_shared<Array>()) {}

EtPersonuListi::EtPersonuListi(const QString& sql, const QVariantList& params) : m_listi(std::make_shared<Array>()) {
    load(nullptr, sql, params);
}

EtPersonuListi::EtPersonuListi(const std::shared_ptr<framework::Database>& db, const QString& sql,
                               const QVariantList& params)
    : m_listi(std::make_shared<Array>()) {
    if (db)
        load(db, sql, params);
    else
        m_selectFailed = true;
}

void EtPersonuListi::load(const std::shared_ptr<framework::Database>& db, const QString& sql,
                          const QVariantList& params) {
    Array persons;
    if (!readPersons(db, sql, params, persons)) {
        m_selectFailed = true;
        return;
    }
    m_listi->reserve(m_listi->size() + persons.size());
    for (auto& p : persons) {
        if (p->getId() > 0) add(p);
        framework::yieldToEventLoop();
    }
}

namespace {

// The statements whose rows are whole person rows: "select * from person [where ...]", perhaps
// ending in "order by f_nafn" or "order by s_nafn" (a name column, varchar, so its values are texts
// or NULL). Sorting the loaded persons here by that name is cheaper than letting SQLite sort whole
// rows; persons of equal name keep the order the rows were read in.
struct Shape {
    bool wholeRows = false; // the statement gives whole person rows
    int sortField = -1; // the name the statement sorts by, or -1
    QString where; // with sortField: " where ..." or empty
};

Shape shapeOf(const QString& sql) {
    static const QRegularExpression named(
        QStringLiteral(
            "^\\s*select\\s+\\*\\s+from\\s+person((?:\\s+where\\s.*)?)\\s+order\\s+by\\s+(f_nafn|s_nafn)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression whole(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+person(?:\\s+where\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // A compound select may bring rows of other tables.
    static const QRegularExpression compound(QStringLiteral("\\b(union|intersect|except)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    Shape shape;
    if (sql.contains(compound)) return shape;
    if (const auto m = named.match(sql); m.hasMatch()) {
        shape.wholeRows = true;
        shape.where = m.captured(1);
        shape.sortField = m.captured(2).compare(QLatin1String("f_nafn"), Qt::CaseInsensitive) == 0
                              ? PersonValues::FNafn
                              : PersonValues::SNafn;
        return shape;
    }
    shape.wholeRows = whole.match(sql).hasMatch();
    return shape;
}

// UTF-16 units ranked so that comparing them unit by unit gives the order of the code points:
// surrogates (U+D800..U+DFFF, the halves of characters above U+FFFF) after U+E000..U+FFFF.
inline char16_t codePointRank(char16_t c) {
    if (c >= 0xE000) return char16_t(c - 0x800);
    if (c >= 0xD800) return char16_t(c + 0x2000);
    return c;
}

using RowList = std::vector<const PersonValues*>;

// The rows of a name-sorted select found through memory: the ids of the matching rows first, by
// the same condition, then each row from memory, the few not kept there read by id. False when
// too many rows are missing (reading whole rows is cheaper then) or a select fails.
bool rowsByIdFirst(const std::shared_ptr<framework::Database>& db, PersonRowCache& cache, const Shape& shape,
                   const QVariantList& params, RowList& rows, std::vector<PersonValues>& unkept,
                   framework::Database::FileVersions& versions) {
    std::vector<qint64> ids;
    if (!db->selectEach(
            QStringLiteral("select id from person") + shape.where + QStringLiteral(" order by rowid"), params,
            [&](framework::RowReader& row) { ids.push_back(row.integer(0)); }, &versions))
        return false;
    if (ids.empty()) return true;
    if (!cache.sync(db, versions)) return false;
    std::vector<qint64> missing;
    for (qint64 id : ids)
        if (!cache.find(id)) missing.push_back(id);
    if (missing.size() * 4 > ids.size()) return false;

    std::vector<PersonValues> fetched;
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < missing.size(); from += kChunk) {
        const size_t n = std::min(kChunk, missing.size() - from);
        QString sql = QStringLiteral("select * from person where id in (?");
        sql += QStringLiteral(",?").repeated(qsizetype(n - 1));
        sql += QLatin1Char(')');
        QVariantList values;
        values.reserve(qsizetype(n));
        for (size_t i = 0; i < n; ++i) values << QVariant(missing[from + i]);
        std::optional<PersonValues::Columns> cols;
        if (!db->selectEach(sql, values, [&](framework::RowReader& row) {
                if (!cols) cols.emplace(row);
                fetched.emplace_back(row, *cols);
            }))
            return false;
    }
    std::unordered_map<qint64, const PersonValues*> unkeptById;
    if (!fetched.empty() && !cache.keep(fetched)) {
        unkept = std::move(fetched);
        for (const PersonValues& r : unkept) unkeptById.emplace(r.rowid(), &r);
    }
    rows.reserve(ids.size());
    for (qint64 id : ids) {
        const PersonValues* r = cache.find(id);
        if (!r) {
            const auto it = unkeptById.find(id);
            if (it == unkeptById.end()) continue; // gone meanwhile
            r = it->second;
        }
        rows.push_back(r);
    }
    cache.rowsServed += qint64(ids.size() - missing.size());
    return true;
}

// The positions of the rows in the order of their texts in `field`: NULL first, then in SQLite's
// binary order; rows of equal text keep their order. Names repeat a lot, so each distinct text is
// ranked once and the rows are then placed by rank.
std::vector<quint32> nameOrder(const RowList& rows, int field) {
    constexpr quint32 kNull = std::numeric_limits<quint32>::max();
    QHash<QStringView, quint32> index; // distinct text to its place in `texts`
    std::vector<QStringView> texts;
    std::vector<quint32> textOf(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const QStringView v(rows[i]->text(field));
        if (v.isNull()) { // a null view equals an empty one, so NULL is told apart first
            textOf[i] = kNull;
            continue;
        }
        const auto it = index.constFind(v);
        if (it != index.constEnd()) {
            textOf[i] = *it;
        } else {
            textOf[i] = quint32(texts.size());
            index.insert(v, textOf[i]);
            texts.push_back(v);
        }
    }
    std::vector<quint32> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0u);
    std::sort(byText.begin(), byText.end(),
              [&](quint32 a, quint32 b) { return EtPersonuListi::compareBinary(texts[a], texts[b]) < 0; });
    std::vector<quint32> rank(texts.size()); // 1 for the first text; 0 is NULL's
    for (size_t r = 0; r < byText.size(); ++r) rank[byText[r]] = quint32(r + 1);

    std::vector<quint32> start(texts.size() + 2, 0); // counting sort by rank, stable
    auto rankOf = [&](size_t i) { return textOf[i] == kNull ? 0u : rank[textOf[i]]; };
    for (size_t i = 0; i < rows.size(); ++i) ++start[rankOf(i) + 1];
    for (size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    std::vector<quint32> order(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) order[start[rankOf(i)]++] = quint32(i);
    return order;
}

} // namespace

int EtPersonuListi::compareBinary(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    const auto [px, py] = std::mismatch(x, x + n, y);
    if (px != x + n) {
        char16_t cx = *px, cy = *py;
        if (cx >= 0xD800 && cy >= 0xD800) {
            cx = codePointRank(cx);
            cy = codePointRank(cy);
        }
        return cx < cy ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Runs the select (connecting first, as every database use does, when it goes to the open database)
// and makes one person per row. The statement is stepped to its end before anything yields, so no
// statement stays open across a yield. Whole person rows of the open database are kept in memory,
// so a later list of persons read before is made from there. False when the select fails (told to
// the user when the open database's file could not be read).
bool EtPersonuListi::readPersons(std::shared_ptr<framework::Database> db, const QString& sql,
                                 const QVariantList& params, Array& out) {
    const bool openDatabase = !db;
    if (openDatabase) {
        EtDB connect;
        db = Module1::db;
    }
    if (!db || !db->isConnected()) return false;
    const Shape shape = shapeOf(sql);
    PersonRowCache& cache = PersonRowCache::instance();
    RowList rows;
    std::vector<PersonValues> unkept; // rows read but not kept in memory
    // The file's versions when the rows were read: rows kept in memory are as of these too, and
    // rows read after them (in a later statement) are no older.
    framework::Database::FileVersions versions;
    bool read = false;
    if (shape.sortField >= 0 && openDatabase && cache.mayServe(db)) {
        read = rowsByIdFirst(db, cache, shape, params, rows, unkept, versions);
        if (!read) rows.clear();
    }
    if (!read) {
        std::vector<PersonValues> fresh;
        std::optional<PersonValues::Columns> cols;
        auto onRow = [&](framework::RowReader& row) {
            if (!cols) cols.emplace(row);
            fresh.emplace_back(row, *cols);
        };
        bool ok = false;
        if (shape.sortField >= 0) {
            // In row-id order, as rowsByIdFirst reads them (a table without row ids in its own).
            const QString select = QStringLiteral("select * from person") + shape.where;
            ok = db->selectEach(select + QStringLiteral(" order by rowid"), params, onRow, &versions);
            if (!ok) {
                fresh.clear();
                cols.reset();
                ok = db->selectEach(select, params, onRow, &versions);
            }
        } else {
            ok = db->selectEach(sql, params, onRow, &versions);
        }
        if (!ok) {
            if (openDatabase) EtDB::reportReadFailure(*db);
            return false;
        }
        rows.reserve(fresh.size());
        std::vector<qint64> ids;
        const bool keep = openDatabase && shape.wholeRows && cache.sync(db, versions);
        if (keep) {
            ids.reserve(fresh.size());
            for (const PersonValues& r : fresh) ids.push_back(r.rowid());
        }
        if (keep && cache.keep(fresh)) {
            for (qint64 id : ids) // a select of one table gives each row once
                if (const PersonValues* r = cache.find(id)) rows.push_back(r);
        } else {
            unkept = std::move(fresh);
            for (const PersonValues& r : unkept) rows.push_back(&r);
        }
    }
    // Persons are made in list order, so that they lie in memory in the order they are used.
    if (shape.sortField >= 0) {
        const std::vector<quint32> order = nameOrder(rows, shape.sortField);
        RowList sorted(rows.size());
        for (size_t i = 0; i < order.size(); ++i) sorted[i] = rows[order[i]];
        rows.swap(sorted);
    }
    // A long list is made by a few threads side by side: making a person touches nothing shared
    // but the month-name table, which is brought up to date here first.
    MonthNames::shortNames();
    // Persons of whole rows remember them as read, so their saves can tell another program's change.
    const quint64 serial = shape.wholeRows && versions.known() ? db->connectionSerial() : 0;
    const size_t first = out.size();
    out.resize(first + rows.size());
    framework::parallelRanges(rows.size(), 8192, [&](size_t from, size_t to) {
        // Rows are visited in list order, not memory order: each row is fetched ahead of its use.
        constexpr size_t kAhead = 8;
        for (size_t i = from; i < to; ++i) {
            if (i + 2 * kAhead < to) __builtin_prefetch(rows[i + 2 * kAhead]);
            if (i + kAhead < to) rows[i + kAhead]->prefetchTexts();
            out[first + i] = personFromRow(*rows[i], serial, versions.others);
        }
    });
    return true;
}

void EtPersonuListi::add(const EtPersonPtr& person) {
    if (!person) return;
    m_listi->push_back(person); // indexed by id when the index is next read
}

// Puts the persons appended since the index was last read into it, in list order (a later person
// of the same id takes the place of an earlier one, as if each had been indexed when added).
void EtPersonuListi::indexAppended() const {
    const size_t n = m_listi->size();
    if (m_indexed >= n) {
        m_indexed = n;
        return;
    }
    idlisti.reserve(idlisti.size() + qsizetype(n - m_indexed));
    for (size_t i = m_indexed; i < n; ++i) {
        const EtPersonPtr& p = (*m_listi)[i];
        if (p) idlisti.insert(p->getId(), p);
    }
    m_indexed = n;
}

void EtPersonuListi::eydaUrLista(int index0) {
    if (index0 < 0 || index0 >= count()) return;
    indexAppended(); // removing leaves the index as it is
    m_listi->erase(m_listi->begin() + index0);
    m_indexed = m_listi->size();
}

EtPersonPtr EtPersonuListi::get(int position1) const {
    if (position1 < 1 || position1 > count()) return nullptr;
    return (*m_listi)[size_t(position1 - 1)];
}

EtPersonPtr EtPersonuListi::getById2(int id) const {
    indexAppended();
    return idlisti.value(id);
}

std::shared_ptr<EtPersonuListi::Array> EtPersonuListi::getListi() const {
    indexAppended(); // the index holds every person of the array as it is handed out
    return m_listi;
}

int EtPersonuListi::nextId() const {
    EtDB db;
    auto rs = db.getQuery(QStringLiteral("select max(id) from person"));
    if (!rs || rs->recordCount() < 1) return 1;
    rs->moveFirst();
    return int(rs->fieldInt(1)) + 1;
}

// Stable sort by the number the birth-day text begins with (0 for none); only the order of the
// list changes, the index stays.
void EtPersonuListi::orderByFdagur() {
    indexAppended();
    std::vector<std::pair<int, EtPersonPtr>> keyed;
    keyed.reserve(m_listi->size());
    for (const auto& p : *m_listi) keyed.emplace_back(framework::Val(p->getFDagur()), p);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) (*m_listi)[i] = std::move(keyed[i].second);
    m_indexed = m_listi->size();
}

void EtPersonuListi::replaceInList(int position1, const EtPersonPtr& person) {
    if (!person || position1 < 1 || position1 > count()) return;
    indexAppended();
    (*m_listi)[size_t(position1 - 1)] = person;
    idlisti.insert(person->getId(), person);
}

void EtPersonuListi::setById(int id, const EtPersonPtr& person) {
    if (!person) return;
    indexAppended(); // the index keeps the persons replaced here
    for (auto& p : *m_listi) {
        if (p->getId() == id) p = person;
        framework::yieldToEventLoop();
    }
}

void EtPersonuListi::setListi(std::shared_ptr<Array> listi) {
    if (!listi) return;
    indexAppended(); // the index keeps the persons of the old array, and takes none of the new
    m_listi = std::move(listi);
    m_indexed = m_listi->size();
}

// Reloads the list from the statement and refills every subscribed grid. Every row becomes a
// person, whatever its id; all columns the select gives are read, so a person loaded here and saved
// again keeps its extra names and contact fields. A failing select leaves the list empty and the
// grids as they were.
void EtPersonuListi::sql(const QString& statement, const QVariantList& params) {
    m_listi = std::make_shared<Array>();
    idlisti.clear();
    m_indexed = 0;
    Array persons;
    if (!readPersons(nullptr, statement, params, persons)) return;
    m_listi->reserve(persons.size());
    for (auto& p : persons) {
        add(p);
        framework::yieldToEventLoop();
    }
    const auto grids = stylegridPeopleList;
    for (const auto& g : grids) {
        if (!g.alive.expired()) updatePeopleList(g.grid);
        framework::yieldToEventLoop();
    }
}

void EtPersonuListi::subscribePeopleList(framework::StyleGridRowSink* grid) {
    if (!grid) return;
    stylegridPeopleList.push_back({grid, grid->lifetime()});
    updatePeopleList(grid);
}

void EtPersonuListi::updatePeopleList(framework::StyleGridRowSink* grid) {
    if (!grid) return;
    const std::weak_ptr<const void> guard = grid->lifetime();
    grid->setDrawingEnabled(false);
    grid->removeAllRows();
    const auto persons = m_listi; // the list may be replaced while this yields
    for (const auto& p : *persons) {
        if (!p) break;
        grid->appendRow(p->getNafnFDagurFStadurRow(grid));
        framework::yieldToEventLoop();
        if (guard.expired()) return;
    }
    grid->setDrawingEnabled(true);
}
