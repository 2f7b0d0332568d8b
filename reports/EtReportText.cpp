/*
 * Builds two plain-text reports on a person's family by walking the stored relations recursively.
 * Each public function makes a walk object whose text begins with the shared header, starts its
 * recursion at generation 1 and returns the text gathered there. The ancestor walk follows one
 * father per step, while the descendant walk branches into the children and looks up the other
 * parent's name. Both keep a set of ids already met, so a loop in the stored relations ends even
 * under a large limit.
 */
#include "reports/EtReportText.h"

#include <QHash>
#include <QSet>
#include <optional>

#include "framework/Thread.h"
#include "model/EtPersonuListi.h"
#include "resources/Tungumal.h"

namespace EtReportText {

namespace {

const QLatin1Char kEnd('\n');

QString header(const QString& title, const EtPerson& person) {
    const QString sep = separator();
    QString t;
    t += sep + kEnd;
    t += QStringLiteral(" | ") + Tungumal::kLindvarSoftware() + kEnd;
    t += QStringLiteral(" | ") + title + kEnd;
    t += QStringLiteral(" | ") + Tungumal::kPerson() + QStringLiteral(" : ") + person.getFulltNafn() + kEnd;
    t += sep + kEnd;
    t += kEnd;
    return t;
}

// Begins with a line end: an ancestor entry leaves its line open, so this closes it, while a
// descendant line is already closed and gets a blank line before its memo.
void appendMemo(QString& t, const EtPerson& p) { t += kEnd + p.getMemo() + kEnd; }

struct AncestorWalk {
    int limit;
    bool memos;
    QString text;
    QSet<int> walked;

    void entry(const QString& indent, const QString& mark, const EtPerson& p) {
        text += kEnd + indent + mark + p.getFulltNafn();
        if (memos) appendMemo(text, p);
    }
    // Writes the father of `person` (generation `generation` + 1) with the mother of `person` under
    // him, then goes on up the line of fathers. Mothers are listed but never walked; the walk ends at
    // the first person without a father. A father met a second time (a loop in the stored fathers)
    // is written once more but not walked again.
    void recursion(int generation, const EtPersonPtr& person, QString indent) {
        if (generation >= limit || !person) return;
        indent += QStringLiteral("  ");
        ++generation;
        const EtPersonPtr father = person->getFadirObj();
        if (!father) return;
        entry(indent, QString::number(generation) + QStringLiteral(" . "), *father);
        if (const EtPersonPtr mother = person->getModirObj()) entry(indent, QStringLiteral("-  "), *mother);
        // The check comes after the entry is written. If A's father is B and B's father is A, the
        // report of A lists B as 2 and A as 3, then stops, because ancestorReport put A in the set
        // beforehand.
        if (walked.contains(father->getId())) return;
        walked.insert(father->getId());
        recursion(generation, father, indent);
    }
};

struct DescendantWalk {
    int limit;
    bool memos;
    QString text;
    QSet<int> tracetafla; // the persons written so far
    QHash<int, std::optional<QString>> names; // display names of stored persons by id (none: no row)

    std::optional<QString> nameOf(int id) {
        if (id <= 0) return std::nullopt;
        auto it = names.constFind(id);
        if (it != names.constEnd()) return *it;
        EtPersonuListi one(QStringLiteral("select * from person where id=") + QString::number(id));
        std::optional<QString> name;
        if (one.count() > 0) name = one.get(1)->getFulltNafn();
        // A missing person is stored as nullopt too, so an id is queried at most once in a report.
        names.insert(id, name);
        return name;
    }

    void recursion(int generation, const EtPersonPtr& person, QString number, int position, const QString& other) {
        if (!person || generation > limit) return;
        // The position counts skipped children as well, so one met before leaves a gap: 1.1 may be
        // followed by 1.3.
        if (!number.isEmpty()) number += QLatin1Char('.') + QString::number(position);
        if (tracetafla.contains(person->getId())) return;
        tracetafla.insert(person->getId());
        if (number.isEmpty()) number = QStringLiteral("1");
        text += QLatin1Char('(') + QString::number(generation) + QStringLiteral(")     ") + number +
                QStringLiteral(". ") + person->getFulltNafn() + QStringLiteral(" (") + person->getFAr() +
                QLatin1Char('-') + person->getDAr() + QLatin1Char(')');
        if (generation > 1) text += QStringLiteral(" (") + other + QLatin1Char(')');
        text += kEnd;
        if (memos) appendMemo(text, *person);
        if (generation == limit) return; // the children would be past the limit
        const auto children = person->getAfkvaemi();
        for (int i = 1; i <= children->count(); ++i) {
            const EtPersonPtr child = children->get(i);
            // Stays unknown when the other parent's id is not positive or has no row. The parent
            // being reported is passed over, so under a father the child's line names the mother.
            QString otherParent = Tungumal::kUnknown();
            if (child->getFadir() != person->getId())
                if (auto n = nameOf(child->getFadir())) otherParent = *n;
            if (child->getModir() != person->getId())
                if (auto n = nameOf(child->getModir())) otherParent = *n;
            recursion(generation + 1, child, number, i, otherParent);
            framework::yieldToEventLoop();
        }
    }
};

} // namespace

QString separator() { return QLatin1Char('+') + QString(70, QLatin1Char('-')); }

QString ancestorReport(const EtPersonPtr& person, int generations, bool memos) {
    if (!person) return QString();
    AncestorWalk walk{generations, memos, header(Tungumal::kAncestorReport(), *person), {}};
    walk.text += QStringLiteral("1. ") + person->getFulltNafn() + kEnd;
    if (memos) appendMemo(walk.text, *person);
    walk.walked.insert(person->getId());
    walk.recursion(1, person, QString());
    return walk.text;
}

QString descendantReport(const EtPersonPtr& person, int generations, bool memos) {
    if (!person) return QString();
    DescendantWalk walk{generations, memos, header(Tungumal::kDescendantReport(), *person), {}, {}};
    // The empty number marks the first person, who becomes 1; a second child is then 1.2 and that
    // child's first child 1.2.1.
    walk.recursion(1, person, QString(), 1, QString());
    return walk.text;
}

} // namespace EtReportText
