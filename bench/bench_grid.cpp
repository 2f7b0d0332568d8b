// The styled grid with 100,000 rows: filling it, sorting it by a header click, painting a screenful.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench_util.h"
#include "widgets/CGridSort.h"

namespace {

constexpr int kRows = 100000;

// The row generator picks with rng() % 15 here and rng() % 10 in kLast, so both moduli must follow
// the array lengths if names are added or removed.
const char* const kFirst[] = {"Anna",    "Jón",    "Guðrún",   "Sigurður", "Kristín",   "Ólafur", "Helga", "Einar",
                              "Margrét", "Magnús", "Sigríður", "Gunnar",   "Ingibjörg", "Björn",  "Elín"};
const char* const kLast[] = {"Jónsson",        "Jónsdóttir", "Sigurðsson",  "Sigurðardóttir", "Guðmundsson",
                             "Guðmundsdóttir", "Ólafsson",   "Ólafsdóttir", "Einarsson",      "Einarsdóttir"};

// A fixed seed gives the same rows from run to run, so timings stay comparable. The callers pass
// different seeds.
std::vector<framework::StyleGridRowPtr> makeRows(framework::StyleGrid* grid, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<framework::StyleGridRowPtr> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        auto r = std::make_shared<framework::StyleGridRow>(grid);
        // 15 x 10 x 1000 gives 150,000 possible texts for 100,000 rows, so long shared beginnings
        // and ties are part of the sort's work.
        r->cell(1).text = QString::fromUtf8(kFirst[rng() % 15]) + ' ' + QString::fromUtf8(kLast[rng() % 10]) + ' ' +
                          QString::number(rng() % 1000);
        // Years run from 1700 to 2019. Days stop at 28, so the date exists in every month,
        // February included.
        const int year = 1700 + int(rng() % 320), month = 1 + int(rng() % 12), day = 1 + int(rng() % 28);
        r->cell(2).text = QString::number(year);
        // The cell shows the year alone, but its key holds the full date: two rows showing 1850
        // can still differ by month and day.
        r->cell(2).sortDate = framework::StyleGridCell::dateKey(year, month, day);
        r->cell(3).text = QStringLiteral("Reykjavík");
        r->cell(4).text = QString::number(rng() % 100);
        rows.push_back(std::move(r));
    }
    return rows;
}

std::unique_ptr<CGridSort> makeGrid() {
    auto g = std::make_unique<CGridSort>();
    g->setColumnCount(4);
    g->setColumnWidth1(1, 300);
    g->setColumnWidth1(2, 80);
    g->setColumnWidth1(3, 200);
    g->setColumnWidth1(4, 60);
    g->setColumnCellFactoryID(4, 20);
    g->resize(800, 600);
    g->show();
    // Lets the window appear and settle before a caller starts its clock.
    QApplication::processEvents();
    return g;
}

// Rows appended one by one with drawing switched off, shown in one change.
void BM_GridFill100k(benchmark::State& state) {
    auto g = makeGrid();
    for (auto _ : state) {
        // Emptying the grid and building fresh rows stay off the clock; pending events are handled
        // before it resumes.
        state.PauseTiming();
        g->removeAllRows();
        auto rows = makeRows(g.get(), 1);
        QApplication::processEvents();
        state.ResumeTiming();
        g->setDrawingEnabled(false);
        for (auto& r : rows) g->appendRow(r);
        g->setDrawingEnabled(true);
        // Handling events inside the timed part makes the repaint count as part of the fill.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GridFill100k)->Unit(benchmark::kMillisecond);

// A click on the header of `column` over shuffled rows.
void sortByHeaderClick(benchmark::State& state, unsigned seed, int column, int kind = -1) {
    auto g = makeGrid();
    if (kind >= 0) g->setColumnCellFactoryID(column, kind);
    auto rows = makeRows(g.get(), seed);
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the shuffled order back and resets the indicator, so an iteration does not sort
        // what the one before it left sorted.
        g->setRows(rows);
        g->setSortIndicatorColumn(0);
        QApplication::processEvents();
        state.ResumeTiming();
        g->Event_ColumnHeaderClick(column);
        QApplication::processEvents();
    }
}

// By a text column.
void BM_GridSortByHeaderClick100k(benchmark::State& state) { sortByHeaderClick(state, 2, 1); }
BENCHMARK(BM_GridSortByHeaderClick100k)->Unit(benchmark::kMillisecond);

// The same by a numeric column.
void BM_GridNumericSortByHeaderClick100k(benchmark::State& state) { sortByHeaderClick(state, 3, 4); }
BENCHMARK(BM_GridNumericSortByHeaderClick100k)->Unit(benchmark::kMillisecond);

// The same by a column of dates.
void BM_GridDateSortByHeaderClick100k(benchmark::State& state) {
    sortByHeaderClick(state, 5, 2, framework::StyleGridRowSink::dateCells);
}
BENCHMARK(BM_GridDateSortByHeaderClick100k)->Unit(benchmark::kMillisecond);

// One screenful (800 by 600) of a grid of 100,000 rows scrolled to the middle.
void BM_GridPaintScreenful(benchmark::State& state) {
    auto g = makeGrid();
    g->setRows(makeRows(g.get(), 4));
    // Model rows count from 0, so this is row 50,000. The scroll is settled before rendering is
    // timed.
    g->scrollTo(g->gridModel()->index(kRows / 2, 0));
    QApplication::processEvents();
    benchutil::renderEachIteration(state, *g);
}
BENCHMARK(BM_GridPaintScreenful)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchutil::runGuiBenchmarks(argc, argv); }
