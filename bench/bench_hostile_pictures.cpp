// What hostile picture files cost: a progressive JPEG that declares 16384 x 16384 pixels with 999
// scans (the scan bomb) and a JPEG header that declares 65500 x 65500 (the huge header), each read
// once by every way the program reads a picture, each in a process of its own; also a grey one of
// 4096 x 4096 pixels and 1000 scans, whose scans a stream (not walked beforehand) decodes up to the
// limit on pixels times scans. Printed per read:
// the wall time of the read, what the process held before it, and the process's peak resident
// memory. A timed program (no Google Benchmark loop: one read is the cost).
//   bench_hostile_pictures [folder]     (writes the two files there; default a scratch folder)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "bench_util.h"
#include "framework/FolderItem.h"
#include "framework/JpegCodec.h"
#include "framework/PluginHost.h"
#include "resources/Module1.h"
#include "tests/hostile_jpeg.h"
#include "widgets/PictureCache.h"
#include "widgets/pictureViewer.h"

extern char** environ;

namespace {

const char* const kPaths[] = {"drawing thread", "thumbnail",    "Picture::open",
                              "plug-in string", "plug-in file", "plug-in stream"};

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Reads `file` once by path `kind`; whether a picture came.
bool readOnce(const QString& kind, const QString& file) {
    if (kind == "drawing thread") {
        // The picture cache's miss: a saved person whose main picture is the file.
        Module1::db->execute(QStringLiteral("insert into person (f_nafn, s_nafn) values ('A', 'B')"));
        const int id = int(Module1::db->lastRowId());
        Module1::db->execute(
            QStringLiteral("insert into midill (perstengsl, skra, tegund, adalmynd) values (?, ?, '0', '1')"),
            {id, file});
        auto person = std::make_shared<EtPerson>();
        person->setId(id);
        pictureViewer viewer;
        Module1::teiknaACanvas(person, nullptr, nullptr, true, &viewer);
        while (Module1::runningDrawingThreads() > 0) QApplication::processEvents(QEventLoop::AllEvents, 10);
        auto rs = Module1::db->select(QStringLiteral("select id from pictures where name = ?"), {file});
        return rs && rs->recordCount() > 0; // stored: the file itself was shown
    }
    if (kind == "thumbnail") return bool(Module1::thumbnailFromFile(file, 40));
    if (kind == "Picture::open") return bool(framework::Picture::open(file));
    framework::JpegImporter importer;
    if (!importer.isAvailable()) {
        std::fprintf(stderr, "the JPEG plug-in is not loaded\n");
        std::exit(1);
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = f.readAll();
    if (kind == "plug-in string") return bool(importer.OpenFromString(data));
    if (kind == "plug-in file") return bool(importer.OpenFromFile(std::make_shared<framework::FolderItem>(file)));
    qsizetype pos = 0;
    auto stream = std::make_shared<framework::PluginMethodObject>();
    stream->addMethod("EOF() as Boolean", [&](const auto&) -> framework::PluginValue { return pos >= data.size(); });
    stream->addMethod("Read(count as Integer) as String", [&](const auto& a) -> framework::PluginValue {
        QByteArray piece = data.mid(pos, framework::pluginInt(a[0]));
        pos += piece.size();
        return piece;
    });
    return bool(importer.OpenFromStream(stream));
}

int child(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString kind = QString::fromLocal8Bit(argv[2]), file = QString::fromLocal8Bit(argv[3]);
    const QString scratch = QString::fromLocal8Bit(argv[4]);
    benchutil::QuietUi ui;
    framework::setUi(&ui);
    framework::loadPlugins();
    Module1::lndvdb = std::make_shared<framework::FolderItem>(QDir(scratch).filePath(kind + ".eyk"));
    EtDB connect;
    const long before = peakKb();
    QElapsedTimer t;
    t.start();
    const bool shown = readOnce(kind, file);
    const qint64 ms = t.elapsed();
    std::printf("%-18s %-14s %8lld ms  %-8s  before %5ld MB", qPrintable(QFileInfo(file).fileName()), qPrintable(kind),
                static_cast<long long>(ms), shown ? "shown" : "refused", before / 1024);
    std::fflush(stdout);
    Module1::db.reset();
    framework::setUi(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--read") == 0) return child(argc, argv);

    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    QDir().mkpath(folder);
    const struct {
        const char* name;
        QByteArray data;
    } files[] = {{"scan-bomb.jpg", hostile::jpeg(16384, 16384, 999, true)},
                 {"huge-header.jpg", hostile::jpeg(65500, 65500, 1, false)},
                 {"grey-scan-bomb.jpg", hostile::jpeg(4096, 4096, 1000, true, 1)}};
    for (const auto& f : files) {
        QFile out(QDir(folder).filePath(f.name));
        if (!out.open(QIODevice::WriteOnly) || out.write(f.data) != f.data.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
        std::printf("%s: %lld bytes\n", f.name, static_cast<long long>(f.data.size()));
    }
    for (const auto& f : files) {
        for (const char* kind : kPaths) {
            std::string self = argv[0], file = QDir(folder).filePath(f.name).toStdString();
            std::string scratch = tmp.path().toStdString();
            std::vector<char*> args{
                self.data(), const_cast<char*>("--read"), const_cast<char*>(kind), file.data(), scratch.data(),
                nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, args.data(), environ) != 0) return 1;
            int status = 0;
            rusage u{};
            wait4(pid, &status, 0, &u);
            std::printf("  peak %5ld MB\n", u.ru_maxrss / 1024);
        }
    }
    return 0;
}
