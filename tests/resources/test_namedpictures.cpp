/*
 * Tests the picture accessors against real, missing, broken and cut-off files. An accessor reads
 * its file from the resource folder at first use, applies any treatment such as a mask, and then
 * hands out the same shared object. The tests therefore point the folder at the built resources or
 * at a temporary directory before calling an accessor, and the fixture drops the loaded pictures
 * around each test. The resize cursor follows the same pattern through adjust() and
 * adjustLoaded().
 */
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/FolderItem.h"
#include "resources/NamedPictures.h"

namespace {

using Accessor = framework::PicturePtr (*)();

// Pairs an accessor with its file, because the file name cannot be derived from the function name:
// x_email1 reads "email.png". The rows of kAll must keep the order of NamedPictures::files(), as
// the first test compares the two by index.
struct Named {
    Accessor get;
    const char* file;
};

// Every accessor with the file it must read.
const Named kAll[] = {
    {x_quicktime, "quicktime.jpg"},
    {x_LindvarStartup, "LindvarStartup.jpg"},
    {x_LindvarStartupMaski, "LindvarStartupMaski.jpg"},
    {x_palette, "palette.png"},
    {x_page_world, "page_world.png"},
    {x_email1, "email.png"},
    {x_tre1, "tre1.png"},
    {x_tre2, "tre2.png"},
    {x_tre4, "tre4.png"},
    {x_fathersibling, "fathersibling.gif"},
    {x_fullsibling, "fullsibling.gif"},
    {x_mothersibling, "mothersibling.gif"},
    {x_family, "family.gif"},
    {x_newdb, "newdb.gif"},
    {x_person, "person.gif"},
    {x_viewtree, "viewtree.gif"},
    {x_noperson, "noperson.jpg"},
    {x_sound, "sound.png"},
    {x_bookmark_black, "bookmark_black.png"},
    {x_IconsLindvar_v10_009, "IconsLindvar_v1.0_009.jpg"},
    {x_AddImage, "AddImage.tiff"},
    {x_Add_mask, "Add_mask.jpg"},
    {x_Add_Pressed, "Add_Pressed.tiff"},
    {x_Add_Pressed_mask, "Add_Pressed_mask.jpg"},
    {x_Add_Disabled, "Add_Disabled.tiff"},
    {x_Add_Disabled_mask, "Add_Disabled_mask.jpg"},
    {x_RemoveImage, "RemoveImage.tiff"},
    {x_Remove_mask, "Remove_mask.jpg"},
    {x_Remove_Pressed, "Remove_Pressed.tiff"},
    {x_Remove_Pressed_mask, "Remove_Pressed_mask.jpg"},
    {x_Remove_Disabled, "Remove_Disabled.tiff"},
    {x_Remove_Disabled_mask, "Remove_Disabled_mask.jpg"},
    {x_ActionImage, "ActionImage.tiff"},
    {x_Action_mask, "Action_mask.jpg"},
    {x_Action_Pressed, "Action_Pressed.tiff"},
    {x_Action_Pressed_mask, "Action_Pressed_mask.jpg"},
};

class NamedPicturesTest : public ::testing::Test {
protected:
    // Pictures stay loaded between calls, so one left by an earlier test would hide what the
    // folder of this test contains.
    void SetUp() override { NamedPictures::releaseAll(); }
    // Puts the folder setting back and drops what was loaded, so that pictures read from a
    // temporary directory do not reach the next test.
    void TearDown() override {
        framework::setResourcesFolderForTesting({});
        NamedPictures::releaseAll();
    }
    // Relies on EYK_BIN_DIR being a string literal, which the compiler joins with "/resources".
    void useBuiltResources() { framework::setResourcesFolderForTesting(EYK_BIN_DIR "/resources"); }
};

// Returns void because ASSERT_TRUE needs that. A failure leaves this helper but not the calling
// test, which runs on without the file.
void copyResource(const QString& to, const char* name) {
    ASSERT_TRUE(QFile::copy(QString(EYK_BIN_DIR "/resources/") + name, to + "/" + name)) << name;
}

// The first half of a shipped picture: a file cut off in the middle.
void copyHalfOfResource(const QString& to, const char* name) {
    QFile in(QString(EYK_BIN_DIR "/resources/") + name);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = in.readAll();
    QFile out(to + "/" + name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << name;
    // Keeps the beginning of the file, rounded down to half its bytes. The file is closed and
    // written out when out is destroyed on return.
    out.write(bytes.left(bytes.size() / 2));
}

// Global because the Qt message handler is a plain function pointer and cannot carry a list of its
// own.
QStringList g_logged;
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text) { g_logged << text; }

} // namespace

TEST_F(NamedPicturesTest, EveryPictureLoadsFromTheResourceFolderAndStaysTheSameObject) {
    useBuiltResources();
    // Has to hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(NamedPictures::files().size(), std::size(kAll));
    for (size_t i = 0; i < std::size(kAll); ++i) {
        SCOPED_TRACE(kAll[i].file);
        EXPECT_STREQ(NamedPictures::files()[i].second, kAll[i].file);
        framework::PicturePtr first = kAll[i].get();
        ASSERT_TRUE(first);
        EXPECT_GT(first->width(), 0);
        EXPECT_EQ(kAll[i].get(), first); // the same shared object
    }
}

TEST_F(NamedPicturesTest, SizesFitTheirPlaces) {
    useBuiltResources();
    EXPECT_EQ(x_LindvarStartup()->width(), 144);
    EXPECT_EQ(x_LindvarStartup()->height(), 181);
    for (Accessor a : {x_AddImage, x_Add_Pressed, x_Add_Disabled, x_RemoveImage, x_ActionImage, x_Action_Pressed})
        EXPECT_EQ(a()->height(), 22);
    for (Accessor a : {x_person, x_family, x_newdb, x_viewtree}) EXPECT_EQ(a()->width(), 32);
    // Each button face and its mask have the same size.
    const std::pair<Accessor, Accessor> pairs[] = {{x_AddImage, x_Add_mask},
                                                   {x_Add_Pressed, x_Add_Pressed_mask},
                                                   {x_RemoveImage, x_Remove_mask},
                                                   {x_ActionImage, x_Action_mask}};
    // A mask is laid over its face pixel by pixel, so the two sizes have to agree.
    for (const auto& [face, mask] : pairs) EXPECT_EQ(face()->image().size(), mask()->image().size());
}

TEST_F(NamedPicturesTest, TreatmentsAreAppliedOnceAtLoad) {
    useBuiltResources();
    // White becomes transparent in the placeholder: its corner is white in the file.
    framework::PicturePtr noperson = x_noperson();
    ASSERT_TRUE(noperson);
    // Read through composed(), where the transparency shows; the second sample, inside the
    // picture, must stay fully opaque.
    EXPECT_EQ(qAlpha(noperson->composed().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(noperson->composed().pixel(100, 100)), 255);

    // The start-up picture carries the mask drawn from its mask picture: rounded corners hidden.
    framework::PicturePtr startup = x_LindvarStartup();
    ASSERT_TRUE(startup && startup->hasMask());
    // A bound instead of exactly 0, since the mask comes from a JPEG file, whose lossy compression
    // need not keep pure values.
    EXPECT_LT(qAlpha(startup->composed().pixel(0, 0)), 40);
    EXPECT_EQ(qAlpha(startup->composed().pixel(72, 90)), 255);

    // Plain pictures have no mask of their own.
    EXPECT_FALSE(x_tre1()->hasMask());

    // A change by one caller is seen by the next.
    QPainter(&x_tre2()->image()).fillRect(0, 0, 1, 1, Qt::green);
    // Fetched by a new call, so the green pixel shows that accessors share one image and do not
    // hand out copies.
    EXPECT_EQ(QColor(x_tre2()->image().pixel(0, 0)), QColor(Qt::green));
}

TEST_F(NamedPicturesTest, MissingFileGivesNothingUntilItAppears) {
    QTemporaryDir dir;
    framework::setResourcesFolderForTesting(dir.path());
    // Asked twice, so that a failed load is also seen to give null on the following call.
    EXPECT_EQ(x_email1(), nullptr);
    EXPECT_EQ(x_email1(), nullptr);

    // A file that is no picture gives nothing too.
    QFile junk(dir.path() + "/email.png");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closed before the accessor runs, so that the bytes are in the file when it is read.
    junk.close();
    EXPECT_EQ(x_email1(), nullptr);

    // Once a real file is there the next call loads and treats it.
    QFile::remove(dir.path() + "/email.png");
    // QFile::copy does not overwrite, so the junk file had to be removed first.
    copyResource(dir.path(), "email.png");
    framework::PicturePtr e = x_email1();
    ASSERT_TRUE(e);
    EXPECT_EQ(x_email1(), e);
}

TEST_F(NamedPicturesTest, NoResourceFolderGivesNothing) {
    framework::setResourcesFolderForTesting("/nonexistent/folder/for/eyk");
    for (const Named& n : kAll) EXPECT_EQ(n.get(), nullptr) << n.file;
    EXPECT_FALSE(adjustLoaded());
    // Without its file the cursor falls back to the ordinary arrow, so callers can use adjust()
    // without asking adjustLoaded() first.
    EXPECT_EQ(adjust().shape(), Qt::ArrowCursor);
}

TEST_F(NamedPicturesTest, StartupPictureWithoutItsMaskIsStillGiven) {
    QTemporaryDir dir;
    framework::setResourcesFolderForTesting(dir.path());
    // The mask picture is deliberately not copied: its absence must not cost the caller the
    // picture itself.
    copyResource(dir.path(), "LindvarStartup.jpg");
    framework::PicturePtr startup = x_LindvarStartup();
    ASSERT_TRUE(startup);
    EXPECT_EQ(startup->width(), 144);
}

TEST_F(NamedPicturesTest, ResizeCursorIsLoadedOnce) {
    useBuiltResources();
    EXPECT_TRUE(adjustLoaded());
    const QCursor c = adjust();
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.hotSpot(), QPoint(12, 12));
    // Equal cache keys mean the same pixmap data, so the second call did not read the file again.
    EXPECT_EQ(adjust().pixmap().cacheKey(), c.pixmap().cacheKey());
}

TEST_F(NamedPicturesTest, CutOffFilesLoadWithoutAnyLogMessage) {
    QTemporaryDir dir;
    framework::setResourcesFolderForTesting(dir.path());
    for (const char* name : {"noperson.jpg", "email.png", "family.gif", "AddImage.tiff", "adjust.png"})
        copyHalfOfResource(dir.path(), name);

    g_logged.clear();
    // Installed after the copies are made, so that only messages from loading are collected. No
    // check stands between here and the restoring call, as a failed ASSERT would return and leave
    // the recorder in place for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(&recordMessage);
    x_noperson(); // a cut-off JPEG may still give its upper part
    const framework::PicturePtr email = x_email1();
    const framework::PicturePtr family = x_family();
    const framework::PicturePtr add = x_AddImage();
    const bool cursor = adjustLoaded();
    qInstallMessageHandler(previous);

    // Compared with an empty list instead of a count, so that a failure prints the messages
    // themselves.
    EXPECT_EQ(g_logged, QStringList());
    EXPECT_EQ(email, nullptr);
    EXPECT_EQ(family, nullptr);
    EXPECT_EQ(add, nullptr);
    EXPECT_FALSE(cursor);
}
