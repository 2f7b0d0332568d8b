#pragma once
#include <QString>
#include <QVariantList>
#include <memory>

#include "framework/Dictionary.h"
#include "framework/Object.h"
#include "framework/StyleGridRow.h"
#include "model/StoredRow.h"

// One residence of one person: a row of table `buseta` (a place, free "from" and "to" texts, a memo).
class EtBuseta : public framework::Object {
public:
    // ---- properties ----
    QString fra() const { return mFra; } // from (`frá`): when the residence began, free text
    void setFra(const QString& v) { mFra = v; }
    int id() const { return mId; }
    void setId(int v) { mId = v; }
    QString memo() const { return mMemo; }
    void setMemo(const QString& v) { mMemo = v; }
    int persId() const { return mPersid; } // the id of the person who lived there (`persid`)
    void setPersId(int v) { mPersid = v; }
    QString stadur() const { return mStadur; } // the place (`staður`)
    void setStadur(const QString& v) { mStadur = v; }
    QString til() const { return mTil; } // to (`til`): when the residence ended, free text
    void setTil(const QString& v) { mTil = v; }

    // Deletes the residence's row (no "commit" follows).
    virtual void Delete();
    // A new grid row: place, from and to in cells 1 to 3; the row's item data is this residence.
    virtual framework::StyleGridRowPtr getRow(framework::StyleGridRowSink* grid);
    // Writes the row (delete and insert again in one transaction). A new residence gets the id of
    // its own insert; when the insert fails its id stays 0 and a saved row stays as it was.
    // False when the row was not written (the user was told why).
    virtual bool save();
    // The row as read by the list that made this record (or as last saved): its save compares it
    // with the file's row once another program has written (see StoredRow).
    void setStoredRow(StoredRow row) { m_storedRow = std::move(row); }

private:
    StoredRow m_storedRow;
    // Backing fields of the properties above
    QString mFra;
    int mId = 0;
    QString mMemo;
    int mPersid = 0;
    QString mStadur;
    QString mTil;
};
using EtBusetaPtr = std::shared_ptr<EtBuseta>;

// An ordered list of residences, at positions 1 to count.
class EtBusetuListi : public framework::Object {
public:
    EtBusetuListi();
    // The residences of a select that has the columns stadur, til, fra and memo (id and persid are
    // read when present). A failing select gives an empty list. Throws std::invalid_argument when
    // one of the four columns is missing from the select.
    explicit EtBusetuListi(const QString& sql, const QVariantList& params = {});

    void add(const EtBusetaPtr& residence);
    int count() const { return listi->count(); }
    // The residence at a 1-based position; nothing for any other position.
    EtBusetaPtr get(int position) const;
    // The residences by position (`listi` list)
    std::shared_ptr<framework::ObjectDictionary> getListi() const { return listi; }
    void setListi(std::shared_ptr<framework::ObjectDictionary> dict);

protected:
    std::shared_ptr<framework::ObjectDictionary> listi; // the residences by position (`listi` list)
};
using EtBusetuListiPtr = std::shared_ptr<EtBusetuListi>;
