#include "imports/GedcomSaver.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstring>
#include <filesystem>

#include "framework/Database.h"
#include "framework/Thread.h"
#include "model/EtDB.h"

namespace {

constexpr int kBatch = 5000; // records per transaction

void removeDatabaseFiles(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    QFile::remove(path + "-journal");
}

// A running import holds an exclusive lock on "TEMP.lock" beside its temporary database TEMP for
// as long as it lives; the system releases the lock when the process ends, however it ends. So a
// lock file that can be locked, and a temporary database without a lock file (the lock file is
// made first and removed last), belong to an import that is gone.
constexpr const char* kLockSuffix = ".lock";

// The lock of a running import: held from acquire() until destruction, which removes its file.
class ImportLock {
public:
    ImportLock() = default;
    ImportLock(const ImportLock&) = delete;
    ImportLock& operator=(const ImportLock&) = delete;
    ~ImportLock() { release(); }

    // Makes a lock file of a new name from `pattern` (its XXXXXX replaced) and locks it.
    bool acquire(const QString& pattern, QString* error) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            QTemporaryFile file(pattern);
            file.setAutoRemove(false);
            if (!file.open()) {
                if (error) *error = file.errorString();
                return false;
            }
            const QString path = file.fileName();
            const int fd = ::dup(file.handle());
            file.close();
            if (fd < 0) break;
            // A cleaner of another import may have taken the fresh file for a leftover between
            // its making and its locking: then it is no longer at its path, and a new one is made.
            struct stat held {
            }, named{};
            if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 &&
                ::stat(QFile::encodeName(path).constData(), &named) == 0 && held.st_ino == named.st_ino &&
                held.st_dev == named.st_dev) {
                m_fd = fd;
                m_path = path;
                return true;
            }
            ::close(fd);
        }
        if (error) *error = pattern;
        return false;
    }
    QString path() const { return m_path; }
    void release() {
        if (m_fd < 0) return;
        QFile::remove(m_path);
        ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    QString m_path;
};

// Removes the temporary databases that imports into `folder` left behind when they were killed:
// those whose lock file is free, and those without one. Those of running imports stay.
void removeLeftovers(const QString& folder) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral(".*.importing*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(".importing") + kLockSuffix)) {
            const QString lock = dir.filePath(name);
            const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                removeDatabaseFiles(lock.chopped(int(std::strlen(kLockSuffix))));
                QFile::remove(lock);
            }
            ::close(fd);
            continue;
        }
        QString base = name;
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (base.endsWith(QLatin1String(suffix))) base.chop(int(std::strlen(suffix)));
        if (!base.endsWith(QLatin1String(".importing"))) continue;
        if (!QFileInfo::exists(dir.filePath(base + kLockSuffix))) QFile::remove(dir.filePath(name));
    }
}

// The insert of `columns` of `table`, one parameter a column in their order.
QString insertSql(const char* table, std::initializer_list<const char*> columns) {
    QString sql = QStringLiteral("insert into ") + QLatin1String(table) + QStringLiteral(" (");
    QString marks;
    for (const char* c : columns) {
        if (!marks.isEmpty()) {
            sql += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        sql += QLatin1Char('"') + QLatin1String(c) + QLatin1Char('"');
        marks += QLatin1Char('?');
    }
    return sql + QStringLiteral(") values (") + marks + QLatin1Char(')');
}

// One writing of the staged records into a database: the failure so far, and the transaction the
// rows go in. Each table is written by a step of its own, through a statement of its own that is
// finalized when the step ends.
class StagedWrite {
public:
    StagedWrite(GedcomStaging& st, framework::Database& db, const GedcomSaver::Progress& progress)
        : m_st(st), m_db(db), m_progress(progress) {}

    // Writes the tables one after the other; the failure, or empty.
    QString run() {
        // Every insert goes through one prepared statement per table, inside transactions of a few
        // thousand rows; a row that cannot be written ends the import.
        if (!m_db.begin()) fail();
        writePersons();
        writeResidences();
        writeInformation();
        writeMarriages();
        writeSources();
        writeMedia();
        if (m_failure.isEmpty() && !m_db.commit()) fail();
        return m_failure;
    }

private:
    // Keeps the first failure: the database's message, or its error code.
    void fail() {
        if (!m_failure.isEmpty()) return;
        m_failure = m_db.errorMessage();
        if (m_failure.isEmpty()) m_failure = QStringLiteral("SQLite error ") + QString::number(m_db.errorCode());
    }
    // Tells the progress of a table: `i` of `n` rows written.
    void show(int i, int n) {
        if (m_progress) m_progress(GedcomSaver::progressText(i, n));
    }
    // A statement that could not be prepared fails the writing.
    void prepared(framework::PreparedStatement& insert) {
        if (!insert.isPrepared()) fail();
    }
    // Counts a row written: a full transaction is committed and the next begun.
    void written() {
        if (++m_inBatch >= kBatch) {
            if (!(m_db.commit() && m_db.begin())) fail();
            m_inBatch = 0;
        }
        framework::yieldToEventLoop();
    }

    // The persons.
    void writePersons() {
        framework::PreparedStatement person(
            m_db,
            insertSql("person", {"id",           "f_nafn",    "s_nafn",        "f_dagur",   "f_manudur",   "f_ar",
                                 "d_dagur",      "d_manudur", "d_ar",          "modir",     "fadir",       "f_stadur",
                                 "d_stadur",     "memo",      "nobilitytitle", "nickname",  "maidenname",  "suffix",
                                 "emailprivate", "emailwork", "phonenumber",   "gsmnumber", "pagernumber", "sex"}));
        prepared(person);
        const int persons = m_st.persons->count();
        for (int i = 1; i <= persons && m_failure.isEmpty(); ++i) {
            const GedcomStagedPerson* p = m_st.persons->get(i);
            const QString memo = p->memo == QLatin1String("'") ? QString() : p->memo;
            if (!person.bind(qint64(p->id))
                     .bind(p->fNafn)
                     .bind(p->sNafn)
                     .bind(p->fDagur)
                     .bind(p->fManudur)
                     .bind(p->fAr)
                     .bind(p->dDagur)
                     .bind(p->dManudur)
                     .bind(p->dAr)
                     .bind(QString::number(p->modir))
                     .bind(QString::number(p->fadir))
                     .bind(p->fStadur)
                     .bind(p->dStadur)
                     .bind(memo)
                     .bind(p->nobilityTitle)
                     .bind(p->nickName)
                     .bind(p->maidenName)
                     .bind(p->suffix)
                     .bind(QString())
                     .bind(QString())
                     .bind(QString())
                     .bind(QString())
                     .bind(QString())
                     .bind(QString::number(p->sex))
                     .run())
                fail();
            if (i % 100 == 0) show(i, persons);
            written();
        }
    }

    // The residences.
    void writeResidences() {
        framework::PreparedStatement residence(m_db, insertSql("buseta", {"persid", "stadur", "fra", "til", "memo"}));
        prepared(residence);
        const int residences = int(m_st.residences.size());
        for (int i = 0; i < residences && m_failure.isEmpty(); ++i) {
            const auto& r = m_st.residences[size_t(i)];
            if (!residence.bind(qint64(r.persId)).bind(r.stadur).bind(r.fra).bind(r.til).bind(r.memo).run()) fail();
            if (i % 100 == 0) show(i, residences);
            written();
        }
    }

    // The information items.
    void writeInformation() {
        framework::PreparedStatement item(
            m_db, insertSql("upplysingar",
                            {"info", "texti", "persid", "fdagur", "fmanudur", "far", "tdagur", "tmanudur", "tar"}));
        prepared(item);
        const int items = int(m_st.information.size());
        for (int i = 1; i <= items && m_failure.isEmpty(); ++i) {
            const auto& u = m_st.information[size_t(i - 1)];
            item.bind(u.info.text()).bind(u.texti).bind(qint64(u.persId));
            item.bind(qint64(u.fDagur)).bind(qint64(u.fManudur)).bind(qint64(u.fAr));
            if (!item.bind(qint64(0)).bind(qint64(0)).bind(qint64(0)).run()) fail();
            if (i % 100 == 0) show(i, items);
            written();
        }
        show(items, items);
    }

    // The marriages, each staged record given the id it was written under.
    void writeMarriages() {
        framework::PreparedStatement marriage(
            m_db, insertSql("giftingar", {"person", "maki", "g_dagur", "g_manudur", "g_ar", "s_dagur", "s_manudur",
                                          "s_ar", "memo"}));
        prepared(marriage);
        const int marriages = m_st.marriages->count();
        for (int i = 1; i <= marriages && m_failure.isEmpty(); ++i) {
            const auto g = m_st.marriages->get(i);
            if (marriage.bind(qint64(g->getPersonId()))
                    .bind(qint64(g->getMakiId()))
                    .bind(g->getGDagur())
                    .bind(g->getGManudur())
                    .bind(g->getGAr())
                    .bind(g->getSDagur())
                    .bind(g->getSManudur())
                    .bind(g->getSAr())
                    .bind(g->getMemo())
                    .run())
                g->setId(int(m_db.lastRowId()));
            else
                fail();
            if (i % 100 == 0) show(i, marriages);
            written();
        }
        show(marriages, marriages);
    }

    // The sources, numbered in their order.
    void writeSources() {
        framework::PreparedStatement source(m_db, insertSql("heimildir", {"id", "persid", "heimild", "areydanleiki"}));
        prepared(source);
        const int sources = int(m_st.sources.size());
        for (int i = 1; i <= sources && m_failure.isEmpty(); ++i) {
            const auto& h = m_st.sources[size_t(i - 1)];
            if (!source.bind(qint64(i)).bind(qint64(h.persId)).bind(h.texti).bind(QStringLiteral("0")).run()) fail();
            if (i % 100 == 0) show(i, sources);
            written();
        }
    }

    // The media, each staged record given the id it was written under.
    void writeMedia() {
        framework::PreparedStatement medium(
            m_db, insertSql("midill", {"langsum", "maxX", "maxY", "perstengsl", "skra", "staerdX", "staerdY", "tegund",
                                       "upplysingar", "adalmynd"}));
        prepared(medium);
        const int media = m_st.media->count();
        for (int i = 1; i <= media && m_failure.isEmpty(); ++i) {
            const auto m = m_st.media->get(i);
            if (medium.bind(QString::number(m->getLangsum()))
                    .bind(QString::number(m->getMaxX()))
                    .bind(QString::number(m->getMaxY()))
                    .bind(qint64(m->getPersTengsl()))
                    .bind(m->getSkra())
                    .bind(qint64(m->getStaerdX()))
                    .bind(qint64(m->getStaerdY()))
                    .bind(m->getTegund())
                    .bind(m->getUpplysingar())
                    .bind(QString::number(m->adalmynd))
                    .run())
                m->setId(int(m_db.lastRowId()));
            else
                fail();
            if (i % 100 == 0) show(i, media);
            written();
        }
    }

    GedcomStaging& m_st;
    framework::Database& m_db;
    const GedcomSaver::Progress& m_progress;
    QString m_failure;
    int m_inBatch = 0; // rows written in the open transaction
};

// Writes every staged record into `db`; the statements are finalized before it returns. The
// failure, or empty.
QString write(GedcomStaging& st, framework::Database& db, const GedcomSaver::Progress& progress) {
    return StagedWrite(st, db, progress).run();
}

} // namespace

GedcomSaver::GedcomSaver(GedcomStaging& staging) : m_staging(staging) {}

void GedcomSaver::setBeforeReplacing(std::function<void()> beforeReplacing) {
    m_beforeReplacing = std::move(beforeReplacing);
}

bool GedcomSaver::save(const QString& target, const Progress& progress, QString* error) {
    // Nothing is made where SQLite would take the new file for another database's journal or log
    // (the open one's would be replaced while in use, another's removed when it is next opened).
    if (const QString refusal = framework::newDatabaseRefusal(target); !refusal.isEmpty()) {
        if (error) *error = refusal;
        return false;
    }
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    removeLeftovers(folder);
    // A name of our own beside the target, held by its lock file for as long as the import runs;
    // the database is created there.
    ImportLock lock;
    if (!lock.acquire(folder + "/." + info.fileName() + ".XXXXXX.importing" + kLockSuffix, error)) return false;
    const QString temp = lock.path().chopped(int(std::strlen(kLockSuffix)));
    QFile::remove(temp);

    // Whatever ends the pass before the rename (a failure, a stop request at a yield) removes the
    // temporary database, after its connection (made below, so closed first) and before the lock.
    struct RemoveTemp {
        QString path;
        bool done = false;
        ~RemoveTemp() {
            if (!done) removeDatabaseFiles(path);
        }
    } removeTemp{temp};

    // A connection of the pass's own: the program's open database is not touched.
    framework::Database db(temp);
    if (!db.createDatabaseFile()) {
        if (error) *error = target;
        return false;
    }
    QString failure;
    EtDB::createTables(db, [&failure](const QString& message, bool) {
        if (failure.isEmpty()) failure = message;
    });
    if (failure.isEmpty()) {
        m_staging.dropParentLoops();
        failure = write(m_staging, db, progress);
    }
    if (!failure.isEmpty()) {
        if (error) *error = failure;
        return false;
    }

    // The file stands alone (checkpointed) before it takes the target's name.
    db.close();
    if (m_beforeReplacing) m_beforeReplacing();
    QFile::remove(target + "-wal");
    QFile::remove(target + "-shm");
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        if (error) *error = QString::fromStdString(ec.message());
        return false;
    }
    removeTemp.done = true;
    return true;
}
