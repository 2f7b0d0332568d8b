/*
 * Builds the data the model tests run on. TempDatabase points Module1::lndvdb at a file in its own
 * temporary folder and connects through a short-lived EtDB; the row builders insert straight into
 * Module1::db, so they need that connection first. The person, marriage and media builders return
 * the id of the row they wrote, and tree() feeds such ids into later rows as father and mother, so
 * parents come before their children. The recorder is one object shared by the whole program and
 * keeps its contents until it is reset.
 */
#include "model/fixtures.h"

#include <QDir>
#include <QImage>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "model/EtDB.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"

namespace modeltest {

RecordingUi& recorder() {
    static RecordingUi r;
    return r;
}

void installRecordingUi() { framework::setUi(&recorder()); }

TempDatabase::TempDatabase() {
    m_previous = Module1::lndvdb;
    m_path = m_dir.filePath(QStringLiteral("test.eyk"));
    // An existing preferences object is kept, but the defaults are applied each time, so values
    // set by an earlier test do not carry over.
    if (!Module1::preferences) Module1::preferences = std::make_shared<EtPreferences>();
    Module1::preferences->setDefaults();
    Module1::lndvdb = std::make_shared<framework::FolderItem>(m_path);
    Module1::tracetafla = std::make_shared<framework::Dictionary<QVariant>>();
    { EtDB connect; }
    // Comes last, so that whatever connecting asked of the UI is not counted in the test.
    recorder().reset();
}

TempDatabase::~TempDatabase() {
    // Leave no connection to a file that is about to be removed.
    if (Module1::db) Module1::db->close();
    Module1::db.reset();
    Module1::dbfile.reset();
    Module1::lndvdb = m_previous; // a new connection to it is made on the next use
}

void execOrFail(const QString& sql, const QVariantList& params) {
    ASSERT_TRUE(Module1::db);
    ASSERT_TRUE(Module1::db->execute(sql, params))
        << sql.toStdString() << ": " << Module1::db->errorMessage().toStdString();
}

void TempDatabase::exec(const QString& sql, const QVariantList& params) { execOrFail(sql, params); }

// Gives -1 when there is no row. Fields are counted from 1 here, unlike the columns of cell(),
// which start at 0.
qint64 TempDatabase::scalar(const QString& sql, const QVariantList& params) {
    auto rs = Module1::db->select(sql, params);
    if (!rs || rs->recordCount() == 0) return -1;
    rs->moveFirst();
    return rs->fieldInt(1);
}

QString TempDatabase::text(const QString& sql, const QVariantList& params) {
    auto rs = Module1::db->select(sql, params);
    // A marker text keeps a missing row apart from a row whose value is empty.
    if (!rs || rs->recordCount() == 0) return QStringLiteral("<no row>");
    rs->moveFirst();
    return rs->field(1);
}

int addPerson(const PersonRow& p) {
    framework::DatabaseRecord r;
    if (p.id > 0) r.setIntegerColumn(QStringLiteral("id"), p.id);
    r.setColumn(QStringLiteral("f_nafn"), p.first);
    r.setColumn(QStringLiteral("s_nafn"), p.last);
    r.setColumn(QStringLiteral("f_dagur"), p.fDay);
    r.setColumn(QStringLiteral("f_manudur"), p.fMonth);
    r.setColumn(QStringLiteral("f_ar"), p.fYear);
    r.setColumn(QStringLiteral("d_dagur"), p.dDay);
    r.setColumn(QStringLiteral("d_manudur"), p.dMonth);
    r.setColumn(QStringLiteral("d_ar"), p.dYear);
    r.setIntegerColumn(QStringLiteral("fadir"), p.father);
    r.setIntegerColumn(QStringLiteral("modir"), p.mother);
    r.setColumn(QStringLiteral("f_stadur"), p.place);
    EXPECT_TRUE(Module1::db->insertRecord(QStringLiteral("person"), r)) << Module1::db->errorMessage().toStdString();
    // Read back from the database instead of taken from p.id, so it also holds when p.id is 0 and
    // the database chose the id.
    return int(Module1::db->lastRowId());
}

int addMarriage(int person, int maki, const QString& gDay, const QString& gMonth, const QString& gYear, int id) {
    framework::DatabaseRecord r;
    if (id > 0) r.setIntegerColumn(QStringLiteral("id"), id);
    r.setIntegerColumn(QStringLiteral("person"), person);
    r.setIntegerColumn(QStringLiteral("maki"), maki);
    r.setColumn(QStringLiteral("g_dagur"), gDay);
    r.setColumn(QStringLiteral("g_manudur"), gMonth);
    r.setColumn(QStringLiteral("g_ar"), gYear);
    EXPECT_TRUE(Module1::db->insertRecord(QStringLiteral("giftingar"), r));
    return int(Module1::db->lastRowId());
}

int addMedia(int owner, const QString& path, const QString& kind, int mainPicture) {
    framework::DatabaseRecord r;
    r.setIntegerColumn(QStringLiteral("perstengsl"), owner);
    r.setColumn(QStringLiteral("skra"), path);
    r.setColumn(QStringLiteral("tegund"), kind);
    // Stored as text, since adalmynd is a varchar column.
    r.setColumn(QStringLiteral("adalmynd"), QString::number(mainPicture));
    EXPECT_TRUE(Module1::db->insertRecord(QStringLiteral("midill"), r));
    return int(Module1::db->lastRowId());
}

QString writePicture(const QString& folder, const QString& name, int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    const QString path = QDir(folder).filePath(name);
    // No format is passed, so Qt picks it from the suffix of the name; the name needs a suffix
    // that Qt can write.
    EXPECT_TRUE(img.save(path));
    return path;
}

Family tree() {
    Family f;
    // Family's operator[] uses at(), so naming a key before its row was added throws instead of
    // quietly giving parent id 0.
    auto add = [&](const QString& key, PersonRow r) { f.ids[key] = addPerson(r); };
    add("gg", {"Gudmundur", "Eldri", "", "", "1840"});
    add("ggm", {"Gudrun", "Eldri", "", "", "1845"});
    add("g1", {"Jon", "Gudmundsson", "", "", "1870", f["gg"], f["ggm"]});
    add("g2", {"Sigga", "Gudmundsdottir", "", "", "1872", f["gg"], f["ggm"]});
    add("w1", {"Anna", "Wife", "", "", "1871"});
    add("h2", {"Bjarni", "Husband", "", "", "1869"});
    add("f", {"Pall", "Jonsson", "", "", "1900", f["g1"], f["w1"]});
    add("m", {"Maria", "Bjarnadottir", "", "", "1902", f["h2"], f["g2"]});
    add("m2", {"Helga", "Other", "", "", "1910"});
    add("f2", {"Karl", "Other", "", "", "1898"});
    // The three children go in as 1950, empty and 1890, so the order of their ids differs from the
    // order of their births.
    add("c1", {"Ari", "Palsson", "", "", "1950", f["f"], f["m"]});
    add("c2", {"Bera", "Palsdottir", "", "", "", f["f"], f["m"]});
    add("c3", {"Cecil", "Palsson", "", "", "1890", f["f"], f["m"]});
    add("hs", {"Dora", "Palsdottir", "", "", "1960", f["f"], f["m2"]});
    add("hm", {"Egill", "Karlsson", "", "", "1955", f["f2"], f["m"]});
    add("s1", {"Sara", "Spouse", "", "", "1952"});
    add("s3", {"Tomas", "Spouse", "", "", "1891"});
    add("gc1", {"Fjola", "Aradottir", "", "", "1975", f["c1"], f["s1"]});
    add("gc2", {"Gisli", "Arason", "", "", "1977", f["c1"], f["s1"]});
    // Here the child of f and m stands in the mother column, while gc1 and gc2 have c1 in the
    // father column. Finding all three grandchildren takes both columns.
    add("gc3", {"Hanna", "Tomasdottir", "", "", "1920", f["s3"], f["c3"]});
    // A fresh file numbers these few rows from 1, so no row has the id 99999.
    add("x", {"Ivar", "Orphan", "", "", "1930", 99999, 0});
    // a and b: each is the other's father.
    f.ids["a"] = addPerson({"Loop", "A", "", "", "1800"});
    f.ids["b"] = addPerson({"Loop", "B", "", "", "1801", f["a"]});
    // a was written before b had an id, so its father can only be filled in afterwards.
    Module1::db->execute(QStringLiteral("update person set fadir = ? where id = ?"), {f["b"], f["a"]});
    return f;
}

} // namespace modeltest
