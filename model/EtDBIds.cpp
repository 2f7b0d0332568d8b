// The ids of a family file that the program cannot hold: rows it would take for others, or links
// between persons it would read as links to other persons.
#include "EtDB.h"

#include <QHash>
#include <QStringList>
#include <iterator>
#include <limits>
#include <vector>

#include "framework/Localization.h"
#include "framework/ReadSnapshot.h"

namespace {

// A column that names a row of a table, and what it names, in words.
struct Link {
    const char* column;
    const char* what;
};

// A table whose rows the program tells apart by their id, with the columns that link two persons
// (a person's parents, a marriage's partners). A person's id is from 1 up; a row of another table
// with an id below 1 is no row to the program, as ever. The owner of a fact is read by the number
// its value begins with, as the program's lists read it: it links no person to another.
struct IdTable {
    const char* table;
    const char* row; // one of its rows, in words
    bool fromOne; // an id below 1 cannot be held either
    std::vector<Link> links;
};

const IdTable kIdTables[] = {
    {"person", "person", true, {{"modir", "the mother"}, {"fadir", "the father"}}},
    {"giftingar", "marriage", false, {{"person", "the first partner"}, {"maki", "the second partner"}}},
    {"buseta", "residence", false, {}},
    {"heimildir", "source", false, {}},
    {"upplysingar", "information item", false, {}},
    {"midill", "media item", false, {}},
    {"personinpicture", "picture tag", false, {}},
};

constexpr qint64 kLargestId = std::numeric_limits<int>::max();

// The rows of a table whose id the program cannot hold: a whole number stored as one, no larger
// than 32 bits hold (and from 1 up, `fromOne`). An id that is the table's row id is always a whole
// number: the range alone is asked, which SQLite answers from the table's order without reading
// the rows.
QString idUnfit(bool rowId, bool fromOne) {
    return QStringLiteral("%1%2id > %3")
        .arg(rowId ? QString() : QStringLiteral("typeof(id) <> 'integer' or "),
             fromOne ? QStringLiteral("id < 1 or ") : QString(), QString::number(kLargestId));
}

// A link the program reads as it stands: none (NULL, an empty text, 0 or a number below it), or a
// whole number no larger than an id can be, stored as a number or as its plain decimal text. A
// real, a blob, a text such as "12abc" or " 12", and a larger number are not: the program would
// take them for another number. The first test, which every number that fits fails (a text or a
// blob is larger than any number), spares the others for nearly every row.
QString linkUnfit(const QString& c) {
    return QStringLiteral(
               "((+%1 > %2 or typeof(%1) = 'real') and (typeof(%1) <> 'text' or (cast(%1 as text) <> '' and "
               "(cast(cast(%1 as integer) as text) <> cast(%1 as text) or cast(%1 as integer) > %2))))")
        .arg(c)
        .arg(kLargestId);
}

// What the file has of a table: its columns (case-folded), and whether its id is the row id.
struct TableShape {
    QStringList columns;
    bool rowId = false;
};

// The selects of the rows of `t` whose id or links the program cannot hold: the table's index in
// kIdTables, the row's id, the column at fault (-1 the id, else the index of the link) and its
// value, each quoted as SQL quotes it, and the value's type.
QStringList unfitRows(int index, const IdTable& t, const TableShape& shape) {
    const QString table = QString::fromLatin1(t.table), n = QString::number(index);
    QStringList selects{QStringLiteral("select %1, quote(id), -1, quote(id), typeof(id) from %2 where %3")
                            .arg(n, table, idUnfit(shape.rowId, t.fromOne))};
    QStringList unfit, which, value, type;
    for (size_t i = 0; i < t.links.size(); ++i) {
        const QString c = QString::fromLatin1(t.links[i].column);
        if (!shape.columns.contains(c)) continue;
        unfit << linkUnfit(c);
        which << QStringLiteral("when %1 then %2").arg(unfit.last()).arg(i);
        value << QStringLiteral("when %1 then quote(%2)").arg(unfit.last(), c);
        type << QStringLiteral("when %1 then typeof(%2)").arg(unfit.last(), c);
    }
    if (!unfit.isEmpty())
        selects << QStringLiteral("select %1, quote(id), case %2 end, case %3 end, case %4 end from %5 where %6")
                       .arg(n, which.join(QLatin1Char(' ')), value.join(QLatin1Char(' ')), type.join(QLatin1Char(' ')),
                            table, unfit.join(QStringLiteral(" or ")));
    return selects;
}

// A value as the user is shown it: SQL's quoted form, cut short when long.
QString shown(const QString& quoted) { return quoted.size() > 40 ? quoted.left(36) + QStringLiteral("...") : quoted; }

// The row at fault and what is wrong with it, from a row of unfitRows.
QString describe(const QStringList& cells) {
    const IdTable& t = kIdTables[cells.value(0).toInt()];
    const QString row = QString::fromLatin1(t.row), id = cells.value(1);
    const int which = cells.value(2).toInt();
    const QString value = cells.value(3), type = cells.value(4);
    bool whole = false;
    const qint64 number = value.toLongLong(&whole);
    const bool tooLarge = type == QLatin1String("integer") && (!whole || number > kLargestId);
    if (which < 0) {
        if (type == QLatin1String("null")) return QStringLiteral("a %1 without an id").arg(row);
        if (tooLarge) return QStringLiteral("%1 %2: the id is larger than this program can hold").arg(row, shown(id));
        if (type == QLatin1String("integer")) return QStringLiteral("%1 %2: the id is below 1").arg(row, shown(id));
        return QStringLiteral("%1 %2: the id is not stored as a whole number").arg(row, shown(id));
    }
    const Link& link = t.links[size_t(which)];
    const QString named = QStringLiteral("%1 %2: %3 (column %4) is %5")
                              .arg(row, shown(id), QString::fromLatin1(link.what), QString::fromLatin1(link.column),
                                   shown(value));
    return named + (tooLarge ? QStringLiteral(", larger than any id this program can hold")
                             : QStringLiteral(", which is not an id"));
}

} // namespace

bool EtDB::findUnholdableId(const SelectCells& select, QString& refusal) {
    refusal.clear();
    // The tables and columns the file has (a file whose first schema was cut short lacks some), and
    // which ids are row ids: the one column of the primary key, declared INTEGER, in a table with
    // row ids (one whose statement may speak of none is taken to have none).
    QHash<QString, TableShape> shapes;
    const bool schemaRead =
        select(QStringLiteral("select m.name, p.name, p.pk = 1 and upper(p.type) = 'INTEGER' and "
                              "(select count(*) from pragma_table_info(m.name) where pk > 0) = 1 and "
                              "m.sql not like '%without%rowid%' from sqlite_master as m, "
                              "pragma_table_info(m.name) as p where m.type = 'table'"),
               [&](const QStringList& cells) {
                   TableShape& shape = shapes[cells.value(0).toCaseFolded()];
                   const QString column = cells.value(1).toCaseFolded();
                   shape.columns << column;
                   if (column == QLatin1String("id")) shape.rowId = cells.value(2) == QLatin1String("1");
               });
    if (!schemaRead) return false;
    QStringList selects;
    for (int i = 0; i < int(std::size(kIdTables)); ++i) {
        const TableShape& shape = shapes[QString::fromLatin1(kIdTables[i].table)];
        if (shape.columns.contains(QStringLiteral("id"))) selects << unfitRows(i, kIdTables[i], shape);
    }
    if (selects.isEmpty()) return true;
    QString row;
    const bool read = select(selects.join(QStringLiteral(" union all ")) + QStringLiteral(" limit 1"),
                             [&](const QStringList& cells) { row = describe(cells); });
    if (!read) return false;
    if (!row.isEmpty()) refusal = unholdableIdText(row);
    return true;
}

bool EtDB::findUnholdableId(framework::Database& db, QString& refusal) {
    return findUnholdableId(
        [&db](const QString& sql, const std::function<void(const QStringList&)>& onRow) {
            return db.selectEach(sql, {}, [&](framework::RowReader& row) {
                QStringList cells;
                for (int i = 0; i < row.columnCount(); ++i) cells << row.text(i);
                onRow(cells);
            });
        },
        refusal);
}

QString EtDB::unholdableIdRefusal(framework::ReadSnapshot& reading) {
    QString refusal;
    if (!EtDB::findUnholdableId(reading.database(), refusal)) return reading.failureText();
    // A row read from a file changed meanwhile is told as that change.
    if (!refusal.isEmpty() && !reading.end()) return reading.failureText();
    return refusal;
}

QString EtDB::unholdableIdText(const QString& row) {
    return framework::localizedString(
               QStringLiteral("EtDB.kUnholdableId"),
               QStringLiteral("The family file holds a row this program cannot tell apart from others or link as "
                              "it was written: %1. The ids this program holds are whole numbers from 1 to %2."))
        .arg(row, QString::number(kLargestId));
}
