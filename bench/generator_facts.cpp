/*
 * Invents the facts of one person at a time and stores them through insert statements that are
 * prepared once and reused. write() takes a person through homes, records, life events and media,
 * stops at the first failed insert and counts rows in the caller's Summary. The draws share one
 * random stream, so adding or reordering a draw shifts what follows it for the same seed. The list
 * of children per couple carries over between persons, so that pictures can show siblings written
 * before; for these to be elder siblings, persons must come in order of birth.
 */
#include "generator_facts.h"

#include <QByteArray>
#include <algorithm>
#include <vector>

namespace benchgen::detail {
namespace {

const char* const kFarms[] = {"Hof",      "Holt",      "Brekka",  "Bakki",  "Hraun",  "Nes",    "Gil",   "Grund",
                              "Hlid",     "Stadur",    "Tunga",   "Mork",   "Vellir", "Sandar", "Hamar", "Eyri",
                              "Saurbaer", "Kirkjubol", "Hvammur", "Reykir", "Melar",  "Akrar",  "Hagi",  "Foss"};
const char* const kStreets[] = {"Laugavegur", "Hverfisgata", "Skolavordustigur", "Hafnarstraeti", "Adalstraeti",
                                "Brekkugata", "Strandgata",  "Tungata",          "Sudurgata",     "Njalsgata"};
const char* const kResidenceMemos[] = {
    "With the parents",   "Tenant farm",          "Lodger",      "Own house",      "Rented rooms",
    "Worked on the farm", "Lived with relatives", "Foster home", "Moved for work", "Kept the shop"};
const char* const kJobs[] = {"Fisherman", "Farmer",     "Teacher", "Midwife",    "Priest",      "Merchant",
                             "Carpenter", "Seamstress", "Nurse",   "Smith",      "Shipowner",   "Clerk",
                             "Engineer",  "Physician",  "Baker",   "Postmaster", "Housekeeper", "Skipper"};
const char* const kSchools[] = {
    "Elementary school",  "Grammar school",  "Agricultural college", "Navigation school", "Teachers' college",
    "Commercial college", "University, law", "University, medicine", "Women's college",   "Technical school"};
const char* const kPriests[] = {"Jon Olafsson",  "Arni Helgason",       "Bjarni Thorsteinsson",
                                "Einar Jonsson", "Sigurdur Gunnarsson", "Magnus Palsson"};
const char* const kNewspapers[] = {"the Reykjavik Weekly", "the Northern Herald", "the Westfjords Gazette",
                                   "the Eastern Courier", "the Lutheran Messenger"};
const char* const kPictureMemos[] = {"Confirmation photograph", "At the farm", "With the family",   "Wedding day",
                                     "School class photograph", "On the quay", "Christmas at home", "Portrait",
                                     "At the harbour",          "Haymaking"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const int kCensusYears[] = {1703, 1801, 1816, 1835, 1845, 1850, 1855, 1860, 1870, 1880,
                            1890, 1901, 1910, 1920, 1930, 1940, 1950, 1960, 1970, 1981};
const std::pair<int, int> kPictureSizes[] = {{1600, 1200}, {1200, 1600}, {2048, 1536}, {800, 600},
                                             {640, 480},   {3000, 2000}, {1024, 768},  {2400, 3000}};
const std::pair<int, int> kMovieSizes[] = {{640, 480}, {720, 576}, {1280, 720}, {1920, 1080}};

// Serves as the end of life of the living. Being fixed and not read from the clock, it keeps the
// facts of a seed the same from year to year.
constexpr int kThisYear = 2024;

// A null string is stored as SQL NULL, an empty one that is not null as empty text. Callers pass
// QString() for an absent value, such as the end of a current home.
void bindText(sqlite3_stmt* st, int i, const QString& v) {
    if (v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    const QByteArray b = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes now; the byte array is gone once this function
    // returns, before the statement is stepped.
    sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// The reset follows a failure too, so the statement can be bound again. It keeps the old bindings,
// which is why the callers set every parameter for each row.
bool run(sqlite3_stmt* st) {
    const bool done = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    return done;
}

QString fileStem(const Life& p) { return (p.first + QLatin1Char('_') + p.last).toLower(); }

} // namespace

FactWriter::FactWriter(sqlite3* db, unsigned seed) : m_db(db) {
    std::seed_seq seq{seed, 0xfac75u};
    m_rng.seed(seq);
    // A statement that fails to prepare stays null and nothing is reported here; ok() tells, so
    // ask it before the first write().
    auto prepare = [db](const char* sql, sqlite3_stmt** st) { sqlite3_prepare_v2(db, sql, -1, st, nullptr); };
    prepare("insert into buseta (persid, stadur, fra, til, memo) values (?,?,?,?,?)", &m_residence);
    prepare("insert into heimildir (persid, heimild, areydanleiki) values (?,?,?)", &m_source);
    prepare(
        "insert into upplysingar (persid, info, texti, fDagur, fManudur, fAr, tDagur, tManudur, tAr) "
        "values (?,?,?,?,?,?,?,?,?)",
        &m_information);
    prepare(
        "insert into midill (langsum, maxX, maxY, perstengsl, skra, staerdX, staerdY, tegund, upplysingar, "
        "adalmynd) values (0,0,0,?,?,?,?,?,?,?)",
        &m_media);
    prepare("insert into personinpicture (mediaid, personid) values (?,?)", &m_tag);
}

FactWriter::~FactWriter() {
    // Finalizing a null statement does nothing, so a partly prepared writer can be destroyed too.
    // Destroy the writer before closing its connection, as sqlite3_close() refuses while
    // statements are open.
    for (sqlite3_stmt* st : {m_residence, m_source, m_information, m_media, m_tag}) sqlite3_finalize(st);
}

bool FactWriter::ok() const { return m_residence && m_source && m_information && m_media && m_tag; }

int FactWriter::between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

bool FactWriter::chance(int percent) { return between(0, 99) < percent; }

// The father fills the upper 32 bits and the mother the lower: 3 and 5 give 3 * 2^32 + 5 =
// 12884901893. An unknown parent counts as 0.
quint64 FactWriter::couple(const Life& p) { return (quint64(quint32(p.father)) << 32) | quint32(p.mother); }

bool FactWriter::write(const Life& p, Summary& s) {
    const bool ok = residences(p, s) && sources(p, s) && information(p, s) && media(p, s);
    // Added after the person's own media, so nobody turns up as their own sibling. Persons with no
    // known parent stay out, or they would all share key 0 and pass for one family.
    if (p.father > 0 || p.mother > 0) m_children[couple(p)].emplace_back(p.id, p.died);
    return ok;
}

// One to five homes over the person's life, the first in the place of birth; the last one has no
// end while the person lives.
bool FactWriter::residences(const Life& p, Summary& s) {
    const int end = p.died > 0 ? p.died : kThisYear;
    // A life of 6 years allows at most 1 + 6 / 4 = 2 homes, one of under 4 years just the home of
    // birth.
    const int n = std::min(between(1, 5), 1 + (end - p.born) / 4); // few moves in a short life
    std::vector<int> moves{p.born};
    for (int k = 1; k < n; ++k) moves.push_back(between(p.born + 1, std::max(p.born + 1, end)));
    // Sorting lets each home end in the year the next one begins; the year of birth stays first,
    // as the other moves come later. Moves in 1850, 1862 and 1880 with death in 1900 give the ends
    // 1862, 1880 and 1900.
    std::sort(moves.begin(), moves.end());
    for (int k = 0; k < n; ++k) {
        const QString town = k == 0 ? p.birthPlace : pick(kPlaces);
        QString place;
        if (chance(45))
            place = pick(kFarms) + QStringLiteral(", ") + town;
        else if (chance(60)) {
            // Picked in a statement of its own: C++ leaves the order of evaluation of the operands
            // of + open, so drawing street and house number in one expression could give one seed
            // different addresses.
            const QString street = pick(kStreets);
            place = street + QLatin1Char(' ') + QString::number(between(1, 80)) + QStringLiteral(", ") + town;
        } else
            place = town;
        const bool last = k == n - 1;
        const QString to = last ? (p.died > 0 ? QString::number(p.died) : QString()) : QString::number(moves[k + 1]);
        sqlite3_bind_int(m_residence, 1, p.id);
        bindText(m_residence, 2, place);
        bindText(m_residence, 3, QString::number(moves[k]));
        bindText(m_residence, 4, to);
        bindText(m_residence, 5, chance(25) ? pick(kResidenceMemos) : QString());
        if (!run(m_residence)) return false;
        ++s.residences;
    }
    return true;
}

// One to five records that mention the person: church books, censuses, obituaries, letters.
bool FactWriter::sources(const Life& p, Summary& s) {
    const int n = between(1, 5);
    const int end = p.died > 0 ? p.died : kThisYear;
    for (int k = 0; k < n; ++k) {
        QString text;
        int low = 60, high = 100; // reliability in percent
        switch (between(0, 6)) {
        case 0:
            text = QStringLiteral("Parish register of %1, births %2, p. %3")
                       .arg(p.birthPlace)
                       .arg(p.born)
                       .arg(between(1, 400));
            low = 85;
            break;
        case 1: {
            std::vector<int> years;
            for (int y : kCensusYears)
                if (y >= p.born && y <= end) years.push_back(y);
            // When no census falls within the life, the year of birth is used, which also keeps
            // between() from getting -1 as its upper bound.
            const int year = years.empty() ? p.born : years[size_t(between(0, int(years.size()) - 1))];
            text = QStringLiteral("Census %1, %2").arg(year).arg(pick(kPlaces));
            low = 70;
            break;
        }
        case 2:
            text = p.died > 0
                       ? QStringLiteral("Church book of %1, burials %2").arg(p.deathPlace).arg(p.died)
                       : QStringLiteral("Church book of %1, confirmations %2").arg(p.birthPlace).arg(p.born + 14);
            low = 80;
            break;
        case 3: {
            const int year = p.died > 0 ? p.died : std::min(end, p.born + between(20, 70));
            text = QStringLiteral("Obituary, %1, %2 %3 %4")
                       .arg(pick(kNewspapers))
                       .arg(between(1, 28))
                       .arg(pick(kMonths))
                       .arg(year);
            low = 50;
            high = 90;
            break;
        }
        case 4:
            // The cap keeps the letter within the life: born 1880 and died 1890 gives 1890
            // whatever is drawn.
            text = QStringLiteral("Letter from %1 to the family, %2")
                       .arg(p.first)
                       .arg(std::min(end, p.born + between(15, 60)));
            low = 20;
            high = 80;
            break;
        case 5:
            text = QStringLiteral("Land register of %1, %2")
                       .arg(pick(kPlaces))
                       .arg(std::min(end, p.born + between(20, 50)));
            break;
        default:
            text = QStringLiteral("Family bible, kept at %1").arg(pick(kFarms));
            low = 30;
            high = 90;
            break;
        }
        sqlite3_bind_int(m_source, 1, p.id);
        bindText(m_source, 2, text);
        bindText(m_source, 3, QString::number(between(low, high)));
        if (!run(m_source)) return false;
        ++s.sources;
    }
    return true;
}

// Baptism, confirmation, schooling, jobs and burial, each with the dates it has.
bool FactWriter::information(const Life& p, Summary& s) {
    struct Date {
        int day = 0, month = 0, year = 0;
    };
    // A day of a month between `firstMonth` and `lastMonth` of `year` (drawn month first).
    auto dayOf = [this](int year, int firstMonth = 1, int lastMonth = 12) {
        Date d;
        d.year = year;
        d.month = between(firstMonth, lastMonth);
        // Every month has a day 28, so no date needs checking against the length of its month.
        d.day = between(1, 28);
        return d;
    };
    // Leaving out `to` stores zeros, the mark of a fact with a single date; the GEDCOM writer
    // reads year 0 as no date.
    auto item = [&](const char* kind, const QString& text, Date from, Date to = {}) {
        sqlite3_bind_int(m_information, 1, p.id);
        bindText(m_information, 2, QString::fromLatin1(kind));
        bindText(m_information, 3, text);
        const int parts[] = {from.day, from.month, from.year, to.day, to.month, to.year};
        for (int i = 0; i < 6; ++i) sqlite3_bind_int(m_information, 4 + i, parts[i]);
        if (!run(m_information)) return false;
        ++s.information;
        return true;
    };
    const int end = p.died > 0 ? p.died : kThisYear;
    if (chance(90)) {
        const QString text = QStringLiteral("Baptised by the Rev. %1 in %2").arg(pick(kPriests)).arg(p.birthPlace);
        if (!item("Baptism", text, dayOf(p.born))) return false;
    }
    if (end - p.born >= 14 && chance(40)) {
        if (!item("Confirmation", QStringLiteral("Confirmed in %1").arg(p.birthPlace), dayOf(p.born + 14, 4, 6)))
            return false;
    }
    if (end - p.born >= 7 && chance(60)) {
        // Both years are capped at the end of life. Born in 1900 and died in 1950, a start at 12
        // and a stay of 3 years run from 1 September 1912 to May or June 1915.
        const int from = std::min(end, p.born + between(7, 20));
        const int to = std::min(end, from + between(1, 6));
        const QString text = QStringLiteral("%1 in %2").arg(pick(kSchools)).arg(pick(kPlaces));
        if (!item("Education", text, Date{1, 9, from}, dayOf(to, 5, 6))) return false;
    }
    if (end - p.born >= 16) {
        // One in five has no job, three in five have one and one in five has two: 20, 80 * 0.75 =
        // 60 and 80 * 0.25 = 20 percent.
        const int jobs = chance(80) ? (chance(25) ? 2 : 1) : 0;
        int from = p.born + between(16, 25);
        for (int j = 0; j < jobs && from <= end; ++j) {
            const int to = std::min(end, from + between(3, 40));
            // Only a living person whose job reaches this year can still hold it, and then half
            // the time; its end year is stored as 0. It is also the last job, since `from` then
            // passes `end`.
            const bool current = p.died == 0 && to == end && chance(50);
            const QString text = QStringLiteral("%1 in %2").arg(pick(kJobs)).arg(pick(kPlaces));
            if (!item("Job", text, Date{0, 0, from}, Date{0, 0, current ? 0 : to})) return false;
            from = to + 1;
        }
    }
    if (p.died > 0 && chance(85)) {
        if (!item("Buried", QStringLiteral("Buried in the churchyard of %1").arg(p.deathPlace), dayOf(p.died)))
            return false;
    }
    return true;
}

// One to five media items: mostly pictures (the first often the main picture, each tagging the
// person and now and then a parent or an elder full sibling still alive then; before photography, scans of church books and
// portraits), some movies, web links, sound recordings and e-mail addresses.
bool FactWriter::media(const Life& p, Summary& s) {
    constexpr int kPhotography = 1860, kMovies = 1920, kRecordings = 1930;
    const int n = between(1, 5);
    const int end = p.died > 0 ? p.died : kThisYear;
    bool mainPicture = false, email = false;
    for (int k = 0; k < n; ++k) {
        const int roll = between(0, 99);
        int kind = roll < 60 ? 0 : roll < 68 ? 1 : roll < 82 ? 2 : roll < 92 ? 3 : 4; // the type codes of midill
        if (kind == 3 && (p.born < kRecordings || email)) kind = 0;
        // A life that ended before movies or recordings gets a link instead. The two kinds that
        // remain therefore have a year above 0 below, which their memos print.
        if ((kind == 1 && end < kMovies) || (kind == 4 && end < kRecordings)) kind = 2;
        const int firstYear = kind == 1 ? kMovies : kind == 4 ? kRecordings : kPhotography;
        // 0 means undated, the life having ended too early. For a picture, a life from 1850 to
        // 1900 draws from 1860 to 1900, and one that ended in 1855 gets 0.
        const int year = end < firstYear ? 0 : between(std::max(p.born, firstYear), end);
        QString file, memo;
        int width = 0, height = 0, adalmynd = 0;
        switch (kind) {
        case 0: {
            if (year > 0) {
                file = QStringLiteral("/home/family/Pictures/%1s/%2_%3.jpg")
                           .arg(year / 10 * 10)
                           .arg(fileStem(p))
                           .arg(k + 1);
                if (chance(70)) memo = QStringLiteral("%1, %2").arg(pick(kPictureMemos)).arg(year);
            } else {
                file = QStringLiteral("/home/family/Scans/%1_%2.jpg").arg(fileStem(p)).arg(k + 1);
                memo = chance(50) ? QStringLiteral("Painted portrait") : QStringLiteral("Page of the church book");
            }
            std::tie(width, height) = kPictureSizes[between(0, int(std::size(kPictureSizes)) - 1)];
            // Each picture has a 70 percent chance until one is taken, so a person has at most one
            // main picture, possibly a later one, or none.
            if (!mainPicture && chance(70)) {
                adalmynd = 1;
                mainPicture = true;
            }
            break;
        }
        case 1:
            file = QStringLiteral("/home/family/Movies/%1_%2.mov").arg(fileStem(p)).arg(year);
            std::tie(width, height) = kMovieSizes[between(0, int(std::size(kMovieSizes)) - 1)];
            memo = QStringLiteral("Home movie, %1").arg(year);
            break;
        case 2:
            file = QStringLiteral("https://archive.example.org/records/%1/%2").arg(p.id).arg(k + 1);
            if (chance(50)) memo = QStringLiteral("Digitised record");
            break;
        case 3:
            file = QStringLiteral("%1.%2@example.is").arg(p.first.toLower(), p.last.toLower());
            email = true;
            break;
        default:
            file = QStringLiteral("/home/family/Sounds/%1_interview.wav").arg(fileStem(p));
            memo = QStringLiteral("Interview recorded %1").arg(year);
            break;
        }
        int i = 1;
        sqlite3_bind_int(m_media, i++, p.id);
        bindText(m_media, i++, file);
        sqlite3_bind_int(m_media, i++, width);
        sqlite3_bind_int(m_media, i++, height);
        bindText(m_media, i++, QString::number(kind));
        bindText(m_media, i++, memo);
        bindText(m_media, i++, QString::number(adalmynd));
        if (!run(m_media)) return false;
        ++s.media;
        if (kind != 0) continue;

        // Read before the tags are inserted, because each insert changes the connection's last row
        // id.
        const sqlite3_int64 mediaId = sqlite3_last_insert_rowid(m_db);
        std::vector<int> tagged{p.id};
        // The year of death still counts: someone who died in 1890 can be in a picture of 1890. An
        // undated picture fails this for everyone, so it tags just its owner.
        auto alive = [year](int died) { return year > 0 && (died == 0 || died >= year); };
        if (p.father > 0 && alive(p.fatherDied) && chance(45)) tagged.push_back(p.father);
        if (p.mother > 0 && alive(p.motherDied) && chance(45)) tagged.push_back(p.mother);
        if (year > 0 && (p.father > 0 || p.mother > 0)) {
            // The first child of a couple finds an empty list here. Births need no check: `year`
            // is not before this person's birth, so an elder sibling has been born by then.
            for (const auto& [sibling, died] : m_children[couple(p)])
                if (alive(died) && chance(30)) tagged.push_back(sibling);
        }
        for (int person : tagged) {
            sqlite3_bind_int64(m_tag, 1, mediaId);
            sqlite3_bind_int(m_tag, 2, person);
            if (!run(m_tag)) return false;
            ++s.tags;
        }
    }
    return true;
}

} // namespace benchgen::detail
