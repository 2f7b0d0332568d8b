// eyk_gendb [--gedcom] FILE [PERSONS] [SEED]: writes a synthetic family database of PERSONS persons
// (default 1000) and their facts to FILE, replacing it, for benchmarks, screenshots and trying the
// program out; with --gedcom a GEDCOM 5.5 file of the same persons instead.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "framework/Database.h"
#include "console_ui.h"
#include "framework/UiServices.h"
#include "resources/Module1.h"
#include "generator.h"

int main(int argc, char** argv) {
    static const char kUsage[] = "[--gedcom] FILE [PERSONS] [SEED]";
    if (const int answered = headless::answerOptions(argc, argv, kUsage, {"--gedcom"}); answered >= 0) return answered;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool gedcom = args.size() > 1 && args[1] == QLatin1String("--gedcom");
    if (gedcom) args.removeAt(1);
    if (args.size() < 2 || args.size() > 4) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], kUsage);
        return 2;
    }
    bool okN = true, okSeed = true;
    const int persons = args.size() > 2 ? args[2].toInt(&okN) : 1000;
    const unsigned seed = args.size() > 3 ? args[3].toUInt(&okSeed) : 1;
    if (!okN || persons < 1 || !okSeed) {
        std::fprintf(stderr, "PERSONS must be a number above 0 and SEED a number\n");
        return 2;
    }
    headless::ConsoleUi ui;
    framework::setUi(&ui);
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    const auto s =
        gedcom ? benchgen::generateGedcom(path, persons, seed) : benchgen::generateDatabase(path, persons, seed);
    if (Module1::db) Module1::db->close(); // the file stands alone (no -wal file left)
    framework::setUi(nullptr);
    if (!s.ok) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(s.error));
        return 1;
    }
    std::printf(
        "%s: %d persons, %d marriages, %d residences, %d sources, %d information items, %d media items, "
        "%d picture tags\n",
        qPrintable(path), s.persons, s.marriages, s.residences, s.sources, s.information, s.media, s.tags);
    return 0;
}
