#pragma once
#include <QDate>
#include <QString>
#include <functional>

// The GEDCOM export of the open database (Module1::lndvdb): the one pass that the export window's
// fiber and the headless driver eyk_gedexport run. It works out the families (GedcomFamilies) from
// every person's parents and every marriage, then reads the persons a batch at a time with their
// facts, so that memory holds the families and a batch or two whatever the size of the database,
// and streams the records to a temporary file beside the target, which replaces the target only
// when everything was written: a failure, or a stop of the fiber (framework::StopRequested at one
// of its yields), leaves an existing file as it was. Everything is read through a connection of the
// export's own, all of one state of the file (framework::ReadSnapshot), while the program's
// connection goes on taking the user's edits: a file changed while it was read writes nothing.
class GedcomExport {
public:
    struct Result {
        bool ok = false;
        QString error; // why the file could not be written
        int persons = 0;
        int families = 0;
        int sources = 0;
    };

    // Progress of the current phase (reading, persons, families of marriages, sources, the other
    // families): a value from 0 to the maximum, with the first line of the record being written
    // (empty while reading). Called a few hundred times per phase at most.
    std::function<void(int value, int maximum, const QString& line)> progress;

    // Writes the GEDCOM file to `path`; `today` is the header's date.
    Result run(const QString& path, const QDate& today = QDate::currentDate());
};
