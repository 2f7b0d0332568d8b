// Reading a large person table: the database layer's record set against a bare SQLite loop.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <array>
#include <string>
#include <vector>

#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/UiServices.h"
#include "model/EtDB.h"
#include "resources/Module1.h"

namespace {

// Both the number of rows written and the count the reading benchmarks check against, so a select
// that fails or stops early is reported as an error and not as a fast run.
constexpr int kRows = 100000;
// Must equal the number of columns in kCreate: it sizes the row struct and bounds the cell loops
// over "select *".
constexpr int kColumns = 24;

const char* kCreate =
    "create table person (id integer primary key, f_nafn varchar, s_nafn varchar, f_dagur varchar, "
    "f_manudur varchar, f_ar varchar, d_dagur varchar, d_manudur varchar, d_ar varchar, modir integer, "
    "fadir integer, f_stadur varchar, d_stadur varchar, memo text, nobilitytitle varchar, nickname varchar, "
    "maidenname varchar, suffix varchar, emailprivate varchar, emailwork varchar, phonenumber varchar, "
    "gsmnumber varchar, pagernumber varchar, sex varchar)";

// One database of kRows persons with text in every column, made once per run.
const QString& databasePath() {
    // Both statics live until the program ends, so the returned reference stays valid and the
    // directory is removed at exit.
    static QTemporaryDir dir;
    static QString path;
    // The first caller pays for making the file. Callers ask for the path before their timing
    // loop, so that cost stays out of the results.
    if (!path.isEmpty()) return path;
    path = dir.filePath("bench.eyk");
    framework::Database db(path);
    db.createDatabaseFile();
    db.execute(kCreate);
    const QStringList given{"Anna", "Jón", "Guðrún", "Sigurður", "Kristín", "Ólafur", "Margrét", "Einar"};
    const QStringList family{"Jónsdóttir", "Sigurðsson", "Ólafsdóttir", "Einarsson", "Smith", "Müller"};
    const QStringList places{"Reykjavík", "Akureyri", "Ísafjörður", "Bergen", "Winnipeg"};
    // One transaction around all the inserts; otherwise SQLite would commit each row by itself,
    // which is far slower.
    db.begin();
    for (int i = 1; i <= kRows; ++i) {
        QVariantList v;
        // The values follow the column order of kCreate, since the insert names no columns. Row 1
        // is Jón Sigurðsson, born 2.2.1801; row 3 has modir 1 and fadir 2. The first rows get 0
        // where no earlier row exists. Days stop at 28, so every date is valid in any month.
        v << i << given[i % given.size()] << family[i % family.size()] << QString::number(i % 28 + 1)
          << QString::number(i % 12 + 1) << QString::number(1800 + i % 220) << ""
          << ""
          << "" << (i > 2 ? i - 2 : 0) << (i > 1 ? i - 1 : 0) << places[i % places.size()] << ""
          << (i % 10 == 0 ? "Farmer at the old homestead; moved west in later life." : "") << ""
          << ""
          << ""
          << "" << QString("person%1@example.org").arg(i) << ""
          << "555 0100"
          << ""
          << "" << QString::number(i % 2);
        db.execute("insert into person values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", v);
    }
    db.commit();
    return path;
}

void BM_SelectIntoRecordSet(benchmark::State& state) {
    framework::Database db(databasePath());
    db.connect();
    for (auto _ : state) {
        auto rs = db.select("select * from person");
        if (rs->recordCount() != kRows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rs);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SelectIntoRecordSet)->Unit(benchmark::kMillisecond);

// The lower bound: SQLite's own loop copying every cell into plain structs of std::string.
void BM_BareSqliteIntoStructs(benchmark::State& state) {
    sqlite3* db = nullptr;
    // Opened without the create flag, so a missing file is an error and not a new empty database.
    sqlite3_open_v2(databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    struct Row {
        std::array<std::string, kColumns> cells;
    };
    for (auto _ : state) {
        // Declared inside the loop, so freeing the rows is part of the measured time.
        std::vector<Row> rows;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select * from person", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row r;
            for (int i = 0; i < kColumns; ++i) {
                // The text is asked for before its length: for the integer columns this call makes
                // the conversion, and the byte count then refers to the converted text. The
                // pointer is good only until the next step, hence the copy. A NULL cell gives a
                // null pointer and leaves the string empty.
                const unsigned char* t = sqlite3_column_text(st, i);
                if (t) r.cells[size_t(i)].assign(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, i)));
            }
            rows.push_back(std::move(r));
        }
        sqlite3_finalize(st);
        if (rows.size() != size_t(kRows)) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareSqliteIntoStructs)->Unit(benchmark::kMillisecond);

// SQLite alone: stepping through the rows and asking for every cell's text, keeping nothing.
void BM_BareSqliteStepOnly(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select * from person", -1, &st, nullptr);
        size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < kColumns; ++i) {
                // The result is dropped, but the call still makes SQLite produce the text,
                // including the conversion of integers.
                sqlite3_column_text(st, i);
                bytes += size_t(sqlite3_column_bytes(st, i));
            }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareSqliteStepOnly)->Unit(benchmark::kMillisecond);

// What a list load does after the select: walk every row and read fields by name.
void BM_WalkRecordSetByName(benchmark::State& state) {
    framework::Database db(databasePath());
    db.connect();
    // Selected once, outside the loop, so only the walk and the field lookups are timed.
    auto rs = db.select("select * from person");
    for (auto _ : state) {
        // 64 bits are needed: the ids alone add up to 5,000,050,000 over 100,000 rows.
        qint64 sum = 0;
        qsizetype chars = 0;
        // Each pass leaves the record set at its end, so it has to be rewound first.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            sum += rs->fieldInt("id") + rs->fieldInt("fadir") + rs->fieldInt("modir");
            chars += rs->field("f_nafn").size() + rs->field("s_nafn").size() + rs->field("F_AR").size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WalkRecordSetByName)->Unit(benchmark::kMillisecond);

// Bulk insert of records of named columns inside one transaction (an import's pattern).
void BM_InsertRecordsInTransaction(benchmark::State& state) {
    QTemporaryDir dir;
    framework::Database db(dir.filePath("insert.eyk"));
    db.createDatabaseFile();
    db.execute(kCreate);
    for (auto _ : state) {
        db.begin();
        for (int i = 0; i < 10000; ++i) {
            // No id is set, so SQLite numbers the rows and repeated iterations don't collide. The
            // table keeps growing by 10,000 rows per iteration. The parent numbers need not exist,
            // as kCreate declares no foreign keys.
            framework::DatabaseRecord r;
            r.setColumn("f_nafn", "Anna");
            r.setColumn("s_nafn", "Jónsdóttir");
            r.setColumn("f_ar", "1905");
            r.setIntegerColumn("fadir", i);
            r.setIntegerColumn("modir", i + 1);
            db.insertRecord("person", r);
        }
        db.commit();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_InsertRecordsInTransaction)->Unit(benchmark::kMillisecond);

// Connecting to the file of kRows persons: the connection alone, and the facade's connect, which
// first looks at the file through a read-only connection (our tables, SQLite's quick check of
// every page) and then brings the schema up to date.
void BM_ConnectOnly(benchmark::State& state) {
    const QString path = databasePath();
    for (auto _ : state) {
        // Made and destroyed in each iteration, so the time covers letting go of the connection
        // too.
        framework::Database db(path);
        if (!db.connect()) state.SkipWithError("no connection");
    }
}
BENCHMARK(BM_ConnectOnly)->Unit(benchmark::kMillisecond);

// Collects messages where a real interface would show them, so nothing waits for a click and the
// benchmark can tell whether connecting raised any.
struct SilentUi : framework::UiServices {
    void messageBox(const QString& text) override { messages << text; }
    void beep() override {}
    void quit() override {}
    void setMainWindowTitle(const QString& t) override { title = t; }
    QString mainWindowTitle() const override { return title; }
    QStringList messages;
    QString title;
};

void BM_FacadeConnect(benchmark::State& state) {
    const QString path = databasePath();
    SilentUi ui;
    framework::setUi(&ui);
    for (auto _ : state) {
        Module1::db.reset(); // closed, as when another file is opened
        // EtDB takes no arguments: its constructor works from this global and leaves the
        // connection in Module1::db, which was emptied just before.
        Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
        EtDB connect;
        if (!Module1::db->isConnected() || !ui.messages.isEmpty()) state.SkipWithError("not connected silently");
    }
    // The globals outlive this function, so they are emptied here, and the interface pointer is
    // cleared before the local ui goes out of scope.
    Module1::db.reset();
    Module1::dbfile.reset();
    Module1::lndvdb.reset();
    framework::setUi(nullptr);
}
BENCHMARK(BM_FacadeConnect)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies a main that runs the benchmarks registered above; no Qt application object is created.
BENCHMARK_MAIN();
