#include "imports/GedcomStaging.h"

#include <algorithm>
#include <cstring>

#include "resources/Module1.h"

GedcomStaging::GedcomStaging()
    : persons(std::make_shared<GedcomStagedPersons>()),
      marriages(std::make_shared<EtGiftingaListi>()),
      media(std::make_shared<EtMidlalisti>()),
      dictNotes(std::make_shared<framework::ObjectDictionary>(false)) {}

int GedcomStaging::addPerson(const QString& xref) {
    const int id = ++personCount;
    if (!xref.isEmpty() && !tracetafla.contains(xref)) tracetafla.insert(xref, id);
    return id;
}

namespace {
// The item types met so far, in the order they were first met; index 0 is no type.
std::vector<QString>& itemTypes() {
    static std::vector<QString> types{QString()};
    return types;
}
} // namespace

GedcomStaging::ItemType& GedcomStaging::ItemType::operator=(const QString& text) {
    if (text.isEmpty()) {
        m_index = 0;
        return *this;
    }
    auto& types = itemTypes();
    const auto it = std::find(types.begin() + 1, types.end(), text);
    if (it != types.end()) {
        m_index = quint16(it - types.begin());
    } else if (types.size() < 0xFFFF) {
        types.push_back(text);
        m_index = quint16(types.size() - 1);
    } else {
        m_index = 0; // more kinds than any file has: the item is not staged
    }
    return *this;
}

const QString& GedcomStaging::ItemType::text() const { return itemTypes()[m_index]; }

int GedcomStaging::addSource(const QString& xref) {
    sources.push_back({});
    const int id = int(sources.size());
    if (!xref.isEmpty()) {
        int& source = sourceOfRef[size_t(sourceRef(xref))];
        if (source == 0) source = id; // a repeated xref keeps pointing at the first record
    }
    return id;
}

qint64 GedcomXrefMap::packed(const QString& xref) {
    const qsizetype n = xref.size();
    qsizetype letters = 0;
    qint64 key = 0;
    while (letters < n && letters < 3 && xref[letters].unicode() >= 'A' && xref[letters].unicode() <= 'Z')
        key = key * 27 + (xref[letters++].unicode() - 'A' + 1);
    const qsizetype digits = n - letters;
    if (letters == 0 || digits < 1 || digits > 12 || xref[letters] == QLatin1Char('0')) return -1;
    qint64 number = 0;
    for (qsizetype i = letters; i < n; ++i) {
        const char16_t c = xref[i].unicode();
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    // Letters (below 27^3) above a number below 10^12: no two xrefs meet.
    return key * 1000000000000LL + number;
}

int GedcomXrefMap::value(const QString& xref, int fallback) const {
    const qint64 key = packed(xref);
    return key >= 0 ? m_packed.value(key, fallback) : m_texts.value(xref, fallback);
}

bool GedcomXrefMap::contains(const QString& xref) const {
    const qint64 key = packed(xref);
    return key >= 0 ? m_packed.contains(key) : m_texts.contains(xref);
}

void GedcomXrefMap::insert(const QString& xref, int number) {
    const qint64 key = packed(xref);
    if (key >= 0)
        m_packed.insert(key, number);
    else
        m_texts.insert(xref, number);
}

int GedcomStaging::sourceRef(const QString& xref) {
    if (const int known = sourceRefs.value(xref)) return known;
    const int ref = int(sourceOfRef.size());
    sourceRefs.insert(xref, ref);
    sourceOfRef.push_back(0);
    return ref;
}

namespace {
// The text of a number below 10,000, made once.
const QString& numberText(int n) {
    static std::vector<QString> numbers(10000);
    QString& number = numbers[size_t(n)];
    if (number.isNull()) number = QString::number(n);
    return number;
}
} // namespace

QString GedcomStaging::sharedNumber(int n) {
    if (n <= 0) return QString();
    return n < 10000 ? numberText(n) : shared(QString::number(n));
}

QString GedcomStaging::shared(const QString& text) {
    constexpr qsizetype kLongest = 64; // longer texts seldom repeat
    if (text.isEmpty()) return QString();
    // Numbers (days, months, years) come from a table of their own, without a look-up by text.
    if (text.size() <= 4 && text[0] != QLatin1Char('0')) {
        int n = 0;
        qsizetype i = 0;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            n = n * 10 + (text[i++].unicode() - '0');
        if (i == text.size()) return numberText(n);
    }
    QString own = text;
    if (own.capacity() > own.size()) own.squeeze(); // a text built piece by piece keeps no spare room
    if (own.size() > kLongest) return own;
    // The texts that repeat are met early; once the table is large, it takes no new ones, so that
    // it stays small enough to be looked up quickly.
    constexpr qsizetype kTableSize = 1 << 20;
    if (m_texts.size() >= kTableSize) {
        const auto it = m_texts.constFind(SharedText{own});
        return it == m_texts.constEnd() ? own : it->text;
    }
    return m_texts.insert(SharedText{own})->text; // one look-up: the copy kept before, or this one
}

size_t qHash(const GedcomStaging::SharedText& key, size_t seed) {
    // Eight bytes at a time, each mixed in with a multiplication.
    const char* data = reinterpret_cast<const char*>(key.text.constData());
    size_t bytes = size_t(key.text.size()) * 2;
    quint64 h = quint64(seed) ^ (bytes * 0x9E3779B97F4A7C15ull);
    for (; bytes >= 8; bytes -= 8, data += 8) {
        quint64 chunk;
        std::memcpy(&chunk, data, 8);
        h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    if (bytes > 0) {
        quint64 chunk = 0;
        std::memcpy(&chunk, data, bytes);
        h = (h ^ chunk) * 0x94D049BB133111EBull;
    }
    return size_t(h ^ (h >> 32));
}

void GedcomStaging::releaseReferences() {
    m_texts = {};
    tracetafla = {};
    sourceRefs = {};
    sourceOfRef = {0};
    memos = {};
    citations = {};
    families = {};
}

void GedcomStaging::makeCurrent() const {
    Module1::glPersonuListi = std::make_shared<EtPersonuListi>();
    Module1::glGiftingaListi = marriages;
    Module1::glHeimildaListi = std::make_shared<EtHeimildaListi>();
    Module1::glUpplysingaListi = std::make_shared<EtInformationList>();
    Module1::glmidlalisti = media;
    Module1::glBusetuListi = std::make_shared<std::vector<std::shared_ptr<EtBusetuListi>>>();
    Module1::dictNotes = dictNotes;
    Module1::tracetafla = std::make_shared<framework::Dictionary<QVariant>>();
}

int GedcomStaging::dropParentLoops() {
    const int n = persons->count();
    // links[2 * v + k]: the father (k 0) and mother (k 1) of the person with id v, by staged id.
    std::vector<int> links(size_t(2 * (n + 1)), 0);
    for (int i = 1; i <= n; ++i) {
        const auto* p = persons->get(i);
        const int id = p->getId();
        if (id < 1 || id > n) continue;
        for (int k = 0; k < 2; ++k) {
            const int up = k == 0 ? p->getFadir() : p->getModir();
            links[size_t(2 * id + k)] = up >= 1 && up <= n ? up : 0;
        }
    }

    // One walk up the parent links, started from each person not yet reached in file order,
    // father before mother. A link to a person on the walk's current path (the person itself
    // included) closes a loop and is left out; every other link is kept. What is kept then holds
    // no loop, and each link is looked at once.
    enum : char { kUnseen, kOnPath, kDone };
    std::vector<char> state(size_t(n + 1), kUnseen);
    std::vector<std::pair<int, int>> path; // (person, next link to follow)
    int dropped = 0;
    for (int root = 1; root <= n; ++root) {
        if (state[size_t(root)] != kUnseen) continue;
        state[size_t(root)] = kOnPath;
        path.push_back({root, 0});
        while (!path.empty()) {
            auto& [v, k] = path.back();
            if (k == 2) {
                state[size_t(v)] = kDone;
                path.pop_back();
                continue;
            }
            const int link = 2 * v + k++;
            const int up = links[size_t(link)];
            if (up == 0) continue;
            if (state[size_t(up)] == kOnPath) {
                ++dropped;
                auto* person = persons->getById2(v);
                if (link % 2 == 0)
                    person->setFadir(0);
                else
                    person->setModir(0);
            } else if (state[size_t(up)] == kUnseen) {
                state[size_t(up)] = kOnPath;
                path.push_back({up, 0}); // invalidates v and k, which are not used again
            }
        }
    }
    parentLoops = dropped + selfParentLinks;
    return parentLoops;
}
