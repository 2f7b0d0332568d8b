#pragma once
// Synthetic family databases and GEDCOM files for benchmarks, screenshots and manual tests: N persons
// over several generations with names, birth and death dates and places, marriages and children
// (patronymic surnames, some persons married in from outside the family, some half-siblings through
// second marriages), and for each person about three residences, sources, information items,
// media items and picture tags.
#include <QString>

namespace benchgen {

struct Summary {
    int persons = 0;
    int marriages = 0;
    int residences = 0; // rows of buseta
    int sources = 0; // rows of heimildir
    int information = 0; // rows of upplysingar
    int media = 0; // rows of midill
    int tags = 0; // rows of personinpicture
    bool ok = false;
    QString error;
};

// Creates (or replaces) the database file at `path` with the program's full schema and fills it
// with `persons` persons and their facts, in one transaction. Deterministic for a given seed; the
// facts come from a random stream of their own, so the persons and marriages of a seed are the
// same as before the generator wrote facts. Leaves Module1 connected to the new file.
Summary generateDatabase(const QString& path, int persons, unsigned seed = 1);

// Writes (or replaces) a GEDCOM 5.5 file (UTF-8) at `path` holding what generateDatabase makes for
// the same persons and seed: a header, one INDI record per person (NAME, SEX, BIRT, DEAT, RESI,
// CHR, CONF, EDUC, OCCU, BURI, source citations, OBJE, NOTE, FAMS, FAMC), one FAM record per couple
// (HUSB, WIFE, MARR, DIV, CHIL), the SOUR and NOTE records and the trailer. A picture shows up in
// the record of every person tagged in it. The database is built in a scratch folder; Module1's
// connection is as it was afterwards.
Summary generateGedcom(const QString& path, int persons, unsigned seed = 1);

} // namespace benchgen
