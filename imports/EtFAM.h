#pragma once
#include <QString>

#include "imports/GedcomDate.h"
#include "imports/GedcomLines.h"
#include "imports/GedcomStaging.h"

// One family record (FAM) while the reading pass reads it. It gathers the partners and children by
// their xrefs and the marriage: its date and divorce date (read by the GEDCOM date reader, blanks
// kept) and a memo of continuation lines and the marriage and divorce places. A MARR or DIV line
// owns the level-2 DATE and PLAC lines under it; any other level-1 line (ENGA, CHAN, …) ends it.
// The partners and children are looked up when the whole file has been read (GedcomReader).
class EtFAM {
public:
    EtFAM() = default;

    void getString(const GedcomLines::Line& line);
    // The family as read, its marriage not yet knowing its partners' ids.
    GedcomStaging::Family getGifting();

    void setMemo(const GedcomLines::Line& line); // a CONT or CONC line
    void setMplace(const QString& place);
    void setDPlace(const QString& place);

private:
    enum class Event { None, Marriage, Divorce };
    GedcomStaging::Family m_family;
    Event m_event = Event::None;
    GedcomDate mdate, ddate;
    QString memo;
};
