#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "framework/Object.h"

namespace framework {
class StyleGrid;
class StyleGridRow;
using StyleGridRowPtr = std::shared_ptr<StyleGridRow>;
} // namespace framework

// One media item of a person: a row of table `midill`. Type codes in `tegund`: "0" picture,
// "1" movie, "2" web link, "3" e-mail address, "4" sound.
class EtMidill : public framework::Object {
public:
    int adalmynd = 0; // 1: the owner's main picture

    // Deletes the row and the person tags of the item (one transaction).
    void eyda();
    int getId() const { return id; }
    int getLangsum() const { return langsum; }
    int getMaxX() const { return maxX; }
    int getMaxY() const { return maxY; }
    int getPersTengsl() const { return persTengsl; }
    framework::StyleGridRowPtr getRow(framework::StyleGrid* grid);
    QString getSkra() const { return skra; }
    int getStaerdX() const { return staerdX; }
    int getStaerdY() const { return staerdY; }
    QString getTegund() const { return tegund; }
    static QString getTegundString(int code);
    QString getUpplysingar() const { return upplysingar; }
    // Writes the row (one transaction); a new item gets the id of its own insert. False when the
    // row could not be written (the stored row, if any, stays as it was).
    bool save();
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

protected:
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
};
using EtMidillPtr = std::shared_ptr<EtMidill>;

// An ordered list of media items, positions 1 to count.
class EtMidlalisti : public framework::Object {
public:
    EtMidlalisti() = default;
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
