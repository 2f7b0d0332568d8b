#include "model/EtPersonuListi.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>
#include <optional>

#include "framework/Database.h"
#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "model/EtDB.h"
#include "resources/Module1.h"

// Column positions of one record set, found by name once, so a file whose columns were added in
// another order reads right. -1: the select has no such column (the person keeps its default).
struct EtPersonuListi::Columns {
    int id, f_nafn, s_nafn, f_dagur, f_manudur, f_ar, d_dagur, d_manudur, d_ar, modir, fadir, f_stadur,
        d_stadur, memo, nobilitytitle, nickname, maidenname, suffix, emailprivate, emailwork, phonenumber,
        gsmnumber, pagernumber, sex;

    explicit Columns(const framework::RowReader& row) {
        auto c = [&](const char* name) { return row.columnIndex(QLatin1String(name)); };
        id = c("id");
        f_nafn = c("f_nafn");
        s_nafn = c("s_nafn");
        f_dagur = c("f_dagur");
        f_manudur = c("f_manudur");
        f_ar = c("f_ar");
        d_dagur = c("d_dagur");
        d_manudur = c("d_manudur");
        d_ar = c("d_ar");
        modir = c("modir");
        fadir = c("fadir");
        f_stadur = c("f_stadur");
        d_stadur = c("d_stadur");
        memo = c("memo");
        nobilitytitle = c("nobilitytitle");
        nickname = c("nickname");
        maidenname = c("maidenname");
        suffix = c("suffix");
        emailprivate = c("emailprivate");
        emailwork = c("emailwork");
        phonenumber = c("phonenumber");
        gsmnumber = c("gsmnumber");
        pagernumber = c("pagernumber");
        sex = c("sex");
    }
};

EtPersonPtr EtPersonuListi::personFromRow(framework::RowReader& row, const Columns& c) {
    auto text = [&](int col) { return col < 0 ? QString() : row.text(col); };
    auto number = [&](int col) { return col < 0 ? 0 : row.val(col); };
    auto p = std::make_shared<EtPerson>();
    p->setId(number(c.id));
    p->setFNafn(text(c.f_nafn));
    p->setSNafn(text(c.s_nafn));
    p->setFDagur(text(c.f_dagur));
    p->setFManudur(text(c.f_manudur));
    p->setFAr(text(c.f_ar));
    p->setDDagur(text(c.d_dagur));
    p->setDManudur(text(c.d_manudur));
    p->setDAr(text(c.d_ar));
    p->setModir(number(c.modir));
    p->setFadir(number(c.fadir));
    p->setFStadur(text(c.f_stadur));
    p->setDStadur(text(c.d_stadur));
    p->setMemo(text(c.memo));
    p->setNobilityTitle(text(c.nobilitytitle));
    p->setNickName(text(c.nickname));
    p->setMaidenName(text(c.maidenname));
    p->suffix = text(c.suffix);
    p->setEmailprivate(text(c.emailprivate));
    p->setEmailwork(text(c.emailwork));
    p->setPhoneNumber(text(c.phonenumber));
    p->setGsmNumber(text(c.gsmnumber));
    p->setPagerNumber(text(c.pagernumber));
    p->setSex(number(c.sex));
    return p;
}

EtPersonuListi::EtPersonuListi() : m_listi(std::make_shared<Array>()) {}

EtPersonuListi::EtPersonuListi(const QString& sql, const QVariantList& params)
    : m_listi(std::make_shared<Array>()) {
    load(sql, params, true);
}

void EtPersonuListi::load(const QString& sql, const QVariantList& params, bool skipIdZero) {
    Array persons;
    if (!readPersons(sql, params, persons)) return;
    m_listi->reserve(m_listi->size() + persons.size());
    idlisti.reserve(idlisti.size() + qsizetype(persons.size()));
    for (auto& p : persons) {
        if (!skipIdZero || p->getId() > 0) add(p);
        framework::yieldToEventLoop();
    }
}

// Runs the select (connecting first, as every database use does) and makes one person per row.
// The statement is stepped to its end before anything yields, so no statement stays open across
// a yield. False when the select fails.
namespace {

// A name column of table person, varchar (so its values are texts or NULL), by which a select of
// all of person's columns ends in sorting: "select * from person [where ...] order by f_nafn".
// Gives the select without the sort and the sort column, or nothing when the statement is not of
// that shape. Sorting the loaded persons here is cheaper than letting SQLite sort whole rows.
std::optional<std::pair<QString, QString>> splitNameOrder(const QString& sql) {
    static const QRegularExpression re(
        QStringLiteral("^(\\s*select\\s+\\*\\s+from\\s+person(?:\\s+where\\s.*)?)\\s+order\\s+by\\s+(f_nafn|s_nafn)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    if (!m.hasMatch()) return std::nullopt;
    return std::make_pair(m.captured(1), m.captured(2));
}

// UTF-16 units ranked so that comparing them unit by unit gives the order of the code points:
// surrogates (U+D800..U+DFFF, the halves of characters above U+FFFF) after U+E000..U+FFFF.
inline char16_t codePointRank(char16_t c) {
    if (c >= 0xE000) return char16_t(c - 0x800);
    if (c >= 0xD800) return char16_t(c + 0x2000);
    return c;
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

bool EtPersonuListi::readPersons(const QString& sql, const QVariantList& params, Array& out) {
    EtDB connect;
    if (!Module1::db || !Module1::db->isConnected()) return false;
    const auto split = splitNameOrder(sql);
    std::optional<Columns> cols;
    if (split) {
        // Each row's sort text; NULL sorts before every text, the empty one included.
        std::vector<QString> keys;
        std::vector<bool> nulls;
        int keyCol = -1;
        const bool ok = Module1::db->selectEach(split->first, params, [&](framework::RowReader& row) {
            if (!cols) {
                cols.emplace(row);
                keyCol = row.columnIndex(split->second);
            }
            out.push_back(personFromRow(row, *cols));
            nulls.push_back(keyCol < 0 || row.isNull(keyCol));
            keys.push_back(keyCol < 0 ? QString() : row.text(keyCol));
        });
        if (!ok) {
            out.clear();
            return false;
        }
        std::vector<quint32> order(out.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
            if (nulls[a] != nulls[b]) return bool(nulls[a]);
            return compareBinary(keys[a], keys[b]) < 0;
        });
        Array sorted;
        sorted.reserve(out.size());
        for (quint32 i : order) sorted.push_back(std::move(out[i]));
        out.swap(sorted);
        return true;
    }
    const bool ok = Module1::db->selectEach(sql, params, [&](framework::RowReader& row) {
        if (!cols) cols.emplace(row);
        out.push_back(personFromRow(row, *cols));
    });
    if (!ok) out.clear();
    return ok;
}

void EtPersonuListi::add(const EtPersonPtr& person) {
    if (!person) return;
    m_listi->push_back(person);
    idlisti.insert(person->getId(), person);
}

void EtPersonuListi::eydaUrLista(int index0) {
    if (index0 < 0 || index0 >= count()) return;
    m_listi->erase(m_listi->begin() + index0);
}

EtPersonPtr EtPersonuListi::get(int position1) const {
    if (position1 < 1 || position1 > count()) return nullptr;
    return (*m_listi)[size_t(position1 - 1)];
}

EtPersonPtr EtPersonuListi::getById2(int id) const { return idlisti.value(id); }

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
    std::vector<std::pair<int, EtPersonPtr>> keyed;
    keyed.reserve(m_listi->size());
    for (const auto& p : *m_listi) keyed.emplace_back(framework::Val(p->getFDagur()), p);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) (*m_listi)[i] = std::move(keyed[i].second);
}

void EtPersonuListi::replaceInList(int position1, const EtPersonPtr& person) {
    if (!person || position1 < 1 || position1 > count()) return;
    (*m_listi)[size_t(position1 - 1)] = person;
    idlisti.insert(person->getId(), person);
}

void EtPersonuListi::setById(int id, const EtPersonPtr& person) {
    if (!person) return;
    for (auto& p : *m_listi) {
        if (p->getId() == id) p = person;
        framework::yieldToEventLoop();
    }
}

void EtPersonuListi::setListi(std::shared_ptr<Array> listi) {
    if (listi) m_listi = std::move(listi);
}

// Reloads the list from the statement and refills every subscribed grid. Every row becomes a
// person, whatever its id; all columns the select gives are read, so a person loaded here and saved
// again keeps its extra names and contact fields. A failing select leaves the list empty and the
// grids as they were.
void EtPersonuListi::sql(const QString& statement, const QVariantList& params) {
    m_listi = std::make_shared<Array>();
    idlisti.clear();
    Array persons;
    if (!readPersons(statement, params, persons)) return;
    m_listi->reserve(persons.size());
    idlisti.reserve(qsizetype(persons.size()));
    for (auto& p : persons) {
        add(p);
        framework::yieldToEventLoop();
    }
    const auto grids = stylegridPeopleList;
    for (const auto& g : grids) {
        if (g) updatePeopleList(g);
        framework::yieldToEventLoop();
    }
}

void EtPersonuListi::subscribePeopleList(framework::StyleGrid* grid) {
    if (!grid) return;
    stylegridPeopleList.emplace_back(grid);
    updatePeopleList(grid);
}

void EtPersonuListi::updatePeopleList(framework::StyleGrid* grid) {
    if (!grid) return;
    QPointer<framework::StyleGrid> guard(grid);
    grid->setDrawingEnabled(false);
    grid->removeAllRows();
    const auto persons = m_listi;   // the list may be replaced while this yields
    for (const auto& p : *persons) {
        if (!p) break;
        grid->appendRow(p->getNafnFDagurFStadurRow(grid));
        framework::yieldToEventLoop();
        if (!guard) return;
    }
    grid->setDrawingEnabled(true);
}
