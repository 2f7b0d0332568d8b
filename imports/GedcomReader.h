#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "imports/EtFAM.h"
#include "imports/EtINDI.h"
#include "imports/EtNOTE.h"
#include "imports/GedcomCharsets.h"
#include "imports/GedcomStaging.h"

// The reading pass of the GEDCOM import, apart from its thread and window: reads a file line by
// line, cuts it into records at its level-0 lines and hands each line to the record of its kind.
// INDI, FAM, NOTE and SOUR records are read; every other record (HEAD, SUBM, REPO, OBJE, custom
// ones) is skipped whole. A deeper line never changes the record being read, and the record open at
// the end of the file is kept. When the whole file is read, the cross-references are resolved:
// children get their parents, marriages their partners, memos the texts of the notes they point at
// and sources the person who cites them; a reference to nothing is dropped.
class GedcomReader {
public:
    struct Counts {
        qint64 lines = 0;
        int persons = 0;
        int families = 0;
        int notes = 0;
        int sources = 0;
        int lookups = 0; // partners and children looked up by the family records
        QString recentLine; // a line read recently (every hundredth)
    };
    // Called every hundred lines and once at the end.
    using Progress = std::function<void(const Counts&)>;

    explicit GedcomReader(GedcomStaging& staging);
    ~GedcomReader();

    // Reads the whole file and resolves; yields to the event loop as it goes (a thread's stop
    // request ends it there). False, with `error` set, when the file cannot be opened or holds a
    // line longer than GedcomLines::kMaxLineLength (nothing is resolved then).
    bool readFile(const QString& path, GedcomCharsets::Encoding encoding, const Progress& progress,
                  QString* error = nullptr);

    // The same, a line at a time (for texts in memory).
    void addLine(QStringView line);
    // Closes the open record and resolves the references.
    void finish();

    const Counts& counts() const { return m_counts; }

private:
    enum class Kind { None, Individual, Family, Note, Source };
    void closeRecord();
    void resolve();

    GedcomStaging& m_staging;
    Counts m_counts;
    Kind m_kind = Kind::None;
    std::unique_ptr<EtINDI> m_indi;
    std::unique_ptr<EtFAM> m_fam;
    std::shared_ptr<EtNOTE> m_note;
    std::unique_ptr<EtSOUR> m_sour;
};
