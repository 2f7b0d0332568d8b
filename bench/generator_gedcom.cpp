// The GEDCOM side of the generator: the database of the same persons and seed is made in a scratch
// folder and written out as a GEDCOM 5.5 file, person by person.
#include <sqlite3.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "framework/Database.h"
#include "framework/Dictionary.h"
#include "framework/FolderItem.h"
#include "generator.h"
#include "resources/Module1.h"

namespace benchgen {
namespace {

const char* const kMonthTags[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A GEDCOM date of day, month and year numbers: "7 MAR 1850", "MAR 1850", "1850"; empty without a
// year (a day or month alone is no GEDCOM date).
QByteArray gedcomDate(int day, int month, int year) {
    if (year <= 0) return {};
    QByteArray out;
    // A month out of range drops the day as well, so 7, 0, 1850 gives "1850".
    if (month >= 1 && month <= 12) {
        if (day >= 1 && day <= 31) out += QByteArray::number(day) + ' ';
        out += QByteArray(kMonthTags[month - 1]) + ' ';
    }
    return out + QByteArray::number(year);
}

// One prepared select, read row by row.
class Query {
public:
    // A select that fails to prepare leaves the statement null, so check ok() before reading rows.
    Query(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr); }
    ~Query() { sqlite3_finalize(m_st); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    bool ok() const { return m_st != nullptr; }
    // Binds `id` to every parameter and starts over.
    Query& with(int id) {
        // The reset has to come first, as SQLite rejects binds on a statement that is still being
        // stepped. Binding every parameter lets a select name the id twice, as the one for tagged
        // pictures does.
        sqlite3_reset(m_st);
        for (int i = 1; i <= sqlite3_bind_parameter_count(m_st); ++i) sqlite3_bind_int(m_st, i, id);
        return *this;
    }
    bool next() { return sqlite3_step(m_st) == SQLITE_ROW; }
    int integer(int c) const { return sqlite3_column_int(m_st, c); }
    QByteArray text(int c) const {
        // The bytes are copied because SQLite's pointer lasts only until the next step or reset.
        // NULL comes out as an empty array, just like empty text.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_st, c));
        return t ? QByteArray(t, sqlite3_column_bytes(m_st, c)) : QByteArray();
    }

private:
    sqlite3_stmt* m_st = nullptr;
};

struct Family {
    int id = 0;
    int husband = 0, wife = 0;
    QByteArray married, divorced; // GEDCOM dates
    std::vector<int> children;
};

// Turns the database into GEDCOM records through one output buffer. Families are loaded before the
// persons are written, since the FAMS and FAMC lines need their ids, and the persons collect the
// long-form notes that notes() writes near the end. A failed file write is remembered in m_ok and
// decides the final result. The lists are not cleared, so a writer serves for one write(); the
// database and the file must outlive it.
class GedcomWriter {
public:
    GedcomWriter(sqlite3* db, QFile& file) : m_db(db), m_file(file) {}

    bool write(Summary& s) {
        header();
        if (!loadFamilies()) return false;
        if (!individuals(s)) return false;
        families();
        if (!sources()) return false;
        notes();
        line("0 TRLR");
        return flush();
    }

private:
    void line(const QByteArray& text) {
        m_out += text;
        m_out += '\n';
        // Output goes to the file in pieces of about 1 MiB, so memory does not grow with the text.
        // The result can be dropped here because flush() keeps a failure in m_ok.
        if (m_out.size() > (1 << 20)) flush();
    }
    void line(const char* tag, const QByteArray& value) {
        // Callers rely on an empty value writing nothing, for instance for a missing nickname,
        // place or date.
        if (value.isEmpty()) return;
        line(QByteArray(tag) + ' ' + value);
    }
    // A text that may hold line breaks: the first line after `tag`, the others as CONT lines one level down.
    void lines(const char* tag, const QByteArray& value) {
        const QList<QByteArray> parts = value.split('\n');
        if (parts.isEmpty() || value.isEmpty()) return;
        line(tag, parts.first());
        // The level comes from the first digit of the tag: "2 NOTE" gives 2 + 1 and so "3 CONT".
        const QByteArray cont = QByteArray::number(QByteArray(tag).left(1).toInt() + 1) + " CONT";
        // Uses the one-argument line(), so that an empty line inside the text still gets its CONT
        // and is not skipped.
        for (qsizetype i = 1; i < parts.size(); ++i) line(cont + ' ' + parts[i]);
    }
    bool flush() {
        // A short write or an error of -1 both differ from the size. The buffer is emptied even
        // then, and m_ok never returns to true.
        const bool ok = m_file.write(m_out) == m_out.size();
        m_out.clear();
        m_ok = m_ok && ok;
        return m_ok;
    }

    void header() {
        line("0 HEAD");
        line("1 SOUR EYK_GENDB");
        line("2 NAME Eyk synthetic family generator");
        // A fixed date, so that the same persons and seed do not give a file that differs by day.
        line("1 DATE 1 JAN 2025");
        line("1 SUBM @U1@");
        line("1 GEDC");
        line("2 VERS 5.5");
        line("2 FORM LINEAGE-LINKED");
        line("1 CHAR UTF-8");
        line("0 @U1@ SUBM");
        line("1 NAME Eyk synthetic family generator");
    }

    static quint64 couple(int father, int mother) { return (quint64(quint32(father)) << 32) | quint32(mother); }

    // The marriages, then a family for every pair of parents that has no marriage; each child in
    // the family of its parents, in id order.
    bool loadFamilies() {
        Query marriages(m_db,
                        "select id, person, maki, g_dagur, g_manudur, g_ar, s_dagur, s_manudur, s_ar "
                        "from giftingar order by id");
        Query children(m_db, "select id, fadir, modir from person order by id");
        if (!marriages.ok() || !children.ok()) return false;
        int lastId = 0;
        while (marriages.next()) {
            Family f;
            f.id = marriages.integer(0);
            f.husband = marriages.integer(1);
            f.wife = marriages.integer(2);
            f.married = gedcomDate(marriages.integer(3), marriages.integer(4), marriages.text(5).toInt());
            f.divorced = gedcomDate(marriages.integer(6), marriages.integer(7), marriages.text(8).toInt());
            // Noted before the row can be skipped, so that families made up below start after
            // every marriage id: with 40 as the highest id, the first is 41.
            lastId = std::max(lastId, f.id);
            if (f.husband <= 0 && f.wife <= 0) continue;
            // If a couple married twice, the first marriage keeps the place in the index and gets
            // the children; the second is still written as a family without them.
            if (!m_byCouple.contains(couple(f.husband, f.wife)))
                m_byCouple.insert(couple(f.husband, f.wife), int(m_families.size()));
            m_families.push_back(std::move(f));
        }
        while (children.next()) {
            const int id = children.integer(0), father = children.integer(1), mother = children.integer(2);
            if (father <= 0 && mother <= 0) continue;
            // The key is father, then mother, so a marriage is found only if its row holds the
            // father in person and the mother in maki.
            auto it = m_byCouple.find(couple(father, mother));
            if (it == m_byCouple.end()) {
                Family f;
                f.id = ++lastId;
                f.husband = std::max(father, 0);
                f.wife = std::max(mother, 0);
                // The index is the size before the push, so this line must stay ahead of
                // push_back. Indexes are kept instead of pointers because the vector moves its
                // elements as it grows.
                it = m_byCouple.insert(couple(father, mother), int(m_families.size()));
                m_families.push_back(std::move(f));
            }
            m_families[size_t(*it)].children.push_back(id);
            m_childOf.insert(id, m_families[size_t(*it)].id);
        }
        for (const Family& f : m_families) {
            if (f.husband > 0) m_spouseIn[f.husband].push_back(f.id);
            if (f.wife > 0 && f.wife != f.husband) m_spouseIn[f.wife].push_back(f.id);
        }
        return true;
    }

    bool individuals(Summary& s) {
        Query persons(m_db,
                      "select id, f_nafn, s_nafn, f_dagur, f_manudur, f_ar, d_dagur, d_manudur, d_ar, "
                      "f_stadur, d_stadur, memo, nickname, sex from person order by id");
        Query residences(m_db, "select stadur, fra, til, memo from buseta where persid = ? order by id");
        Query sources(m_db, "select id, areydanleiki from heimildir where persid = ? order by id");
        Query information(m_db,
                          "select info, texti, fDagur, fManudur, fAr, tDagur, tManudur, tAr "
                          "from upplysingar where persid = ? order by id");
        Query media(m_db, "select skra, tegund, upplysingar from midill where perstengsl = ? order by id");
        // Pictures that belong to the person are left out, as the select above already yields
        // them; otherwise they would appear twice in the record.
        Query tagged(m_db,
                     "select m.skra, m.upplysingar from personinpicture t join midill m on m.id = t.mediaid "
                     "where t.personid = ? and m.perstengsl <> ? order by t.id");
        for (const Query* q : {&persons, &residences, &sources, &information, &media, &tagged})
            if (!q->ok()) return false;

        while (persons.next()) {
            const int id = persons.integer(0);
            const QByteArray ref = QByteArray::number(id);
            line("0 @I" + ref + "@ INDI");
            line("1 NAME " + persons.text(1) + " /" + persons.text(2) + '/');
            line("2 GIVN", persons.text(1));
            line("2 SURN", persons.text(2));
            line("2 NICK", persons.text(12));
            const QByteArray sex = persons.text(13);
            line("1 SEX", sex == "1" ? QByteArray("M") : sex == "2" ? QByteArray("F") : QByteArray("U"));
            line("1 BIRT");
            line("2 DATE", gedcomDate(persons.integer(3), persons.integer(4), persons.integer(5)));
            line("2 PLAC", persons.text(9));
            const QByteArray died = gedcomDate(persons.integer(6), persons.integer(7), persons.integer(8));
            // The living have neither date nor place of death and so get no DEAT, whereas BIRT is
            // written for everyone.
            if (!died.isEmpty() || !persons.text(10).isEmpty()) {
                line("1 DEAT");
                line("2 DATE", died);
                line("2 PLAC", persons.text(10));
            }

            for (residences.with(id); residences.next();) {
                line("1 RESI");
                const QByteArray from = residences.text(1), to = residences.text(2);
                // A home from 1850 to 1862 gives "FROM 1850 TO 1862"; one without an end, where
                // the person still lives, gives "FROM 1850".
                if (!from.isEmpty() && !to.isEmpty())
                    line("2 DATE FROM " + from + " TO " + to);
                else if (!from.isEmpty())
                    line("2 DATE FROM " + from);
                line("2 PLAC", residences.text(0));
                lines("2 NOTE", residences.text(3));
            }
            for (information.with(id); information.next();) informationItem(information);
            for (sources.with(id); sources.next();) {
                // Points to the record that sources() writes later under the same row id. For the
                // quality, 60 / 25 gives 2, while 100 / 25 = 4 is clamped to 3.
                line("1 SOUR @S" + QByteArray::number(sources.integer(0)) + '@');
                // The reliability in percent as the quality of the evidence, 0 (unreliable) to 3 (direct).
                line("2 QUAY " + QByteArray::number(std::clamp(sources.integer(1) / 25, 0, 3)));
            }
            for (media.with(id); media.next();) mediaItem(media.text(0), media.text(1).toInt(), media.text(2));
            for (tagged.with(id); tagged.next();) mediaItem(tagged.text(0), 0, tagged.text(1));

            const QByteArray memo = persons.text(11);
            if (!memo.isEmpty()) {
                // Every tenth note stands in a note record of its own.
                if (id % 10 == 0) {
                    // Person 20 gets the reference @N20@, and the text waits in m_notes until
                    // notes() writes the record under the same id.
                    line("1 NOTE @N" + ref + '@');
                    m_notes.push_back({id, memo});
                } else {
                    lines("1 NOTE", memo);
                }
            }
            for (int family : m_spouseIn.value(id)) line("1 FAMS @F" + QByteArray::number(family) + '@');
            if (m_childOf.contains(id)) line("1 FAMC @F" + QByteArray::number(m_childOf.value(id)) + '@');
            ++s.persons;
            // Checked after each person, so a full disk ends the run early instead of after the
            // last one.
            if (!m_ok) return false;
        }
        return true;
    }

    // An information item as the event or attribute of its kind, with its dates and text.
    void informationItem(const Query& q) {
        const QByteArray kind = q.text(0), text = q.text(1);
        const QByteArray from = gedcomDate(q.integer(2), q.integer(3), q.integer(4));
        const QByteArray to = gedcomDate(q.integer(5), q.integer(6), q.integer(7));
        // A single date stands as it is, such as "7 MAR 1850" for a baptism. A job or schooling
        // without an end is a period still open and becomes "FROM 1890".
        QByteArray date = from;
        if (!from.isEmpty() && !to.isEmpty())
            date = "FROM " + from + " TO " + to;
        else if (!from.isEmpty() && (kind == "Job" || kind == "Education"))
            date = "FROM " + from;
        if (kind == "Job" || kind == "Education") {
            line(kind == "Job" ? "1 OCCU " + text : "1 EDUC " + text);
            line("2 DATE", date);
            return;
        }
        if (kind == "Baptism")
            line("1 CHR");
        else if (kind == "Confirmation")
            line("1 CONF");
        else if (kind == "Buried")
            line("1 BURI");
        else {
            line("1 EVEN");
            line("2 TYPE", kind);
        }
        line("2 DATE", date);
        lines("2 NOTE", text);
    }

    // Pictures, movies, links and sounds; an e-mail address has no place in GEDCOM 5.5.
    void mediaItem(const QByteArray& file, int kind, const QByteArray& memo) {
        static const char* const kForms[] = {"jpeg", "mov", "url", nullptr, "wav"};
        // The range is tested before the array is read. Code 3, the e-mail address, has a null
        // form and ends here.
        if (kind < 0 || kind > 4 || !kForms[kind]) return;
        line("1 OBJE");
        line("2 FORM", QByteArray(kForms[kind]));
        // Without a memo a link gets a fixed title and other items the file name:
        // "/home/family/Scans/a_1.jpg" gives "a_1.jpg". A name without a slash is kept whole,
        // since -1 + 1 = 0.
        if (!memo.isEmpty())
            line("2 TITL", memo);
        else
            line("2 TITL", kind == 2 ? QByteArray("Web link") : file.mid(file.lastIndexOf('/') + 1));
        line("2 FILE", file);
    }

    void families() {
        for (const Family& f : m_families) {
            line("0 @F" + QByteArray::number(f.id) + "@ FAM");
            if (f.husband > 0) line("1 HUSB @I" + QByteArray::number(f.husband) + '@');
            if (f.wife > 0) line("1 WIFE @I" + QByteArray::number(f.wife) + '@');
            // Families made up for parents without a marriage have no date and so no MARR.
            if (!f.married.isEmpty()) {
                line("1 MARR");
                line("2 DATE", f.married);
            }
            if (!f.divorced.isEmpty()) {
                line("1 DIV");
                line("2 DATE", f.divorced);
            }
            for (int child : f.children) line("1 CHIL @I" + QByteArray::number(child) + '@');
        }
    }

    bool sources() {
        Query all(m_db, "select id, heimild from heimildir order by id");
        if (!all.ok()) return false;
        while (all.next()) {
            line("0 @S" + QByteArray::number(all.integer(0)) + "@ SOUR");
            lines("1 TITL", all.text(1));
        }
        return true;
    }

    // The text starts on a CONC line, so the record's first line ends in NOTE.
    void notes() {
        for (const auto& [id, text] : m_notes) {
            line("0 @N" + QByteArray::number(id) + "@ NOTE");
            // Only memos that are not empty are collected, and split() returns at least one part,
            // so first() has something to return.
            const QList<QByteArray> parts = text.split('\n');
            line("1 CONC " + parts.first());
            for (qsizetype i = 1; i < parts.size(); ++i) line("1 CONT " + parts[i]);
        }
    }

    sqlite3* m_db;
    QFile& m_file;
    QByteArray m_out;
    bool m_ok = true;
    std::vector<Family> m_families;
    QHash<quint64, int> m_byCouple; // (father, mother) to the index of their family
    QHash<int, int> m_childOf; // person id to the id of the family it is a child in
    QHash<int, std::vector<int>> m_spouseIn; // person id to the ids of the families it is a spouse in
    std::vector<std::pair<int, QByteArray>> m_notes;
};

} // namespace

// Builds the database in a temporary folder, writes it out through Module1's connection and then
// puts the caller's connection back. Each exit after generateDatabase must call restore(), which
// also closes the scratch database before the folder is deleted on return; some systems cannot
// delete an open file.
Summary generateGedcom(const QString& path, int persons, unsigned seed) {
    Summary s;
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        s.error = QStringLiteral("no scratch folder for the database");
        return s;
    }
    // The caller's connection comes back afterwards.
    const auto savedDb = Module1::db;
    const auto savedDbfile = Module1::dbfile;
    const auto savedLndvdb = Module1::lndvdb;
    const auto savedCache = Module1::cachecontrol;
    auto restore = [&]() {
        // The comparison spares the caller's own connection if generateDatabase gave up before
        // replacing it.
        if (Module1::db && Module1::db != savedDb) Module1::db->close();
        Module1::db = savedDb;
        Module1::dbfile = savedDbfile;
        Module1::lndvdb = savedLndvdb;
        Module1::cachecontrol = savedCache;
    };

    const Summary made = generateDatabase(scratch.filePath(QStringLiteral("gedcom.eyk")), persons, seed);
    if (!made.ok) {
        restore();
        return made;
    }
    s = made;
    s.ok = false;
    // The other counts are taken over from the database, but persons are counted afresh as their
    // records are written.
    s.persons = 0;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        s.error = QStringLiteral("cannot write ") + path;
        restore();
        return s;
    }
    GedcomWriter writer(Module1::db->handle(), file);
    // The flush hands Qt's buffered bytes to the system, so that a late write error still turns
    // the result to false.
    s.ok = writer.write(s) && file.flush();
    if (!s.ok) s.error = QStringLiteral("writing ") + path + QStringLiteral(" failed: ") + file.errorString();
    file.close();
    restore();
    return s;
}

} // namespace benchgen
