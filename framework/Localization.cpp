/*
 * Looks up texts by key in one process-wide table that is filled on first use. localizedString()
 * calls loadTable(), which tries the language files in order through readFileInto() and
 * parseStrings(). The functions that replace or forget the table also raise its generation, so
 * callers can tell when their cached answers are old.
 */
#include "Localization.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include "FolderItem.h"

namespace framework {
namespace {

struct Table {
    bool loaded = false;
    QString language; // explicit language, empty for the system's
    QHash<QString, QString> texts;
    int generation = 0;
};

Table& table() {
    static Table t;
    return t;
}

QString unescape(QStringView value) {
    if (!value.contains(u'\\')) return value.toString();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value[i];
        // A backslash at the very end has no partner and is kept as it is.
        if (c == u'\\' && i + 1 < value.size()) {
            QChar n = value[++i];
            if (n == u'n')
                out += u'\n';
            else if (n == u't')
                out += u'\t';
            else if (n == u'\\')
                out += u'\\';
            else {
                // An unknown pair stays whole: "\q" gives a backslash and q.
                out += c;
                out += n;
            }
        } else {
            out += c;
        }
    }
    return out;
}

bool readFileInto(const QString& path, QHash<QString, QString>& into) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(f.readAll());
    for (const auto& [key, value] : parseStrings(text)) into.insert(key, value);
    return true;
}

// "is_IS" gives "is_IS" and "is"; "de-AT" gives "de_AT" and "de".
QStringList languageAndBase(QString lang) {
    lang.replace(u'-', u'_');
    QStringList out{lang};
    const qsizetype us = lang.indexOf(u'_');
    // The base ends at the first underscore, so "zh_Hant_TW" adds "zh" and not "zh_Hant".
    if (us > 0) out << lang.left(us);
    return out;
}

void loadTable(Table& t) {
    t.texts.clear();
    // Set before the search, so a run without a strings file does not search again at each lookup.
    t.loaded = true;
    FolderItemPtr res = resourcesFolder();
    if (!res) return;
    const QStringList languages = t.language.isEmpty() ? systemLanguages() : languageAndBase(t.language);
    for (const QString& lang : languages) {
        FolderItemPtr f = res->child("strings")->child(lang + ".strings");
        // The first readable file ends the search and files are not merged: a key missing in
        // "is_IS" is not looked for in "is".
        if (f && readFileInto(f->path(), t.texts)) return;
    }
}

} // namespace

QList<QPair<QString, QString>> parseStrings(const QString& text) {
    QList<QPair<QString, QString>> out;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(u'\uFEFF')) line.remove(0, 1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
        // Only the first "=" splits, so "k=a=b" has the value "a=b". The value keeps its spaces
        // while the key is trimmed.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty()) continue;
        out.append({key, unescape(QStringView(line).mid(eq + 1))});
    }
    return out;
}

QStringList systemLanguages() {
    QStringList out;
    auto add = [&out](const QString& lang) {
        // A neutral locale names no language of its own and counts as English.
        const bool neutral = lang.isEmpty() || lang == u"C" || lang == u"POSIX";
        for (const QString& l : languageAndBase(neutral ? QStringLiteral("en") : lang))
            if (!out.contains(l)) out << l;
    };
    const QLocale locale = QLocale::system();
    for (const QString& l : locale.uiLanguages()) add(l);
    add(locale.name());
    return out;
}

QString localizedString(const QString& key, const QString& defaultText) {
    Table& t = table();
    if (!t.loaded) loadTable(t);
    auto it = t.texts.constFind(key);
    return it == t.texts.constEnd() ? defaultText : *it;
}

int generation() { return table().generation; }

void setLanguage(const QString& language) {
    Table& t = table();
    // An empty text goes back to the languages of the system.
    t.language = language;
    loadTable(t);
    ++t.generation;
}

bool loadStringsFile(const QString& path) {
    Table& t = table();
    t.texts.clear();
    // Marked as loaded even when reading fails, so the next lookup does not fill the table from
    // the resource folder.
    t.loaded = true;
    const bool ok = readFileInto(path, t.texts);
    ++t.generation;
    return ok;
}

void resetLocalization() {
    Table& t = table();
    t.texts.clear();
    t.language.clear();
    t.loaded = false;
    ++t.generation;
}

} // namespace framework
