#include "reports/GedcomExport.h"

#include <QSaveFile>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "model/EtBuseta.h"
#include "model/EtGifting.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "model/EtMidill.h"
#include "model/EtPersonuListi.h"
#include "reports/GedcomFamilies.h"
#include "reports/GedcomRecords.h"
#include "resources/Module1.h"

namespace {

// The rows of the fact tables, as read.
struct ResidenceRow {
    int id, persid;
    QString stadur, fra, til, memo;
};
struct SourceRow {
    int id, persid;
    QString text;
};
struct MediaRow {
    int id, persid;
    QString tegund, skra;
};
struct InformationRow {
    int id, persid;
    QString info, texti;
    int dates[6];
};

void fill(EtBuseta& r, const ResidenceRow& row) {
    r.setId(row.id);
    r.setPersId(row.persid);
    r.setStadur(row.stadur);
    r.setFra(row.fra);
    r.setTil(row.til);
    r.setMemo(row.memo);
}
void fill(EtHeimild& h, const SourceRow& row) {
    h.setId(row.id);
    h.setPersId(row.persid);
    h.setTexti(row.text);
}
void fill(EtMidill& m, const MediaRow& row) {
    m.setId(row.id);
    m.setPersTengsl(row.persid);
    m.setTegund(row.tegund);
    m.setSkra(row.skra);
}
void fill(EtInformation& i, const InformationRow& row) {
    i.setId(row.id);
    i.setPersId(row.persid);
    i.setInfo(row.info);
    i.setTexti(row.texti);
    i.setFDagur(row.dates[0]);
    i.setFManudur(row.dates[1]);
    i.setFAr(row.dates[2]);
    i.setTDagur(row.dates[3]);
    i.setTManudur(row.dates[4]);
    i.setTAr(row.dates[5]);
}

// The rows of one table, sorted by owner (then id), handed out person by person as the persons are
// written in id order: as records of the table's class, made once and filled anew for each person.
template <class Row, class Record>
class ByOwner {
public:
    explicit ByOwner(std::vector<Row>& rows) : m_rows(rows) {
        std::sort(m_rows.begin(), m_rows.end(),
                  [](const Row& a, const Row& b) { return a.persid != b.persid ? a.persid < b.persid : a.id < b.id; });
    }

    // The records of person `id` (ids asked for in ascending order).
    void take(int id, std::vector<std::shared_ptr<Record>>& out) {
        out.clear();
        while (m_next < m_rows.size() && m_rows[m_next].persid < id) ++m_next;
        for (; m_next < m_rows.size() && m_rows[m_next].persid == id; ++m_next) {
            if (out.size() == m_pool.size()) m_pool.push_back(std::make_shared<Record>());
            fill(*m_pool[out.size()], m_rows[m_next]);
            out.push_back(m_pool[out.size()]);
        }
    }

private:
    std::vector<Row>& m_rows;
    std::vector<std::shared_ptr<Record>> m_pool;
    size_t m_next = 0;
};

// Lines go to the file through a buffer of about a megabyte.
class Output {
public:
    explicit Output(QSaveFile& file) : m_file(file) { m_buffer.reserve(kFlushAt + 4096); }

    bool write(gedcom::Lines& lines) {
        const QString& text = lines.text();
        const qsizetype at = m_buffer.size();
        m_buffer.resize(at + m_utf8.requiredSpace(text.size()));
        const char* end = m_utf8.appendToBuffer(m_buffer.data() + at, text);
        m_buffer.truncate(end - m_buffer.constData());
        lines.clear();
        return m_buffer.size() < kFlushAt || flush();
    }
    bool flush() {
        const bool ok = m_buffer.isEmpty() || m_file.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return ok;
    }

private:
    static constexpr qsizetype kFlushAt = 1 << 20;
    QSaveFile& m_file;
    QByteArray m_buffer;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
};

// Calls `progress` when the value has moved by a step of the maximum (and at the ends).
class Reporter {
public:
    explicit Reporter(const std::function<void(int, int, const QString&)>& progress) : m_progress(progress) {}
    void phase(int maximum) {
        m_maximum = maximum;
        m_step = std::max(1, maximum / 200);
        m_next = 0;
        report(0, QString());
    }
    void at(int value, const gedcom::Lines& record = {}) {
        if (value < m_next && value != m_maximum) return;
        m_next = value + m_step;
        report(value, record.first().toString());
    }

private:
    void report(int value, const QString& line) {
        if (m_progress) m_progress(value, m_maximum, line);
    }
    const std::function<void(int, int, const QString&)>& m_progress;
    int m_maximum = 0, m_step = 1, m_next = 0;
};

} // namespace

GedcomExport::Result GedcomExport::run(const QString& path, const QDate& today) {
    Result result;
    Reporter reporter(progress);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    auto failed = [&] {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    };

    reporter.phase(5);
    EtPersonuListi persons(QStringLiteral("select * from person order by id"));
    reporter.at(1);
    const EtGiftingaListi marriageList(QStringLiteral("select * from giftingar order by id"));
    reporter.at(2);
    if (!Module1::db || !Module1::db->isConnected()) {
        result.error = QStringLiteral("no database");
        return result;
    }
    // The facts of every person, each table read in one pass.
    framework::Database& db = *Module1::db;
    std::vector<ResidenceRow> residenceRows;
    std::vector<SourceRow> sourceRows;
    std::vector<MediaRow> mediaRows;
    std::vector<InformationRow> informationRows;
    const bool read =
        db.selectEach(
            QStringLiteral("select id, persid, stadur, fra, til, memo from buseta"), {},
            [&](framework::RowReader& row) {
                residenceRows.push_back({row.val(0), row.val(1), row.text(2), row.text(3), row.text(4), row.text(5)});
            }) &&
        db.selectEach(QStringLiteral("select id, persid, heimild from heimildir"), {},
                      [&](framework::RowReader& row) {
                          // Sources with a text: the ones written as records, and cited by their persons.
                          QString text = row.text(2);
                          if (!text.isEmpty()) sourceRows.push_back({row.val(0), row.val(1), std::move(text)});
                      }) &&
        db.selectEach(QStringLiteral("select id, perstengsl, tegund, skra from midill"), {},
                      [&](framework::RowReader& row) {
                          mediaRows.push_back({row.val(0), row.val(1), row.text(2), row.text(3)});
                      }) &&
        db.selectEach(
            QStringLiteral("select id, persid, info, texti, fDagur, fManudur, fAr, tDagur, tManudur, tAr "
                           "from upplysingar"),
            {}, [&](framework::RowReader& row) {
                informationRows.push_back({row.val(0),
                                           row.val(1),
                                           row.text(2),
                                           row.text(3),
                                           {row.val(4), row.val(5), row.val(6), row.val(7), row.val(8), row.val(9)}});
            });
    if (!read) {
        result.error = db.errorMessage();
        return result;
    }
    reporter.at(3);
    std::vector<SourceRow> sourcesById = sourceRows;
    std::sort(sourcesById.begin(), sourcesById.end(),
              [](const SourceRow& a, const SourceRow& b) { return a.id < b.id; });
    ByOwner<ResidenceRow, EtBuseta> residences(residenceRows);
    ByOwner<SourceRow, EtHeimild> sources(sourceRows);
    ByOwner<MediaRow, EtMidill> media(mediaRows);
    ByOwner<InformationRow, EtInformation> information(informationRows);
    reporter.at(4);

    std::vector<GedcomFamilies::Person> links;
    links.reserve(size_t(persons.count()));
    for (int i = 1; i <= persons.count(); ++i) {
        const auto& p = persons.get(i);
        links.push_back({p->getId(), p->getFadir(), p->getModir(), p->sex()});
    }
    std::vector<GedcomFamilies::Marriage> marriages;
    marriages.reserve(size_t(marriageList.count()));
    for (int i = 1; i <= marriageList.count(); ++i) {
        const auto& m = marriageList.get(i);
        marriages.push_back({m->getPersonId(), m->getMakiId()});
    }
    const GedcomFamilies families(links, marriages);
    reporter.at(5);
    framework::yieldToEventLoop();

    Output out(file);
    gedcom::Lines lines;
    gedcom::appendHeader(lines, today, Module1::dbfile ? Module1::dbfile->name() : QString());
    if (!out.write(lines)) return failed();

    reporter.phase(persons.count());
    gedcom::PersonFacts facts;
    int lastId = 0;
    for (int i = 1; i <= persons.count(); ++i) {
        const EtPersonPtr& p = persons.get(i);
        if (p->getId() == lastId) continue; // one record per id
        lastId = p->getId();
        residences.take(lastId, facts.residences);
        sources.take(lastId, facts.sources);
        media.take(lastId, facts.media);
        information.take(lastId, facts.information);
        gedcom::appendIndividual(lines, *p, facts, families);
        reporter.at(i, lines);
        ++result.persons;
        if (!out.write(lines)) return failed();
        framework::yieldToEventLoop();
    }

    const auto& all = families.families();
    reporter.phase(int(all.size()));
    for (size_t i = 0; i < all.size(); ++i) {
        gedcom::appendFamily(lines, all[i]);
        reporter.at(int(i) + 1, lines);
        if (!out.write(lines)) return failed();
        framework::yieldToEventLoop();
    }
    result.families = int(all.size());

    reporter.phase(int(sourcesById.size()));
    EtHeimild source;
    for (size_t i = 0; i < sourcesById.size(); ++i) {
        fill(source, sourcesById[i]);
        gedcom::appendSource(lines, source);
        reporter.at(int(i) + 1, lines);
        ++result.sources;
        if (!out.write(lines)) return failed();
        framework::yieldToEventLoop();
    }

    gedcom::appendTrailer(lines);
    if (!out.write(lines) || !out.flush()) return failed();
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}
