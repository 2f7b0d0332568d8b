#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "framework/Dictionary.h"
#include "framework/Object.h"
#include "framework/StyleGridRow.h"
#include "model/StoredRow.h"

// One information item of one person (education, job, baptism, burial, ...): a row of table
// `upplysingar` with a type text, a free text and a from and a to date of three integers each.
class EtInformation : public framework::Object {
public:
    EtInformation();

    // Month number ("0" to "12") to its display text: "0" stays "0", 1 to 12 the short month names
    // of the user's language, read when the item is made.
    framework::Dictionary<QString> manudir;

    // ---- properties ----
    int fAr() const { return mFar; } // from-date year (f: `frá` from; `ár` year)
    void setFAr(int v) { mFar = v; }
    int fDagur() const { return mFdagur; } // from-date day (`dagur`)
    void setFDagur(int v) { mFdagur = v; }
    int fManudur() const { return mFmanudur; } // from-date month (`mánuður`)
    void setFManudur(int v) { mFmanudur = v; }
    int id() const { return mId; }
    void setId(int v) { mId = v; }
    QString info() const { return mInfo; } // the kind of item (education, job, baptism, ...)
    void setInfo(const QString& v) { mInfo = v; }
    int persId() const { return mPersid; } // the id of the person the item belongs to (`persid`)
    void setPersId(int v) { mPersid = v; }
    int tAr() const { return mTar; } // to-date year (t: `til` to)
    void setTAr(int v) { mTar = v; }
    int tDagur() const { return mTdagur; } // to-date day
    void setTDagur(int v) { mTdagur = v; }
    QString texti() const { return mTexti; } // the item's free text (`texti`)
    void setTexti(const QString& v) { mTexti = v; }
    int tManudur() const { return mTmanudur; } // to-date month
    void setTManudur(int v) { mTmanudur = v; }

    // Deletes the item's row (no "commit" follows).
    virtual void Delete();
    // "day month-name year" of the from and the to date; empty when all three parts are 0.
    virtual QString getFullaFraDagsetningu() const; // the from date (`frá` from, `dagsetning` date)
    virtual QString getFullaTilDagsetningu() const; // the to date (`til` to)
    // A new grid row: type, from date, to date and (alignment code 10) the text; item data is
    // this item.
    virtual framework::StyleGridRowPtr getRow(framework::StyleGridRowSink* grid);
    // Writes the row (delete and insert again in one transaction). A new item gets the id of its
    // own insert; when the insert fails its id stays 0 and a saved row stays as it was.
    // False when the row was not written (the user was told why).
    virtual bool save();
    // The row as read by the list that made this record (or as last saved): its save compares it
    // with the file's row once another program has written (see StoredRow).
    void setStoredRow(StoredRow row) { m_storedRow = std::move(row); }

private:
    StoredRow m_storedRow;
    QString fullDate(int day, int month, int year) const;

    // Backing fields of the properties above
    int mFar = 0;
    int mFdagur = 0;
    int mFmanudur = 0;
    int mId = 0;
    QString mInfo;
    int mPersid = 0;
    int mTar = 0;
    int mTdagur = 0;
    QString mTexti;
    int mTmanudur = 0;
};
using EtInformationPtr = std::shared_ptr<EtInformation>;

// An ordered list of information items (only items with an id above 0), at positions 1 to count.
class EtInformationList : public framework::Object {
public:
    EtInformationList();
    // The items of a select of table `upplysingar` (columns info, texti and the six date parts are
    // required, id and persid read when present). A failing select gives an empty list. Throws
    // std::invalid_argument when a required column is missing.
    explicit EtInformationList(const QString& sql, const QVariantList& params = {});

    void add(const EtInformationPtr& item);
    int count() const { return listi->count(); }
    // The item at a 1-based position; nothing for any other position.
    EtInformationPtr get(int position) const;
    // The distinct type texts of all items of the database in ascending order; with a filter, only
    // those containing it (a LIKE pattern: "%" and "_" in the filter match as wildcards).
    QStringList getListi(const QString& filter = QString()) const;

protected:
    std::shared_ptr<framework::ObjectDictionary> listi; // the items by position (`listi` list)
};
using EtInformationListPtr = std::shared_ptr<EtInformationList>;
