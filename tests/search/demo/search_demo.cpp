// Shows one of the search windows on a database file, filled as a user would leave it:
//   search_demo FILE find|trace|birthdays|statistics|tree|ancestors|rekja
// find: three criteria lines; trace and rekja: two cousins of the file, traced; birthdays: the
// list of everyone; statistics: the charts of every person; tree and ancestors: five generations
// of the person with the most grandchildren, or of one of the cousins.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdio>

#include "framework/FolderItem.h"
#include "framework/WidgetUi.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "search/winAfmaeli.h"
#include "search/winFinna.h"
#include "search/winRekjaNytt.h"
#include "search/winStatistics.h"
#include "search/winTre.h"

namespace {

EtPersonPtr person(qint64 id) { return EtPersonuListi("select * from person where id=?", {id}).get(1); }

// Two cousins: grandchildren of one man through two of his sons.
std::pair<EtPersonPtr, EtPersonPtr> cousins() {
    auto rs = Module1::db->select(
        "select p.id, q.id from person p join person pf on p.fadir = pf.id join person qf on qf.fadir = pf.fadir "
        "join person q on q.fadir = qf.id where pf.fadir > 0 and pf.id < qf.id limit 1");
    if (!rs || rs->recordCount() == 0) return {};
    rs->moveFirst();
    return {person(rs->fieldInt(1)), person(rs->fieldInt(2))};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    framework::setDefaultUi(&framework::widgetUi());
    if (argc < 3) {
        std::fprintf(stderr, "usage: search_demo FILE find|trace|birthdays|statistics|tree|ancestors|rekja\n");
        return 2;
    }
    Module1::preferences = std::make_shared<EtPreferences>();
    Module1::lndvdb = std::make_shared<framework::FolderItem>(QString::fromLocal8Bit(argv[1]));
    { EtDB connect; }
    const QString which = QString::fromLatin1(argv[2]);
    const auto [first, second] = cousins();
    if (which == "find") {
        auto* w = new winFinna;
        for (auto [code, text] :
             std::initializer_list<std::pair<int, const char*>>{{2, "son"}, {3, "18"}, {7, "vik"}}) {
            w->leitaField->setCurrentIndex(code);
            w->leit->setText(text);
            w->addLine();
        }
        w->leitaField->setCurrentIndex(4);
        w->show();
    } else if (which == "trace") {
        auto* w = new winRekjaNytt;
        w->setPersons(first, second);
        w->show();
        w->pbRekja_Action();
    } else if (which == "birthdays") {
        (new winAfmaeli)->init();
    } else if (which == "statistics") {
        Module1::setPersonulisti(std::make_shared<EtPersonuListi>("select * from person order by f_nafn"));
        auto* w = new winStatistics;
        w->fill();
        w->show();
    } else if (which == "tree" || which == "ancestors") {
        auto* w = new winTre;
        auto rs = Module1::db->select(
            "select fadir from person where fadir > 0 group by fadir order by count(*) desc limit 1");
        rs->moveFirst();
        w->prepare(which == "tree" ? person(rs->fieldInt(1)) : first, which == "tree" ? 1 : 2);
        w->max->setCurrentText("5");
        w->show();
        w->runMe();
    } else if (which == "rekja") {
        auto* w = new winRekja;
        w->prepare(first);
        w->tmpPerson2 = second;
        w->EditField2->setText(second ? second->getFulltNafn() : QString());
        w->show();
        w->pbRekja_Action();
    } else {
        std::fprintf(stderr, "unknown window %s\n", argv[2]);
        return 2;
    }
    return app.exec();
}
