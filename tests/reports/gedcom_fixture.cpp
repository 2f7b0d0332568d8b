/*
 * Points the program's global database at a file in the test's temporary folder and writes rows
 * over that same connection, so program code using `Module1::db` sees them. `SetUp` has to succeed
 * first, since every insert and id lookup goes through `Module1::db`. The reading half needs no
 * database: `record` searches the list that `readLines` returns.
 */
#include "gedcom_fixture.h"

#include <QCoreApplication>
#include <QFile>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "model/EtDB.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "scratch_database.h"

namespace gedcomtest {

void GedcomDbTest::SetUp() {
    testsupport::useProgramResources(&ui);
    // Set before the `EtDB` below is made, whose construction leaves `Module1::db` connected after
    // the temporary is gone.
    Module1::lndvdb = std::make_shared<framework::FolderItem>(dir.filePath(QStringLiteral("family.eyk")));
    { EtDB connect; }
    ASSERT_TRUE(Module1::db && Module1::db->isConnected());
}

void GedcomDbTest::TearDown() { testsupport::releaseDatabase(); }

void GedcomDbTest::exec(const QString& sql, const QVariantList& params) {
    ASSERT_TRUE(Module1::db->execute(sql, params)) << Module1::db->errorMessage().toStdString();
}

int GedcomDbTest::addPerson(const std::map<QString, QVariant>& columns) {
    std::map<QString, QVariant> all;
    for (const char* c : {"f_nafn", "s_nafn", "f_dagur", "f_manudur", "f_ar", "d_dagur", "d_manudur", "d_ar",
                          "f_stadur", "d_stadur", "memo", "nobilitytitle", "nickname", "maidenname", "suffix"})
        all[QString::fromLatin1(c)] = QString();
    all[QStringLiteral("fadir")] = 0;
    all[QStringLiteral("modir")] = 0;
    all[QStringLiteral("sex")] = 0;
    // Given values replace the defaults, and a name not among them is added as a further column.
    for (const auto& [k, v] : columns) all[k] = v;
    framework::DatabaseRecord r;
    for (const auto& [name, value] : all) {
        // Only a variant holding an `int` is stored as an integer; other types go in as their
        // text.
        if (value.typeId() == QMetaType::Int)
            r.setIntegerColumn(name, value.toInt());
        else
            r.setColumn(name, value.toString());
    }
    // EXPECT, because ASSERT can't be used in a function returning a value.
    EXPECT_TRUE(Module1::db->insertRecord(QStringLiteral("person"), r)) << Module1::db->errorMessage().toStdString();
    return int(Module1::db->lastRowId());
}

int GedcomDbTest::addPerson(const QString& first, const QString& last, int father, int mother, int sex) {
    return addPerson({{"f_nafn", first}, {"s_nafn", last}, {"fadir", father}, {"modir", mother}, {"sex", sex}});
}

int GedcomDbTest::addMarriage(int person, int maki) {
    exec(QStringLiteral("insert into giftingar (person, maki) values (?, ?)"), {person, maki});
    return int(Module1::db->lastRowId());
}

void GedcomDbTest::onFiber(const std::function<void()>& body) {
    framework::FunctionThread fiber(body);
    // `fiber` is a local, so this waits until the body has ended before leaving.
    fiber.Run();
    while (fiber.isRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QStringList GedcomDbTest::readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and ""; the last is no line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList GedcomDbTest::record(const QStringList& lines, const QString& head) {
    QStringList out;
    const qsizetype at = lines.indexOf(head);
    if (at < 0) return out;
    out << lines[at];
    // Stops before the next level-0 line, or at the end of the list.
    for (qsizetype i = at + 1; i < lines.size() && !lines[i].startsWith(QLatin1String("0 ")); ++i) out << lines[i];
    return out;
}

} // namespace gedcomtest
