/*
 * Reads a person's children and marriages from the database and turns them, with the person's own
 * birth, into one list of points. Both queries run before the first point is made, and the list
 * holds the birth, then the children, then the marriages. Years and months are stored as text and
 * converted to numbers, where 0 or less counts as not recorded.
 */
#include "kinpanes/TimeLinePoints.h"

#include <algorithm>

#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/Tungumal.h"

namespace TimeLine {

namespace {

// A missing person, an empty year and a negative one all come out as 0, so callers need only test
// for > 0.
int deathYear(const std::shared_ptr<EtPerson>& p) { return p ? std::max(0, framework::Val(p->getDAr())) : 0; }

// The earlier of two recorded years (0: not recorded).
int earlierRecorded(int a, int b) {
    // An unrecorded year must not win as the smaller number: 1950 and 0 give 1950, 1950 and 1932
    // give 1932, and two unrecorded years give 0.
    if (a <= 0) return std::max(0, b);
    if (b <= 0) return a;
    return std::min(a, b);
}

} // namespace

PointListiPtr collectPoints(const std::shared_ptr<EtPerson>& person) {
    auto listi = std::make_shared<PointListi>();
    if (!person) return listi;
    const int id = person->getId();
    if (id <= 0) return listi;

    EtGiftingaListi marriages(QStringLiteral("select * from giftingar where person = ? or maki = ? order by g_ar"),
                              QVariantList{QVariant(id), QVariant(id)});
    EtPersonuListi children(QStringLiteral("select * from person where fadir = ? or modir = ? order by f_ar"),
                            QVariantList{QVariant(id), QVariant(id)});

    auto birth = std::make_shared<EtPoint>(Tungumal::kBirth(), framework::Val(person->getFAr()),
                                           framework::Val(person->getFManudur()));
    const int ownDeath = deathYear(person);
    // The end is set only for a recorded death. The birth point itself is added in either case,
    // even when its own year is unknown.
    if (ownDeath > 0) {
        birth->setMaxx(ownDeath);
        birth->setMaxy(framework::Val(person->getDManudur()));
    }
    listi->append(birth);

    // The mark is the first letter of the translated word, so it changes with the program's
    // language.
    const QString childMark = QStringLiteral(" (") + Tungumal::kChildren().left(1) + QStringLiteral(")");
    for (int i = 1; i <= children.count(); ++i) {
        auto child = children.get(i);
        auto p = std::make_shared<EtPoint>(child->getFulltNafn() + childMark, framework::Val(child->getFAr()),
                                           framework::Val(child->getFManudur()));
        const int d = deathYear(child);
        if (d > 0) p->setMaxx(d);
        listi->append(p);
        framework::yieldToEventLoop();
    }

    const QString marriageMark = QStringLiteral("(") + Tungumal::kMarriages().left(1) + QStringLiteral(")");
    for (int i = 1; i <= marriages.count(); ++i) {
        auto g = marriages.get(i);
        // The person can stand in either column of a marriage row, as the query allows for; the
        // spouse is whoever stands in the other one.
        const bool activeIsPerson = g->getPersonId() == id;
        auto spouse = activeIsPerson ? g->getMaki() : g->getPerson();
        QString text = spouse ? spouse->getFulltNafn() : QString();
        if (activeIsPerson) text += marriageMark;
        auto p = std::make_shared<EtPoint>(text, framework::Val(g->getGAr()), framework::Val(g->getGManudur()));
        if (spouse) {
            const int divorce = framework::Val(g->getSAr());
            // A recorded divorce wins over both deaths. Without one, a spouse who died in 1980 and
            // an own death in 1975 end the marriage at 1975; with no death recorded either, the
            // end is set to 0.
            p->setMaxx(divorce > 0 ? divorce : earlierRecorded(deathYear(spouse), ownDeath));
        }
        listi->append(p);
        framework::yieldToEventLoop();
    }
    return listi;
}

} // namespace TimeLine
