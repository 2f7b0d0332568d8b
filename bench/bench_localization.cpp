// Cost of a localised text after its first use, with and without a translation file in use.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "framework/FolderItem.h"
#include "framework/Localization.h"
#include "resources/Tungumal.h"

namespace {

// Times fetching a localised text in three ways: a constant in English, a constant translated from
// a file, and a direct lookup by key. All of them work on the same shared translation state, so
// each benchmark sets that state before its loop starts. The English ones reset it, and the
// translated one writes and loads a file of its own.
void BM_ConstantAfterFirstUse(benchmark::State& state) {
    framework::resetLocalization();
    // This call takes the first-use cost outside the loop.
    benchmark::DoNotOptimize(Tungumal::kCancel());
    for (auto _ : state) {
        QString s = Tungumal::kCancel();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_ConstantAfterFirstUse);

void BM_TranslatedConstantAfterFirstUse(benchmark::State& state) {
    QTemporaryDir dir;
    QFile f(dir.path() + "/de.strings");
    f.open(QIODevice::WriteOnly);
    for (const auto& [key, english] : Tungumal::allTexts()) f.write(QByteArray(key) + "=" + english + " (de)\n");
    // Closing flushes the buffered lines, so the loader, which is given only the name, finds the
    // whole file.
    f.close();
    framework::loadStringsFile(f.fileName());
    benchmark::DoNotOptimize(Tungumal::kYouCanNotUndoThisOperation());
    for (auto _ : state) {
        QString s = Tungumal::kYouCanNotUndoThisOperation();
        benchmark::DoNotOptimize(s);
    }
    // The loaded translations would otherwise outlive this function and its temporary file.
    framework::resetLocalization();
}
BENCHMARK(BM_TranslatedConstantAfterFirstUse);

// The first call after the table is replaced: one hash lookup and a string copy.
void BM_LookupWithoutCache(benchmark::State& state) {
    framework::resetLocalization();
    const QString key = QStringLiteral("Tungumal.kCancel"), english = QStringLiteral("Cancel");
    for (auto _ : state) {
        QString s = framework::localizedString(key, english);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_LookupWithoutCache);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
