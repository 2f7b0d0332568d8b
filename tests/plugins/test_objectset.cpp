/*
 * Checks the plug-in's ObjectSet through the host-side proxy: an ordered collection that holds
 * each object once and finds it by identity through a hash table. Tests add small Item objects,
 * act on the set, then compare the values in order and LastError, which is 0 after a successful
 * Add or Remove, -1 after a refused duplicate and -2 when there is nothing to remove. The set also
 * carries one walk position, shared by HasNext, PeekNext, GetNext and AddItems when the set is the
 * source. Sorting changes the order and leaves the hash table alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "framework/ObjectSetProxy.h"
#include "plugin_fixtures.h"

using framework::ObjectPtr;
using framework::ObjectSet;
using framework::PluginValue;
using plugintest::Item;

namespace {

// Loads the shared plug-in class before counting live objects, so whatever loading leaves alive is
// part of the baseline. A set created in a test body is destroyed before TearDown runs, which lets
// the count return to that baseline.
class ObjectSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugintest::sharedClassLoaded("ObjectSet"));
        baseline = framework::livePluginObjects();
    }
    void TearDown() override {
        // Every member reference the set took has been given back.
        EXPECT_EQ(framework::livePluginObjects(), baseline);
    }
    static std::shared_ptr<Item> item(int v) { return std::make_shared<Item>(v); }
    // Gives -999 for a null or foreign object, a value no test stores, so a wrong member shows as
    // a mismatch instead of a crash.
    static int valueOf(const ObjectPtr& o) {
        auto i = std::dynamic_pointer_cast<Item>(o);
        return i ? i->value : -999;
    }
    static std::vector<int> values(const ObjectSet& s) {
        std::vector<int> out;
        for (int i = 0; i < s.Count(); ++i) out.push_back(valueOf(s.GetAt(i)));
        return out;
    }
    int baseline = 0;
};

// Uses plain TEST, not the fixture, as each case needs a host of its own version. Loading succeeds
// at 5.4 too; only the class registration is withheld, so loaded and hasClass are checked apart.
TEST(ObjectSetLoading, HostVersionDecidesRegistration) {
    struct Case {
        double version;
        bool registers;
    } cases[] = {{5.4, false}, {5.5, true}, {2026.0, true}};
    for (const Case& c : cases) {
        framework::PluginHost host(c.version);
        const framework::PluginLoadResult r = host.load(plugintest::pluginPath("objectset"));
        EXPECT_TRUE(r.loaded) << r.error.toStdString();
        EXPECT_EQ(r.interfaceVersion, 9);
        EXPECT_EQ(host.hasClass("ObjectSet"), c.registers) << c.version;
        if (c.registers) {
            auto inst = host.create("ObjectSet");
            ASSERT_TRUE(inst);
            EXPECT_EQ(inst->interfaces(), QStringList({"IArrayReader", "IIterator", "IObjectAddable"}));
            EXPECT_TRUE(inst->hasMethod("Sort(ascending as Boolean,comparer as IComparer)"));
            EXPECT_TRUE(inst->hasMethod("Remove(Index as Integer)"));
            EXPECT_TRUE(inst->hasMethod("Remove(item as Object)"));
            bool ok = true;
            EXPECT_FALSE(inst->setProperty("LastError", qint32(3))); // read-only
            EXPECT_EQ(framework::pluginInt(inst->property("LastError", &ok)), 0);
            EXPECT_TRUE(ok);
        }
    }
}

TEST_F(ObjectSetTest, AddKeepsOrderAndRefusesDuplicatesAndNil) {
    ObjectSet s;
    auto a = item(1), b = item(2);
    s.Add(a);
    s.Add(b);
    EXPECT_EQ(s.LastError(), 0);
    s.Add(a);
    EXPECT_EQ(s.LastError(), -1);
    EXPECT_EQ(s.Count(), 2);
    s.Add(b);
    s.Add(nullptr); // nothing happens, LastError included
    EXPECT_EQ(s.LastError(), -1);
    EXPECT_EQ(values(s), (std::vector<int>{1, 2}));
    EXPECT_TRUE(s.Exists(a));
    EXPECT_FALSE(s.Exists(item(1))); // identity, not equal content
    EXPECT_FALSE(s.Exists(nullptr));
    EXPECT_EQ(s.GetAt(0), a);
}

TEST_F(ObjectSetTest, RemoveByIndexAndByValue) {
    ObjectSet s;
    std::vector<std::shared_ptr<Item>> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(item(i));
        s.Add(items.back());
    }
    for (int bad : {5, -1, 1000}) {
        s.Remove(bad);
        EXPECT_EQ(s.LastError(), -2) << bad;
        EXPECT_EQ(s.Count(), 5);
    }
    s.Remove(1);
    EXPECT_EQ(s.LastError(), 0);
    EXPECT_EQ(values(s), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_FALSE(s.Exists(items[1]));
    // Removal by object: after index 1 went, item 4 sits at index 3, yet it is found by identity.
    // The repeat finds nothing and sets -2.
    s.Remove(ObjectPtr(items[4]));
    EXPECT_EQ(s.LastError(), 0);
    s.Remove(ObjectPtr(items[4]));
    EXPECT_EQ(s.LastError(), -2);
    EXPECT_EQ(values(s), (std::vector<int>{0, 2, 3}));
}

TEST_F(ObjectSetTest, MembersAreHeldUntilTheyLeave) {
    std::weak_ptr<Item> w1, w2;
    {
        ObjectSet s;
        {
            // These locals end with the block, which leaves the set as the sole holder of both
            // items.
            auto a = item(1), b = item(2);
            w1 = a;
            w2 = b;
            s.Add(a);
            s.Add(b);
        }
        EXPECT_FALSE(w1.expired());
        s.Remove(0);
        EXPECT_TRUE(w1.expired());
        EXPECT_FALSE(w2.expired());
        ObjectPtr got = s.GetAt(0); // a reference for the caller
        s.Clear();
        EXPECT_FALSE(w2.expired());
        got.reset();
        EXPECT_TRUE(w2.expired());
        s.Add(item(3));
    } // the set's destructor releases the rest
}

TEST_F(ObjectSetTest, RemovedPartWithChildStaysAndObjectCanComeBack) {
    // Find two objects whose references fall on the same top-level slot: the second goes into a
    // child table of the first one's part.
    std::vector<std::shared_ptr<Item>> pool;
    // Keeps each object's plug-in reference alive during the search. The set later gets the same
    // handles for a and b, so the slot worked out here is the one it will use.
    std::vector<EObject*> held;
    std::shared_ptr<Item> a, b;
    // Only 150 remainders exist, so among 151 handles two must share one and the search ends long
    // before 2000.
    for (int i = 0; i < 2000 && !b; ++i) {
        pool.push_back(item(i));
        held.push_back(framework::toPluginObject(pool.back()));
        for (size_t j = 0; j + 1 < held.size() && !b; ++j) {
            if (reinterpret_cast<uintptr_t>(held[j]) % 150 == reinterpret_cast<uintptr_t>(held.back()) % 150) {
                a = pool[j];
                b = pool.back();
            }
        }
    }
    ASSERT_TRUE(a && b);
    {
        ObjectSet s;
        s.Add(a);
        s.Add(b);
        s.Remove(ObjectPtr(a));
        EXPECT_EQ(s.LastError(), 0);
        EXPECT_FALSE(s.Exists(a));
        EXPECT_TRUE(s.Exists(b)); // found through the emptied part's child
        // Adding again appends: a was first and now follows b, as the GetAt checks show.
        s.Add(a);
        EXPECT_EQ(s.LastError(), 0);
        EXPECT_TRUE(s.Exists(a));
        s.Add(a);
        EXPECT_EQ(s.LastError(), -1);
        EXPECT_EQ(s.Count(), 2);
        EXPECT_EQ(s.GetAt(0), b);
        EXPECT_EQ(s.GetAt(1), a);
        s.Remove(0);
        s.Remove(0);
        EXPECT_EQ(s.Count(), 0);
        EXPECT_FALSE(s.Exists(a));
        EXPECT_FALSE(s.Exists(b));
    }
    for (EObject* e : held) framework::releasePluginObject(e);
}

TEST_F(ObjectSetTest, IteratorWalksAndStopsAtTheEnd) {
    ObjectSet s;
    auto a = item(1), b = item(2);
    s.Add(a);
    s.Add(b);
    EXPECT_EQ(s.GetAt(2), nullptr);
    EXPECT_EQ(s.GetAt(-1), nullptr);
    EXPECT_EQ(s.PeekNext(), a);
    EXPECT_EQ(s.GetNext(), a);
    EXPECT_EQ(s.PeekNext(), b);
    EXPECT_EQ(s.GetNext(), b);
    EXPECT_FALSE(s.HasNext());
    EXPECT_EQ(s.GetNext(), nullptr);
    EXPECT_EQ(s.PeekNext(), nullptr);
    s.MoveFirst();
    EXPECT_TRUE(s.HasNext());
    EXPECT_EQ(s.GetNext(), a);
    // One GetNext put the position at 1. With b gone the count is 1 too, so nothing is left to
    // walk.
    s.Remove(1); // the position stays
    EXPECT_FALSE(s.HasNext());
}

TEST_F(ObjectSetTest, ClearKeepsLastErrorAndRewinds) {
    ObjectSet s;
    auto a = item(1);
    s.Add(a);
    s.Add(a);
    s.GetNext();
    s.Clear();
    EXPECT_EQ(s.LastError(), -1);
    EXPECT_EQ(s.Count(), 0);
    EXPECT_FALSE(s.Exists(a));
    // GetNext had moved the position to 1. If Clear kept it, one new member would give position 1
    // of 1 and HasNext would be false.
    s.Add(a);
    EXPECT_TRUE(s.HasNext());
}

// The sort acts on comparer results of exactly -1 and 1, not on their sign. With -5 and 5 the
// values 1 and 3 are exchanged around 2, so even an ascending sort gives 3, 2, 1.
TEST_F(ObjectSetTest, SortFollowsTheComparerExactly) {
    struct Case {
        int less, more;
        bool ascending;
        std::vector<int> expected;
    } cases[] = {
        {-1, 1, true, {1, 2, 3}},
        {-1, 1, false, {3, 2, 1}},
        {-5, 5, true, {3, 2, 1}}, // no scan passes a member: the outer entries are swapped
    };
    for (const Case& c : cases) {
        ObjectSet s;
        auto a = item(1), b = item(2), cc = item(3);
        s.Add(a);
        s.Add(b);
        s.Add(cc);
        s.Sort(c.ascending, [&](const ObjectPtr& x, const ObjectPtr& y) {
            const int vx = valueOf(x), vy = valueOf(y);
            return vx < vy ? c.less : vx > vy ? c.more : 0;
        });
        EXPECT_EQ(values(s), c.expected) << c.less << " " << c.ascending;
    }
}

TEST_F(ObjectSetTest, SortWithoutComparerMethodDoesNothing) {
    ObjectSet s;
    auto a = item(2), b = item(1);
    s.Add(a);
    s.Add(b);
    s.Sort(true, ObjectPtr(item(0))); // an object without Compare
    s.Sort(true, ObjectPtr());
    EXPECT_EQ(values(s), (std::vector<int>{2, 1}));
}

TEST_F(ObjectSetTest, SortsManyMembersWithDuplicates) {
    // A fixed seed gives the same sequence on each run; 500 possible values among 20000 members
    // make about 40 equal ones per value.
    std::mt19937 rng(7);
    ObjectSet s;
    std::vector<std::shared_ptr<Item>> items;
    for (int i = 0; i < 20000; ++i) {
        items.push_back(item(int(rng() % 500)));
        s.Add(items.back());
    }
    // The second round starts from the ascending result, so it also covers input in fully reversed
    // order.
    for (bool ascending : {true, false}) {
        s.Sort(ascending, [](const ObjectPtr& x, const ObjectPtr& y) {
            const int vx = valueOf(x), vy = valueOf(y);
            return vx < vy ? -1 : vx > vy ? 1 : 0;
        });
        std::vector<int> v = values(s);
        ASSERT_EQ(v.size(), items.size());
        if (ascending)
            EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
        else
            EXPECT_TRUE(std::is_sorted(v.rbegin(), v.rend()));
    }
    for (const auto& i : items) ASSERT_TRUE(s.Exists(i)); // the hash table is untouched by sorting
}

TEST_F(ObjectSetTest, AddItemsFromAnIterator) {
    ObjectSet s;
    auto a = item(1), b = item(2);
    s.Add(a);
    std::vector<ObjectPtr> source{b, nullptr, a, item(3)};
    size_t pos = 0;
    auto iter = std::make_shared<framework::PluginMethodObject>();
    iter->addMethod("HasNext() as Boolean", [&](const auto&) -> PluginValue { return pos < source.size(); });
    // Reads without a bounds check, so it counts on HasNext being asked before each call.
    iter->addMethod("GetNext() as Object", [&](const auto&) -> PluginValue { return source[pos++]; });
    // Of the four results b is added, the null is ignored, a is refused with -1, and item 3 is
    // added, which puts LastError back to 0.
    s.AddItems(iter);
    EXPECT_EQ(values(s), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.LastError(), 0); // the last one was added

    // An object without the iterator's methods adds nothing.
    s.AddItems(item(9));
    EXPECT_EQ(s.Count(), 3);
}

TEST_F(ObjectSetTest, AddItemsFromAnotherSet) {
    auto other = std::make_shared<ObjectSet>();
    auto a = item(1), b = item(2), c = item(3);
    other->Add(a);
    other->Add(b);
    other->Add(c);
    other->GetNext(); // its walk goes on from where it stands
    ObjectSet s;
    s.Add(c);
    // The other set stands at position 1 and yields b, then c. b is added; c is already present
    // and leaves -1.
    s.AddItems(other);
    EXPECT_EQ(values(s), (std::vector<int>{3, 2}));
    EXPECT_EQ(s.LastError(), -1);
    EXPECT_FALSE(other->HasNext());
    EXPECT_EQ(other->Count(), 3);
}

TEST_F(ObjectSetTest, AddItemsWithItselfAddsNothing) {
    auto s = std::make_shared<ObjectSet>();
    s->Add(item(1));
    s->Add(item(2));
    // The set is source and target at once. Each member it hands out is a duplicate, so the count
    // does not grow and the walk ends after two steps.
    s->AddItems(s);
    EXPECT_EQ(s->Count(), 2);
    EXPECT_EQ(s->LastError(), -1);
    EXPECT_FALSE(s->HasNext());
}

// A thousand objects share 150 top-level slots, so at least one slot takes 7 or more and lookups
// have to go through child tables.
TEST_F(ObjectSetTest, ThousandObjectsFoundInOrder) {
    ObjectSet s;
    std::vector<std::shared_ptr<Item>> items;
    for (int i = 0; i < 1000; ++i) {
        items.push_back(item(i));
        s.Add(items.back());
    }
    ASSERT_EQ(s.Count(), 1000);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(s.Exists(items[size_t(i)]));
        EXPECT_EQ(s.GetAt(i), items[size_t(i)]);
    }
}

} // namespace
