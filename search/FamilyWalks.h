#pragma once
// The walks of the trace and outline windows, apart from any window: a person's ancestry, the
// common ancestor of two persons, the lines of descent from that ancestor down to them, and the
// descendant and ancestor outlines. Every walk is iterative (its own stack, never the program's),
// keeps its own table of the persons it has met (so two windows walking at once never share one),
// ends on parent links that form a cycle, and places at most a bounded number of persons.
#include <QString>
#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include "framework/Database.h"

namespace search {

// What the walks read of one person.
struct FamilyRow {
    int id = 0;
    int father = 0;
    int mother = 0;
    QString firstName, lastName, birthYear, deathYear;
};

// Where the walks read the family from.
class FamilySource {
public:
    virtual ~FamilySource() = default;
    // The stored person of that id; false when no row has it (or the id is 0 or below).
    virtual bool person(int id, FamilyRow& out) = 0;
    // The persons whose father or mother is `id`, ordered by the birth-year text, then by id; none
    // for an id of 0 or below.
    virtual std::vector<FamilyRow> children(int id) = 0;
};

// The family as the open database holds it: one select per call, ids bound as parameters.
class DatabaseFamily : public FamilySource {
public:
    DatabaseFamily(); // connects to the requested file when needed
    bool person(int id, FamilyRow& out) override;
    std::vector<FamilyRow> children(int id) override;

private:
    framework::DatabasePtr m_db;
};

// The name as the display preference writes it ("first last", or "last, first").
QString displayName(const FamilyRow& row, bool givenNameFirst);

// A person's ancestry: the person first, then the ancestors depth first, the father's line before
// the mother's, each once, where the walk first meets it.
struct Ancestry {
    std::vector<int> order;
    std::unordered_set<int> ids;
    bool contains(int id) const { return ids.count(id) != 0; }
};
// Empty when the person is not stored. Yields to the event loop as it goes.
Ancestry ancestryOf(FamilySource& family, int personId);

// The first person of the first ancestry who is also in the second (0 when none): one look-up per
// person in the second ancestry's hash set.
int firstCommon(const Ancestry& first, const Ancestry& second);

// A tree of persons: node 0 is the root; each node lists its children in order.
struct PersonNode {
    int personId = 0;
    QString text;
    int parent = -1;
    std::vector<int> children;
    bool marked = false; // one of the two traced persons
};
struct PersonTree {
    std::vector<PersonNode> nodes;
    bool truncated = false; // the bound on persons placed was reached
    bool empty() const { return nodes.empty(); }
};

// The most persons a walk places (a bound well above the largest family file we expect).
constexpr std::size_t kMaxPlacedPersons = 2'000'000;

// The lines of descent from `ancestor` down to the two persons: below each person only the children
// that are one of the two or an ancestor of one of them, once for every line that leads to them.
// A line stops at a person already on it (parent links forming a cycle). Texts are full names; the
// nodes of the two persons are marked.
PersonTree descentLines(FamilySource& family, int ancestor, const Ancestry& first, const Ancestry& second, int firstId,
                        int secondId, bool givenNameFirst, std::size_t maxNodes = kMaxPlacedPersons);

// The outline of a person's descendants down to `generations` generations (the person is the
// first): each person placed once, where the depth-first walk first reaches them (the children in
// birth-year order). Nodes of `marks` are marked. Texts are full names.
PersonTree descendantOutline(FamilySource& family, int root, int generations, bool givenNameFirst,
                             const std::vector<int>& marks = {}, std::size_t maxNodes = kMaxPlacedPersons);

// The outline of a person's ancestors down to `generations` generations: under each person the
// father, then the mother; each person placed once. Texts are "name(birth year-death year)".
PersonTree ancestorOutline(FamilySource& family, int root, int generations, bool givenNameFirst,
                           std::size_t maxNodes = kMaxPlacedPersons);

} // namespace search
