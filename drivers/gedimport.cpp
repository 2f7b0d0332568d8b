// eyk_gedimport IN.ged OUT.eyk [ENCODING]: runs the GEDCOM import's reading and saving passes on
// their threads without a window, and prints what they did. ENCODING is one of the import window's
// entry texts (MacRoman … ISOLatin1, ANSEL or Windows-1252); when left out, the one the file names (byte-order
// mark, zero bytes of UTF-16, or its CHAR line), else UTF8. OUT must not exist yet.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

#include "console_ui.h"
#include "framework/UiServices.h"
#include "imports/GedcomImportJob.h"
#include "resources/Module1.h"

namespace {
class Driver : public GedcomImportView {
public:
    void readingDone(const GedcomReader::Counts&) override { m_readSeconds = m_clock.elapsed() / 1000.0; }
    void importDone(bool ok, const QString& error) override {
        m_done = true;
        m_ok = ok;
        m_error = error;
        QCoreApplication::exit(0);
    }
    QElapsedTimer m_clock;
    double m_readSeconds = 0;
    bool m_done = false, m_ok = false;
    QString m_error;
};
} // namespace

int main(int argc, char** argv) {
    static const char kUsage[] = "IN.ged OUT.eyk [ENCODING]";
    if (const int answered = headless::answerOptions(argc, argv, kUsage); answered >= 0) return answered;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 4) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], kUsage);
        return 2;
    }
    const QString in = QFileInfo(args[1]).absoluteFilePath();
    const QString out = QFileInfo(args[2]).absoluteFilePath();
    // Without a named encoding the file is read in the one it names, as the import window
    // preselects it.
    GedcomCharsets::Encoding encoding = GedcomCharsets::Encoding::UTF8;
    if (args.size() == 4) {
        const auto e = GedcomCharsets::encodingOfEntry(args[3]);
        if (!e) {
            std::fprintf(stderr, "ENCODING must be one of: %s\n",
                         qPrintable(GedcomCharsets::entryTexts().join(QLatin1String(", "))));
            return 2;
        }
        encoding = *e;
    } else {
        encoding = GedcomCharsets::detectFile(in).value_or(GedcomCharsets::Encoding::UTF8);
    }
    if (!QFileInfo(in).isFile()) {
        std::fprintf(stderr, "%s: no such file\n", qPrintable(in));
        return 1;
    }
    if (QFileInfo::exists(out)) {
        std::fprintf(stderr, "%s exists already: the import writes a new database only\n", qPrintable(out));
        return 1;
    }
    headless::ConsoleUi ui;
    framework::setUi(&ui);
    Driver driver;
    int persons = 0, families = 0, loops = 0;
    double seconds = 0;
    {
        GedcomImportJob job(&driver);
        driver.m_clock.start();
        job.start(in, out, encoding);
        while (!driver.m_done && job.running()) app.exec();
        persons = job.staging().persons->count();
        families = job.counts().families;
        loops = job.staging().parentLoops;
        seconds = job.seconds();
    }
    if (Module1::db) Module1::db->close();
    framework::setUi(nullptr);
    if (!driver.m_ok) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(driver.m_error));
        return 1;
    }
    std::printf(
        "%s: %d persons, %d families, %d parent links left out (loops), %.2f seconds (reading %.2f, saving "
        "%.2f)\n",
        qPrintable(out), persons, families, loops, seconds, driver.m_readSeconds, seconds - driver.m_readSeconds);
    return 0;
}
