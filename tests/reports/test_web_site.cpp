// The web site: its pages as plain functions, and whole sites written into a folder.
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include "model/EtPersonuListi.h"
#include "reports/EtHtmlSite.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "test_web_fixture.h"

using namespace modeltest;
using webtest::filesOf;
using webtest::linkTargets;

namespace {

EtPersonPtr load(int id) {
    EtPersonuListi one(QStringLiteral("select * from person where id=?"), {id});
    return one.get(1);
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
    Module1::preferences->setFirstNameFirst(false);
    ASSERT_TRUE(writeSite().ok);
    auto files = filesOf(out.path());
    EXPECT_TRUE(QString::fromUtf8(files.value("index.html")).contains(QString("src=\"%1.html\"").arg(a)));
    QStringList list = QString::fromUtf8(files.value("listi.html")).split('\n');
    EXPECT_EQ(list.mid(7, 5),
              QStringList({QString("<tr><td><a href=%1.html target=\"einst\">Alfa, Zophonias").arg(a), "</a></td></tr>",
                           QString("<tr><td><a href=%1.html target=\"einst\">Zeta, Adda").arg(z), "(1901)",
                           "</a></td></tr>"}));
    Module1::preferences->setFirstNameFirst(true);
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
