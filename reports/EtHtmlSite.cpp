// The pages of the web site and the pass that writes them.
#include "reports/EtHtmlSite.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <algorithm>
#include <iterator>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/JpegCodec.h"
#include "framework/Localization.h"
#include "framework/Picture.h"
#include "framework/ReadSnapshot.h"
#include "framework/ReplacingFile.h"
#include "framework/Thread.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

namespace EtHtmlSite {

QString siteTitle() { return QStringLiteral("Lindvar Software"); }

QString metaLine() {
    return QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\" />");
}

QString styleSheet() {
    return QStringLiteral(
        "*{font-size:100%;}"
        "td {border: 1px transparent; }"
        "body{font:75%/140% Arial, Helvetica, sans-serif;background: white;}"
        "div{background:#EFEFEF;}"
        "h1{color:#900;}"
        "a:hover {color: #147;text-decoration: underline;}"
        "#haus  {font-family: verdana, arial, sans-serif;font-size: 18px;color: black;}"
        "#innslattur {display: block;}"
        "#alert {border : 2px solid black;background: red;padding: 5px;}"
        "th {background: silver;}"
        "table.t1 {border : 1px dotted black;}");
}

QString escape(const QString& text) {
    // A NUL, which another program may have stored inside a text, has no place in a page: dropped.
    if (text.contains(QChar(u'\0'))) return QString(text).remove(QChar(u'\0')).toHtmlEscaped();
    return text.toHtmlEscaped();
}

QString linkRow(int id, const QString& name) {
    return QStringLiteral("<tr><td><a href=") + QString::number(id) + QStringLiteral(".html target=\"einst\">") +
           escape(name) + QStringLiteral("</a></td></tr>");
}

namespace {

QString heading(const QString& text) {
    return QStringLiteral("<tr><th align=left>") + escape(text) + QStringLiteral("</th></tr>");
}

QString cell(const QString& prefix, const QString& text) {
    return QStringLiteral("<tr><td>") + prefix + escape(text) + QStringLiteral("</td></tr>");
}

// The memo as HTML: escaped, each line end (of any platform) a "<br>".
QString memoHtml(const QString& memo) {
    QString m = escape(memo);
    m.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    m.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
    m.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return m;
}

} // namespace

QStringList personPage(const PageInput& in) {
    EtPerson& p = *in.person;
    QStringList out;
    out.reserve(40);
    out << QStringLiteral("<head>") << QStringLiteral("<title>") + escape(siteTitle()) + QStringLiteral("</title>")
        << metaLine() << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"main.css\"/>")
        << QStringLiteral("</head>") << QStringLiteral("<body>") << QStringLiteral("<table width=100% border=0>")
        << QString() << QStringLiteral("<tr><td width=50% valign=top>") << QStringLiteral("<table width=100%>");
    out << QStringLiteral("<tr><th><div id=haus>") + escape(p.suffix) + QLatin1Char(' ') + escape(p.getFulltNafn()) +
               QStringLiteral("</div></th></tr>");
    out << QStringLiteral("<tr><td><div id=haus>(") + escape(p.maidenName()) + QStringLiteral(")</div></td></tr>");
    if (!in.born.isEmpty()) out << cell(QStringLiteral("f:"), in.born);
    if (!p.getFStadur().isEmpty()) out << cell(QStringLiteral("fs:"), p.getFStadur());
    if (!in.died.isEmpty()) out << cell(QStringLiteral("d:"), in.died);
    if (!p.getDStadur().isEmpty()) out << cell(QStringLiteral("ds:"), p.getDStadur());

    auto link = [&out](const EtPersonPtr& r) {
        if (r && r->getId() > 0) out << linkRow(r->getId(), r->getFulltNafn());
    };
    out << heading(Tungumal::kParents());
    link(in.father);
    link(in.mother);
    out << heading(Tungumal::kSpouse());
    for (const auto& s : in.spouses) link(s);
    out << heading(Tungumal::kChildren());
    for (const auto& c : in.children) link(c);
    const QString memo = memoHtml(p.getMemo());
    out << heading(Tungumal::kText()) << QStringLiteral("<tr><td>") + memo + QStringLiteral("</td></tr>");
    out << QStringLiteral("</table>") << QStringLiteral("</td><td width=50% valign=top>")
        << QStringLiteral("<table border=0>");
    if (!in.pictureName.isEmpty() && in.pictureSize.isValid()) {
        const int w = in.pictureSize.width(), h = in.pictureSize.height();
        const char* size =
            h < w ? " width=320 height=240" : (w < h ? " width=240 height=320" : " width=320 height=320");
        out << QStringLiteral("<tr><td><img src=\"") + pictureSource(in.pictureName) + QLatin1Char('"') +
                   QLatin1String(size) + QStringLiteral("></td></tr>");
    }
    out << QStringLiteral("</table>") << QStringLiteral("</td></tr>") << QStringLiteral("</table>")
        << QStringLiteral("</body>");
    return out;
}

QStringList listPageHead() {
    return {QStringLiteral("<head>"),
            QStringLiteral("<title>") + escape(siteTitle()) + QStringLiteral("</title>"),
            QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"main.css\"/>"),
            metaLine(),
            QStringLiteral("</head>"),
            QStringLiteral("<table width=100% border=0>"),
            QStringLiteral("<tr><td colspan=2 align=left><img src=\"lindvar.jpg\" border=0></td></tr>")};
}

QStringList listPageRows(EtPerson& person, const QString& born) {
    QStringList out;
    out << QStringLiteral("<tr><td><a href=") + QString::number(person.getId()) +
               QStringLiteral(".html target=\"einst\">") + escape(person.getFulltNafn());
    if (!born.isEmpty()) out << QLatin1Char('(') + escape(person.getFAr()) + QLatin1Char(')');
    out << QStringLiteral("</a></td></tr>");
    return out;
}

QStringList framesetPage(int firstId) {
    const QString first =
        firstId > 0 ? QString::number(firstId) + QStringLiteral(".html") : QStringLiteral("listi.html");
    return {QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\""),
            QStringLiteral("\"http://www.w3.org/TR/html4/frameset.dtd\">"),
            QStringLiteral("<HTML>"),
            QStringLiteral("<HEAD>"),
            metaLine(),
            QStringLiteral("<TITLE>") + escape(siteTitle()) + QStringLiteral("</TITLE>"),
            QStringLiteral("</HEAD>"),
            QStringLiteral("<FRAMESET cols=\"15%, 85%\">"),
            QStringLiteral("<FRAME name=\"listi\" src=\"listi.html\">"),
            QStringLiteral("<FRAME name=\"einst\" src=\"") + first + QStringLiteral("\">"),
            QStringLiteral("</FRAMESET>"),
            QStringLiteral("</HTML>")};
}

QString pictureCopyName(int personId, const QString& sourcePath) {
    return QString::number(personId) + QLatin1Char('_') + QFileInfo(sourcePath).fileName();
}

QString pictureSource(const QString& copyName) {
    // Percent-encoded, so "#", "?", "%" or blanks in a file name still name the file.
    return escape(QString::fromLatin1(QUrl::toPercentEncoding(copyName)));
}

} // namespace EtHtmlSite

namespace {

// One text file of the site, written in UTF-8 through a buffer into a temporary file that
// replaces the old file (or a link in its place) only once it is whole.
class TextFile {
public:
    explicit TextFile(const QString& path) : m_file(path) { m_ok = m_file.open(); }
    bool ok() const { return m_ok; }
    void line(const QString& text) {
        write(text);
        m_buffer.append('\n');
    }
    void write(const QString& text) {
        m_buffer.append(text.toUtf8());
        if (m_buffer.size() >= 64 * 1024) flush();
    }
    bool close() {
        flush();
        return m_ok && m_file.commit();
    }
    QString error() const { return m_file.errorString(); }

private:
    void flush() {
        if (m_ok && !m_buffer.isEmpty() && !m_file.write(m_buffer)) m_ok = false;
        m_buffer.clear();
    }
    framework::ReplacingFile m_file;
    QByteArray m_buffer;
    bool m_ok = false;
};

// Whether an entry of the site folder is a link (which is replaced, never followed) or a plain file.
bool isLink(const QString& path) { return QFileInfo(path).isSymLink(); }
bool isPlainFile(const QString& path) {
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile();
}

// The formats a main picture may have to be published: what browsers (or, for TIFF, the viewers
// of those who keep them) show.
bool isSiteFormat(const QByteArray& format) {
    static const QByteArray formats[] = {"jpeg", "jpg", "png", "gif", "tiff", "tif", "bmp", "webp"};
    return std::find(std::begin(formats), std::end(formats), format) != std::end(formats);
}

// A main picture that may go into the site: a regular file (links followed, the final file
// checked) that reads as a picture of a site format within the picture limits. Devices, FIFOs,
// folders, the kernel's files and files of any other content are none. The file stays open while
// the object lives, so what is copied is what was checked.
class SitePicture {
public:
    // `checked`, when given, is this path opened and checked before: the very same file unchanged
    // (device, inode, size and time of change) needs no second reading of its header.
    explicit SitePicture(const QString& path, const SitePicture* checked = nullptr) {
        if (!QFileInfo(path).isAbsolute()) return;
        const int fd = framework::openRegularFile(path, &m_info);
        if (fd < 0) return;
        if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return;
        }
        if (checked && checked->ok() && sameFile(checked->m_info, m_info)) {
            m_size = checked->m_size;
            return;
        }
        const framework::Picture::Header header = framework::Picture::readHeader(&m_file);
        if (isSiteFormat(header.format)) m_size = header.size;
    }
    bool ok() const { return m_size.isValid(); }
    QSize size() const { return m_size; }
    QFile& file() { return m_file; }
    // What a later check needs of this one, without the open file.
    SitePicture(const SitePicture& other) : m_size(other.m_size), m_info(other.m_info) {}

private:
    static bool sameFile(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }
    QFile m_file;
    QSize m_size;
    struct stat m_info {};
};

// A stored path that names something, whatever it is (a dangling link names nothing).
bool namesSomething(const QString& path) { return QFileInfo(path).isAbsolute() && QFileInfo::exists(path); }

bool sameContent(QFile& source, const QString& path) {
    QFile other(path);
    if (source.size() != other.size()) return false;
    if (!source.seek(0) || !other.open(QIODevice::ReadOnly)) return false;
    bool same = true;
    while (same && !source.atEnd()) same = source.read(1 << 20) == other.read(1 << 20);
    source.seek(0);
    return same;
}

// The logo as JPEG data: through the JPEG plug-in when it is loaded, else through Qt's reader.
QByteArray logoJpeg() {
    auto logo = x_IconsLindvar_v10_009();
    if (!logo) return {};
    framework::JpegExporter exporter;
    if (exporter.isAvailable()) {
        QByteArray data = exporter.SaveToString(logo);
        if (!data.isEmpty()) return data;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    logo->image().save(&buffer, "JPEG");
    return data;
}

// Whether the select that just failed did not fit the file (a table or column it lacks): it reads as
// no rows, as the program's lists read it.
bool unfitting(framework::Database& db) { return (db.errorCode() & 0xff) == SQLITE_ERROR; }

// Steps a select of what the site shows, a select the file does not fit reading as no rows. False
// when the file could not be read.
bool readRows(framework::Database& db, const QString& sql, const QVariantList& params,
              const std::function<void(framework::RowReader&)>& onRow) {
    return db.selectEach(sql, params, onRow) || unfitting(db);
}

// The parents, spouses, children and main pictures of every person, and the information texts their
// birth and death dates fall back on, read once for the whole site.
struct SiteIndex {
    QHash<int, EtPersonPtr> byId;
    QHash<int, std::vector<int>> spouses;
    QHash<int, std::vector<EtPersonPtr>> children;
    QHash<int, QString> mainPicture;
    QHash<int, QString> birthTexts, deathTexts; // of each person's first information item of the type

    explicit SiteIndex(const EtPersonuListi& persons) {
        const auto list = persons.getListi();
        byId.reserve(int(list->size()));
        for (const auto& p : *list) byId.insert(p->getId(), p);
        for (const auto& p : *list) {
            const int f = p->getFadir(), m = p->getModir();
            if (f > 0) children[f].push_back(p);
            if (m > 0 && m != f) children[m].push_back(p);
        }
        // Children in the order of their birth-year text, as the children select gives them.
        for (auto it = children.begin(); it != children.end(); ++it) {
            std::stable_sort(it->begin(), it->end(), [](const EtPersonPtr& a, const EtPersonPtr& b) {
                const int c = EtPersonuListi::compareBinary(a->getFAr(), b->getFAr());
                return c != 0 ? c < 0 : a->getId() < b->getId();
            });
        }
    }
    // Reads the marriages, the main pictures and the information texts through `db`; false when
    // the file could not be read.
    bool read(framework::Database& db) {
        const bool marriages = readRows(db, QStringLiteral("select id, person, maki from giftingar order by id"), {},
                                        [this](framework::RowReader& row) {
                                            if (row.val(0) <= 0) return;
                                            const int a = row.val(1), b = row.val(2);
                                            if (a > 0) spouses[a].push_back(b);
                                            if (b > 0 && b != a) spouses[b].push_back(a);
                                        });
        const bool pictures =
            marriages && readRows(db, QStringLiteral("select id, perstengsl, skra from midill where adalmynd=1 order by id"),
                                  {}, [this](framework::RowReader& row) {
                                      const int owner = row.val(1);
                                      if (row.val(0) > 0 && owner > 0 && !mainPicture.contains(owner))
                                          mainPicture.insert(owner, row.text(2));
                                  });
        const QString birth = Tungumal::kBirth(), death = Tungumal::kDayOfDeath();
        return pictures &&
               readRows(db, QStringLiteral("select id, persid, info, texti from upplysingar where info = ? or info = ? "
                                           "order by id"),
                        {birth, death}, [&](framework::RowReader& row) {
                            if (row.val(0) <= 0) return;
                            QHash<int, QString>& texts = row.text(2) == birth ? birthTexts : deathTexts;
                            const int owner = row.val(1);
                            if (!texts.contains(owner)) texts.insert(owner, row.text(3));
                        });
    }
    EtPersonPtr person(int id) const { return id > 0 ? byId.value(id) : nullptr; }
};

// Everything the site shows of the family file: its persons in the site's order, and the index.
struct SiteData {
    std::unique_ptr<EtPersonuListi> persons;
    std::unique_ptr<SiteIndex> index;
};

// Reads the persons by `select` and the index through a reading of its own of the open database's
// file, all of one state of it; `onTotal` is told the number of persons once they are read. Empty
// text, or why nothing can be written: the file could not be read, or it was changed meanwhile.
QString readSite(const QString& select, const std::function<void(int)>& onTotal, SiteData& out) {
    const auto text = [](const char* key, const char* english) {
        return framework::localizedString(QLatin1String(key), QLatin1String(english));
    };
    out.persons = std::make_unique<EtPersonuListi>();
    if (!Module1::db || !Module1::db->isConnected()) return text("EtHtmlSite.kNoDatabase", "No family database is open.");
    framework::ReadSnapshot reading(*Module1::db);
    framework::Database& db = reading.database();
    bool read = reading.begin();
    if (read) {
        // A file holding a row whose ids the program cannot hold: two persons would share a page, or
        // a person be linked to another.
        if (const QString refusal = EtDB::unholdableIdRefusal(reading); !refusal.isEmpty()) return refusal;
        out.persons = std::make_unique<EtPersonuListi>(reading.databasePtr(), select);
        read = !out.persons->selectFailed() || unfitting(db);
    }
    if (onTotal) onTotal(out.persons->count());
    out.index = std::make_unique<SiteIndex>(*out.persons);
    read = read && out.index->read(db);
    if (!read || !reading.end()) return reading.failureText();
    return {};
}

// One writing of the site into a folder: what was read, and what its steps hand on to the next.
// Each step returns false when the writing ends there, the error in the result.
class SiteWriting {
public:
    SiteWriting(const QString& folderPath, const EtHtmlSiteWriter& writer)
        : m_folderPath(folderPath), m_folder(folderPath), m_writer(writer) {}

    // Reads the site and writes its files, step by step.
    EtHtmlSiteWriter::Result run() {
        (void)(refuseFolder() && read() && makeFolder() && writePersonPages() && writeStyleSheet() && writeListPage() &&
               writeLogo() && writeFramesetPage() && copyPictures());
        return m_result;
    }

private:
    // A picture to copy into the folder once the pages are written.
    struct Copy {
        QString source, target;
        SitePicture checked; // what the page's check found (its file closed)
    };

    // Sets the result to the failure to write `path` (with the reason, when there is one); gives false.
    bool fail(const QString& path, const QString& reason = QString()) {
        m_result.ok = false;
        m_result.error = framework::localizedString(QStringLiteral("EtHtmlSite.kCouldNotWrite"),
                                                    QStringLiteral("Could not write %1"))
                             .arg(path);
        if (!reason.isEmpty()) m_result.error += QStringLiteral(": ") + reason;
        return false;
    }

    // Refuses a file that is no folder, or a folder where the site would replace the file of an open
    // database.
    bool refuseFolder() {
        const QFileInfo folder(m_folderPath);
        if (m_folderPath.isEmpty() || (folder.exists() && !folder.isDir())) return fail(m_folderPath);
        if (const QString database = EtHtmlSite::openDatabaseAmongSiteFiles(m_folderPath); !database.isEmpty()) {
            m_result.ok = false;
            m_result.error = framework::openDatabaseTargetText(database);
            return false;
        }
        return true;
    }

    // Reads the persons, in the order of the names shown, and everything their pages show.
    bool read() {
        const bool byGivenName = EtPreferences::current().givenNameFirst();
        const QString unread = readSite(byGivenName ? QStringLiteral("select * from person order by f_nafn")
                                                    : QStringLiteral("select * from person order by s_nafn"),
                                        m_writer.onTotal, m_site);
        if (!unread.isEmpty()) {
            m_result.ok = false;
            m_result.error = unread;
            return false;
        }
        m_result.persons = m_site.persons->count();
        m_births.resize(size_t(m_result.persons) + 1);
        return true;
    }

    // Makes the folder, with the folders missing on its way, once everything the site shows is read:
    // a file that cannot be read, or that changed while it was read, leaves no folder behind.
    bool makeFolder() {
        if (QDir().mkpath(m_folderPath)) return true;
        return fail(m_folderPath, framework::localizedString(QStringLiteral("EtHtmlSite.kFolderCannotBeMade"),
                                                             QStringLiteral("the folder cannot be made there")));
    }

    // Writes the page of every person, in the site's order.
    bool writePersonPages() {
        const EtPersonuListi& persons = *m_site.persons;
        const int n = persons.count();
        for (int i = 1; i <= n; ++i) {
            const EtPersonPtr p = persons.get(i);
            if (m_writer.onPageBegin) m_writer.onPageBegin(i, p->getFulltNafn());
            const EtHtmlSite::PageInput in = pageInput(p);
            m_births[size_t(i)] = in.born;
            if (!writePersonPage(in)) return false;
            if (m_writer.onPageDone) m_writer.onPageDone(i);
            framework::yieldToEventLoop();
        }
        return true;
    }

    // What the page of `p` shows, its main picture placed in the folder.
    EtHtmlSite::PageInput pageInput(const EtPersonPtr& p) {
        const SiteIndex& index = *m_site.index;
        EtHtmlSite::PageInput in;
        in.person = p;
        in.born = p->fullBirthDate(index.birthTexts.value(p->getId()));
        in.died = p->fullDeathDate(index.deathTexts.value(p->getId()));
        in.father = index.person(p->getFadir());
        in.mother = index.person(p->getModir());
        for (int s : index.spouses.value(p->getId())) in.spouses.push_back(index.person(s));
        in.children = index.children.value(p->getId());
        placePicture(p->getId(), index.mainPicture.value(p->getId()), in);
        return in;
    }

    // Gives the person's main picture, when it may be published, the name it has in the folder and
    // notes its copy (none when the same picture is already there); counts it left out when it
    // names a file that is no picture.
    void placePicture(int personId, const QString& picture, EtHtmlSite::PageInput& in) {
        SitePicture source(picture);
        if (source.ok()) {
            // A name of this person's own; a file already there is never replaced (a link there is
            // no file: it is replaced, not followed).
            const QString base = EtHtmlSite::pictureCopyName(personId, picture);
            QString name = base;
            auto taken = [&](const QString& n) {
                const QString target = m_folder.filePath(n);
                return QFileInfo(target).exists() && !isLink(target) &&
                       !(isPlainFile(target) && sameContent(source.file(), target));
            };
            for (int k = 2; taken(name); ++k)
                name = QString::number(personId) + QLatin1Char('_') + QString::number(k) + base.mid(base.indexOf('_'));
            if (isPlainFile(m_folder.filePath(name)))
                ++m_result.pictures; // already there, the same picture
            else
                m_copies.push_back({picture, m_folder.filePath(name), source});
            in.pictureName = name;
            in.pictureSize = source.size();
        } else if (namesSomething(picture)) {
            ++m_result.picturesLeftOut;
        }
    }

    // Writes one person's page.
    bool writePersonPage(const EtHtmlSite::PageInput& in) {
        const QString path = m_folder.filePath(QString::number(in.person->getId()) + QStringLiteral(".html"));
        TextFile page(path);
        if (!page.ok()) return fail(path, page.error());
        for (const QString& line : EtHtmlSite::personPage(in)) {
            page.line(line);
            framework::yieldToEventLoop();
        }
        if (!page.close()) return fail(path, page.error());
        return true;
    }

    // Writes the style sheet.
    bool writeStyleSheet() {
        const QString path = m_folder.filePath(QStringLiteral("main.css"));
        TextFile css(path);
        css.write(EtHtmlSite::styleSheet());
        if (!css.close()) return fail(path, css.error());
        return true;
    }

    // Writes the list page of every person.
    bool writeListPage() {
        const EtPersonuListi& persons = *m_site.persons;
        const int n = persons.count();
        const QString path = m_folder.filePath(QStringLiteral("listi.html"));
        TextFile list(path);
        for (const QString& line : EtHtmlSite::listPageHead()) list.line(line);
        for (int i = 1; i <= n; ++i) {
            for (const QString& line : EtHtmlSite::listPageRows(*persons.get(i), m_births[size_t(i)])) list.line(line);
            framework::yieldToEventLoop();
        }
        if (!list.close()) return fail(path, list.error());
        return true;
    }

    // Writes the logo.
    bool writeLogo() {
        const QString path = m_folder.filePath(QStringLiteral("lindvar.jpg"));
        framework::ReplacingFile logo(path);
        const QByteArray data = logoJpeg();
        if (!logo.open() || !logo.write(data) || !logo.commit()) return fail(path, logo.errorString());
        return true;
    }

    // Writes the frameset page, showing the first person's page first.
    bool writeFramesetPage() {
        const EtPersonuListi& persons = *m_site.persons;
        const QString path = m_folder.filePath(QStringLiteral("index.html"));
        TextFile frames(path);
        for (const QString& line : EtHtmlSite::framesetPage(persons.count() > 0 ? persons.get(1)->getId() : 0))
            frames.line(line);
        if (!frames.close()) return fail(path, frames.error());
        return true;
    }

    // Copies the main pictures the pages show into the folder.
    bool copyPictures() {
        for (const Copy& c : m_copies) {
            // Opened again and checked again unless it is the very file checked for its page, unchanged.
            SitePicture source(c.source, &c.checked);
            if (!source.ok()) {
                ++m_result.picturesLeftOut;
                continue;
            }
            framework::ReplacingFile copy(c.target);
            if (!copy.open()) return fail(c.target, copy.errorString());
            QFile& in = source.file();
            QByteArray buffer;
            while (!in.atEnd()) {
                buffer = in.read(1 << 20);
                if (buffer.isEmpty() || !copy.write(buffer)) break;
            }
            if (copy.failed()) return fail(c.target, copy.errorString());
            if (!in.atEnd() || in.error() != QFileDevice::NoError) return fail(c.target, in.errorString());
            if (!copy.commit()) return fail(c.target, copy.errorString());
            ++m_result.pictures;
            framework::yieldToEventLoop();
        }
        return true;
    }

    const QString& m_folderPath;
    const QDir m_folder;
    const EtHtmlSiteWriter& m_writer;
    EtHtmlSiteWriter::Result m_result;
    SiteData m_site;
    std::vector<QString> m_births; // the full birth dates, by position
    std::vector<Copy> m_copies;
};

} // namespace

QString EtHtmlSite::endMessage(const EtHtmlSiteWriter::Result& result) {
    QStringList lines;
    if (!result.ok) lines << result.error;
    if (result.picturesLeftOut == 1)
        lines << framework::localizedString(
            QStringLiteral("EtHtmlSite.kPictureLeftOut"),
            QStringLiteral("1 main picture was left out of the web site: its file is not a picture."));
    else if (result.picturesLeftOut > 1)
        lines << framework::localizedString(
                     QStringLiteral("EtHtmlSite.kPicturesLeftOut"),
                     QStringLiteral("%1 main pictures were left out of the web site: their files are not pictures."))
                     .arg(result.picturesLeftOut);
    return lines.join(QLatin1Char('\n'));
}

EtHtmlSiteWriter::Result EtHtmlSiteWriter::write(const QString& folderPath) {
    return SiteWriting(folderPath, *this).run();
}
