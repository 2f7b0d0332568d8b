/*
 * Runs the picture cache from end to end: a person's main picture is read from its file, scaled,
 * shown in a viewer or canvas, and stored in the pictures table under the file's path, where the
 * next run finds it. The fixture gives each test a new database in a temporary folder and reaches
 * it through the shared Module1 pointers, which is why set-up and tear-down follow a fixed order.
 * A test writes a JPEG, links it to a person, and lets draw start the run and wait for it. It then
 * compares what the controls show with the stored rows.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "framework/FolderItem.h"
#include "framework/JpegCodec.h"
#include "framework/PluginHost.h"
#include "framework/TextUtil.h"
#include "framework/UiServices.h"
#include "hostile_jpeg.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "widgets/PictureCache.h"
#include "widgets/ReflectionCanvas.h"
#include "widgets/pictureViewer.h"
#include "unprivileged_files.h"

namespace {

// Takes the place of the real user interface, so no message box can hold up a run. Messages are
// kept, which lets a test demand that there were none.
struct QuietUi : framework::UiServices {
    void messageBox(const QString& text) override { messages << text; }
    void beep() override {}
    void quit() override {}
    void setMainWindowTitle(const QString& t) override { title = t; }
    QString mainWindowTitle() const override { return title; }
    QStringList messages;
    QString title;
};

class PictureCacheTest : public ::testing::Test {
protected:
    // The interface comes first, so that messages from the later steps reach it. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override {
        framework::setUi(&ui);
        framework::setResourcesFolderForTesting(EYK_BIN_DIR "/resources");
        NamedPictures::releaseAll();
        framework::loadPlugins();
        ASSERT_TRUE(dir.isValid());
        Module1::lndvdb = std::make_shared<framework::FolderItem>(dir.filePath("cache.eyk"));
        // Built only for its effect: it opens the file named by lndvdb into Module1::db. The
        // database stays open after this object is gone, but lndvdb has to be set before it is
        // built.
        EtDB connect;
        ASSERT_TRUE(Module1::db);
    }
    // Closes the database before the fixture's members go, since the temporary folder is deleted
    // with them. The interface is a member too, so its pointer has to be cleared here.
    void TearDown() override {
        Module1::db.reset();
        Module1::dbfile.reset();
        Module1::lndvdb.reset();
        framework::setUi(nullptr);
    }

    // Returns the path, which is also the key the picture is cached under. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    QString jpeg(const QString& name, int w, int h, QColor colour = QColor(40, 90, 160)) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(img.save(path, "JPEG"));
        return path;
    }
    // A saved person whose main picture is the file at `path`.
    std::shared_ptr<EtPerson> personWithPicture(const QString& path) {
        EXPECT_TRUE(Module1::db->execute(QStringLiteral("insert into person (f_nafn, s_nafn) values ('A', 'B')")));
        // Read before the next insert, which would replace the last row id with its own.
        const int id = int(Module1::db->lastRowId());
        EXPECT_TRUE(Module1::db->execute(
            QStringLiteral("insert into midill (perstengsl, skra, tegund, adalmynd) values (?, ?, '0', '1')"),
            {id, path}));
        auto p = std::make_shared<EtPerson>();
        p->setId(id);
        return p;
    }
    // Starts a drawing run and waits until no drawing thread is left, 60 seconds at the most.
    // Events are processed meanwhile, so that whatever the run posts to this thread is handled.
    // The ASSERT leaves only this helper, and the calling test goes on.
    void draw(std::shared_ptr<EtPerson> person, ReflectionCanvas* canvas, pictureViewer* viewer) {
        Module1::teiknaACanvas(std::move(person), canvas, nullptr, true, viewer);
        QElapsedTimer t;
        t.start();
        while (Module1::runningDrawingThreads() > 0 && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(Module1::runningDrawingThreads(), 0);
    }
    int rows(const QString& key) {
        auto rs = Module1::db->select(QStringLiteral("select id from pictures where name = ?"), {key});
        // A failed query gives -1, which no check can take for "no rows".
        return rs ? rs->recordCount() : -1;
    }
    QSize storedSize(const QString& key) {
        framework::PicturePtr p = Module1::getPictureFromDatabase(key);
        // An absent or undecodable picture gives the invalid size -1 by -1, which matches no
        // expected size.
        return p ? p->image().size() : QSize();
    }
    std::unique_ptr<ReflectionCanvas> canvas(int w, int h) {
        auto c = std::make_unique<ReflectionCanvas>();
        c->resize(w, h);
        c->show();
        return c;
    }

    QuietUi ui;
    QTemporaryDir dir;
};

} // namespace

TEST_F(PictureCacheTest, PersonWithoutPictureIsCachedUnderNoperson) {
    // The fallback picture has to be loaded, or the checks below would say nothing about the
    // cache.
    ASSERT_TRUE(x_noperson());
    // A main picture item that belongs to nobody is no picture of an unsaved person.
    const QString stray = jpeg("stray.jpg", 400, 100);
    ASSERT_TRUE(Module1::db->execute(
        QStringLiteral("insert into midill (perstengsl, skra, tegund, adalmynd) values (0, ?, '0', '1')"), {stray}));
    pictureViewer v;
    draw(nullptr, nullptr, &v);
    ASSERT_TRUE(v.picture());
    EXPECT_EQ(v.picture()->width(), 137);
    // The picture is stored under this fixed key and not under a path, so all persons without a
    // picture share one row.
    EXPECT_EQ(rows("noperson"), 1);
    EXPECT_EQ(rows(stray), 0);
    EXPECT_EQ(storedSize("noperson").width(), 137);
    draw(std::make_shared<EtPerson>(), nullptr, &v); // read from the cache this time
    EXPECT_EQ(rows("noperson"), 1);
    EXPECT_EQ(v.picture()->width(), 137);
}

TEST_F(PictureCacheTest, MissScalesByOrientationAndCanvas) {
    struct Case {
        const char* what;
        int w, h;
        bool withCanvas;
        QSize stored;
    };
    // Sides are cut to whole pixels: 137 * 300 / 400 = 102.75 gives 102. A portrait on a canvas is
    // fitted to 146 high, 146 * 300 / 400 = 109.5, giving 109. Without a canvas it is 137 wide,
    // and 137 * 400 / 300 gives 182. The panorama's height of 0.34 would become 0 and is raised to
    // 1.
    const Case cases[] = {
        {"landscape with a canvas: 137 wide", 400, 300, true, QSize(137, 102)},
        {"portrait with a canvas: canvas high", 300, 400, true, QSize(109, 146)},
        {"portrait without a canvas: 137 wide", 300, 400, false, QSize(137, 182)},
        {"large landscape", 3000, 2000, false, QSize(137, 91)},
        {"extreme panorama keeps a pixel", 4000, 10, false, QSize(137, 1)},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has a file of its own and so a new key, which makes every run a miss.
        const QString path = jpeg(QString("p%1.jpg").arg(n++), c.w, c.h);
        auto person = personWithPicture(path);
        auto cv = canvas(120, 140);
        pictureViewer v;
        draw(person, c.withCanvas ? cv.get() : nullptr, &v);
        ASSERT_TRUE(v.picture()) << c.what;
        EXPECT_EQ(v.picture()->image().size(), c.stored) << c.what;
        EXPECT_EQ(storedSize(path), c.stored) << c.what;
        EXPECT_EQ(rows(path), 1) << c.what;
        if (c.withCanvas) {
            // The canvas began at 120 by 140 and takes this size for either orientation.
            EXPECT_EQ(cv->size(), QSize(137, 146)) << c.what;
            // Canvas and viewer share one picture object, as the pointers are compared and not the
            // pixels.
            EXPECT_EQ(cv->backdrop(), v.picture()) << c.what;
        }
    }
}

TEST_F(PictureCacheTest, HitShowsTheStoredPictureWhateverTheCanvas) {
    const QString path = jpeg("tall.jpg", 300, 400);
    auto person = personWithPicture(path);
    auto cv = canvas(137, 146);
    draw(person, cv.get(), nullptr);
    EXPECT_EQ(storedSize(path), QSize(109, 146));
    // A narrow canvas grows before the lookup, also when it hits.
    auto narrow = canvas(120, 300);
    // Only the first run scaled the picture, to the canvas height. The later runs take the row as
    // it is: scaling afresh without a canvas would give 182 high, not 146.
    pictureViewer v;
    draw(person, narrow.get(), &v);
    EXPECT_EQ(narrow->size(), QSize(137, 146));
    EXPECT_EQ(v.picture()->image().size(), QSize(109, 146));
    EXPECT_EQ(rows(path), 1);
    // A run with neither canvas nor viewer still works (and finds the cached picture).
    draw(person, nullptr, nullptr);
    EXPECT_EQ(rows(path), 1);
}

TEST_F(PictureCacheTest, RunWithoutCanvasOrViewerStillStores) {
    const QString path = jpeg("alone.jpg", 200, 100);
    // With no control to show it in, the stored row is the only result: 137 * 100 / 200 = 68.5,
    // cut to 68.
    draw(personWithPicture(path), nullptr, nullptr);
    EXPECT_EQ(storedSize(path), QSize(137, 68));
}

TEST_F(PictureCacheTest, KeysWithQuotesAreMatchedLiterally) {
    const QString path = jpeg("o'brien \"x\"; drop table person.jpg", 100, 100);
    draw(personWithPicture(path), nullptr, nullptr);
    EXPECT_EQ(rows(path), 1);
    EXPECT_TRUE(Module1::getPictureFromDatabase(path));
    // The part before the quote is no key of its own, so the whole path must have been compared.
    EXPECT_FALSE(Module1::getPictureFromDatabase("o'brien"));
    // The person table must still be there with its row, since the key's text is data and not part
    // of the statement.
    auto rs = Module1::db->select(QStringLiteral("select count(*) as n from person"));
    ASSERT_TRUE(rs);
    EXPECT_GE(rs->fieldInt("n"), 1);
}

TEST_F(PictureCacheTest, MissingOrUnreadableFilesAreNotCached) {
    const QString missing = dir.filePath("later.jpg");
    auto person = personWithPicture(missing);
    pictureViewer v;
    draw(person, nullptr, &v);
    ASSERT_TRUE(v.picture());
    EXPECT_EQ(v.picture()->width(), 137); // the no-person picture
    // Storing the substitute under this path would make every later run a hit, and the real
    // picture would never appear once the file exists.
    EXPECT_EQ(rows(missing), 0);
    // Once the file is there, it is shown and cached.
    jpeg("later.jpg", 274, 100, QColor(250, 250, 0));
    // The same person and key now succeed: 274 by 100 is halved to 137 by 50.
    draw(person, nullptr, &v);
    EXPECT_EQ(rows(missing), 1);
    EXPECT_EQ(v.picture()->image().size(), QSize(137, 50));

    const QString garbage = dir.filePath("garbage.jpg");
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no picture");
    f.close();
    auto other = personWithPicture(garbage);
    draw(other, nullptr, &v);
    EXPECT_TRUE(v.picture());
    // A file that exists but cannot be decoded is handled like a missing one: something is shown
    // and nothing stored.
    EXPECT_EQ(rows(garbage), 0);
}

// A main picture that declares a huge size or endless scans is refused before it is decoded: the
// drawing shows the no-person picture at once, stores nothing for it, and makes no thumbnail of it.
TEST_F(PictureCacheTest, HostilePictureFilesShowTheNoPersonPicture) {
    // Small files that would be costly to decode: 20000 by 20000 pixels at four bytes each come to
    // 1.6 GB. The second is moderate in size but has very many scans, so a limit on the size alone
    // would not stop it.
    const struct {
        const char* name;
        QByteArray data;
    } files[] = {{"huge.jpg", hostile::jpeg(20000, 20000, 1, false)},
                 {"scans.jpg", hostile::jpeg(4096, 4096, 200, true)}};
    for (const auto& h : files) {
        const QString path = dir.filePath(h.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(h.data);
        f.close();
        pictureViewer v;
        draw(personWithPicture(path), nullptr, &v);
        ASSERT_TRUE(v.picture()) << h.name;
        EXPECT_EQ(v.picture()->width(), 137) << h.name; // the no-person picture
        EXPECT_EQ(rows(path), 0) << h.name;
        // The thumbnail reads the file by a call of its own, so the refusal has to hold there as
        // well.
        EXPECT_FALSE(Module1::thumbnailFromFile(path, 40)) << h.name;
    }
}

TEST_F(PictureCacheTest, UndecodableRowsAreReplaced) {
    const QString path = jpeg("fine.jpg", 137, 137);
    // Two bad rows under one key, one with text that is no picture and one empty. The run has to
    // get past both and leave a single good row in their place.
    framework::DatabaseRecord bad;
    bad.setColumn("name", path);
    bad.setColumn("picture", "not a picture at all");
    ASSERT_TRUE(Module1::db->insertRecord("pictures", bad));
    framework::DatabaseRecord empty;
    empty.setColumn("name", path);
    empty.setColumn("picture", "");
    ASSERT_TRUE(Module1::db->insertRecord("pictures", empty));
    // A row that cannot be decoded reads as no picture, and that is what sends the run back to the
    // file.
    EXPECT_FALSE(Module1::getPictureFromDatabase(path));
    pictureViewer v;
    draw(personWithPicture(path), nullptr, &v);
    ASSERT_TRUE(v.picture());
    EXPECT_EQ(v.picture()->image().size(), QSize(137, 137));
    EXPECT_EQ(rows(path), 1);
    EXPECT_TRUE(Module1::getPictureFromDatabase(path));
}

TEST_F(PictureCacheTest, ReadersTakeTheFirstStoredRow) {
    framework::JpegExporter exporter;
    ASSERT_TRUE(exporter.isAvailable());
    // The two sizes tell the rows apart: 10 by 10 can only be the row inserted first. Both are
    // encoded as the cache does it, JPEG and then quoted-printable.
    for (int size : {10, 20}) {
        auto pic = std::make_shared<framework::Picture>(size, size);
        framework::DatabaseRecord rec;
        rec.setColumn("name", "twice");
        rec.setColumn("picture", QString::fromLatin1(framework::encodeQuotedPrintable(exporter.SaveToString(pic))));
        ASSERT_TRUE(Module1::db->insertRecord("pictures", rec));
    }
    EXPECT_EQ(storedSize("twice"), QSize(10, 10));
    EXPECT_FALSE(Module1::getPictureFromDatabase("nothing stored"));
}

TEST_F(PictureCacheTest, StoredTextIsQuotedPrintableJpeg) {
    const QString path = jpeg("qp.jpg", 140, 140);
    draw(personWithPicture(path), nullptr, nullptr);
    auto rs = Module1::db->select(QStringLiteral("select picture from pictures where name = ?"), {path});
    ASSERT_TRUE(rs && rs->recordCount() == 1);
    const QString text = rs->field("picture");
    // Quoted-printable is plain ASCII, so the picture can be kept in a text column and converted
    // to Latin-1 without loss.
    for (QChar ch : text) ASSERT_LT(ch.unicode(), 128);
    const QByteArray bytes = framework::decodeQuotedPrintable(text.toLatin1());
    ASSERT_GE(bytes.size(), 4);
    // FF D8 opens every JPEG stream.
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
    EXPECT_EQ(quint8(bytes[1]), 0xD8);
    // Encoding the decoded bytes again gives the very same text, so nothing was lost or altered on
    // the way.
    EXPECT_EQ(framework::encodeQuotedPrintable(bytes), text.toLatin1());
}

TEST_F(PictureCacheTest, ControlsClosedBeforeTheRunAreLeftAlone) {
    auto v = std::make_unique<pictureViewer>();
    auto c = std::make_unique<ReflectionCanvas>();
    // Called directly, because draw would return only after the run had ended, too late to close
    // the controls during it.
    Module1::teiknaACanvas(nullptr, c.get(), nullptr, false, v.get());
    v.reset();
    c.reset();
    QElapsedTimer t;
    t.start();
    // The run has to end without touching the deleted controls. Waiting also keeps it from
    // reaching into TearDown, which drops the database.
    while (Module1::runningDrawingThreads() > 0 && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(Module1::runningDrawingThreads(), 0);
}

TEST_F(PictureCacheTest, ThumbnailOfAFileIsReducedAndScaled) {
    const QString path = jpeg("big.jpg", 1600, 1200);
    framework::PicturePtr t = Module1::thumbnailFromFile(path, 40);
    ASSERT_TRUE(t);
    // The second argument is the height: 1600 * 40 / 1200 = 53.3 gives a width of 53.
    EXPECT_EQ(t->image().size(), QSize(53, 40));
    QSize full;
    framework::PicturePtr reduced = Module1::openPictureForSize(path, 53, 40, &full);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(full, QSize(1600, 1200));
    // Twice the wanted size is 106 by 80. Halving once more to 100 by 75 would fall below it and
    // leave too little detail for the final scaling.
    EXPECT_EQ(reduced->image().size(), QSize(200, 150)); // 1/8, still more than twice the size
    // A missing file and a height of 0 both give no picture.
    EXPECT_FALSE(Module1::thumbnailFromFile(dir.filePath("none.jpg"), 40));
    EXPECT_FALSE(Module1::thumbnailFromFile(path, 0));
}

// A file open read-only is only read: pictures are drawn, found in the cache when stored there
// before, and nothing is stored or replaced (so no refused write shows a message).
TEST_F(PictureCacheTest, ReadOnlyFileIsDrawnFromWithoutStoring) {
    const QString stored = jpeg("stored.jpg", 400, 300);
    const QString fresh = jpeg("fresh.jpg", 300, 400);
    auto withStored = personWithPicture(stored);
    auto withFresh = personWithPicture(fresh);
    pictureViewer v;
    // Stores the picture while the file can still be written. The other person's picture is left
    // out of the cache on purpose.
    draw(withStored, nullptr, &v);
    ASSERT_EQ(rows(stored), 1);
    // An undecodable row read before the good one: replaced in a writable file, kept here.
    ASSERT_TRUE(Module1::db->execute(QStringLiteral("update pictures set id = 1000 where name = ?"), {stored}));
    // The good row was moved to id 1000 so that this broken one, at 999, comes before it.
    ASSERT_TRUE(Module1::db->execute(
        QStringLiteral("insert into pictures (id, name, picture) values (999, ?, 'broken')"), {stored}));
    const QString file = Module1::db->path();
    // The database must be closed before the file's permissions change, as only a new opening
    // finds it read-only.
    Module1::db.reset();
    Module1::dbfile.reset();
    ASSERT_TRUE(UnprivilegedFiles::setFolder(dir.path(), true));
    ASSERT_TRUE(UnprivilegedFiles::setFile(file, false));
    {
        UnprivilegedFiles guard;
        Module1::lndvdb = std::make_shared<framework::FolderItem>(file);
        EtDB connect;
        ASSERT_TRUE(Module1::db->isReadOnly());
        // Only messages from the two drawings below should count, and not those from opening the
        // file.
        ui.messages.clear();
        draw(withStored, nullptr, &v);
        ASSERT_TRUE(v.picture());
        EXPECT_EQ(v.picture()->width(), 137);
        // Nothing is stored for this picture, so it is drawn from its file.
        draw(withFresh, nullptr, &v);
        ASSERT_TRUE(v.picture());
        EXPECT_EQ(v.picture()->width(), 137);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("|").toStdString();
        EXPECT_EQ(rows(fresh), 0);
        // Both rows are still there: the broken one was passed over but not removed.
        EXPECT_EQ(rows(stored), 2);
        // Closed inside the block, so the database is never used after the guard has ended.
        Module1::db.reset();
        Module1::dbfile.reset();
    }
    // Undoes the earlier setFile before the fixture clears its folder away.
    UnprivilegedFiles::setFile(file, true);
}
