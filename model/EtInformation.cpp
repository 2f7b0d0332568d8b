/*
 * Reads, writes and displays the entries of table upplysingar, each with two texts and a from and
 * a to date held as day, month and year numbers. EtInformationList builds the items from a select
 * and gives each a StoredRow. save() passes that on in a guard, and after a conflict loads the row
 * again through the list and copies it over the item. getListi() stands apart: it queries the
 * table itself and ignores the items held in the list.
 */
#include "EtInformation.h"

#include "framework/Database.h"
#include "framework/Thread.h"
#include "model/DateText.h"
#include "model/EtDB.h"
#include "model/MonthNames.h"

// Each item takes a copy of the shared table (its strings are shared, not duplicated); an item made
// after the language changed gets the names of the new language.
EtInformation::EtInformation() : manudir(*MonthNames::shortNames()) {}

void EtInformation::Delete() {
    EtDB db;
    db.deleteRecord("upplysingar", mId);
}

// Works on copies of the numbers, so formatting leaves the record unchanged. Both dates use the
// item's own month table.
QString EtInformation::fullDate(int day, int month, int year) const {
    return DateText::fromNumbers(day, month, year, manudir);
}

QString EtInformation::getFullaFraDagsetningu() const { return fullDate(mFdagur, mFmanudur, mFar); }

QString EtInformation::getFullaTilDagsetningu() const { return fullDate(mTdagur, mTmanudur, mTar); }

framework::StyleGridRowPtr EtInformation::getRow(framework::StyleGridRowSink* grid) {
    auto row = std::make_shared<framework::StyleGridRow>(grid);
    row->itemData = shared_from_this();
    row->cell(1).text = mInfo;
    row->cell(2).text = getFullaFraDagsetningu();
    // Gives the date cell a value to sort by apart from its text: as plain text, a date starting
    // with 10 would come before one starting with 2.
    row->cell(2).sortDate = DateText::sortDateFromNumbers(mFdagur, mFmanudur, mFar, manudir);
    row->cell(3).text = getFullaTilDagsetningu();
    row->cell(3).sortDate = DateText::sortDateFromNumbers(mTdagur, mTmanudur, mTar, manudir);
    // The row is built without a grid too; only the choice of date cells for the two columns needs
    // one.
    if (grid) {
        grid->setColumnCellFactoryID(2, framework::StyleGridRowSink::dateCells);
        grid->setColumnCellFactoryID(3, framework::StyleGridRowSink::dateCells);
    }
    row->cell(4).alignment = 10;
    row->cell(4).text = mTexti;
    return row;
}

bool EtInformation::save() {
    framework::DatabaseRecord rec;
    rec.setColumn("info", mInfo);
    rec.setColumn("texti", mTexti);
    rec.setIntegerColumn("persid", mPersid);
    rec.setIntegerColumn("fdagur", mFdagur);
    rec.setIntegerColumn("fmanudur", mFmanudur);
    rec.setIntegerColumn("far", mFar);
    rec.setIntegerColumn("tdagur", mTdagur);
    rec.setIntegerColumn("tmanudur", mTmanudur);
    rec.setIntegerColumn("tar", mTar);
    EtDB db;
    StoredRow::Guard guard(m_storedRow, "upplysingar", mId);
    const qint64 saved = db.saveRecord("upplysingar", mId, rec, &guard);
    // An item not stored before takes the id the write returned, so its next save() addresses that
    // same row.
    if (mId <= 0 && saved > 0) mId = int(saved);
    if (saved > 0) {
        m_storedRow.rememberWritten(rec, saved, guard.versions);
    } else if (guard.changed) {
        // Not written over another program's change: the record takes the row as it is now.
        if (auto now = EtInformationList("select * from upplysingar where id = ?", {mId}).get(1)) *this = *now;
        // The user is told after the reload, when the item already holds the stored values. If the
        // row no longer exists, get(1) gave null and the item keeps its own.
        guard.tell();
    }
    return saved > 0;
}

EtInformationList::EtInformationList() : listi(std::make_shared<framework::ObjectDictionary>()) {}

EtInformationList::EtInformationList(const QString& sql, const QVariantList& params) : EtInformationList() {
    EtDB db;
    const auto stamp = StoredRow::stampNow();
    auto rs = db.getQuery(sql, params);
    if (!rs) return;
    // These eight are read below without a test, so the check must come before the loop. The
    // columns id and persid may be absent, and their setters are then skipped.
    EtDB::requireColumns(*rs, {"texti", "info", "tdagur", "tmanudur", "tar", "fdagur", "fmanudur", "far"});
    // Columns are found by name once; every row reads them by position (1-based, 0: none).
    auto at = [&rs](const char* name) { return rs->columnIndex(name) + 1; };
    const int id = at("id"), persid = at("persid"), texti = at("texti"), info = at("info"), tdagur = at("tdagur"),
              tmanudur = at("tmanudur"), tar = at("tar"), fdagur = at("fdagur"), fmanudur = at("fmanudur"),
              far = at("far");
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        auto u = std::make_shared<EtInformation>();
        if (id) u->setId(EtDB::intField(*rs, id));
        if (persid) u->setPersId(EtDB::intField(*rs, persid));
        u->setTexti(rs->field(texti));
        u->setInfo(rs->field(info));
        u->setTDagur(EtDB::intField(*rs, tdagur));
        u->setTManudur(EtDB::intField(*rs, tmanudur));
        u->setTAr(EtDB::intField(*rs, tar));
        u->setFDagur(EtDB::intField(*rs, fdagur));
        u->setFManudur(EtDB::intField(*rs, fmanudur));
        u->setFAr(EtDB::intField(*rs, far));
        u->setStoredRow(StoredRow(rs, rs->currentRow(), stamp));
        // Only items with a positive id enter the list, so positions count the accepted items, not
        // the rows of the select.
        if (u->id() > 0) add(u);
        framework::yieldToEventLoop();
    }
}

// Keys are the positions as text, "1" for the first item; count + 1 is free as long as the keys
// have no gaps.
void EtInformationList::add(const EtInformationPtr& item) {
    listi->setValue(QString::number(listi->count() + 1), item);
}

// A position outside the list, or an entry of another type, gives null.
EtInformationPtr EtInformationList::get(int position) const {
    return std::dynamic_pointer_cast<EtInformation>(listi->lookup(QString::number(position)));
}

// Returns each distinct info text once, in the database's order. A filter matches anywhere in the
// text: "ab" is bound as "%ab%", and a % or _ inside it acts as a wildcard too. A failed query and
// one without rows both give an empty list.
QStringList EtInformationList::getListi(const QString& filter) const {
    QStringList out;
    EtDB db;
    framework::RecordSetPtr rs;
    if (filter.isEmpty())
        rs = db.getQuery("Select distinct info from upplysingar order by info");
    else
        rs = db.getQuery("Select distinct info from upplysingar where info like ? order by info", {"%" + filter + "%"});
    if (!rs || rs->recordCount() == 0) return out;
    out.reserve(rs->recordCount());
    rs->moveFirst();
    for (int i = 0; i < rs->recordCount(); ++i) {
        out << rs->field("info");
        rs->moveNext();
        framework::yieldToEventLoop();
    }
    return out;
}
