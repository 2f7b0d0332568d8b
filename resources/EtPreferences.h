#pragma once
#include <QColor>
#include <QString>
#include <optional>

#include "framework/Dictionary.h"
#include "framework/FolderItem.h"

// The user's settings, kept in the file "lindvar.prefs" of the preferences folder, one "key;value"
// line per entry. Every setting has one typed accessor here, with its one default: program code reads
// and writes settings only through them, never by key. `items` holds the entries as the file does.
class EtPreferences {
public:
    // Creates the store and reads the file at once.
    EtPreferences();

    // The store the program reads: Module1::preferences, or a store of the defaults alone (that
    // reads and writes no file) until one is made.
    static const EtPreferences& current();
    // A store of the defaults alone; it reads no file.
    static EtPreferences defaultsOnly();

    // ---- the settings

    // "loadFromDB": the main window lists every person of the database when it opens one and when
    // the search field is emptied. Default on; only the text "true" (any letter case) is on.
    bool loadFromDB() const;
    void setLoadFromDB(bool on);
    // "displayNames": the order of given name and surname, "firstNameLastName" (the default) or
    // "lastNameFirstName". The readers differ on a text that is neither, so each asks its own
    // question below, and the preferences window tells the three apart (nameOrder).
    enum class NameOrder { FirstNameLastName, LastNameFirstName, Other };
    NameOrder nameOrder() const; // a missing key reads as the default
    // Only "firstNameLastName" itself puts the given name first: a person's name shows as
    // "Anna Berg", and the web site and the list loaded when the search field is emptied go by
    // given name. Every other text puts the surname first ("Berg, Anna", by surname).
    bool givenNameFirst() const { return nameOrder() == NameOrder::FirstNameLastName; }
    // Only "lastNameFirstName" itself starts by surname: the list loaded at start-up goes by
    // surname and the search field's scope starts on the surname. Every other text starts by
    // given name.
    bool startsBySurname() const { return nameOrder() == NameOrder::LastNameFirstName; }
    void setGivenNameFirst(bool givenNameFirst);
    // "peoplegrid": the people grid's second column is the birth year ("fullNameBirthYear", the
    // default) or the place of birth ("fullNameBirthPlace", and any other text).
    enum class PeopleGridColumn { BirthYear, BirthPlace, Other };
    PeopleGridColumn peopleGridColumn() const; // a missing key reads as the default
    bool birthInPeopleGrid() const { return peopleGridColumn() == PeopleGridColumn::BirthYear; }
    void setBirthInPeopleGrid(bool birth);
    // "year": person grids show the birth year alone instead of the whole birth date. Default off;
    // only the text "true" (any letter case) is on.
    bool yearOnly() const;
    void setYearOnly(bool yearOnly);

    // The colours of the tree drawing, each kept as the text of a colour ("&c" and six hexadecimal
    // digits, or the platform's text form).
    enum class Colour { Background, Father, Mother, Information };
    // The colour's text as stored (an empty value stays empty), or its default "&c" text when missing.
    QString colourText(Colour which) const;
    // The colour; its default when the text is missing or no colour.
    QColor colour(Colour which) const;
    void setColourText(Colour which, const QString& text);

    // The main window's size ("vidd", "haed", of its content) and place ("toppur", "vinstri"):
    // no default, so nothing until the window has stored them. A text that is no number reads as 0.
    enum class WindowPlace { Width, Height, Top, Left };
    std::optional<int> windowPlace(WindowPlace which) const;
    void setWindowPlace(WindowPlace which, int value);

    // ---- the store and its file

    // The entries by key, as read from and written to the file (keys compare ignoring letter case).
    // Program code uses the accessors above; tests look here for what the file holds.
    framework::Dictionary<QString> items;

    // Fills `items`: the defaults first, then every "key;value" line of the file over them (split at
    // the first ";", so a value may hold ";"). Only a regular file (links followed) of at most
    // kMaxFileSize bytes is read; anything else leaves the defaults and the file untouched. A file
    // without "fatherColor" gets the four colours fixed up and is saved again at once.
    void loadFile();
    // Rewrites the file from `items` (through a temporary file, so an interrupted save leaves the
    // previous file). Silent when the file cannot be written.
    void saveFile();
    // Sets the eight default settings, replacing their values; other keys stay. Nothing is saved.
    void setDefaults();

    // The preferences file "lindvar.prefs" in the preferences folder.
    static framework::FolderItemPtr file();
    // The largest preferences file that is read: the settings take a few hundred bytes.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

private:
    struct NoFile {};
    explicit EtPreferences(NoFile);
};
