/*
 * Turns the find window's criteria into one select with bound parameters. Each line adds a
 * condition and, in the same step, one parameter for each of its placeholders, so the two stay in
 * the same order. The conditions are joined with "and" at the end.
 */
#include "search/FindStatement.h"

#include <QStringList>

#include "framework/TextUtil.h"

namespace search {

const QStringList& everythingColumns() {
    // The person's texts: names, years, places, the memo and the contact details (not the day and
    // month numbers).
    static const QStringList columns = {
        QStringLiteral("f_nafn"),     QStringLiteral("s_nafn"),        QStringLiteral("nickname"),
        QStringLiteral("maidenname"), QStringLiteral("nobilitytitle"), QStringLiteral("suffix"),
        QStringLiteral("f_ar"),       QStringLiteral("d_ar"),          QStringLiteral("f_stadur"),
        QStringLiteral("d_stadur"),   QStringLiteral("memo"),          QStringLiteral("emailprivate"),
        QStringLiteral("emailwork"),  QStringLiteral("phonenumber"),   QStringLiteral("gsmnumber"),
        QStringLiteral("pagernumber")};
    return columns;
}

FindStatement findStatement(const std::vector<Criterion>& lines) {
    // Indexed by the criterion's code; the null at 2 is never read because that code has its own
    // branch, as has 7, which lies past the end.
    static const char* const kColumn[] = {"f_nafn", "s_nafn", nullptr, "f_ar", "f_stadur", "d_stadur", "memo"};
    const QString kLike = QStringLiteral(" like ?");
    FindStatement s;
    QStringList conditions;
    for (const Criterion& line : lines) {
        const QString pattern = framework::likeContains(line.text); // "%" and "_" in the text are wildcards
        if (line.code == 2) {
            // The parentheses are needed because "and" binds tighter than "or" once the lines are
            // joined.
            conditions << QStringLiteral("(f_nafn like ? or s_nafn like ?)");
            s.params << pattern << pattern;
        } else if (line.code == 7) {
            QStringList any;
            for (const QString& column : everythingColumns()) {
                any << column + kLike;
                // One pattern per column, 16 in all, to match the placeholders.
                s.params << pattern;
            }
            conditions << QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
        } else if (line.code >= 0 && line.code < 7) {
            conditions << QString::fromLatin1(kColumn[line.code]) + kLike;
            s.params << pattern;
        }
    }
    s.sql = QStringLiteral("select * from person");
    // Codes 0 and 3 give "where f_nafn like ? and f_ar like ?"; with no condition every person is
    // selected.
    if (!conditions.isEmpty()) s.sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    s.sql += QStringLiteral(" order by f_nafn");
    return s;
}

} // namespace search
