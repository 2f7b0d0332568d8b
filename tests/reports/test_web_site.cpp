// The web site: its pages as plain functions, and whole sites written into a folder.
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStringDecoder>
#include <QUrl>
#include <csignal>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "model/EtPersonuListi.h"
#include "reports/EtHtmlSite.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "test_web_fixture.h"
#include "file_size_limit.h"

using namespace modeltest;
using webtest::filesOf;
using webtest::linkTargets;

namespace {

EtPersonPtr load(int id) {
    EtPersonuListi one(QStringLiteral("select * from person where id=?"), {id});
    return one.get(1);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The hidden entries of a folder: temporaries left behind.
QStringList hiddenEntries(const QString& folder) {
    return QDir(folder).entryList(QStringList{".*"},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class WebSiteTest : public webtest::ReportsTest {
protected:
    EtHtmlSiteWriter::Result writeSite() {
        EtHtmlSiteWriter writer;
        return writer.write(out.path());
    }
    QString page(int id) { return QString::fromUtf8(filesOf(out.path()).value(QString::number(id) + ".html")); }
};

} // namespace

// Texts of the database are shown as they are, never read as markup: names, places, memo, and the
// list page's link text.
TEST_F(WebSiteTest, TextsAreEscapedOnEveryPage) {
    const int id = addPerson({"<b>&", "O'Brien \"Jr\"", "1", "2", "1950", 0, 0, "<i>Reykjavik</i>"});
    db->exec("update person set memo = ? where id = ?", {QStringLiteral("first <script>\nsecond & last"), id});
    ASSERT_TRUE(writeSite().ok);

    const QString html = page(id);
    EXPECT_TRUE(html.contains("<tr><th><div id=haus> &lt;b&gt;&amp; O'Brien &quot;Jr&quot;</div></th></tr>")) << html;
    EXPECT_TRUE(html.contains("<tr><td>fs:&lt;i&gt;Reykjavik&lt;/i&gt;</td></tr>"));
    EXPECT_TRUE(html.contains("<tr><td>first &lt;script&gt;<br>second &amp; last</td></tr>"));
    EXPECT_FALSE(html.contains("<b>")) << html;
    EXPECT_FALSE(html.contains("<script>"));
    const QString list = QString::fromUtf8(filesOf(out.path()).value("listi.html"));
    EXPECT_TRUE(list.contains(QString("<tr><td><a href=%1.html target=\"einst\">&lt;b&gt;&amp; O'Brien").arg(id)));
    EXPECT_FALSE(list.contains("<b>&"));
}

// The page of a person with every kind of row: parents, two marriages, children by birth year.
TEST_F(WebSiteTest, PersonPageLinksRelativesInOrder) {
    const Family f = tree();
    ASSERT_TRUE(writeSite().ok);
    const QStringList lines = page(f["f"]).split('\n');
    auto row = [&](const char* key) {
        return QString("<tr><td><a href=%1.html target=\"einst\">%2</a></td></tr>")
            .arg(f[key])
            .arg(load(f[key])->getFulltNafn());
    };
    const QStringList expected = {"<tr><th align=left>Parents</th></tr>",
                                  row("g1"),
                                  row("w1"),
                                  "<tr><th align=left>Spouse</th></tr>",
                                  "<tr><th align=left>Children</th></tr>",
                                  row("c2"),
                                  row("c3"),
                                  row("c1"),
                                  row("hs"),
                                  "<tr><th align=left>Text</th></tr>"};
    const int start = int(lines.indexOf(expected.first()));
    ASSERT_GE(start, 0);
    EXPECT_EQ(lines.mid(start, expected.size()), expected);
    EXPECT_EQ(lines.first(), "<head>");
    EXPECT_EQ(lines.at(lines.size() - 2), "</body>"); // then the last line end
}

TEST_F(WebSiteTest, SpousesAreListedOncePerMarriageWhicheverWayStored) {
    const int a = addPerson({"Anna", "A"}), b = addPerson({"Bjorn", "B"}), c = addPerson({"Carl", "C"});
    addMarriage(a, b);
    addMarriage(c, a);
    ASSERT_TRUE(writeSite().ok);
    const QString html = page(a);
    const int spouse = int(html.indexOf("Spouse")), children = int(html.indexOf("Children"));
    const QString between = html.mid(spouse, children - spouse);
    EXPECT_EQ(between.count("<a href="), 2);
    EXPECT_TRUE(between.contains(QString("href=%1.html").arg(b)));
    EXPECT_TRUE(between.contains(QString("href=%1.html").arg(c)));
}

// The picture row's size follows the picture's shape.
TEST(WebPage, PictureRowFollowsTheShape) {
    struct Case {
        int w, h;
        const char* size;
    } cases[] = {
        {400, 300, " width=320 height=240"}, {300, 400, " width=240 height=320"}, {500, 500, " width=320 height=320"}};
    for (const Case& c : cases) {
        EtHtmlSite::PageInput in;
        in.person = std::make_shared<EtPerson>();
        in.pictureName = "7_my photo#1.jpg";
        in.pictureSize = QSize(c.w, c.h);
        const QStringList lines = EtHtmlSite::personPage(in);
        EXPECT_TRUE(lines.contains(QString("<tr><td><img src=\"7_my%20photo%231.jpg\"") + c.size + "></td></tr>"))
            << c.w << "x" << c.h << ": " << lines.join('\n').toStdString();
    }
    // A person with nothing known: 24 lines.
    EtHtmlSite::PageInput empty;
    empty.person = std::make_shared<EtPerson>();
    EXPECT_EQ(EtHtmlSite::personPage(empty).size(), 24);
}

// Every href and src of every page names a file of the site, and every page is UTF-8 and says so.
TEST_F(WebSiteTest, EveryLinkResolvesAndEveryPageIsUtf8) {
    const Family f = tree();
    const int pictured = addPerson({"Þórunn", "Ásgeirsdóttir", "3", "4", "1960"});
    addMarriage(pictured, f["c1"]);
    QDir(out.path()).mkdir("pics");
    const QString picture = writePicture(out.filePath("pics"), "Ása & co #1.jpg", 40, 30);
    addMedia(pictured, picture, "0", 1);
    const QString site = out.filePath("site");
    QDir().mkdir(site);
    EtHtmlSiteWriter writer;
    const auto result = writer.write(site);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pictures, 1);

    const auto files = filesOf(site);
    EXPECT_TRUE(files.contains(QString("%1_Ása & co #1.jpg").arg(pictured)));
    int links = 0;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!it.key().endsWith(".html")) continue;
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(it.value());
        EXPECT_FALSE(utf8.hasError()) << it.key();
        EXPECT_TRUE(text.contains("charset=UTF-8")) << it.key();
        for (const QString& target : linkTargets(text)) {
            ++links;
            const QString file = QUrl::fromPercentEncoding(target.toUtf8());
            EXPECT_TRUE(files.contains(file)) << it.key() << " links " << target;
        }
    }
    EXPECT_GT(links, 100);
    EXPECT_TRUE(QString::fromUtf8(files.value(QString::number(pictured) + ".html")).contains("<img src="));
    EXPECT_TRUE(QString::fromUtf8(files.value(QString::number(pictured) + ".html")).contains("Þórunn Ásgeirsdóttir"));
}

TEST_F(WebSiteTest, EmptyDatabaseGivesAWholeSite) {
    const auto result = writeSite();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.persons, 0);
    const auto files = filesOf(out.path());
    EXPECT_EQ(QStringList(files.keys()).size(), 4);
    for (const char* name : {"main.css", "listi.html", "lindvar.jpg", "index.html"})
        EXPECT_FALSE(files.value(name).isEmpty()) << name;
    for (const QString& target : linkTargets(QString::fromUtf8(files.value("index.html"))))
        if (!target.startsWith("http")) EXPECT_TRUE(files.contains(target)) << target;
    EXPECT_EQ(files.value("main.css").size(), 434);
}

// Two persons whose pictures share a file name get a copy each; a file already in the folder under
// a copy's name is never replaced: kept when it is the same picture, passed over when it is not.
TEST_F(WebSiteTest, PictureCopiesNeverCollideNorReplaceFiles) {
    QDir(out.path()).mkpath("a");
    QDir(out.path()).mkpath("b");
    QDir(out.path()).mkpath("site");
    const QString pa = writePicture(out.filePath("a"), "face.jpg", 30, 40);
    const QString pb = writePicture(out.filePath("b"), "face.jpg", 50, 40);
    const int a = addPerson({"Anna", "A"}), b = addPerson({"Bera", "B"}), c = addPerson({"Cecil", "C"});
    addMedia(a, pa, "0", 1);
    addMedia(b, pb, "0", 1);
    const QString pc = writePicture(out.filePath("b"), "c.jpg", 20, 20);
    addMedia(c, pc, "0", 1);
    // Already in the site folder: someone else's file under b's copy name, and c's own picture.
    const QString site = out.filePath("site");
    {
        QFile other(site + QString("/%1_face.jpg").arg(b));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not ours");
    }
    ASSERT_TRUE(QFile::copy(pc, site + QString("/%1_c.jpg").arg(c)));

    EtHtmlSiteWriter writer;
    ASSERT_TRUE(writer.write(site).ok);
    const auto files = filesOf(site);
    QFile fa(pa), fb(pb);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    EXPECT_EQ(files.value(QString("%1_face.jpg").arg(a)), fa.readAll());
    EXPECT_EQ(files.value(QString("%1_face.jpg").arg(b)), QByteArray("not ours"));
    EXPECT_EQ(files.value(QString("%1_2_face.jpg").arg(b)), fb.readAll());
    EXPECT_TRUE(
        QString::fromUtf8(files.value(QString("%1.html").arg(b))).contains(QString("src=\"%1_2_face.jpg\"").arg(b)));
    EXPECT_FALSE(files.contains(QString("%1_2_c.jpg").arg(c)));
    EXPECT_TRUE(QString::fromUtf8(files.value(QString("%1.html").arg(c))).contains(QString("src=\"%1_c.jpg\"").arg(c)));
}

// The list page and the frameset follow the "displayNames" order; a person with a birth date shows
// the year.
TEST_F(WebSiteTest, ListPageAndFramesetFollowTheNameOrder) {
    const int z = addPerson({"Adda", "Zeta", "1", "1", "1901"});
    const int a = addPerson({"Zophonias", "Alfa"});
    Module1::preferences->setGivenNameFirst(false);
    ASSERT_TRUE(writeSite().ok);
    auto files = filesOf(out.path());
    EXPECT_TRUE(QString::fromUtf8(files.value("index.html")).contains(QString("src=\"%1.html\"").arg(a)));
    QStringList list = QString::fromUtf8(files.value("listi.html")).split('\n');
    EXPECT_EQ(list.mid(7, 5),
              QStringList({QString("<tr><td><a href=%1.html target=\"einst\">Alfa, Zophonias").arg(a), "</a></td></tr>",
                           QString("<tr><td><a href=%1.html target=\"einst\">Zeta, Adda").arg(z), "(1901)",
                           "</a></td></tr>"}));
    Module1::preferences->setGivenNameFirst(true);
    ASSERT_TRUE(writeSite().ok);
    files = filesOf(out.path());
    EXPECT_TRUE(QString::fromUtf8(files.value("index.html")).contains(QString("src=\"%1.html\"").arg(z)));
}

// A file that cannot be written stops the pass and says which.
TEST_F(WebSiteTest, AFileThatCannotBeWrittenIsAFailure) {
    const int id = addPerson({"Anna", "A"});
    QDir(out.path()).mkdir(QString::number(id) + ".html"); // a folder where the page should go
    const auto result = writeSite();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QString::number(id) + ".html")) << result.error;
    EXPECT_FALSE(QFileInfo::exists(out.filePath("index.html")));
}

// Links planted in the site folder under the names of its files (pages, style sheet, logo, picture
// copies) are replaced by the files: what they point to is neither written nor created.
TEST_F(WebSiteTest, LinksInTheFolderAreReplacedNotFollowed) {
    const int id = addPerson({"Anna", "A"});
    QDir(out.path()).mkpath("pics");
    const QString picture = writePicture(out.filePath("pics"), "face.png", 30, 20);
    addMedia(id, picture, "0", 1);
    const QString site = out.filePath("site"), elsewhere = out.filePath("elsewhere");
    const QStringList names = {QString("%1.html").arg(id),    "main.css", "listi.html", "lindvar.jpg", "index.html",
                               QString("%1_face.png").arg(id)};
    for (const bool dangling : {false, true}) {
        QDir(site).removeRecursively();
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(site);
        QDir().mkpath(elsewhere);
        for (const QString& name : names) {
            if (!dangling) writeFile(elsewhere + "/" + name, "precious");
            ASSERT_TRUE(QFile::link(elsewhere + "/" + name, site + "/" + name));
        }
        EtHtmlSiteWriter writer;
        const auto result = writer.write(site);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.pictures, 1);
        for (const QString& name : names) {
            const QFileInfo entry(site + "/" + name);
            EXPECT_FALSE(entry.isSymLink()) << name << (dangling ? " (dangling link)" : "");
            EXPECT_TRUE(entry.isFile()) << name;
            EXPECT_GT(entry.size(), 0) << name;
            if (dangling)
                EXPECT_FALSE(QFileInfo::exists(elsewhere + "/" + name)) << name << " was created through the link";
            else
                EXPECT_EQ(readFile(elsewhere + "/" + name), QByteArray("precious")) << name << " was written through";
        }
        EXPECT_EQ(readFile(site + "/" + names.last()), readFile(picture));
        EXPECT_TRUE(QString::fromUtf8(readFile(site + "/" + names.first())).contains(names.last()));
        EXPECT_EQ(hiddenEntries(site), QStringList());
    }
}

// A write that fails part of the way (files may not grow past a few KiB) stops the export with its
// reason; the page it was writing and every file after it stay as they were, every page written
// before it is whole, and no temporary file is left.
TEST_F(WebSiteTest, AWriteFailingPartWayLeavesTheOldFilesWhole) {
    const Family f = tree();
    ASSERT_TRUE(writeSite().ok);
    const auto before = filesOf(out.path());
    db->exec("update person set memo = 'changed'");
    db->exec("update person set memo = ? where id = ?", {QString(20000, 'x'), f["f"]});

    decltype(writeSite()) result;
    {
        testsupport::FileSizeLimit limit(8 * 1024);
        ASSERT_TRUE(limit.ok());
        result = writeSite();
    }

    const QString failing = QString("%1.html").arg(f["f"]);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(failing)) << result.error.toStdString();
    const auto after = filesOf(out.path());
    EXPECT_EQ(QStringList(after.keys()).size(), QStringList(before.keys()).size());
    EXPECT_EQ(after.value(failing), before.value(failing));
    int rewritten = 0;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (it.value() == before.value(it.key())) continue;
        ++rewritten;
        EXPECT_TRUE(it.key().endsWith(".html")) << it.key();
        EXPECT_TRUE(it.value().endsWith("</body>\n")) << it.key() << " is cut short";
    }
    EXPECT_GT(rewritten, 0);
    for (const char* shared : {"main.css", "listi.html", "lindvar.jpg", "index.html"})
        EXPECT_EQ(after.value(shared), before.value(shared)) << shared;
    EXPECT_EQ(hiddenEntries(out.path()), QStringList());
}

// An export over the site it wrote before rewrites only what changed. A page whose bytes are the
// same stays as it is (inode and time); a page whose bytes changed, also at the same size, is
// replaced by the new one; a link standing under a page's name is replaced even when what it
// names holds the very bytes of the new page, and what it names is left alone.
TEST_F(WebSiteTest, AnExportOverItsOwnSiteRewritesOnlyWhatChanged) {
    const Family f = tree();
    QDir(out.path()).mkpath("pics");
    addMedia(f["f"], writePicture(out.filePath("pics"), "face.png", 30, 20), "0", 1);
    const QString site = out.filePath("site"), elsewhere = out.filePath("elsewhere.html");
    QDir().mkpath(site);
    auto write = [](const QString& folder) {
        EtHtmlSiteWriter writer;
        const auto result = writer.write(folder);
        EXPECT_TRUE(result.ok) << result.error;
        return result;
    };
    write(site);
    // A day back, so that any rewrite shows in the time.
    auto entry = [](const QString& path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) st.st_ino = 0;
        return st;
    };
    for (const QString& name : QDir(site).entryList(QDir::Files)) {
        const QByteArray path = QFile::encodeName(QDir(site).filePath(name));
        const timespec times[2] = {{entry(path).st_mtim.tv_sec - 86400, 0}, {entry(path).st_mtim.tv_sec - 86400, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0) << name;
    }
    // One name changed at the same length: the person's page, the list page and the pages that
    // link the person (parents and children) change, each at the same size.
    db->exec("update person set f_nafn = 'Xyz' where id = ?", {f["c1"]});
    const QString linked = QString("%1.html").arg(f["g1"]);
    writeFile(elsewhere, filesOf(site).value(linked));
    QFile::remove(QDir(site).filePath(linked));
    ASSERT_TRUE(QFile::link(elsewhere, QDir(site).filePath(linked)));
    const struct stat elsewhereBefore = entry(elsewhere);
    const QByteArray elsewhereBytes = readFile(elsewhere);

    QHash<QString, struct stat> before;
    const auto old = filesOf(site);
    for (const QString& name : old.keys()) before.insert(name, entry(QDir(site).filePath(name)));
    const auto result = write(site);
    EXPECT_EQ(result.pictures, 1);
    const QString fresh = out.filePath("fresh");
    QDir().mkpath(fresh);
    write(fresh);

    const auto now = filesOf(site), whole = filesOf(fresh);
    EXPECT_EQ(QStringList(now.keys()).size(), QStringList(whole.keys()).size());
    QStringList changed;
    for (auto it = whole.begin(); it != whole.end(); ++it) {
        const QString& name = it.key();
        EXPECT_EQ(now.value(name), it.value()) << name;
        const struct stat st = entry(QDir(site).filePath(name));
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        if (name == linked) continue;
        if (old.value(name) == it.value()) {
            EXPECT_EQ(st.st_ino, before.value(name).st_ino) << name << " was written again";
            EXPECT_EQ(st.st_mtim.tv_sec, before.value(name).st_mtim.tv_sec) << name << " was written again";
        } else {
            changed << name;
            EXPECT_EQ(old.value(name).size(), it.value().size()) << name;
            EXPECT_NE(st.st_ino, before.value(name).st_ino) << name;
        }
    }
    changed.sort();
    QStringList expected = {"listi.html"};
    for (const char* key : {"c1", "f", "m", "gc1", "gc2"}) expected << QString("%1.html").arg(f[key]);
    expected.sort();
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(readFile(elsewhere), elsewhereBytes);
    EXPECT_EQ(entry(elsewhere).st_mtim.tv_sec, elsewhereBefore.st_mtim.tv_sec);
    EXPECT_EQ(entry(elsewhere).st_ino, elsewhereBefore.st_ino);
    EXPECT_EQ(hiddenEntries(site), QStringList());
}

// Only main pictures that are regular files of a picture format are published. Whatever else a
// stored path names (system files, devices, FIFOs, folders, links to them, files of other content)
// is left out of the site, with no image on the page, and counted; a missing file is passed over.
TEST_F(WebSiteTest, OnlyPictureFilesArePublished) {
    const QString pics = out.filePath("pics");
    QDir().mkpath(pics);
    const QString fifo = pics + "/fifo.jpg";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/etc/passwd", pics + "/passwd.jpg"));
    writeFile(pics + "/letter.jpg", "Dear Anna,\nthe photographs follow.\n");
    writeFile(pics + "/drawing.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><script>alert(1)</script>"
              "<rect width=\"10\" height=\"10\"/></svg>");
    writeFile(pics + "/dot.gif", QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                                            ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                                            35));
    const QString png = writePicture(pics, "face.png", 30, 20);
    ASSERT_TRUE(QFile::link(png, pics + "/link to face.png"));
    const bool tiff = QImageWriter::supportedImageFormats().contains("tiff");
    const struct {
        const char* what;
        QString path;
        bool published, counted;
    } cases[] = {
        {"/etc/passwd", "/etc/passwd", false, true},
        {"/proc/self/environ", "/proc/self/environ", false, true},
        {"a device", "/dev/zero", false, true},
        {"a FIFO", fifo, false, true},
        {"a folder", pics, false, true},
        {"a link to /etc/passwd", pics + "/passwd.jpg", false, true},
        {"a text file named as a picture", pics + "/letter.jpg", false, true},
        {"an SVG drawing", pics + "/drawing.svg", false, true},
        {"a missing file", pics + "/gone.jpg", false, false},
        {"JPEG", writePicture(pics, "photo.jpg", 40, 30), true, false},
        {"PNG", png, true, false},
        {"GIF", pics + "/dot.gif", true, false},
        {"a link to a PNG", pics + "/link to face.png", true, false},
        {"TIFF", tiff ? writePicture(pics, "scan.tif", 20, 40) : png, true, false},
    };
    std::vector<int> ids;
    int published = 0, counted = 0;
    for (const auto& c : cases) {
        ids.push_back(addPerson({"Person", c.what}));
        addMedia(ids.back(), c.path, "0", 1);
        published += c.published;
        counted += c.counted;
    }
    const QString site = out.filePath("site");
    QDir().mkpath(site);
    EtHtmlSiteWriter writer;
    const auto result = writer.write(site);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.pictures, published);
    EXPECT_EQ(result.picturesLeftOut, counted);
    const auto files = filesOf(site);
    EXPECT_EQ(QStringList(files.keys()).size(), int(std::size(cases)) + 4 + published);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const QString copy = EtHtmlSite::pictureCopyName(ids[i], c.path);
        EXPECT_EQ(files.contains(copy), c.published) << c.what;
        const QString html = QString::fromUtf8(files.value(QString("%1.html").arg(ids[i])));
        EXPECT_EQ(html.contains("<img"), c.published) << c.what;
        if (c.published) EXPECT_EQ(files.value(copy), readFile(c.path)) << c.what;
    }
}
