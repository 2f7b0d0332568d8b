// The line forms of the GEDCOM export: values escaped (CONT for line breaks, CONC for long values,
// "@" doubled), cross-references, and dates in GEDCOM's form.
#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "gedcom_fixture.h"
#include "reports/GedcomWriter.h"

using namespace gedcom;

namespace {

QStringList lineOf(int level, const char16_t* tag, const QString& value) {
    Lines out;
    appendLine(out, level, tag, value);
    return out.list();
}

// The value a reader gets back from the lines of one tag: CONC joins, CONT starts a new line, "@@"
// is "@". Fails the test when a line is not of the expected level and form.
QString readBack(const QStringList& lines, int level) {
    QString value;
    static const QRegularExpression form(QStringLiteral("^(\\d+) (\\S+)(?: (.*))?$"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto m = form.match(lines[i]);
        EXPECT_TRUE(m.hasMatch()) << lines[i].toStdString();
        const int l = m.captured(1).toInt();
        const QString tag = m.captured(2), v = m.captured(3);
        if (i == 0) {
            EXPECT_EQ(l, level);
        } else {
            EXPECT_EQ(l, level + 1) << lines[i].toStdString();
            EXPECT_TRUE(tag == "CONC" || tag == "CONT") << lines[i].toStdString();
            if (tag == "CONT") value += '\n';
        }
        EXPECT_LE(lines[i].toUtf8().size(), kMaxLineBytes) << lines[i].toStdString();
        EXPECT_FALSE(QString(v).remove("@@").contains('@')) << "a single @ in " << lines[i].toStdString();
        value += QString(v).replace("@@", "@");
    }
    return value;
}

} // namespace

TEST(GedcomLines, ShortValuesAndLineBreaks) {
    struct Case {
        int level;
        const char16_t* tag;
        QString value;
        QStringList expected;
    } cases[] = {
        {1, u"NAME", "Anna /Berg/", {"1 NAME Anna /Berg/"}},
        {2, u"NICK", "", {"2 NICK"}},
        {1, u"NOTE", "mail: anna@berg.is", {"1 NOTE mail: anna@@berg.is"}},
        {1, u"NOTE", "@I1@", {"1 NOTE @@I1@@"}},
        {1, u"NOTE", "first\nsecond", {"1 NOTE first", "2 CONT second"}},
        {1, u"NOTE", "a\r\nb\rc\nd", {"1 NOTE a", "2 CONT b", "2 CONT c", "2 CONT d"}},
        {1, u"NOTE", "a\n\nb\n", {"1 NOTE a", "2 CONT", "2 CONT b", "2 CONT"}},
        {1, u"NOTE", "\nafter", {"1 NOTE", "2 CONT after"}},
        // A value cannot start a record: what follows a line break is a CONT line, its "@" doubled.
        {1, u"NOTE", "x\n0 @I1@ INDI", {"1 NOTE x", "2 CONT 0 @@I1@@ INDI"}},
        {2,
         u"NOTE",
         QString("a") + QChar(0x2028) + "b" + QChar(0x0b) + "c" + QChar(0x85) + "d",
         {"2 NOTE a", "3 CONT b", "3 CONT c", "3 CONT d"}},
        {1, u"NOTE", "tab\there", {"1 NOTE tab\there"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lineOf(c.level, c.tag, c.value), c.expected) << c.value.toStdString();
}

// A field of one line (a name, a place) never gets a CONT line: a reader would take what follows
// for something else. Each line break is a blank; a long value still continues on CONC lines.
TEST(GedcomLines, OneLineFieldsWriteLineBreaksAsBlanks) {
    struct Case {
        const char16_t* tag;
        QString value;
        QStringList expected;
    } cases[] = {
        {u"GIVN", "Anna", {"2 GIVN Anna"}},
        {u"GIVN", "Anna\nMaria", {"2 GIVN Anna Maria"}},
        {u"SURN", "Berg\r\nDal", {"2 SURN Berg Dal"}},
        {u"SURN", "Berg\rDal\n", {"2 SURN Berg Dal "}},
        {u"PLAC", "Oslo\n\nNorway", {"2 PLAC Oslo  Norway"}},
        {u"PLAC", QString("a") + QChar(0x2028) + "b" + QChar(0x0b) + "c" + QChar(0x85) + "d", {"2 PLAC a b c d"}},
        {u"NICK", "\n@home", {"2 NICK  @@home"}},
        {u"PLAC", "", {"2 PLAC"}},
    };
    for (const auto& c : cases) {
        Lines out;
        appendField(out, 2, c.tag, c.value);
        EXPECT_EQ(out.list(), c.expected) << c.value.toStdString();
    }
    const QString longPlace = QString("Farm\n").repeated(100);
    Lines out;
    appendField(out, 2, u"PLAC", longPlace);
    const QStringList lines = out.list();
    EXPECT_GT(lines.size(), 1);
    for (const QString& l : lines.mid(1)) EXPECT_TRUE(l.startsWith("3 CONC ")) << l.toStdString();
    EXPECT_EQ(readBack(lines, 2), oneLine(longPlace));
}

TEST(GedcomLines, LongValuesContinueOnConcLinesAndReadBackWhole) {
    const QString words = QString("Reykjavik harbour, the old fishing village @ the bay. ").repeated(20);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8C\x8A").repeated(120); // four UTF-8 bytes each
    struct Case {
        const char* name;
        QString value;
    } cases[] = {
        {"one long word", QString(600, 'x')},
        {"words and at signs", words},
        {"at signs only", QString(300, '@')},
        {"two-byte letters", QString(300, QChar(0xE9))},
        {"characters outside the BMP", emoji},
        {"long lines between line breaks", QString(400, 'a') + "\n" + QString(400, 'b')},
        {"blanks", QString(300, ' ') + "end"},
    };
    for (const auto& c : cases) {
        const QStringList lines = lineOf(1, u"NOTE", c.value);
        EXPECT_GT(lines.size(), 1) << c.name;
        EXPECT_EQ(readBack(lines, 1), c.value) << c.name;
        for (const QString& l : lines) {
            EXPECT_EQ(QString::fromUtf8(l.toUtf8()), l) << c.name << ": a character cut in two";
            if (!l.startsWith("2 CONC ")) continue;
            EXPECT_GT(l.size(), 7) << c.name;
        }
    }
    // Where blanks and other characters alternate the cut falls between two of the others, so no
    // line begins or ends with a blank that a reader might drop.
    const QStringList cut = lineOf(1, u"NOTE", words);
    for (const QString& l : cut) {
        if (&l != &cut.last()) EXPECT_FALSE(l.endsWith(' ')) << l.toStdString(); // the value's own end may
        if (l.startsWith("2 CONC ")) EXPECT_NE(l.at(7), QChar(' ')) << l.toStdString();
    }
}

TEST(GedcomLines, PointersAndRecordLinesStandAsGiven) {
    Lines out;
    appendRecord(out, personXref(12), u"INDI");
    appendPointer(out, 1, u"FAMC", familyXref(5, 7));
    appendPointer(out, 1, u"FAMS", familyXref(5, 0));
    appendPointer(out, 1, u"SOUR", sourceXref(4));
    EXPECT_EQ(out.list(), QStringList({"0 @I12@ INDI", "1 FAMC @F5_7@", "1 FAMS @F5_0@", "1 SOUR @S4@"}));
    EXPECT_EQ(out.first(), QString("0 @I12@ INDI"));
    // Pairs whose ids run together to the same digits keep apart.
    EXPECT_NE(familyXref(1, 23), familyXref(12, 3));
}

TEST(GedcomLines, SplitLinesAtEveryLineEnd) {
    EXPECT_EQ(splitLines(""), QStringList());
    EXPECT_EQ(splitLines("a"), QStringList({"a"}));
    EXPECT_EQ(splitLines("a\r\n\r\nb"), QStringList({"a", "", "b"}));
    EXPECT_EQ(splitLines("a\n\rb"), QStringList({"a", "", "b"}));
    EXPECT_EQ(splitLines(QString("a") + QChar(0x2029) + "b" + QChar(0x0c)), QStringList({"a", "b", ""}));
}

TEST(GedcomDates, GedcomFormWithEnglishMonths) {
    struct Case {
        int day, month, year;
        const char* expected;
    } cases[] = {
        {7, 3, 1950, "7 MAR 1950"},
        {0, 3, 1950, "MAR 1950"},
        {0, 0, 1950, "1950"},
        {7, 0, 1950, "1950"},
        {1, 12, 2024, "1 DEC 2024"},
        {31, 1, 1, "31 JAN 1"},
        {32, 3, 1950, "MAR 1950"},
        {7, 13, 1950, "1950"},
        {-1, -1, 1950, "1950"},
        {7, 3, 0, "(7 MAR)"},
        {0, 5, 0, "(MAY)"},
        {0, 0, 0, ""},
        {7, 0, 0, ""},
        {7, 3, -5, "(7 MAR)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(date(c.day, c.month, c.year), QString(c.expected)) << c.day << " " << c.month << " " << c.year;
    EXPECT_EQ(date(QDate(2024, 5, 1)), QString("1 MAY 2024"));
}

TEST(GedcomDates, PeriodsOfTwoDates) {
    struct Case {
        const char *from, *to, *expected;
    } cases[] = {
        {"1950", "1960", "FROM 1950 TO 1960"},
        {"7 MAR 1950", "", "7 MAR 1950"},
        {"", "1960", "TO 1960"},
        {"", "", ""},
        {"1950", "1950", "1950"},
        {"(7 MAR)", "1960", "(7 MAR)"},
        {"", "(7 MAR)", "(7 MAR)"},
        {"1950", "(7 MAR)", "1950"},
    };
    for (const auto& c : cases) EXPECT_EQ(period(c.from, c.to), QString(c.expected)) << c.from << " - " << c.to;
}
