// Rows stepped straight into the caller (Database::selectEach) read as the record set of the same
// select reads them: texts, NULL against the empty text, numbers through Val, and failures.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Database.h"
#include "TextUtil.h"

using framework::Database;
using framework::RowReader;

namespace {

class RowReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<Database>(dir.filePath("rows.eyk"));
        ASSERT_TRUE(db->createDatabaseFile());
        ASSERT_TRUE(db->execute("create table t (id integer primary key, a varchar, n integer, r real, b blob)"));
    }

    // Every cell of every row, read both ways, must agree.
    void expectSameAsRecordSet(const QString& sql, const QVariantList& params = {}) {
        auto rs = db->select(sql, params);
        ASSERT_FALSE(db->error()) << db->errorMessage().toStdString();
        int row = 0;
        const bool ok = db->selectEach(sql, params, [&](RowReader& r) {
            ASSERT_EQ(r.columnCount(), rs->columnCount());
            for (int c = 0; c < r.columnCount(); ++c) {
                const QString& expected = rs->cell(row, c);
                const QString got = r.text(c);
                EXPECT_EQ(got, expected) << "row " << row << " column " << c;
                EXPECT_EQ(got.isNull(), expected.isNull()) << "row " << row << " column " << c;
                EXPECT_EQ(r.isNull(c), expected.isNull());
                EXPECT_EQ(r.val(c), framework::Val(expected)) << qPrintable(expected);
            }
            ++row;
        });
        EXPECT_TRUE(ok);
        EXPECT_FALSE(db->error());
        EXPECT_EQ(row, rs->recordCount());
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(RowReaderTest, CellsReadAsTheRecordSetReadsThem) {
    const QVariantList rows[] = {
        {QVariant(), QVariant(), QVariant(), QVariant()}, // NULLs
        {QString(""), 0, 0.0, QByteArray("")}, // empty text and zeros
        {"Anna", 42, 2.75, QByteArray("xyz")},
        {"  17 years", -5, -0.5, QByteArray("9")}, // leading blanks and signs
        {"007", 9999999999LL, 1e12, QByteArray("1")}, // beyond 32 bits: clamped
        {"1234567890", -9999999999LL, 3.999, QByteArray()}, // ten digits: through Val
        {QString::fromUtf8("Þóra Ásgeirsdóttir"), 2147483647, -2147483648.5, QByteArray("12ab")},
        {"12.9", 1, 0.1, QByteArray()},
        {QString(50, QChar('x')), 2, 0.2, QByteArray()}, // longer than shared texts
    };
    for (const auto& r : rows)
        ASSERT_TRUE(db->execute("insert into t (a, n, r, b) values (?, ?, ?, ?)", r))
            << db->errorMessage().toStdString();
    expectSameAsRecordSet("select * from t order by id");
    expectSameAsRecordSet("select a as n, n as a, id, r from t where id > ?", {2});
    expectSameAsRecordSet("select 'x', null, '', 3");
}

// Many rows with repeated and distinct texts: the shared texts stay right as the table of shared
// texts grows, fills up, and is given up for a column of mostly distinct values.
TEST_F(RowReaderTest, RepeatedAndDistinctTextsOverManyRows) {
    ASSERT_TRUE(db->begin());
    for (int i = 0; i < 15000; ++i) {
        // Two thirds repeat 37 names; the rest are 5,000 distinct texts, more than are kept.
        const QString repeated = QStringLiteral("name%1").arg(i % 37);
        const QString distinct = QStringLiteral("value %1").arg(i * 7919 % 15000);
        ASSERT_TRUE(
            db->execute("insert into t (a, n, r) values (?, ?, ?)", {i % 3 == 0 ? distinct : repeated, i % 3, i}));
    }
    ASSERT_TRUE(db->commit());
    expectSameAsRecordSet("select a, n, r from t order by a");
    expectSameAsRecordSet("select 'v' || r, a from t");
}

TEST_F(RowReaderTest, ColumnsByNameIgnoringCase) {
    int calls = 0;
    ASSERT_TRUE(db->execute("insert into t (a) values ('x')"));
    EXPECT_TRUE(db->selectEach("select id, a as F_Nafn from t", {}, [&](RowReader& r) {
        EXPECT_EQ(r.columnIndex("ID"), 0);
        EXPECT_EQ(r.columnIndex("f_nafn"), 1);
        EXPECT_EQ(r.columnIndex("missing"), -1);
        EXPECT_TRUE(r.text(-1).isNull());
        EXPECT_TRUE(r.text(2).isNull());
        EXPECT_EQ(r.val(7), 0);
        ++calls;
    }));
    EXPECT_EQ(calls, 1);
}

TEST_F(RowReaderTest, FailuresAreReported) {
    int calls = 0;
    auto count = [&](RowReader&) { ++calls; };
    EXPECT_FALSE(db->selectEach("select * from missing", {}, count));
    EXPECT_TRUE(db->error());
    EXPECT_FALSE(db->selectEach("select * from t where id = ?", {}, count)) << "a parameter is missing";
    EXPECT_FALSE(db->selectEach("select 1; select 2", {}, count)) << "one statement at a time";
    // A step that fails after some rows were handed over.
    ASSERT_TRUE(db->execute("insert into t (n) values (1), (2), (-9223372036854775807)"));
    EXPECT_FALSE(db->selectEach("select abs(n - 1) from t order by id", {}, count));
    EXPECT_TRUE(db->error());
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(db->selectEach("select * from t where 0", {}, count));
    EXPECT_FALSE(db->error());
    EXPECT_TRUE(db->selectEach("", {}, count)) << "an empty statement has no rows";
    EXPECT_EQ(calls, 2);
    Database closed(dir.filePath("none.eyk"));
    EXPECT_FALSE(closed.selectEach("select 1", {}, count));
}

} // namespace
