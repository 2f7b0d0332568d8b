/*
 * Loads, saves, deletes and displays the marriages kept in table giftingar. EtGiftingaListi turns
 * the rows of a select into EtGifting objects, each carrying a StoredRow made from the record set
 * it came from. On save that StoredRow goes into a guard passed along with the write; after a
 * conflict the same list class reads the row back by id and its values replace those in memory.
 * The two parties are held as person ids and looked up in table person on each request, so no
 * person object is kept here.
 */
#include "model/EtGifting.h"

#include <limits>

#include "framework/Database.h"
#include "framework/StyleGridRow.h"
#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "model/DateText.h"
#include "model/EtDB.h"
#include "model/MonthNames.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"

namespace {

EtPersonPtr firstPerson(const QString& sql) { return EtPersonuListi(sql).get(1); }

// No match and several matches both give null, so a person comes back only when the id is
// unambiguous; firstPerson accepts duplicates and takes the first.
EtPersonPtr onlyPerson(const QString& sql) {
    EtPersonuListi list(sql);
    return list.count() == 1 ? list.get(1) : nullptr;
}

QString byId(int id) { return QStringLiteral("select * from person where id=") + QString::number(id); }

} // namespace

EtGifting::EtGifting() : manudir(MonthNames::fullNames()) {}

// Takes references because the callers pass the record's own fields: a part reading "0" is emptied
// in the record itself, and a later save() writes it as empty text. Only the exact text "0"
// counts; "00" is passed on as it stands.
QString EtGifting::fullDate(QString& day, QString& month, QString& year) const {
    for (QString* part : {&day, &month, &year})
        if (*part == QLatin1String("0")) part->clear();
    return DateText::fromTexts(day, month, year, *manudir);
}

QString EtGifting::getFullanGDag() { return fullDate(g_dagur, g_manudur, g_ar); }
QString EtGifting::getFullanSDag() { return fullDate(s_dagur, s_manudur, s_ar); }

EtPersonPtr EtGifting::getMaki() const { return firstPerson(byId(maki)); }
EtPersonPtr EtGifting::getPerson() const { return firstPerson(byId(person)); }
EtPersonPtr EtGifting::getmakiObj() const { return onlyPerson(byId(maki)); }
EtPersonPtr EtGifting::getPersonObj() const { return onlyPerson(byId(person)); }

framework::StyleGridRowPtr EtGifting::getNafnGDagSDagRow(framework::StyleGridRowSink* grid, const EtPersonPtr& who) {
    auto row = std::make_shared<framework::StyleGridRow>(grid);
    auto me = weak_from_this().lock(); // a marriage not held by a shared pointer travels as a copy
    row->itemData = me ? me : std::make_shared<EtGifting>(*this);
    // Picks the party opposite to who. With person 5 and maki 9, who 5 gives 9, while who 9 or a
    // null who gives 5.
    const int shown = (who && who->getId() == person) ? maki : person;
    EtPersonuListi list(QStringLiteral("select * from person where id =") + QString::number(shown));
    EtPersonPtr p = list.get(1);
    // An id with no stored person leaves p null; the blank person lets the row still be built,
    // since p is used unchecked below.
    if (!p) p = std::make_shared<EtPerson>();
    row->cell(1).text = p->getFulltNafn();
    row->cell(2).text = getFullanGDag(); // clears the parts that are "0"
    // Must follow getFullanGDag(), so that the sort date comes from the same cleared parts as the
    // text.
    row->cell(2).sortDate = DateText::sortDateFromTexts(g_dagur, g_manudur, g_ar, *manudir);
    row->cell(3).text = getFullanSDag();
    row->cell(3).sortDate = DateText::sortDateFromTexts(s_dagur, s_manudur, s_ar, *manudir);
    if (grid) {
        grid->setColumnCellFactoryID(2, framework::StyleGridRowSink::dateCells);
        grid->setColumnCellFactoryID(3, framework::StyleGridRowSink::dateCells);
    }
    return row;
}

bool EtGifting::save() {
    framework::DatabaseRecord rec;
    rec.setIntegerColumn(QStringLiteral("person"), person);
    rec.setIntegerColumn(QStringLiteral("maki"), maki);
    rec.setColumn(QStringLiteral("g_dagur"), g_dagur);
    rec.setColumn(QStringLiteral("g_manudur"), g_manudur);
    rec.setColumn(QStringLiteral("g_ar"), g_ar);
    rec.setColumn(QStringLiteral("s_dagur"), s_dagur);
    rec.setColumn(QStringLiteral("s_manudur"), s_manudur);
    rec.setColumn(QStringLiteral("s_ar"), s_ar);
    rec.setColumn(QStringLiteral("memo"), memo);
    EtDB db;
    // Built before the write, with the id the record has at this point. saveRecord gets it by
    // pointer; its versions and changed members are read only afterwards.
    StoredRow::Guard guard(m_storedRow, QStringLiteral("giftingar"), id);
    const qint64 saved = db.saveRecord(QStringLiteral("giftingar"), id, rec, &guard);
    // A record that already has an id keeps it. The upper bound protects the narrowing from qint64
    // to int.
    if (id == 0 && saved > 0 && saved <= std::numeric_limits<int>::max()) id = int(saved);
    if (saved > 0) {
        m_storedRow.rememberWritten(rec, saved, guard.versions);
    } else if (guard.changed) {
        // Not written over another program's change: the record takes the row as it is now.
        if (auto now = EtGiftingaListi(QStringLiteral("select * from giftingar where id = ?"), {id}).get(1))
            *this = *now;
        // By now the assignment above has replaced the fields, id and stored row included, so
        // unsaved edits are gone from this object. If no row with that id was found, the fields
        // keep their values.
        guard.tell();
    }
    return saved > 0;
}

// With id 0 no delete is sent and the returned text stays empty, but the commit step below still
// applies. The object keeps its id after the delete.
QString EtGifting::eyda() {
    QString result;
    if (id != 0) {
        EtDB db;
        result = db.setQuery(QStringLiteral("delete from giftingar where id = ") + QString::number(id));
    }
    // The closing "commit" of a delete; inside a caller's transaction the caller commits.
    if (Module1::db && !Module1::db->inTransaction()) Module1::db->execute(QStringLiteral("commit"));
    return result;
}

// ---------------------------------------------------------------- list

EtGiftingaListi::EtGiftingaListi() : m_listi(std::make_shared<Array>()) {}

// The select needs an id column: without one each row reads as id 0 and is left out. Another
// missing column just gives an empty text or 0. A failed query leaves an empty list.
EtGiftingaListi::EtGiftingaListi(const QString& sql, const QVariantList& params) : m_listi(std::make_shared<Array>()) {
    EtDB db;
    // Taken before the query, so the stamp cannot be later than the data it is stored with.
    const auto stamp = StoredRow::stampNow();
    auto rs = db.getQuery(sql, params);
    if (!rs) return;
    const int cId = rs->columnIndex(QStringLiteral("id")), cPerson = rs->columnIndex(QStringLiteral("person")),
              cMaki = rs->columnIndex(QStringLiteral("maki")), cGAr = rs->columnIndex(QStringLiteral("g_ar")),
              cGDagur = rs->columnIndex(QStringLiteral("g_dagur")),
              cGManudur = rs->columnIndex(QStringLiteral("g_manudur")), cSAr = rs->columnIndex(QStringLiteral("s_ar")),
              cSDagur = rs->columnIndex(QStringLiteral("s_dagur")),
              cSManudur = rs->columnIndex(QStringLiteral("s_manudur")), cMemo = rs->columnIndex(QStringLiteral("memo"));
    const int rows = rs->recordCount();
    for (int r = 0; r < rows; ++r) {
        auto text = [&](int c) { return c < 0 ? QString() : rs->cell(r, c); };
        auto number = [&](int c) { return c < 0 ? 0 : framework::Val(rs->cell(r, c)); };
        auto g = std::make_shared<EtGifting>();
        g->setId(number(cId));
        g->setPerson(number(cPerson));
        g->setMaki(number(cMaki));
        g->setGAr(text(cGAr));
        g->setGDagur(text(cGDagur));
        g->setGManudur(text(cGManudur));
        g->setSAr(text(cSAr));
        g->setSDagur(text(cSDagur));
        g->setSManudur(text(cSManudur));
        g->setmemo(text(cMemo));
        g->setStoredRow(StoredRow(rs, r, stamp));
        if (g->getId() > 0) add(g);
        // Hands control to the event loop after each row, so other code may run before the list is
        // complete.
        framework::yieldToEventLoop();
    }
}

void EtGiftingaListi::add(const EtGiftingPtr& g) {
    if (g) m_listi->push_back(g);
}

EtGiftingPtr EtGiftingaListi::get(int position1) const {
    if (position1 < 1 || position1 > count()) return nullptr;
    return (*m_listi)[size_t(position1 - 1)];
}

// The array is shared with the caller, not copied, so a later add() shows in both. Null is ignored
// because count() and get() use m_listi unchecked.
void EtGiftingaListi::setListi(std::shared_ptr<Array> listi) {
    if (listi) m_listi = std::move(listi);
}
