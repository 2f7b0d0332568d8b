/*
 * Turns the lines of one individual record into staged rows. The level-0 line yields the person's
 * id, which the rows staged afterwards carry, so it has to come first. A level-1 line stages the
 * open residence and information item, opens fresh ones and selects the event; level-2 lines then
 * fill those or the person's own fields. Residences, items and citations are staged as the lines
 * pass, whereas names, dates, notes and media paths wait in members for getPerson. Call that once
 * per record: a second call would add the person again.
 */
#include "imports/EtINDI.h"

#include <QFileInfo>

#include "resources/Tungumal.h"

namespace {

// Each break character becomes its own space, so a CR LF pair inside the text leaves two spaces.
QString oneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

// A residence's period as the export writes it: "FROM a TO b", "FROM a", "TO b", or one text for its
// start.
void setPeriod(GedcomStaging::Residence& r, const QString& value) {
    const QString upper = value.toUpper();
    const qsizetype to = upper.indexOf(QLatin1String(" TO "));
    if (upper.startsWith(QLatin1String("FROM ")) && to > 0) {
        // For "FROM 1901 TO 1910" the separator is found at 9, so the start is the 4 characters
        // from 5, "1901", and the end is what follows position 13, "1910".
        r.fra = value.mid(5, to - 5).trimmed();
        r.til = value.mid(to + 4).trimmed();
    } else if (upper.startsWith(QLatin1String("TO "))) {
        r.til = value.mid(3).trimmed();
    } else if (upper.startsWith(QLatin1String("FROM "))) {
        r.fra = value.mid(5).trimmed();
    } else {
        r.fra = value;
    }
}

} // namespace

EtINDI::EtINDI(GedcomStaging& staging) : m_staging(staging) {}

// Ends the current level-1 structure. A residence without a place and an item without both type
// and text are dropped, which is why getLine can open the pair for every level-1 tag, even one
// that fills neither.
void EtINDI::closePair() {
    if (buseta && !buseta->stadur.isEmpty()) {
        buseta->persId = m_id;
        for (QString* text : {&buseta->stadur, &buseta->fra, &buseta->til, &buseta->memo})
            *text = m_staging.shared(*text);
        m_staging.residences.push_back(std::move(*buseta));
    }
    // A birth with only "DATE 1900" has no item text and stages nothing here; its year still
    // reaches the person through bornAr.
    if (u && !u->info.isEmpty() && !u->texti.isEmpty()) {
        u->persId = m_id;
        u->texti = m_staging.shared(u->texti);
        m_staging.information.push_back(std::move(*u));
    }
    buseta.reset();
    u.reset();
}

// Stages a finished item at once, past the open item u, which keeps its own content.
void EtINDI::addItem(const QString& info, const QString& text) {
    if (text.isEmpty()) return;
    GedcomStaging::Information item;
    item.persId = m_id;
    item.info = info;
    item.texti = m_staging.shared(text);
    m_staging.information.push_back(std::move(item));
}

void EtINDI::addToItem(const QString& piece, bool newLine) {
    if (!u || piece.isEmpty()) return;
    // The first piece gets no break before it, and empty pieces are turned away above, so neither
    // leaves a blank line in the text.
    if (!u->texti.isEmpty() && newLine) u->texti += QLatin1Char('\n');
    u->texti += piece;
}

void EtINDI::getLine(const GedcomLines::Line& line) {
    if (line.level == 0) {
        m_id = m_staging.addPerson(line.xref);
        return;
    }
    if (line.level == 1) {
        // Has to run before the two emplace calls, which would otherwise overwrite the previous
        // structure's residence and item before they are staged.
        closePair();
        buseta.emplace();
        u.emplace();
        m_continued = -1;
        m_event = Event::None;
        occu = false; // an occupation's place line stands under its own OCCU line
        if (line.is("BIRT"))
            m_event = Event::Birth;
        else if (line.is("DEAT"))
            m_event = Event::Death;
        else if (line.is("CENS") || line.is("RESI"))
            m_event = Event::Census;
        else if (line.is("CHR") || line.is("CHRA"))
            m_event = Event::Baptism;
        else if (line.is("BURI"))
            m_event = Event::Burial;
        else if (line.is("OBJE"))
            m_event = Event::Media;
        else if (line.is("NAME")) {
            // The first usable name wins. An empty NAME line leaves m_named false, so a later one
            // still gets its chance.
            if (!m_named) setName(line.value);
        } else if (line.is("ADDR"))
            setAddress(line.value);
        else if (line.is("NOTE") || line.is("OCCU") || line.is("EDUC"))
            setNote(line);
        else if (line.is("SOUR"))
            setSource(line.value);
        else if (line.is("SEX"))
            setSex(line.value.trimmed());
        else if (line.is("TITL")) {
            // Remembered so that a TEXT line can undo this assignment when the title turns out to
            // be a memo line.
            previousTitle = title;
            title = line.value.trimmed();
        } else if (line.is("TEXT")) {
            // The export writes a memo's first line as a second TITL line followed by a bare TEXT
            // line; its further lines follow as continuations.
            if (m_afterTitle) {
                // After "TITL Baron", "TITL Born at sea" and a bare TEXT, "Born at sea" becomes a
                // note part, the title goes back to "Baron", and later continuations extend the
                // note.
                notes.push_back({false, title});
                title = previousTitle;
                m_continued = int(notes.size()) - 1;
            } else if (!line.value.isEmpty()) {
                notes.push_back({false, line.value});
                m_continued = int(notes.size()) - 1;
            }
        }
        // Updated only after the tag chain, because the TEXT branch needs the answer for the
        // preceding level-1 line. Level-2 lines in between do not change it.
        m_afterTitle = line.is("TITL");
        return;
    }
    if (line.level != 2) return;

    if (line.is("DATE")) {
        switch (m_event) {
        case Event::Birth: setBdate(line.value); break;
        case Event::Death: setDdate(line.value); break;
        case Event::Census:
            if (buseta) setPeriod(*buseta, line.value.trimmed());
            break;
        case Event::Baptism: setSkirnardagur(line.value); break;
        case Event::Burial: setGrofun(line.value); break;
        default: break;
        }
    } else if (line.is("PLAC")) {
        const QString place = line.value.trimmed();
        switch (m_event) {
        case Event::Birth:
            if (bplace.isEmpty()) bplace = place; // the first birth is the preferred one
            // A place may come without a full date to set the type; without this label closePair
            // would drop the item.
            if (u && u->info.isEmpty()) u->info = Tungumal::kBirth();
            addToItem(place, true);
            break;
        case Event::Death:
            if (dplace.isEmpty()) dplace = place;
            if (u && u->info.isEmpty()) u->info = Tungumal::kDayOfDeath();
            addToItem(place, true);
            break;
        case Event::Census:
            if (buseta) buseta->stadur = place;
            break;
        case Event::Baptism: addToItem(place, true); break;
        case Event::Burial:
            if (u) u->info = Tungumal::kBuried();
            addToItem(place, true);
            break;
        default: break;
        }
        // An OCCU line leaves the event at None, so the switch above ignores its place and the
        // place is staged here as the job.
        if (occu) addItem(Tungumal::kJob(), place);
    } else if (line.is("CAUS")) {
        if (m_event == Event::Death) addToItem(line.value.trimmed(), true);
    } else if (line.is("NOTE")) {
        const QString text = line.value.trimmed();
        switch (m_event) {
        case Event::Census:
            if (buseta) buseta->memo = text;
            break;
        case Event::Baptism:
            addToItem(text, true);
            if (u) u->info = Tungumal::kBaptism();
            break;
        case Event::Burial:
        case Event::Death: addToItem(text, true); break;
        default: break;
        }
    } else if (line.is("ADDR")) {
        // The export's residence place: "1 RESI", "2 ADDR place".
        if (m_event == Event::Census && buseta && buseta->stadur.isEmpty()) buseta->stadur = line.value.trimmed();
    } else if (line.is("FILE")) {
        myndir << line.value.trimmed();
    } else if (line.is("CONT") || line.is("CONC")) {
        continueText(line);
    } else if (line.is("SOUR")) {
        setSource(line.value);
    } else if (line.is("NICK")) {
        nickname = line.value.trimmed();
    } else if (line.is("SPFX")) {
        maidenname = line.value.trimmed();
    } else if (line.is("NSFX")) {
        suffix = line.value.trimmed();
    }
}

// Appends to the open note part, or starts a new one when none is open, so a continuation under
// another tag also ends up in the notes. "NOTE Hel", "CONC lo", "CONT there" give "Hello", a line
// break and "there". The part is held by index because a reference would not survive growth of the
// vector.
void EtINDI::continueText(const GedcomLines::Line& line) {
    if (m_continued < 0) {
        notes.push_back({false, line.value});
        m_continued = int(notes.size()) - 1;
        return;
    }
    QString& text = notes[size_t(m_continued)].text;
    if (line.is("CONT")) text += QLatin1Char('\n');
    text += line.value;
}

// Splits a name at its slashes: "Jón /Jónsson/ yngri" gives the given name "Jón", the surname
// "Jónsson" and the suffix "yngri". Without a closing slash everything after the first one is
// surname; with no slash at all the whole value is the given name.
void EtINDI::setName(const QString& value) {
    const qsizetype a = value.indexOf(QLatin1Char('/'));
    if (a < 0) {
        const QString given = value.trimmed();
        if (given.isEmpty()) return;
        fName = given;
        m_named = true;
        return;
    }
    const qsizetype b = value.indexOf(QLatin1Char('/'), a + 1);
    fName = value.left(a).trimmed();
    lName = (b < 0 ? value.mid(a + 1) : value.mid(a + 1, b - a - 1)).trimmed();
    const QString after = b < 0 ? QString() : value.mid(b + 1).trimmed();
    // A suffix already read is kept; an NSFX line that follows replaces this one.
    if (!after.isEmpty() && suffix.isEmpty()) suffix = after;
    m_named = true;
}

// The value is staged as an item whatever it says, but the person's sex changes only for M or F,
// in either case. A value such as "U" leaves it at 0.
void EtINDI::setSex(const QString& value) {
    addItem(Tungumal::kSex(), value);
    // The person's own sex as well, which the export writes back as the SEX line.
    if (value.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        sex = 1;
    else if (value.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        sex = 2;
}

// The person keeps one birth date, either a bare year as text in bornAr or a full date in bdate;
// whichever is read first blocks the other. After "1900", a later "12 MAY 1900" changes only the
// item of its own structure.
void EtINDI::setBdate(const QString& value) {
    if (isBareYear(value)) {
        if (bornAr.isEmpty() && !bdate.valid()) bornAr = value.trimmed();
        if (u) u->fAr = bornAr.toInt();
        return;
    }
    const GedcomDate d = parseGedcomDate(value);
    if (d.valid() && !bdate.valid() && bornAr.isEmpty()) bdate = d;
    if (!u) return;
    setItemDate(Tungumal::kBirth(), d);
    // Kept even if the date could not be parsed, so the wording as written survives and the item
    // has the text closePair asks for.
    u->texti = oneLine(value);
}

// Follows the same first-one-wins rule as setBdate, but a bare year leaves the item untouched.
void EtINDI::setDdate(const QString& value) {
    if (isBareYear(value)) {
        if (deadAr.isEmpty() && !ddate.valid()) deadAr = value.trimmed();
        return;
    }
    const GedcomDate d = parseGedcomDate(value);
    if (d.valid() && !ddate.valid() && deadAr.isEmpty()) ddate = d;
    if (!u) return;
    setItemDate(Tungumal::kDayOfDeath(), d);
    u->texti = oneLine(value);
}

void EtINDI::setItemDate(const QString& label, const GedcomDate& d) {
    u->info = label;
    u->fDagur = d.day;
    u->fManudur = d.month;
    u->fAr = d.year;
}

// Sets no item text, so a baptism or burial is staged only when a place or note under it supplies
// some.
void EtINDI::setEventItemDate(const QString& label, const QString& value) {
    if (!u) return;
    if (isBareYear(value)) {
        u->fAr = value.trimmed().toInt();
        return;
    }
    const GedcomDate d = parseGedcomDate(value);
    if (!d.valid()) return;
    setItemDate(label, d);
}

void EtINDI::setSkirnardagur(const QString& value) { setEventItemDate(Tungumal::kBaptism(), value); }

void EtINDI::setGrofun(const QString& value) { setEventItemDate(Tungumal::kBuried(), value); }

void EtINDI::setAddress(const QString& value) {
    const QString place = value.trimmed();
    if (place.isEmpty()) return;
    // Staged directly as a separate residence; the one opened for this ADDR line gets no place and
    // is dropped.
    GedcomStaging::Residence r;
    r.persId = m_id;
    r.stadur = m_staging.shared(place);
    m_staging.residences.push_back(std::move(r));
}

void EtINDI::setNote(const GedcomLines::Line& line) {
    if (line.is("NOTE")) {
        const QString ref = line.pointer ? GedcomLines::pointer(line.value) : QString();
        if (!ref.isEmpty()) {
            notes.push_back({true, ref});
            // Closes the part, so a following continuation starts a new text instead of being
            // glued to the xref.
            m_continued = -1;
        } else {
            notes.push_back({false, line.value});
            m_continued = int(notes.size()) - 1;
        }
        return;
    }
    const QString text = line.value.trimmed();
    if (line.is("OCCU")) {
        if (text.isEmpty()) {
            occu = true; // the job is the place line that follows
            return;
        }
        addItem(Tungumal::kJob(), text);
        return;
    }
    if (line.is("EDUC")) addItem(Tungumal::kEducation(), text);
}

// Serves level-1 and level-2 SOUR lines alike, and either way the citation belongs to the person,
// not to the event. A value that yields no pointer is ignored.
void EtINDI::setSource(const QString& value) {
    const QString key = GedcomLines::pointer(value);
    if (!key.isEmpty()) m_staging.citations.push_back({m_id, m_staging.sourceRef(key)});
}

GedcomStagedPerson& EtINDI::getPerson() {
    // No further level-1 line will come to stage the last structure, so it is done here.
    closePair();
    GedcomStagedPerson& persona = m_staging.persons->add();
    persona.id = m_id;
    // A full date takes precedence; a bare year fills the year alone and leaves day and month
    // unset.
    if (bdate.valid()) {
        persona.fDagur = m_staging.sharedNumber(bdate.day);
        persona.fManudur = m_staging.sharedNumber(bdate.month);
        persona.fAr = m_staging.sharedNumber(bdate.year);
    } else if (!bornAr.isEmpty() && bornAr != QLatin1String("0")) { // a year "0" is none
        persona.fAr = m_staging.shared(bornAr);
    }
    if (ddate.valid()) {
        persona.dDagur = m_staging.sharedNumber(ddate.day);
        persona.dManudur = m_staging.sharedNumber(ddate.month);
        persona.dAr = m_staging.sharedNumber(ddate.year);
    } else if (!deadAr.isEmpty()) {
        persona.dAr = m_staging.shared(deadAr);
    }
    if (!bplace.isEmpty()) persona.fStadur = m_staging.shared(bplace);
    if (!dplace.isEmpty()) persona.dStadur = m_staging.shared(dplace);
    if (!fName.isEmpty()) persona.fNafn = m_staging.shared(fName);
    if (!lName.isEmpty()) persona.sNafn = m_staging.shared(lName);

    bool namesNotes = false;
    QStringList memo;
    for (const auto& part : notes) {
        if (part.noteRef)
            namesNotes = true;
        else
            memo << part.text;
    }
    // One pointer among the parts sends the whole list, in order, to the staged memos, and the
    // person's memo stays unset. Only when all parts are plain text are they joined here, one per
    // line. The move empties notes, so no lines should be read afterwards.
    if (namesNotes)
        m_staging.memos.push_back({m_id, std::move(notes)});
    else if (!memo.isEmpty())
        persona.memo = m_staging.shared(memo.join(QLatin1Char('\n')));

    for (const QString& path : myndir) {
        // Files that do not exist on this machine get no media item. A relative path is checked
        // against the program's current directory.
        if (path.isEmpty() || !QFileInfo::exists(path)) continue;
        auto item = std::make_shared<EtMidill>();
        item->setTegund(QStringLiteral("0"));
        item->setSkra(path);
        item->setPersTengsl(m_id);
        m_staging.media->add(item);
    }
    persona.suffix = m_staging.shared(suffix);
    persona.maidenName = m_staging.shared(maidenname);
    persona.nobilityTitle = m_staging.shared(title);
    persona.nickName = m_staging.shared(nickname);
    persona.sex = sex;
    return persona;
}
