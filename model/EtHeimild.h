#pragma once
#include <QString>
#include <QVariantList>
#include <memory>

#include "framework/Dictionary.h"
#include "framework/Object.h"
#include "framework/StyleGridRow.h"
#include "model/StoredRow.h"

// One source cited for one person: a row of table `heimildir` (its text and its reliability).
class EtHeimild : public framework::Object {
public:
    int areydanleiki = 0; // reliability in percent

    // ---- properties ----
    int id() const { return mId; }
    void setId(int v) { mId = v; }
    int persId() const { return mPersid; } // the id of the person the source is cited for (`persid`)
    void setPersId(int v) { mPersid = v; }
    QString texti() const { return mTexti; } // the source's text (`texti` text)
    void setTexti(const QString& v) { mTexti = v; }

    // Deletes the source's row (no "commit" follows).
    virtual void Delete();
    // A new grid row: id, text and a reliability bar (maximum 100); item data is this source.
    virtual framework::StyleGridRowPtr getRow(framework::StyleGridRowSink* grid);
    // A new grid row with the text alone in cell 1; item data is this source.
    virtual framework::StyleGridRowPtr getRowWithoutId(framework::StyleGridRowSink* grid);
    // Writes the row (delete and insert again in one transaction). A new source gets the id of its
    // own insert; when the insert fails its id stays 0 and a saved row stays as it was.
    // False when the row was not written (the user was told why).
    virtual bool save();
    // The row as read by the list that made this record (or as last saved): its save compares it
    // with the file's row once another program has written (see StoredRow).
    void setStoredRow(StoredRow row) { m_storedRow = std::move(row); }

private:
    StoredRow m_storedRow;
    // Backing fields of the properties above
    int mId = 0;
    int mPersid = 0;
    QString mTexti;
};
using EtHeimildPtr = std::shared_ptr<EtHeimild>;

// A list of sources by 1-based position, with an index by id (the source added last under an id).
class EtHeimildaListi : public framework::Object {
public:
    EtHeimildaListi();
    // The sources with a non-empty text of a select that has the column heimild (id, persid and
    // areydanleiki are read when present). A failing select gives an empty list. Throws
    // std::invalid_argument when the select has no column heimild.
    explicit EtHeimildaListi(const QString& sql, const QVariantList& params = {});

    // Source id (decimal text) to the source added last with that id.
    std::shared_ptr<framework::ObjectDictionary> idListi;

    void add(const EtHeimildPtr& source);
    int count() const { return listi->count(); }
    // The source at a 1-based position, or by id; nothing when the list has none there.
    EtHeimildPtr get(int position) const;
    EtHeimildPtr getbyId(int id) const; // by source id
    // The sources by position (`listi` list)
    std::shared_ptr<framework::ObjectDictionary> getListi() const { return listi; }
    // Replaces the positions; the id index stays as it was.
    void setListi(std::shared_ptr<framework::ObjectDictionary> dict);

protected:
    std::shared_ptr<framework::ObjectDictionary> listi; // the sources by position (`listi` list)
};
using EtHeimildaListiPtr = std::shared_ptr<EtHeimildaListi>;
