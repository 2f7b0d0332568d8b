#pragma once
#include <QString>

// The information filter of a tree window: when set, the boxes of persons who have an information
// item of kind `infoKind` whose text contains `searchText` are marked.
struct TreeFilter {
    bool isSet = false;
    QString infoKind; // compared with column `info` as it stands; empty matches only an empty kind
    QString searchText; // looked for within column `texti` (a LIKE pattern between two "%")

    // Whether the person with this id matches: never while the filter is not set. The id, the kind
    // and the pattern are bound parameters of one select; a failing select matches nobody.
    bool matches(int personId) const;
};
