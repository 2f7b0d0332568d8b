/*
 * Turns persons, families, sources and their facts into GEDCOM lines appended to the caller's
 * buffer. appendIndividual sets the order within a person's record: own fields, family links, then
 * the facts, handed to the append functions below it. Those write at level 1 and name no owner, so
 * they belong to whichever record was begun last. Pointers meet their records because both sides
 * take the xref from the same function or the same family field.
 */
#include "reports/GedcomRecords.h"

#include <QDate>

#include "framework/TextUtil.h"
#include "reports/GedcomWriter.h"
#include "resources/Tungumal.h"

namespace gedcom {

namespace {

bool sameKind(const QString& kind, const QString& localised) {
    return kind.compare(localised, Qt::CaseInsensitive) == 0;
}

// An event with its date and place, written only when one of them is known.
void appendEvent(Lines& out, QStringView tag, const QString& when, const QString& place) {
    if (when.isEmpty() && place.isEmpty()) return;
    appendLine(out, 1, tag);
    if (!when.isEmpty()) appendField(out, 2, u"DATE", when);
    if (!place.isEmpty()) appendField(out, 2, u"PLAC", place);
}

// Goes through appendLine, so line breaks in the value survive as CONT lines; appendFieldIfAny
// turns them into blanks.
void appendIfAny(Lines& out, int level, QStringView tag, const QString& value) {
    if (!value.isEmpty()) appendLine(out, level, tag, value);
}

void appendFieldIfAny(Lines& out, int level, QStringView tag, const QString& value) {
    if (!value.isEmpty()) appendField(out, level, tag, value);
}

// " Woman " is trimmed and lowered and gives "F"; a text outside the lists, the empty one
// included, gives "U".
QString sexOfText(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"m" || t == u"male" || t == u"man") return QStringLiteral("M");
    if (t == u"f" || t == u"female" || t == u"woman" || t == u"w") return QStringLiteral("F");
    return QStringLiteral("U");
}

} // namespace

void appendHeader(Lines& out, const QDate& today, const QString& databaseName) {
    out.add(u"0 HEAD");
    out.add(u"1 SOUR EYK Genealogy");
    appendLine(out, 2, u"VERS", QLatin1String("V ") + Tungumal::kEykVersion());
    out.add(u"1 DEST Eyk");
    appendLine(out, 1, u"DATE", date(today));
    appendFieldIfAny(out, 1, u"FILE", databaseName);
    for (const char16_t* line : {u"1 GEDC", u"2 VERS 5.5", u"2 FORM LINEAGE-LINKED", u"1 CHAR UTF-8"}) out.add(line);
}

void appendTrailer(Lines& out) { out.add(u"0 TRLR"); }

// The person's own sex wins. Otherwise the first item of the sex kind decides, even if its text
// only yields "U"; later items are not looked at.
QString sexValue(const EtPerson& person, const PersonFacts& facts) {
    if (person.sex() == 1) return QStringLiteral("M");
    if (person.sex() == 2) return QStringLiteral("F");
    const QString kSex = Tungumal::kSex();
    for (const auto& item : facts.information)
        if (item && sameKind(item->info(), kSex)) return sexOfText(item->texti());
    return QString();
}

void appendIndividual(Lines& out, EtPerson& person, const PersonFacts& facts, const GedcomFamilies& families) {
    appendRecord(out, personXref(person.getId()), u"INDI");
    const QString given = person.getFNafn(), surname = person.getSNafn();
    // NAME is written even when both parts are empty. The slashes mark the surname: "Anna /Berg/",
    // "/Berg/" without a given name, "//" with neither.
    appendField(
        out, 1, u"NAME",
        (given.isEmpty() ? QString() : given + QLatin1Char(' ')) + QLatin1Char('/') + surname + QLatin1Char('/'));
    appendFieldIfAny(out, 2, u"GIVN", given);
    appendFieldIfAny(out, 2, u"SURN", surname);
    appendFieldIfAny(out, 2, u"NICK", person.nickName());
    appendFieldIfAny(out, 2, u"NSFX", person.suffix);
    appendFieldIfAny(out, 1, u"SEX", sexValue(person, facts));
    appendFieldIfAny(out, 1, u"TITL", person.nobilityTitle());
    using framework::Val;
    // A day and month without a year come back as a phrase such as "(7 MAR)", which is not empty
    // and so is enough for the event to be written.
    appendEvent(out, u"BIRT", date(Val(person.getFDagur()), Val(person.getFManudur()), Val(person.getFAr())),
                person.getFStadur());
    appendEvent(out, u"DEAT", date(Val(person.getDDagur()), Val(person.getDManudur()), Val(person.getDAr())),
                person.getDStadur());
    // The indexes refer to families() of this same object, and the stored xref is the one
    // appendFamily opens the record with.
    for (int index : families.spouseOf(person.getId()))
        appendPointer(out, 1, u"FAMS", families.families()[size_t(index)].xref);
    if (const auto* parents = families.childOf(person.getId())) appendPointer(out, 1, u"FAMC", parents->xref);
    for (const auto& r : facts.residences)
        if (r) appendResidence(out, *r);
    for (const auto& s : facts.sources)
        if (s) appendCitation(out, *s);
    for (const auto& m : facts.media)
        if (m) appendMedia(out, *m);
    for (const auto& i : facts.information)
        if (i) appendInformation(out, *i);
    // The memo may run over several lines, so it must not go through appendField, which would
    // flatten it.
    appendIfAny(out, 1, u"NOTE", person.getMemo());
}

// A missing partner gets no line, though its 0 still shows in the xref, as in "@F5_0@".
void appendFamily(Lines& out, const GedcomFamilies::Family& family) {
    appendRecord(out, family.xref, u"FAM");
    if (family.husband > 0) appendPointer(out, 1, u"HUSB", personXref(family.husband));
    if (family.wife > 0) appendPointer(out, 1, u"WIFE", personXref(family.wife));
    for (int child : family.children) appendPointer(out, 1, u"CHIL", personXref(child));
}

// The record is written even when the text is empty, so a citation of this id still has something
// to point to.
void appendSource(Lines& out, const EtHeimild& source) {
    appendRecord(out, sourceXref(source.id()), u"SOUR");
    appendIfAny(out, 1, u"NOTE", source.texti());
}

void appendCitation(Lines& out, const EtHeimild& source) { appendPointer(out, 1, u"SOUR", sourceXref(source.id())); }

void appendResidence(Lines& out, const EtBuseta& residence) {
    appendLine(out, 1, u"RESI");
    appendFieldIfAny(out, 2, u"ADDR", residence.stadur());
    // Trimming makes a blank-only text count as missing in period(): "1950" and " " give "1950",
    // while "1950" and "1960" give "FROM 1950 TO 1960". The texts are otherwise used as stored,
    // not parsed as dates.
    appendFieldIfAny(out, 2, u"DATE", period(residence.fra().trimmed(), residence.til().trimmed()));
    appendIfAny(out, 2, u"NOTE", residence.memo());
}

void appendMedia(Lines& out, const EtMidill& media) {
    const int kind = framework::Val(media.getTegund());
    // Checked before the name is looked up and before OBJE is written, so an item of another kind
    // leaves no stray line.
    if (kind < 0 || kind > 2) return;
    const QString name = EtMidill::getTegundString(kind);
    appendLine(out, 1, u"OBJE");
    appendFieldIfAny(out, 2, u"FORM", name);
    appendFieldIfAny(out, 2, u"TITL", name);
    appendField(out, 2, u"FILE", media.getSkra());
}

void appendInformation(Lines& out, const EtInformation& item) {
    const QString kind = item.info();
    // Both ends are in date()'s form before period() joins them: 1950 alone gives "1950", and a
    // from-date without a year stays a phrase and drops the end.
    const QString when =
        period(date(item.fDagur(), item.fManudur(), item.fAr()), date(item.tDagur(), item.tManudur(), item.tAr()));
    if (sameKind(kind, Tungumal::kJob())) {
        // An occupation is its text; a job item without one says nothing GEDCOM can hold.
        if (item.texti().isEmpty()) return;
        appendLine(out, 1, u"OCCU", item.texti());
        appendFieldIfAny(out, 2, u"DATE", when);
        return;
    }
    QStringView tag;
    if (sameKind(kind, Tungumal::kBaptism()))
        tag = u"CHR";
    else if (sameKind(kind, Tungumal::kBuried()))
        tag = u"BURI";
    else
        return; // the sex kind is the individual's SEX line; other kinds have no tag
    // Unlike BIRT and DEAT, the tag is written even without a date or a text, since the item
    // itself records that the event took place.
    appendLine(out, 1, tag);
    appendFieldIfAny(out, 2, u"DATE", when);
    appendIfAny(out, 2, u"NOTE", item.texti());
}

} // namespace gedcom
