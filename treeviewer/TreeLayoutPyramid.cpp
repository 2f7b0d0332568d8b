// The pyramid of descendants and the ancestors as content frames.
#include "treeviewer/TreeLayout.h"

#include "model/EtPersonuListi.h"
#include "resources/Tungumal.h"

// Counts a person once for each path that leads there, with no table of persons met; the limit
// alone ends a loop in the links. A root with 3 children who have 2 each gives 1, 3 and 6. The
// range check protects the index into kynslod.
void TreeLayout::pyramidi(int generation, int limit, const EtPersonPtr& person) {
    if (generation == limit || !person || generation < 0 || generation >= int(kynslod.size())) return;
    ++kynslod[generation];
    const auto children = person->getAfkvaemi();
    for (int i = 1; i <= children->count(); ++i) {
        pyramidi(generation + 1, limit, children->get(i));
        yieldHere();
    }
}

// Needs the counts of pyramidi. Counts of 1, 3 and 6 give 3 generations and a widest of 6, so an
// extent of 2400 by 300. It is set before pyramidi2 runs, which reads maxX to place the boxes.
void TreeLayout::reikna() {
    qint64 generations = 0, widest = 1;
    for (const qint64 n : kynslod) {
        if (n > 0) {
            ++generations;
            widest = std::max(widest, n);
        }
        yieldHere();
    }
    einstaklingar = std::make_shared<Boxes>();
    maxX = mestX = widest * 400;
    maxY = mestY = generations * 100;
    pyramidi2(0, kPyramidGenerations, persona, 0);
}

void TreeLayout::pyramidi2(int generation, int limit, const EtPersonPtr& person, int index) {
    if (generation == limit || !person) return;
    const EtPersonPtr& p = person;
    auto box = std::make_shared<EtEinstaklingur>();
    box->Strengur = p->getFulltNafn();
    // index is the place among the siblings, from 0. With maxX = 2400, the first lies at 1200, the
    // second at 400, and the third, at -400, is held at 0.
    box->x = std::max<qint64>(0, maxX / 2 - qint64(index) * 800);
    box->y = qint64(generation) * 100;
    einstaklingar->append(box);
    const auto children = p->getAfkvaemi();
    for (int i = 1; i <= children->count(); ++i) {
        pyramidi2(generation + 1, limit, children->get(i), i - 1);
        yieldHere();
    }
}

// Does not clear m_visited, so persons met earlier stay met until the next run. The person's own
// frame must exist already; only the parents' frames are made here.
void TreeLayout::recursion(int generation, int limit, const EtPersonPtr& person, ContentFrame& frame) {
    limit = clampGenerations(limit);
    if (generation >= limit || !person) return;
    const int g = generation + 1;
    const double divisor = g == 1 ? 3 : g == 2 ? 6 : g == 3 ? 10 : g == 4 ? 16 : 0;
    // A window height of 600 gives steps of 200, 100, 60 and 37, then 0 from the fifth generation
    // on.
    const qint64 step = divisor > 0 ? qint64(mainWindowHeight / divisor) : 0;
    if (g == limit) return;
    // A person met again (a loop in the parent links, or an ancestor on two lines) gets its frame
    // but its parents are walked once.
    const int id = person->getId();
    if (met(id)) return;
    m_visited.insert(id);

    auto place = [&](const EtPersonPtr& parent, bool isMother) {
        const QString title = parent->getFulltNafn() + QLatin1Char('\n') + QStringLiteral(" (") +
                              parent->getFullanFDag() + QLatin1Char('-') + parent->getFullanDDag() + QLatin1Char(')');
        // With a step of 200 and a frame at y = 300, the mother goes to 488 and the father to 112.
        const qint64 y = isMother ? frame.y() + step - 12 : frame.y() - step + 12;
        auto f = std::make_shared<ContentFrame>(title, isMother ? QStringLiteral(" ") : QString(),
                                                frame.x() + frame.width() + 30, y);
        f->setWidth(200);
        f->rautt = isMother;
        if (searchString.isSet) {
            const bool matches = searchString.matches(parent->getId());
            f->graent = matches;
            if (matches) f->rautt = false;
        }
        const qint64 height = f->height();
        maxY = std::max(maxY, f->y() + height + 20);
        maxX = std::max(maxX, f->x() + f->width() + 20);
        auto line = std::make_shared<EtLina>();
        line->x1 = f->x();
        line->x2 = frame.x() + frame.width();
        line->y1 = middleOf(f->y(), height);
        // Uses the new frame's height at this end too, not that of the child's frame.
        line->y2 = middleOf(frame.y(), height);
        linuListi->append(line);
        // With addFrame unset the frame is not handed on, but its line, the extent and the walk
        // upwards still go ahead.
        if (addFrame) addFrame(f);
        progress(parent->getFulltNafn());
        recursion(g, limit, parent, *f);
        yieldHere();
    };
    if (const EtPersonPtr mother = person->getModirObj()) place(mother, true);
    if (const EtPersonPtr father = person->getFadirObj()) place(father, false);
}
