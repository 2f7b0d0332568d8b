// eyk_treeshow IN.eyk TYPE PERSON [GENERATIONS [OPTIONS]]: opens the graphic tree window of one
// person of a database, as the main window's tree commands do (TYPE 0 descendants, 1 ancestors,
// 2 pedigree, 3 family, 4 pyramid; 5 generations unless given), for looking at trees and taking
// screenshots. With OPTIONS "dialog" the tree options dialog opens instead. Exits when the window
// is closed.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>

#include "console_ui.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/WidgetUi.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "treeviewer/winNidjarGrafik.h"
#include "treeviewer/winTreeController.h"

int main(int argc, char** argv) {
    static const char kUsage[] = "IN.eyk TYPE PERSON [GENERATIONS [dialog]]";
    // Answered before a window system is needed.
    if (const int answered = headless::answerOptions(argc, argv, kUsage); answered >= 0) return answered;
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], kUsage);
        return 2;
    }
    const QFileInfo in(args[1]);
    if (!in.isFile()) {
        std::fprintf(stderr, "%s: no such database file\n", qPrintable(args[1]));
        return 1;
    }
    framework::setDefaultUi(&framework::widgetUi());
    Module1::preferences = std::make_shared<EtPreferences>();
    Module1::lndvdb = std::make_shared<framework::FolderItem>(in.absoluteFilePath());
    { EtDB connect; }
    EtPersonuListi one(QStringLiteral("select * from person where id=?"), {args[3].toInt()});
    const EtPersonPtr person = one.get(1);
    if (!person) {
        std::fprintf(stderr, "no person %s\n", qPrintable(args[3]));
        return 1;
    }
    const int generations = args.size() > 4 ? args[4].toInt() : 5;
    if (args.size() > 5 && args[5] == QLatin1String("dialog")) {
        winTreeController::instance()->init(person);
    } else {
        auto* w = new winNidjarGrafik;
        w->init(person, args[2].toInt(), generations, TreeFilter());
    }
    app.setQuitOnLastWindowClosed(true);
    const int rc = app.exec();
    if (Module1::db) Module1::db->close();
    return rc;
}
