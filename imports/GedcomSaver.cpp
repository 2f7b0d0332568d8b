#include "imports/GedcomSaver.h"

#include <sqlite3.h>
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
#include <optional>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "model/EtDB.h"
#include "resources/Module1.h"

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

// One insert statement for one table, its values bound in column order, run again for every row.
class Insert {
public:
    Insert(sqlite3* db, const char* table, std::initializer_list<const char*> columns) : m_db(db) {
        QByteArray sql = QByteArray("insert into ") + table + " (";
        QByteArray marks;
        for (const char* c : columns) {
            if (!marks.isEmpty()) {
                sql += ", ";
                marks += ", ";
            }
            sql += QByteArray("\"") + c + '"';
            marks += '?';
        }
        sql += ") values (" + marks + ")";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_st, nullptr) != SQLITE_OK) m_error = message();
    }
    ~Insert() { sqlite3_finalize(m_st); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    Insert& text(const QString& value) {
        if (m_st)
            sqlite3_bind_text16(
                m_st, ++m_column,
                value.isNull() ? static_cast<const void*>(u"") : static_cast<const void*>(value.utf16()),
                int(value.size() * 2), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& integer(qint64 value) {
        if (m_st) sqlite3_bind_int64(m_st, ++m_column, value);
        return *this;
    }
    // Inserts the row; its row id, or 0 when it failed (error() says why).
    qint64 run() {
        m_column = 0;
        if (!m_st) return 0;
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        if (rc != SQLITE_DONE) {
            if (m_error.isEmpty()) m_error = message();
            return 0;
        }
        return sqlite3_last_insert_rowid(m_db);
    }
    QString error() const { return m_error; }

private:
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
    int m_column = 0;
    QString m_error;
};

void closeDatabase() {
    if (Module1::db) Module1::db->close();
    Module1::db.reset();
    Module1::dbfile.reset();
}

// Writes every staged record; the statements are finalized before it returns. The failure, or
// empty.
QString write(GedcomStaging& st, const framework::DatabasePtr& db, const GedcomSaver::Progress& progress) {
    sqlite3* handle = db->handle();
    QString failure;
    auto show = [&progress](int i, int n) {
        if (progress) progress(GedcomSaver::progressText(i, n));
    };
    // Every insert goes through one prepared statement per table, inside transactions of a few
    // thousand rows; a row that cannot be written ends the import.
    int inBatch = 0;
    bool open = db->begin();
    auto written = [&] {
        if (++inBatch >= kBatch) {
            open = db->commit() && db->begin();
            inBatch = 0;
        }
        framework::yieldToEventLoop();
    };
    auto failed = [&](const Insert& insert) {
        failure = insert.error();
        return !failure.isEmpty() || !open;
    };

    Insert person(
        handle, "person",
        {"id",         "f_nafn", "s_nafn",       "f_dagur",   "f_manudur",   "f_ar",      "d_dagur",       "d_manudur",
         "d_ar",       "modir",  "fadir",        "f_stadur",  "d_stadur",    "memo",      "nobilitytitle", "nickname",
         "maidenname", "suffix", "emailprivate", "emailwork", "phonenumber", "gsmnumber", "pagernumber",   "sex"});
    const int persons = st.persons->count();
    for (int i = 1; i <= persons && !failed(person); ++i) {
        const GedcomStagedPerson* p = st.persons->get(i);
        const QString memo = p->memo == QLatin1String("'") ? QString() : p->memo;
        person.integer(p->id)
            .text(p->fNafn)
            .text(p->sNafn)
            .text(p->fDagur)
            .text(p->fManudur)
            .text(p->fAr)
            .text(p->dDagur)
            .text(p->dManudur)
            .text(p->dAr)
            .text(QString::number(p->modir))
            .text(QString::number(p->fadir))
            .text(p->fStadur)
            .text(p->dStadur)
            .text(memo)
            .text(p->nobilityTitle)
            .text(p->nickName)
            .text(p->maidenName)
            .text(p->suffix)
            .text(QString())
            .text(QString())
            .text(QString())
            .text(QString())
            .text(QString())
            .text(QString::number(p->sex))
            .run();
        if (i % 100 == 0) show(i, persons);
        written();
    }

    Insert residence(handle, "buseta", {"persid", "stadur", "fra", "til", "memo"});
    const int residences = int(st.residences.size());
    for (int i = 0; i < residences && !failed(residence); ++i) {
        const auto& r = st.residences[size_t(i)];
        residence.integer(r.persId).text(r.stadur).text(r.fra).text(r.til).text(r.memo).run();
        if (i % 100 == 0) show(i, residences);
        written();
    }

    Insert item(handle, "upplysingar",
                {"info", "texti", "persid", "fdagur", "fmanudur", "far", "tdagur", "tmanudur", "tar"});
    const int items = int(st.information.size());
    for (int i = 1; i <= items && !failed(item); ++i) {
        const auto& u = st.information[size_t(i - 1)];
        item.text(u.info.text()).text(u.texti).integer(u.persId).integer(u.fDagur).integer(u.fManudur).integer(u.fAr);
        item.integer(0).integer(0).integer(0).run();
        if (i % 100 == 0) show(i, items);
        written();
    }
    show(items, items);

    Insert marriage(handle, "giftingar",
                    {"person", "maki", "g_dagur", "g_manudur", "g_ar", "s_dagur", "s_manudur", "s_ar", "memo"});
    const int marriages = st.marriages->count();
    for (int i = 1; i <= marriages && !failed(marriage); ++i) {
        const auto g = st.marriages->get(i);
        g->setId(int(marriage.integer(g->getPersonId())
                         .integer(g->getMakiId())
                         .text(g->getGDagur())
                         .text(g->getGManudur())
                         .text(g->getGAr())
                         .text(g->getSDagur())
                         .text(g->getSManudur())
                         .text(g->getSAr())
                         .text(g->getMemo())
                         .run()));
        if (i % 100 == 0) show(i, marriages);
        written();
    }
    show(marriages, marriages);

    Insert source(handle, "heimildir", {"id", "persid", "heimild", "areydanleiki"});
    const int sources = int(st.sources.size());
    for (int i = 1; i <= sources && !failed(source); ++i) {
        const auto& h = st.sources[size_t(i - 1)];
        source.integer(i).integer(h.persId).text(h.texti).text(QStringLiteral("0")).run();
        if (i % 100 == 0) show(i, sources);
        written();
    }

    Insert medium(
        handle, "midill",
        {"langsum", "maxX", "maxY", "perstengsl", "skra", "staerdX", "staerdY", "tegund", "upplysingar", "adalmynd"});
    const int media = st.media->count();
    for (int i = 1; i <= media && !failed(medium); ++i) {
        const auto m = st.media->get(i);
        m->setId(int(medium.text(QString::number(m->getLangsum()))
                         .text(QString::number(m->getMaxX()))
                         .text(QString::number(m->getMaxY()))
                         .integer(m->getPersTengsl())
                         .text(m->getSkra())
                         .integer(m->getStaerdX())
                         .integer(m->getStaerdY())
                         .text(m->getTegund())
                         .text(m->getUpplysingar())
                         .text(QString::number(m->adalmynd))
                         .run()));
        if (i % 100 == 0) show(i, media);
        written();
    }
    for (const Insert* insert : {&person, &residence, &item, &marriage, &source, &medium})
        if (failure.isEmpty()) failure = insert->error();
    if (failure.isEmpty() && !(open && db->commit())) failure = db->errorMessage();

    return failure;
}

} // namespace

GedcomSaver::GedcomSaver(GedcomStaging& staging) : m_staging(staging) {}

bool GedcomSaver::save(const QString& target, const Progress& progress, QString* error) {
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    removeLeftovers(folder);
    // A name of our own beside the target, held by its lock file for as long as the import runs;
    // the first save creates the database there.
    ImportLock lock;
    if (!lock.acquire(folder + "/." + info.fileName() + ".XXXXXX.importing" + kLockSuffix, error)) return false;
    const QString temp = lock.path().chopped(int(std::strlen(kLockSuffix)));
    QFile::remove(temp);

    struct Undo {
        framework::FolderItemPtr previous = Module1::lndvdb;
        QString temp;
        bool done = false;
        ~Undo() {
            if (done) return;
            closeDatabase();
            removeDatabaseFiles(temp);
            Module1::lndvdb = previous;
        }
    } undo;
    undo.temp = temp;

    Module1::lndvdb = std::make_shared<framework::FolderItem>(temp);
    { EtDB connect; }
    if (!Module1::db || !Module1::db->isConnected() || !Module1::dbfile || Module1::dbfile->path() != temp) {
        if (error) *error = target;
        return false;
    }

    m_staging.dropParentLoops();
    QString failure = write(m_staging, Module1::db, progress);
    if (!failure.isEmpty()) {
        if (error) *error = failure;
        return false;
    }

    // The file stands alone (checkpointed) before it takes the target's name.
    closeDatabase();
    QFile::remove(target + "-wal");
    QFile::remove(target + "-shm");
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        if (error) *error = QString::fromStdString(ec.message());
        return false;
    }
    undo.done = true;
    Module1::lndvdb = std::make_shared<framework::FolderItem>(QFileInfo(target).absoluteFilePath());
    return true;
}
