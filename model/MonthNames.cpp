/*
 * Maps month numbers, written as text, to localized names, and keeps each finished table until the
 * localization generation changes. The short and full forms each pass their own name functions and
 * static slot to one shared builder.
 */
#include "model/MonthNames.h"

#include "framework/Localization.h"
#include "resources/Tungumal.h"

namespace MonthNames {
namespace {

using Name = QString (*)();

struct Cached {
    Table table;
    int generation = -1;
};

// Nothing here locks the slot, so code that reads a table from several threads must bring it up to
// date beforehand.
Table cached(Cached& slot, const Name (&names)[12], bool withZero) {
    if (!slot.table || slot.generation != framework::generation()) {
        // A rebuild fills a new dictionary, so tables handed out earlier keep their old names.
        auto d = std::make_shared<framework::Dictionary<QString>>();
        if (withZero) d->setValue(QStringLiteral("0"), QStringLiteral("0"));
        // Keys start at 1, the array at 0: key "3" takes names[2].
        for (int m = 1; m <= 12; ++m) d->setValue(QString::number(m), names[m - 1]());
        slot.table = std::move(d);
        slot.generation = framework::generation(); // after the lookups, which may have read the table
    }
    return slot.table;
}

} // namespace

Table shortNames() {
    static const Name names[12] = {Tungumal::kJan, Tungumal::kFeb, Tungumal::kMar, Tungumal::kApr,
                                   Tungumal::kMay, Tungumal::kJun, Tungumal::kJul, Tungumal::kAug,
                                   Tungumal::kSep, Tungumal::kOct, Tungumal::kNov, Tungumal::kDec};
    static Cached slot;
    return cached(slot, names, true);
}

Table fullNames() {
    static const Name names[12] = {Tungumal::kJanuary,   Tungumal::kFebruary, Tungumal::kMarch,    Tungumal::kApril,
                                   Tungumal::kMay,       Tungumal::kJune,     Tungumal::kJuly,     Tungumal::kAugust,
                                   Tungumal::kSeptember, Tungumal::kOctober,  Tungumal::kNovember, Tungumal::kDecember};
    static Cached slot;
    return cached(slot, names, false);
}

} // namespace MonthNames
