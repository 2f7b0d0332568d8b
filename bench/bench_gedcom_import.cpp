// The GEDCOM import with its window live: a generated file of 100,000 persons with families, dates,
// places, notes and sources, and Hasselblatt.ged (11,718 persons, Mac charset, CR line ends) when
// the test data are there. Each run opens the import window, chooses the file, presses OK and
// waits for both passes to end, while a 16 ms timer measures how long the event loop was kept
// from turning (the window's liveness). Reported: seconds, persons, the longest gap between timer
// ticks, and the process's peak resident memory. The GEDCOM file is written by eyk_gendb in its own
// process, so the peak is the import's.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench_util.h"
#include "imports/winGedcom.h"
#include "resources/Module1.h"

namespace {

QString g_generated;

double peakResidentMb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QString hasselblatt() {
    for (const char* up :
         {"/../shared/testdata/gedcom/Hasselblatt.ged", "/../../shared/testdata/gedcom/Hasselblatt.ged"}) {
        const QString path = QDir::cleanPath(QStringLiteral(EYK_SOURCE_DIR) + QLatin1String(up));
        if (QFileInfo(path).isFile()) return path;
    }
    return QString();
}

void importWithWindow(benchmark::State& state, const QString& gedcom) {
    if (gedcom.isEmpty()) {
        state.SkipWithError("no GEDCOM file");
        return;
    }
    int persons = 0;
    qint64 longestGap = 0;
    for (auto _ : state) {
        const QString target = benchutil::scratch().filePath("imported.eyk");
        QFile::remove(target);
        winGedcom window;
        window.show();
        window.chooseGedcomFile(gedcom);
        window.chooseDatabaseFile(target);
        QElapsedTimer sinceTick;
        qint64 gap = 0;
        QTimer ticker;
        ticker.setInterval(16);
        QObject::connect(&ticker, &QTimer::timeout, [&] { gap = std::max(gap, sinceTick.restart()); });
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        ticker.start();
        window.loka->click();
        while (window.job().running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(clock.elapsed() / 1000.0);
        ticker.stop();
        if (!window.job().succeeded()) state.SkipWithError(qPrintable(window.job().error()));
        persons = window.job().staging().persons->count();
        longestGap = std::max(longestGap, gap);
        if (Module1::db) Module1::db->close();
        Module1::db.reset();
        Module1::dbfile.reset();
    }
    state.counters["persons"] = persons;
    state.counters["longest_gap_ms"] = double(longestGap);
    state.counters["peak_rss_mb"] = peakResidentMb();
}

void BM_GedcomImportGenerated(benchmark::State& state) { importWithWindow(state, g_generated); }
BENCHMARK(BM_GedcomImportGenerated)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void BM_GedcomImportHasselblatt(benchmark::State& state) { importWithWindow(state, hasselblatt()); }
BENCHMARK(BM_GedcomImportHasselblatt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    static benchutil::QuietUi ui;
    return benchutil::runGuiBenchmarks(argc, argv, [] {
        framework::setUi(&ui);
        const int persons = benchutil::personsToGenerate(100000);
        g_generated = benchutil::scratch().filePath("generated.ged");
        QProcess gendb;
        gendb.start(QCoreApplication::applicationDirPath() + "/eyk_gendb",
                    {"--gedcom", g_generated, QString::number(persons), "7"});
        if (!gendb.waitForFinished(600000) || gendb.exitCode() != 0) {
            std::fprintf(stderr, "eyk_gendb failed\n");
            g_generated.clear();
        }
    });
}
