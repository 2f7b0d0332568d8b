// The media pane: its rows (own items, then pictures the person is tagged in), the preview of
// pictures and movies, the Send button, drops of files, and delete of own items and of tags.
#include <QMediaPlayer>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "factpanes/FactPaneServices.h"
#include "factpanes/MoviePlayer.h"
#include "factpanes/ccActivePersonMedia.h"
#include "fp_fixture.h"
#include "framework/Picture.h"
#include "model/EtMidill.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/ReflectionCanvas.h"
#include "widgets/UtilityButton.h"

using FactPaneServices::windows;

class MediaPaneTest : public FactPaneTest {
protected:
    void SetUp() override {
        FactPaneTest::SetUp();
        anna = person("Anna", "Jons");
        other = person("Other", "One");
    }
    int media(int owner, const QString& kind, const QString& file) {
        return int(
            exec("insert into midill (perstengsl, tegund, skra, staerdX, staerdY, adalmynd, langsum, maxX, "
                 "maxY, upplysingar) values (?, ?, ?, 0, 0, 0, 0, 0, 0, '')",
                 {owner, kind, file}));
    }
    void tag(int mediaId, int personId) {
        exec("insert into personinpicture (mediaid, personid) values (?, ?)", {mediaId, personId});
    }
    ccActivePersonMedia* p() const { return pane<ccActivePersonMedia>(); }
    void select(int row0) {
        p()->midlaGrid->clearSelection();
        p()->midlaGrid->selectRow0(row0);
    }
    int anna = 0, other = 0;
};

// Own items by kind, then tagged pictures of others (on light cyan, once per tag, left out when
// the item is the person's own); row 1 is selected when the person has items of their own.
TEST_F(MediaPaneTest, ListsOwnItemsThenTaggedPictures) {
    const QString pic = pictureFile("a.png", 30, 20);
    media(anna, "4", plainFile("song.mp3"));
    const int own = media(anna, "0", pic);
    media(anna, "2", "http://example.com/page");
    const int theirs = media(other, "0", pictureFile("b.png", 10, 10));
    tag(own, anna);
    tag(theirs, anna);
    tag(theirs, anna);
    show(anna, Media);
    ASSERT_TRUE(p());
    EXPECT_EQ(gridRows(p()->midlaGrid, 2).mid(1),
              QStringList({"|http://example.com/page", "|song.mp3", "|b.png", "|b.png"}));
    EXPECT_EQ(p()->midlaGrid->cellText(0, 2), "a.png");
    EXPECT_EQ(p()->midlaGrid->selectedRow(), 0);
    EXPECT_EQ(p()->midlaGrid->row(3)->cellIfAny(2)->backColor, QColor(138, 255, 255));

    show(other, Media);
    EXPECT_EQ(p()->midlaGrid->rowCount(), 1);
    show(0, Media);
    EXPECT_EQ(p()->midlaGrid->rowCount(), 0);
}

// A picture is fitted into the picture area (363 x 297 at design size) by the larger of the two
// shrink ratios, so it never overflows; a missing file leaves the canvas empty rather than showing
// the picture previewed before.
TEST_F(MediaPaneTest, PicturesAreFittedIntoThePreview) {
    const struct {
        int w, h, shownW, shownH;
    } cases[] = {{594, 891, 198, 297}, {1089, 726, 363, 242}, {121, 55, 363, 165}, {726, 726, 297, 297}};
    for (const auto& c : cases) media(anna, "0", pictureFile(QString("p%1x%2.png").arg(c.w).arg(c.h), c.w, c.h));
    media(anna, "0", path("missing.png"));
    show(anna, Media);
    EXPECT_EQ(p()->pictureArea(), QRect(27, 26, 363, 297));
    for (int row = 0; row < 4; ++row) {
        select(row);
        ASSERT_TRUE(p()->Canvas1->backdrop()) << row;
        EXPECT_EQ(p()->Canvas1->backdrop()->width(), cases[row].shownW) << row;
        EXPECT_EQ(p()->Canvas1->backdrop()->height(), cases[row].shownH) << row;
        EXPECT_EQ(p()->Canvas1->geometry(), p()->pictureArea());
        EXPECT_FALSE(p()->Canvas1->isHidden());
    }
    select(4);
    EXPECT_FALSE(p()->Canvas1->backdrop());
}

// A movie goes to the player at the movie area, not started; where it cannot be played the
// player names the file and says so, keeping the item; a picture selected next parks the player.
TEST_F(MediaPaneTest, MoviesGoToThePlayer) {
    const QString movie = plainFile("holiday.mov", QByteArray(64, 'z'));
    media(anna, "1", movie);
    media(anna, "0", pictureFile("x.png", 20, 20));
    show(anna, Media);
    select(1);
    auto* player = p()->MoviePlayer1;
    EXPECT_FALSE(player->isHidden());
    EXPECT_EQ(player->geometry(), QRect(27, 26, 363, 347));
    EXPECT_EQ(player->movie(), movie);
    EXPECT_NE(player->player()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->cannotPlay(); }, 10000));
    EXPECT_EQ(player->messageText(), "holiday.mov\ncannot play");
    EXPECT_EQ(player->movie(), movie);
    EXPECT_EQ(scalar("select count(*) from midill where tegund = '1'"), 1);
    EXPECT_TRUE(p()->sendaEmail->isHidden());

    select(0);
    EXPECT_TRUE(player->isHidden());
    EXPECT_EQ(player->y(), -100);
    EXPECT_EQ(player->movie(), QString());
}

// Send shows for links, addresses and sounds, inside the preview frame, and opens only what it
// should; anything else beeps and opens nothing.
TEST_F(MediaPaneTest, SendOpensOnlyWhatItShould) {
    const QString sound = plainFile("song.mp3");
    const struct {
        QString kind, text;
        QUrl expected; // empty: a beep
    } cases[] = {
        {"2", "https://example.com/a b?x=1", QUrl("https://example.com/a%20b?x=1")},
        {"2", "http://example.com/", QUrl("http://example.com/")},
        {"2", "ftp://example.com/", QUrl()},
        {"2", "http://", QUrl()},
        {"2", "javascript:alert(1)", QUrl()},
        {"3", "anna jons@example.com?subject=x", QUrl("mailto:anna%20jons@example.com%3Fsubject=x")},
        {"3", "not an address", QUrl()},
        {"4", sound, QUrl::fromLocalFile(sound)},
        {"4", path("gone.mp3"), QUrl()},
        {"4", m_dir.path(), QUrl()},
        {"4", "https://example.com/song.mp3", QUrl()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        exec("delete from midill");
        media(anna, c.kind, c.text);
        show(anna, Media);
        select(0);
        ASSERT_FALSE(p()->sendaEmail->isHidden());
        EXPECT_TRUE(QRect(p()->roundRectangle()).contains(p()->sendaEmail->geometry()));
        opened.clear();
        const int beeps = ui.beeps;
        p()->sendaEmail->click();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(ui.beeps - beeps, 1);
        } else {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].toEncoded(), c.expected.toEncoded());
            EXPECT_EQ(ui.beeps, beeps);
        }
    }
    p()->midlaGrid->clearSelection();
    opened.clear();
    p()->sendaEmail_Action();
    EXPECT_TRUE(opened.isEmpty());
}

// A dropped 640 x 480 JPEG becomes a picture of that size owned by the active person, with the
// file's absolute path; only the first of two files is taken; text, other files and drops without
// a saved person add nothing; a sound file becomes a sound.
TEST_F(MediaPaneTest, DroppedFilesBecomeItems) {
    const QString jpeg = pictureFile("photo.jpg", 640, 480);
    const QString second = pictureFile("second.png", 10, 10);
    show(anna, Media);
    QWidget* target = p()->midlaGrid->viewport();
    dropFiles(target, {jpeg, second});
    EXPECT_EQ(rows("select perstengsl, tegund, skra, staerdX, staerdY, adalmynd from midill"),
              QStringList{QString("%1|0|%2|640|480|0").arg(anna).arg(jpeg)});
    EXPECT_EQ(gridRows(p()->midlaGrid, 2), QStringList{"|photo.jpg"});
    EXPECT_EQ(p()->midlaGrid->selectedRow(), 0);

    dropFiles(target, {plainFile("notes.txt")});
    dropText(target, "12");
    dropFiles(target, {plainFile("tune.mp3")});
    EXPECT_EQ(rows("select tegund, staerdX from midill order by id"), QStringList({"0|640", "4|0"}));

    show(0, Media);
    dropFiles(p()->midlaGrid->viewport(), {jpeg});
    EXPECT_EQ(scalar("select count(*) from midill"), 2);
}

// Delete on an own item deletes it with its tags; on a picture the person is only tagged in it
// removes that person's tag alone, and the owner keeps the item and the other tags.
TEST_F(MediaPaneTest, DeleteRemovesOwnItemsButOnlyTheTagOfOthers) {
    const int third = person("Third", "Person");
    const int theirs = media(other, "0", pictureFile("group.png", 10, 10));
    tag(theirs, anna);
    tag(theirs, third);
    const int own = media(anna, "2", "http://example.com/");
    tag(own, third);
    show(anna, Media);
    ASSERT_EQ(p()->midlaGrid->rowCount(), 2);

    select(1); // the tagged picture
    p()->delMedia->Action();
    EXPECT_EQ(confirmations, QStringList{Tungumal::kDelete()});
    EXPECT_EQ(scalar("select count(*) from midill where id = ?", {theirs}), 1);
    EXPECT_EQ(rows("select personid from personinpicture where mediaid = ?", {theirs}),
              QStringList{QString::number(third)});
    EXPECT_EQ(gridRows(p()->midlaGrid, 2), QStringList{"|http://example.com/"});

    select(0);
    p()->delMedia->Action();
    EXPECT_EQ(scalar("select count(*) from midill where id = ?", {own}), 0);
    EXPECT_EQ(scalar("select count(*) from personinpicture where mediaid = ?", {own}), 0);

    confirmAnswer = false;
    show(other, Media);
    select(0);
    p()->delMedia->Action();
    EXPECT_EQ(scalar("select count(*) from midill"), 1);
}

// Add opens the media editor on a new item of the active person; a double click on a tagged
// picture opens the owner's item; neither add nor delete acts without a saved person.
TEST_F(MediaPaneTest, AddAndEditThroughTheMediaEditor) {
    const int theirs = media(other, "0", pictureFile("group.png", 10, 10));
    tag(theirs, anna);
    show(anna, Media);
    std::vector<std::pair<int, int>> seen; // id, owner
    windows().editMedia = [&](const std::shared_ptr<EtMidill>& item) {
        seen.emplace_back(item->getId(), item->getPersTengsl());
    };
    p()->addMedia->Action();
    select(0);
    emit p()->midlaGrid->cellDoubleClicked(0, 1);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, anna}, {theirs, other}}));

    show(0, Media);
    p()->addMedia->Action();
    p()->delMedia->Action();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(confirmations.isEmpty());
}
