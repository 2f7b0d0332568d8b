// Person pictures: the 40-pixel thumbnail of a 24-megapixel JPEG file, and a hit in the picture cache.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "model/EtDB.h"
#include "bench_util.h"
#include "framework/FolderItem.h"
#include "framework/JpegCodec.h"
#include "framework/PluginHost.h"
#include "framework/TextUtil.h"
#include "resources/Module1.h"
#include "widgets/PictureCache.h"

namespace {

using benchutil::scratch;

// A 6000 by 4000 photograph-like JPEG (gradients and shapes, so it does not compress to nothing).
QString bigJpeg() {
    // The path is kept for the life of the process, so the picture is drawn and encoded at the
    // first call only and both thumbnail benchmarks read the same file.
    static QString path;
    if (!path.isEmpty()) return path;
    QImage img(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Masking with 255 wraps each channel back into a byte: at x = 37, y = 0 the red value is
        // 259 & 255 = 3, so the ramps keep restarting across the picture.
        for (int x = 0; x < img.width(); ++x) line[x] = qRgb((x * 7 + y) & 255, (y * 3) & 255, ((x ^ y) * 5) & 255);
    }
    QPainter p(&img);
    for (int i = 0; i < 200; ++i) {
        p.setBrush(QColor((i * 37) & 255, (i * 91) & 255, (i * 53) & 255));
        p.drawEllipse((i * 997) % 6000, (i * 613) % 4000, 300, 200);
    }
    // The painter has to let go of the image before it is encoded.
    p.end();
    path = scratch().filePath("big.jpg");
    img.save(path, "JPEG", 85);
    return path;
}

void BM_Thumbnail40Of24Megapixels(benchmark::State& state) {
    // Fetched before the loop, so that drawing and encoding the source picture is not timed.
    const QString path = bigJpeg();
    for (auto _ : state) {
        framework::PicturePtr t = Module1::thumbnailFromFile(path, 40);
        // The 40 passed above is a height, so the height is what is checked; the width follows
        // from the picture.
        if (!t || t->height() != 40) state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_Thumbnail40Of24Megapixels)->Unit(benchmark::kMillisecond);

// For comparison: the whole picture decoded, then scaled.
void BM_Thumbnail40Of24MegapixelsFullDecode(benchmark::State& state) {
    const QString path = bigJpeg();
    for (auto _ : state) {
        framework::PicturePtr full = framework::Picture::open(path);
        framework::PicturePtr t = Module1::resizePic(full, 40);
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_Thumbnail40Of24MegapixelsFullDecode)->Unit(benchmark::kMillisecond);

void BM_PictureCacheHit(benchmark::State& state) {
    // Static, so that the object outlives this call while setUi holds its address.
    static benchutil::QuietUi ui;
    framework::setUi(&ui);
    framework::loadPlugins();
    // The file has to be named before EtDB is constructed, because that is what connects
    // Module1::db, used from begin() onwards.
    Module1::lndvdb = std::make_shared<framework::FolderItem>(scratch().filePath("bench.eyk"));
    EtDB connect;
    framework::JpegExporter exporter;
    if (!exporter.isAvailable()) {
        state.SkipWithError("the JPEG plug-in is not loaded");
        return;
    }
    // A cache of a few thousand pictures, the one looked up among them.
    Module1::db->begin();
    auto pic = std::make_shared<framework::Picture>(137, 182);
    pic->image().fill(QColor(120, 80, 40));
    // Quoted-printable is plain ASCII, so the JPEG bytes pass through fromLatin1 and a text column
    // unchanged.
    const QString text = QString::fromLatin1(framework::encodeQuotedPrintable(exporter.SaveToString(pic)));
    for (int i = 0; i < 3000; ++i) {
        framework::DatabaseRecord rec;
        // The name is the lookup key: i = 1500 gives the path asked for in the timed loop, from
        // the middle of the rows.
        rec.setColumn("name", QString("/photos/person%1.jpg").arg(i));
        rec.setColumn("picture", text);
        Module1::db->insertRecord("pictures", rec);
    }
    // One transaction around all 3000 rows spares a commit for each of them.
    Module1::db->commit();
    for (auto _ : state) {
        framework::PicturePtr p = Module1::getPictureFromDatabase("/photos/person1500.jpg");
        if (!p) state.SkipWithError("cache miss");
        benchmark::DoNotOptimize(p.get());
    }
    framework::setUi(nullptr);
}
BENCHMARK(BM_PictureCacheHit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return benchutil::runGuiBenchmarks(argc, argv); }
