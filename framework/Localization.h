#pragma once
#include <QString>
#include <QStringList>

namespace framework {

// Localised-string lookup. Translations live in the resource folder as "strings/<language>.strings":
// UTF-8 text, one "key=value" per line (key = a constant's qualified name such as "Tungumal.kCancel"),
// lines starting with "#" and lines without "=" are ignored, and "\n", "\t" and "\\" in a value stand
// for a line end, a tab and a backslash. The language comes from the system locale ("is_IS" tries
// "is_IS.strings", then "is.strings"); a missing file or key leaves the caller's default.
//
// The table is read on the first lookup and kept for the run, so a key answers the same text every
// time. Callers that cache answers compare generation() with the value they cached under: it changes
// only when the table is replaced (setLanguage, loadStringsFile, resetLocalization).
QString localizedString(const QString& key, const QString& defaultText);

// The number of the current table; bumped whenever the table is replaced.
int generation();

// Chooses the language explicitly (e.g. "de" or "is_IS") and rereads the table.
void setLanguage(const QString& language);
// The languages tried for the system locale, most specific first ("is_IS", "is").
QStringList systemLanguages();
// Replaces the table with the entries of one strings file; false when it cannot be read (the table
// is then empty, so every lookup gives its default).
bool loadStringsFile(const QString& path);
// Forgets the table; the next lookup reads it again for the system language.
void resetLocalization();

// Parses the text of a strings file into (key, value) pairs in file order (later duplicates win when
// the pairs are put into the table).
QList<QPair<QString, QString>> parseStrings(const QString& text);

} // namespace framework
