/*
 * Builds two fixed sets of file types on first need, registers them by name, and turns
 * ";"-separated lists of those names into dialog filters and file-name checks. Joining types with
 * + yields such a list, and resolve turns it back into type objects through find. The sets and the
 * registry are shared by the whole program and are filled together in sets() and dropped together
 * in releaseAll, after which the next use builds both again.
 */
#include "FileTypes.h"

#include <vector>

#include "framework/Dictionary.h"

namespace {

struct Sets {
    std::vector<FileTypePtr> first; // FileTypes, in registration order
    std::vector<FileTypePtr> second; // FileTypes1, in registration order
};

// Holds the sets behind a pointer so that an empty slot means "not built", which lets releaseAll
// put the program back to the state before first use.
std::unique_ptr<Sets>& setsSlot() {
    static std::unique_ptr<Sets> s;
    return s;
}

framework::Dictionary<FileTypePtr>& registry() {
    static framework::Dictionary<FileTypePtr> r;
    return r;
}

// The accessors below fetch types by position, so a new type belongs at the end of its set:
// inserting one before "gif", for example, would make Gif() return the wrong type.
Sets& sets() {
    auto& s = setsSlot();
    if (!s) {
        s = std::make_unique<Sets>();
        auto add = [](std::vector<FileTypePtr>& set, const char* name, const char* ext, const char* type,
                      const char* creator) {
            auto t = std::make_shared<FileType>(QString::fromLatin1(name), QString::fromLatin1(ext),
                                                QString::fromLatin1(type), QString::fromLatin1(creator));
            set.push_back(t);
            // Registration keeps the first type of a name. As names are looked up without regard
            // to letter case, "JPEG" of the second set finds "jpeg" already there, and a list
            // naming either one resolves to the first set's type.
            t->toString(); // registers it
        };
        add(s->first, "lindvarDatabase2", ".eyk", "LNV2", "LNV2");
        add(s->first, "jpeg", ".jpg;.jpeg", "JPEG", "");
        add(s->first, "gif", ".gif", "GIF", "");
        add(s->first, "png", ".png", "PNG", "");
        add(s->first, "avi", ".avi", "AVI", "");
        add(s->first, "mpeg", ".mpg;.mpeg;.mov;.mp3;.acc;.m4v;.m4p;.m4b;.wma;.mp4;.m4p;.mpe", "MPEG", "");
        add(s->first, "gedcom", ".ged;.ged", "TEXT", "????");
        add(s->first, "tiff", ".tif;.tiff", "TIF", "");
        add(s->first, "mp3", ".mp3;.acc", "", "");

        add(s->second, "JPEG", "jpg;jpeg", "JPEG", "");
        add(s->second, "TIFF", "tif;tiff", "TIFF", "");
        add(s->second, "PNG", "png", "PNG", "");
        add(s->second, "GIF", "gif", "GIF", "");
        add(s->second, "TEXT", ".txt;.xml;.html;.jsp;.asp;.pl;.bas;.htm;.h;.c;.cpp;.m;java;.js;.php;.plist", "TEXT",
            "");
        add(s->second, "lindvardb", ".lindvar", "", "");
    }
    return *s;
}

} // namespace

FileType::FileType(QString name, QString extensions, QString macType, QString macCreator)
    : m_name(std::move(name)),
      m_extensions(std::move(extensions)),
      m_macType(std::move(macType)),
      m_macCreator(std::move(macCreator)) {}

QStringList FileType::extensionList() const {
    QStringList out;
    // Makes both spellings of the sets equal: ".jpg;.jpeg" and "jpg;jpeg" each give "jpg", "jpeg",
    // and ".ged;.ged" gives a single "ged".
    for (QString e : m_extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        e = e.trimmed().toLower();
        while (e.startsWith(QLatin1Char('.'))) e.remove(0, 1);
        if (!e.isEmpty() && !out.contains(e)) out << e;
    }
    return out;
}

bool FileType::matches(const QString& fileName) const {
    // The folder part is cut off first so that a dot in a folder name is not taken for an
    // extension: "a.jpg/notes" has the base "notes" and matches nothing.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString base = slash >= 0 ? fileName.mid(slash + 1) : fileName;
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return false; // no extension, or a hidden file's bare name
    // Only the part after the last dot counts, so "tree.old.png" is tested as "png". A name ending
    // in a dot gives an empty extension, which extensionList never contains.
    const QString ext = base.mid(dot + 1);
    for (const QString& e : extensionList())
        if (ext.compare(e, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Only a type owned by a shared_ptr can be registered, because the registry needs a reference to
// share; for any other the name is returned and nothing is stored.
QString FileType::toString() const {
    auto& r = registry();
    if (!r.hasKey(m_name)) {
        // The registry keeps its own reference to the first type object of each name.
        if (auto self = std::static_pointer_cast<const FileType>(weak_from_this().lock()))
            r.setValue(m_name, std::const_pointer_cast<FileType>(self));
    }
    return m_name;
}

QString operator+(const FileTypePtr& a, const FileTypePtr& b) {
    return a->toString() + QLatin1Char(';') + b->toString();
}

QString operator+(const QString& list, const FileTypePtr& t) {
    // An empty list adds no separator, so a list can be built up in a loop starting from an empty
    // text.
    return list.isEmpty() ? t->toString() : list + QLatin1Char(';') + t->toString();
}

QString operator+(const FileTypePtr& t, const QString& list) {
    return list.isEmpty() ? t->toString() : t->toString() + QLatin1Char(';') + list;
}

namespace FileTypeRegistry {

FileTypePtr find(const QString& name) {
    // Builds the sets before the lookup; otherwise a name asked for before any accessor was called
    // would not be found.
    sets();
    return registry().lookup(name.trimmed(), nullptr);
}

QList<FileTypePtr> resolve(const QString& typeList) {
    QList<FileTypePtr> out;
    for (const QString& n : typeList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (FileTypePtr t = find(n)) out << t;
    return out;
}

// For "jpeg;png" and the caption "Pictures" the result is "Pictures (*.jpg *.jpeg *.png);;jpeg
// (*.jpg *.jpeg);;png (*.png)".
QString dialogFilter(const QString& typeList, const QString& allKinds) {
    const auto entry = [](const QString& caption, const QStringList& patterns) {
        return caption + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    };
    QStringList entries, all;
    for (const FileTypePtr& t : resolve(typeList)) {
        QStringList patterns;
        for (const QString& e : t->extensionList()) patterns << QStringLiteral("*.") + e;
        if (patterns.isEmpty()) continue;
        const QString one = entry(t->name(), patterns);
        // Compares the finished entry, so a type named twice in the list appears once and does not
        // by itself bring in the combined entry.
        if (entries.contains(one)) continue;
        entries << one;
        for (const QString& p : patterns)
            if (!all.contains(p)) all << p;
    }
    if (entries.size() > 1 && !allKinds.isEmpty()) entries.prepend(entry(allKinds, all));
    return entries.join(QStringLiteral(";;"));
}

bool accepts(const QString& typeList, const QString& fileName) {
    for (const FileTypePtr& t : resolve(typeList))
        if (t->matches(fileName)) return true;
    return false;
}

} // namespace FileTypeRegistry

namespace FileTypes {

FileTypePtr LindvarDatabase2() { return sets().first[0]; }
FileTypePtr jpeg() { return sets().first[1]; }
FileTypePtr Gif() { return sets().first[2]; }
FileTypePtr Png() { return sets().first[3]; }
FileTypePtr Avi() { return sets().first[4]; }
FileTypePtr Mpeg() { return sets().first[5]; }
FileTypePtr Gedcom() { return sets().first[6]; }
FileTypePtr Tiff() { return sets().first[7]; }

void registerTypes() { sets(); }

void releaseAll() {
    // Type objects that callers still hold stay valid; they are just no longer the ones the
    // accessors return.
    setsSlot().reset();
    registry().clear();
}

} // namespace FileTypes

namespace FileTypes1 {

FileTypePtr JPEG() { return sets().second[0]; }
FileTypePtr TIFF() { return sets().second[1]; }
FileTypePtr PNG() { return sets().second[2]; }
FileTypePtr GIF() { return sets().second[3]; }

} // namespace FileTypes1
