/*
 * Stores the sources cited for persons in table heimildir and shows them as grid rows.
 * EtHeimildaListi fills itself from a select and keeps each source under two decimal text keys,
 * its position and its id. Each source it loads gets a StoredRow, which save() hands to the write
 * through a guard; after a conflict save() uses the list class again to fetch the current row and
 * copy it over itself.
 */
#include "EtHeimild.h"

#include "framework/Database.h"
#include "framework/Thread.h"
#include "model/EtDB.h"

void EtHeimild::Delete() {
    EtDB db;
    db.deleteRecord("heimildir", mId);
}

framework::StyleGridRowPtr EtHeimild::getRow(framework::StyleGridRowSink* grid) {
    auto row = std::make_shared<framework::StyleGridRow>(grid);
    // Needs an object already owned by a shared_ptr; on a plain local EtHeimild this throws
    // std::bad_weak_ptr.
    row->itemData = shared_from_this();
    row->cell(1).text = QString::number(mId);
    row->cell(2).text = mTexti;
    auto& bar = row->recreateCell(3, framework::StyleGridCell::Bar);
    bar.leftIndent = 3;
    bar.rightIndent = 30;
    bar.barMaximum = 100;
    // Measured against barMaximum, so a reliability of 75 stands for three quarters of the bar.
    bar.barValue = areydanleiki;
    return row;
}

framework::StyleGridRowPtr EtHeimild::getRowWithoutId(framework::StyleGridRowSink* grid) {
    auto row = std::make_shared<framework::StyleGridRow>(grid);
    row->itemData = shared_from_this();
    row->cell(1).text = mTexti;
    return row;
}

bool EtHeimild::save() {
    framework::DatabaseRecord rec;
    rec.setIntegerColumn("persid", mPersid);
    rec.setColumn("heimild", mTexti);
    rec.setColumn("areydanleiki", QString::number(areydanleiki));
    EtDB db;
    StoredRow::Guard guard(m_storedRow, "heimildir", mId);
    const qint64 saved = db.saveRecord("heimildir", mId, rec, &guard);
    if (mId <= 0 && saved > 0) mId = int(saved);
    if (saved > 0) {
        m_storedRow.rememberWritten(rec, saved, guard.versions);
    } else if (guard.changed) {
        // Not written over another program's change: the record takes the row as it is now.
        if (auto now = EtHeimildaListi("select * from heimildir where id = ?", {mId}).get(1)) *this = *now;
        // The reload above goes through EtHeimildaListi, which leaves out empty texts, so a row
        // deleted or emptied meanwhile gives null and the source keeps its own values.
        guard.tell();
    }
    return saved > 0;
}

EtHeimildaListi::EtHeimildaListi()
    : idListi(std::make_shared<framework::ObjectDictionary>()),
      listi(std::make_shared<framework::ObjectDictionary>()) {}

EtHeimildaListi::EtHeimildaListi(const QString& sql, const QVariantList& params) : EtHeimildaListi() {
    EtDB db;
    const auto stamp = StoredRow::stampNow();
    auto rs = db.getQuery(sql, params);
    if (!rs) return;
    // Lets heimild be read below without a test for 0. The other columns are optional; without
    // areydanleiki the reliability stays 0.
    EtDB::requireColumns(*rs, {"heimild"});
    // Columns are found by name once; every row reads them by position (1-based, 0: none).
    const int id = rs->columnIndex("id") + 1, persid = rs->columnIndex("persid") + 1,
              heimild = rs->columnIndex("heimild") + 1, reliability = rs->columnIndex("areydanleiki") + 1;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        auto h = std::make_shared<EtHeimild>();
        if (id) h->setId(EtDB::intField(*rs, id));
        if (persid) h->setPersId(EtDB::intField(*rs, persid));
        h->setTexti(rs->field(heimild));
        if (reliability) h->areydanleiki = EtDB::intField(*rs, reliability);
        h->setStoredRow(StoredRow(rs, rs->currentRow(), stamp));
        if (!h->texti().isEmpty()) add(h);
        framework::yieldToEventLoop();
    }
}

// The next position is count + 1, which relies on keys running from 1 without gaps: with keys 1
// and 3 the new source would land on 3. The source must not be null, as its id is read here.
void EtHeimildaListi::add(const EtHeimildPtr& source) {
    listi->setValue(QString::number(listi->count() + 1), source);
    idListi->setValue(QString::number(source->id()), source);
}

EtHeimildPtr EtHeimildaListi::get(int position) const {
    return std::dynamic_pointer_cast<EtHeimild>(listi->lookup(QString::number(position)));
}

EtHeimildPtr EtHeimildaListi::getbyId(int id) const {
    return std::dynamic_pointer_cast<EtHeimild>(idListi->lookup(QString::number(id)));
}

// Null gives a new empty dictionary, so count() and add() still have one to work on.
void EtHeimildaListi::setListi(std::shared_ptr<framework::ObjectDictionary> dict) {
    listi = dict ? std::move(dict) : std::make_shared<framework::ObjectDictionary>();
}
