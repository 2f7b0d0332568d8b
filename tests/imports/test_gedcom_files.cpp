// Real files written by other programs, imported into new databases and compared with what the
// files hold (counted here by a reading of their own, independent of the import's record classes).
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "import_fixture.h"
#include "imports/GedcomLines.h"

using GedcomCharsets::Encoding;
using importtest::ImportedDatabase;

namespace {

// What a file says, read plainly: its INDI records in order, and per family its partners and
// children.
struct FileFacts {
    QStringList persons; // xrefs in file order
    QHash<QString, int> idOf;
    struct Family {
        QString husband, wife;
        QStringList children;
    };
    std::vector<Family> families;
    QHash<QString, QString> birthYear; // xref -> year of a plain birth date
};

FileFacts factsOf(const QString& path, Encoding e) {
    FileFacts f;
    GedcomLines::FileReader reader(e);
    EXPECT_TRUE(reader.open(path));
    static const QRegularExpression record(R"(^\s*0\s+@([^@]+)@\s+(\w+))");
    static const QRegularExpression tagged(R"(^\s*(\d+)\s+(\w+)\s*(.*)$)");
    static const QRegularExpression plainDate(R"(^(\d{1,2} )?([A-Za-z]{3} )?(\d{4})\s*$)");
    QString kind, xref, event;
    QStringView view;
    while (reader.next(view)) {
        const QString line = view.toString();
        if (auto m = record.match(line); m.hasMatch()) {
            kind = m.captured(2);
            xref = m.captured(1);
            if (kind == "INDI") {
                f.idOf.insert(xref, int(f.persons.size()) + 1);
                f.persons << xref;
            } else if (kind == "FAM") {
                f.families.push_back({});
            }
            continue;
        }
        if (line.trimmed().startsWith('0')) {
            kind.clear();
            continue;
        }
        const auto m = tagged.match(line);
        if (!m.hasMatch()) continue;
        const QString level = m.captured(1), tag = m.captured(2), value = m.captured(3);
        if (level == "1") event = tag;
        if (kind == "FAM" && level == "1") {
            const QString ref = GedcomLines::pointer(value);
            if (tag == "HUSB") f.families.back().husband = ref;
            if (tag == "WIFE") f.families.back().wife = ref;
            if (tag == "CHIL" && !ref.isEmpty()) f.families.back().children << ref;
        }
        if (kind == "INDI" && level == "2" && tag == "DATE" && event == "BIRT" && !f.birthYear.contains(xref)) {
            if (auto d = plainDate.match(value); d.hasMatch()) f.birthYear.insert(xref, d.captured(3));
        }
    }
    return f;
}

QStringList filesOfFolder() {
    const QString readme = importtest::realFile("README.md");
    if (readme.isEmpty()) return {};
    QStringList out;
    for (const QFileInfo& fi : QDir(QFileInfo(readme).absolutePath()).entryInfoList({"*.ged", "*.GED"}, QDir::Files))
        out << fi.absoluteFilePath();
    return out;
}

// Compares the imported database with the facts: persons, children's parents, couples and birth
// years; returns the number of children linked.
int compareWithFile(ImportedDatabase& db, const FileFacts& f, const QString& name) {
    EXPECT_EQ(db.scalar("select count(*) from person"), f.persons.size()) << qPrintable(name);
    // Parents: a later family overwrites the parent it knows.
    QHash<int, std::pair<int, int>> parents;
    QSet<QString> couples;
    for (const auto& fam : f.families) {
        const int h = f.idOf.value(fam.husband), w = f.idOf.value(fam.wife);
        for (const QString& c : fam.children) {
            const int child = f.idOf.value(c);
            if (!child || (!h && !w)) continue;
            auto& p = parents[child];
            if (h) p.first = h;
            if (w) p.second = w;
        }
        if (h) couples << QString("%1|%2").arg(h).arg(w);
    }
    int linked = 0;
    for (auto it = parents.begin(); it != parents.end(); ++it) {
        const QString row = db.rows(QString("select fadir, modir from person where id = %1").arg(it.key())).value(0);
        EXPECT_EQ(row, QString("%1|%2").arg(it->first).arg(it->second)) << qPrintable(name) << " person " << it.key();
        if (row == QString("%1|%2").arg(it->first).arg(it->second)) ++linked;
    }
    EXPECT_EQ(db.scalar("select count(*) from person where fadir > 0 or modir > 0"), parents.size())
        << qPrintable(name);
    const QStringList stored = db.rows("select person, maki from giftingar");
    EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()), couples) << qPrintable(name);
    EXPECT_EQ(stored.size(), qsizetype(std::count_if(f.families.begin(), f.families.end(),
                                                     [&](const auto& fam) { return f.idOf.value(fam.husband) > 0; })))
        << qPrintable(name);
    int years = 0;
    for (auto it = f.birthYear.begin(); it != f.birthYear.end(); ++it) {
        const int id = f.idOf.value(it.key());
        if (f.persons.indexOf(it.key()) != id - 1) continue; // a repeated xref
        EXPECT_EQ(db.text("select f_ar from person where id = ?", {id}).toInt(), it.value().toInt())
            << qPrintable(name) << " " << id;
        ++years;
    }
    EXPECT_TRUE(f.birthYear.isEmpty() || years > 0) << qPrintable(name);
    return linked;
}

} // namespace

// Every file of the folder imports into a new database, with one person per INDI record.
TEST(GedcomFiles, EveryFileImports) {
    const QStringList files = filesOfFolder();
    if (files.isEmpty()) GTEST_SKIP() << "no test data folder";
    EXPECT_GE(files.size(), 60);
    for (const QString& path : files) {
        const Encoding e = importtest::encodingOf(path);
        ImportedDatabase db(path, e);
        EXPECT_TRUE(db.ok()) << qPrintable(path);
        EXPECT_EQ(db.scalar("select count(*) from person"), factsOf(path, e).persons.size()) << qPrintable(path);
    }
}

// The larger files: the database holds what the file holds.
TEST(GedcomFiles, LargerFilesMatchTheirDatabase) {
    const char* names[] = {"Hasselblatt.ged", "Queen.ged",    "ROYALS.GED",      "pres2020.ged",
                           "sample551_3.ged", "schweiss.ged", "william1.ged",    "webprowett.ged",
                           "willis.ged",      "DFR0905.GED",  "Rosauer_all.ged", "sample551_1.ged"};
    for (const char* name : names) {
        REQUIRE_REAL_FILE(path, name);
        const Encoding e = importtest::encodingOf(path);
        const FileFacts f = factsOf(path, e);
        ASSERT_GT(f.persons.size(), 100) << name;
        ImportedDatabase db(path, e);
        ASSERT_TRUE(db.ok()) << name;
        EXPECT_GT(compareWithFile(db, f, name), 50) << name;
    }
}

// ANSEL.GED: one family of 33 children, keys that are words; all 35 persons linked, and every
// letter decoded (no replacement character, marks composed after their letter).
TEST(GedcomFiles, AnselFileLinksEveryPerson) {
    REQUIRE_REAL_FILE(path, "ANSEL.GED");
    EXPECT_EQ(importtest::encodingOf(path), Encoding::ANSEL);
    ImportedDatabase db(path, Encoding::ANSEL);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db.scalar("select count(*) from person"), 35);
    EXPECT_EQ(db.scalar("select count(*) from person where fadir = 1 and modir = 2"), 33);
    EXPECT_EQ(db.scalar("select count(*) from giftingar where person = 1 and maki = 2"), 1);
    const QString all = db.rows("select f_nafn, s_nafn, f_stadur, d_stadur from person").join('\n');
    EXPECT_FALSE(all.contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(all.contains(QString::fromUtf8("ÅB̊C̊"))) << qPrintable(all.left(400));
}

// Files of Windows programs say ANSI and are written in Windows-1252: the letters and signs of
// 0x80-0x9F reach the database as what they are, not as control characters.
TEST(GedcomFiles, AnsiFilesAreReadAsWindows1252) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ansi.ged");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "0 HEAD\r\n1 SOUR TEST\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME Ji\x9Ai /Nov\xE1k/\r\n1 BIRT\r\n"
        "2 PLAC \x8Ar\xE1mek\r\n1 NOTE Paid \x80 5 for the \x93old\x94 farm\x85 \x91yes\x92\r\n0 TRLR\r\n");
    f.close();
    ASSERT_EQ(importtest::encodingOf(path), Encoding::Windows1252);
    ImportedDatabase db(path, importtest::encodingOf(path));
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db.rows("select f_nafn, s_nafn, f_stadur, memo from person"),
              QStringList{QString::fromUtf8("Jiši|Novák|Šrámek|Paid € 5 for the “old” farm… ‘yes’")});

    // schweiss.ged (1 CHAR ANSI): an obituary's "three children…; seven".
    REQUIRE_REAL_FILE(schweiss, "schweiss.ged");
    ImportedDatabase real(schweiss, importtest::encodingOf(schweiss));
    ASSERT_TRUE(real.ok());
    EXPECT_EQ(real.scalar("select count(*) from person where instr(memo, ?) > 0",
                          {QString::fromUtf8("three children…; seven")}),
              1);
    EXPECT_EQ(real.scalar("select count(*) from person where instr(memo, ?) > 0", {QString(QChar(0x85))}), 0);
}

// Hasselblatt.ged: CR line ends and the Mac charset, named by its CHAR line.
TEST(GedcomFiles, MacFileWithCrLineEnds) {
    REQUIRE_REAL_FILE(path, "Hasselblatt.ged");
    EXPECT_EQ(importtest::encodingOf(path), Encoding::MacRoman);
    ImportedDatabase db(path, Encoding::MacRoman);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db.scalar("select count(*) from person"), 11718);
    EXPECT_EQ(db.scalar("select count(*) from person where f_nafn = 'Felicitas' and s_nafn = 'von Ingelheim'"), 1);
    EXPECT_EQ(
        db.scalar("select count(*) from person where f_nafn = ? and s_nafn = 'Khorami'", {QString::fromUtf8("Samé")}),
        1);
    // Memos take the texts of the NOTE records they point at.
    EXPECT_GT(db.scalar("select count(*) from person where memo like '%Hasselblatt.ged%'"), 100);
}

// The same family in four encodings gives the same database. (willis.ged itself is another export,
// its notes wrapped elsewhere; it is compared with the others in LargerFilesMatchTheirDatabase.)
TEST(GedcomFiles, WillisVariantsGiveTheSameDatabase) {
    const struct {
        const char* name;
        Encoding e;
    } variants[] = {{"willis-ansel.ged", Encoding::ANSEL},
                    {"willis-ascii.ged", Encoding::UTF8},
                    {"willis-unicode-bigendian.ged", Encoding::UTF16},
                    {"willis-unicode-littleendian.ged", Encoding::UTF16}};
    QStringList first;
    for (const auto& v : variants) {
        REQUIRE_REAL_FILE(path, v.name);
        EXPECT_EQ(importtest::encodingOf(path), v.e) << v.name;
        ImportedDatabase db(path, v.e);
        ASSERT_TRUE(db.ok()) << v.name;
        // The files list their records in different orders: persons are compared by what they hold
        // and by whom they are linked with.
        const QString who = "p.f_nafn || ' ' || p.s_nafn || ' ' || p.f_ar";
        const QString of = [](const char* alias) {
            return QString("(select %1.f_nafn || ' ' || %1.s_nafn || ' ' || %1.f_ar from person %1 where %1.id = ")
                .arg(alias);
        }("x");
        QStringList dump = db.rows(
            "select p.f_nafn, p.s_nafn, p.f_dagur, p.f_manudur, p.f_ar, p.d_ar, p.f_stadur, "
            "p.memo, " +
            of + "p.fadir), " + of + "p.modir) from person p");
        dump << db.rows("select " + of + "g.person), " + of +
                        "g.maki), g.g_dagur, g.g_manudur, g.g_ar from giftingar g");
        dump << db.rows("select u.info, u.texti, " + of + "u.persid) from upplysingar u");
        (void)who;
        dump.sort();
        ASSERT_GT(dump.size(), 1000) << v.name;
        if (first.isEmpty()) {
            first = dump;
            continue;
        }
        EXPECT_EQ(dump.size(), first.size()) << v.name;
        for (qsizetype i = 0; i < std::min(dump.size(), first.size()); ++i) {
            if (dump[i] == first[i]) continue;
            ADD_FAILURE() << v.name << ": " << qPrintable(dump[i]) << "\n    instead of " << qPrintable(first[i]);
            break;
        }
    }
}

// UTF-8 with and without a byte-order mark, with CR, LF or CRLF line ends: one database.
TEST(GedcomFiles, LineEndsAndMarksGiveTheSameDatabase) {
    QStringList first;
    for (const char* name : {"utf8_lf_nobom.ged", "utf8_cr_nobom.ged", "utf8_crlf_nobom.ged", "utf8_crlf_bom.ged"}) {
        REQUIRE_REAL_FILE(path, name);
        ImportedDatabase db(path, importtest::encodingOf(path));
        const QStringList dump = db.rows("select id, f_nafn, s_nafn, f_ar, fadir, modir, memo from person order by id");
        EXPECT_EQ(dump.size(), 10) << name;
        if (first.isEmpty())
            first = dump;
        else
            EXPECT_EQ(dump, first) << name;
    }
}
