#pragma once
// Synthetic family databases for benchmarks, screenshots and manual tests: N persons over several
// generations with names, birth and death dates and places, marriages and children (patronymic
// surnames, some persons married in from outside the family, some half-siblings through second
// marriages).
#include <QString>

namespace benchgen {

struct Summary {
    int persons = 0;
    int marriages = 0;
    bool ok = false;
    QString error;
};

// Creates (or replaces) the database file at `path` with the program's full schema and fills it
// with `persons` persons. Deterministic for a given seed. Leaves Module1 connected to the new file.
Summary generateDatabase(const QString& path, int persons, unsigned seed = 1);

} // namespace benchgen
