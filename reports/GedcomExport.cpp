#include "reports/GedcomExport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QStringList>
#include <QSet>
#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/Localization.h"
#include "framework/Parallel.h"
#include "framework/ReadSnapshot.h"
#include "framework/Thread.h"
#include "model/EtBuseta.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "model/EtMidill.h"
#include "model/EtPersonuListi.h"
#include "model/MonthNames.h"
#include "model/PersonRowCache.h"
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

// Whether the rows of `table` can be read for a range of owners at a time: an index leads with
// the owner column, so a range is found without reading the table, and every owner value is a
// number. An owner stored as a text (or blob) is taken by the leading number of its text, which a
// range of numbers would not find; such a table is read whole. A real owner is taken by its whole
// part, which lies in the range of that whole number and the next one.
bool readableByOwnerRange(framework::Database& db, const QString& table, const QString& owner) {
    bool indexed = false;
    const bool listed =
        db.selectEach(QStringLiteral("select ii.name from pragma_index_list(?) as il, pragma_index_info(il.name) as ii "
                                     "where ii.seqno = 0 and il.partial = 0"),
                      {table}, [&](framework::RowReader& row) {
                          if (row.text(0).compare(owner, Qt::CaseInsensitive) == 0) indexed = true;
                      });
    if (!listed || !indexed) return false;
    // Numbers sort before every text and blob, so the first of these is found through the index.
    bool notNumbers = false;
    const bool checked = db.selectEach(
        QStringLiteral("select 1 from ") + table + QStringLiteral(" where ") + owner + QStringLiteral(" >= '' limit 1"),
        {}, [&](framework::RowReader&) { notNumbers = true; });
    return checked && !notNumbers;
}

// The rows of one fact table for the persons being written, sorted by owner (then id), so that
// the rows of one person are found by a binary search (ownedBy). Read a batch of persons at a time
// where the table allows it (readableByOwnerRange), else read whole once.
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

template <class Row>
class FactTable {
public:
    using Make = void (*)(framework::RowReader& row, std::vector<Row>& out);
    FactTable(QString select, QString table, QString owner, Make make)
        : m_select(std::move(select)), m_table(std::move(table)), m_owner(std::move(owner)), m_make(make) {}

    bool begin(framework::Database& db) {
        if (lacksTable(db, m_table.toLatin1().constData())) return true; // read as empty
        m_ranged = readableByOwnerRange(db, m_table, m_owner);
        return m_ranged || read(db, m_select, {}, m_whole);
    }
    // Reads into `batch` the rows of owners from `from` up to `to`, not included (no end when `to`
    // is 0), and gives the rows to look the batch's owners up in.
    bool readOwners(framework::Database& db, qint64 from, qint64 to, std::vector<Row>& batch) const {
        batch.clear();
        if (!m_ranged) return true;
        const QString range = QStringLiteral(" where ") + m_owner + QStringLiteral(" >= ?") +
                              (to > 0 ? QStringLiteral(" and ") + m_owner + QStringLiteral(" < ?") : QString());
        // Each value is made a QVariant before it goes into the list: in a template, clang reads
        // `QVariantList{from}` as a list of `from` empty values.
        QVariantList params{QVariant(from)};
        if (to > 0) params.append(QVariant(to));
        return read(db, m_select + range, params, batch);
    }
    const std::vector<Row>& rowsOf(const std::vector<Row>& batch) const { return m_ranged ? batch : m_whole; }

private:
    bool read(framework::Database& db, const QString& sql, const QVariantList& params, std::vector<Row>& out) const {
        const bool ok = db.selectEach(sql, params, [this, &out](framework::RowReader& row) { m_make(row, out); });
        std::sort(out.begin(), out.end(),
                  [](const Row& a, const Row& b) { return a.persid != b.persid ? a.persid < b.persid : a.id < b.id; });
        return ok;
    }
    QString m_select, m_table, m_owner;
    Make m_make;
    bool m_ranged = false;
    std::vector<Row> m_whole;
};

// The rows of `rows` (sorted by owner) that belong to person `id`.
template <class Row>
std::pair<const Row*, const Row*> ownedBy(const std::vector<Row>& rows, int id) {
    struct Less {
        bool operator()(const Row& r, int id) const { return r.persid < id; }
        bool operator()(int id, const Row& r) const { return id < r.persid; }
    };
    auto [from, to] = std::equal_range(rows.begin(), rows.end(), id, Less{});
    return {rows.data() + (from - rows.begin()), rows.data() + (to - rows.begin())};
}

// A batch of persons with their facts, as read, and their records, as built.
struct PersonBatch {
    std::vector<PersonValues> persons;
    std::vector<ResidenceRow> residences;
    std::vector<SourceRow> sources;
    std::vector<MediaRow> media;
    std::vector<InformationRow> information;
    std::vector<QByteArray> records; // empty for a row that is no person (id not above 0)
};

// Person rows in id order, a batch after another: those with an id above `after`.
bool readPersons(framework::Database& db, qint64 after, int count, std::vector<PersonValues>& rows) {
    rows.clear();
    std::optional<PersonValues::Columns> columns;
    return db.selectEach(QStringLiteral("select * from person where id > ? order by id limit ?"), {after, count},
                         [&](framework::RowReader& row) {
                             if (!columns) columns.emplace(row);
                             rows.emplace_back(row, *columns);
                         });
}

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

// Why writing `file` to `path` failed, as the system told it, naming the file.
QString failureText(const QString& path, const QFileDevice& file) {
    const QString reason = file.error() != QFileDevice::NoError
                               ? file.errorString()
                               : text("GedcomExport.kNotWrittenInFull", "the file could not be written in full");
    return text("GedcomExport.kCouldNotWrite", "Could not write \"%1\": %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

// One run of the export: the target file, the reading of the database, and what its steps hand on
// to the next. Each step returns false when the run ends there, the error in the result.
class ExportRun {
public:
    using Progress = std::function<void(int, int, const QString&)>;
    ExportRun(const QString& path, const QDate& today, const Progress& progress)
        : m_path(path), m_today(today), m_reporter(progress), m_file(path) {}

    // Reads the database and writes the file, step by step.
    GedcomExport::Result run() {
        if (!refuseTarget() || !openFile()) return m_result;
        m_reporter.phase(5);
        // Reading goes in five steps: the database (two), the persons' parents and the marriages, the
        // fact tables, the families. The individual records then follow a batch of persons at a time,
        // each batch read with its facts just before it is written: memory holds one batch and the
        // families, whatever the size of the database.
        m_reporter.at(2);
        if (!beginReading() || !refuseUnholdableIds() || !readLinks()) return m_result;
        m_reporter.at(3);
        framework::yieldToEventLoop();
        if (!beginFactTables()) return m_result;
        m_reporter.at(4);
        workOutFamilies();
        m_reporter.at(5);
        framework::yieldToEventLoop();
        if (!writeHeader() || !writeIndividuals()) return m_result;
        // The families of marriages before the sources, those of parents with children and no
        // marriage (a single parent among them) after them.
        if (!writeFamilies(0, m_families->marriageFamilies()) || !writeSources() ||
            !writeFamilies(m_families->marriageFamilies(), m_families->families().size()))
            return m_result;
        m_result.families = int(m_families->families().size());
        if (!writeTrailer() || !endReading() || !commit()) return m_result;
        m_result.ok = true;
        return m_result;
    }

private:
    static constexpr int kBatch = 1024;

    // Sets the result's error to why the file could not be written, drops what was written, and
    // gives false.
    bool failed() {
        m_result.error = failureText(m_path, m_file);
        m_file.cancelWriting();
        return false;
    }
    // Sets the result's error to why the database could not be read (or that it changed while it
    // was read), drops what was written, and gives false.
    bool readFailed() {
        m_result.error = m_reading->failureText();
        m_file.cancelWriting();
        return false;
    }
    framework::Database& db() { return m_reading->database(); }

    // Refuses a target that is a database file or anything but a regular file.
    bool refuseTarget() {
        if (const QString refused = framework::openDatabaseFileOnPath(m_path); !refused.isEmpty()) {
            m_result.error = framework::openDatabaseTargetText(refused);
            return false;
        }
        // The file is written beside its name and renamed into place: a device, a pipe or a folder
        // standing there would be replaced by it (a device node among them), so only a regular file, or
        // nothing, may stand at the path.
        struct stat there {};
        if (::stat(QFile::encodeName(m_path).constData(), &there) == 0 && !S_ISREG(there.st_mode)) {
            m_result.error = text("GedcomExport.kNotARegularFile", "\"%1\" is not a regular file")
                                 .arg(QDir::toNativeSeparators(m_path));
            return false;
        }
        return true;
    }

    // Opens the file written beside the target's name.
    bool openFile() {
        if (m_file.open(QIODevice::WriteOnly)) return true;
        m_result.error = failureText(m_path, m_file);
        return false;
    }

    // Begins reading the open database through the export's own snapshot.
    bool beginReading() {
        if (!Module1::db || !Module1::db->isConnected()) {
            m_result.error = text("GedcomExport.kNoDatabase", "No family database is open.");
            return false;
        }
        // The file the program has open, as it stands now, through a connection of the export's own:
        // the program's goes on taking the user's edits meanwhile.
        m_reading.emplace(*Module1::db);
        if (!m_reading->begin()) return readFailed();
        return true;
    }

    // Refuses a file holding a row whose ids the program cannot hold: two persons would be written
    // as one, or a person linked to another.
    bool refuseUnholdableIds() {
        const QString refusal = EtDB::unholdableIdRefusal(*m_reading);
        if (refusal.isEmpty()) return true;
        m_result.error = refusal;
        m_file.cancelWriting();
        return false;
    }

    // Reads every person's parents and sex, and the marriages.
    bool readLinks() {
        framework::Database& db = this->db();
        // Every person's parents and sex (from the columns the file has), in id order. A file with no
        // tables at all (an empty file) holds an empty family, as the program opens it.
        m_noPersons = lacksTable(db, "person");
        QStringList linkColumns;
        if (!m_noPersons && !db.selectEach(QStringLiteral("select name from pragma_table_info('person')"), {},
                                           [&](framework::RowReader& row) {
                                               const QString name = row.text(0).toLower();
                                               if (name == u"id" || name == u"fadir" || name == u"modir" ||
                                                   name == u"sex")
                                                   linkColumns << name;
                                           }))
            return readFailed();
        if (!m_noPersons) {
            std::optional<PersonValues::Columns> columns;
            const bool read =
                db.selectEach(QStringLiteral("select ") + linkColumns.join(QLatin1String(", ")) +
                                  QStringLiteral(" from person order by id"),
                              {}, [&](framework::RowReader& row) {
                                  if (!columns) columns.emplace(row);
                                  // The numbers a person takes from its row.
                                  const PersonValues p(row, *columns);
                                  const int id = p.number(PersonValues::Id);
                                  if (id > 0)
                                      m_links.push_back({id, p.number(PersonValues::Fadir),
                                                         p.number(PersonValues::Modir), p.number(PersonValues::Sex)});
                              });
            if (!read) return readFailed();
        }
        if (!lacksTable(db, "giftingar") &&
            !db.selectEach(QStringLiteral("select id, person, maki from giftingar order by id"), {},
                           [&](framework::RowReader& row) {
                               if (row.val(0) > 0) m_marriages.push_back({row.val(1), row.val(2)});
                           }))
            return readFailed();
        return true;
    }

    // Begins the fact tables: each read a batch of persons at a time, or whole here.
    bool beginFactTables() {
        framework::Database& db = this->db();
        if (!m_residences.begin(db) || !m_sources.begin(db) || !m_media.begin(db) || !m_information.begin(db))
            return readFailed();
        return true;
    }

    // Works out the families, and drops the links and marriages they were made of.
    void workOutFamilies() {
        m_families.emplace(m_links, m_marriages);
        m_personCount = m_links.size();
        m_unwritten.reserve(qsizetype(m_personCount));
        for (const auto& p : m_links) m_unwritten.insert(p.id);
        std::vector<GedcomFamilies::Person>().swap(m_links);
        std::vector<GedcomFamilies::Marriage>().swap(m_marriages);
    }

    // Opens the output and writes the header.
    bool writeHeader() {
        m_out.emplace(m_file);
        gedcom::appendHeader(m_lines, m_today, Module1::dbfile ? Module1::dbfile->name() : QString());
        if (!m_out->write(m_lines)) return failed();
        return true;
    }

    // The individual records, a batch of persons at a time, built side by side (the records are
    // pure text made from the rows in memory: no database, no window, nothing shared is written)
    // and written in id order. The localised texts the records compare with are read here first,
    // so the builders only read them.
    bool writeIndividuals() {
        for (QString (*text)() : {Tungumal::kSex, Tungumal::kJob, Tungumal::kBaptism, Tungumal::kBuried,
                                  Tungumal::kPicture, Tungumal::kUrl, Tungumal::kJan})
            (void)text();
        (void)MonthNames::shortNames();
        m_reporter.phase(int(m_personCount));
        // While a batch is built and written on other threads (the file is theirs meanwhile), the next
        // one is read here.
        PersonBatch batches[2];
        if (!readBatch(0, batches[0])) return readFailed();
        for (int current = 0; !batches[current].persons.empty(); current ^= 1) {
            PersonBatch& batch = batches[current];
            PersonBatch& next = batches[current ^ 1];
            // Built and written there, while the next batch is read here.
            std::exception_ptr buildFailure;
            bool written = true;
            auto task = [&] {
                try {
                    build(batch);
                    for (const QByteArray& record : batch.records)
                        if (!record.isEmpty() && !(written = m_out->write(record))) break;
                } catch (...) {
                    buildFailure = std::current_exception();
                }
            };
            bool readNext = true;
            {
                // Joined however this block is left.
                struct Builder {
                    std::thread thread;
                    ~Builder() {
                        if (thread.joinable()) thread.join();
                    }
                } builder;
                try {
                    builder.thread = std::thread(task);
                } catch (const std::system_error&) {
                    task(); // no thread to be had: built here first
                }
                if (int(batch.persons.size()) < kBatch)
                    next.persons.clear(); // the last batch
                else
                    readNext = readBatch(batch.persons.back().rowid(), next);
            }
            if (buildFailure) std::rethrow_exception(buildFailure);
            if (!written) return failed();
            if (!readNext) return readFailed();
            countWritten(batch);
            framework::yieldToEventLoop();
        }
        return true;
    }

    // Reads the batch of persons after the id `after` with their facts; false when a select failed.
    bool readBatch(qint64 after, PersonBatch& batch) {
        framework::Database& db = this->db();
        batch.persons.clear();
        if (!m_noPersons && !readPersons(db, after, kBatch, batch.persons)) return false;
        if (batch.persons.empty()) return true;
        // The facts of the owners from the batch's first id up to the next batch's; a whole owner
        // number past 32 bits counts as the largest id, as the person's own id does.
        const qint64 from = batch.persons.front().rowid(), last = batch.persons.back().rowid();
        const qint64 to = int(batch.persons.size()) < kBatch || last >= std::numeric_limits<int>::max() ? 0 : last + 1;
        return m_residences.readOwners(db, from, to, batch.residences) &&
               m_sources.readOwners(db, from, to, batch.sources) && m_media.readOwners(db, from, to, batch.media) &&
               m_information.readOwners(db, from, to, batch.information);
    }

    // Builds the records of a batch, side by side.
    void build(PersonBatch& batch) const {
        batch.records.resize(batch.persons.size());
        const auto& residenceRows = m_residences.rowsOf(batch.residences);
        const auto& sourceRows = m_sources.rowsOf(batch.sources);
        const auto& mediaRows = m_media.rowsOf(batch.media);
        const auto& informationRows = m_information.rowsOf(batch.information);
        const GedcomFamilies& families = *m_families;
        framework::parallelRanges(batch.persons.size(), 256, [&](size_t begin, size_t end) {
            Pool<EtBuseta> residencePool;
            Pool<EtHeimild> sourcePool;
            Pool<EtMidill> mediaPool;
            Pool<EtInformation> informationPool;
            gedcom::PersonFacts facts;
            gedcom::Lines record;
            for (size_t i = begin; i < end; ++i) {
                const EtPersonPtr person = EtPersonuListi::personFromRow(batch.persons[i]);
                const int id = person->getId();
                batch.records[i].clear();
                if (id <= 0) continue;
                residencePool.fillFrom(ownedBy(residenceRows, id), facts.residences);
                sourcePool.fillFrom(ownedBy(sourceRows, id), facts.sources);
                mediaPool.fillFrom(ownedBy(mediaRows, id), facts.media);
                informationPool.fillFrom(ownedBy(informationRows, id), facts.information);
                gedcom::appendIndividual(record, *person, facts, families);
                batch.records[i] = record.text().toUtf8();
                record.clear();
            }
        });
    }

    // Counts and reports the records of a written batch, and takes its persons off the unwritten.
    void countWritten(const PersonBatch& batch) {
        for (size_t i = 0; i < batch.persons.size(); ++i) {
            const QByteArray& record = batch.records[i];
            if (record.isEmpty()) continue;
            ++m_result.persons;
            if (m_reporter.due(m_result.persons))
                m_reporter.at(m_result.persons, QString::fromUtf8(record.left(record.indexOf('\n'))));
            m_unwritten.remove(int(batch.persons[i].number(PersonValues::Id)));
        }
    }

    // The family records from `begin` up to `end` (not included); false, the error set, when the
    // file failed. A person the families name whose record was not written is left out of them: no
    // family points at a record the file lacks.
    bool writeFamilies(size_t begin, size_t end) {
        const auto& all = m_families->families();
        m_reporter.phase(int(end - begin));
        for (size_t i = begin; i < end; ++i) {
            if (m_unwritten.isEmpty()) {
                gedcom::appendFamily(m_lines, all[i]);
            } else {
                GedcomFamilies::Family family = all[i];
                if (m_unwritten.contains(family.husband)) family.husband = 0;
                if (m_unwritten.contains(family.wife)) family.wife = 0;
                std::erase_if(family.children, [&](int child) { return m_unwritten.contains(child); });
                gedcom::appendFamily(m_lines, family);
            }
            m_reporter.at(int(i - begin) + 1, m_lines);
            if (!m_out->write(m_lines)) return failed();
            framework::yieldToEventLoop();
        }
        return true;
    }

    // The source records in id order, a batch at a time: those with a text. A file without the
    // table has none.
    bool writeSources() {
        framework::Database& db = this->db();
        const bool noSources = lacksTable(db, "heimildir");
        qint64 sourceCount = 0;
        if (!noSources && !db.selectEach(QStringLiteral("select count(*) from heimildir"), {},
                                         [&](framework::RowReader& row) { sourceCount = row.integer(0); }))
            return readFailed();
        m_reporter.phase(int(std::min<qint64>(sourceCount, std::numeric_limits<int>::max())));
        EtHeimild source;
        std::vector<SourceRow> sourceRows;
        int position = 0;
        for (std::optional<qint64> lastId; !noSources;) {
            sourceRows.clear();
            qint64 batchLast = 0;
            auto onRow = [&](framework::RowReader& row) {
                batchLast = row.integer(0);
                sourceRows.push_back({row.val(0), 0, row.text(1)});
            };
            const bool read =
                lastId ? db.selectEach(
                             QStringLiteral("select id, heimild from heimildir where id > ? order by id limit ?"),
                             {*lastId, kBatch}, onRow)
                       : db.selectEach(QStringLiteral("select id, heimild from heimildir order by id limit ?"),
                                       {kBatch}, onRow);
            if (!read) return readFailed();
            for (const SourceRow& row : sourceRows) {
                ++position;
                if (row.text.isEmpty()) continue;
                fill(source, row);
                gedcom::appendSource(m_lines, source);
                m_reporter.at(position, m_lines);
                ++m_result.sources;
                if (!m_out->write(m_lines)) return failed();
                framework::yieldToEventLoop();
            }
            framework::yieldToEventLoop();
            if (int(sourceRows.size()) < kBatch) break;
            lastId = batchLast;
        }
        return true;
    }

    // Writes the trailer and the rest of the buffer.
    bool writeTrailer() {
        gedcom::appendTrailer(m_lines);
        if (!m_out->write(m_lines) || !m_out->flush()) return failed();
        return true;
    }

    // Ends the reading: false when the database changed while it was read.
    bool endReading() { return m_reading->end() || readFailed(); }

    // Renames the written file into place.
    bool commit() {
        if (m_file.commit()) return true;
        m_result.error = failureText(m_path, m_file);
        return false;
    }

    const QString& m_path;
    const QDate& m_today;
    GedcomExport::Result m_result;
    Reporter m_reporter;
    QSaveFile m_file;
    std::optional<framework::ReadSnapshot> m_reading;
    bool m_noPersons = false;
    std::vector<GedcomFamilies::Person> m_links;
    std::vector<GedcomFamilies::Marriage> m_marriages;

    // The facts of the persons, each table read a batch of persons at a time (or whole).
    FactTable<ResidenceRow> m_residences{
        QStringLiteral("select id, persid, stadur, fra, til, memo from buseta"), QStringLiteral("buseta"),
        QStringLiteral("persid"), [](framework::RowReader& row, std::vector<ResidenceRow>& out) {
            out.push_back({row.val(0), row.val(1), row.text(2), row.text(3), row.text(4), row.text(5)});
        }};
    FactTable<SourceRow> m_sources{QStringLiteral("select id, persid, heimild from heimildir"),
                                   QStringLiteral("heimildir"), QStringLiteral("persid"),
                                   [](framework::RowReader& row, std::vector<SourceRow>& out) {
                                       // Sources with a text: the ones written as records, and cited
                                       // by their persons.
                                       QString text = row.text(2);
                                       if (!text.isEmpty()) out.push_back({row.val(0), row.val(1), std::move(text)});
                                   }};
    FactTable<MediaRow> m_media{QStringLiteral("select id, perstengsl, tegund, skra from midill"),
                                QStringLiteral("midill"), QStringLiteral("perstengsl"),
                                [](framework::RowReader& row, std::vector<MediaRow>& out) {
                                    out.push_back({row.val(0), row.val(1), row.text(2), row.text(3)});
                                }};
    FactTable<InformationRow> m_information{
        QStringLiteral("select id, persid, info, texti, fDagur, fManudur, fAr, tDagur, tManudur, tAr "
                       "from upplysingar"),
        QStringLiteral("upplysingar"), QStringLiteral("persid"),
        [](framework::RowReader& row, std::vector<InformationRow>& out) {
            out.push_back({row.val(0),
                           row.val(1),
                           row.text(2),
                           row.text(3),
                           {row.val(4), row.val(5), row.val(6), row.val(7), row.val(8), row.val(9)}});
        }};

    std::optional<GedcomFamilies> m_families;
    size_t m_personCount = 0;
    QSet<int> m_unwritten; // the persons of the families whose records are not written (yet)
    std::optional<Output> m_out;
    gedcom::Lines m_lines;
};

} // namespace

GedcomExport::Result GedcomExport::run(const QString& path, const QDate& today) {
    return ExportRun(path, today, progress).run();
}
