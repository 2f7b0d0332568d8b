// Transactions: nested begin, commit and rollback (savepoints inside the outermost transaction).
#include "Database.h"

#include <QByteArray>

#include <sqlite3.h>

namespace framework {

bool Database::transactionOpen() const { return m_db && !sqlite3_get_autocommit(m_db); }

bool Database::inTransaction() const { return m_db && m_txDepth > 0; }

bool Database::runControl(const char* sql) {
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        setSqliteError(rc);
        return false;
    }
    setError(0, {});
    return true;
}

// Transactions nest: the outermost is a real transaction, inner ones are savepoints, so an inner
// rollback undoes only its own writes and leaves the outer transaction going.
bool Database::begin() {
    if (!connectedOrTold()) return false;
    if (m_txDepth == 0) {
        // A transaction begun behind our back (a raw "begin immediate" statement): nest into it.
        m_outerIsSavepoint = !sqlite3_get_autocommit(m_db);
        if (!runControl(m_outerIsSavepoint ? "SAVEPOINT eyk_tx_1" : "BEGIN")) return false;
        m_txDepth = 1;
        return true;
    }
    QByteArray sp = "SAVEPOINT eyk_tx_" + QByteArray::number(m_txDepth + 1);
    if (!runControl(sp.constData())) return false;
    ++m_txDepth;
    return true;
}

bool Database::commit() {
    if (!connectedOrTold()) return false;
    if (m_txDepth == 0) {
        if (sqlite3_get_autocommit(m_db)) {
            setError(0, {});
            return true;
        }
        return runControl("COMMIT");
    }
    if (sqlite3_get_autocommit(m_db)) {
        // SQLite ended the transaction itself after an error (out of disk, for instance): its
        // writes are gone, and saying so is the only honest answer.
        m_txDepth = 0;
        m_lastRowId = 0;
        setError(SQLITE_ABORT, QStringLiteral("the transaction was rolled back after an error"));
        return false;
    }
    if (m_txDepth > 1) {
        QByteArray sp = "RELEASE eyk_tx_" + QByteArray::number(m_txDepth);
        if (!runControl(sp.constData())) return false;
        --m_txDepth;
        return true;
    }
    if (runControl(m_outerIsSavepoint ? "RELEASE eyk_tx_1" : "COMMIT")) {
        m_txDepth = 0;
        return true;
    }
    // A commit that cannot finish is undone, so the connection is left in a known state.
    int code = m_errorCode;
    QString msg = m_errorMessage;
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_txDepth = 0;
    m_lastRowId = 0;
    setError(code, msg);
    return false;
}

bool Database::rollback() {
    if (!connectedOrTold()) return false;
    m_lastRowId = 0; // whatever was inserted is undone
    if (m_txDepth == 0) {
        if (sqlite3_get_autocommit(m_db)) {
            setError(SQLITE_ERROR, QStringLiteral("cannot rollback - no transaction is active"));
            return false;
        }
        return runControl("ROLLBACK");
    }
    if (sqlite3_get_autocommit(m_db)) {
        m_txDepth = 0;
        setError(0, {});
        return true;
    }
    if (m_txDepth > 1) {
        QByteArray sp = QByteArray::number(m_txDepth);
        bool ok = runControl(("ROLLBACK TO eyk_tx_" + sp).constData());
        if (ok) ok = runControl(("RELEASE eyk_tx_" + sp).constData());
        if (!ok) return false;
        --m_txDepth;
        return true;
    }
    bool ok = runControl(m_outerIsSavepoint ? "ROLLBACK TO eyk_tx_1" : "ROLLBACK");
    if (ok && m_outerIsSavepoint) ok = runControl("RELEASE eyk_tx_1");
    m_txDepth = 0;
    return ok;
}

} // namespace framework
