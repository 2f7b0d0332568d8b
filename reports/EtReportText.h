#pragma once
#include <QString>

#include "model/EtPerson.h"

// The texts of the ancestor and descendant reports, built whole and handed to the report window in
// one piece. Lines end with "\n".
namespace EtReportText {

// "+" and 70 "-".
QString separator();

// The ancestor report of `person` over `generations` generations (the person is generation 1).
// Both parents of every person are walked, father first: each father is numbered with his
// generation, each mother marked with a dash, and the parents of each stand indented under them.
// A person met a second time is written again but not walked again, so a loop in the parent links
// ends. With `memos`, each person's memo follows the person's line.
QString ancestorReport(const EtPersonPtr& person, int generations, bool memos);

// The descendant report of `person`: the person and the descendants depth first, numbered 1,
// 1.1, 1.1.2 ..., generations 1 to `generations`, each with life years and (below the person) the
// other parent. A person met a second time is skipped with its descendants.
QString descendantReport(const EtPersonPtr& person, int generations, bool memos);

} // namespace EtReportText
