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

QString preferenceValue(const QString& key, const QString& fallback) {
    if (!Module1::preferences) return fallback;
    return Module1::preferences->items.lookup(key, fallback);
}

bool preferenceIs(const QString& key, const QString& expected, const QString& fallback) {
    return preferenceValue(key, fallback).compare(expected, Qt::CaseInsensitive) == 0;
}

EtPreferences::EtPreferences() { loadFile(); }

framework::FolderItemPtr EtPreferences::file() {
    framework::FolderItemPtr folder = framework::preferencesFolder();
    return folder ? folder->child(QString::fromLatin1(kFileName)) : nullptr;
}

void EtPreferences::setDefaults() {
    items.setValue("displayNames", "firstNameLastName");
    items.setValue("peoplegrid", "fullNameBirthYear");
    items.setValue("loadFromDB", "true");
    items.setValue("backgroundColor", backgroundDefault());
    items.setValue("fatherColor", QString::fromLatin1(kDefaultFather));
    items.setValue("motherColor", QString::fromLatin1(kDefaultMother));
    items.setValue("informationColor", QString::fromLatin1(kDefaultInformation));
    items.setValue("year", "false");
}

void EtPreferences::loadFile() {
    // The defaults go in first so that no key a reader needs can be missing, whatever the file
    // holds; the file's lines then override them.
    setDefaults();

    framework::FolderItemPtr f = file();
    if (!f || !f->exists()) return;

    QStringList lines;
    if (!f->readLines(lines)) return;

    bool fileHasFatherColour = false;
    for (const QString& line : lines) {
        framework::yieldToEventLoop();
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() < 2 || fields[0].isEmpty()) continue; // no value on this line
        const QString& key = fields[0];
        const QString& value = fields[1];
        if (isColourKey(key)) {
            QColor c;
            if (!framework::parseColorText(value, c)) continue;
            if (key.compare(QLatin1String("fatherColor"), Qt::CaseInsensitive) == 0) fileHasFatherColour = true;
        }
        items.setValue(key, value);
    }

    if (items.hasKey("vidd") && framework::ValReal(items.value("vidd")) < 1020.0) items.setValue("vidd", "1020");

    if (!items.hasKey("year")) items.setValue("year", "false");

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
