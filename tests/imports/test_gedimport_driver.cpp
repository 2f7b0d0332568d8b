// The headless driver eyk_gedimport: the same two passes without a window.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/Database.h"
#include "import_fixture.h"
#include "imports/GedcomCharsets.h"
#include "resources/Tungumal.h"

namespace {

// exitCode keeps -1 when the process did not finish, a value distinct from the 0 and 2 that the
// tests compare with.
struct DriverRun {
    int exitCode = -1;
    QString out, err;
};

// Runs the driver as a separate process and blocks until it ends, for at most 120000 ms, that is
// two minutes. A process that cannot start also makes waitForFinished return false, so both cases
// give the untouched result with empty texts. The output is decoded as UTF-8, which lets the tests
// compare it with localised messages.
DriverRun driver(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(EYK_BIN_DIR "/eyk_gedimport"), args);
    DriverRun r;
    if (!p.waitForFinished(120000)) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(GedimportDriver, ImportsAndReportsOrFailsWithAReason) {
    if (!QFileInfo(QStringLiteral(EYK_BIN_DIR "/eyk_gedimport")).isExecutable()) GTEST_SKIP() << "driver not built";
    REQUIRE_REAL_FILE(ansel, "ANSEL.GED");
    QTemporaryDir dir;
    const QString out = dir.filePath("ansel.eyk");

    // The third argument names the encoding; without it the driver goes by what the file says.
    DriverRun r = driver({ansel, out, "ANSEL"});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains("35 persons, 1 families")) << qPrintable(r.out);
    {
        framework::Database db(out);
        ASSERT_TRUE(db.connect());
        // The one family explains the number: its two parents have no parents of their own, which
        // leaves 35 - 2 = 33 children with both.
        EXPECT_EQ(db.select("select count(*) from person where fadir > 0 and modir > 0")->fieldInt(1), 33);
        db.close();
    }
    // An existing database is never written into.
    const QByteArray before = [&] {
        // Taken after the database is closed and before the second run, so that the comparison
        // below shows whether that run changed a single byte.
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The input is the one that has just been imported with success; what differs is that the
    // target now exists and that no encoding is named.
    r = driver({ansel, out});
    EXPECT_NE(r.exitCode, 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    EXPECT_NE(driver({dir.filePath("missing.ged"), dir.filePath("x.eyk")}).exitCode, 0);
    // An unknown encoding name has its own exit code, 2, while the other failures here are checked
    // just for not being 0.
    EXPECT_EQ(driver({ansel, dir.filePath("y.eyk"), "EBCDIC"}).exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.eyk")));
}

// Without a named encoding the driver reads a file in the one it names, as the import window
// preselects it: byte-order mark or none, either byte order of UTF-16, and the 8-bit sets of the
// CHAR line. A file that yields no record is a failure, not an empty database.
TEST(GedimportDriver, ReadsTheEncodingTheFileNames) {
    if (!QFileInfo(QStringLiteral(EYK_BIN_DIR "/eyk_gedimport")).isExecutable()) GTEST_SKIP() << "driver not built";
    using GedcomCharsets::Encoding;
    // Returns characters, not bytes, so that a case can encode the same record in its own way and
    // still expect the same name back.
    auto text = [](const char* charset) {
        return QStringLiteral("0 HEAD\r\n1 CHAR %1\r\n0 @I1@ INDI\r\n1 NAME Sóley /Jónsdóttir/\r\n0 TRLR\r\n")
            .arg(QLatin1String(charset));
    };
    // Splits a UTF-16 unit into its two bytes by hand, so the result does not depend on the byte
    // order of the machine. For example ó, U+00F3, becomes 00 F3 in big-endian order and F3 00 in
    // little-endian. The bytes are appended as single chars, which keeps the zero ones; a C string
    // would end at them.
    auto utf16 = [](const QString& s, bool bigEndian, bool mark) {
        QByteArray out;
        if (mark) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (QChar c : s) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            out += bigEndian ? hi : lo;
            out += bigEndian ? lo : hi;
        }
        return out;
    };
    // ANSEL puts the accent before its letter: E2 is the acute, so E2 followed by o has to come
    // back as the one character ó.
    const QByteArray ansel = "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME S\xE2oley /J\xE2onsd\xE2ottir/\n0 TRLR\n";
    // The name serves as file stem and as label in failure messages, so it must be unique. The
    // ansi case can use toLatin1 because ó is the byte F3 in both Latin-1 and Windows-1252; in
    // MacRoman it is 97.
    const struct {
        const char* name;
        QByteArray bytes;
        Encoding encoding;
    } cases[] = {
        {"utf8-bom", "\xEF\xBB\xBF" + text("UTF-8").toUtf8(), Encoding::UTF8},
        {"utf8", text("UTF-8").toUtf8(), Encoding::UTF8},
        {"utf16le-bom", utf16(text("UNICODE"), false, true), Encoding::UTF16},
        {"utf16le", utf16(text("UNICODE"), false, false), Encoding::UTF16},
        {"utf16be-bom", utf16(text("UNICODE"), true, true), Encoding::UTF16},
        {"utf16be", utf16(text("UNICODE"), true, false), Encoding::UTF16},
        {"ansel", ansel, Encoding::ANSEL},
        {"ansi", text("ANSI").toLatin1(), Encoding::Windows1252},
        {"macintosh", "0 HEAD\n1 CHAR MACINTOSH\n0 @I1@ INDI\n1 NAME S\x97ley /J\x97nsd\x97ttir/\n0 TRLR\n",
         Encoding::MacRoman},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString in = dir.filePath(QString::fromLatin1(c.name) + ".ged");
        const QString out = dir.filePath(QString::fromLatin1(c.name) + ".eyk");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Checks the detection on its own first, so that a failure tells a wrong guess from a
        // wrong decoding in the driver run that follows.
        EXPECT_EQ(GedcomCharsets::detectFile(in), c.encoding) << c.name;
        const DriverRun r = driver({in, out});
        EXPECT_EQ(r.exitCode, 0) << c.name << qPrintable(r.err);
        // The colon and space before the number keep a count such as 11 persons from matching.
        EXPECT_TRUE(r.out.contains(": 1 persons")) << c.name << qPrintable(r.out);
        framework::Database db(out);
        ASSERT_TRUE(db.connect()) << c.name;
        auto rs = db.select("select f_nafn || '/' || s_nafn from person");
        ASSERT_TRUE(rs && rs->recordCount() == 1) << c.name;
        EXPECT_EQ(rs->field(1), QString::fromUtf8("Sóley/Jónsdóttir")) << c.name;
        db.close();
    }
    // UTF-16 read as UTF-8 yields no record: refused, nothing written.
    const DriverRun r = driver({dir.filePath("utf16le.ged"), dir.filePath("wrong.eyk"), "UTF8"});
    // The input is the file without a mark that the loop above wrote under the name utf16le. It
    // imported well there, so the refusal here comes from the encoding named in the argument.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(Tungumal::kGedcomNoRecords())) << qPrintable(r.err);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("wrong.eyk")));
}

// A named encoding wins over the file's own: Windows-1252 by its name, in any letter case, and the
// old names as before (ISOLatin1 keeps 0x9A a control character).
TEST(GedimportDriver, ReadsTheNamedEncoding) {
    if (!QFileInfo(QStringLiteral(EYK_BIN_DIR "/eyk_gedimport")).isExecutable()) GTEST_SKIP() << "driver not built";
    QTemporaryDir dir;
    const QString in = dir.filePath("named.ged");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The CHAR line says UTF-8, but 9A and 80 standing alone are not valid UTF-8. The expected
    // names can therefore come out only if the argument overrides the file.
    f.write("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ji\x9Ai /\x80uro/\n0 TRLR\n");
    f.close();
    // In Windows-1252 the byte 9A is š and 80 is €. Latin-1 maps a byte to the code point of the
    // same number, hence the QChar values in the last case.
    const struct {
        const char* encoding;
        QString name;
    } cases[] = {{"Windows-1252", QString::fromUtf8("Jiši/€uro")},
                 {"windows-1252", QString::fromUtf8("Jiši/€uro")},
                 {"ISOLatin1", QString("Ji") + QChar(0x9A) + "i/" + QChar(0x80) + "uro"}};
    for (const auto& c : cases) {
        const QString out = dir.filePath(QString::fromLatin1(c.encoding) + ".eyk");
        const DriverRun r = driver({in, out, QString::fromLatin1(c.encoding)});
        EXPECT_EQ(r.exitCode, 0) << c.encoding << qPrintable(r.err);
        framework::Database db(out);
        ASSERT_TRUE(db.connect()) << c.encoding;
        EXPECT_EQ(db.select("select f_nafn || '/' || s_nafn from person")->field(1), c.name) << c.encoding;
        db.close();
    }
}

// A loop of parent links in the file is cut where it closes, and the output says how many links
// were left out.
TEST(GedimportDriver, ReportsParentLinksLeftOutOfLoops) {
    if (!QFileInfo(QStringLiteral(EYK_BIN_DIR "/eyk_gedimport")).isExecutable()) GTEST_SKIP() << "driver not built";
    QTemporaryDir dir;
    const QString in = dir.filePath("loop.ged"), out = dir.filePath("loop.eyk");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // F1 makes A the father of B, and F2 makes B the father of A, so the two links together form
    // the smallest loop between two persons.
    f.write(
        "0 HEAD\n0 @A@ INDI\n1 NAME A /X/\n0 @B@ INDI\n1 NAME B /X/\n"
        "0 @F1@ FAM\n1 HUSB @A@\n1 CHIL @B@\n0 @F2@ FAM\n1 HUSB @B@\n1 CHIL @A@\n0 TRLR\n");
    f.close();
    const DriverRun r = driver({in, out});
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    // Leaving out a link removes neither a person nor a family: both families still count.
    EXPECT_TRUE(r.out.contains("2 persons, 2 families, 1 parent links left out")) << qPrintable(r.out);
    framework::Database db(out);
    ASSERT_TRUE(db.connect());
    // The pairs read name:father id. A keeps person 2, which is B, as father; the link from B back
    // to A would close the loop, so it is stored as 0.
    EXPECT_EQ(db.select("select group_concat(f_nafn || ':' || fadir) from person order by id")->field(1), "A:2,B:0");
    db.close();
}
