#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "framework/Dictionary.h"
#include "framework/Object.h"
#include "model/EtPerson.h"
#include "model/StoredRow.h"

namespace framework {
class StyleGridRowSink;
class StyleGridRow;
using StyleGridRowPtr = std::shared_ptr<StyleGridRow>;
} // namespace framework

// One marriage: a row of table `giftingar` linking `person` (for whom it was registered) and the
// spouse `maki`, with the dates of marriage and divorce as day, month and year texts.
class EtGifting : public framework::Object {
public:
    EtGifting();

    QString eyda(); // deletes the marriage's row (`eyða` delete)
    QString getFullanGDag(); // the full marriage date text ("day month-name year"; `fullan` full, `dag` day)
    QString getFullanSDag(); // the full divorce date text
    // Marriage date parts (g_, `gifting` marriage) as texts: year (`ár`), day (`dagur`), month (`mánuður`).
    QString getGAr() const { return g_ar; }
    QString getGDagur() const { return g_dagur; }
    QString getGManudur() const { return g_manudur; }
    int getId() const { return id; }
    EtPersonPtr getMaki() const; // the spouse (`maki`): the first stored row with the spouse's id, or nothing
    int getMakiId() const { return maki; } // the spouse's person id
    EtPersonPtr getmakiObj() const; // the spouse only when exactly one stored row has that id, else nothing
    QString getMemo() const { return memo; }
    // A grid row: the other party's name (`nafn`), marriage date, divorce date
    framework::StyleGridRowPtr getNafnGDagSDagRow(framework::StyleGridRowSink* grid, const EtPersonPtr& person);
    EtPersonPtr getPerson() const; // the person the marriage was registered for (first stored row with that id)
    int getPersonId() const { return person; } // that person's id
    EtPersonPtr getPersonObj() const; // that person only when exactly one stored row has that id
    // Divorce date parts (s_, `skilnaður` divorce): year, day, month.
    QString getSAr() const { return s_ar; }
    QString getSDagur() const { return s_dagur; }
    QString getSManudur() const { return s_manudur; }
    // Writes the row (one transaction); a new marriage gets the id of its own insert. False when
    // the row was not written (the user was told why; a new marriage keeps id 0).
    bool save();
    // Setters of the fields above (G marriage, S divorce, Maki spouse).
    void setGAr(const QString& v) { g_ar = v; }
    void setGDagur(const QString& v) { g_dagur = v; }
    void setGManudur(const QString& v) { g_manudur = v; }
    void setId(int v) { id = v; }
    void setMaki(int v) { maki = v; }
    void setmemo(const QString& v) { memo = v; }
    void setPerson(int v) { person = v; }
    void setSAr(const QString& v) { s_ar = v; }
    void setSDagur(const QString& v) { s_dagur = v; }
    void setSManudur(const QString& v) { s_manudur = v; }

    // Month number text ("1".."12") to the full month name; shared by all marriages.
    std::shared_ptr<const framework::Dictionary<QString>> manudir;

    // The row as read by the list that made this record (or as last saved): its save compares it
    // with the file's row once another program has written (see StoredRow).
    void setStoredRow(StoredRow row) { m_storedRow = std::move(row); }

protected:
    QString g_ar, g_dagur, g_manudur; // marriage date (`gifting`): year, day, month
    int id = 0;
    int maki = 0; // the spouse's person id (`maki` spouse)
    QString memo;
    int person = 0; // the id of the person the marriage was registered for
    QString s_ar, s_dagur, s_manudur; // divorce date (`skilnaður`): year, day, month

private:
    QString fullDate(QString& day, QString& month, QString& year) const;
    StoredRow m_storedRow;
};
using EtGiftingPtr = std::shared_ptr<EtGifting>;

// An ordered list of marriages, positions 1 to count.
class EtGiftingaListi : public framework::Object {
public:
    using Array = std::vector<EtGiftingPtr>;
    EtGiftingaListi();
    explicit EtGiftingaListi(const QString& sql, const QVariantList& params = {});

    void add(const EtGiftingPtr& g);
    int count() const { return int(m_listi->size()); }
    // The marriage at a position from 1 to count; nothing outside.
    EtGiftingPtr get(int position1) const;
    std::shared_ptr<Array> getListi() const { return m_listi; } // the marriages in order (`listi` list)
    void setListi(std::shared_ptr<Array> listi);

private:
    std::shared_ptr<Array> m_listi;
};
using EtGiftingaListiPtr = std::shared_ptr<EtGiftingaListi>;
