#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "framework/Dictionary.h"
#include "framework/Object.h"
#include "framework/Picture.h"
#include "model/PersonRowCache.h"

namespace framework {
class StyleGridRowSink;
class StyleGridRow;
struct StyleGridCell;
using StyleGridRowPtr = std::shared_ptr<StyleGridRow>;
} // namespace framework

class EtPersonuListi;
class EtHeimild;
class EtInformation;

// One person: one row of table `person` held in memory. Persons are shared objects; a list, a grid
// row (as its item data), a window or Module1::activePerson holds them.
class EtPerson : public framework::Object {
public:
    EtPerson();
    ~EtPerson() override;

    // ---- public fields ----
    std::shared_ptr<EtPersonuListi> aefkvaemi; // the children (`afkvæmi` offspring), when a caller keeps them here
    QStringList gedcom;
    // Month number text ("0", "1".."12") to the short month name of the user's language. One table
    // is shared by every person (made anew only when the language table is replaced).
    std::shared_ptr<const framework::Dictionary<QString>> manudir;
    std::shared_ptr<EtPersonuListi> siblings;
    std::vector<std::shared_ptr<EtHeimild>> sources;
    QString suffix;
    // Information items (`upplýsingar`), when a caller keeps them here
    std::vector<std::shared_ptr<EtInformation>> upplysingar;

    // The column-value dictionary: the value last given through a set operation, by column name
    // ("id", "f_nafn", ... "memo"; texts, and integers for id, fadir and modir).
    framework::Dictionary<QVariant> myDictionary() const;

    // ---- getters ----
    virtual int getId() const { return id; }
    virtual int getFadir() const { return fadir; } // the father's person id (`faðir` father)
    virtual int getModir() const { return modir; } // the mother's person id (`móðir` mother)
    virtual QString getFNafn() const { return f_nafn; } // first name (`fornafn`)
    virtual QString getSNafn() const { return s_nafn; } // surname (`seinna nafn`)
    virtual QString getFStadur() const { return f_stadur; } // place of birth (F `fæðing` birth, `staður` place)
    virtual QString getDStadur() const { return d_stadur; } // place of death (D `dauði` death)
    virtual QString getMemo() const { return memo; }
    virtual QString getFManudur() const { return f_manudur; } // birth month text (`mánuður` month)
    virtual QString getDManudur() const { return d_manudur; } // death month text
    // Birth (F) and death (D) year (`ár`) and day (`dagur`) texts:
    virtual QString getFAr(); // "0" is cleared in the record and given as ""
    virtual QString getDAr();
    virtual QString getFDagur() const; // a one-character day gets a leading "0"
    virtual QString getDDagur() const;
    virtual QString getFulltNafn() const; // the full name (`fullt nafn`)
    virtual QString getFullanFDag(); // the full birth date text ("day month-name year")
    virtual QString getFullanDDag(); // the full death date text
    // The same texts for a reader of the file through a connection of its own (an export):
    // `information` stands for the text of the person's first information item of the birth (death)
    // type as that reader read it, empty when there is none, which the date falls back on.
    QString fullBirthDate(const QString& information);
    QString fullDeathDate(const QString& information);
    virtual int currentAge();
    int currentAgeOn(const QDate& today); // currentAge with a given "today"

    // ---- setters (each also records the value in the column-value dictionary) ----
    // F birth, D death; Nafn name, Dagur day, Manudur month, Ar year, Stadur place; Fadir/Modir parents
    virtual void setId(int v);
    virtual void setFNafn(const QString& v);
    virtual void setSNafn(const QString& v);
    virtual void setFDagur(const QString& v);
    virtual void setFManudur(const QString& v);
    virtual void setFAr(const QString& v); // "0" is stored as ""
    virtual void setDDagur(const QString& v);
    virtual void setDManudur(const QString& v);
    virtual void setDAr(const QString& v);
    virtual void setModir(int v);
    virtual void setFadir(int v);
    virtual void setFStadur(const QString& v);
    virtual void setDStadur(const QString& v);
    virtual void setMemo(const QString& v);

    // ---- properties ----
    QString emailprivate() const { return memailprivate; }
    void setEmailprivate(const QString& v) { memailprivate = v; }
    QString emailwork() const { return memailwork; }
    void setEmailwork(const QString& v) { memailwork = v; }
    QString gsmNumber() const { return mgsmNumber; }
    void setGsmNumber(const QString& v) { mgsmNumber = v; }
    QString maidenName() const { return mMaidenname; }
    void setMaidenName(const QString& v) { mMaidenname = v; }
    QString nickName() const { return mNickname; }
    void setNickName(const QString& v) { mNickname = v; }
    QString nobilityTitle() const { return mNobilitytitle; }
    void setNobilityTitle(const QString& v) { mNobilitytitle = v; }
    QString pagerNumber() const { return mpagerNumber; }
    void setPagerNumber(const QString& v) { mpagerNumber = v; }
    QString phoneNumber() const { return mphoneNumber; }
    void setPhoneNumber(const QString& v) { mphoneNumber = v; }
    QString telephone() const { return mtelephone; }
    void setTelephone(const QString& v) { mtelephone = v; }
    int sex() const { return msex; }
    void setSex(int v) { msex = v; }

    // Age in whole years (0 when unknown, or for a living person who would be 111 or older).
    int aldur() const;
    int aldurOn(const QDate& today) const;
    // True when any part of the death date is a number above 0.
    bool latinn() const;

    // "year-month-day" for the GEDCOM records; parts of 0 or below are left out with their hyphen.
    static QString sqldagur(int year, int month, int day);

    // Writes the person's row (one transaction). A new person (id 0) gets the id of its own insert.
    // A person that remembers its row as read (or last saved) is not written over a change
    // another program made to that row since, nor brought back when it deleted the row: the user is
    // told, the person takes the row as the file now holds it, and the save gives false. False
    // too when the write failed (the user was told).
    virtual bool save();

    // Takes the fields of a row of table `person` read through the connection `serial` when the
    // file's `others` version was `othersVersion`, and remembers the row as read (a select of
    // whole rows only: a save compares the stored row with it once another program has written).
    void takeStoredRow(const PersonValues& row, quint64 serial, qint64 othersVersion);

    // ---- relations (each reads the database anew) ----
    std::shared_ptr<EtPerson> getFadirObj() const; // the father (`faðir`), read anew
    std::shared_ptr<EtPerson> getModirObj() const; // the mother (`móðir`)
    std::shared_ptr<EtPersonuListi> getAfkvaemi() const; // the children (`afkvæmi` offspring)
    // The spouses (`makar`) of the person's marriages
    std::shared_ptr<EtPersonuListi> getMakar() const; // nothing when the person has no marriage
    std::shared_ptr<EtPersonuListi> getSiblings(); // nothing without father and mother
    // Ancestor walks; the visited ids are kept in Module1::tracetafla, which the caller replaces
    // before a walk. Safe on cycles in the parent links.
    void getForFedur(int level, const std::shared_ptr<EtPersonuListi>& list);
    void getForFedur(int level, const std::shared_ptr<framework::ObjectDictionary>& dict,
                     const std::shared_ptr<framework::ObjectDictionary>& collection);
    QVariant getFromDictionary(const QString& key);
    // Deletes the person's row and everything that refers to the person, in one transaction.
    // Gives the empty text when the delete committed, otherwise the database's message (the user
    // was told, and the file still holds the person).
    QString eyda();

    // ---- grid rows ----
    // A search row (`leit` search): name, birth date, birth place
    framework::StyleGridRowPtr getLeitarRow(framework::StyleGridRowSink* grid);
    // Name (`nafn`), birth (`fæðing`) date or year, birth place (`staður`); the row's item data is `item`.
    framework::StyleGridRowPtr getNafnFaedingStadurDaudiStadurRow(framework::StyleGridRowSink* grid,
                                                                  const std::shared_ptr<EtPerson>& item);
    // The people grid's row: name (`nafn`), then birth year (`f_ar`) or place of birth, as the settings say.
    framework::StyleGridRowPtr getNafnFArCells(framework::StyleGridRowSink* grid);
    // The settings the people grid's rows follow ("displayNames" and "peoplegrid"), read once for a
    // refill of many rows instead of once per row.
    struct PeopleGridStyle {
        bool givenNameFirst = true;
        bool birthYear = true;
        static PeopleGridStyle current();
    };
    framework::StyleGridRowPtr getNafnFArCells(framework::StyleGridRowSink* grid, const PeopleGridStyle& style);
    // Picture, name, birth year or place, age.
    framework::StyleGridRowPtr getNafnFArCells1(framework::StyleGridRowSink* grid);
    // Name, birth date or year, birth place.
    framework::StyleGridRowPtr getNafnFDagurFStadurRow(framework::StyleGridRowSink* grid);
    // The same row with a sibling (`systkyni`) icon: 0 full, 1 mother's, 2 father's
    framework::StyleGridRowPtr getNafnFDagurFStadurSystkyniRow(framework::StyleGridRowSink* grid, int kind);
    framework::StyleGridRowPtr getRow(framework::StyleGridRowSink* grid);
    void getOmmurOgAfarRows(framework::StyleGridRowSink* grid); // appends the grandparents (`ömmur og afar`)
    void getBarnaBornGrid(framework::StyleGridRowSink* grid); // fills the grid with the grandchildren (`barnabörn`)

    // ---- main picture ----
    QString getMainPic() const;
    framework::PicturePtr getMainPicture(bool nothingWhenNone) const;
    framework::PicturePtr getMainPictureResized(int size) const;

protected:
    // Columns of `person`: d_ death, f_ birth (year, day, month, place), f_nafn first name, s_nafn surname.
    QString d_ar, d_dagur, d_manudur, d_stadur;
    int fadir = 0; // the father's id
    QString f_ar, f_dagur, f_manudur, f_nafn, f_stadur;
    int id = 0;
    QString memo;
    int modir = 0; // the mother's id
    QString s_nafn;

private:
    std::shared_ptr<EtPerson> self() const;
    QString fullName(bool givenNameFirst) const;
    // The date's parts as a text, or else the information text: `information` when given, else the
    // text of the person's first information item of the type `infoType`, read from the open file.
    QString fullDate(int daySlot, int monthSlot, int yearSlot, const QString& infoType,
                     const QString* information = nullptr);
    // A grid cell showing the birth or death date, with its place in a sort by date.
    void setBirthDateCell(framework::StyleGridCell& cell);
    void setDeathDateCell(framework::StyleGridCell& cell);
    int ageBetween(const QDate& today) const;

    QString memailprivate, memailwork, mgsmNumber;
    QString mMaidenname, mNickname, mNobilitytitle, mpagerNumber, mphoneNumber;
    int msex = 0;
    QString mtelephone;

    // The row as the file held it when the person was read or last saved, the connection it was
    // read through (0: unknown, the save does not check) and the file's `others` version then.
    PersonValues m_storedRow;
    quint64 m_storedSerial = 0;
    qint64 m_storedVersion = -1;
    class StoredRowGuard;
    void rememberWrittenRow(quint64 serial, qint64 othersVersion);

    // What the set operations recorded: texts of the eleven text columns, integers of id, fadir
    // and modir, and which of the fourteen were set. A text slot's value is its field's (see
    // recordedText) unless its bit in m_colOwn says the slot keeps its own copy.
    static QString EtPerson::*const kTextFields[11];
    const QString& recordedText(int slot) const;
    void recordText(int slot); // after a set operation wrote the slot's field
    void keepRecordedText(int slot); // before the slot's field is changed in place
    // Own copies of recorded texts, made when the first slot needs one (most persons never do).
    struct OwnTexts {
        std::unique_ptr<QString[]> texts;
        OwnTexts() = default;
        OwnTexts(const OwnTexts& o) : texts(copy(o)) {}
        OwnTexts& operator=(const OwnTexts& o) {
            if (this != &o) texts = copy(o);
            return *this;
        }
        OwnTexts(OwnTexts&&) noexcept = default;
        OwnTexts& operator=(OwnTexts&&) noexcept = default;
        static std::unique_ptr<QString[]> copy(const OwnTexts& o) {
            if (!o.texts) return nullptr;
            auto t = std::make_unique<QString[]>(11);
            for (int i = 0; i < 11; ++i) t[i] = o.texts[i];
            return t;
        }
    } m_colText;
    int m_colInt[3] = {0, 0, 0};
    quint16 m_colSet = 0;
    quint16 m_colOwn = 0;
};
using EtPersonPtr = std::shared_ptr<EtPerson>;
