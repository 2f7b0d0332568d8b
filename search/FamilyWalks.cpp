/*
 * Walks parent links read through a FamilySource and gives back flat lists or trees of persons.
 * The usual path is an ancestry for each of two persons, their first common ancestor, then the
 * lines of descent from that ancestor, filtered by both ancestries. The tree walks share one
 * pattern: pop a pending person, test it, place it as a node, push its relatives with that node's
 * index. Nodes refer to each other by index, and a parent is placed before its children.
 */
#include "search/FamilyWalks.h"

#include <algorithm>
#include <unordered_map>

#include "framework/Thread.h"
#include "model/EtDB.h"
#include "resources/Module1.h"

namespace search {

namespace {

// rowOf reads these columns by position, so the order here and the indexes there must change
// together.
const QString kColumns = QStringLiteral("select id, fadir, modir, f_nafn, s_nafn, f_ar, d_ar from person");

FamilyRow rowOf(framework::RowReader& r) {
    FamilyRow row;
    row.id = int(r.integer(0));
    row.father = r.val(1);
    row.mother = r.val(2);
    row.firstName = r.text(3);
    row.lastName = r.text(4);
    row.birthYear = r.text(5);
    row.deathYear = r.text(6);
    return row;
}

// A year as the person record gives it: "0" reads as no year.
QString yearText(const QString& year) { return year == QLatin1String("0") ? QString() : year; }

} // namespace

DatabaseFamily::DatabaseFamily() {
    // Built before the shared handle is copied, since constructing it is what connects. The handle
    // can still be null or closed, so both reading methods test it and then report no person or no
    // children.
    EtDB connect;
    m_db = Module1::db;
}

bool DatabaseFamily::person(int id, FamilyRow& out) {
    if (id <= 0 || !m_db || !m_db->isConnected()) return false;
    bool found = false;
    m_db->selectEach(kColumns + QStringLiteral(" where id=?"), {id}, [&](framework::RowReader& r) {
        if (found) return;
        out = rowOf(r);
        found = true;
    });
    return found;
}

std::vector<FamilyRow> DatabaseFamily::children(int id) {
    std::vector<FamilyRow> out;
    if (id <= 0 || !m_db || !m_db->isConnected()) return out;
    // The id is bound twice, once per placeholder, since the person may be either parent.
    m_db->selectEach(kColumns + QStringLiteral(" where fadir=? or modir=? order by f_ar, id"), {id, id},
                     [&](framework::RowReader& r) { out.push_back(rowOf(r)); });
    return out;
}

// The comma appears only when both names are there: "Berg, Anna", but just "Berg" or "Anna" when
// the other is empty.
QString displayName(const FamilyRow& row, bool givenNameFirst) {
    if (givenNameFirst) return row.firstName + QLatin1Char(' ') + row.lastName;
    if (row.firstName.isEmpty()) return row.lastName;
    if (!row.lastName.isEmpty()) return row.lastName + QStringLiteral(", ") + row.firstName;
    return row.firstName;
}

Ancestry ancestryOf(FamilySource& family, int personId) {
    Ancestry a;
    // Each popped person is expanded before the persons pushed earlier: the person, the father's
    // line, then the mother's line, as a depth-first walk meets them.
    std::vector<int> stack{personId};
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        // An ancestor reached through two children can be on the stack twice before it is
        // expanded, so the test at the push is not enough.
        if (a.contains(id)) continue;
        FamilyRow row;
        // A parent id with no stored row is left out of both the order and the set.
        if (!family.person(id, row)) continue;
        a.ids.insert(id);
        a.order.push_back(id);
        // The mother goes on first so that the father comes off first: for person 1 with father 2,
        // mother 3 and 4 as the father of 2, the order is 1, 2, 4, 3.
        if (row.mother > 0 && !a.contains(row.mother)) stack.push_back(row.mother);
        if (row.father > 0 && !a.contains(row.father)) stack.push_back(row.father);
        framework::yieldToEventLoop();
    }
    return a;
}

// First means first in walk order, not the nearest generation: with the order 1, 2, 4, 3 and both
// 3 and 4 in the second ancestry, the result is 4. It can also be the first person, when the
// second descends from them.
int firstCommon(const Ancestry& first, const Ancestry& second) {
    for (int id : first.order)
        if (second.contains(id)) return id;
    return 0;
}

namespace {

// Gives the new node's index, which stays valid while the vector grows; a pointer or reference to
// a node would not.
int addNode(PersonTree& tree, int parent, int personId, QString text, bool marked) {
    PersonNode node;
    node.personId = personId;
    node.text = std::move(text);
    node.parent = parent;
    node.marked = marked;
    tree.nodes.push_back(std::move(node));
    const int index = int(tree.nodes.size()) - 1;
    if (parent >= 0) tree.nodes[size_t(parent)].children.push_back(index);
    return index;
}

// Climbs from the node to the root, whose parent -1 ends the loop. Persons on other branches are
// not seen.
bool onLine(const PersonTree& tree, int node, int personId) {
    for (; node >= 0; node = tree.nodes[size_t(node)].parent)
        if (tree.nodes[size_t(node)].personId == personId) return true;
    return false;
}

// A person already read but not yet placed; `parent` is a node index, not a person id, and the
// root has level 0.
struct Pending {
    FamilyRow row;
    int parent;
    int level;
};

// Pushes the children so that the first is popped first.
template <typename Keep>
void pushChildren(std::vector<Pending>& stack, std::vector<FamilyRow> children, int parent, int level, Keep keep) {
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (keep(*it)) stack.push_back({std::move(*it), parent, level});
}

} // namespace

PersonTree descentLines(FamilySource& family, int ancestor, const Ancestry& first, const Ancestry& second, int firstId,
                        int secondId, bool givenNameFirst, std::size_t maxNodes) {
    PersonTree tree;
    FamilyRow root;
    if (!family.person(ancestor, root)) return tree;
    // A child outside both ancestries is dropped here, and with it the whole branch below.
    auto leadsOn = [&](const FamilyRow& r) {
        return r.id == firstId || r.id == secondId || first.contains(r.id) || second.contains(r.id);
    };
    std::vector<Pending> stack{{root, -1, 0}};
    while (!stack.empty()) {
        Pending p = std::move(stack.back());
        stack.pop_back();
        // Only the own line is tested, so a person may stand on several: if 1 has children 2 and
        // 3, who are the parents of the traced person 4, the nodes are 1, 2, 4, 3, 4.
        if (onLine(tree, p.parent, p.row.id)) continue;
        // Tested before the node is added, so the tree holds at most maxNodes, and a full tree
        // counts as truncated only when another person was due.
        if (tree.nodes.size() >= maxNodes) {
            tree.truncated = true;
            break;
        }
        const bool marked = p.row.id == firstId || p.row.id == secondId;
        const int node = addNode(tree, p.parent, p.row.id, displayName(p.row, givenNameFirst), marked);
        pushChildren(stack, family.children(p.row.id), node, p.level + 1, leadsOn);
        framework::yieldToEventLoop();
    }
    return tree;
}

PersonTree descendantOutline(FamilySource& family, int root, int generations, bool givenNameFirst,
                             const std::vector<int>& marks, std::size_t maxNodes) {
    PersonTree tree;
    FamilyRow first;
    if (generations <= 0 || !family.person(root, first)) return tree;
    const std::unordered_set<int> marked(marks.begin(), marks.end());
    std::unordered_set<int> visited;
    std::vector<Pending> stack{{first, -1, 0}};
    while (!stack.empty()) {
        Pending p = std::move(stack.back());
        stack.pop_back();
        // The level is tested first, so a person beyond the limit is not recorded as visited. With
        // 2 generations, levels 0 and 1 are placed.
        if (p.level >= generations || !visited.insert(p.row.id).second) continue;
        if (tree.nodes.size() >= maxNodes) {
            tree.truncated = true;
            break;
        }
        const int node =
            addNode(tree, p.parent, p.row.id, displayName(p.row, givenNameFirst), marked.count(p.row.id) != 0);
        // The last generation's children are not even read, which saves a select per person. The
        // filter keeps placed persons off the stack; one pushed twice before being placed is
        // caught at the pop.
        if (p.level + 1 < generations)
            pushChildren(stack, family.children(p.row.id), node, p.level + 1,
                         [&](const FamilyRow& r) { return visited.count(r.id) == 0; });
        framework::yieldToEventLoop();
    }
    return tree;
}

PersonTree ancestorOutline(FamilySource& family, int root, int generations, bool givenNameFirst, std::size_t maxNodes) {
    PersonTree tree;
    FamilyRow first;
    if (generations <= 0 || !family.person(root, first)) return tree;
    std::unordered_set<int> visited;
    std::vector<Pending> stack{{first, -1, 0}};
    while (!stack.empty()) {
        Pending p = std::move(stack.back());
        stack.pop_back();
        if (p.level >= generations || !visited.insert(p.row.id).second) continue;
        if (tree.nodes.size() >= maxNodes) {
            tree.truncated = true;
            break;
        }
        // A year of "0" or an empty one leaves its side blank: born 1900 with death year "0" ends
        // in "(1900-)".
        const QString text = displayName(p.row, givenNameFirst) + QLatin1Char('(') + yearText(p.row.birthYear) +
                             QLatin1Char('-') + yearText(p.row.deathYear) + QLatin1Char(')');
        const int node = addNode(tree, p.parent, p.row.id, text, false);
        if (p.level + 1 < generations) {
            std::vector<FamilyRow> parents;
            FamilyRow r;
            // A parent is read now so that its row is ready when popped; one that is not stored
            // gets no node. Father before mother here is also the order of the nodes.
            if (p.row.father > 0 && !visited.count(p.row.father) && family.person(p.row.father, r))
                parents.push_back(r);
            if (p.row.mother > 0 && !visited.count(p.row.mother) && family.person(p.row.mother, r))
                parents.push_back(r);
            pushChildren(stack, std::move(parents), node, p.level + 1, [](const FamilyRow&) { return true; });
        }
        framework::yieldToEventLoop();
    }
    return tree;
}

} // namespace search
