#pragma once
#include <QString>
#include <QStringList>
#include <QHash>
#include <QSet>
#include <QVariant>
#include <deque>
#include <memory>
#include <vector>

#include "framework/Dictionary.h"
#include "model/EtBuseta.h"
#include "model/EtGifting.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "model/EtMidill.h"
#include "model/EtPersonuListi.h"

// What the reading pass of one GEDCOM import stages for the saving pass: made new for every
// import, so a second import never sees the first one's records. makeCurrent() hands the lists to
// the staging globals of Module1 as well.
//
// Persons get the ids 1, 2, 3 … in the order of their INDI records, sources 1, 2, 3 … in the order
// of their SOUR records. Cross-references are the xref texts between the "@" signs; what they point
// at is looked up after the whole file has been read (resolve in GedcomReader), so the order of the
// records in the file does not matter.
// A staged person: the values of the person row, as the saving pass writes them. Kept plain (a
// file may hold a million persons), with the getters of the record class for what it shares.
struct GedcomStagedPerson {
    int id = 0, fadir = 0, modir = 0, sex = 0;
    QString fNafn, sNafn, fDagur, fManudur, fAr, dDagur, dManudur, dAr, fStadur, dStadur, memo;
    QString nobilityTitle, nickName, maidenName, suffix;

    int getId() const { return id; }
    int getFadir() const { return fadir; }
    int getModir() const { return modir; }
    void setFadir(int v) { fadir = v; }
    void setModir(int v) { modir = v; }
    const QString& getFNafn() const { return fNafn; }
    const QString& getSNafn() const { return sNafn; }
    const QString& getFStadur() const { return fStadur; }
    const QString& getDStadur() const { return dStadur; }
    const QString& getMemo() const { return memo; }
    void setMemo(const QString& v) { memo = v; }
    const QString& rawFDagur() const { return fDagur; }
    const QString& rawFManudur() const { return fManudur; }
    const QString& rawFAr() const { return fAr; }
    const QString& rawDDagur() const { return dDagur; }
    const QString& rawDManudur() const { return dManudur; }
    const QString& rawDAr() const { return dAr; }
};

// The staged persons in file order, person i (from 1) having the id i; stored in blocks, so that
// growing never moves or copies them.
class GedcomStagedPersons {
public:
    int count() const { return m_count; }
    // The person at position i, counted from 1; nothing out of range.
    GedcomStagedPerson* get(int i) {
        return i >= 1 && i <= m_count ? &m_blocks[size_t((i - 1) / kBlock)][size_t((i - 1) % kBlock)] : nullptr;
    }
    const GedcomStagedPerson* get(int i) const { return const_cast<GedcomStagedPersons*>(this)->get(i); }
    // The person with that id, or nothing.
    GedcomStagedPerson* getById2(int id) {
        GedcomStagedPerson* p = get(id);
        return p && p->id == id ? p : nullptr;
    }
    // A new person at the end.
    GedcomStagedPerson& add() {
        if (m_count % kBlock == 0) m_blocks.push_back(std::make_unique<GedcomStagedPerson[]>(kBlock));
        return m_blocks.back()[size_t(m_count++ % kBlock)];
    }

private:
    static constexpr int kBlock = 1024;
    std::vector<std::unique_ptr<GedcomStagedPerson[]>> m_blocks;
    int m_count = 0;
};

// A map from xref to number. A file may hold millions of xrefs, nearly all of them a few capital
// letters and a number ("I12", "S345"): those are kept as one packed integer each, the others as
// texts.
class GedcomXrefMap {
public:
    // The number of the xref, or `fallback`.
    int value(const QString& xref, int fallback = 0) const;
    bool contains(const QString& xref) const;
    void insert(const QString& xref, int number);

private:
    // The xref as a number, when it is 1 to 3 letters A-Z and 1 to 12 digits not starting with 0;
    // otherwise -1. Different xrefs give different numbers.
    static qint64 packed(const QString& xref);
    QHash<qint64, int> m_packed;
    QHash<QString, int> m_texts;
};

struct GedcomStaging {
    GedcomStaging();

    // The type of an information item: one of a handful of texts, kept as a number into a table
    // of the types met so far (shared by every import).
    class ItemType {
    public:
        ItemType& operator=(const QString& text);
        const QString& text() const;
        bool isEmpty() const { return m_index == 0; }
        operator const QString&() const { return text(); }

    private:
        quint16 m_index = 0; // 0: none
    };

    // Records that a file holds by the hundred thousand are staged as plain values (an
    // EtInformation, for one, carries a month-name table of its own), in deques, which grow
    // without copying and without the spare half a vector keeps. Their short texts are shared
    // (see shared()).
    struct Information {
        QString texti;
        int persId = 0;
        int fAr = 0;
        ItemType info;
        qint16 fDagur = 0, fManudur = 0;
    };
    struct Residence {
        int persId = 0;
        QString stadur, fra, til, memo;
    };
    struct Source {
        int persId = 0;
        QString texti;
    };

    std::shared_ptr<GedcomStagedPersons> persons;
    std::shared_ptr<EtGiftingaListi> marriages;
    std::deque<Source> sources; // source id i at position i - 1
    std::deque<Information> information;
    std::shared_ptr<EtMidlalisti> media;
    std::deque<Residence> residences;
    std::shared_ptr<framework::ObjectDictionary> dictNotes; // note xref -> EtNOTE
    GedcomXrefMap tracetafla; // person xref -> person id
    // Sources are referred to by number while the file is read: each xref gets the next number
    // when first seen (in a citation or a SOUR record), and a citation keeps just that number.
    GedcomXrefMap sourceRefs; // source xref -> reference number, from 1
    std::vector<int> sourceOfRef{0}; // reference number -> source id (0: the file has no such SOUR)

    // A piece of a person's memo: a text, or the xref of a NOTE record whose text stands there.
    struct MemoPart {
        bool noteRef = false;
        QString text;
    };
    struct PendingMemo {
        int person = 0;
        std::vector<MemoPart> parts;
    };
    struct Citation {
        int person = 0;
        int source = 0; // reference number (sourceRef)
    };
    // A family as its record names it: the partners and children by xref, and the marriage it
    // makes (partners filled in when the references are resolved).
    struct Family {
        QString husband, wife;
        QStringList children;
        std::shared_ptr<EtGifting> marriage;
    };
    // What the references are resolved from; emptied once they are (releaseReferences).
    std::deque<PendingMemo> memos; // memos that name notes
    std::deque<Citation> citations; // in file order
    std::deque<Family> families; // in file order

    int personCount = 0;
    int familyCount = 0;
    int noteCount = 0;
    int parentLoops = 0; // parent links left out by dropParentLoops()
    // Family records that name a person as their own parent: the reading leaves such a link out
    // (the person keeps the parent known before) and counts it here; it is a loop link like those
    // dropParentLoops() leaves out, and counted among them.
    int selfParentLinks = 0;

    // The next person id for an INDI record with this xref. Each record gets its own id; a repeated
    // xref keeps pointing at the first record that had it.
    int addPerson(const QString& xref);
    int addSource(const QString& xref);
    // The reference number of a source xref.
    int sourceRef(const QString& xref);

    // The text to stage for `text`: names, places, date numbers and the like repeat by the
    // thousand in a file, and each is kept once and shared by every record that holds it; a long
    // text is kept on its own, without spare capacity.
    QString shared(const QString& text);
    // shared() of a positive number's text ("" for 0 and below), without making the text first.
    QString sharedNumber(int n);
    // Drops what only the reading needed: the table of shared texts, the person and source
    // references and the unresolved memos, citations and families (the marriages stay).
    void releaseReferences();

    // Leaves out the parent links that would make a person their own ancestor, as the editors
    // refuse them: one walk up the links from each person in file order, father before mother,
    // leaves out each link that leads back to a person on the walk's path. Done in memory on the
    // staged ids, in time linear in the persons and links. Returns the number of links left out,
    // selfParentLinks included, also kept in parentLoops.
    int dropParentLoops();

    // Makes these lists the staging globals of Module1 (glGiftingaListi, glmidlalisti, dictNotes;
    // the others, glPersonuListi and tracetafla among them, become new empty ones).
    void makeCurrent() const;

private:
    // A text of the table, hashed with a quick hash of its own (the table is looked up for most
    // values of a file).
    struct SharedText {
        QString text;
        bool operator==(const SharedText& other) const { return text == other.text; }
    };
    friend size_t qHash(const SharedText& key, size_t seed);
    QSet<SharedText> m_texts;
};
