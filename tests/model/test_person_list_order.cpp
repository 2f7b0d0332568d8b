// A people list loaded by "select * from person ... order by <name column>" is sorted after the
// load, not by SQLite: its order must be one that SQLite's own sort gives (BINARY collation, that
// is code point order of the UTF-8 texts, NULL before every text).
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>
#include <utility>
#include <vector>

#include "framework/Database.h"
#include "model/EtPersonuListi.h"
#include "model/fixtures.h"
#include "resources/Module1.h"

using namespace modeltest;

namespace {

// Texts whose order differs between naive comparisons: case, accents (precomposed and combining),
// a text and its own prefix, characters just below and above the surrogate range, characters
// above U+FFFF (surrogate pairs in UTF-16), and repeated keys.
const QStringList kTricky = {
    QString(),
    QStringLiteral(""),
    QStringLiteral("a"),
    QStringLiteral("A"),
    QStringLiteral("ab"),
    QStringLiteral("a b"),
    QString::fromUtf8("á"),
    QString::fromUtf8("Á"),
    QString::fromUtf8("é"),
    QString::fromUtf8("e\xCC\x81"),
    QStringLiteral("Z"),
    QStringLiteral("z"),
    QString::fromUtf8("ß"),
    QString::fromUtf8("Þór"),
    QString::fromUtf8("þór"),
    QString::fromUtf8("Ø"),
    QString(QChar(0xD7FF)),
    QString(QChar(0xE000)),
    QString(QChar(0xFF21)),
    QString(QChar(0xFFFD)),
    QString::fromUtf8("\xF0\x9F\x98\x80"), // U+1F600
    QString::fromUtf8("\xF0\x9D\x94\x84"), // U+1D504
    QString::fromUtf8("a\xF0\x9F\x98\x80"),
    QString::fromUtf8("a\xEF\xBC\xA1"), // a + U+1F600, a + U+FF21
    QString::fromUtf8("Jón"),
    QString::fromUtf8("Jón"),
    QStringLiteral(""),
    QString(),
};

int sign(int v) { return (v > 0) - (v < 0); }

} // namespace

TEST(PeopleListOrder, CompareBinaryMatchesUtf8ByteOrder) {
    for (const QString& a : kTricky) {
        for (const QString& b : kTricky) {
            const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
            const int bytes = sign(std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end(),
                                                                [](char x, char y) { return uchar(x) < uchar(y); })
                                       ? -1
                                       : (ua == ub ? 0 : 1));
            EXPECT_EQ(sign(EtPersonuListi::compareBinary(a, b)), bytes) << qPrintable(a) << " / " << qPrintable(b);
        }
    }
}

TEST(PeopleListOrder, SortedListIsAnOrderSqliteGives) {
    TempDatabase db;
    // Each text twice in reverse, once as first name and once as last name, so ties and the
    // table's own order both differ from the sorted one.
    int n = 0;
    for (auto it = kTricky.rbegin(); it != kTricky.rend(); ++it, ++n) {
        const QString other = kTricky[n % kTricky.size()];
        db.exec("insert into person (f_nafn, s_nafn) values (?, ?)",
                {it->isNull() ? QVariant() : QVariant(*it), other.isNull() ? QVariant() : QVariant(other)});
    }
    ASSERT_EQ(db.scalar("select count(*) from person where f_nafn is null"), 2);

    struct Case {
        QString select, column;
        QVariantList params;
    };
    const std::vector<Case> cases = {
        {"select * from person order by f_nafn", "f_nafn", {}},
        {"SELECT *\n FROM person  ORDER BY s_nafn ", "s_nafn", {}},
        {"select * from person where id > ? order by s_nafn", "s_nafn", {3}},
        {"select * from person where f_nafn like ? or f_nafn is null order by f_nafn", "f_nafn", {"%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select.toStdString());
        EtPersonuListi list(c.select, c.params);
        // SQLite's order of the same rows: key (NULL or text) of each row, and the key of each id.
        QString sqliteSelect = c.select;
        sqliteSelect.replace(QRegularExpression("^\\s*select\\s+\\*", QRegularExpression::CaseInsensitiveOption),
                             "select id, " + c.column + " as k");
        auto rs = Module1::db->select(sqliteSelect, c.params);
        ASSERT_TRUE(rs);
        std::vector<std::pair<bool, QString>> expected;
        std::map<int, std::pair<bool, QString>> keyOf;
        for (int r = 0; r < rs->recordCount(); ++r) {
            const QString k = rs->cell(r, 1);
            expected.emplace_back(k.isNull(), k);
            keyOf[rs->cell(r, 0).toInt()] = {k.isNull(), k};
        }
        ASSERT_EQ(list.count(), int(expected.size()));
        std::vector<std::pair<bool, QString>> got;
        for (int i = 1; i <= list.count(); ++i) {
            const auto found = keyOf.find(list.get(i)->getId());
            ASSERT_NE(found, keyOf.end());
            got.push_back(found->second);
            keyOf.erase(found); // each row once
        }
        EXPECT_EQ(got, expected);
    }
}

TEST(PeopleListOrder, OtherOrdersStaySqlites) {
    TempDatabase db;
    for (const char* name : {"b", "C", "a", "B"}) addPerson({name, name});
    auto names = [](const EtPersonuListi& l) {
        QStringList out;
        for (int i = 1; i <= l.count(); ++i) out << l.get(i)->getFNafn();
        return out;
    };
    EXPECT_EQ(names(EtPersonuListi("select * from person order by f_nafn desc")), QStringList({"b", "a", "C", "B"}));
    EXPECT_EQ(names(EtPersonuListi("select * from person order by f_nafn collate nocase, id")),
              QStringList({"a", "b", "B", "C"}));
    EXPECT_EQ(names(EtPersonuListi("select * from person order by f_nafn limit 2")), QStringList({"B", "C"}));
}
