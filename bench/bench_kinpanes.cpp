// The kin panes on a 100,000-person file. Switching to the parents, generations or time line pane
// for a person with 10 siblings, 4 children and 20 grandchildren, every picture already in the
// picture cache: one iteration is the main window's switch to the pane and the picture draws it
// starts, until the last has put its picture in its viewer. Scrolling the family chart of a
// parent of 500 children: one iteration is a scroll and the repaint of the canvas.
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench_util.h"
#include "generator.h"
#include "kinpanes/KinPanes.h"
#include "kinpanes/KinServices.h"
#include "kinpanes/ccActivePersonParents.h"
#include "framework/PluginHost.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/FamilyFile.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "widgets/CGridSort.h"
#include "widgets/PictureCache.h"
#include "widgets/ifkSegmentView.h"

namespace {

int g_persons = 100000;
int g_central = 0; // 10 siblings, 20 grandchildren
int g_bigChild = 0; // one of 500 children
QString g_picture;
Window1* g_window = nullptr; // made in main(), as the program's start makes it

int scalar(const QString& sql, const QVariantList& values) {
    EtDB db;
    auto rs = db.getQuery(sql, values);
    return rs && !rs->eof() ? int(rs->fieldInt(QStringLiteral("n"))) : 0;
}

int newPerson(const QString& first, int fadir, int modir, const QString& year, bool pictured) {
    EtPerson p;
    p.setFNafn(first);
    p.setSNafn(QStringLiteral("Benchson"));
    p.setFAr(year);
    p.setFadir(fadir);
    p.setModir(modir);
    p.save();
    if (pictured) {
        EtMidill item;
        item.setPersTengsl(p.getId());
        item.setTegund(QStringLiteral("0"));
        item.setSkra(g_picture);
        item.setStaerdX(600);
        item.setStaerdY(800);
        item.setAdalmynd(1);
        item.save();
    }
    return p.getId();
}

void makeFamilies() {
    // The parents are persons of the file (with their own parents, the grandparents).
    const int father = scalar(QStringLiteral("select id as n from person where fadir > 0 order by id limit 1"), {});
    const int mother =
        scalar(QStringLiteral("select id as n from person where modir > 0 order by id limit 1 offset 7"), {});
    EtDB db;
    db.setQuery(QStringLiteral("begin"));
    g_central = newPerson(QStringLiteral("Central"), father, mother, QStringLiteral("1950"), true);
    for (int i = 0; i < 10; ++i)
        newPerson(QStringLiteral("Sibling%1").arg(i), father, mother, QString::number(1940 + i * 2), true);
    const int spouse = newPerson(QStringLiteral("Spouse"), 0, 0, QStringLiteral("1952"), true);
    EtGifting g;
    g.setPerson(g_central);
    g.setMaki(spouse);
    g.setGAr(QStringLiteral("1972"));
    g.save();
    for (int c = 0; c < 4; ++c) {
        const int child =
            newPerson(QStringLiteral("Child%1").arg(c), g_central, spouse, QString::number(1973 + c), true);
        for (int k = 0; k < 5; ++k)
            newPerson(QStringLiteral("Grandchild%1").arg(k), child, 0, QString::number(2000 + k), true);
    }
    const int big = newPerson(QStringLiteral("Patriarch"), 0, 0, QStringLiteral("1800"), true);
    for (int c = 0; c < 500; ++c) {
        const int id = newPerson(QStringLiteral("Many%1").arg(c), big, 0, QString::number(1820 + c % 60), true);
        if (c == 250) g_bigChild = id;
    }
    db.setQuery(QStringLiteral("commit"));
}

void settlePictures() {
    while (KinPanes::runningPictureDraws() > 0 || Module1::runningDrawingThreads() > 0) QApplication::processEvents();
}

void choosePane(int segment) {
    Window1* w = g_window;
    auto& seg = w->ifkMenu->Segment;
    for (const auto& s : seg) s->Selected = false;
    seg[size_t(segment)]->Selected = true;
    w->ifkMenu_Action(seg[size_t(segment)]);
}

void BM_SwitchToPane(benchmark::State& state) {
    const int segment = int(state.range(0));
    Window1* w = g_window;
    FamilyFile::current().setActivePerson(Module1::personulisti()->getById2(g_central));
    for (auto _ : state) {
        choosePane(segment);
        settlePictures();
    }
    if (!w->workContainer) state.SkipWithError("no pane");
    if (auto* parents = qobject_cast<ccActivePersonParents*>(w->workContainer.data());
        parents && parents->siblingGrid->rowCount() < 10)
        state.SkipWithError("fewer than 10 siblings shown");
    for (auto* grid : w->workContainer->findChildren<CGridSort*>())
        if (grid->objectName() == QLatin1String("sgBarnabarnagrid") && grid->rowCount() != 20)
            state.SkipWithError("not 20 grandchildren shown");
}
BENCHMARK(BM_SwitchToPane)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ScrollFamilyChart(benchmark::State& state) {
    Window1* w = g_window;
    FamilyFile::current().setActivePerson(Module1::personulisti()->getById2(g_bigChild));
    choosePane(1);
    settlePictures();
    auto* pane = qobject_cast<ccActivePersonParents*>(w->workContainer.data());
    if (!pane || pane->cfcount != 501) {
        state.SkipWithError("the chart does not hold 501 cards");
        return;
    }
    QImage target(pane->oc->size(), QImage::Format_ARGB32_Premultiplied);
    const int top = pane->ScrollBar1->maximum();
    int value = 0;
    for (auto _ : state) {
        value = (value + 37) % top;
        pane->ScrollBar1->setValue(value);
        pane->oc->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    // The largest picture a paint makes: the canvas-sized one of drawPicture.
    const auto pic = pane->drawPicture();
    state.counters["picture_px"] = double(pic->width()) * pic->height();
    state.counters["view_px"] = double(pane->oc->width()) * pane->oc->height();
    state.counters["chart_height"] = top - 100;
}
BENCHMARK(BM_ScrollFamilyChart)->Unit(benchmark::kMillisecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_persons = benchutil::personsToGenerate(g_persons);
    QApplication app(argc, argv);
    benchutil::QuietUi ui;
    framework::setUi(&ui);
    FileTypes::registerTypes();
    framework::loadPlugins();
    registerKinPanes(window1Links());

    const QString dbPath = benchutil::scratch().filePath(QStringLiteral("bench.eyk"));
    const benchgen::Summary made = benchutil::generateDatabaseOrSay(dbPath, g_persons);
    if (!made.ok) return 1;
    g_picture = benchutil::writePortrait();
    Module1::lndvdb = std::make_shared<framework::FolderItem>(dbPath);
    makeFamilies();
    std::fprintf(stderr, "%d persons, %d marriages\n", made.persons, made.marriages);

    Module1::setPersonulisti(std::make_shared<EtPersonuListi>(QStringLiteral("select * from person order by f_nafn")));
    // The program's main window, made here as the program's start makes it.
    g_window = Window1::instance();
    QApplication::processEvents();
    // Every picture drawn once, so it is in the cache (all share one file: one cache row).
    FamilyFile::current().setActivePerson(Module1::personulisti()->getById2(g_central));
    choosePane(1);
    settlePictures();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window1::destroyInstance();
    Module1::setPersonulisti(nullptr);
    framework::setUi(nullptr);
    return ui.messages > 0 ? 1 : 0;
}
