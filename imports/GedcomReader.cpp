#include "imports/GedcomReader.h"

#include "framework/Thread.h"
#include "imports/GedcomLines.h"
#include "resources/Tungumal.h"

#include <QLocale>
#include <malloc.h>

GedcomReader::GedcomReader(GedcomStaging& staging) : m_staging(staging) {}
GedcomReader::~GedcomReader() = default;

void GedcomReader::closeRecord() {
    switch (m_kind) {
    case Kind::Individual:
        m_indi->getPerson();
        m_indi.reset();
        ++m_counts.persons;
        break;
    case Kind::Family:
        m_staging.families.push_back(m_fam->getGifting());
        m_fam.reset();
        ++m_counts.families;
        break;
    case Kind::Note:
        if (!m_note->getId().isEmpty()) m_staging.dictNotes->setValue(m_note->getId(), m_note);
        m_note.reset();
        ++m_counts.notes;
        ++m_staging.noteCount;
        break;
    case Kind::Source:
        m_staging.sources[size_t(m_sour->getId() - 1)].texti = m_staging.shared(m_sour->getTexti());
        m_sour.reset();
        ++m_counts.sources;
        break;
    case Kind::None: break;
    }
    m_kind = Kind::None;
}

void GedcomReader::addLine(QStringView raw) {
    ++m_counts.lines;
    if (m_counts.lines % 100 == 0) m_counts.recentLine = GedcomLines::trimmedStart(raw.toString());
    const GedcomLines::Line line = GedcomLines::parse(raw);
    if (line.level < 0) return; // an empty line, or text that is no GEDCOM line
    if (line.level == 0) {
        closeRecord();
        if (line.is("INDI")) {
            m_kind = Kind::Individual;
            m_indi = std::make_unique<EtINDI>(m_staging);
            m_indi->getLine(line);
        } else if (line.is("FAM")) {
            m_kind = Kind::Family;
            m_fam = std::make_unique<EtFAM>();
            m_fam->getString(line);
        } else if (line.is("NOTE") && !line.xref.isEmpty()) {
            m_kind = Kind::Note;
            m_note = std::make_shared<EtNOTE>();
            m_note->getLine(line);
        } else if (line.is("SOUR") && !line.xref.isEmpty()) {
            m_kind = Kind::Source;
            m_sour = std::make_unique<EtSOUR>(m_staging.addSource(line.xref));
            m_sour->getLine(line);
        }
        return;
    }
    switch (m_kind) {
    case Kind::Individual: m_indi->getLine(line); break;
    case Kind::Family: m_fam->getString(line); break;
    case Kind::Note: m_note->getLine(line); break;
    case Kind::Source: m_sour->getLine(line); break;
    case Kind::None: break;
    }
}

void GedcomReader::finish() {
    closeRecord();
    resolve();
}

void GedcomReader::resolve() {
    GedcomStaging& st = m_staging;
    auto idOf = [&st](const QString& xref) { return xref.isEmpty() ? 0 : st.tracetafla.value(xref, 0); };
    int step = 0;
    auto yieldSometimes = [&step] {
        if (++step % 256 == 0) framework::yieldToEventLoop();
    };

    for (auto& family : st.families) {
        m_counts.lookups += int(!family.husband.isEmpty()) + int(!family.wife.isEmpty()) + int(family.children.size());
        const int husband = idOf(family.husband);
        const int wife = idOf(family.wife);
        for (const QString& childRef : family.children) {
            const int childId = idOf(childRef);
            auto child = childId > 0 ? st.persons->getById2(childId) : nullptr;
            if (!child) continue;
            // A person named as their own parent keeps the parent known before; the link is
            // counted with the loops that the saving leaves out.
            if (husband == childId)
                ++st.selfParentLinks;
            else if (husband > 0)
                child->setFadir(husband);
            if (wife == childId)
                ++st.selfParentLinks;
            else if (wife > 0)
                child->setModir(wife);
        }
        // A marriage needs the partner it is registered for; a family without a known husband
        // makes none (its wife still becomes her children's mother).
        if (husband > 0) {
            family.marriage->setPerson(husband);
            if (wife > 0) family.marriage->setMaki(wife);
            st.marriages->add(family.marriage);
        }
        yieldSometimes();
    }

    for (const auto& pending : st.memos) {
        QStringList lines;
        for (const auto& part : pending.parts) {
            if (!part.noteRef) {
                lines << part.text;
                continue;
            }
            if (auto note = std::dynamic_pointer_cast<EtNOTE>(st.dictNotes->lookup(part.text)))
                lines << note->getmemo();
        }
        if (auto person = st.persons->getById2(pending.person)) person->setMemo(lines.join(QLatin1Char('\n')));
        yieldSometimes();
    }

    // A source belongs to the last person, in file order, who cites it; a citation of a source
    // that the file does not hold, or that has no text, is passed over.
    for (const auto& citation : st.citations) {
        const int sourceId = st.sourceOfRef[size_t(citation.source)];
        if (sourceId <= 0) continue;
        auto& source = st.sources[size_t(sourceId - 1)];
        if (!source.texti.isEmpty()) source.persId = citation.person;
        yieldSometimes();
    }
    st.releaseReferences();
}

bool GedcomReader::readFile(const QString& path, GedcomCharsets::Encoding encoding, const Progress& progress,
                            QString* error) {
    GedcomLines::FileReader reader(encoding);
    if (!reader.open(path)) {
        if (error) *error = path;
        return false;
    }
    QStringView line;
    while (reader.next(line)) {
        addLine(line);
        if (m_counts.lines % 100 == 0 && progress) progress(m_counts);
        framework::yieldToEventLoop();
    }
    if (reader.tooLong()) {
        if (error)
            *error = Tungumal::kGedcomLineTooLong()
                         .arg(reader.tooLong())
                         .arg(QLocale::system().formattedDataSize(reader.maxLineLength()));
        return false;
    }
    finish();
    // What only the reading needed is freed now; give its pages back before the saving pass
    // allocates its own.
    malloc_trim(0);
    if (progress) progress(m_counts);
    return true;
}
