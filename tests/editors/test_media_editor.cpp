// The media item editor: its form, choosing a file, tagging persons, and what OK writes.
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <vector>

#include "dialog_fixture.h"
#include "file_dialog_probe.h"
#include "editors/MovieSize.h"
#include "editors/winAddMedia.h"
#include "framework/StyleGrid.h"
#include "model/EtMidill.h"
#include "model/EtPersonaIMynd.h"
#include "model/EtPerson.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "translated_strings.h"
#include "widgets/UtilityButton.h"

namespace {

class MediaEditor : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        owner = person("Snorri", "Sturluson", 0, 0, "1179");
        guest = person("Hallveig", "Ormsdottir", 0, 0, "1199");
    }
    std::shared_ptr<EtMidill> newItem(int mainPicture = 0) {
        auto m = std::make_shared<EtMidill>();
        m->setPersTengsl(owner);
        m->setAdalmynd(mainPicture);
        return m;
    }
    EtMidillPtr storedItem(int id) {
        EtMidlalisti list(QStringLiteral("select * from midill where id = ?"), {id});
        return list.get(1);
    }
    QStringList tags(int mediaId) {
        QStringList out;
        auto rs =
            Module1::db->select("select id, personid from personinpicture where mediaid = ? order by id", {mediaId});
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) out << rs->field(1) + ":" + rs->field(2);
        return out;
    }
    int count(const char* table) { return int(db->scalar(QString("select count(*) from ") + table)); }
    int owner = 0, guest = 0;
};

QStringList gridColumn(const framework::StyleGrid* g, int column) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->cellText(r, column);
    return out;
}

// A movie of 10 frames, 160 x 120, made with the GStreamer command-line tool from the first encoder
// and muxer pair the installed plug-ins offer; empty when there is no tool or no pair.
QString makeMovie(const QString& folder) {
    const QString launch = QStandardPaths::findExecutable("gst-launch-1.0");
    const QString inspect = QStandardPaths::findExecutable("gst-inspect-1.0");
    if (launch.isEmpty() || inspect.isEmpty()) return QString();
    auto has = [&](const QString& element) { return QProcess::execute(inspect, {"--exists", element}) == 0; };
    struct Pair {
        const char *encoder, *muxer, *file;
    };
    for (const Pair& p : {Pair{"jpegenc", "avimux", "clip.avi"}, Pair{"theoraenc", "oggmux", "clip.ogv"},
                          Pair{"vp8enc", "webmmux", "clip.webm"}}) {
        if (!has(p.encoder) || !has(p.muxer)) continue;
        const QString path = folder + "/" + p.file;
        const int rc =
            QProcess::execute(launch, {"-q", "videotestsrc", "num-buffers=10", "!", "video/x-raw,width=160,height=120",
                                       "!", p.encoder, "!", p.muxer, "!", "filesink", "location=" + path});
        if (rc == 0 && QFileInfo(path).size() > 0) return path;
    }
    return QString();
}

QString randomFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes(8192, 0);
    for (char& c : bytes) c = char(QRandomGenerator::global()->bounded(256));
    f.write(bytes);
    return path;
}

} // namespace

TEST_F(MediaEditor, FormAsCreated) {
    winAddMedia e;
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Miðlar"));
    EXPECT_EQ(e.size(), QSize(538, 472));
    EXPECT_TRUE(e.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(e.windowFlags() & Qt::WindowCloseButtonHint);
    QStringList types;
    for (int i = 0; i < e.mediaType->count(); ++i) types << e.mediaType->itemText(i);
    EXPECT_EQ(types, (QStringList{"Picture", "Quicktime", "Url", "E-Mail", "MP3"}));
    EXPECT_TRUE(e.skra->isReadOnly());
    EXPECT_EQ(e.haed->text(), QStringLiteral("0"));
    EXPECT_FALSE(e.adalMynd->isEnabled() || e.adalMynd->isChecked());
    EXPECT_EQ(e.sgLanadMedia->gridModel()->heading(2), QStringLiteral("Birth"));
    EXPECT_EQ(e.sgLanadMedia->columnWidth1(1), int(474 * 0.7));

    Module1::preferences->items.setValue("peoplegrid", "fullNameBirthPlace");
    winAddMedia places;
    EXPECT_EQ(places.sgLanadMedia->gridModel()->heading(2), QStringLiteral("Place of birth"));
    EXPECT_EQ(places.sgLanadMedia->columnWidth1(2), int(474 * 0.35));
}

// A new picture through the running editor: a PNG chosen in the file dialog, two persons tagged,
// OK. The item is stored with the picture's true size and the tags under the item's own id.
TEST_F(MediaEditor, StoresAChosenPngWithItsSizeAndTags) {
    ui.fileAnswer = modeltest::writePicture(db->folder(), "saga.png", 37, 23);
    picks = {stored(owner), stored(guest)};
    auto item = newItem(1);
    QStringList shown;
    whenShown<winAddMedia>([&](winAddMedia* e) {
        QTest::mouseClick(e->browse, Qt::LeftButton);
        QTest::mouseClick(e->add, Qt::LeftButton);
        QTest::mouseClick(e->add, Qt::LeftButton);
        shown = gridColumn(e->sgLanadMedia, 1) + gridColumn(e->sgLanadMedia, 2);
        shown << e->haed->text() + "x" + e->breidd->text();
        e->minnisatridi->setPlainText("At Reykholt");
        e->vista->click();
    });
    winAddMedia::run(item);
    EXPECT_EQ(shown, (QStringList{"Snorri Sturluson", "Hallveig Ormsdottir", "1179", "1199", "23x37"}));
    ASSERT_EQ(ui.fileDialogs.size(), 1);
    EXPECT_EQ(ui.fileDialogs[0].mode, framework::FileDialogRequest::Mode::Open);
    EXPECT_EQ(ui.fileDialogs[0].title, "Choose Picture");
    for (const char* pattern : {"*.tif", "*.png", "*.gif", "*.jpg", "*.jpeg"})
        EXPECT_TRUE(ui.fileDialogs[0].nameFilter.contains(pattern)) << pattern;

    ASSERT_GT(item->getId(), 0);
    auto saved = storedItem(item->getId());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getSkra(), ui.fileAnswer);
    EXPECT_EQ(saved->getStaerdX(), 37);
    EXPECT_EQ(saved->getStaerdY(), 23);
    EXPECT_EQ(saved->getTegund(), QStringLiteral("0"));
    EXPECT_EQ(saved->getUpplysingar(), QStringLiteral("At Reykholt"));
    EXPECT_EQ(saved->adalmynd, 1);
    const QStringList written = tags(item->getId());
    ASSERT_EQ(written.size(), 2);
    EXPECT_TRUE(written[0].endsWith(QString(":%1").arg(owner)));
    EXPECT_TRUE(written[1].endsWith(QString(":%1").arg(guest)));
    EXPECT_EQ(liveWindows("winAddMedia"), 0);
}

// Re-saving keeps the loaded tags' rows, adds the new one, and drops one taken out with the remove
// button. A new item never shows tags stored under media id 0.
TEST_F(MediaEditor, ExistingTagsAreKeptRemovedAndNeverBorrowed) {
    const int id = modeltest::addMedia(owner, "/pictures/a.png", "0");
    db->exec("insert into personinpicture (id, mediaid, personid) values (50, ?, ?), (51, ?, ?), (52, 0, ?)",
             {id, owner, id, guest, guest});
    winAddMedia e;
    e.fillForm(storedItem(id));
    EXPECT_EQ(gridColumn(e.sgLanadMedia, 1), (QStringList{"Snorri Sturluson", "Hallveig Ormsdottir"}));
    e.sgLanadMedia->selectRow0(0);
    e.del_Action();
    picks = {stored(owner)};
    e.add_Action();
    e.vista_Action();
    const QStringList written = tags(id);
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0], QString("51:%1").arg(guest));
    EXPECT_TRUE(written[1].endsWith(QString(":%1").arg(owner)));
    EXPECT_NE(written[1], QString("50:%1").arg(owner));

    winAddMedia fresh;
    fresh.fillForm(newItem());
    EXPECT_EQ(fresh.lanadMedia->count(), 0);
    EXPECT_EQ(fresh.sgLanadMedia->rowCount(), 0);
}

// The main-picture flag goes only with a picture, whatever the box shows; another type leaves the
// owner's main picture alone.
TEST_F(MediaEditor, MainPictureFlagOnlyForPictures) {
    const int main = modeltest::addMedia(owner, "/pictures/main.png", "0", 1);
    struct Case {
        int type;
        int expectedFlag, ownersOldMain;
    };
    for (const Case& c : {Case{2, 0, 1}, Case{1, 0, 1}, Case{0, 1, 0}}) {
        SCOPED_TRACE(c.type);
        db->exec("update midill set adalmynd = 1 where id = ?", {main});
        winAddMedia e;
        auto item = newItem();
        e.fillForm(item);
        e.adalMynd->setChecked(true);
        e.mediaType->setCurrentIndex(c.type);
        EXPECT_EQ(e.adalMynd->isEnabled(), c.type == 0);
        EXPECT_EQ(e.skra->isReadOnly(), c.type <= 1);
        e.skra->setText("/media/file");
        e.vista_Action();
        ASSERT_GT(item->getId(), 0);
        EXPECT_EQ(storedItem(item->getId())->adalmynd, c.expectedFlag);
        EXPECT_EQ(storedItem(main)->adalmynd, c.ownersOldMain);
    }
}

// OK with an empty path beeps and keeps the editor open with its input; Cancel leaves the caller's
// item as it was and writes nothing.
TEST_F(MediaEditor, EmptyPathAndCancelWriteNothing) {
    picks = {stored(guest)};
    auto item = newItem();
    bool keptOpen = false;
    whenShown<winAddMedia>([&](winAddMedia* e) {
        e->add_Action();
        e->minnisatridi->setPlainText("memo");
        e->vista->click();
        keptOpen = QApplication::activeModalWidget() == e && e->minnisatridi->toPlainText() == "memo" &&
                   e->sgLanadMedia->rowCount() == 1;
        e->mediaType->setCurrentIndex(2);
        e->skra->setText("example.org");
        QTest::keyClick(e, Qt::Key_Escape);
    });
    winAddMedia::run(item);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(count("midill"), 0);
    EXPECT_EQ(count("personinpicture"), 0);
    EXPECT_EQ(item->getTegund(), QString());
    EXPECT_EQ(item->getSkra(), QString());
    EXPECT_EQ(item->getId(), 0);
}

// When the item can't be stored its tags are not written, under any id.
TEST_F(MediaEditor, NoTagsWhenTheItemIsNotStored) {
    db->exec("create trigger refuse before insert on midill begin select raise(abort, 'refused'); end");
    picks = {stored(guest)};
    winAddMedia e;
    e.fillForm(newItem());
    e.add_Action();
    e.skra->setText("/pictures/x.png");
    e.vista_Action();
    EXPECT_EQ(count("midill"), 0);
    EXPECT_EQ(count("personinpicture"), 0);
    EXPECT_FALSE(ui.messages.isEmpty());
}

// A dropped picture file changes only the path; other files are not taken. A movie file that can't
// be read keeps its path, shows 0 x 0 and says its size could not be read.
TEST_F(MediaEditor, DroppedPictureAndChosenMovie) {
    winAddMedia e;
    auto item = newItem();
    item->setStaerdX(5);
    item->setStaerdY(6);
    e.fillForm(item);
    auto drop = [&](const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e.skra, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(e.skra, &event);
    };
    EXPECT_TRUE(e.skra->isReadOnly() && e.skra->acceptDrops());
    drop("/tmp/notes.txt");
    EXPECT_EQ(e.skra->text(), QString());
    drop("/tmp/face.JPG");
    EXPECT_EQ(e.skra->text(), QStringLiteral("/tmp/face.JPG"));
    EXPECT_EQ(e.haed->text() + "x" + e.breidd->text(), QStringLiteral("6x5"));

    ui.fileAnswer = "/movies/trip.mp4";
    e.mediaType->setCurrentIndex(1);
    e.browse_Action();
    EXPECT_EQ(e.skra->text(), QStringLiteral("/movies/trip.mp4"));
    EXPECT_EQ(e.haed->text() + "x" + e.breidd->text(), QStringLiteral("0x0"));
    EXPECT_EQ(e.staerdTexti->text(), QStringLiteral("The size of this file could not be read"));
    EXPECT_TRUE(ui.fileDialogs.back().nameFilter.contains("*.avi"));

    e.mediaType->setCurrentIndex(3); // no dialog for an e-mail address
    e.browse_Action();
    EXPECT_EQ(ui.fileDialogs.size(), 1);
}

// Browse opens the program's real file dialog on one filter entry that lists every kind the type
// accepts, and that entry is the one selected: a folder of pictures, movies and other files shows
// each picture (whatever the case of its extension) for a picture, each movie for a movie.
TEST_F(MediaEditor, BrowseOpensOnEveryKindItAccepts) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testsupport::touchFiles(
        folder.path(), {"a.tif", "b.tiff", "c.png", "d.gif", "e.jpg", "f.jpeg", "CAMERA.JPG", "clip.mp4", "film.mov",
                        "old.mpg", "trip.avi", "song.mp3", "notes.txt", "family.eyk"});
    const struct {
        int type;
        const char* selected;
        QStringList listed;
    } cases[] = {
        {0,
         "Pictures (*.tif *.tiff *.png *.gif *.jpg *.jpeg)",
         {"CAMERA.JPG", "a.tif", "b.tiff", "c.png", "d.gif", "e.jpg", "f.jpeg"}},
        {1,
         "Movies and sounds (*.mpg *.mpeg *.mov *.mp3 *.acc *.m4v *.m4p *.m4b *.wma *.mp4 *.mpe *.avi)",
         {"clip.mp4", "film.mov", "old.mpg", "song.mp3", "trip.avi"}},
    };
    winAddMedia e;
    e.fillForm(newItem());
    for (const auto& c : cases) {
        e.mediaType->setCurrentIndex(c.type);
        const auto seen = testsupport::probeFileDialog([&] { e.browse_Action(); }, folder.path(), c.listed);
        ASSERT_TRUE(seen.shown) << c.type;
        EXPECT_EQ(seen.title, Tungumal::kChoosePicture()) << c.type;
        EXPECT_EQ(seen.selectedFilter, QString::fromUtf8(c.selected)) << c.type;
        EXPECT_EQ(seen.filters.value(0), QString::fromUtf8(c.selected)) << c.type;
        EXPECT_EQ(seen.listed, c.listed) << c.type;
        EXPECT_EQ(e.skra->text(), QString()) << c.type; // cancelled: nothing chosen
    }
}

// Browse follows the type chosen, not the text it shows: when the texts change under a built
// editor (the constants now answer a translation), a picture still asks for a picture file and a
// movie for a movie file; the other types ask for none.
TEST_F(MediaEditor, BrowseFollowsTheTypeWhenTheTextsChange) {
    winAddMedia e;
    e.fillForm(newItem());
    testsupport::TranslatedStrings icelandic({{"Tungumal.kPicture", QStringLiteral("Mynd")},
                                              {"Tungumal.kUrl", QStringLiteral("Vefslóð")},
                                              {"Tungumal.kEmail", QStringLiteral("Netfang")}});
    ASSERT_TRUE(icelandic.loaded());
    ASSERT_EQ(Tungumal::kPicture(), QStringLiteral("Mynd"));
    EXPECT_EQ(e.mediaType->itemText(0), QStringLiteral("Picture"));
    const struct {
        int type;
        const char* filter; // a pattern of the file dialog's filter (nothing: no dialog)
    } cases[] = {{0, "*.png"}, {1, "*.avi"}, {2, nullptr}, {3, nullptr}, {4, nullptr}};
    for (const auto& c : cases) {
        ui.fileDialogs.clear();
        e.mediaType->setCurrentIndex(c.type);
        e.browse_Action(); // the dialog is cancelled
        if (!c.filter) {
            EXPECT_TRUE(ui.fileDialogs.empty()) << c.type;
            continue;
        }
        ASSERT_EQ(ui.fileDialogs.size(), 1) << c.type;
        EXPECT_TRUE(ui.fileDialogs.front().nameFilter.contains(QLatin1String(c.filter))) << c.type;
    }
}

// A movie chosen with the browse button shows its height and width and OK stores them; a file of
// random bytes named as a movie gives 0 x 0 and the form says so. The editor's event loop runs
// while the size is read, with the controls that would end the editor disabled.
TEST_F(MediaEditor, ChosenMovieShowsItsSize) {
    const bool backend = MovieSize::backendInstalled();
    const QString movie = backend ? makeMovie(db->folder()) : QString();
    struct Case {
        QString path;
        QString size, message;
    };
    std::vector<Case> cases = {
        {randomFile(db->folder() + "/noise.mov"), "0x0", "The size of this file could not be read"}};
    if (!movie.isEmpty()) cases.push_back({movie, "120x160", ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        auto item = newItem();
        ui.fileAnswer = c.path;
        QString shown, message, duringRead;
        whenShown<winAddMedia>([&](winAddMedia* e) {
            e->mediaType->setCurrentIndex(1);
            QTimer::singleShot(0, e, [&, e] {
                duringRead = e->staerdTexti->text() + QString("|ok %1|cancel %2|browse %3")
                                                          .arg(e->vista->isEnabled())
                                                          .arg(e->Loka->isEnabled())
                                                          .arg(e->browse->isEnabled());
                QTest::keyClick(e, Qt::Key_Escape); // ignored while the size is read
            });
            e->browse_Action();
            shown = e->haed->text() + "x" + e->breidd->text();
            message = e->staerdTexti->text();
            e->vista->click();
        });
        winAddMedia::run(item);
        if (backend) EXPECT_EQ(duringRead, "Reading the movie's size...|ok 0|cancel 0|browse 0");
        EXPECT_EQ(shown, c.size);
        EXPECT_EQ(message, c.message);
        ASSERT_GT(item->getId(), 0);
        auto saved = storedItem(item->getId());
        EXPECT_EQ(saved->getSkra(), c.path);
        EXPECT_EQ(QString("%1x%2").arg(saved->getStaerdY()).arg(saved->getStaerdX()), c.size);
        EXPECT_EQ(saved->getTegund(), QStringLiteral("1"));
    }
    if (!backend) GTEST_SKIP() << "no Qt Multimedia backend is installed: only a file it can't read was tried";
    if (movie.isEmpty())
        GTEST_SKIP() << "gst-launch-1.0 or a video encoder and muxer (jpegenc/avimux, theoraenc/oggmux, "
                        "vp8enc/webmmux) is missing, so no test movie could be made";
}

// The persons grid is grey outside its cells and white in them.
TEST_F(MediaEditor, TagsGridGroundIsGreyOutsideTheCells) {
    picks = {stored(guest)};
    winAddMedia e;
    e.fillForm(newItem());
    e.add_Action();
    ASSERT_EQ(e.sgLanadMedia->rowCount(), 1);
    e.show();
    const QImage shot = e.sgLanadMedia->viewport()->grab().toImage();
    const QRect cell = e.sgLanadMedia->visualRect(e.sgLanadMedia->model()->index(0, 0));
    EXPECT_EQ(shot.pixelColor(cell.right() - 5, cell.center().y()), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() - 3), QColor(0xDE, 0xDE, 0xDE));
}
