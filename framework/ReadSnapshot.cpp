#include "framework/ReadSnapshot.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

#include "framework/Localization.h"

namespace framework {

namespace {

// The first column of the one row a pragma gives, as text; a null text when it gives none or fails.
QString pragmaText(sqlite3* h, const char* sql) {
    sqlite3_stmt* st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out = QString::fromUtf8(t ? t : "");
    }
    sqlite3_finalize(st);
    return out;
}

} // namespace

bool DatabaseFileStamp::Stamp::operator==(const Stamp& o) const {
    if (exists != o.exists) return false;
    return !exists || (dev == o.dev && ino == o.ino && size == o.size && changed.tv_sec == o.changed.tv_sec &&
                       changed.tv_nsec == o.changed.tv_nsec);
}

DatabaseFileStamp::Stamp DatabaseFileStamp::of(const QString& path) {
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.changed = st.st_ctim;
    return s;
}

DatabaseFileStamp::DatabaseFileStamp(const QString& path) : m_file(of(path)), m_log(of(logFileOf(path))) {}

bool DatabaseFileStamp::unchangedSince(const DatabaseFileStamp& earlier) const {
    if (!(m_file == earlier.m_file)) return false;
    if (m_log == earlier.m_log) return true;
    // A checkpoint of what was committed into a new log shows in the file's own stamp.
    return !earlier.m_log.exists && m_log.exists && m_log.size == 0;
}

ReadSnapshot::ReadSnapshot(const Database& opened)
    : m_db(std::make_shared<Database>(opened.path())),
      m_ownWritesGoOn(!opened.isReadOnly()),
      m_opened(opened.fileIdentity()) {}

ReadSnapshot::~ReadSnapshot() {
    end();
    m_db->close();
}

bool ReadSnapshot::begin() {
    // Taken before SQLite reads anything of the file: what it reads later is checked against it.
    m_before = DatabaseFileStamp(m_db->path());
    // Nothing of a file the name leads to in place of the one open is read; the name is looked at
    // again once the connection holds the file, for a file put there in between.
    if (!ofOpenedFile(Database::identityAt(m_db->path()))) return false;
    if (!m_db->connectUntouched()) return false;
    if (!ofOpenedFile(m_db->fileIdentity())) {
        m_db->close();
        return false;
    }
    sqlite3* h = m_db->handle();
    // A reader of the whole file reads each page about once: a page cache of a quarter of the size
    // the program's connection keeps serves it as fast.
    sqlite3_exec(h, "pragma cache_size=-16384", nullptr, nullptr, nullptr);
    if (m_db->readsWithoutLocks()) {
        m_mode = Mode::Unlocked;
        return true;
    }
    if (m_ownWritesGoOn && pragmaText(h, "pragma journal_mode").toLower() != QLatin1String("wal")) {
        m_mode = Mode::DataVersion;
        m_dataVersion = m_db->fileVersions().others;
        return true;
    }
    // The transaction's first read fixes the state it reads.
    m_mode = Mode::Transaction;
    return m_db->begin() && m_db->selectEach(QStringLiteral("select count(*) from sqlite_master"), {},
                                             [](RowReader&) {});
}

bool ReadSnapshot::ofOpenedFile(const Database::FileIdentity& file) {
    m_moved = !m_opened.known || !(file == m_opened);
    return !m_moved;
}

bool ReadSnapshot::end() {
    if (m_ended >= 0) return m_ended == 1;
    bool unchanged = true;
    switch (m_mode) {
    case Mode::None: break;
    case Mode::Transaction:
        // One read transaction saw one state, whatever was committed meanwhile.
        if (m_db->isConnected()) m_db->rollback();
        break;
    case Mode::DataVersion:
        // Another connection's commit since begin() moves the version on.
        unchanged = !m_db->isConnected() || m_db->fileVersions().others == m_dataVersion;
        break;
    case Mode::Unlocked: unchanged = DatabaseFileStamp(m_db->path()).unchangedSince(m_before); break;
    }
    m_ended = unchanged ? 1 : 0;
    return unchanged;
}

QString ReadSnapshot::changedText(const QString& path) {
    return localizedString(QStringLiteral("Database.kChangedWhileRead"),
                           QStringLiteral("\"%1\" was changed while it was read: the export would mix its contents "
                                          "before and after the change, so nothing was written."))
        .arg(QDir::toNativeSeparators(path));
}

QString ReadSnapshot::movedText(const QString& path) {
    return localizedString(QStringLiteral("Database.kMovedSinceOpened"),
                           QStringLiteral("\"%1\" was moved or replaced by another file since it was opened: the "
                                          "export would not be of the family file open in the program, so nothing "
                                          "was written."))
        .arg(QDir::toNativeSeparators(path));
}

QString ReadSnapshot::failureText() {
    if (m_moved) return movedText(m_db->path());
    const QString reason = m_db->errorMessage();
    if (!end()) return changedText(m_db->path());
    return localizedString(QStringLiteral("Database.kCouldNotRead"), QStringLiteral("Could not read \"%1\": %2"))
        .arg(QDir::toNativeSeparators(m_db->path()), reason);
}

} // namespace framework
