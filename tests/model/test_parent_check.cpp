// The parent-link check the editors share: no person becomes their own ancestor.
#include <gtest/gtest.h>

#include "model/ParentCheck.h"
#include "model/fixtures.h"

using namespace modeltest;

// The check takes the person first and the proposed parent second, and id 0 has a meaning in both
// places: as parent it means none and is allowed, as person it stands for someone not stored yet,
// for whom the parent only needs a row of its own.
TEST(ParentCheck, RefusesSelfUnstoredAndDescendants) {
    TempDatabase db;
    const Family f = tree();
    struct Case {
        const char* name;
        int person, parent;
        bool allowed;
    };
    // Persons a and b form a cycle, so a check that follows parent links has to stop at an id it
    // has already met.
    const Case cases[] = {
        {"no parent", f["c1"], 0, true},
        {"the person itself", f["c1"], f["c1"], false},
        {"an id without a row", f["c1"], 99999, false},
        {"a negative id", f["c1"], -3, false},
        {"a child", f["c1"], f["gc1"], false},
        {"a great-great-grandchild", f["gg"], f["gc1"], false},
        {"a descendant through the mother's line", f["g2"], f["c1"], false},
        {"an unrelated person", f["gc1"], f["hs"], true},
        {"an ancestor", f["c1"], f["gg"], true},
        {"a parent whose own father names no row", f["c1"], f["x"], true},
        {"a parent in a cycle of other persons", f["c1"], f["a"], true},
        {"a person in that cycle", f["a"], f["b"], false},
        {"a stored parent of a new person", 0, f["f"], true},
        {"a missing parent of a new person", 0, 99999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParentCheck::canHaveParent(c.person, c.parent), c.allowed);
    }
}
