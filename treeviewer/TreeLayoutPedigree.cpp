// The pedigree and the family view.
#include "treeviewer/TreeLayout.h"

#include "resources/Tungumal.h"

namespace {

// The line from a parent's box (its left edge) to the child's box (its right edge), both ends the
// parent's half height below the boxes' tops.
std::shared_ptr<EtLina> pedigreeLine(const EtEinstaklingur& parent, const EtEinstaklingur& child) {
    auto line = std::make_shared<EtLina>();
    line->x1 = parent.x;
    line->x2 = child.x + child.width;
    line->y1 = TreeLayout::middleOf(parent.y, parent.height);
    line->y2 = TreeLayout::middleOf(child.y, parent.height);
    return line;
}

} // namespace

// One parent of a pedigree box, `dy` below (a mother) or above (a father) it, joined to it by a line,
// with the generations above it placed by Pedigree.
void TreeLayout::pedigreeParent(int n, int limit, const EtPersonPtr& parent, EtEinstaklingur& box, qint64 dy,
                                bool mother, const QString& text) {
    auto p = std::make_shared<EtEinstaklingur>();
    p->Strengur = parent->getFulltNafn();
    p->texti = text;
    p->x = box.x + box.width + 150;
    p->y = box.y + dy;
    p->rautt = mother;
    if (searchString.isSet) {
        p->graent = searchString.matches(parent->getId());
        if (p->graent) p->rautt = false;
    }
    raiseExtent(*p);
    auto line = pedigreeLine(*p, box);
    // The mother's line is listed first at the child's box, the father's first at his own.
    if (mother) box.linulisti->append(line);
    p->linulisti->append(line);
    if (!mother) box.linulisti->append(line);
    einstaklingar->append(p);
    progress(p->Strengur);
    Pedigree(n, limit, parent, *p);
    yieldHere();
}

void TreeLayout::Pedigree(int generation, int limit, const EtPersonPtr& person, EtEinstaklingur& box) {
    if (generation == limit || !person) return;
    const int n = generation + 1;
    const int id = person->getId();
    if (met(id)) return;
    m_visited.insert(id);
    if (n >= limit) return; // recorded, but its parents are beyond the chart
    // Half the distance of the generation nearer the root: each family keeps to its own band.
    const qint64 d = qint64(12) << (limit - n);

    if (const EtPersonPtr mother = person->getModirObj())
        pedigreeParent(n, limit, mother, box, d, true, pedigreeDatesText(*mother));
    if (const EtPersonPtr father = person->getFadirObj())
        pedigreeParent(n, limit, father, box, -d, false, pedigreeDatesText(*father));
}

void TreeLayout::PedigreeBak(int generation, int limit, const EtPersonPtr& person, EtEinstaklingur& box) {
    if (generation == limit || !person) return;
    const int n = generation + 1;
    const int id = person->getId();
    if (met(id)) return;
    m_visited.insert(id);
    if (n >= limit || n > kMaxPedigreeGenerations) return;
    const qint64 d = qint64(39) << n;

    auto dates = [](EtPerson& p, bool father) {
        return QLatin1String(father ? " (" : "(") + p.getFullanFDag() + QLatin1Char('-') + p.getFullanDDag() +
               QLatin1Char(')');
    };
    if (const EtPersonPtr mother = person->getModirObj())
        pedigreeParent(n, limit, mother, box, d, true, dates(*mother, false));
    if (const EtPersonPtr father = person->getFadirObj())
        pedigreeParent(n, limit, father, box, -d, false, dates(*father, true));
}

std::shared_ptr<EtEinstaklingur> TreeLayout::familyBox(const EtPerson& person, qint64 x, qint64 y, bool mother) {
    auto box = std::make_shared<EtEinstaklingur>();
    box->Strengur = person.getFulltNafn();
    box->x = x;
    box->y = y;
    box->rautt = mother;
    box->setMainpic(person.getMainPicture(false));
    einstaklingar->append(box);
    return box;
}

// A grandparent at the head of its column, with its father and mother under it.
void TreeLayout::familyColumn(const EtPersonPtr& person, qint64 x, bool mother) {
    if (!person) return;
    familyBox(*person, x, 150, mother);
    if (const EtPersonPtr f = person->getFadirObj()) familyBox(*f, x, 200, false);
    if (const EtPersonPtr m = person->getModirObj()) familyBox(*m, x, 250, true);
    yieldHere();
}

void TreeLayout::Fjolskylda(const EtPersonPtr& person) {
    if (!person) return;
    familyBox(*person, 644, 50, false)->graent = true;
    const EtPersonPtr father = person->getFadirObj();
    const EtPersonPtr mother = person->getModirObj();
    if (father) {
        familyBox(*father, 432, 100, false);
        familyColumn(father->getFadirObj(), 20, false);
        familyColumn(father->getModirObj(), 432, true);
    }
    if (mother) {
        familyBox(*mother, 844, 100, true);
        familyColumn(mother->getFadirObj(), 844, false);
        familyColumn(mother->getModirObj(), 1256, true);
    }
    maxX = 1600;
    maxY = 350;
}
