// JPEG decoding and encoding of a 24-megapixel picture through the plug-in boundary, side by side
// with the command-line tools djpeg and cjpeg of the same library on the same picture and settings.
// The tools' figures include starting the process and reading their input file; their output goes
// to /dev/null. The ratio of plug-in to tool is printed at the end.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "framework/JpegCodec.h"
#include "framework/PluginHost.h"

extern char** environ;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// One picture in the forms the two sides need: pixels in memory for the exporter, a PPM file for
// cjpeg, and both JPEG kinds as bytes for the importer and as files for djpeg. ok stays false
// until the setup has run to its end, and the benchmarks check it first.
struct Fixture {
    QTemporaryDir dir;
    framework::PicturePtr picture;
    QByteArray progressiveJpeg, baselineJpeg;
    QString ppmPath, progressivePath, baselinePath;
    bool ok = false;
};

// Runs a tool found through PATH and waits for it. True means a normal exit with status 0; a
// failed start, another exit status or death by a signal gives false.
bool runQuiet(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which outlive the call. The list must end with a
    // null pointer.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, which the fixture takes as failure for the
    // progressive JPEG.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A photograph-like picture: smooth gradients, edges and some sensor noise.
Fixture& fixture() {
    // The lambda runs once, on the first call, and later calls get the same object, even after a
    // failure. Callers fetch it before their timing loop, so the setup is not measured.
    static Fixture* f = [] {
        auto* fx = new Fixture;
        framework::loadPlugins();
        fx->picture = std::make_shared<framework::Picture>(kWidth, kHeight);
        fx->picture->image().setDotsPerMeterX(2835); // 72 dpi: the library's default density
        fx->picture->image().setDotsPerMeterY(2835);
        // The fixed seed yields the same noise, and so the same picture, on each run.
        std::mt19937 rng(1);
        QByteArray ppm =
            QByteArray("P6\n") + QByteArray::number(kWidth) + " " + QByteArray::number(kHeight) + "\n255\n";
        // The header's length is noted before the array grows by 6000 x 4000 x 3 = 72,000,000
        // bytes. The write pointer is taken after the resize, because growing may move the data.
        const qsizetype header = ppm.size();
        ppm.resize(header + qsizetype(kWidth) * kHeight * 3);
        uchar* out = reinterpret_cast<uchar*>(ppm.data()) + header;
        for (int y = 0; y < kHeight; ++y) {
            // Writing through QRgb needs an image format of 32 bits per pixel.
            QRgb* row = reinterpret_cast<QRgb*>(fx->picture->image().scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                // One noise value from 0 to 15 serves the three channels of a pixel.
                const int n = int(rng() & 15);
                // A ramp from left to right. The mask wraps instead of clamping: at x = 5999 the
                // ramp is 254, and with n = 15 the sum 269 becomes 13.
                const int r = (x * 255 / kWidth + n) & 255;
                // Addition binds tighter than ^, so the noise joins the 300-pixel column step
                // before the xor. At y = 2000, x = 600, n = 5 this is 127 ^ 85 = 42.
                const int g = ((y * 255 / kHeight) ^ ((x / 300) * 40) + n) & 255;
                // Diagonal bands 23 pixels wide, each 7 levels above the one before until the mask
                // wraps.
                const int b = (((x + y) / 23) * 7 + n) & 255;
                // The same three values go to the image and to the PPM bytes, so plug-in and cjpeg
                // compress identical pixels.
                row[x] = qRgb(r, g, b);
                *out++ = uchar(r);
                *out++ = uchar(g);
                *out++ = uchar(b);
            }
        }
        fx->ppmPath = fx->dir.filePath("p.ppm");
        fx->progressivePath = fx->dir.filePath("progressive.jpg");
        fx->baselinePath = fx->dir.filePath("baseline.jpg");
        QFile file(fx->ppmPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(ppm) != ppm.size()) return fx;
        // Closing flushes the buffered bytes before cjpeg opens the file.
        file.close();
        const std::string in = fx->ppmPath.toStdString();
        if (!runQuiet({"cjpeg", "-quality", "60", "-progressive", "-outfile", fx->progressivePath.toStdString(), in}) ||
            !runQuiet({"cjpeg", "-quality", "60", "-outfile", fx->baselinePath.toStdString(), in}))
            return fx;
        fx->progressiveJpeg = readFile(fx->progressivePath);
        fx->baselineJpeg = readFile(fx->baselinePath);
        fx->ok = !fx->progressiveJpeg.isEmpty() && framework::PluginHost::shared().hasClass("JpegImporter");
        return fx;
    }();
    return *f;
}

void decodePlugin(benchmark::State& state, bool progressive) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("no fixture (plug-in or cjpeg missing)");
    framework::JpegImporter importer;
    // The importer gets bytes already in memory, so reading the file is not part of its time.
    const QByteArray& data = progressive ? f.progressiveJpeg : f.baselineJpeg;
    for (auto _ : state) {
        framework::PicturePtr p = importer.OpenFromString(data);
        if (!p) return state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(p);
    }
}

void decodeDjpeg(benchmark::State& state, bool progressive) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("no fixture");
    const std::string in = (progressive ? f.progressivePath : f.baselinePath).toStdString();
    for (auto _ : state)
        if (!runQuiet({"djpeg", "-outfile", "/dev/null", in})) return state.SkipWithError("djpeg failed");
}

void encodePlugin(benchmark::State& state, bool progressive) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("no fixture");
    framework::JpegExporter exporter; // quality 60, baseline tables
    // Set once before the loop; the exporter is then reused for the iterations.
    exporter.setProgressive(progressive);
    for (auto _ : state) {
        QByteArray out = exporter.SaveToString(f.picture);
        if (out.isEmpty()) return state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out);
    }
}

void encodeCjpeg(benchmark::State& state, bool progressive) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("no fixture");
    // Built before the loop to keep it off the clock. Options come first and the input file last,
    // as cjpeg expects.
    std::vector<std::string> args{"cjpeg", "-quality", "60"};
    if (progressive) args.push_back("-progressive");
    args.insert(args.end(), {"-outfile", "/dev/null", f.ppmPath.toStdString()});
    for (auto _ : state)
        if (!runQuiet(args)) return state.SkipWithError("cjpeg failed");
}

// The captured flag selects progressive. Each plug-in run is followed by its tool counterpart, and
// both keep going for at least two seconds.
BENCHMARK_CAPTURE(decodePlugin, baseline, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(decodeDjpeg, baseline, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(decodePlugin, progressive, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(decodeDjpeg, progressive, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(encodePlugin, baseline, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(encodeCjpeg, baseline, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(encodePlugin, progressive, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(encodeCjpeg, progressive, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Pairs of plug-in and tool, measured alternately so both see the same machine load.
template <class F>
double seconds(F&& f) {
    // The steady clock is not moved by changes to the system time.
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void printRatios() {
    Fixture& f = fixture();
    if (!f.ok) return;
    framework::JpegImporter importer;
    framework::JpegExporter exporter;
    const std::string ppm = f.ppmPath.toStdString();
    struct Pair {
        const char* name;
        std::function<void()> plugin, tool;
    };
    // The lambdas hold references to the locals above, so the pairs must not outlive this
    // function.
    const std::vector<Pair> pairs = {
        {"decode baseline", [&] { importer.OpenFromString(f.baselineJpeg); },
         [&] {
             runQuiet({"djpeg", "-outfile", "/dev/null", f.baselinePath.toStdString()});
         }},
        {"decode progressive", [&] { importer.OpenFromString(f.progressiveJpeg); },
         [&] {
             runQuiet({"djpeg", "-outfile", "/dev/null", f.progressivePath.toStdString()});
         }},
        {"encode baseline",
         [&] {
             // Both encode pairs share one exporter, so each sets its mode before saving.
             exporter.setProgressive(false);
             exporter.SaveToString(f.picture);
         },
         [&] {
             runQuiet({"cjpeg", "-quality", "60", "-outfile", "/dev/null", ppm});
         }},
        {"encode progressive",
         [&] {
             exporter.setProgressive(true);
             exporter.SaveToString(f.picture);
         },
         [&] {
             runQuiet({"cjpeg", "-quality", "60", "-progressive", "-outfile", "/dev/null", ppm});
         }},
    };
    std::printf("\nSide by side, median of 7 alternating runs (plug-in / tool):\n");
    for (const Pair& p : pairs) {
        std::vector<double> a, b;
        for (int k = 0; k < 7; ++k) {
            a.push_back(seconds(p.plugin));
            b.push_back(seconds(p.tool));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        // After sorting seven values, index 3 is the median. Medians of 0.090 s and 0.100 s print
        // as 90.0 ms, 100.0 ms and ratio 0.90; below 1 the plug-in is faster.
        std::printf("  %-20s plug-in %7.1f ms   tool %7.1f ms   ratio %.2f\n", p.name, a[3] * 1e3, b[3] * 1e3,
                    a[3] / b[3]);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize takes its own flags out of argv, so anything left over is a mistake and ends the
    // run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs whatever benchmark filter was given, and builds the fixture itself if no benchmark has.
    printRatios();
    return 0;
}
