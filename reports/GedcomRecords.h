#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "model/EtBuseta.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "reports/GedcomFamilies.h"
#include "reports/GedcomWriter.h"

class QDate;

// The GEDCOM records and sub-records written for the record classes of model/. They live here, as
// free functions over the records, so that model/ knows nothing of GEDCOM. Each appends its lines
// (without line ends) to `out`; values go through gedcom::appendLine, so they are escaped.
namespace gedcom {

// What a person's individual record holds besides the person's own fields, each in id order.
// Sources are those with a text (the ones the export writes as source records).
struct PersonFacts {
    std::vector<EtBusetaPtr> residences;
    std::vector<EtHeimildPtr> sources;
    std::vector<EtMidillPtr> media;
    std::vector<EtInformationPtr> information;
};

// "0 HEAD" and its lines: the program, today in GEDCOM's form, the database file's name, GEDCOM 5.5
// lineage-linked, UTF-8.
void appendHeader(Lines& out, const QDate& today, const QString& databaseName);
void appendTrailer(Lines& out);

// The person's INDI record: name (given name, surname, nickname, suffix), sex, nobility title,
// birth and death (only when a date or a place is known), the families the person is a partner in
// (FAMS) and a child of (FAMC), residences, source citations, media, the information items that
// GEDCOM has a tag for, and the memo as a NOTE.
void appendIndividual(Lines& out, EtPerson& person, const PersonFacts& facts, const GedcomFamilies& families);
// A FAM record: husband and wife when known, then the children.
void appendFamily(Lines& out, const GedcomFamilies::Family& family);
// A source record: the source's text as a NOTE.
void appendSource(Lines& out, const EtHeimild& source);
// Inside an individual record: a citation of a source, a residence, a media item (pictures, movies
// and links; nothing for other kinds) and an information item (jobs as OCCU with the item's text,
// baptisms as CHR and burials as BURI with their text as a NOTE; nothing for other kinds).
void appendCitation(Lines& out, const EtHeimild& source);
void appendResidence(Lines& out, const EtBuseta& residence);
void appendMedia(Lines& out, const EtMidill& media);
void appendInformation(Lines& out, const EtInformation& item);

// The SEX value of a person: "M" or "F" from the person's sex, else from the text of an
// information item of the sex kind ("M", "F" or "U"); empty when neither says anything.
QString sexValue(const EtPerson& person, const PersonFacts& facts);

} // namespace gedcom
