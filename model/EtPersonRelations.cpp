// Relations of a person: parents, children, spouses, siblings and the ancestor walks.
#include "model/EtPerson.h"

#include "framework/Collections.h"
#include "framework/Thread.h"
#include "model/EtGifting.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"

namespace {

// The id goes into the SQL as the digits of an int, so no quoting is needed. The result is a list
// even for one person; callers take position 1, because these lists count from 1.
EtPersonuListiPtr personById(int id) {
    return std::make_shared<EtPersonuListi>(QStringLiteral("select * from person where id=") + QString::number(id));
}

// The table is made only when there is none. Ids left by an earlier walk stay in it and count as
// already visited, which is why a caller puts a new table in place first. The returned pointer
// keeps this table alive for the walk even if Module1::tracetafla is replaced meanwhile.
std::shared_ptr<framework::Dictionary<QVariant>> visitedIds() {
    if (!Module1::tracetafla) Module1::tracetafla = std::make_shared<framework::Dictionary<QVariant>>();
    return Module1::tracetafla;
}

} // namespace

EtPersonPtr EtPerson::getFadirObj() const {
    if (fadir <= 0) return nullptr;
    return personById(fadir)->get(1);
}

EtPersonPtr EtPerson::getModirObj() const {
    if (modir <= 0) return nullptr;
    return personById(modir)->get(1);
}

// One query covers both parent columns, so a child whose row matches in fadir and modir alike
// still comes once.
EtPersonuListiPtr EtPerson::getAfkvaemi() const {
    // A person never saved has no children; id 0 would match everyone without a recorded parent.
    if (id <= 0) return std::make_shared<EtPersonuListi>();
    const QString n = QString::number(id);
    return std::make_shared<EtPersonuListi>(QStringLiteral("select * from person where fadir=") + n +
                                            QStringLiteral(" or modir=") + n + QStringLiteral(" order by f_ar"));
}

// A person can stand in either column of a marriage row, so both are searched and the other side
// is taken. For person 7, a row with person=7 and maki=3 gives 3 through `second`; a row with
// person=3 and maki=7 gives 3 through `first`.
EtPersonuListiPtr EtPerson::getMakar() const {
    if (id <= 0) return nullptr;
    const QString n = QString::number(id);
    EtGiftingaListi marriages(QStringLiteral("select * from giftingar where person = ") + n +
                              QStringLiteral(" or maki = ") + n);
    auto spouses = std::make_shared<EtPersonuListi>();
    for (int i = 1; i <= marriages.count(); ++i) {
        auto g = marriages.get(i);
        if (!g) continue;
        auto first = g->getPerson();
        auto second = g->getMaki();
        if (first) {
            if (first->getId() == id)
                spouses->add(second);
            else
                spouses->add(first);
        }
        framework::yieldToEventLoop();
    }
    // The test is on the marriages, not the spouses: a person with marriage rows gets a list even
    // when none of them yielded a spouse.
    return marriages.count() > 0 ? spouses : nullptr;
}

EtPersonuListiPtr EtPerson::getSiblings() {
    // The first result is kept in the public field and given again, so later changes to the
    // parents or their children don't show until that field is reset.
    if (siblings) return siblings;
    if (fadir == 0 && modir == 0) return nullptr;
    siblings = std::make_shared<EtPersonuListi>();
    std::vector<EtPersonuListiPtr> parentsChildren;
    if (fadir > 0)
        parentsChildren.push_back(std::make_shared<EtPersonuListi>(QStringLiteral("Select * from person where fadir=") +
                                                                   QString::number(fadir) +
                                                                   QStringLiteral(" order by f_ar")));
    if (modir > 0)
        parentsChildren.push_back(std::make_shared<EtPersonuListi>(QStringLiteral("Select * from person where modir=") +
                                                                   QString::number(modir) +
                                                                   QStringLiteral(" order by f_ar")));
    for (const auto& children : parentsChildren) {
        for (int i = 1; i <= children->count(); ++i) {
            auto child = children->get(i);
            // Full siblings are in both lists, so the id check keeps them from being added twice.
            // For person 5, father's children 5, 6, 7 and mother's children 5, 6, 8 give 6, 7, 8.
            // The father's children come first; the two sets are not merged by birth year.
            if (child->getId() != id && !siblings->getById2(child->getId())) siblings->add(child);
            framework::yieldToEventLoop();
        }
    }
    return siblings;
}

// The walks keep their own stack instead of recursing, so a long or cyclic chain of parent links
// costs memory in proportion to the persons met, never the program's stack. Each popped person is
// expanded before the persons pushed earlier, which gives the order of a depth-first walk: the
// person, the father's line, then the mother's line.
void EtPerson::getForFedur(int /*level*/, const EtPersonuListiPtr& list) {
    if (!list) return;
    auto visited = visitedIds();
    std::vector<EtPersonPtr> stack{self()};
    while (!stack.empty()) {
        EtPersonPtr p = std::move(stack.back());
        stack.pop_back();
        // Adding comes before the visited check, so an ancestor reached through two lines is
        // listed each time, while the parents of that ancestor are followed only once.
        list->add(p);
        const QString key = QString::number(p->getId());
        if (visited->hasKey(key)) continue;
        visited->setValue(key, QStringLiteral("1"));
        auto mother = p->getModirObj();
        auto father = p->getFadirObj();
        // The last one pushed is popped first, so the mother goes in before the father to have his
        // line finished first.
        if (mother) stack.push_back(mother);
        if (father) stack.push_back(father);
    }
}

void EtPerson::getForFedur(int /*level*/, const std::shared_ptr<framework::ObjectDictionary>& dict,
                           const std::shared_ptr<framework::ObjectDictionary>& collection) {
    auto visited = visitedIds();
    std::vector<EtPersonPtr> stack{self()};
    while (!stack.empty()) {
        EtPersonPtr p = std::move(stack.back());
        stack.pop_back();
        const QString key = QString::number(p->getId());
        // Here the check comes before storing, unlike in the list walk, so a person whose id is
        // already in the table is left out, the starting person included.
        if (visited->hasKey(key)) continue;
        visited->setValue(key, QStringLiteral("1"));
        // Either dictionary may be null; when both are given they hold the same person object
        // under the same id text.
        if (dict) dict->setValue(key, p);
        if (collection) collection->setValue(key, p);
        auto mother = p->getModirObj();
        auto father = p->getFadirObj();
        if (mother) stack.push_back(mother);
        if (father) stack.push_back(father);
    }
}
