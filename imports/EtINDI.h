#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "imports/GedcomDate.h"
#include "imports/GedcomLines.h"
#include "imports/GedcomStaging.h"

// One individual record (INDI) of a GEDCOM file while the reading pass reads it: its lines come in
// through getLine, the record's level-0 line first; getPerson stages the person at the record's end
// and stages its residences, information items and media items.
//
// An event (BIRT, DEAT, CENS or RESI, CHR, BURI, OBJE) owns the level-2 DATE, PLAC, CAUS and NOTE
// lines under it; every level-1 line ends the event that was open, so a CHAN or SLGS date fills
// nothing. Of several births or deaths the first one gives the person's date and place. Each level-1 structure has an information item and a residence of its own; those that
// got a type and a text (a place) are staged, the record's last one included.
class EtINDI {
public:
    explicit EtINDI(GedcomStaging& staging);

    void getLine(const GedcomLines::Line& line);
    // Stages the person of the record (at the end of the staged persons) and returns it.
    GedcomStagedPerson& getPerson();

    int id() const { return m_id; }

    // Value setters (each takes the line's value).
    void setName(const QString& value);
    void setBdate(const QString& value);
    void setDdate(const QString& value);
    void setSkirnardagur(const QString& value); // baptism
    void setGrofun(const QString& value); // burial
    void setAddress(const QString& value);
    void setNote(const GedcomLines::Line& line);
    void setSource(const QString& value);

private:
    enum class Event { None, Birth, Death, Census, Baptism, Burial, Media };
    void closePair();
    void continueText(const GedcomLines::Line& line);
    // Adds a piece to the current item's text: on a new line, or directly after it.
    void addToItem(const QString& piece, bool newLine);
    // Stages an item of its own (a job, an education, the sex) unless its text is empty.
    void addItem(const QString& info, const QString& text);
    void setItemDate(const QString& label, const GedcomDate& d);
    // The date of a baptism or burial item: a bare year sets the year alone; a date that does not
    // read as one changes nothing.
    void setEventItemDate(const QString& label, const QString& value);
    // A SEX line: the sex item, and the person's sex (1 for M, 2 for F).
    void setSex(const QString& value);

    GedcomStaging& m_staging;
    int m_id = 0;
    Event m_event = Event::None;
    bool m_afterTitle = false; // the last level-1 line was a TITL line
    QString fName, lName, suffix, maidenname, nickname, title, previousTitle;
    bool m_named = false;
    int sex = 0;
    QString bornAr, deadAr, bplace, dplace;
    GedcomDate bdate, ddate;
    bool occu = false;
    std::vector<GedcomStaging::MemoPart> notes;
    int m_continued = -1; // the note part that CONT and CONC lines continue, -1 for none
    std::optional<GedcomStaging::Information> u; // the item of the current level-1 structure
    std::optional<GedcomStaging::Residence> buseta; // its residence
    QStringList myndir;
};
