// Media items: saving (link scheme, one main picture, own id), deleting with their tags, the grid
// row (files tested, links and addresses never "not found", the shared thumbnail cache), the list,
// and the person's main picture in its three forms.
#include <QFile>
#include <gtest/gtest.h>

#include "model/row_list.h"
#include "model/EtDB.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "model/fixtures.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

using namespace modeltest;

namespace {

// The id stays unset, so the first save inserts. The kind is a code held as text: "0" picture, "1"
// Quicktime, "2" link, "3" e-mail address.
EtMidillPtr item(int owner, const QString& kind, const QString& path, int main = 0) {
    auto m = std::make_shared<EtMidill>();
    m->setPersTengsl(owner);
    m->setTegund(kind);
    m->setSkra(path);
    m->setAdalmynd(main);
    return m;
}

EtPersonPtr loadPerson(int id) { return EtPersonuListi("select * from person where id=" + QString::number(id)).get(1); }

// The cache holds objects of a general type; the cast gives null for an entry that is not a
// picture.
framework::PicturePtr cached(const QString& key) {
    return std::dynamic_pointer_cast<framework::Picture>(Module1::cachecontrol->lookup(key));
}

} // namespace

// A scheme counts in capitals too, and without slashes, as in "mailto:". A colon alone is not
// enough: in "example.is:8080/x" it comes before a port, so the prefix is added. An empty link is
// stored as the bare prefix.
TEST(MediaSave, WebLinksGetAPrefixOnlyWithoutAScheme) {
    TempDatabase db;
    struct Case {
        const char *in, *stored;
    } cases[] = {
        {"www.example.is", "http://www.example.is"},
        {"HTTP://Example.is", "HTTP://Example.is"},
        {"https://example.is/a", "https://example.is/a"},
        {"ftp://files.is", "ftp://files.is"},
        {"mailto:a@b.is", "mailto:a@b.is"},
        {"example.is:8080/x", "http://example.is:8080/x"},
        {"", "http://"},
    };
    for (const auto& c : cases) {
        auto m = item(1, "2", c.in);
        m->save();
        // The save changes the item in memory as well as the row, so the two agree without a
        // reload.
        EXPECT_EQ(m->getSkra(), QString(c.stored));
        EXPECT_EQ(db.text("select skra from midill where id = ?", {m->getId()}), QString(c.stored));
    }
    auto mail = item(1, "3", "a@b.is");
    mail->save();
    EXPECT_EQ(mail->getSkra(), "a@b.is") << "only links get a scheme";
}

TEST(MediaSave, OneMainPictureAndOwnId) {
    TempDatabase db;
    auto a = item(5, "0", "/x/a.jpg", 1);
    a->save();
    ASSERT_GT(a->getId(), 0);
    auto other = item(6, "0", "/x/o.jpg", 1);
    other->save();
    // Saving a second marked item for owner 5 must clear the mark on the first.
    auto b = item(5, "0", "/x/b.jpg", 1);
    b->save();
    EXPECT_EQ(db.scalar("select adalmynd from midill where id = ?", {a->getId()}), 0);
    EXPECT_EQ(db.scalar("select adalmynd from midill where id = ?", {b->getId()}), 1);
    EXPECT_EQ(db.scalar("select adalmynd from midill where id = ?", {other->getId()}), 1)
        << "another owner's mark stays";
    // An unmarked item must leave the existing mark alone; clearing marks on every save would
    // leave the owner without a main picture.
    auto c = item(5, "0", "/x/c.jpg", 0);
    c->save();
    EXPECT_EQ(db.scalar("select adalmynd from midill where id = ?", {b->getId()}), 1);
    // Saving an item again replaces its row.
    b->setUpplysingar("described");
    b->save();
    // Four items were made; saving b again must not add a fifth row.
    EXPECT_EQ(db.scalar("select count(*) from midill"), 4);
    EXPECT_EQ(db.text("select upplysingar from midill where id = ?", {b->getId()}), "described");
    EXPECT_TRUE(recorder().messages.isEmpty()) << recorder().messages.join("|").toStdString();
}

TEST(MediaSave, FailedSaveChangesNothing) {
    TempDatabase db;
    auto a = item(5, "0", "/x/a.jpg", 1);
    a->save();
    // The trigger lets a save get as far as the insert and then fails it, for items with this one
    // description.
    db.exec(
        "create trigger refuse before insert on midill when new.upplysingar = 'FAIL' "
        "begin select raise(abort, 'refused'); end");
    auto b = item(5, "0", "/x/b.jpg", 1);
    b->setUpplysingar("FAIL");
    b->save();
    // The id stays 0, so the item still counts as new and a later save would insert it.
    EXPECT_EQ(b->getId(), 0);
    EXPECT_EQ(db.scalar("select adalmynd from midill where id = ?", {a->getId()}), 1)
        << "the old main picture keeps its mark when the new one is not stored";
    EXPECT_EQ(recorder().messages.size(), 1);
    // Clearing the old mark and inserting the new row belong to one transaction, which must be
    // rolled back and closed after the failure.
    EXPECT_FALSE(Module1::db->inTransaction());
}

TEST(MediaDelete, RemovesTheRowAndItsTagsOnly) {
    TempDatabase db;
    const int m1 = addMedia(1, "/x/a.jpg", "0");
    const int m2 = addMedia(1, "/x/b.jpg", "0");
    // Person 1 is tagged in both pictures, so a deletion that went by person, not by picture,
    // would also take the tag of m2.
    db.exec("insert into personinpicture (mediaid, personid) values (?, 1), (?, 2), (?, 1)", {m1, m1, m2});
    EtMidlalisti list("select * from midill order by id");
    list.getById(m1)->eyda();
    EXPECT_EQ(db.scalar("select count(*) from midill"), 1);
    EXPECT_EQ(db.scalar("select count(*) from personinpicture"), 1);
    EXPECT_EQ(db.scalar("select mediaid from personinpicture"), m2);
    EtMidill unsaved;
    // An item without an id has no row: nothing is deleted and nothing is reported.
    unsaved.eyda();
    EXPECT_EQ(db.scalar("select count(*) from midill"), 1);
    EXPECT_TRUE(recorder().messages.isEmpty());
}

TEST(MediaList, LoadsByNameSkipsIdZeroAndFindsById) {
    TempDatabase db;
    const int a = addMedia(3, "/x/a.jpg", "0", 1);
    addMedia(3, "http://x.is", "2");
    // The loader tells the log nothing about the items (their paths are the user's business).
    static QStringList logged;
    // The list is static because a message handler is a plain function pointer and its lambda can
    // capture nothing. Being static, it keeps its lines when the test is repeated in one process,
    // hence the clearing.
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
    EtMidlalisti list(
        "select skra, tegund, adalmynd, perstengsl, id from midill union all "
        "select 'z', '0', '0', 3, 0 union all select 'dup', '1', '0', 3, " +
        QString::number(a) + " order by skra");
    // Put back before the checks, so that a failing check cannot leave the handler in place for
    // later tests.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(logged.filter("/x/a.jpg").isEmpty() && logged.filter("x.is").isEmpty())
        << logged.join("|").toStdString();
    // Two items with one id both stay in the list; just the search by id has to choose between
    // them.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.getById(a)->getSkra(), "/x/a.jpg") << "the earlier of two items with the same id";
    EXPECT_EQ(list.get(1)->getPersTengsl(), 3);
    EXPECT_FALSE(list.get(4));
    EXPECT_FALSE(list.get(0));
    EXPECT_FALSE(list.getById(424242));
    EXPECT_EQ(EtMidlalisti("select * from nothing_here").count(), 0);
}

TEST(MediaRows, TypeNames) {
    EXPECT_EQ(EtMidill::getTegundString(0), Tungumal::kPicture());
    EXPECT_EQ(EtMidill::getTegundString(1), "Quicktime");
    EXPECT_EQ(EtMidill::getTegundString(2), Tungumal::kUrl());
    EXPECT_EQ(EtMidill::getTegundString(3), Tungumal::kEmail());
    // Codes outside 0 to 3 give empty text, including 4, although an item of that kind is treated
    // as a file in the next test.
    for (int code : {4, -1, 5, 100}) EXPECT_EQ(EtMidill::getTegundString(code), QString()) << code;
}

TEST(MediaRows, FilesAreTestedLinksAreNot) {
    TempDatabase db;
    const QString pic = writePicture(db.folder(), "photo.png", 400, 300);
    const QString movie = db.folder() + "/clip.mov";
    {
        // The braces end the life of the QFile here, which closes it and writes the bytes out
        // before the rows are made.
        QFile f(movie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("movie bytes");
    }
    modeltest::RowList grid;
    // A missing file shows the "not found" text and then the path exactly as given, without an
    // icon. A file that exists shows its bare name. Links and addresses are shown whole, since
    // there is no file to look for.
    struct Case {
        const char* kind;
        QString path;
        QString text;
        framework::PicturePtr icon; // nullptr: none (or, for "0", the thumbnail)
    } cases[] = {
        {"0", "/gone/photo.jpg", Tungumal::kNotFound() + "\n/gone/photo.jpg", nullptr},
        {"1", "/gone/clip.mov", Tungumal::kNotFound() + "\n/gone/clip.mov", nullptr},
        {"4", "relative/sound.wav", Tungumal::kNotFound() + "\nrelative/sound.wav", nullptr},
        {"1", movie, "clip.mov", x_quicktime()},
        {"2", "http://example.is", "http://example.is", x_page_world()},
        {"3", "a@b.is", "a@b.is", x_email1()},
    };
    for (const auto& c : cases) {
        auto m = item(1, c.kind, c.path);
        auto row = m->getRow(&grid);
        EXPECT_EQ(row->itemData, m);
        EXPECT_EQ(row->cell(2).text, c.text) << c.kind;
        EXPECT_EQ(row->cell(1).picture, c.icon) << c.kind << " " << c.path.toStdString();
    }
    auto photo = item(1, "0", pic);
    // The id is set by hand, without a save, because it is the key under which the thumbnail is
    // cached.
    photo->setId(77);
    auto row = photo->getRow(&grid);
    EXPECT_EQ(row->cell(2).text, "photo.png");
    ASSERT_TRUE(row->cell(1).picture);
    EXPECT_EQ(row->cell(1).picture->height(), 40);
    // Thumbnails are scaled to a height of 40 with the proportions kept: 400 x 300 gives 400 * 40
    // / 300 = 53.3, cut to 53.
    EXPECT_EQ(row->cell(1).picture->width(), 53);
    // The same object, not an equal copy: the row and the cache share one picture.
    EXPECT_EQ(row->cell(1).picture, cached("77"));
    EXPECT_EQ(row->cell(1).pictureOffsetX, 5);
    EXPECT_EQ(row->cell(1).pictureOffsetY, 2);
    // The thumbnail stays cached under the id, even when the item points at another file.
    photo->setSkra(writePicture(db.folder(), "other.png", 10, 100));
    // The new file would have given a thumbnail 4 wide, so the same pointer shows that the file
    // was not read.
    EXPECT_EQ(photo->getRow(&grid)->cell(1).picture, cached("77"));
    // A file that is not a picture shows its name and caches nothing.
    QFile junk(db.folder() + "/junk.jpg");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    auto broken = item(1, "0", junk.fileName());
    broken->setId(78);
    auto brokenRow = broken->getRow(&grid);
    EXPECT_EQ(brokenRow->cell(2).text, "junk.jpg");
    EXPECT_FALSE(brokenRow->cell(1).picture);
    // A failed load must leave the key free, or the cache would go on answering for a picture it
    // does not have.
    EXPECT_FALSE(Module1::cachecontrol->hasKey("78"));
}

TEST(MainPicture, NoneMissingAndCached) {
    TempDatabase db;
    const int none = addPerson({"No", "Picture"});
    const int missing = addPerson({"Missing", "File"});
    const int has = addPerson({"Has", "Picture"});
    // A marked item whose file does not exist: the database names a main picture, but there is
    // nothing to load.
    addMedia(missing, db.folder() + "/gone.png", "0", 1);
    const QString path = writePicture(db.folder(), "main.png", 400, 300);
    const int mediaId = addMedia(has, path, "0", 1);
    addMedia(has, writePicture(db.folder(), "second.png", 8, 8), "0", 1); // a second mark: the first wins
    // This entry is in the cache before the test asks for a picture, and is the one entry counted
    // further down.
    auto noperson = cached("noperson");
    ASSERT_TRUE(noperson);
    ASSERT_TRUE(x_noperson());

    auto p = loadPerson(none);
    EXPECT_EQ(p->getMainPic(), QString());
    // With true the caller is told by null that there is no picture; with false it gets the
    // placeholder.
    EXPECT_FALSE(p->getMainPicture(true));
    auto placeholder = p->getMainPicture(false);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->width(), x_noperson()->width());
    // The resized form falls back to the shared cache entry, so persons without a picture add
    // nothing to the cache.
    EXPECT_EQ(p->getMainPictureResized(40), noperson);

    auto q = loadPerson(missing);
    // The path comes from the database without a look at the disk; the missing file shows up when
    // the picture is loaded.
    EXPECT_EQ(q->getMainPic(), db.folder() + "/gone.png");
    ASSERT_TRUE(q->getMainPicture(false));
    EXPECT_EQ(q->getMainPicture(false)->width(), x_noperson()->width());
    EXPECT_EQ(q->getMainPictureResized(40), noperson);
    EXPECT_EQ(Module1::cachecontrol->count(), 1) << "nothing cached for a missing file";

    auto r = loadPerson(has);
    EXPECT_EQ(r->getMainPic(), path);
    auto full = r->getMainPicture(false);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width(), 400);
    auto thumb = r->getMainPictureResized(100);
    ASSERT_TRUE(thumb);
    // A size of 100 was asked for, yet the thumbnail has the 53 x 40 of the grid rows, with which
    // it shares the cache.
    EXPECT_EQ(thumb->height(), 40);
    EXPECT_EQ(thumb->width(), 53);
    // With the file gone, the cache is the one place the next request can be served from.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(r->getMainPictureResized(40), thumb) << "the second request is served from the cache";
    // The key is the media item's id, not the person's, the same as for the grid rows.
    EXPECT_EQ(cached(QString::number(mediaId)), thumb);

    // A person never saved has no main picture, even when a marked item has no owner (0).
    addMedia(0, writePicture(db.folder(), "ownerless.png", 8, 8), "0", 1);
    // An unsaved person has id 0, which would match the ownerless item above if the lookup went
    // ahead.
    EtPerson unsaved;
    EXPECT_EQ(unsaved.getMainPic(), QString());
    EXPECT_FALSE(unsaved.getMainPicture(true));
}

TEST(MediaDelete, ANewItemThatGetsADeletedItemsIdShowsItsOwnThumbnail) {
    TempDatabase db;
    modeltest::RowList grid;
    const QString wide = writePicture(db.folder(), "wide.png", 400, 300); // thumbnail 53 x 40
    const QString narrow = writePicture(db.folder(), "narrow.png", 10, 100); // thumbnail 4 x 40

    // Deleting the item itself.
    auto old = item(1, "0", wide, 1);
    old->save();
    // Making the row puts the wide thumbnail in the cache under this id.
    ASSERT_EQ(old->getRow(&grid)->cell(1).picture->width(), 53);
    old->eyda();
    auto fresh = item(1, "0", narrow, 1);
    fresh->save();
    // The rest depends on this reuse: with the table empty again, SQLite starts from the same id.
    // The deleted item still knows its id, so the two can be compared.
    ASSERT_EQ(fresh->getId(), old->getId()) << "the database hands the freed id out again";
    // 10 x 100 scaled to 40 high is 4 wide; 53 here would mean the deletion had left the old
    // thumbnail in the cache.
    EXPECT_EQ(fresh->getRow(&grid)->cell(1).picture->width(), 4);
    // Empties the table again, so the second half can also get a freed id.
    fresh->eyda();

    // Deleting the person who owned it.
    const int owner = addPerson({"Gone", "Soon"});
    const int heir = addPerson({"Next", "Owner"});
    const int mediaId = addMedia(owner, wide, "0", 1);
    auto ownerPerson = loadPerson(owner);
    // This time the thumbnail enters the cache through the person, not through a grid row.
    ASSERT_EQ(ownerPerson->getMainPictureResized(40)->width(), 53);
    ownerPerson->eyda();
    // Getting the same id shows that the owner's media row went with the owner; its cached
    // thumbnail must be gone as well, which the next check proves.
    ASSERT_EQ(addMedia(heir, narrow, "0", 1), mediaId);
    EXPECT_EQ(loadPerson(heir)->getMainPictureResized(40)->width(), 4);
    EXPECT_TRUE(recorder().messages.isEmpty()) << recorder().messages.join("|").toStdString();
}
