#include "reports/GedcomExport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <vector>

#include <sys/stat.h>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/Localization.h"
#include "framework/Parallel.h"
#include "framework/Thread.h"
#include "model/EtBuseta.h"
#include "model/EtGifting.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "model/EtMidill.h"
#include "model/EtPersonuListi.h"
#include "model/MonthNames.h"
#include "reports/GedcomFamilies.h"
#include "reports/GedcomRecords.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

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

// The rows of one table sorted by owner (then id), so that the rows of one person are found by a
// binary search. Read only once sorted: the persons' records are built side by side from it.
template <class Row>
class ByOwner {
public:
    explicit ByOwner(std::vector<Row>& rows) : m_rows(rows) {
        std::sort(m_rows.begin(), m_rows.end(),
                  [](const Row& a, const Row& b) { return a.persid != b.persid ? a.persid < b.persid : a.id < b.id; });
    }
    std::pair<const Row*, const Row*> of(int id) const {
        auto [from, to] = std::equal_range(m_rows.begin(), m_rows.end(), id, Less{});
        return {m_rows.data() + (from - m_rows.begin()), m_rows.data() + (to - m_rows.begin())};
    }

private:
    struct Less {
        bool operator()(const Row& r, int id) const { return r.persid < id; }
        bool operator()(int id, const Row& r) const { return id < r.persid; }
    };
    std::vector<Row>& m_rows;
};

// Records of one table's class, made once and filled anew from the rows of each person.
template <class Record>
class Pool {
public:
    template <class Row>
    void fillFrom(std::pair<const Row*, const Row*> rows, std::vector<std::shared_ptr<Record>>& out) {
        out.clear();
        for (const Row* r = rows.first; r != rows.second; ++r) {
            if (out.size() == m_records.size()) m_records.push_back(std::make_shared<Record>());
            fill(*m_records[out.size()], *r);
            out.push_back(m_records[out.size()]);
        }
    }

private:
    std::vector<std::shared_ptr<Record>> m_records;
};

// Lines go to the file through a buffer of about a megabyte.
class Output {
public:
    explicit Output(QSaveFile& file) : m_file(file) { m_buffer.reserve(kFlushAt + 4096); }

    bool write(const QByteArray& bytes) {
        m_buffer += bytes;
        return m_buffer.size() < kFlushAt || flush();
    }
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
        // A write may take only the start of the buffer (the disk filled up, the file reached its
        // size limit) and report no error; the rest is written again, and that write fails with
        // the cause.
        qsizetype done = 0;
        while (done < m_buffer.size()) {
            const qint64 n = m_file.write(m_buffer.constData() + done, m_buffer.size() - done);
            if (n <= 0) break;
            done += n;
        }
        const bool ok = done == m_buffer.size();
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
    bool due(int value) const { return value >= m_next || value == m_maximum; }
    void at(int value, const gedcom::Lines& record = {}) {
        if (due(value)) at(value, record.first().toString());
    }
    void at(int value, const QString& line) {
        m_next = value + m_step;
        report(value, line);
    }

private:
    void report(int value, const QString& line) {
        if (m_progress) m_progress(value, m_maximum, line);
    }
    const std::function<void(int, int, const QString&)>& m_progress;
    int m_maximum = 0, m_step = 1, m_next = 0;
};

QString text(const char* key, const char* english) {
    return framework::localizedString(QLatin1String(key), QLatin1String(english));
}

// Whether the open file is known to lack the table `name` (its schema read, and no such table in
// it). A file whose first schema was cut short lacks some of the fact tables; read without being
// brought up to date, each it lacks reads as empty, as the program's lists read it. A schema that
// cannot be read is no answer: the table's own select then fails as it would have.
bool lacksTable(framework::Database& db, const char* name) {
    bool found = false;
    const bool read = db.selectEach(QStringLiteral("select 1 from sqlite_master where type = 'table' and name = ?"),
                                    {QString::fromLatin1(name)}, [&](framework::RowReader&) { found = true; });
    return read && !found;
}

// Why writing `file` to `path` failed, as the system told it, naming the file.
QString failureText(const QString& path, const QFileDevice& file) {
    const QString reason = file.error() != QFileDevice::NoError
                               ? file.errorString()
                               : text("GedcomExport.kNotWrittenInFull", "the file could not be written in full");
    return text("GedcomExport.kCouldNotWrite", "Could not write \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

GedcomExport::Result GedcomExport::run(const QString& path, const QDate& today) {
    Result result;
    Reporter reporter(progress);
    if (framework::isOpenDatabaseFile(path)) {
        result.error = framework::openDatabaseTargetText(path);
        return result;
    }
    // The file is written beside its name and renamed into place: a device, a pipe or a folder
    // standing there would be replaced by it (a device node among them), so only a regular file, or
    // nothing, may stand at the path.
    struct stat there {};
    if (::stat(QFile::encodeName(path).constData(), &there) == 0 && !S_ISREG(there.st_mode)) {
        result.error =
            text("GedcomExport.kNotARegularFile", "\"%1\" is not a regular file").arg(QDir::toNativeSeparators(path));
        return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = failureText(path, file);
        return result;
    }
    auto failed = [&] {
        result.error = failureText(path, file);
        file.cancelWriting();
        return result;
    };

    reporter.phase(5);
    EtPersonuListi persons(QStringLiteral("select * from person order by id"));
    reporter.at(1);
    const EtGiftingaListi marriageList(QStringLiteral("select * from giftingar order by id"));
    reporter.at(2);
    if (!Module1::db || !Module1::db->isConnected()) {
        result.error = text("GedcomExport.kNoDatabase", "No family database is open.");
        return result;
    }
    // The facts of every person, each table read in one pass.
    framework::Database& db = *Module1::db;
    std::vector<ResidenceRow> residenceRows;
    std::vector<SourceRow> sourceRows;
    std::vector<MediaRow> mediaRows;
    std::vector<InformationRow> informationRows;
    auto readTable = [&](const char* table, const QString& sql,
                         const std::function<void(framework::RowReader&)>& onRow) {
        return lacksTable(db, table) || db.selectEach(sql, {}, onRow);
    };
    const bool read =
        readTable(
            "buseta", QStringLiteral("select id, persid, stadur, fra, til, memo from buseta"),
            [&](framework::RowReader& row) {
                residenceRows.push_back({row.val(0), row.val(1), row.text(2), row.text(3), row.text(4), row.text(5)});
            }) &&
        readTable("heimildir", QStringLiteral("select id, persid, heimild from heimildir"),
                  [&](framework::RowReader& row) {
                      // Sources with a text: the ones written as records, and cited by their persons.
                      QString text = row.text(2);
                      if (!text.isEmpty()) sourceRows.push_back({row.val(0), row.val(1), std::move(text)});
                  }) &&
        readTable("midill", QStringLiteral("select id, perstengsl, tegund, skra from midill"),
                  [&](framework::RowReader& row) {
                      mediaRows.push_back({row.val(0), row.val(1), row.text(2), row.text(3)});
                  }) &&
        readTable(
            "upplysingar",
            QStringLiteral("select id, persid, info, texti, fDagur, fManudur, fAr, tDagur, tManudur, tAr "
                           "from upplysingar"),
            [&](framework::RowReader& row) {
                informationRows.push_back({row.val(0),
                                           row.val(1),
                                           row.text(2),
                                           row.text(3),
                                           {row.val(4), row.val(5), row.val(6), row.val(7), row.val(8), row.val(9)}});
            });
    if (!read) {
        result.error = text("GedcomExport.kCouldNotRead", "Could not read \"%1\": %2")
                           .arg(QDir::toNativeSeparators(db.path()), db.errorMessage());
        return result;
    }
    reporter.at(3);
    std::vector<SourceRow> sourcesById = sourceRows;
    std::sort(sourcesById.begin(), sourcesById.end(),
              [](const SourceRow& a, const SourceRow& b) { return a.id < b.id; });
    const ByOwner<ResidenceRow> residences(residenceRows);
    const ByOwner<SourceRow> sources(sourceRows);
    const ByOwner<MediaRow> media(mediaRows);
    const ByOwner<InformationRow> information(informationRows);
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

    // The individual records, a batch of persons at a time, built side by side (the records are
    // pure text made from the rows in memory: no database, no window, nothing shared is written)
    // and written in id order. The localised texts the records compare with are read here first,
    // so the builders only read them.
    for (QString (*text)() : {Tungumal::kSex, Tungumal::kJob, Tungumal::kBaptism, Tungumal::kBuried, Tungumal::kPicture,
                              Tungumal::kUrl, Tungumal::kJan})
        (void)text();
    (void)MonthNames::shortNames();
    constexpr int kBatch = 1024;
    std::vector<QByteArray> records(kBatch);
    reporter.phase(persons.count());
    for (int first = 1; first <= persons.count(); first += kBatch) {
        const int count = std::min(kBatch, persons.count() - first + 1);
        framework::parallelRanges(size_t(count), 256, [&](size_t from, size_t to) {
            Pool<EtBuseta> residencePool;
            Pool<EtHeimild> sourcePool;
            Pool<EtMidill> mediaPool;
            Pool<EtInformation> informationPool;
            gedcom::PersonFacts facts;
            gedcom::Lines record;
            for (size_t i = from; i < to; ++i) {
                EtPerson& p = *persons.get(first + int(i));
                const int id = p.getId();
                residencePool.fillFrom(residences.of(id), facts.residences);
                sourcePool.fillFrom(sources.of(id), facts.sources);
                mediaPool.fillFrom(media.of(id), facts.media);
                informationPool.fillFrom(information.of(id), facts.information);
                gedcom::appendIndividual(record, p, facts, families);
                records[i] = record.text().toUtf8();
                record.clear();
            }
        });
        for (int i = 0; i < count; ++i) {
            if (reporter.due(first + i)) {
                const QByteArray& r = records[size_t(i)];
                reporter.at(first + i, QString::fromUtf8(r.left(r.indexOf('\n'))));
            }
            if (!out.write(records[size_t(i)])) return failed();
        }
        result.persons += count;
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
        result.error = failureText(path, file);
        return result;
    }
    result.ok = true;
    return result;
}
