#include "imports/GedcomStaging.h"

#include <algorithm>

#include "model/ParentCheck.h"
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

int GedcomStaging::sourceRef(const QString& xref) {
    const auto it = sourceRefs.constFind(xref);
    if (it != sourceRefs.constEnd()) return *it;
    const int ref = int(sourceOfRef.size());
    sourceRefs.insert(xref, ref);
    sourceOfRef.push_back(0);
    return ref;
}

QString GedcomStaging::shared(const QString& text) {
    constexpr qsizetype kLongest = 80; // longer texts seldom repeat
    if (text.isEmpty()) return QString();
    if (text.size() > kLongest) {
        QString own = text;
        own.squeeze();
        return own;
    }
    const auto it = m_texts.constFind(text);
    if (it != m_texts.constEnd()) return *it;
    QString own = text;
    own.squeeze();
    m_texts.insert(own);
    return own;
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

    // The strongly connected parts of the graph of parent links (Tarjan's algorithm without
    // recursion): a link can close a loop only when both its ends lie in the same part.
    std::vector<int> order(size_t(n + 1), -1), low(size_t(n + 1), 0), part(size_t(n + 1), -1);
    std::vector<int> stack, partSize;
    std::vector<std::pair<int, int>> calls; // (person, next link to follow)
    int counter = 0;
    for (int root = 1; root <= n; ++root) {
        if (order[size_t(root)] >= 0) continue;
        calls.push_back({root, 0});
        order[size_t(root)] = low[size_t(root)] = counter++;
        stack.push_back(root);
        while (!calls.empty()) {
            auto& [v, k] = calls.back();
            if (k < 2) {
                const int w = links[size_t(2 * v + k++)];
                if (w == 0) continue;
                if (order[size_t(w)] < 0) {
                    order[size_t(w)] = low[size_t(w)] = counter++;
                    stack.push_back(w);
                    calls.push_back({w, 0});
                } else if (part[size_t(w)] < 0) {
                    low[size_t(v)] = std::min(low[size_t(v)], order[size_t(w)]);
                }
                continue;
            }
            const int done = v;
            calls.pop_back();
            if (!calls.empty()) {
                const int caller = calls.back().first;
                low[size_t(caller)] = std::min(low[size_t(caller)], low[size_t(done)]);
            }
            if (low[size_t(done)] != order[size_t(done)]) continue;
            const int id = int(partSize.size());
            int size = 0;
            for (;;) {
                const int w = stack.back();
                stack.pop_back();
                part[size_t(w)] = id;
                ++size;
                if (w == done) break;
            }
            partSize.push_back(size);
        }
    }

    // The links inside a loop, taken in file order; each is kept unless its parent already
    // descends from the person through the links kept before it.
    std::vector<char> kept(links.size(), 0);
    std::vector<int> seen(size_t(n + 1), 0), pending;
    int walk = 0, dropped = 0;
    for (int v = 1; v <= n; ++v) {
        for (int k = 0; k < 2; ++k) {
            const int p = links[size_t(2 * v + k)];
            if (p == 0) continue;
            const bool inLoop = p == v || (part[size_t(p)] == part[size_t(v)] && partSize[size_t(part[size_t(v)])] > 1);
            if (!inLoop) continue;
            bool refuse = p == v;
            ++walk;
            pending.assign(1, p);
            seen[size_t(p)] = walk;
            int visited = 1;
            while (!refuse && !pending.empty()) {
                const int a = pending.back();
                pending.pop_back();
                for (int j = 0; j < 2 && !refuse; ++j) {
                    const int up = kept[size_t(2 * a + j)] ? links[size_t(2 * a + j)] : 0;
                    if (up == 0 || seen[size_t(up)] == walk) continue;
                    if (up == v || ++visited > ParentCheck::kMaxAncestors) refuse = true;
                    seen[size_t(up)] = walk;
                    pending.push_back(up);
                }
            }
            if (!refuse) {
                kept[size_t(2 * v + k)] = 1;
                continue;
            }
            ++dropped;
            auto* person = persons->getById2(v);
            if (k == 0)
                person->setFadir(0);
            else
                person->setModir(0);
        }
    }
    parentLoops = dropped;
    return dropped;
}
