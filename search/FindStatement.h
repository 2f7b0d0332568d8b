#pragma once
#include <QString>
#include <QVariantList>
#include <vector>

namespace search {

// One criteria line of the find window: the criterion's code (the index of its entry: 0 first
// name, 1 last name, 2 either name, 3 birth year, 4 place of birth, 5 place of death, 6 memo,
// 7 everything) and the text looked for.
struct Criterion {
    int code = 0;
    QString text;
};

// The select of the persons who match every line, ordered by first name; each line's text is bound
// as a parameter ("%text%", its own "%" and "_" LIKE wildcards), never written into the statement.
// "Everything" holds when any of the person's text columns contains the text. A line of an unknown
// code adds no condition.
struct FindStatement {
    QString sql;
    QVariantList params;
};
FindStatement findStatement(const std::vector<Criterion>& lines);

// The columns a line of "everything" looks in.
const QStringList& everythingColumns();

} // namespace search
