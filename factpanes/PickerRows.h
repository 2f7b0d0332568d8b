#pragma once
// What the source and residence pickers list: the rows of one select, read once when the picker
// opens, and the part of them that the search text keeps. The search is SQLite's LIKE done in
// memory ("%" + text + "%", "%" and "_" as wildcards, letter case ignored for A to Z only, a NULL
// text never matching), so a keystroke does not run a select over every row again. A row's record
// is made when the grid first asks for it and stays the same object for every later search.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "framework/Database.h"
#include "framework/Object.h"

namespace PickerRows {

// SQLite's LIKE without ESCAPE: whether `text` matches `pattern`.
bool like(const QString& pattern, const QString& text);

class Rows {
public:
    using Make = std::function<framework::ObjectPtr(const framework::RecordSet& rows, int row0)>;
    // The rows of a select (nothing: no rows), searched in the columns named, records made by `make`.
    // With `distinct`, a row equal to an earlier one in every column (texts compared exactly, NULL
    // only equal to NULL) is left out, as SELECT DISTINCT does, keeping the select's order.
    Rows(framework::RecordSetPtr rows, const QStringList& searchColumns, Make make, bool distinct = false);

    // The rows shown: all of them at first.
    int count() const { return int(m_shown.size()); }
    // The record of the shown row at a 0-based position.
    framework::ObjectPtr record(int shown0) const;
    // Keeps the rows where one of the search columns is LIKE "%" + text + "%".
    void search(const QString& text);

private:
    framework::RecordSetPtr m_rows;
    std::vector<int> m_columns;
    Make m_make;
    std::vector<int> m_rowsKept; // the rows a search looks at
    std::vector<int> m_shown;
    mutable std::vector<framework::ObjectPtr> m_records;
};

} // namespace PickerRows
