#include "EtPreferences.h"

#include <QColor>
#include <QStringList>

#include "framework/TextUtil.h"
#include "framework/Thread.h"
#include "resources/Module1.h"

namespace {

const char* const kFileName = "lindvar.prefs";
const char* const kDefaultFather = "&c3399ff";
const char* const kDefaultMother = "&cff0000";
const char* const kDefaultInformation = "&c33ff33";

// Red 237, green 243 and blue 255.
QString backgroundDefault() { return QStringLiteral("&cEDF3FF"); }

bool isColourKey(const QString& key) {
    static const QStringList keys = {"backgroundColor", "fatherColor", "motherColor", "informationColor"};
    return keys.contains(key, Qt::CaseInsensitive);
}

// The platform's text form of the colour a "&c" text stands for.
QString colourFormOf(const char* colourText) {
    QColor c;
    framework::parseColorText(QString::fromLatin1(colourText), c);
    return framework::colorText(c);
}

// A line break inside a key or value would split the entry into two lines of the file.
QString oneLine(QString s) {
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace

EtPreferences::EtPreferences() { loadFile(); }

EtPreferences::EtPreferences(NoFile) { setDefaults(); }

EtPreferences EtPreferences::defaultsOnly() { return EtPreferences(NoFile{}); }

const EtPreferences& EtPreferences::current() {
    if (Module1::preferences) return *Module1::preferences;
    static const EtPreferences defaults(NoFile{});
    return defaults;
}

// ---------------------------------------------------------------- the settings

namespace {

const char* const kLoadFromDB = "loadFromDB";
const char* const kDisplayNames = "displayNames";
const char* const kPeopleGrid = "peoplegrid";
const char* const kYear = "year";

bool sameText(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

const char* colourKey(EtPreferences::Colour which) {
    switch (which) {
    case EtPreferences::Colour::Background: return "backgroundColor";
    case EtPreferences::Colour::Father: return "fatherColor";
    case EtPreferences::Colour::Mother: return "motherColor";
    case EtPreferences::Colour::Information: return "informationColor";
    }
    return "";
}

QString colourDefault(EtPreferences::Colour which) {
    switch (which) {
    case EtPreferences::Colour::Background: return backgroundDefault();
    case EtPreferences::Colour::Father: return QString::fromLatin1(kDefaultFather);
    case EtPreferences::Colour::Mother: return QString::fromLatin1(kDefaultMother);
    case EtPreferences::Colour::Information: return QString::fromLatin1(kDefaultInformation);
    }
    return QString();
}

const char* placeKey(EtPreferences::WindowPlace which) {
    switch (which) {
    case EtPreferences::WindowPlace::Width: return "vidd";
    case EtPreferences::WindowPlace::Height: return "haed";
    case EtPreferences::WindowPlace::Top: return "toppur";
    case EtPreferences::WindowPlace::Left: return "vinstri";
    }
    return "";
}

} // namespace

bool EtPreferences::loadFromDB() const { return sameText(items.lookup(kLoadFromDB, "true"), "true"); }
// "False" with a capital, as the preferences window has always written it.
void EtPreferences::setLoadFromDB(bool on) { items.setValue(kLoadFromDB, on ? "true" : "False"); }

EtPreferences::NameOrder EtPreferences::nameOrder() const {
    const QString value = items.lookup(kDisplayNames, "firstNameLastName");
    if (sameText(value, "firstNameLastName")) return NameOrder::FirstNameLastName;
    if (sameText(value, "lastNameFirstName")) return NameOrder::LastNameFirstName;
    return NameOrder::Other;
}
void EtPreferences::setGivenNameFirst(bool givenNameFirst) {
    // "lastnameFirstname" in that spelling, as the preferences window has always written it.
    items.setValue(kDisplayNames, givenNameFirst ? "firstNameLastName" : "lastnameFirstname");
}

EtPreferences::PeopleGridColumn EtPreferences::peopleGridColumn() const {
    const QString value = items.lookup(kPeopleGrid, "fullNameBirthYear");
    if (sameText(value, "fullNameBirthYear")) return PeopleGridColumn::BirthYear;
    if (sameText(value, "fullNameBirthPlace")) return PeopleGridColumn::BirthPlace;
    return PeopleGridColumn::Other;
}
void EtPreferences::setBirthInPeopleGrid(bool birth) {
    items.setValue(kPeopleGrid, birth ? "fullNameBirthYear" : "fullNameBirthPlace");
}

bool EtPreferences::yearOnly() const { return sameText(items.lookup(kYear, "false"), "true"); }
void EtPreferences::setYearOnly(bool yearOnly) { items.setValue(kYear, yearOnly ? "true" : "false"); }

QString EtPreferences::colourText(Colour which) const {
    return items.lookup(QLatin1String(colourKey(which)), colourDefault(which));
}

QColor EtPreferences::colour(Colour which) const {
    QColor c;
    if (framework::parseColorText(colourText(which), c)) return c;
    framework::parseColorText(colourDefault(which), c);
    return c;
}

void EtPreferences::setColourText(Colour which, const QString& text) {
    items.setValue(QLatin1String(colourKey(which)), text);
}

std::optional<int> EtPreferences::windowPlace(WindowPlace which) const {
    const std::optional<QString> text = items.find(QLatin1String(placeKey(which)));
    if (!text) return std::nullopt;
    return framework::Val(*text);
}

void EtPreferences::setWindowPlace(WindowPlace which, int value) {
    items.setValue(QLatin1String(placeKey(which)), QString::number(value));
}

// ---------------------------------------------------------------- the store and its file

framework::FolderItemPtr EtPreferences::file() {
    framework::FolderItemPtr folder = framework::preferencesFolder();
    return folder ? folder->child(QString::fromLatin1(kFileName)) : nullptr;
}

void EtPreferences::setDefaults() {
    items.setValue(kDisplayNames, "firstNameLastName");
    items.setValue(kPeopleGrid, "fullNameBirthYear");
    items.setValue(kLoadFromDB, "true");
    for (Colour c : {Colour::Background, Colour::Father, Colour::Mother, Colour::Information})
        setColourText(c, colourDefault(c));
    items.setValue(kYear, "false");
}

void EtPreferences::loadFile() {
    // The defaults go in first so that no key a reader needs can be missing, whatever the file
    // holds; the file's lines then override them.
    setDefaults();

    framework::FolderItemPtr f = file();
    if (!f || !f->exists()) return;

    // Only a regular file of a sane size: a link to a device, a FIFO or a huge file leaves the
    // defaults (and the file as it is) rather than hanging or filling the memory.
    QStringList lines;
    if (!f->readLines(lines, kMaxFileSize)) return;

    bool fileHasFatherColour = false;
    for (const QString& line : lines) {
        framework::yieldToEventLoop();
        // Split at the first ";" only, so a value holding ";" reads back whole.
        const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
        if (semicolon <= 0) continue; // no value, or no key, on this line
        const QString key = line.left(semicolon);
        const QString value = line.mid(semicolon + 1);
        if (isColourKey(key)) {
            QColor c;
            if (!framework::parseColorText(value, c)) continue;
            if (key.compare(QLatin1String("fatherColor"), Qt::CaseInsensitive) == 0) fileHasFatherColour = true;
        }
        items.setValue(key, value);
    }

    const QString width = QLatin1String(placeKey(WindowPlace::Width));
    if (items.hasKey(width) && framework::ValReal(items.value(width)) < 1020.0) items.setValue(width, "1020");

    if (!items.hasKey(kYear)) items.setValue(kYear, "false");

    if (!fileHasFatherColour) {
        items.setValue("fatherColor", colourFormOf(kDefaultFather));
        items.setValue("motherColor", colourFormOf(kDefaultMother));
        items.setValue("informationColor", colourFormOf(kDefaultInformation));
        items.setValue("backgroundColor", backgroundDefault());
        saveFile();
    }
}

void EtPreferences::saveFile() {
    framework::FolderItemPtr f = file();
    if (!f) return;

    QByteArray content;
    for (const auto& [key, value] : items.entries()) {
        content += oneLine(key).toUtf8();
        content += ';';
        content += oneLine(value).toUtf8();
        content += '\n';
        framework::yieldToEventLoop();
    }

    // Written beside the old file and renamed over it: an interrupted or failed save leaves the
    // previous file whole. A few attempts, as the folder may be busy for a moment.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) framework::yieldToEventLoop();
        framework::FolderItemPtr folder = f->parent();
        if (folder && !folder->exists()) folder->createFolder();
        if (f->writeAllBytesAtomically(content)) return;
    }
}
