/*
 * Tests the global state and the picture scaling of Module1. The globals live as long as the
 * process, so the tests set what they need and use reference counts to see whether the module lets
 * go of it. The scaling tests pass pictures through resizePic and compare size, content and
 * identity with the source.
 */
#include <QPainter>
#include <gtest/gtest.h>

#include "resources/Module1.h"

namespace {

// A people list handle for tests that need no real list: it shares ownership with a plain object,
// so its reference count is observable without the record model.
std::shared_ptr<EtPersonuListi> fakeList(const std::shared_ptr<int>& owner) {
    // The aliasing constructor shares the owner's count but stores another pointer. That pointer
    // really leads to an int, so the result may be compared and counted but never dereferenced.
    return std::shared_ptr<EtPersonuListi>(owner, reinterpret_cast<EtPersonuListi*>(owner.get()));
}

} // namespace

TEST(Module1, PersonulistiStoresTheListAndHoldsItOnce) {
    Module1::setPersonulisti(nullptr);
    EXPECT_EQ(Module1::personulisti(), nullptr);

    auto owner = std::make_shared<int>(1);
    {
        // The inner scope ends the local handle, so the count of 2 below leaves one for the
        // module; a second reference kept by the repeated call would make it 3.
        auto list = fakeList(owner);
        Module1::setPersonulisti(list);
        Module1::setPersonulisti(list); // the same list again
        EXPECT_EQ(Module1::personulisti(), list);
    }
    EXPECT_EQ(owner.use_count(), 2); // the test's owner and the module's one reference

    Module1::setPersonulisti(nullptr);
    EXPECT_EQ(Module1::personulisti(), nullptr);
    EXPECT_EQ(owner.use_count(), 1); // the old list is dropped
}

TEST(Module1, ResizePicKeepsProportionsAtTheGivenHeight) {
    struct Case {
        int w, h, size, expectW, expectH;
    };
    // The width is w * size / h, rounded to nearest: 640 * 137 / 480 = 182.67 gives 183. It is
    // held between 1 and 32767: 1000x1 would give 40000, and 1x1000 would give 0.04.
    const Case cases[] = {
        {100, 100, 40, 40, 40}, {100, 200, 40, 20, 40},   {200, 100, 40, 80, 40}, {30, 40, 40, 30, 40},
        {3, 7, 40, 17, 40},     {1000, 1, 40, 32767, 40}, {1, 1000, 40, 1, 40},   {640, 480, 137, 183, 137},
    };
    for (const Case& c : cases) {
        auto source = std::make_shared<framework::Picture>(c.w, c.h);
        auto out = Module1::resizePic(source, c.size);
        ASSERT_TRUE(out) << c.w << "x" << c.h;
        EXPECT_EQ(out->width(), c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(out->height(), c.expectH) << c.w << "x" << c.h;
        // A new picture is returned even for 30x40, which already has the asked height.
        EXPECT_NE(out, source);
        EXPECT_EQ(source->width(), c.w); // the original is untouched
    }
}

TEST(Module1, ResizePicScalesTheContent) {
    auto source = std::make_shared<framework::Picture>(100, 100);
    source->image().fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before resizePic reads the image.
    QPainter(&source->image()).fillRect(0, 0, 50, 100, Qt::red);
    auto out = Module1::resizePic(source, 40);
    ASSERT_TRUE(out);
    // The colour edge moves from x = 50 to x = 20; the two samples at 5 and 35 stay clear of it,
    // where smoothing could mix the colours.
    EXPECT_EQ(QColor(out->image().pixel(5, 20)), QColor(Qt::red));
    EXPECT_EQ(QColor(out->image().pixel(35, 20)), QColor(Qt::white));
}

TEST(Module1, ResizePicOfNothingGivesNothing) {
    EXPECT_EQ(Module1::resizePic(nullptr, 40), nullptr);
    EXPECT_EQ(Module1::resizePic(std::make_shared<framework::Picture>(QImage()), 40), nullptr);
    EXPECT_EQ(Module1::resizePic(std::make_shared<framework::Picture>(10, 10), 0), nullptr);
}

TEST(Module1, ReleaseAllEmptiesTheGlobals) {
    // Filled first, since a check on globals that were empty anyway would prove nothing.
    Module1::tracetafla = std::make_shared<framework::Dictionary<QVariant>>();
    Module1::cachecontrol = std::make_shared<framework::ObjectDictionary>();
    Module1::lndvdb = std::make_shared<framework::FolderItem>("/tmp/x.eyk");
    Module1::glBusetuListi = std::make_shared<std::vector<std::shared_ptr<EtBusetuListi>>>();
    auto owner = std::make_shared<int>(1);
    Module1::setPersonulisti(fakeList(owner));
    Module1::releaseAll();
    EXPECT_FALSE(Module1::tracetafla);
    EXPECT_FALSE(Module1::cachecontrol);
    EXPECT_FALSE(Module1::lndvdb);
    EXPECT_FALSE(Module1::glBusetuListi);
    EXPECT_FALSE(Module1::personulisti());
    EXPECT_EQ(owner.use_count(), 1);
}
