/*
 * Reads residences from the database, turns them into grid rows and writes them back. The list
 * constructor gives each record the stored row it was read from, and save() hands that to a guard
 * that detects a change made by another program. A successful write renews the stored row, while a
 * detected change reloads the record. Lists keep their records in a dictionary under the position
 * as text, from "1" up.
 */
#include "EtBuseta.h"

#include "framework/Database.h"
#include "framework/Thread.h"
#include "model/DateText.h"
#include "model/EtDB.h"

// Only the database row goes: mId stays set, and a list holding this residence keeps it.
void EtBuseta::Delete() {
    EtDB db;
    db.deleteRecord("buseta", mId);
}

framework::StyleGridRowPtr EtBuseta::getRow(framework::StyleGridRowSink* grid) {
    auto row = std::make_shared<framework::StyleGridRow>(grid);
    // Needs a residence already owned by a shared_ptr, as those made by the list constructor are.
    row->itemData = shared_from_this();
    row->cell(1).text = mStadur;
    // From and to are free texts, mostly dates or years: sorted by the dates they read as.
    row->cell(2).text = mFra;
    row->cell(2).sortDate = DateText::sortDateOfText(mFra);
    row->cell(3).text = mTil;
    row->cell(3).sortDate = DateText::sortDateOfText(mTil);
    if (grid) {
        grid->setColumnCellFactoryID(2, framework::StyleGridRowSink::dateCells);
        grid->setColumnCellFactoryID(3, framework::StyleGridRowSink::dateCells);
    }
    return row;
}

bool EtBuseta::save() {
    framework::DatabaseRecord rec;
    rec.setIntegerColumn("persid", mPersid);
    rec.setColumn("stadur", mStadur);
    rec.setColumn("fra", mFra);
    rec.setColumn("til", mTil);
    rec.setColumn("memo", mMemo);
    EtDB db;
    // Must exist before saveRecord, which fills in its versions and changed members inside the
    // transaction.
    StoredRow::Guard guard(m_storedRow, "buseta", mId);
    const qint64 saved = db.saveRecord("buseta", mId, rec, &guard);
    if (mId <= 0 && saved > 0) mId = int(saved);
    if (saved > 0) {
        m_storedRow.rememberWritten(rec, saved, guard.versions);
    } else if (guard.changed) {
        // Not written over another program's change: the record takes the row as it is now.
        if (auto now = EtBusetuListi("select * from buseta where id = ?", {mId}).get(1)) *this = *now;
        // Also reached when the row is gone: get(1) is then null and the record keeps its own
        // values.
        guard.tell();
    }
    return saved > 0;
}

EtBusetuListi::EtBusetuListi() : listi(std::make_shared<framework::ObjectDictionary>()) {}

EtBusetuListi::EtBusetuListi(const QString& sql, const QVariantList& params) : EtBusetuListi() {
    EtDB db;
    // Taken before the select, so the stamp is never newer than the rows read.
    const auto stamp = StoredRow::stampNow();
    auto rs = db.getQuery(sql, params);
    if (!rs) return;
    EtDB::requireColumns(*rs, {"stadur", "til", "fra", "memo"});
    // Columns are found by name once; every row reads them by position (1-based, 0: none).
    const int id = rs->columnIndex("id") + 1, persid = rs->columnIndex("persid") + 1,
              stadur = rs->columnIndex("stadur") + 1, til = rs->columnIndex("til") + 1,
              fra = rs->columnIndex("fra") + 1, memo = rs->columnIndex("memo") + 1;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        auto b = std::make_shared<EtBuseta>();
        // Without an id column the id stays 0, which saveRecord treats as a new row.
        if (id) b->setId(EtDB::intField(*rs, id));
        if (persid) b->setPersId(EtDB::intField(*rs, persid));
        b->setStadur(rs->field(stadur));
        b->setTil(rs->field(til));
        b->setFra(rs->field(fra));
        b->setMemo(rs->field(memo));
        b->setStoredRow(StoredRow(rs, rs->currentRow(), stamp));
        add(b);
        framework::yieldToEventLoop();
    }
}

void EtBusetuListi::add(const EtBusetaPtr& residence) {
    // Relies on positions without gaps: with keys "1" and "3" the count is 2, and the new
    // residence would land on "3".
    listi->setValue(QString::number(listi->count() + 1), residence);
}

EtBusetaPtr EtBusetuListi::get(int position) const {
    return std::dynamic_pointer_cast<EtBuseta>(listi->lookup(QString::number(position)));
}

void EtBusetuListi::setListi(std::shared_ptr<framework::ObjectDictionary> dict) {
    // Shares the caller's dictionary rather than copying it. A null one is replaced by an empty
    // one, because count(), add() and get() use listi unchecked.
    listi = dict ? std::move(dict) : std::make_shared<framework::ObjectDictionary>();
}
