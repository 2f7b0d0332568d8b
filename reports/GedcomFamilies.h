#pragma once
#include <QHash>
#include <QString>
#include <vector>

// The families of a GEDCOM export, worked out once from every person's parent links and every
// marriage: one family per couple or parent pair (a marriage stored either way round, and the
// parents of its children, are one family), each child under its own parents, and no link to a
// person that is not exported.
class GedcomFamilies {
public:
    struct Person {
        int id = 0;
        int fadir = 0;
        int modir = 0;
        int sex = 0; // 1 man, 2 woman, anything else unknown
    };
    struct Marriage {
        int person = 0;
        int maki = 0;
    };
    struct Family {
        QString xref; // "@F<husband>_<wife>@"
        int husband = 0; // 0: none
        int wife = 0;
        std::vector<int> children; // in id order
    };

    // `persons` in id order, `marriages` in marriage id order. Families of marriages come first,
    // in marriage order, then those of parents with children and no marriage, in the order of
    // their first child. A link to an id that is not among `persons`, or a person's link to itself,
    // counts as no link. Husband and wife are the father and the mother of the family's first
    // child; in a family without children the marriage's partners, the woman as wife when the
    // sexes say so.
    GedcomFamilies(const std::vector<Person>& persons, const std::vector<Marriage>& marriages);

    const std::vector<Family>& families() const { return m_families; }
    // How many of families() are of marriages: those come first, the families of parents with
    // children and no marriage after them.
    size_t marriageFamilies() const { return m_marriageFamilies; }
    // The family a person is a child of, or nullptr.
    const Family* childOf(int personId) const;
    // The families a person is husband or wife of, in family order (indexes into families()).
    const std::vector<int>& spouseOf(int personId) const;

private:
    std::vector<Family> m_families;
    size_t m_marriageFamilies = 0;
    QHash<int, int> m_childOf; // person id -> family index
    QHash<int, std::vector<int>> m_spouseOf;
};
