// The generator of synthetic files: the facts it writes beside the persons, that a seed always gives
// the same file, and the GEDCOM file of the same persons.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "framework/Database.h"
#include "generator.h"
#include "resources/Module1.h"

namespace {

// Sets the size of each generated file and the bounds derived from it: with 600 persons a kind of
// fact must number 1200 to 2400, at least 540 persons must have it, and more than 300 main
// pictures must exist.
constexpr int kPersons = 600;

// The seed test dumps these besides person and giftingar, ordering by id, so a table added here
// needs an id column.
const char* const kFactTables[] = {"buseta", "heimildir", "upplysingar", "midill", "personinpicture"};

// A connection of its own to a generated file, closed when the test is done with it.
class File {
public:
    // A failed connection is recorded without ending the test, because the fatal ASSERT macros
    // return from their function and cannot be used in a constructor.
    explicit File(const QString& path) : m_db(path) { EXPECT_TRUE(m_db.connect()) << path.toStdString(); }
    ~File() { m_db.close(); }
    // Gives one string per row, its cells joined by a bar. A failing query records a test failure
    // with its SQL and gives an empty list.
    QStringList column(const QString& sql) {
        QStringList out;
        auto rs = m_db.select(sql);
        EXPECT_EQ(m_db.errorCode(), 0) << sql.toStdString() << ": " << m_db.errorMessage().toStdString();
        if (!rs) return out;
        for (int r = 0; r < rs->recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rs->columnCount(); ++c) cells << rs->cell(r, c);
            out << cells.join('|');
        }
        return out;
    }
    // Reads the first row as an integer, so the query should select a single column. No row, or
    // text that is no number, gives 0; a failed query therefore looks like a zero count, and it is
    // the error check in column that keeps the "expect 0" tests from passing on it.
    int number(const QString& sql) { return column(sql).value(0).toInt(); }

private:
    framework::Database m_db;
};

class Generator : public ::testing::Test {
protected:
    // The Module1 globals outlive a test, so they are emptied here. This runs before the fixture's
    // members are destroyed, so the connection is closed by the time the temporary directory
    // removes its files.
    void TearDown() override {
        if (Module1::db) Module1::db->close();
        Module1::db.reset();
        Module1::dbfile.reset();
        Module1::lndvdb.reset();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    benchgen::Summary make(const QString& name, unsigned seed) {
        const auto s = benchgen::generateDatabase(path(name), kPersons, seed);
        EXPECT_TRUE(s.ok) << s.error.toStdString();
        Module1::db->close(); // read back through a connection of its own
        return s;
    }

    QTemporaryDir dir;
};

TEST_F(Generator, EachPersonHasAboutThreeFactsOfEachKind) {
    const auto s = make("facts.eyk", 3);
    File f(path("facts.eyk"));
    EXPECT_EQ(f.number("select count(*) from person"), kPersons);
    EXPECT_EQ(f.number("select count(*) from buseta"), s.residences);
    EXPECT_EQ(f.number("select count(*) from heimildir"), s.sources);
    EXPECT_EQ(f.number("select count(*) from upplysingar"), s.information);
    EXPECT_EQ(f.number("select count(*) from midill"), s.media);
    EXPECT_EQ(f.number("select count(*) from personinpicture"), s.tags);
    // The bounds are averages over the file, two to four facts per person, and not a limit on any
    // single person.
    for (int count : {s.residences, s.sources, s.information, s.media, s.tags}) {
        EXPECT_GE(count, 2 * kPersons);
        EXPECT_LE(count, 4 * kPersons);
    }

    // Every fact belongs to a person of the file, and nearly every person has facts of each kind.
    const std::pair<const char*, const char*> owners[] = {{"buseta", "persid"},
                                                          {"heimildir", "persid"},
                                                          {"upplysingar", "persid"},
                                                          {"midill", "perstengsl"},
                                                          {"personinpicture", "personid"}};
    // The owner column differs between the tables, so each table is paired with its own before the
    // two queries are put together.
    for (const auto& [table, column] : owners) {
        SCOPED_TRACE(table);
        EXPECT_EQ(
            f.number(QString("select count(*) from %1 where %2 not in (select id from person)").arg(table, column)), 0);
        // Counting distinct owners catches facts heaped on a few persons, which the totals above
        // would let through: 1800 facts held by 500 persons fail here, as 540 owners are needed.
        EXPECT_GE(f.number(QString("select count(distinct %2) from %1").arg(table, column)), kPersons * 9 / 10);
    }

    // Tags name pictures; each person has at most one main picture, and it is a picture.
    EXPECT_EQ(f.number("select count(*) from personinpicture t left join midill m on m.id = t.mediaid "
                       "where m.tegund is not '0'"),
              0);
    // The inner query lists the persons with two or more main pictures, and the outer one counts
    // those persons; one such person is enough to fail.
    EXPECT_EQ(f.number("select count(*) from (select perstengsl from midill where adalmynd = '1' "
                       "group by perstengsl having count(*) > 1)"),
              0);
    EXPECT_EQ(f.number("select count(*) from midill where adalmynd = '1' and tegund <> '0'"), 0);
    // As no person has two main pictures, more than 300 of them means that more than half of the
    // persons have one.
    EXPECT_GT(f.number("select count(*) from midill where adalmynd = '1'"), kPersons / 2);
    EXPECT_EQ(f.number("select count(*) from midill where skra = '' or skra is null"), 0);

    // Facts fall within the person's life.
    EXPECT_EQ(f.number("select count(*) from buseta b join person p on p.id = b.persid "
                       "where cast(b.fra as integer) < cast(p.f_ar as integer) "
                       "or (p.d_ar <> '' and cast(b.til as integer) > cast(p.d_ar as integer))"),
              0);
    // The two-argument max takes the later of the two years, so a fact whose tAr is lower than its
    // fAr is still held against the year of death by its fAr. An empty d_ar must be excluded
    // first: cast to an integer it is 0, and every later year would count as past it.
    EXPECT_EQ(f.number("select count(*) from upplysingar u join person p on p.id = u.persid "
                       "where u.fAr < cast(p.f_ar as integer) "
                       "or (p.d_ar <> '' and max(u.fAr, u.tAr) > cast(p.d_ar as integer))"),
              0);
    EXPECT_EQ(f.number("select count(*) from heimildir where heimild = '' or cast(areydanleiki as integer) "
                       "not between 0 and 100"),
              0);
}

// Two files share seed 11 and a third has 12. Equality alone would also hold for a generator that
// ignored its seed, so the third file has to differ.
TEST_F(Generator, TheSeedDecidesTheWholeFile) {
    make("a.eyk", 11);
    make("b.eyk", 11);
    make("c.eyk", 12);
    // Each call opens the file anew and closes it on return. Ordering by id keeps the comparison
    // from depending on the order in which rows happen to be read.
    auto dump = [this](const QString& name) {
        File f(path(name));
        QStringList all =
            f.column("select * from person order by id") + f.column("select * from giftingar order by id");
        for (const char* table : kFactTables) all += f.column(QString("select * from %1 order by id").arg(table));
        return all;
    };
    const QStringList a = dump("a.eyk");
    EXPECT_EQ(dump("b.eyk"), a);
    EXPECT_NE(dump("c.eyk"), a);
}

// GEDCOM: its lines, the records and the pointers between them, and the facts it carries.
TEST_F(Generator, GedcomFileHoldsTheSamePersonsAndFacts) {
    // Kept to compare after generateGedcom. The comparison has to come before make, which works
    // with Module1::db itself.
    const auto before = Module1::db;
    const auto s = benchgen::generateGedcom(path("family.ged"), kPersons, 3);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_EQ(Module1::db, before) << "the caller's connection comes back";
    // Same number of persons and same seed as the GEDCOM file, so this summary supplies the
    // expected counts for the records and tags below.
    const auto same = make("facts.eyk", 3);
    EXPECT_EQ(s.persons, same.persons);
    EXPECT_EQ(s.residences, same.residences);
    EXPECT_EQ(s.sources, same.sources);

    QFile file(path("family.ged"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the empty string after a final line break, which would otherwise
    // be the last line in place of the trailer.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines.first(), "0 HEAD");
    EXPECT_EQ(lines.last(), "0 TRLR");
    EXPECT_TRUE(lines.contains("2 VERS 5.5"));
    EXPECT_TRUE(lines.contains("1 CHAR UTF-8"));

    // Captures the level, an optional record pointer with its trailing space, the tag and the
    // value. For example "0 @I1@ INDI" gives 0, "@I1@ ", INDI and no value, while "1 FAMS @F2@"
    // gives 1, no pointer, FAMS and "@F2@".
    static const QRegularExpression grammar(R"(^(\d+) (@[A-Z]\d+@ )?([A-Z]+)(?: (.*))?$)");
    static const QRegularExpression pointer(R"(^@[A-Z]\d+@$)");
    QMap<QString, int> records, tags;
    QSet<QString> defined, used;
    int level = 0;
    for (const QString& l : lines) {
        const auto m = grammar.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        const int lineLevel = m.captured(1).toInt();
        // A line may go only one level deeper than the line before it but may fall back by any
        // number: after level 1, level 2 passes and level 3 fails.
        EXPECT_LE(lineLevel, level + 1) << l.toStdString();
        level = lineLevel;
        if (!m.captured(2).isEmpty()) {
            // The capture ends in a space, which must go or the name would never equal the
            // pointers collected in used.
            defined.insert(m.captured(2).trimmed());
            ++records[m.captured(3)];
        } else {
            // Level and tag together form the key, so "1 SOUR" and "2 SOUR" are counted apart.
            ++tags[m.captured(1) + ' ' + m.captured(3)];
            // A line that is no record's first line never ends in a record kind's word.
            for (const char* word : {"INDI", "NOTE", "SOUR", "FAM"})
                EXPECT_FALSE(l.endsWith(QLatin1String(word), Qt::CaseInsensitive) && lineLevel > 0 &&
                             l != "1 SOUR EYK_GENDB")
                    << l.toStdString();
        }
        // The value must be a pointer from end to end; text that merely contains one is not taken
        // as a reference.
        if (pointer.match(m.captured(4)).hasMatch()) used.insert(m.captured(4));
    }
    // A missing key reads as 0 in these maps, so an absent kind of record shows up as a wrong
    // count.
    EXPECT_EQ(records["INDI"], kPersons);
    EXPECT_EQ(records["FAM"], same.marriages);
    EXPECT_EQ(records["SOUR"], same.sources);
    EXPECT_EQ(tags["1 RESI"], same.residences);
    EXPECT_EQ(tags["1 SOUR"] - 1, same.sources); // the header's SOUR line besides the citations
    EXPECT_GT(tags["1 OBJE"], same.media / 2);
    for (const char* tag : {"1 BIRT", "1 DEAT", "1 CHR", "1 OCCU", "1 EDUC", "1 BURI", "1 NOTE", "1 FAMS", "1 FAMC",
                            "1 HUSB", "1 WIFE", "1 CHIL", "1 MARR", "2 PLAC", "2 DATE", "2 FILE"})
        EXPECT_GT(tags[tag], 0) << tag;
    EXPECT_EQ(used - defined, QSet<QString>()) << "every pointer leads to a record";
}

} // namespace
