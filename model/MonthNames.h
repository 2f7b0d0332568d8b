#pragma once
#include <QString>
#include <memory>

#include "framework/Dictionary.h"

// Month number texts to the month names of the user's language, as the records show them in dates.
// Each table is built once per language table (framework::generation()) and shared by every caller.
namespace MonthNames {

using Table = std::shared_ptr<const framework::Dictionary<QString>>;

// "1".."12" to the short names ("Jan" ... "Dec"), and "0" to "0".
Table shortNames();
// "1".."12" to the full names ("January" ... "December"); no entry for "0".
Table fullNames();

} // namespace MonthNames
