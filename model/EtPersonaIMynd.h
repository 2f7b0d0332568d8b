#pragma once
#include <QString>
#include <QVariantList>
#include <memory>

#include "framework/Dictionary.h"
#include "framework/Object.h"
#include "framework/StyleGridRow.h"

class EtPerson;
class EtMidill;

// One person tagged in one media item: a row of table `personinpicture`.
class EtPersonaIMynd : public framework::Object {
public:
    // ---- properties ----
    int id() const { return mid; }
    void setId(int v) { mid = v; }
    int mediaId() const { return mmediaId; }
    void setMediaId(int v) { mmediaId = v; }
    int PersonId() const { return mPersonId; }
    void setPersonId(int v) { mPersonId = v; }

    // The tagged person and the media item, read afresh; nothing when the row does not exist.
    virtual std::shared_ptr<EtPerson> getPerson() const;
    virtual std::shared_ptr<EtMidill> getPicture() const;
    // A new grid row for the tagged media item: its type icon in cell 1 and its file's name in cell
    // 2 (or "not found") on a light cyan background; the row's item data is the media item.
    virtual framework::StyleGridRowPtr getRow(framework::StyleGridRowSink* grid);
    // Writes the tag when it names a person (delete and insert again in one transaction). A new
    // tag gets the id of its own insert; when the insert fails its id stays 0. False when the
    // tag was not written (the user was told).
    virtual bool save();
    // Removes the tags of one person in one media item (the item and the other persons' tags
    // stay). False when the delete failed (the user was told).
    static bool removeTags(int mediaId, int personId);

private:
    int mid = 0;
    int mmediaId = 0;
    int mPersonId = 0;
};
using EtPersonaIMyndPtr = std::shared_ptr<EtPersonaIMynd>;

// A list of tags (only tags with an id above 0 when loaded), at positions 1 to count.
class EtPersonaIMyndListi : public framework::Object {
public:
    EtPersonaIMyndListi();
    // The tags of a select with the columns id, mediaid and personid. A failing select gives an
    // empty list. Throws std::invalid_argument when one of the three columns is missing.
    explicit EtPersonaIMyndListi(const QString& sql, const QVariantList& params = {});

    void add(const EtPersonaIMyndPtr& tag);
    int count() const { return listi->count(); }
    // The tag at a 1-based position; nothing for any other position.
    EtPersonaIMyndPtr get(int position) const;
    // Makes the list's tags (those naming a person) the complete set of tags of the media item:
    // the media item's stored tags are replaced in one transaction. False when they were not (the
    // user was told why): the stored tags are as they were.
    bool saveList(int mediaId);

protected:
    std::shared_ptr<framework::ObjectDictionary> listi; // the tags by position (`listi` list)
};
using EtPersonaIMyndListiPtr = std::shared_ptr<EtPersonaIMyndListi>;
