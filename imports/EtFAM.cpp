/*
 * Gathers one family record line by line. A level-1 line stores a partner or child pointer, or
 * opens a marriage or divorce, and the level-2 dates and places that follow go to whichever of the
 * two is open. Both dates stay numeric until getGifting turns them into text, while continuation
 * lines and places share one memo in the order they arrive.
 */
#include "imports/EtFAM.h"

#include "resources/Tungumal.h"

namespace {
// Zero or less counts as blank: parts 0, 5 and 1900 give an empty day, "5" and "1900".
QString number(int v) { return v > 0 ? QString::number(v) : QString(); }
} // namespace

void EtFAM::getString(const GedcomLines::Line& line) {
    if (line.level == 1) {
        m_event = Event::None;
        if (line.is("HUSB"))
            m_family.husband = GedcomLines::pointer(line.value);
        else if (line.is("WIFE"))
            m_family.wife = GedcomLines::pointer(line.value);
        else if (line.is("CHIL")) {
            const QString child = GedcomLines::pointer(line.value);
            if (!child.isEmpty()) m_family.children << child;
        } else if (line.is("MARR"))
            m_event = Event::Marriage;
        else if (line.is("DIV"))
            m_event = Event::Divorce;
        return;
    }
    if (line.level != 2) return;
    if (line.is("CONT") || line.is("CONC")) {
        setMemo(line);
    } else if (line.is("DATE")) {
        const GedcomDate d = parseGedcomDate(line.value);
        // An unreadable date leaves the earlier one standing; among readable ones the last wins.
        if (!d.valid()) return;
        if (m_event == Event::Marriage) mdate = d;
        if (m_event == Event::Divorce) ddate = d;
    } else if (line.is("PLAC")) {
        const QString place = line.value.trimmed();
        if (m_event == Event::Marriage) setMplace(place);
        if (m_event == Event::Divorce) setDPlace(place);
    }
}

void EtFAM::setMemo(const GedcomLines::Line& line) {
    if (memo.isEmpty())
        memo = line.value;
    else if (line.is("CONC"))
        memo += line.value;
    else
        memo += QLatin1Char('\n') + line.value;
}

void EtFAM::setMplace(const QString& place) {
    if (place.isEmpty()) return;
    // Starts the place on a line of its own, without a blank line when the memo already ends in a
    // break.
    if (!memo.isEmpty() && !memo.endsWith(QLatin1Char('\n'))) memo += QLatin1Char('\n');
    memo += Tungumal::kWeddingday() + QStringLiteral(" : ") + place;
}

void EtFAM::setDPlace(const QString& place) {
    if (place.isEmpty()) return;
    if (!memo.isEmpty() && !memo.endsWith(QLatin1Char('\n'))) memo += QLatin1Char('\n');
    memo += QStringLiteral("Skilnaður : ") + place;
}

GedcomStaging::Family EtFAM::getGifting() {
    auto g = std::make_shared<EtGifting>();
    g->setGDagur(number(mdate.day));
    g->setGManudur(number(mdate.month));
    g->setGAr(number(mdate.year));
    g->setSDagur(number(ddate.day));
    g->setSManudur(number(ddate.month));
    g->setSAr(number(ddate.year));
    g->setmemo(memo);
    m_family.marriage = g;
    return m_family;
}
