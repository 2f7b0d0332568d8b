#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "framework/Object.h"
#include "model/StoredRow.h"

namespace framework {
class StyleGridRowSink;
class StyleGridRow;
using StyleGridRowPtr = std::shared_ptr<StyleGridRow>;
} // namespace framework

// One media item of a person: a row of table `midill`. Type codes in `tegund`: "0" picture,
// "1" movie, "2" web link, "3" e-mail address, "4" sound.
class EtMidill : public framework::Object {
public:
    int adalmynd = 0; // 1: the owner's main picture

    // Deletes the row and the person tags of the item (one transaction). False when nothing was
    // deleted (the user was told).
    bool eyda();
    int getId() const { return id; }
    int getLangsum() const { return langsum; } // lengthwise (`langsum`): the picture's orientation
    int getMaxX() const { return maxX; }
    int getMaxY() const { return maxY; }
    // The id of the person the item belongs to (`perstengsl`, `tengsl` link)
    int getPersTengsl() const { return persTengsl; }
    framework::StyleGridRowPtr getRow(framework::StyleGridRowSink* grid);
    QString getSkra() const { return skra; } // the file's path or the link (`skrá` file)
    int getStaerdX() const { return staerdX; } // width in pixels (`stærð` size)
    int getStaerdY() const { return staerdY; } // height in pixels
    QString getTegund() const { return tegund; } // the type code as text (see above; `tegund` kind)
    static QString getTegundString(int code); // the display name of a type code
    QString getUpplysingar() const { return upplysingar; } // the item's free text (`upplýsingar` information)
    // Writes the row (one transaction); a new item gets the id of its own insert. False when the
    // row was not written (the user was told; a new item keeps id 0).
    bool save();
    // Setters of the fields above (`adalmynd` main picture).
    void setAdalmynd(int v) { adalmynd = v; }
    void setId(int v) { id = v; }
    void setLangsum(int v) { langsum = v; }
    void setMaxX(int v) { maxX = v; }
    void setMaxY(int v) { maxY = v; }
    void setPersTengsl(int v) { persTengsl = v; }
    void setSkra(const QString& v) { skra = v; }
    void setStaerdX(int v) { staerdX = v; }
    void setStaerdY(int v) { staerdY = v; }
    void setTegund(const QString& v) { tegund = v; }
    void setUpplysingar(const QString& v) { upplysingar = v; }

    // True for the kinds that name a file (picture, movie, sound).
    bool isFileKind() const;

    // Drops the cached thumbnail of a deleted item, so a new item that the database gives the
    // same id shows its own picture.
    static void forgetThumbnail(int id);

    // The row as read by the list that made this record (or as last saved): its save compares it
    // with the file's row once another program has written (see StoredRow).
    void setStoredRow(StoredRow row) { m_storedRow = std::move(row); }

protected:
    // The fields of the getters above
    int id = 0;
    int langsum = 0;
    int maxX = 0;
    int maxY = 0;
    int persTengsl = 0;
    QString skra;
    int staerdX = 0;
    int staerdY = 0;
    QString tegund;
    QString upplysingar;

private:
    StoredRow m_storedRow;
};
using EtMidillPtr = std::shared_ptr<EtMidill>;

// An ordered list of media items, positions 1 to count.
class EtMidlalisti : public framework::Object {
public:
    EtMidlalisti() = default; // a list of media items (`miðlar` media, `listi` list)
    explicit EtMidlalisti(const QString& sql, const QVariantList& params = {});

    void add(const EtMidillPtr& item);
    int count() const { return int(m_listi.size()); }
    // The item at a position from 1 to count; nothing outside.
    EtMidillPtr get(int position1) const;
    // The first item with that id; nothing when there is none.
    EtMidillPtr getById(int id) const;

private:
    std::vector<EtMidillPtr> m_listi;
};
using EtMidlalistiPtr = std::shared_ptr<EtMidlalisti>;
