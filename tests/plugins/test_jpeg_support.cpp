// The JPEG plug-in's support layer, compiled into this program and bound to the host's services.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/PluginHost.h"
#include "plugins/jpeg/JpegSupport.h"

using framework::Picture;

namespace {

// Binds the support layer's global function pointers to the host's services and takes the count of
// live plug-in objects before each test. The support functions call through these globals, so a
// test that reaches a further service needs it bound in SetUp as well.
class JpegSupport : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: the lines below look up each service through this pointer.
        gResolver = &framework::resolvePluginService;
        ELockObject = reinterpret_cast<EObjectRefFunc>(gResolver(SERVICE_LOCK_OBJECT));
        EUnlockObject = reinterpret_cast<EObjectRefFunc>(gResolver(SERVICE_UNLOCK_OBJECT));
        EBuildString = reinterpret_cast<EBuildStringFunc>(gResolver(SERVICE_BUILD_STRING));
        EUnlockString = reinterpret_cast<EStringRefFunc>(gResolver(SERVICE_UNLOCK_STRING));
        EGraphicsDrawPicture = reinterpret_cast<EGraphicsDrawPictureFunc>(gResolver(SERVICE_GRAPHICS_DRAW_PICTURE));
        EFSRefFromFolderItem = reinterpret_cast<EFolderItemFileRefFunc>(gResolver(SERVICE_FOLDER_ITEM_FILE_REF));
        objects = framework::livePluginObjects();
    }
    // Equal counts mean the test gave back each reference it obtained, so a forgotten release
    // shows up here.
    void TearDown() override { EXPECT_EQ(framework::livePluginObjects(), objects); }
    int objects = 0;
};

TEST_F(JpegSupport, EnsurePictureBitsKeepsAPixelPicture) {
    auto pic = std::make_shared<Picture>(7, 5);
    EObject* o = framework::toPluginObject(pic);
    int32_t w = 0, h = 0;
    EObject* same = EnsurePictureBits(o, 24, &w, &h);
    EXPECT_EQ(same, o); // with one more reference
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    framework::releasePluginObject(same);
    // Passing true gives up the reference held in o along with the lookup, so no release call
    // follows.
    EXPECT_EQ(framework::fromPluginObject(o, true), pic); // still alive until here
    EXPECT_EQ(EnsurePictureBits(nullptr, 24, nullptr, nullptr), nullptr);
}

TEST_F(JpegSupport, LockedPixelsCopyOutAsRawData) {
    auto pic = std::make_shared<Picture>(2, 2);
    pic->image().setPixel(0, 0, qRgb(1, 2, 3));
    pic->image().setPixel(1, 0, qRgb(4, 5, 6));
    pic->image().setPixel(0, 1, qRgb(7, 8, 9));
    pic->image().setPixel(1, 1, qRgb(10, 11, 12));
    auto mask = std::make_shared<Picture>(2, 2);
    mask->image().fill(qRgb(0, 0, 0));
    mask->image().setPixel(1, 1, qRgb(255, 255, 255));
    EObject* o = framework::toPluginObject(pic);
    EObject* m = framework::toPluginObject(mask);
    EBitmap bitmap;
    bool isPixelMap = false;
    ASSERT_TRUE(LockEPixels(o, &bitmap, &isPixelMap));
    EXPECT_TRUE(isPixelMap);
    // Sizes are 2 x 2 pixels times the bytes per pixel: 3, 1 and 4.
    unsigned char rgb[12], grey[4], rgba[16];
    GetRawDataFromPicture(&bitmap, 2, 2, rgb, 3);
    GetRawDataFromPicture(&bitmap, 2, 2, grey, 1);
    ASSERT_TRUE(GetRawDataFromPictureWithMask(&bitmap, m, 2, 2, rgba));
    FinishPictureManipulation(&bitmap);
    const unsigned char expectRgb[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // With one byte per pixel the red value is taken, not a mix of the three: pixel (1, 0) is 4,
    // 5, 6 and yields 4.
    const unsigned char expectGrey[4] = {1, 4, 7, 10};
    // Alpha is the reverse of the mask: black (0) gives 255, and the one white pixel (255) at (1,
    // 1) gives 0.
    const unsigned char expectRgba[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 0};
    EXPECT_EQ(0, memcmp(rgb, expectRgb, 12));
    EXPECT_EQ(0, memcmp(grey, expectGrey, 4));
    EXPECT_EQ(0, memcmp(rgba, expectRgba, 16));
    EXPECT_EQ(pic->image().pixel(1, 1), qRgb(10, 11, 12)); // unlocked and as it was
    framework::releasePluginObject(m);
    framework::releasePluginObject(o);
}

TEST_F(JpegSupport, LockFailsCleanlyOnWhatIsNoPicture) {
    EObject* o = framework::toPluginObject(std::make_shared<framework::FolderItem>("/tmp"));
    EBitmap bitmap;
    EXPECT_FALSE(LockEPixels(o, &bitmap, nullptr));
    EXPECT_FALSE(LockEPixels(nullptr, &bitmap, nullptr));
    framework::releasePluginObject(o);
}

TEST_F(JpegSupport, AddMaskDrawsIntoThePicturesMask) {
    auto pic = std::make_shared<Picture>(4, 4);
    auto white = std::make_shared<Picture>(4, 4);
    white->image().fill(qRgb(255, 255, 255));
    EObject* o = framework::toPluginObject(pic);
    EObject* w = framework::toPluginObject(white);
    // The picture starts without a mask, so this call has to create one before it can draw the
    // white picture into it.
    AddMaskToPicture(o, w, 4, 4);
    ASSERT_TRUE(pic->hasMask());
    EXPECT_EQ(pic->mask()->image().pixel(2, 2), qRgb(255, 255, 255));
    AddMaskToPicture(nullptr, w, 4, 4); // nothing
    framework::releasePluginObject(w);
    framework::releasePluginObject(o);
}

TEST_F(JpegSupport, FilesOpenForReadingAndReplaceOnlyWhenKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.jpg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old data");
    }
    EObject* item = framework::toPluginObject(std::make_shared<framework::FolderItem>(path));
    // A positive result is a POSIX descriptor, which read and write below take directly; 0 reports
    // failure, as the null item at the end shows.
    const int16_t r = FolderItem_OpenMacFile(item, false, nullptr);
    ASSERT_GT(r, 0);
    char buf[16] = {};
    EXPECT_EQ(read(r, buf, sizeof buf), 8);
    EXPECT_TRUE(CloseMacFile(r, false));

    // The discarding round has to run first, while the file still holds "old data"; after the
    // keeping round it holds "new".
    for (bool keep : {false, true}) {
        const int16_t w = FolderItem_OpenMacFile(item, true, "JPEG");
        ASSERT_GT(w, 0);
        ASSERT_EQ(write(w, "new", 3), 3);
        // For a written file the result repeats the flag: false when the new content is dropped,
        // true when it replaced the old. The reading descriptor above gave true although false was
        // passed.
        EXPECT_EQ(CloseMacFile(w, keep), keep);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), keep ? QByteArray("new") : QByteArray("old data"));
    }
    // Hidden entries are counted too, so a temporary file left beside a.jpg by either round would
    // make this 2 or more.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no scraps

    void* stream = FolderItem_OpenFile(item, "rb", nullptr);
    ASSERT_TRUE(stream);
    fclose(static_cast<FILE*>(stream));
    framework::releasePluginObject(item);
    EXPECT_EQ(FolderItem_OpenMacFile(nullptr, false, nullptr), 0);
}

} // namespace
