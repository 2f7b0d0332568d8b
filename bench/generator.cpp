/*
 * Fills a new SQLite database with an invented population, generation by generation, until the
 * requested number of persons is reached. The entry function connects Module1 to the file, then
 * creates two writers on the same connection: one for persons and marriages, one for further facts
 * about each person. All rows go into one transaction, and the first error message is kept and
 * decides whether it is committed. Names, dates and family sizes come from seeded random numbers,
 * so adding, removing or reordering a draw changes everything generated after it.
 */
#include "generator.h"

#include <sqlite3.h>

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <random>
#include <vector>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "model/EtDB.h"
#include "resources/Module1.h"
#include "generator_facts.h"

namespace benchgen {
namespace {

// These names also serve as invented fathers' names when a person without a known father gets a
// patronym.
const char* const kMale[] = {"Jon",    "Gudmundur", "Sigurdur", "Gunnar", "Olafur", "Einar",      "Kristjan", "Magnus",
                             "Stefan", "Bjarni",    "Helgi",    "Arni",   "Pall",   "Thorsteinn", "Haraldur", "Ragnar",
                             "Johann", "Karl",      "Petur",    "Hannes", "Ari",    "Egill",      "Finnur",   "Gisli",
                             "Hordur", "Ivar",      "Leifur",   "Orri",   "Snorri", "Tomas",      "Valur",    "Yngvi"};
const char* const kFemale[] = {"Gudrun",    "Anna",      "Sigridur", "Kristin", "Margret", "Helga",      "Sigrun",
                               "Ingibjorg", "Maria",     "Johanna",  "Katrin",  "Elin",    "Ragnheidur", "Thordis",
                               "Asta",      "Bergthora", "Dora",     "Edda",    "Fjola",   "Hanna",      "Ingunn",
                               "Jona",      "Lilja",     "Olof",     "Rakel",   "Sara",    "Solveig",    "Una",
                               "Vigdis",    "Yrsa",      "Thora",    "Erla"};
const char* const kFamilyNames[] = {"Thorarensen", "Briem", "Hansen",   "Thors",  "Blondal", "Kvaran",
                                    "Olsen",       "Zoega", "Hafstein", "Laxdal", "Nordal",  "Vidalin"};

// The array's length is deduced from the argument, and the distribution includes both ends, hence
// N - 1 as the upper one.
template <size_t N>
const char* pick(const char* const (&arr)[N], std::mt19937& rng) {
    return arr[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

using detail::kPlaces;

// What later steps need to know of a row already written: its id for parent links, and its years
// and names for spouses and children. A parent id of 0 means unknown, as ids start at 1.
struct Person {
    int id = 0;
    bool male = false;
    int year = 0;
    int father = 0, mother = 0;
    QString first, last;
    int died = 0; // year, 0 while alive
    QString birthPlace, deathPlace;
};

// Keeps two prepared inserts and reuses them for every row by reset, bind and step. It owns the
// statements but not the connection, so it has to go before the connection closes.
class Writer {
public:
    explicit Writer(sqlite3* db) {
        // Preparing needs the tables to exist already. On failure SQLite leaves the statement
        // null, which ok() reports and the finalize calls accept.
        sqlite3_prepare_v2(
            db,
            "insert into person (id, f_nafn, s_nafn, f_dagur, f_manudur, f_ar, d_dagur, d_manudur, d_ar, "
            "modir, fadir, f_stadur, d_stadur, memo, nickname, sex) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            -1, &m_person, nullptr);
        sqlite3_prepare_v2(
            db,
            "insert into giftingar (person, maki, g_dagur, g_manudur, g_ar, s_dagur, s_manudur, s_ar, memo) "
            "values (?,?,?,?,?,?,?,?,?)",
            -1, &m_marriage, nullptr);
    }
    ~Writer() {
        sqlite3_finalize(m_person);
        sqlite3_finalize(m_marriage);
    }
    bool ok() const { return m_person && m_marriage; }

    // Writes the person and fills in its death year and its places of birth and death.
    bool person(Person& p, std::mt19937& rng) {
        // Days stop at 28 so that each one exists in every month, February included. The coin
        // gives 0 to 99, so comparing it with n is a chance of n percent.
        std::uniform_int_distribution<int> day(1, 28), month(1, 12), life(1, 95), coin(0, 99);
        const bool dead = p.year < 1935 || coin(rng) < 5;
        // The cap keeps deaths out of later years: born 1934 with a life of 95 would give 2029,
        // written as 2024.
        const int deathYear = std::min(p.year + life(rng), 2024);
        // A statement that has been stepped must be reset before SQLite accepts new values. Old
        // bindings survive the reset, so every parameter is bound again below.
        sqlite3_reset(m_person);
        int i = 1;
        sqlite3_bind_int(m_person, i++, p.id);
        text(m_person, i++, p.first);
        text(m_person, i++, p.last);
        // Day and month are left out independently, one time in ten and about one in twelve, so a
        // row can have either without the other. A left-out value is stored as empty text, not as
        // null.
        text(m_person, i++, coin(rng) < 90 ? QString::number(day(rng)) : QString());
        text(m_person, i++, coin(rng) < 92 ? QString::number(month(rng)) : QString());
        text(m_person, i++, QString::number(p.year));
        text(m_person, i++, dead ? QString::number(day(rng)) : QString());
        text(m_person, i++, dead ? QString::number(month(rng)) : QString());
        text(m_person, i++, dead ? QString::number(deathYear) : QString());
        // The mother comes before the father, following the column order of the insert.
        sqlite3_bind_int(m_person, i++, p.mother);
        sqlite3_bind_int(m_person, i++, p.father);
        // Passed back through the reference for the facts writer, which also gets it as a parent's
        // death year when children are written.
        p.died = dead ? deathYear : 0;
        p.birthPlace = QString::fromLatin1(pick(kPlaces, rng));
        text(m_person, i++, p.birthPlace);
        p.deathPlace = dead ? QString::fromLatin1(pick(kPlaces, rng)) : QString();
        text(m_person, i++, p.deathPlace);
        text(m_person, i++,
             coin(rng) < 10 ? QStringLiteral("Farmer and fisherman; letters kept by the family.") : QString());
        text(m_person, i++, coin(rng) < 5 ? p.first.left(3) : QString());
        text(m_person, i++, p.male ? QStringLiteral("1") : QStringLiteral("2"));
        return sqlite3_step(m_person) == SQLITE_DONE;
    }

    // Writes one row per marriage, the husband as person and the wife as maki. A divorce is dated
    // seven years after the wedding: married 1725, divorced 1732.
    bool marriage(const Person& h, const Person& w, int year, bool divorced, std::mt19937& rng) {
        std::uniform_int_distribution<int> day(1, 28), month(1, 12);
        sqlite3_reset(m_marriage);
        sqlite3_bind_int(m_marriage, 1, h.id);
        sqlite3_bind_int(m_marriage, 2, w.id);
        text(m_marriage, 3, QString::number(day(rng)));
        text(m_marriage, 4, QString::number(month(rng)));
        text(m_marriage, 5, QString::number(year));
        text(m_marriage, 6, divorced ? QString::number(day(rng)) : QString());
        text(m_marriage, 7, divorced ? QString::number(month(rng)) : QString());
        text(m_marriage, 8, divorced ? QString::number(year + 7) : QString());
        text(m_marriage, 9, QString());
        return sqlite3_step(m_marriage) == SQLITE_DONE;
    }

private:
    static void text(sqlite3_stmt* st, int i, const QString& v) {
        const QByteArray b = v.toUtf8();
        // The byte array dies when this function returns, before the statement is stepped, so
        // SQLite is told to take its own copy.
        sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* m_person = nullptr;
    sqlite3_stmt* m_marriage = nullptr;
};

// Jon as the father gives Jonsson for a son and Jonsdottir for a daughter.
QString patronym(const QString& fatherFirst, bool male) {
    return fatherFirst + (male ? QStringLiteral("sson") : QStringLiteral("sdottir"));
}

} // namespace

// Replaces whatever is at the path, and leaves Module1 connected to the new file when it succeeds.
Summary generateDatabase(const QString& path, int persons, unsigned seed) {
    Summary s;
    QFile::remove(path);
    // A write-ahead log left from an earlier database must not be applied to the new one.
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
    { EtDB connect; }
    if (!Module1::db || !Module1::db->isConnected()) {
        s.error = QStringLiteral("cannot create ") + path;
        return s;
    }
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coin(0, 99);
    sqlite3* h = Module1::db->handle();
    Module1::db->begin();
    Writer w(h);
    detail::FactWriter facts(h, seed);
    if (!w.ok() || !facts.ok()) {
        // The message is read before the rollback, since a later call on the connection replaces
        // it.
        s.error = QString::fromUtf8(sqlite3_errmsg(h));
        Module1::db->rollback();
        return s;
    }

    int nextId = 1;
    // Creates, writes and counts one person. The person row goes first, because writing it fills
    // in the death year and places that the facts need. The count rises even when an insert fails,
    // which is what lets the loops below end.
    auto newPerson = [&](bool male, int year, const Person* father, const Person* mother) {
        Person p;
        p.id = nextId++;
        p.male = male;
        p.year = year;
        p.first = QString::fromLatin1(male ? pick(kMale, rng) : pick(kFemale, rng));
        if (father) {
            p.father = father->id;
            p.mother = mother ? mother->id : 0;
            // A child gets a patronym in 85 of 100 cases and otherwise inherits the father's last
            // name.
            p.last = coin(rng) < 85 ? patronym(father->first, male) : father->last;
        } else {
            p.last = coin(rng) < 70 ? patronym(QString::fromLatin1(pick(kMale, rng)), male)
                                    : QString::fromLatin1(pick(kFamilyNames, rng));
        }
        if (!w.person(p, rng) && s.error.isEmpty()) s.error = QString::fromUtf8(sqlite3_errmsg(h));
        ++s.persons;
        detail::Life life{p.id, p.male, p.year, p.died, p.father, p.mother};
        life.fatherDied = father ? father->died : 0;
        life.motherDied = mother ? mother->died : 0;
        life.first = p.first;
        life.last = p.last;
        life.birthPlace = p.birthPlace;
        life.deathPlace = p.deathPlace;
        if (!facts.write(life, s) && s.error.isEmpty()) s.error = QString::fromUtf8(sqlite3_errmsg(h));
        return p;
    };

    // Founders, then generation after generation: couples (with spouses married in from outside
    // when one side runs short), one to five children each, now and then a second marriage.
    std::vector<Person> generation;
    // 1000 persons start from 40 founders, 30 from the minimum of 2. The sexes alternate, so two
    // founders already form a couple.
    const int founders = std::max(2, persons / 25);
    for (int i = 0; i < founders && s.persons < persons; ++i)
        generation.push_back(newPerson(i % 2 == 0, 1700 + int(rng() % 20), nullptr, nullptr));

    // The count is checked again before each new person, so the total never passes the number
    // asked for, even in the middle of a family.
    while (s.persons < persons && !generation.empty()) {
        std::vector<Person> men, women, next;
        for (const auto& p : generation) (p.male ? men : women).push_back(p);
        // Siblings stand next to each other in the list; shuffling mixes the families before men
        // and women are paired by position.
        std::shuffle(men.begin(), men.end(), rng);
        std::shuffle(women.begin(), women.end(), rng);
        // The larger side sets the number, so nobody is left over: 3 men and 5 women make 5
        // couples, two of the husbands being newly created.
        const size_t couples = std::max(men.size(), women.size());
        for (size_t c = 0; c < couples && s.persons < persons; ++c) {
            Person husband =
                c < men.size() ? men[c] : newPerson(true, women[c].year - 3 + int(rng() % 7), nullptr, nullptr);
            // The husband just created may have been the last person allowed.
            if (s.persons >= persons) break;
            Person wife =
                c < women.size() ? women[c] : newPerson(false, husband.year - 3 + int(rng() % 7), nullptr, nullptr);
            // Counted from the younger of the two: born 1700 and 1702, they marry between 1722 and
            // 1729.
            const int marriedYear = std::max(husband.year, wife.year) + 20 + int(rng() % 8);
            const bool divorced = coin(rng) < 6;
            if (!w.marriage(husband, wife, marriedYear, divorced, rng) && s.error.isEmpty())
                s.error = QString::fromUtf8(sqlite3_errmsg(h));
            ++s.marriages;
            // One to five children, in two-year steps: after a wedding in 1725 the first is born
            // in 1726 or 1727, the second in 1728 or 1729.
            const int children = 1 + int(rng() % 5);
            for (int k = 0; k < children && s.persons < persons; ++k)
                next.push_back(newPerson(coin(rng) < 50, marriedYear + 1 + 2 * k + int(rng() % 2), &husband, &wife));
            if (divorced && s.persons < persons) {
                // A second marriage of the husband: half-siblings on the father's side.
                Person second = newPerson(false, husband.year + int(rng() % 10), nullptr, nullptr);
                // Nine years after the first wedding, so two years after the divorce, with one
                // child the year after.
                if (!w.marriage(husband, second, marriedYear + 9, false, rng) && s.error.isEmpty())
                    s.error = QString::fromUtf8(sqlite3_errmsg(h));
                ++s.marriages;
                if (s.persons < persons) next.push_back(newPerson(coin(rng) < 50, marriedYear + 10, &husband, &second));
            }
        }
        // Years run out before persons do in very large files: later generations stay near today.
        for (auto& p : next) p.year = std::min(p.year, 2020);
        // Only children carry on; spouses from outside are not in the list and drop out here.
        generation = std::move(next);
        if (generation.size() < 2 && s.persons < persons) {
            // A line died out: start another founding couple.
            generation.push_back(newPerson(true, 1800, nullptr, nullptr));
            if (s.persons < persons) generation.push_back(newPerson(false, 1802, nullptr, nullptr));
        }
    }
    // The commit is attempted only when no insert has failed; if the commit itself fails, its
    // message is fetched next.
    s.ok = s.error.isEmpty() && Module1::db->commit();
    if (!s.ok && s.error.isEmpty()) s.error = Module1::db->errorMessage();
    return s;
}

} // namespace benchgen
