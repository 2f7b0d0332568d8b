// eyk_webexport IN.eyk OUTDIR: writes the web site of a database into OUTDIR (made when missing),
// running the very pass the web export dialog starts, on a fiber, without a window. Prints the
// number of persons and the seconds taken; exits non-zero when the site could not be written.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

#include "framework/Database.h"
#include "console_ui.h"
#include "framework/UiServices.h"
#include "reports/EtHtmlThread.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"

int main(int argc, char** argv) {
    static const char kUsage[] = "IN.eyk OUTDIR";
    if (const int answered = headless::answerOptions(argc, argv, kUsage); answered >= 0) return answered;
    // Pictures (the logo, the main pictures' sizes) need the GUI part of Qt, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], kUsage);
        return 2;
    }
    const QFileInfo in(args[1]);
    if (!in.isFile()) {
        std::fprintf(stderr, "%s: no such database file\n", qPrintable(args[1]));
        return 1;
    }
    const QString out = QFileInfo(args[2]).absoluteFilePath();
    headless::ConsoleUi ui;
    framework::setUi(&ui);
    Module1::preferences = std::make_shared<EtPreferences>();
    // Read only: the file (and its folder) stay as they were, and a read-only file exports too.
    if (!headless::openDatabaseForReading(in.absoluteFilePath())) return 1;
    // The writer makes the site's folder once everything is read: a refused file, or one changed
    // while it was read, leaves no folder behind, and neither does a folder where SQLite keeps the
    // file's state.
    if (const QString refused = framework::openDatabaseFileOnPath(out); !refused.isEmpty()) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(framework::openDatabaseTargetText(refused)));
        Module1::db->close();
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    EtHtmlThread writer;
    writer.onFinished = [] { QCoreApplication::exit(0); };
    writer.start(out);
    app.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (Module1::db) Module1::db->close();
    framework::setUi(nullptr);
    if (!writer.finished || !writer.result.ok) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(writer.result.error));
        if (writer.result.picturesLeftOut > 0)
            std::fprintf(stderr, "%d pictures left out (not pictures)\n", writer.result.picturesLeftOut);
        return 1;
    }
    std::printf("%s: %d persons, %d pictures, %d left out (not pictures), %.3f s\n", qPrintable(out),
                writer.result.persons, writer.result.pictures, writer.result.picturesLeftOut, seconds);
    return 0;
}
