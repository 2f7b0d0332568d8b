// Showing a new active person in the main window's header and family pane on a 100,000-person
// file: a person with 3 marriages and 10 children, every picture already in the picture cache. One
// iteration is the main window's redraw of the person and the picture draws it starts, until the
// last of them has put its picture in its viewer.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench_util.h"
#include "framework/Database.h"
#include "generator.h"
#include "mainwindow/App.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "personview/PersonView.h"
#include "personview/PersonViewServices.h"
#include "personview/ccActivePersonFamily.h"
#include "resources/FamilyFile.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "widgets/CGridSort.h"

namespace {

int g_persons = 100000;
int g_shown[2] = {0, 0};
Window1* g_window = nullptr; // made in main(), as the program's start makes it

int scalar(const QString& sql, const QVariantList& values) {
    EtDB db;
    auto rs = db.getQuery(sql, values);
    return rs && !rs->eof() ? int(rs->fieldInt(QStringLiteral("n"))) : 0;
}

// A person of the file made into one with 3 marriages and 10 children, each of them (and the
// person) with a main picture that exists on disk.
int makeFamily(int index, const QString& picture) {
    // The person's parents are persons of the file; the person is new, with a family of its own.
    const int father = scalar(QStringLiteral("select id as n from person order by id limit 1 offset ?"), {index * 50});
    const int mother =
        scalar(QStringLiteral("select id as n from person order by id limit 1 offset ?"), {index * 50 + 1});
    EtDB db;
    db.setQuery(QStringLiteral("begin"));
    auto newPerson = [](const QString& first, int fadir, int modir, const QString& year) {
        EtPerson p;
        p.setFNafn(first);
        p.setSNafn(QStringLiteral("Benchson"));
        p.setFAr(year);
        p.setFadir(fadir);
        p.setModir(modir);
        p.save();
        return p.getId();
    };
    const int person = newPerson(QStringLiteral("Central%1").arg(index), father, mother, QStringLiteral("1948"));
    int spouses[3];
    for (int m = 0; m < 3; ++m) {
        spouses[m] = newPerson(QStringLiteral("Spouse%1").arg(m), 0, 0, QStringLiteral("1950"));
        EtGifting g;
        g.setPerson(person);
        g.setMaki(spouses[m]);
        g.setGAr(QString::number(1970 + m * 5));
        g.save();
    }
    std::vector<int> pictured{person, spouses[0], spouses[1], spouses[2]};
    for (int c = 0; c < 10; ++c)
        pictured.push_back(
            newPerson(QStringLiteral("Child%1").arg(c), person, spouses[c % 3], QString::number(1971 + c)));
    for (int id : pictured) {
        EtMidill item;
        item.setPersTengsl(id);
        item.setTegund(QStringLiteral("0"));
        item.setSkra(picture);
        item.setStaerdX(600);
        item.setStaerdY(800);
        item.setAdalmynd(1);
        item.save();
    }
    db.setQuery(QStringLiteral("commit"));
    return person;
}

void settlePictures() {
    while (PersonView::runningPictureDraws() > 0) QApplication::processEvents();
}

void BM_ShowNewActivePerson(benchmark::State& state) {
    Window1* w = g_window;
    int n = 0;
    for (auto _ : state) {
        FamilyFile::current().setActivePerson(
            std::make_shared<EtPerson>(*Module1::personulisti()->getById2(g_shown[n++ % 2])));
        settlePictures();
    }
    auto* pane = qobject_cast<ccActivePersonFamily*>(w->workContainer.data());
    if (!pane || pane->makaGrid->rowCount() != 3 || pane->afkvaemiGrid->rowCount() != 10)
        state.SkipWithError("the pane does not show 3 marriages and 10 children");
}
BENCHMARK(BM_ShowNewActivePerson)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_persons = benchutil::personsToGenerate(g_persons);
    QApplication app(argc, argv);
    benchutil::QuietUi ui;
    framework::setUi(&ui);
    FileTypes::registerTypes();
    registerPersonView(window1Links());

    const QString dbPath = benchutil::scratch().filePath(QStringLiteral("bench.eyk"));
    const benchgen::Summary made = benchutil::generateDatabaseOrSay(dbPath, g_persons);
    if (!made.ok) return 1;
    std::fprintf(stderr, "%d persons, %d marriages\n", made.persons, made.marriages);
    const QString picture = benchutil::writePortrait();
    g_shown[0] = makeFamily(0, picture);
    g_shown[1] = makeFamily(1, picture);

    Module1::lndvdb = std::make_shared<framework::FolderItem>(dbPath);
    Module1::setPersonulisti(std::make_shared<EtPersonuListi>(QStringLiteral("select * from person order by f_nafn")));
    // The program's main window, made here as the program's start makes it.
    Window1* w = g_window = Window1::instance();
    QApplication::processEvents();
    // Every picture drawn once, so it is in the cache.
    for (int id : g_shown) {
        FamilyFile::current().setActivePerson(Module1::personulisti()->getById2(id));
        settlePictures();
        for (auto* grid : w->findChildren<CGridSort*>())
            if (grid->objectName() == "afkvaemiGrid" || grid->objectName() == "makaGrid")
                for (int r = 0; r < grid->rowCount(); ++r) {
                    grid->selectRow0(r);
                    settlePictures();
                }
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window1::destroyInstance();
    Module1::setPersonulisti(nullptr);
    framework::setUi(nullptr);
    return ui.messages > 0 ? 1 : 0;
}
