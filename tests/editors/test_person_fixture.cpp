/*
 * Gives each test its own database file and puts shared program state back afterwards. SetUp
 * points the Module1 globals at a file in the test's temporary directory and connects. The row
 * helpers then go through Module1::db, so they need that connection. Tests typically dump a row,
 * act on it, dump it again and compare the two maps.
 */
#include "test_person_fixture.h"

#include <QApplication>
#include <QTimer>

#include "editors/winEinstaklingur.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "scratch_database.h"

namespace persontest {

void PersonDbTest::SetUp() {
    testsupport::useProgramResources(&ui);
    Module1::lndvdb = std::make_shared<framework::FolderItem>(dir.filePath(QStringLiteral("test.eyk")));
    Module1::activePerson = nullptr;
    Module1::setPersonulisti(nullptr);
    // Both choosers are program-wide, so they are saved here for TearDown to restore; a test can
    // replace them without affecting the next one.
    m_newPersonChooser = winEinstaklingur::newPersonChooser();
    m_searchChooser = winEinstaklingur::searchChooser();
    { EtDB connect; }
    // The connection has to outlast the scoped EtDB object. If this fails, the test body is
    // skipped but TearDown still runs.
    ASSERT_TRUE(Module1::db && Module1::db->isConnected());
}

void PersonDbTest::TearDown() {
    Window1::destroyInstance();
    QApplication::processEvents();
    window1Links() = Window1Links{};
    winEinstaklingur::newPersonChooser() = m_newPersonChooser;
    winEinstaklingur::searchChooser() = m_searchChooser;
    Module1::activePerson = nullptr;
    Module1::setPersonulisti(nullptr);
    testsupport::releaseDatabase();
}

int PersonDbTest::addRow(const std::map<QString, QString>& columns) {
    framework::DatabaseRecord r;
    for (const auto& [name, value] : columns) r.setColumn(name, value);
    // A failed insert is recorded with the database's message, but the test carries on.
    EXPECT_TRUE(Module1::db->insertRecord(QStringLiteral("person"), r)) << Module1::db->errorMessage().toStdString();
    return int(Module1::db->lastRowId());
}

int PersonDbTest::addFull(const std::map<QString, QString>& columns) {
    std::map<QString, QString> all;
    for (const char* c :
         {"f_nafn", "s_nafn",       "f_dagur",   "f_manudur",   "f_ar",          "d_dagur",    "d_manudur",
          "d_ar",   "f_stadur",     "d_stadur",  "memo",        "nobilitytitle", "nickname",   "maidenname",
          "suffix", "emailprivate", "emailwork", "phonenumber", "gsmnumber",     "pagernumber"})
        all[QString::fromLatin1(c)] = QString();
    all[QStringLiteral("fadir")] = QStringLiteral("0");
    all[QStringLiteral("modir")] = QStringLiteral("0");
    all[QStringLiteral("sex")] = QStringLiteral("0");
    // Applied last so the caller wins: passing sex as "1" replaces the "0" set above.
    for (const auto& [k, v] : columns) all[k] = v;
    return addRow(all);
}

int PersonDbTest::addPerson(const QString& first, const QString& last, int father, int mother) {
    return addFull(
        {{"f_nafn", first}, {"s_nafn", last}, {"fadir", QString::number(father)}, {"modir", QString::number(mother)}});
}

RowDump PersonDbTest::dump(int id) {
    RowDump d;
    auto rs = Module1::db->select(QStringLiteral("select * from person where id = ?"), {id});
    // A failed query and a missing id both give an empty map.
    if (!rs || rs->recordCount() == 0) return d;
    for (int c = 0; c < rs->columnCount(); ++c) {
        const QString& v = rs->cell(0, c);
        // The marker keeps NULL distinct from empty text, so a change from one to the other shows
        // up in changedColumns.
        d[rs->columns()[c]] = v.isNull() ? QStringLiteral("<NULL>") : v;
    }
    return d;
}

int PersonDbTest::personCount() {
    auto rs = Module1::db->select(QStringLiteral("select count(*) from person"));
    rs->moveFirst();
    // fieldInt counts columns from 1, unlike the zero-based cell() used in dump.
    return int(rs->fieldInt(1));
}

QStringList PersonDbTest::changedColumns(const RowDump& before, const RowDump& after) {
    QStringList out;
    // Only columns in the later dump are examined, so an empty one yields no changes.
    for (const auto& [k, v] : after) {
        auto it = before.find(k);
        if (it == before.end() || it->second != v) out << k;
    }
    return out;
}

void PersonDbTest::whenModal(const std::function<void(QWidget*)>& action, int afterMs) {
    // Polls until a modal window other than the one active now is showing, then acts once.
    QWidget* current = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    // The delay is also the polling gap: 50 checks at about 50 ms, 100 ms and so on.
    timer->setInterval(afterMs > 0 ? afterMs : 5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, current, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == current || !modal->isVisible()) return;
        // Stopped before acting, because the action may open a nested modal loop in which a
        // running timer would fire again.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

} // namespace persontest
