/*
 * Groups persons into families by mapping a couple, whichever way round it is given, to one index
 * in the family list. Marriages are entered first; then each person's parents either join a
 * marriage's family or append a new one. A last pass settles husband and wife where there are no
 * children, and builds the xrefs and the spouse index, which need the final roles.
 */
#include "reports/GedcomFamilies.h"

#include <QSet>
#include <algorithm>

#include "reports/GedcomWriter.h"

namespace {

// The same key for a pair whichever way round it is given.
quint64 coupleKey(int a, int b) {
    // The smaller id goes in the upper half, so (7, 5) and (5, 7) both give 5 << 32 | 7. A missing
    // partner is 0, so (5, 0) stays a different family from (5, 7).
    const auto lo = quint32(std::min(a, b)), hi = quint32(std::max(a, b));
    return (quint64(lo) << 32) | hi;
}

} // namespace

GedcomFamilies::GedcomFamilies(const std::vector<Person>& persons, const std::vector<Marriage>& marriages) {
    QSet<int> ids;
    QHash<int, int> sexOf;
    ids.reserve(qsizetype(persons.size()));
    for (const Person& p : persons) {
        if (p.id <= 0) continue;
        ids.insert(p.id);
        if (p.sex == 1 || p.sex == 2) sexOf.insert(p.id, p.sex);
    }
    // Marriages pass 0 as self, which rules nobody out; parent links pass the person's own id.
    auto known = [&ids](int id, int self) { return id > 0 && id != self && ids.contains(id) ? id : 0; };

    QHash<quint64, int> byCouple;
    // A marriage's partners in the order it holds them, until a child says who is the father.
    std::vector<std::pair<int, int>> partners;
    auto familyOf = [&](int a, int b) {
        const quint64 key = coupleKey(a, b);
        if (auto it = byCouple.constFind(key); it != byCouple.constEnd()) return *it;
        const int index = int(m_families.size());
        byCouple.insert(key, index);
        m_families.emplace_back();
        partners.emplace_back(a, b);
        return index;
    };

    for (const Marriage& m : marriages) {
        const int a = known(m.person, 0);
        int b = known(m.maki, 0);
        // A marriage of a person to himself is kept as one with a single partner.
        if (b == a) b = 0;
        if (a == 0 && b == 0) continue;
        familyOf(a, b);
    }
    m_marriageFamilies = m_families.size();
    for (const Person& p : persons) {
        if (p.id <= 0) continue;
        const int father = known(p.fadir, p.id);
        int mother = known(p.modir, p.id);
        if (mother == father) mother = 0;
        if (father == 0 && mother == 0) continue;
        const int index = familyOf(father, mother);
        // The reference is taken only after familyOf, which may grow the vector and move its
        // elements.
        Family& f = m_families[size_t(index)];
        // A later child that has the same parents the other way round joins this family without
        // changing the roles.
        if (f.children.empty()) {
            f.husband = father;
            f.wife = mother;
        }
        f.children.push_back(p.id);
        m_childOf.insert(p.id, index);
    }

    for (size_t i = 0; i < m_families.size(); ++i) {
        Family& f = m_families[i];
        if (f.children.empty()) {
            auto [h, w] = partners[i];
            const int sh = sexOf.value(h), sw = sexOf.value(w);
            // Swaps only when neither partner already fits and at least one is known to be
            // misplaced: sexes 2 and 0 swap, 1 and 1 or 0 and 0 stay. A woman 5 alone becomes the
            // wife, with the xref "@F0_5@".
            if (sh != 1 && sw != 2 && (sh == 2 || sw == 1)) std::swap(h, w);
            f.husband = h;
            f.wife = w;
        }
        f.xref = gedcom::familyXref(f.husband, f.wife);
        if (f.husband > 0) m_spouseOf[f.husband].push_back(int(i));
        if (f.wife > 0 && f.wife != f.husband) m_spouseOf[f.wife].push_back(int(i));
    }
}

const GedcomFamilies::Family* GedcomFamilies::childOf(int personId) const {
    auto it = m_childOf.constFind(personId);
    return it == m_childOf.constEnd() ? nullptr : &m_families[size_t(*it)];
}

const std::vector<int>& GedcomFamilies::spouseOf(int personId) const {
    static const std::vector<int> none;
    auto it = m_spouseOf.constFind(personId);
    return it == m_spouseOf.constEnd() ? none : *it;
}
