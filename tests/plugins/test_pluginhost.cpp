// The host's services as a plug-in sees them: resolved by name and called through the C interface.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/PluginHost.h"
#include "plugin_fixtures.h"

using framework::ObjectPtr;
using framework::Picture;
using framework::PluginMethodObject;
using framework::PluginValue;

namespace {

// Casts the untyped service pointer to the signature the caller names. Nothing checks that F fits
// the name, so each call has to pair them correctly; an unknown name gives a null pointer.
template <class F>
F service(const char* name) {
    return reinterpret_cast<F>(framework::resolvePluginService(name));
}

// Takes the counts of live objects and strings before each test and compares them after it, so a
// test has to give back every reference it receives, strings included.
class HostServices : public ::testing::Test {
protected:
    void SetUp() override {
        objects = framework::livePluginObjects();
        strings = framework::livePluginStrings();
    }
    void TearDown() override {
        EXPECT_EQ(framework::livePluginObjects(), objects);
        EXPECT_EQ(framework::livePluginStrings(), strings);
    }
    int objects = 0, strings = 0;
};

TEST_F(HostServices, EveryServiceResolves) {
    const char* names[] = {SERVICE_REGISTER_PLUGIN_VERSION,
                           SERVICE_HOST_VERSION,
                           SERVICE_REGISTER_CLASS,
                           SERVICE_LOCK_OBJECT,
                           SERVICE_UNLOCK_OBJECT,
                           SERVICE_BUILD_STRING,
                           SERVICE_LOCK_STRING,
                           SERVICE_UNLOCK_STRING,
                           SERVICE_FIND_METHOD,
                           SERVICE_CALL_METHOD,
                           SERVICE_NEW_PICTURE,
                           SERVICE_LOCK_PICTURE_DESCRIPTION,
                           SERVICE_UNLOCK_PICTURE_DESCRIPTION,
                           SERVICE_LOCK_PIXELS,
                           SERVICE_UNLOCK_PIXELS,
                           SERVICE_PICTURE_GRAPHICS,
                           SERVICE_SET_CURRENT_GRAPHICS,
                           SERVICE_DRAW_PICTURE,
                           SERVICE_GRAPHICS_DRAW_PICTURE,
                           SERVICE_PICTURE_MASK,
                           SERVICE_SET_INTEGER_PROPERTY,
                           SERVICE_GET_INTEGER_PROPERTY,
                           SERVICE_GET_PROPERTY_OLD,
                           SERVICE_FOLDER_ITEM_FILE_SPEC,
                           SERVICE_FOLDER_ITEM_FILE_REF};
    for (const char* n : names) EXPECT_NE(framework::resolvePluginService(n), nullptr) << n;
    EXPECT_EQ(framework::resolvePluginService("NoSuchService"), nullptr);
    EXPECT_EQ(framework::resolvePluginService(nullptr), nullptr);
    EXPECT_GE(service<EHostVersionFunc>(SERVICE_HOST_VERSION)(), 2006.0);
}

// Walks the full access order a plug-in follows: lock the description, lock the pixel map it
// names, read and write bytes, then unlock in reverse. The changes are checked in the QImage after
// the last unlock.
TEST_F(HostServices, LockedPixelsArePadRedGreenBlue) {
    auto lockDesc = service<ELockPictureDescriptionFunc>(SERVICE_LOCK_PICTURE_DESCRIPTION);
    auto unlockDesc = service<EUnlockPictureDescriptionFunc>(SERVICE_UNLOCK_PICTURE_DESCRIPTION);
    auto lockPixels = service<ELockPixelsFunc>(SERVICE_LOCK_PIXELS);
    auto unlockPixels = service<EUnlockPixelsFunc>(SERVICE_UNLOCK_PIXELS);

    // An opaque picture and one with alpha, whose alpha the pad byte carries and keeps.
    QImage alpha(3, 2, QImage::Format_ARGB32_Premultiplied);
    // fill takes the raw 32-bit value here, so the colours are already the premultiplied ones; 10,
    // 20 and 30 stay below the alpha of 128, as that format requires.
    alpha.fill(qRgba(10, 20, 30, 128));
    auto pics = {std::make_shared<Picture>(3, 2), std::make_shared<Picture>(alpha)};
    for (const auto& pic : pics) {
        const bool opaque = pic->image().format() == QImage::Format_RGB32;
        if (opaque) pic->image().fill(qRgb(10, 20, 30));
        EObject* o = framework::toPluginObject(pic);
        EPictureDescription d;
        ASSERT_TRUE(lockDesc(o, &d));
        EXPECT_EQ(d.kind, EPICTURE_KIND_PIXELMAP);
        EXPECT_EQ(d.width, 3);
        EXPECT_EQ(d.height, 2);
        ASSERT_TRUE(d.pixelMap);
        ASSERT_TRUE(lockPixels(d.pixelMap, EPIXELS_READ_WRITE));
        ASSERT_TRUE(lockPixels(d.pixelMap, EPIXELS_READ_ONLY)); // nested
        EXPECT_EQ(d.pixelMap->bitsPerPixel, 32);
        auto* px = static_cast<unsigned char*>(d.pixelMap->baseAddress);
        // The bytes of a pixel run pad or alpha, red, green, blue, at offsets 0 to 3, whatever
        // order the QImage uses itself.
        EXPECT_EQ(px[1], 10);
        EXPECT_EQ(px[2], 20);
        EXPECT_EQ(px[3], 30);
        if (!opaque) EXPECT_EQ(px[0], 128);
        // rowBytes moves down one row and 4 bytes move one pixel right. Going by rowBytes and not
        // by width times 4 allows for padding at the row's end.
        unsigned char* second = px + d.pixelMap->rowBytes + 4; // pixel (1, 1)
        second[1] = 5;
        second[2] = 6;
        second[3] = 7;
        // Undoes the nested read-only lock; the outer one still holds, so px stays usable in the
        // plug-in's byte order.
        unlockPixels(d.pixelMap);
        EXPECT_EQ(px[1], 10); // still locked once
        unlockPixels(d.pixelMap);
        unlockDesc(o, &d);
        framework::releasePluginObject(o);
        EXPECT_EQ(qRed(pic->image().pixel(0, 0)), 10);
        EXPECT_EQ(qBlue(pic->image().pixel(0, 0)), 30);
        EXPECT_EQ(qRed(pic->image().pixel(1, 1)), 5);
        EXPECT_EQ(qGreen(pic->image().pixel(1, 1)), 6);
        EXPECT_EQ(qBlue(pic->image().pixel(1, 1)), 7);
        EXPECT_EQ(qAlpha(pic->image().pixel(0, 0)), opaque ? 255 : 128);
    }
}

TEST_F(HostServices, NewPicturesHaveLimitsAndOneReference) {
    auto newPicture = service<ENewPictureFunc>(SERVICE_NEW_PICTURE);
    EXPECT_EQ(newPicture(0, 10, 32), nullptr);
    EXPECT_EQ(newPicture(10, -1, 32), nullptr);
    // 4294836225 pixels at 4 bytes each make 17179344900 bytes, so a size worked out in 32 bits
    // would wrap around and look small enough.
    EXPECT_EQ(newPicture(65535, 65535, 32), nullptr); // 17 GB: refused before any allocation
    for (int size : {10, 1000}) { // small and mapped pictures
        EObject* p = newPicture(size, size, 32);
        ASSERT_NE(p, nullptr);
        // true gives up the reference newPicture returned and leaves pic as the owner, so no
        // release follows. TearDown would notice a second reference.
        auto pic = std::dynamic_pointer_cast<Picture>(framework::fromPluginObject(p, true));
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->width(), size);
    }
}

// The handle belongs to the object, not to the call: two conversions give one pointer with two
// references, hence two releases. Passing false to fromPluginObject only looks the object up and
// uses up neither.
TEST_F(HostServices, SameObjectSameReference) {
    auto a = std::make_shared<plugintest::Item>(1);
    EObject* x = framework::toPluginObject(a);
    EObject* y = framework::toPluginObject(a);
    EXPECT_EQ(x, y);
    EXPECT_EQ(framework::fromPluginObject(x, false), a);
    framework::releasePluginObject(x);
    framework::releasePluginObject(y);
    EXPECT_EQ(framework::toPluginObject(nullptr), nullptr);
}

TEST_F(HostServices, StringsAreCountedBytes) {
    auto build = service<EBuildStringFunc>(SERVICE_BUILD_STRING);
    auto lock = service<EStringRefFunc>(SERVICE_LOCK_STRING);
    auto unlock = service<EStringRefFunc>(SERVICE_UNLOCK_STRING);
    // The zero byte in the middle shows that the given length counts, not a terminator. One zero
    // byte still follows the counted bytes, at index 3.
    EString* s = build("a\0b", 3);
    ASSERT_TRUE(s);
    EXPECT_EQ(EStringLength(s), 3);
    EXPECT_EQ(std::memcmp(EStringBytes(s), "a\0b", 3), 0);
    EXPECT_EQ(EStringBytes(s)[3], 0);
    lock(s);
    unlock(s);
    EXPECT_EQ(framework::livePluginStrings(), strings + 1);
    unlock(s);
    // A null pointer is refused when it comes with a length above 0 and accepted for length 0,
    // which gives a real empty string that needs its own unlock.
    EXPECT_EQ(build(nullptr, 4), nullptr);
    EXPECT_EQ(build("x", -1), nullptr);
    EString* empty = build(nullptr, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(EStringLength(empty), 0);
    unlock(empty);
    unlock(nullptr);
}

// Plays a plug-in calling back into host code: a method is found by its declaration, gets its
// arguments as an EValue array and returns through another EValue. The host's lambdas record or
// hand back what arrives.
TEST_F(HostServices, HostMethodsAreFoundAndCalledByDeclaration) {
    auto find = service<EFindMethodFunc>(SERVICE_FIND_METHOD);
    auto call = service<ECallMethodFunc>(SERVICE_CALL_METHOD);
    auto build = service<EBuildStringFunc>(SERVICE_BUILD_STRING);
    auto unlock = service<EStringRefFunc>(SERVICE_UNLOCK_STRING);
    auto item = std::make_shared<plugintest::Item>(42);
    std::vector<PluginValue> seen;
    auto host = std::make_shared<PluginMethodObject>();
    host->addMethod("Mix(a as Integer, b as Boolean, c as Double, d as String) as String",
                    [&](const std::vector<PluginValue>& args) -> PluginValue {
                        seen = args;
                        return QByteArray("done");
                    });
    host->addMethod("Echo(o as Object) as Object", [](const auto& args) -> PluginValue { return args[0]; });
    EObject* o = framework::toPluginObject(host);
    // Declarations match ignoring letter case and spaces around punctuation.
    EMethod* mix = find(o, "mix( a as integer,b as boolean ,c as double,d as string ) as string");
    ASSERT_TRUE(mix);
    EXPECT_EQ(find(o, "Mix(a as Integer) as String"), nullptr);
    EXPECT_EQ(find(nullptr, "Mix()"), nullptr);
    // The types come from the declaration, so each entry has to be set through the member that
    // matches its position: Integer, Boolean, Double, String.
    EValue args[4];
    args[0].i = -7;
    args[1].b = 1;
    args[2].d = 2.5;
    args[3].s = build("hi", 2);
    EValue r;
    ASSERT_TRUE(call(o, mix, args, &r));
    // The caller still owns its argument string after the call and has to release it. The bytes
    // kept in seen stay valid afterwards.
    unlock(args[3].s);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(std::get<qint32>(seen[0]), -7);
    EXPECT_EQ(std::get<bool>(seen[1]), true);
    EXPECT_EQ(std::get<double>(seen[2]), 2.5);
    EXPECT_EQ(std::get<QByteArray>(seen[3]), QByteArray("hi"));
    EXPECT_EQ(QByteArray(EStringBytes(r.s), EStringLength(r.s)), QByteArray("done"));
    unlock(r.s); // a result carries a reference for the caller

    EMethod* echo = find(o, "Echo(o as Object) as Object");
    EObject* itemRef = framework::toPluginObject(item);
    EValue a;
    a.o = itemRef;
    ASSERT_TRUE(call(o, echo, &a, &r));
    EXPECT_EQ(r.o, itemRef);
    framework::releasePluginObject(r.o);
    ASSERT_TRUE(call(o, echo, &a, nullptr)); // a dropped result is released
    framework::releasePluginObject(itemRef);
    framework::releasePluginObject(o);
}

TEST_F(HostServices, IntegerPropertiesOfPicturesAndInstances) {
    auto set = service<ESetIntegerPropertyFunc>(SERVICE_SET_INTEGER_PROPERTY);
    auto get = service<EGetIntegerPropertyFunc>(SERVICE_GET_INTEGER_PROPERTY);
    auto getOld = service<EGetIntegerPropertyFunc>(SERVICE_GET_PROPERTY_OLD);
    auto pic = std::make_shared<Picture>(4, 4);
    EObject* o = framework::toPluginObject(pic);
    EInteger v = 0;
    ASSERT_TRUE(get(o, "HorizontalResolution", &v));
    EXPECT_EQ(v, 72) << "a new picture has 72 dots per inch";
    auto newPicture = service<ENewPictureFunc>(SERVICE_NEW_PICTURE);
    for (int side : {8, 1024}) { // small, and large enough to take the mapped path
        EObject* fresh = newPicture(side, side, 32);
        ASSERT_TRUE(fresh);
        ASSERT_TRUE(get(fresh, "VerticalResolution", &v));
        EXPECT_EQ(v, 72);
        framework::releasePluginObject(fresh);
    }
    ASSERT_TRUE(set(o, "HorizontalResolution", 299));
    ASSERT_TRUE(set(o, "VerticalResolution", 72));
    ASSERT_TRUE(get(o, "HorizontalResolution", &v));
    EXPECT_EQ(v, 299);
    // The older getter accepts the name in lower case and reads the value that the set service
    // stored.
    ASSERT_TRUE(getOld(o, "verticalresolution", &v));
    EXPECT_EQ(v, 72);
    EXPECT_FALSE(get(o, "Depth", &v));
    EXPECT_FALSE(set(o, "Width", 3));
    framework::releasePluginObject(o);

    ASSERT_TRUE(plugintest::sharedClassLoaded("JpegExporter"));
    auto exporter = framework::createPluginInstance("JpegExporter");
    ASSERT_TRUE(get(exporter->handle(), "Quality", &v));
    EXPECT_EQ(v, 60);
    ASSERT_TRUE(set(exporter->handle(), "Quality", 90));
    EXPECT_EQ(framework::pluginInt(exporter->property("Quality")), 90);
    EXPECT_FALSE(set(exporter->handle(), "ProgressHandler", 1));
}

TEST_F(HostServices, FolderItemsBecomeFileSpecsAndReferences) {
    auto fileSpec = service<EFolderItemFileSpecFunc>(SERVICE_FOLDER_ITEM_FILE_SPEC);
    auto ref = service<EFolderItemFileRefFunc>(SERVICE_FOLDER_ITEM_FILE_REF);
    QTemporaryDir dir;
    // The file reference holds a resolved path, so the expected one has to be canonical too, in
    // case the temporary folder is reached through a symbolic link.
    const QString real = QDir(dir.path()).canonicalPath();
    QFile f(dir.filePath("exists.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // What the reference holds depends on what exists. For an existing file it is the file itself,
    // with missing 0 and an empty name; for a new file it is the folder, with missing 1 and the
    // name apart; without the folder there is no reference and the call fails.
    struct Case {
        QString path;
        bool ok;
        int missing;
        QString refPath, name;
    } cases[] = {
        {dir.filePath("exists.txt"), true, 0, real + "/exists.txt", ""},
        {dir.filePath("new é.jpg"), true, 1, real, "new é.jpg"},
        {dir.filePath("no/folder.jpg"), false, 0, "", ""},
    };
    for (const Case& c : cases) {
        EObject* o = framework::toPluginObject(std::make_shared<framework::FolderItem>(c.path));
        EFileSpec s;
        ASSERT_TRUE(fileSpec(o, &s));
        EXPECT_EQ(QString::fromUtf8(s.path), c.path);
        EFileRef r;
        // Start values that no expected result repeats, so a passing check shows that the service
        // wrote both, including the empty name for an existing file.
        EInteger missing = -1;
        char name[256] = "x";
        EXPECT_EQ(ref(o, &r, &missing, name, sizeof name) != 0, c.ok) << c.path.toStdString();
        if (c.ok) {
            EXPECT_EQ(missing, c.missing);
            EXPECT_EQ(QString::fromUtf8(r.path), c.refPath);
            EXPECT_EQ(QString::fromUtf8(name), c.name);
        }
        framework::releasePluginObject(o);
    }
    EObject* notAFolderItem = framework::toPluginObject(std::make_shared<Picture>(1, 1));
    EFileSpec s;
    EXPECT_FALSE(fileSpec(notAFolderItem, &s));
    framework::releasePluginObject(notAFolderItem);
}

TEST_F(HostServices, GraphicsDrawPicturesAndMasks) {
    auto graphics = service<EPictureGraphicsFunc>(SERVICE_PICTURE_GRAPHICS);
    auto setCurrent = service<ESetCurrentGraphicsFunc>(SERVICE_SET_CURRENT_GRAPHICS);
    auto draw = service<EDrawPictureFunc>(SERVICE_DRAW_PICTURE);
    auto drawBetween = service<EGraphicsDrawPictureFunc>(SERVICE_GRAPHICS_DRAW_PICTURE);
    auto mask = service<EPictureMaskFunc>(SERVICE_PICTURE_MASK);
    auto target = std::make_shared<Picture>(10, 10);
    auto red = std::make_shared<Picture>(2, 2);
    red->image().fill(qRgb(255, 0, 0));
    EObject* t = framework::toPluginObject(target);
    EObject* r = framework::toPluginObject(red);
    EObject* g = graphics(t);
    ASSERT_TRUE(g);
    // draw has no parameter for its target; it goes to the graphics made current here. The null
    // call below ends that before drawBetween, which names its target.
    setCurrent(g);
    const ERect16 whole = {0, 0, 10, 10};
    draw(r, &whole);
    setCurrent(nullptr);
    EXPECT_EQ(target->image().pixel(7, 7), qRgb(255, 0, 0));
    auto blue = std::make_shared<Picture>(2, 2);
    blue->image().fill(qRgb(0, 0, 255));
    EObject* b = framework::toPluginObject(blue);
    // The 2 x 2 source is stretched over rows and columns 0 to 4, so (2, 2) turns blue while (8,
    // 8) lies outside and stays red.
    const ERect16 src = {0, 0, 2, 2}, dst = {0, 0, 5, 5}; // top, left, bottom, right
    drawBetween(g, b, &src, &dst);
    EXPECT_EQ(target->image().pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(target->image().pixel(8, 8), qRgb(255, 0, 0));
    framework::releasePluginObject(g);

    // The second argument decides whether a missing mask is made: 0 only looks, 1 creates and
    // attaches one.
    EXPECT_EQ(mask(t, 0), nullptr); // none yet, none made
    EObject* m = mask(t, 1);
    ASSERT_TRUE(m);
    EXPECT_TRUE(target->hasMask());
    // Uses up the reference in m, which is why only b, r and t are released below.
    EXPECT_EQ(framework::fromPluginObject(m, true), target->mask());
    framework::releasePluginObject(b);
    framework::releasePluginObject(r);
    framework::releasePluginObject(t);
}

} // namespace

namespace {

// Nothing is drawn on the picture first, so the alpha read is the one the service left. Sizes 10
// and 1000 cover both the small and the mapped way of making one.
TEST_F(HostServices, UntouchedNewPicturesAreOpaque) {
    auto newPicture = service<ENewPictureFunc>(SERVICE_NEW_PICTURE);
    for (int size : {10, 1000}) {
        auto pic = std::dynamic_pointer_cast<Picture>(framework::fromPluginObject(newPicture(size, size, 32), true));
        ASSERT_TRUE(pic);
        EXPECT_EQ(qAlpha(pic->image().pixel(size - 1, size - 1)), 255);
        // Converting to ARGB32 puts the alpha in the top byte, so the shift leaves 255 for an
        // opaque pixel.
        EXPECT_EQ(pic->image().convertToFormat(QImage::Format_ARGB32).pixel(0, 0) >> 24, 0xffu);
    }
}

TEST_F(HostServices, MethodsRunOnlyOnWhatTheyWereFoundOn) {
    auto find = service<EFindMethodFunc>(SERVICE_FIND_METHOD);
    auto call = service<ECallMethodFunc>(SERVICE_CALL_METHOD);
    ASSERT_TRUE(plugintest::sharedClassLoaded("ObjectSet"));
    auto set = framework::createPluginInstance("ObjectSet");
    auto importer = framework::createPluginInstance("JpegImporter");
    EMethod* count = find(set->handle(), "Count() as Integer");
    ASSERT_TRUE(count);
    EValue r;
    // Count of a new set is 0, so r starts at -1 to show that the call wrote the result.
    r.i = -1;
    EXPECT_TRUE(call(set->handle(), count, nullptr, &r));
    EXPECT_EQ(r.i, 0);
    // The method was found on an ObjectSet, so the call on an importer instance is turned down.
    // The instance's own call answers the same mismatch with an empty value.
    EXPECT_FALSE(call(importer->handle(), count, nullptr, &r)); // another class: refused
    EXPECT_EQ(importer->call(set->findMethod("Count() as Integer")), PluginValue());
}

} // namespace
