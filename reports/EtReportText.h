#pragma once
#include <QString>

#include "model/EtPerson.h"

// The texts of the ancestor and descendant reports, built whole and handed to the report window in
// one piece. Lines end with "\n".
namespace EtReportText {

// "+" and 70 "-".
QString separator();

// The ancestor report of `person` over `generations` generations (the person is generation 1): the
// line of fathers. Each father is numbered with his generation and indented two blanks per
// generation; under him, marked with a dash, stands the mother of his child in the line. Mothers'
// own parents are not listed, and the report ends at the first person without a father. A loop in
// the stored fathers ends where a father comes round again. With `memos`, each person's memo
// follows the person's line.
QString ancestorReport(const EtPersonPtr& person, int generations, bool memos);

// The descendant report of `person`: the person and the descendants depth first, numbered 1,
// 1.1, 1.1.2 ..., generations 1 to `generations`, each with life years and (below the person) the
// other parent. A person met a second time is skipped with its descendants.
QString descendantReport(const EtPersonPtr& person, int generations, bool memos);

} // namespace EtReportText
