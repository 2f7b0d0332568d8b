// The connection: opening and closing the file, errors, row-write watchers and the file's versions;
// and the record sets and records that carry rows. Statements are in DatabaseStatements.cpp,
// transactions in DatabaseTransactions.cpp.
#include "Database.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Localization.h"

namespace framework {

const QString& emptyText() {
    static const QString s = QStringLiteral("");
    return s;
}

const QString& nullText() {
    static const QString s;
    return s;
}

namespace {

constexpr int kBusyTimeoutMs = 5000;

// The connections open in this process (all on the GUI thread).
std::vector<const Database*>& openDatabases() {
    static std::vector<const Database*> open;
    return open;
}

// Leading integer of a text: blanks, optional sign, digits. Saturates at the 64-bit limits.
qint64 leadingInteger(const QString& text) {
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end && (p->unicode() == ' ' || p->unicode() == '\t')) ++p;
    bool negative = false;
    if (p < end && (p->unicode() == '-' || p->unicode() == '+')) {
        negative = p->unicode() == '-';
        ++p;
    }
    quint64 value = 0;
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;
    bool overflow = false;
    for (; p < end; ++p) {
        char16_t c = p->unicode();
        if (c < '0' || c > '9') break;
        if (!overflow) {
            value = value * 10 + (c - '0');
            if (value > limit) overflow = true;
        }
    }
    if (overflow || value >= limit)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -qint64(value) : qint64(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RecordSet

RecordSet::RecordSet(QStringList columns, std::vector<QString> cells)
    : m_columns(std::move(columns)), m_cells(std::move(cells)) {
    m_exact.reserve(m_columns.size());
    m_folded.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_exact.contains(m_columns[i])) m_exact.insert(m_columns[i], i);
        QString f = m_columns[i].toCaseFolded();
        if (!m_folded.contains(f)) m_folded.insert(f, i);
    }
}

int RecordSet::recordCount() const { return m_columns.isEmpty() ? 0 : int(m_cells.size() / size_t(m_columns.size())); }

int RecordSet::columnIndex(const QString& name) const {
    // Callers spell column names as they were created nearly always: try that first, it costs
    // a hash of the name and no allocation.
    auto it = m_exact.constFind(name);
    if (it != m_exact.constEnd()) return *it;
    auto f = m_folded.constFind(name.toCaseFolded());
    int index = f == m_folded.constEnd() ? -1 : *f;
    // Remember this spelling (found or not): a list load asks the same names once per row.
    if (m_exact.size() < 4 * m_columns.size() + 64) m_exact.insert(name, index);
    return index;
}

const QString& RecordSet::cell(int row, int column0) const {
    if (row < 0 || column0 < 0 || column0 >= m_columns.size() || row >= recordCount()) return nullText();
    return m_cells[size_t(row) * size_t(m_columns.size()) + size_t(column0)];
}

QString RecordSet::field(const QString& column) const { return cell(m_row, columnIndex(column)); }

qint64 RecordSet::fieldInt(const QString& column) const { return leadingInteger(cell(m_row, columnIndex(column))); }

QString RecordSet::field(int position1) const { return cell(m_row, position1 - 1); }

qint64 RecordSet::fieldInt(int position1) const { return leadingInteger(cell(m_row, position1 - 1)); }

// ---------------------------------------------------------------------------------------------
// DatabaseRecord

void DatabaseRecord::setColumn(const QString& name, const QString& value) {
    // A text column always holds text; a never-set QString is stored as the empty text.
    QVariant v(value.isNull() ? emptyText() : value);
    for (auto& c : m_columns)
        if (c.first.compare(name, Qt::CaseInsensitive) == 0) {
            c.second = v;
            return;
        }
    m_columns.emplace_back(name, std::move(v));
}

void DatabaseRecord::setIntegerColumn(const QString& name, qint64 value) {
    QVariant v(value);
    for (auto& c : m_columns)
        if (c.first.compare(name, Qt::CaseInsensitive) == 0) {
            c.second = v;
            return;
        }
    m_columns.emplace_back(name, std::move(v));
}
// ---------------------------------------------------------------------------------------------
// Database

Database::Database(QString path) : m_path(std::move(path)) {}

Database::~Database() {
    close();
    for (PreparedStatement* p : m_prepared) p->m_db = nullptr;
}

void Database::setError(int code, const QString& message) {
    m_errorCode = code;
    m_errorMessage = code == 0 ? QString() : message;
}

void Database::setSqliteError(int rc) {
    setError(rc & 0xff, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc)));
}

namespace {

// Whether this process may write `path` (the effective ids decide, or the file-system ids where
// they differ, as they do for open()).
bool mayWrite(const QString& path, int mode) {
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

} // namespace

namespace {

// The file SQLite keeps beside the database file at `path` under `suffix`: beside the file itself
// (where `path` is a link, beside the file it leads to), as SQLite names it.
QString keptBeside(const QString& path, const char* suffix) {
    const QFileInfo info(path);
    const QString file = info.canonicalFilePath();
    return (file.isEmpty() ? info.absoluteFilePath() : file) + QLatin1String(suffix);
}

QString journalFileOf(const QString& path) { return keptBeside(path, "-journal"); }
QString logIndexFileOf(const QString& path) { return keptBeside(path, "-shm"); }

bool mayRead(const QString& path) {
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) == 0;
}

} // namespace

QString logFileOf(const QString& path) { return keptBeside(path, "-wal"); }

QString unwritableLogBeside(const QString& path) {
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString beside = keptBeside(path, suffix);
        if (QFileInfo::exists(beside) && !mayWrite(beside, W_OK)) return beside;
    }
    return {};
}

bool canWriteDatabaseFile(const QString& path) {
    const QFileInfo info(path);
    if (!mayWrite(info.absolutePath(), W_OK | X_OK)) return false;
    if (!info.exists()) return true;
    return mayWrite(info.absoluteFilePath(), W_OK) && unwritableLogBeside(path).isEmpty();
}

bool interruptedSaveBeside(const QString& path) {
    // SQLite takes a journal for one that must be rolled back when its header is not zeroed (and
    // no connection holds the file for writing): its first byte is then never 0.
    QFile journal(journalFileOf(path));
    if (journal.size() <= 0) return false;
    // A journal this user may not read is one SQLite must roll back too, as far as it can tell; one
    // SQLite holds open in this process (the guard refuses other opens of it) is a save going on.
    if (!journal.open(QIODevice::ReadOnly)) return !mayRead(journal.fileName());
    char first = 0;
    return journal.read(&first, 1) == 1 && first != 0;
}

QString openFailureCauseText(const QString& path, int rc) {
    const int primary = rc & 0xff;
    if (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN) return {};
    if (QFileInfo::exists(path) && !mayRead(path))
        return localizedString(QStringLiteral("Database.kFileNotReadable"),
                               QStringLiteral("this user may not read the file, so it is not read."));
    if (interruptedSaveBeside(path))
        return localizedString(
                   QStringLiteral("Database.kInterruptedSave"),
                   QStringLiteral("a journal of a save that was interrupted lies beside it (\"%1\"): until that save "
                                  "is undone the file holds a part of it, so it is not read. Opening the file once in "
                                  "Eyk with the file, its journal and their folder writable undoes that save (where "
                                  "they are not yours, copy the file together with its journal into a folder of yours "
                                  "first); the file then holds what was saved before it."))
            .arg(QDir::toNativeSeparators(journalFileOf(path)));
    // A log, or the log's index, that this user may not read: the file is only read through both.
    struct Unreadable {
        const char* suffix;
        const char* key;
        const char* text;
    };
    static const Unreadable kUnreadable[] = {
        {"-wal", "Database.kLogNotReadable",
         "a log of saved changes lies beside it (\"%1\"), left by a program that used the file, and the file can "
         "only be read together with it, but this user may not read the log. Let this user read it (or read the "
         "file as the user it belongs to), and try again."},
        {"-shm", "Database.kLogIndexNotReadable",
         "the index of the log of saved changes beside it (\"%1\") cannot be read by this user, and the file can "
         "only be read together with its log through that index. Let this user read and write the index (or read "
         "the file as the user it belongs to), and try again."},
    };
    for (const Unreadable& u : kUnreadable) {
        const QString beside = keptBeside(path, u.suffix);
        if (QFileInfo::exists(beside) && !mayRead(beside))
            return localizedString(QString::fromLatin1(u.key), QString::fromUtf8(u.text))
                .arg(QDir::toNativeSeparators(beside));
    }
    return {};
}

namespace {

// Opens the file at the absolute path `absolute` read-only, as a URI with `query`.
int openReadOnlyUri(const QString& absolute, const char* query, sqlite3** out) {
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(absolute, "/") + query;
    const int rc =
        sqlite3_open_v2(uri.constData(), out, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    if (*out) sqlite3_busy_timeout(*out, kBusyTimeoutMs);
    return rc;
}

// Whether SQLite's write-ahead log of the file at `absolute` is there.
bool logExists(const QString& absolute) { return QFileInfo::exists(logFileOf(absolute)); }

// The name of SQLite's VFS that takes no locks; a connection through it reads without locks.
constexpr char kLocklessVfs[] = "unix-none";

// A file in write-ahead-log mode with no log beside it, opened to be read as it stands: *out is
// that connection. Read as usual, SQLite would make the log and its index beside such a file even
// for a read-only connection, and leave them, with the file's permissions: a file that reads
// only would then refuse every write once made writable. With no log beside it, no connection has
// it open (each keeps the log while it has the file open), and one that opens it later writes into
// a log of its own: the file itself changes only when a checkpoint copies that log back, after a
// thousand pages or when the last connection closes. So the file is read taking no locks (a reader
// that reads it over a while checks that it stayed so: ReadSnapshot). *out is
// null for any other file (a log beside it, rollback-journal mode, a journal of an interrupted save
// beside it, whose half-written pages must never be read); SQLite's code when the file is not a
// database, refused before anything could be made (*out then set, to be closed).
int openLoglessWalFile(const QString& absolute, sqlite3** out) {
    *out = nullptr;
    if (logExists(absolute) || interruptedSaveBeside(absolute)) return SQLITE_OK;
    // A first look that can change nothing, to learn the file's journal mode from its header (read
    // through SQLite's own handle of the file, never opened by anyone else).
    int rc = openReadOnlyUri(absolute, "?immutable=1", out);
    if (rc == SQLITE_OK) rc = sqlite3_exec(*out, "pragma schema_version", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_file* file = nullptr;
    unsigned char header[20] = {};
    if (sqlite3_file_control(*out, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods)
        file->pMethods->xRead(file, header, int(sizeof header), 0); // a short file reads as zeros
    // Bytes 18 and 19 are 2 in a file in write-ahead-log mode.
    if (header[18] == 2 || header[19] == 2) return SQLITE_OK;
    sqlite3_close(*out);
    *out = nullptr;
    return SQLITE_OK;
}

// A file with a log beside it, read with the log. Reading a log takes an index of it: SQLite makes
// one beside the file (with the file's permissions) where none is there. Where this process cannot
// write the file or its folder, that index could not be made, or would be left read-only and refuse
// every write once the file is made writable: the log is then read with an index in memory, which
// SQLite keeps only for a connection in exclusive locking mode, set before its first read, through
// the VFS that takes no locks (the file is only read; a reader that reads it over a while checks
// that it stayed so: ReadSnapshot). Nothing is made beside the file, and a connection that only
// reads never folds the log back. Any other file is read under SQLite's usual locks.
int openWithLog(const QString& absolute, sqlite3** out) {
    if (!logExists(absolute) || QFileInfo::exists(logIndexFileOf(absolute)) || canWriteDatabaseFile(absolute))
        return openReadOnlyUri(absolute, "?mode=ro", out);
    const QByteArray query = QByteArray("?mode=ro&vfs=") + kLocklessVfs;
    int rc = openReadOnlyUri(absolute, query.constData(), out);
    if (rc == SQLITE_OK) rc = sqlite3_exec(*out, "pragma locking_mode=exclusive", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_db_config(*out, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return rc;
}

} // namespace

int openUntouchedHandle(const QString& path, sqlite3** out) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const int rc = openLoglessWalFile(absolute, out);
    if (rc != SQLITE_OK || *out) return rc;
    // A file in rollback-journal mode: a read-only connection reads it under SQLite's usual locks
    // and makes nothing beside it (a journal of an interrupted save beside it, it refuses to read).
    // A file with a log beside it is open elsewhere (or was left so by a crash): it is read with its
    // log, as any reader must.
    return openWithLog(absolute, out);
}

int openReadOnlyHandle(const QString& path, sqlite3** out) {
    *out = nullptr;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A file this process may write is read under SQLite's locks: a log and index made beside it
    // can be written, and the writing connection that follows (or the next one) takes them over and
    // removes them when it closes.
    if (canWriteDatabaseFile(absolute)) return openReadOnlyUri(absolute, "?mode=ro", out);
    const int rc = openLoglessWalFile(absolute, out);
    if (rc != SQLITE_OK || *out) return rc;
    // One in rollback-journal mode in a folder where nothing can be made is read as it stands, but
    // for one with a journal of an interrupted save beside it: read as it stands, it would show the
    // half-written save; SQLite refuses to read that one. A file with a log beside it is read with
    // its log.
    const bool asItStands = !mayWrite(QFileInfo(absolute).absolutePath(), W_OK | X_OK) && !logExists(absolute) &&
                            !interruptedSaveBeside(absolute);
    return asItStands ? openReadOnlyUri(absolute, "?immutable=1", out) : openWithLog(absolute, out);
}

QString Database::readOnlyRefusal() {
    return QStringLiteral("the database file is open read-only: nothing can be changed in it");
}

bool Database::openFailed(sqlite3* db, int rc) {
    // Where what stops it is known (the file's permissions, a file beside it), the message names it.
    QString message = openFailureCauseText(m_path, db ? sqlite3_extended_errcode(db) : rc);
    if (message.isEmpty()) message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    setError(rc & 0xff, message);
    return false;
}

bool Database::open(OpenMode mode) {
    close();
    m_readOnly = false;
    if (m_path.isEmpty()) {
        setError(SQLITE_CANTOPEN, QStringLiteral("no database file given"));
        return false;
    }
    QFileInfo info(m_path);
    if (mode != OpenMode::Create && !info.isFile()) {
        setError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
        return false;
    }
    if (info.isDir()) {
        setError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file: it is a folder"));
        return false;
    }
    sqlite3* db = nullptr;
    int rc;
    if (mode == OpenMode::ReadOnly) {
        rc = openReadOnlyHandle(m_path, &db);
    } else if (mode == OpenMode::Untouched) {
        rc = openUntouchedHandle(m_path, &db);
    } else {
        // One connection is only ever used from the GUI thread (cooperative threads included), so
        // it needs no mutex of its own: every column read would otherwise lock one.
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0);
        rc = sqlite3_open_v2(m_path.toUtf8().constData(), &db, flags, nullptr);
    }
    if (rc != SQLITE_OK) return openFailed(db, rc);
    m_db = db;
    m_readOnly = mode == OpenMode::ReadOnly || mode == OpenMode::Untouched;
    static quint64 nextSerial = 0;
    m_serial = ++nextSerial;
    sqlite3_update_hook(m_db, &Database::rowWritten, this);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // A file that is not a database opens fine; reading its schema is what tells.
    rc = sqlite3_exec(m_db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3* failed = std::exchange(m_db, nullptr);
        return openFailed(failed, rc);
    }
    if (!m_readOnly) {
        // WAL: a commit costs no fsync and a crash never corrupts the file. A file on a medium that
        // cannot hold WAL keeps its journal mode; that is not an error.
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    // A page cache that holds a large family's file, so repeated list loads do not read it again.
    sqlite3_exec(m_db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    m_txDepth = 0;
    m_lastRowId = 0;
    m_identity = identityOfOpenFile();
    setError(0, {});
    openDatabases().push_back(this);
    return true;
}

bool Database::createDatabaseFile() { return open(OpenMode::Create); }

bool Database::connect() { return open(OpenMode::Existing); }

bool Database::connectReadOnly() { return open(OpenMode::ReadOnly); }

bool Database::connectUntouched() { return open(OpenMode::Untouched); }

bool Database::readsWithoutLocks() const {
    if (!m_db) return false;
    const char* file = sqlite3_db_filename(m_db, "main");
    const char* vfs = sqlite3_uri_parameter(file, "vfs");
    return sqlite3_uri_boolean(file, "immutable", 0) || (vfs && qstrcmp(vfs, kLocklessVfs) == 0);
}

QStringList Database::openPaths() {
    QStringList paths;
    for (const Database* db : openDatabases()) paths << db->path();
    return paths;
}

Database::FileIdentity Database::identityAt(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino)};
}

Database::FileIdentity Database::identityOfOpenFile() const {
    // What the name leads to once SQLite holds the file open, unless SQLite's own look at the inode
    // of the file it holds tells that the name leads elsewhere by then.
    const FileIdentity atName = identityAt(m_path);
    int moved = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) return {};
    return atName;
}

namespace {

// Folds the write-ahead log of a writing connection's file back into it (never waiting for another
// connection) and closes the connection: the last one of the file to close removes the log and
// its index.
void foldAndClose(sqlite3* handle) {
    sqlite3_busy_timeout(handle, 0);
    sqlite3_exec(handle, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close_v2(handle);
}

// Writing connections closed while a read-only connection of this process read the same file:
// each is folded and closed when the last of those readings ends (or when the process ends).
struct LeftConnection {
    sqlite3* handle;
    Database::FileIdentity file;
};
struct LeftConnections {
    std::vector<LeftConnection> list;
    ~LeftConnections() {
        for (const LeftConnection& left : list) foldAndClose(left.handle);
    }
};
std::vector<LeftConnection>& leftConnections() {
    static LeftConnections left;
    return left.list;
}

// Whether a read-only connection of this process has `file` open.
bool readerOf(const Database::FileIdentity& file) {
    return file.known && std::ranges::any_of(openDatabases(), [&](const Database* db) {
               return db->isReadOnly() && db->fileIdentity() == file;
           });
}

// Folds and closes the connections left whose file no reading of this process has open any more.
void foldLeftConnections() {
    auto& left = leftConnections();
    for (size_t i = 0; i < left.size();) {
        if (readerOf(left[i].file)) {
            ++i;
            continue;
        }
        sqlite3* handle = left[i].handle;
        left.erase(left.begin() + std::ptrdiff_t(i));
        foldAndClose(handle);
    }
}

} // namespace

void Database::close() {
    if (!m_db) return;
    sqlite3_finalize(m_versionsStmt);
    m_versionsStmt = nullptr;
    finalizeCachedStatements();
    for (PreparedStatement* p : m_prepared) {
        sqlite3_finalize(p->m_st);
        p->m_st = nullptr;
    }
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_txDepth = 0;
    sqlite3* handle = std::exchange(m_db, nullptr);
    sqlite3_update_hook(handle, nullptr, nullptr);
    std::erase(openDatabases(), this);
    // Fold the write-ahead log back into the file, so the file stands alone once closed. A read-only
    // connection cannot fold it, and one that reads the file (an export's reading, its transaction
    // open) keeps a fold from completing and the log from being removed; closing must not wait for
    // it: this connection is kept, apart, and folds the log when the last such reading has ended. A
    // writing connection of this process that stays open folds it when it closes in turn.
    if (m_readOnly) {
        sqlite3_close_v2(handle);
    } else if (readerOf(m_identity)) {
        leftConnections().push_back({handle, m_identity});
    } else {
        foldAndClose(handle);
    }
    foldLeftConnections();
}

void Database::rowWritten(void* self, int, const char*, const char* table, qint64 rowid) {
    for (const auto& w : static_cast<Database*>(self)->m_rowWatchers) w.second(table, rowid);
}

int Database::watchRowWrites(RowWriteWatcher watcher) {
    const int token = m_nextWatchToken++;
    m_rowWatchers.emplace_back(token, std::move(watcher));
    return token;
}

void Database::unwatchRowWrites(int token) {
    std::erase_if(m_rowWatchers, [token](const auto& w) { return w.first == token; });
}

Database::FileVersions Database::readVersions() {
    FileVersions v;
    if (!m_db) return v;
    if (!m_versionsStmt &&
        sqlite3_prepare_v2(m_db, "select data_version, schema_version from pragma_data_version, pragma_schema_version",
                           -1, &m_versionsStmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_versionsStmt);
        m_versionsStmt = nullptr;
        return v;
    }
    if (sqlite3_step(m_versionsStmt) == SQLITE_ROW) {
        v.others = sqlite3_column_int64(m_versionsStmt, 0);
        v.schema = sqlite3_column_int64(m_versionsStmt, 1);
    }
    sqlite3_reset(m_versionsStmt);
    return v;
}

Database::FileVersions Database::fileVersions() { return readVersions(); }

} // namespace framework
