#pragma once
#include <QString>
#include <bit>
#include <memory>
#include <optional>
#include <vector>
#include <unordered_map>

#include "framework/Database.h"

// The values of one row of table `person` that a person is made of, as read: texts keep the
// difference between NULL (a null QString) and empty. Columns the file lacks read as NULL, or 0.
class PersonValues {
public:
    // F birth, D death; Nafn name, Dagur day, Manudur month, Ar year, Stadur place; SNafn surname.
    enum Text {
        FNafn,
        SNafn,
        FDagur,
        FManudur,
        FAr,
        DDagur,
        DManudur,
        DAr,
        FStadur,
        DStadur,
        Memo,
        NobilityTitle,
        NickName,
        MaidenName,
        Suffix,
        EmailPrivate,
        EmailWork,
        PhoneNumber,
        GsmNumber,
        PagerNumber,
        TextCount
    };
    enum Number { Id, Modir, Fadir, Sex, NumberCount }; // Modir mother, Fadir father

    // Positions of the fields in the columns of one select, found by name once (-1: not selected).
    struct Columns {
        explicit Columns(const framework::RowReader& row);
        int text[TextCount];
        int number[NumberCount];
        int rowid; // the "id" column, read whole (not clamped to an int)
    };

    PersonValues() = default;
    PersonValues(framework::RowReader& row, const Columns& columns);
    // The values a row written with these texts and numbers reads back as (a null text is written
    // as the empty one).
    PersonValues(qint64 rowid, const QString* const texts[TextCount], const int numbers[NumberCount]);

    // Copies share the texts (they are never changed once made).
    PersonValues(const PersonValues&) = default;
    PersonValues& operator=(const PersonValues&) = default;
    PersonValues(PersonValues&&) noexcept = default;
    PersonValues& operator=(PersonValues&&) noexcept = default;
    // The same values: row id, numbers, and texts (NULL and empty told apart).
    bool operator==(const PersonValues& other) const;

    const QString& text(int field) const;
    int number(int field) const { return m_numbers[field]; }
    qint64 rowid() const { return m_rowid; }
    // Asks the processor to fetch the row's texts ahead of their use (rows visited out of memory
    // order otherwise wait for each of them).
    void prefetchTexts() const {
        if (!m_texts) return;
        const char* p = reinterpret_cast<const char*>(m_texts.get());
        const int n = std::popcount(m_nonEmpty);
        for (int off = 0; off < n * int(sizeof(QString)); off += 64) __builtin_prefetch(p + off);
    }

private:
    qint64 m_rowid = 0;
    int m_numbers[NumberCount] = {};
    quint32 m_nonNull = 0; // bit per text field: the cell was not NULL
    quint32 m_nonEmpty = 0; // bit per text field: the text has characters, kept in m_texts
    std::shared_ptr<const QString[]> m_texts; // the non-empty texts, in field order
};

// Person rows of the open database kept in memory by id, so a list of persons whose rows were
// read before is made without reading every column again. A kept row is the row as the file holds
// it: rows are kept only while no transaction is open, a row this connection writes is forgotten
// at once, and everything is forgotten when another connection writes to the file, the schema
// changes or another file is opened.
class PersonRowCache {
public:
    static PersonRowCache& instance();
    // Brings the cache up to date with the file as it was when `versions` were read (with the rows
    // about to be kept or looked up). False when person rows of this file cannot be kept: its
    // person ids are not the table's row ids, or the versions are unknown.
    bool sync(const std::shared_ptr<framework::Database>& db, const framework::Database::FileVersions& versions);
    // Rows of this connection may be kept here (as of the last sync).
    bool mayServe(const std::shared_ptr<framework::Database>& db) const;

    const PersonValues* find(qint64 rowid) const;
    // Takes the rows in when no transaction is open (true; `rows` is then emptied); inside one
    // they stay with the caller.
    bool keep(std::vector<PersonValues>& rows);
    void forget(qint64 rowid);
    void clear();
    size_t size() const { return m_count; }

    // Rows handed out from memory since the program started (for checks).
    qint64 rowsServed = 0;

private:
    PersonRowCache() = default;
    void watch(const std::shared_ptr<framework::Database>& db);

    // Rows by row id: ids of a family file run from 1 with few gaps, so most rows sit in a
    // plain array at their id; the others in a map.
    bool denseFits(qint64 rowid, size_t incoming) const;
    std::vector<std::optional<PersonValues>> m_dense;
    std::unordered_map<qint64, PersonValues> m_sparse;
    size_t m_count = 0;
    std::weak_ptr<framework::Database> m_db;
    int m_watchToken = 0;
    quint64 m_serial = 0;
    qint64 m_othersVersion = -1;
    qint64 m_schemaVersion = -1;
    bool m_usable = false;
};
