// libFuzzer target: arbitrary bytes through JpegImporter.OpenFromString, across the real plug-in
// boundary. Every input must come back cleanly with every host object and string released.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "framework/JpegCodec.h"
#include "framework/PluginHost.h"

namespace {
framework::PluginHost* gHost = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gHost = new framework::PluginHost();
    const framework::PluginLoadResult r = gHost->load(QStringLiteral(FUZZ_PLUGIN_PATH));
    if (!r.loaded || !gHost->hasClass(QStringLiteral("JpegImporter"))) {
        std::fprintf(stderr, "cannot load %s: %s\n", FUZZ_PLUGIN_PATH, qPrintable(r.error));
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        framework::JpegImporter importer(gHost->create(QStringLiteral("JpegImporter")));
        framework::PicturePtr p =
            importer.OpenFromString(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (p && (p->width() <= 0 || p->height() <= 0)) std::abort();
        // Touch the pixels: they must be readable memory of the stated size.
        if (p) {
            uint32_t sum = 0;
            const QImage& img = p->image();
            for (int y = 0; y < img.height(); y += 1 + img.height() / 8)
                sum += reinterpret_cast<const uint32_t*>(img.constScanLine(y))[img.width() - 1];
            asm volatile("" : : "r"(sum));
        }
    }
    if (framework::livePluginObjects() != 0 || framework::livePluginStrings() != 0) {
        std::fprintf(stderr, "host objects leaked: %d objects, %d strings\n", framework::livePluginObjects(),
                     framework::livePluginStrings());
        std::abort();
    }
    return 0;
}
