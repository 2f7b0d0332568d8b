// eyk_gedexport IN.eyk OUT.ged: writes the database IN.eyk as the GEDCOM file OUT.ged through the
// very pass of the export window (on a fiber, without a window), and tells how many persons,
// families and sources it wrote and how long it took. Exits non-zero on failure.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

#include "framework/Database.h"
#include "framework/Thread.h"
#include "console_ui.h"
#include "framework/UiServices.h"
#include "reports/GedcomExport.h"
#include "resources/Module1.h"

int main(int argc, char** argv) {
    static const char kUsage[] = "IN.eyk OUT.ged";
    if (const int answered = headless::answerOptions(argc, argv, kUsage); answered >= 0) return answered;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], kUsage);
        return 2;
    }
    const QFileInfo in(args[1]);
    if (!in.isFile()) {
        std::fprintf(stderr, "%s: no such database file\n", qPrintable(args[1]));
        return 2;
    }
    headless::ConsoleUi ui;
    framework::setUi(&ui);
    // Read only: the file (and its folder) stay as they were, and a read-only file exports too.
    if (!headless::openDatabaseForReading(in.absoluteFilePath())) return 1;

    QElapsedTimer clock;
    clock.start();
    GedcomExport::Result result;
    framework::FunctionThread fiber([&] { result = GedcomExport().run(QFileInfo(args[2]).absoluteFilePath()); });
    fiber.priority = 5;
    fiber.onFinished = [] { QCoreApplication::quit(); };
    fiber.Run();
    app.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;

    Module1::db->close();
    framework::setUi(nullptr);
    if (!result.ok) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%s: %d persons, %d families, %d sources, %.2f seconds\n", qPrintable(args[2]), result.persons,
                result.families, result.sources, seconds);
    return ui.messages > 0 ? 1 : 0;
}
