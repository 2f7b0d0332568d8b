#pragma once
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "model/EtPerson.h"

// The static web site of the whole database: one page per person, the list page, the frameset
// page, the style sheet, the logo and copies of the main pictures, written straight into one
// folder. The texts of the pages are made here by plain functions; EtHtmlSiteWriter walks the
// database and writes them. Every text of the database is escaped before it enters a page, and
// every file is UTF-8.
namespace EtHtmlSite {

// The one title of every page.
QString siteTitle();
// The line that declares the pages' character set.
QString metaLine();
// The style sheet "main.css": one line without a line end.
QString styleSheet();
// A text of the database as HTML text: "&", "<", ">" and '"' become entities, a NUL is dropped.
QString escape(const QString& text);
// The link row of a relative: "<tr><td><a href=ID.html target="einst">NAME</a></td></tr>".
QString linkRow(int id, const QString& name);

// What one person's page shows, gathered by the writer: the full birth and death dates, the
// relatives that exist, and the name under which the main picture lies in the site folder (empty
// when it has no readable picture).
struct PageInput {
    EtPersonPtr person;
    QString born, died; // as EtPerson::getFullanFDag and getFullanDDag give them
    EtPersonPtr father, mother;
    std::vector<EtPersonPtr> spouses; // one entry per marriage
    std::vector<EtPersonPtr> children; // by birth year
    QString pictureName;
    QSize pictureSize;
};
// The page's lines, without line ends.
QStringList personPage(const PageInput& in);

// The list page: its fixed head, and the two or three lines of one person, `born` the full birth
// date of the person's page.
QStringList listPageHead();
QStringList listPageRows(EtPerson& person, const QString& born);
// The frameset page; its right-hand frame first shows the page of `firstId`, or the list page
// when the site has no person (0).
QStringList framesetPage(int firstId);

// The name a person's main picture gets in the site folder: the person's id, "_" and the file's
// own name. No two persons share one, and none is the name of a page or shared file.
QString pictureCopyName(int personId, const QString& sourcePath);
// The "src" value of the picture's image, relative to the page.
QString pictureSource(const QString& copyName);

} // namespace EtHtmlSite

// Writes the whole site into a folder. The persons are read in the order the "displayNames"
// setting gives (by given name or by surname). Everything the site shows of the family file is read
// first, all of one state of the file (framework::ReadSnapshot): a file changed while it was read
// writes nothing. The pass yields to the event loop after every line of a page and after every
// person, so it runs on a fiber without stalling the windows.
class EtHtmlSiteWriter {
public:
    struct Result {
        bool ok = true;
        int persons = 0;
        int pictures = 0; // picture files copied (or found already there with the same content)
        int picturesLeftOut = 0; // main pictures that name a file that is no picture (not published)
        QString error; // what failed, with the file's path
    };
    // Progress: the number of persons once they are read (before the rest of what the pages show),
    // then each page as it begins (1-based position and display name) and as it is closed.
    std::function<void(int total)> onTotal;
    std::function<void(int position, const QString& name)> onPageBegin;
    std::function<void(int position)> onPageDone;

    // Writes the site into `folder`, made (with the folders missing on its way) once everything the
    // site shows is read, so a writing that fails before its first file makes none. Every file is
    // written beside its place and moved there whole, so a page is always the old one or the whole
    // new one, and a link found in the folder under a file's name is replaced, never written
    // through. Text files of the site are replaced; a picture copy never replaces a file: a file
    // already there under the copy's name is kept when it has the same content, and another free
    // name is taken when it has not. Only main pictures that are regular files of a picture format
    // are published; any other file a main picture names is left out of the site (no image on the
    // page) and counted. Stops at the first file that cannot be written, leaving that file as it was.
    Result write(const QString& folder);
};

namespace EtHtmlSite {
// What the end of an export has to tell the user: the failure, and the main pictures left out of
// the site; empty when the whole site was written.
QString endMessage(const EtHtmlSiteWriter::Result& result);
// The file of a database open in this process (or one SQLite keeps beside it) that a site written
// into `folder` would replace, or `folder` (or a folder it lies in) when it has the name of one of
// them (see framework::openDatabaseFileOnPath); empty when there is none.
QString openDatabaseAmongSiteFiles(const QString& folder);
} // namespace EtHtmlSite
