#pragma once
// The facts of a generated person: residences, sources, information items, media items and the
// persons tagged in its pictures, written with prepared statements inside the generator's
// transaction and drawn from a random stream of their own.
#include <sqlite3.h>

#include <QHash>
#include <QString>
#include <random>
#include <utility>
#include <vector>

#include "generator.h"

namespace benchgen::detail {

// Towns and parishes of births, deaths and residences.
inline constexpr const char* kPlaces[] = {
    "Reykjavik", "Akureyri",       "Isafjordur",    "Seydisfjordur", "Vik",      "Hofn",  "Selfoss",   "Borgarnes",
    "Husavik",   "Egilsstadir",    "Stykkisholmur", "Grindavik",     "Keflavik", "Hella", "Blonduos",  "Saudarkrokur",
    "Olafsvik",  "Patreksfjordur", "Dalvik",        "Copenhagen",    "Winnipeg", "Oslo",  "Edinburgh", "Bergen"};

// What the facts of one person are made from.
struct Life {
    int id = 0;
    bool male = false;
    int born = 0; // year
    int died = 0; // year, 0 while alive
    int father = 0, mother = 0;
    int fatherDied = 0, motherDied = 0; // years, 0 while alive
    QString first, last, birthPlace, deathPlace;
};

class FactWriter {
public:
    FactWriter(sqlite3* db, unsigned seed);
    ~FactWriter();
    FactWriter(const FactWriter&) = delete;
    FactWriter& operator=(const FactWriter&) = delete;

    bool ok() const;
    // Writes the person's facts and counts them in `s`; false when an insert failed.
    bool write(const Life& p, Summary& s);

private:
    bool residences(const Life& p, Summary& s);
    bool sources(const Life& p, Summary& s);
    bool information(const Life& p, Summary& s);
    bool media(const Life& p, Summary& s);
    static quint64 couple(const Life& p); // father and mother as one key
    int between(int low, int high); // inclusive
    bool chance(int percent);
    template <size_t N>
    QString pick(const char* const (&arr)[N]) {
        return QString::fromLatin1(arr[std::uniform_int_distribution<size_t>(0, N - 1)(m_rng)]);
    }

    sqlite3* m_db;
    std::mt19937 m_rng;
    sqlite3_stmt* m_residence = nullptr;
    sqlite3_stmt* m_source = nullptr;
    sqlite3_stmt* m_information = nullptr;
    sqlite3_stmt* m_media = nullptr;
    sqlite3_stmt* m_tag = nullptr;
    // The children written so far of each couple: id and year of death (0 while alive).
    QHash<quint64, std::vector<std::pair<int, int>>> m_children;
};

} // namespace benchgen::detail
