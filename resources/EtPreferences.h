#pragma once
#include <QString>

#include "framework/Dictionary.h"
#include "framework/FolderItem.h"

// The user's settings: text keys (compared ignoring letter case) with text values, kept in the file
// "lindvar.prefs" of the preferences folder, one "key;value" line per entry. Readers take values
// straight from `items`; after construction every default key is present.
class EtPreferences {
public:
    // Creates the store and reads the file at once.
    EtPreferences();

    framework::Dictionary<QString> items;

    // Fills `items`: the defaults first, then every "key;value" line of the file over them. A file
    // without "fatherColor" gets the four colours fixed up and is saved again at once.
    void loadFile();
    // Rewrites the file from `items` (through a temporary file, so an interrupted save leaves the
    // previous file). Silent when the file cannot be written.
    void saveFile();
    // Sets the eight default keys, replacing their values; other keys stay. Nothing is saved.
    void setDefaults();

    // The preferences file "lindvar.prefs" in the preferences folder.
    static framework::FolderItemPtr file();
};

// The value of the setting `key` in Module1::preferences, or `fallback` when no preferences are
// loaded or the key is missing.
QString preferenceValue(const QString& key, const QString& fallback = QString());
// True when that value equals `expected`, ignoring letter case.
bool preferenceIs(const QString& key, const QString& expected, const QString& fallback = QString());
