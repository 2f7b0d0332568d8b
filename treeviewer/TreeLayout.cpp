// The layout run, the descendant tree and the ancestor tree.
#include "treeviewer/TreeLayout.h"

#include <algorithm>

#include "framework/Thread.h"
#include "model/EtPersonuListi.h"
#include "resources/Tungumal.h"

// Both lists exist from the start, so they can be read before the first run.
TreeLayout::TreeLayout()
    : yieldPoint([] { framework::yieldToEventLoop(); }),
      einstaklingar(std::make_shared<Boxes>()),
      linuListi(std::make_shared<Lines>()) {}

// The outline layouts stop when their generation equals the limit, a test that a negative limit
// would never meet. So -5 becomes 0 and 500 becomes 100.
int TreeLayout::clampGenerations(qint64 generations) {
    return int(std::clamp<qint64>(generations, 0, kMaxGenerations));
}

qint64 TreeLayout::middleOf(qint64 top, qint64 height) {
    // The real middle with its fraction dropped; the height is never negative.
    return top + height / 2;
}

void TreeLayout::progress(const QString& name) {
    if (setTitle) setTitle(Tungumal::kAdding() + QLatin1Char(' ') + name);
}

void TreeLayout::yieldHere() {
    if (yieldPoint) yieldPoint();
}

// Only ever raises the extent, leaving a margin of 20 beyond the box; run sets it back to 0.
void TreeLayout::raiseExtent(const EtEinstaklingur& box) {
    maxY = std::max(maxY, box.y + box.height + 20);
    maxX = std::max(maxX, box.x + 20 + box.width);
}

QString TreeLayout::yearsText(EtPerson& person) {
    return QStringLiteral(" (") + person.getFAr() + QStringLiteral(") - (") + person.getDAr() + QStringLiteral(")");
}

QString TreeLayout::ancestorDatesText(EtPerson& person) {
    return QStringLiteral(" (") + person.getFullanFDag() + QLatin1Char('-') + person.getFullanDDag() + QLatin1Char(')');
}

// A date of one character counts as missing. Birth "1900" alone gives "( 1900 - )", death "1950"
// alone gives "(1950)", and neither gives an empty text.
QString TreeLayout::pedigreeDatesText(EtPerson& person) {
    const QString birth = person.getFullanFDag(), death = person.getFullanDDag();
    QString text = QStringLiteral("(");
    if (birth.size() > 1) text += QLatin1Char(' ') + birth + QStringLiteral(" - ");
    if (death.size() > 1) text += death;
    text += QLatin1Char(')');
    return text == QLatin1String("()") ? QString() : text;
}

// Lists, extent and the table of persons met are renewed before the layout starts, because the
// layouts append to the lists, only raise the extent and skip whoever is in the table. New list
// objects are made, so a holder of the old pointers keeps the previous drawing.
void TreeLayout::run(int type, const EtPersonPtr& person, int generations) {
    const int kynslodir = clampGenerations(generations);
    persona = person;
    einstaklingar = std::make_shared<Boxes>();
    linuListi = std::make_shared<Lines>();
    maxX = maxY = 0;
    m_visited.clear();
    switch (type) {
    case kDescendants: {
        // Never added to the boxes; it only supplies the x the first person is indented from, and
        // gets no lines because connectors begin with the second generation.
        EtEinstaklingur parent;
        recursionAfkvaemi(0, kynslodir, person, parent);
        break;
    }
    case kAncestors:
    case kPedigree: {
        if (!person) break;
        const int limit = type == kPedigree ? std::min(kynslodir, kMaxPedigreeGenerations) : kynslodir;
        auto root = std::make_shared<EtEinstaklingur>();
        root->Strengur = person->getFulltNafn();
        root->x = 10;
        if (type == kAncestors) {
            root->texti = QStringLiteral(" ");
            root->y = 10;
        } else {
            root->texti = person->getFullanFDag() + QLatin1Char('-') + person->getFullanDDag();
            // Leaves room for the fathers above the root. With limit 3 the root lies at 7 x 39 =
            // 273, and the fathers' steps of 48 and 24 reach up to 201.
            root->y = ((qint64(1) << limit) - 1) * 39;
        }
        root->setMainpic(person->getMainPicture(false));
        if (searchString.isSet && searchString.matches(person->getId())) {
            root->graent = true;
            root->rautt = false;
        }
        // The ancestor layouts add boxes for parents only, so the root is added here, ahead of
        // them all.
        einstaklingar->append(root);
        if (type == kAncestors)
            recursionForfedur(0, limit, person, *root);
        else
            Pedigree(0, limit, person, *root);
        break;
    }
    case kFamily: Fjolskylda(person); break;
    case kPyramid:
        einstaklingar = std::make_shared<Boxes>();
        // The order matters: this pass fills kynslod, from which reikna takes the extent before it
        // places the boxes. The typed generation count plays no part.
        pyramidi(0, kPyramidGenerations, person);
        reikna();
        break;
    default: break;
    }
}

// Works depth first: a person takes the next row, then each child's whole branch follows before
// the next child. The limit counts the first person, so 1 gives a single box. Entering the id
// before the children are visited ends a loop in the family links.
void TreeLayout::recursionAfkvaemi(int generation, int generations, const EtPersonPtr& person,
                                   EtEinstaklingur& parent) {
    if (generation == generations || !person) return;
    const qint64 parentX = parent.x;
    ++generation;
    ++counter;
    const int id = person->getId();
    if (met(id)) return; // drawn before in this run: its row stays empty
    m_visited.insert(id);

    auto box = std::make_shared<EtEinstaklingur>();
    box->Strengur = person->getFulltNafn();
    box->texti = yearsText(*person);
    box->x = parentX + 160;
    box->y = counter * 55;
    if (searchString.isSet && searchString.matches(id)) box->graent = true;
    einstaklingar->append(box);
    raiseExtent(*box);
    progress(box->Strengur);

    if (generation > 1) {
        const qint64 m = middleOf(box->y, box->height);
        auto across = std::make_shared<EtLina>();
        across->x1 = box->x;
        across->x2 = box->x - 80;
        across->y1 = across->y2 = m;
        auto up = std::make_shared<EtLina>();
        up->x1 = up->x2 = box->x - 80;
        up->y1 = m;
        // The vertical stands 80 right of the parent's left edge and ends 10 below its box. With
        // heights of 40, a parent at y = 55 and a child at 110, it runs from 130 up to 105.
        up->y2 = parent.y + parent.height + 10;
        box->linulisti->append(across);
        parent.linulisti->append(across);
        box->linulisti->append(up);
        parent.linulisti->append(up);
    }

    const auto children = person->getAfkvaemi();
    for (int i = 1; i <= children->count(); ++i) {
        recursionAfkvaemi(generation, generations, children->get(i), *box);
        yieldHere();
    }
}

// Places the parents of a person whose own box exists already, so a limit of 1 gives the root and
// its two parents. The check for persons met comes after the box is made: an ancestor reached by
// two lines gets a box each time, but the parents are drawn only the first time.
void TreeLayout::recursionForfedur(int generation, int generations, const EtPersonPtr& person, EtEinstaklingur& child) {
    if (generation == generations || !person) return;
    const qint64 childX = child.x;
    ++generation;
    const int id = person->getId();
    if (met(id)) return; // this person's parents are drawn already
    m_visited.insert(id);

    // The elbow from a parent's box to the vertical under the child's box.
    auto elbow = [&child](EtEinstaklingur& box) {
        const qint64 m = middleOf(box.y, box.height);
        auto across = std::make_shared<EtLina>();
        across->x1 = box.x;
        across->x2 = box.x - 80;
        across->y1 = across->y2 = m;
        auto up = std::make_shared<EtLina>();
        up->x1 = up->x2 = box.x - 80;
        up->y1 = m;
        up->y2 = child.y + child.height + 10;
        return std::make_pair(across, up);
    };

    if (const EtPersonPtr father = person->getFadirObj()) {
        auto box = std::make_shared<EtEinstaklingur>();
        box->Strengur = father->getFulltNafn();
        box->texti = ancestorDatesText(*father);
        box->x = childX + 160;
        box->y = count * 61;
        if (searchString.isSet && searchString.matches(father->getId())) box->graent = true;
        raiseExtent(*box);
        const auto [across, up] = elbow(*box);
        box->linulisti->append(across);
        child.linulisti->append(across);
        child.linulisti->append(up);
        progress(box->Strengur);
        // Must be raised before the recursion, or the father's own father would land on the same
        // row. The mother's row follows from however many rows the father's branch has used.
        ++count;
        einstaklingar->append(box);
        recursionForfedur(generation, generations, father, *box);
        yieldHere();
    }
    if (const EtPersonPtr mother = person->getModirObj()) {
        auto box = std::make_shared<EtEinstaklingur>();
        box->Strengur = mother->getFulltNafn();
        box->texti = ancestorDatesText(*mother);
        box->x = childX + 160;
        box->y = count * 61;
        box->rautt = true;
        // A match takes precedence over the mother's mark: graent is set and rautt cleared, so a
        // box never leaves here with both.
        if (searchString.isSet && searchString.matches(mother->getId())) {
            box->graent = true;
            box->rautt = false;
        }
        raiseExtent(*box);
        const auto [across, up] = elbow(*box);
        box->linulisti->append(across);
        child.linulisti->append(across);
        box->linulisti->append(up);
        child.linulisti->append(up);
        ++count;
        progress(box->Strengur);
        einstaklingar->append(box);
        recursionForfedur(generation, generations, mother, *box);
        yieldHere();
    }
}
