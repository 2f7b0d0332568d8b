#include "factpanes/ccActivePersonSources.h"

#include <QPlainTextEdit>

#include "factpanes/FactPaneKit.h"
#include "framework/Thread.h"
#include "model/EtHeimild.h"
#include "model/EtPerson.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"

using namespace FactPaneKit;

namespace {
constexpr int kDesignWidth = 693;
constexpr int kDesignHeight = 323;
} // namespace

ccActivePersonSources::ccActivePersonSources(QWidget* parent) : ifkContainerControl(parent) {
    setObjectName(QStringLiteral("ccActivePersonSources"));
    resize(kDesignWidth, kDesignHeight);
    sgHeimildir = makeGrid(this, QStringLiteral("sgHeimildir"), 3, 60, true);
    ceSourcetext = makeTextArea(this, QStringLiteral("ceSourcetext"));
    addHeimildir = new UtilityButton(this, 0);
    addHeimildir->setObjectName(QStringLiteral("addHeimildir"));
    addHeimildir->setToolTip(Tungumal::kAddRecord());
    delHeimildir = new UtilityButton(this, 1);
    delHeimildir->setObjectName(QStringLiteral("delHeimildir"));
    delHeimildir->setToolTip(Tungumal::kDelrecord());
    ubAdgerdir111 = new UtilityButton(this, 2);
    ubAdgerdir111->setObjectName(QStringLiteral("ubAdgerdir111"));
    Layout();
    sgHeimildir_ControlCreated();
    connect(sgHeimildir, &framework::StyleGrid::rowSelectionChanged, this, [this] { sgHeimildir_SelectionChanged(); });
    connect(sgHeimildir, &framework::StyleGrid::cellDoubleClicked, this, [this] { sgHeimildir_CellDblClick(); });
    addHeimildir->Action = [this] { addHeimildir_Action(); };
    delHeimildir->Action = [this] { delHeimildir_Action(); };
    ubAdgerdir111->Action = [this] { ubAdgerdir111_Action(); };
}

void ccActivePersonSources::Layout() {
    const int dw = width() - kDesignWidth, dh = height() - kDesignHeight;
    sgHeimildir->setGeometry(anchored({6, 6, 681, 155}, L | T | R, dw, dh));
    ceSourcetext->setGeometry(anchored({6, 165, 681, 116}, L | T | R | B, dw, dh));
    addHeimildir->move(anchored({6, 293, 19, 21}, L | B, dw, dh).topLeft());
    delHeimildir->move(anchored({30, 293, 19, 21}, L | B, dw, dh).topLeft());
    ubAdgerdir111->move(anchored({55, 293, 19, 21}, L | B, dw, dh).topLeft());
}

void ccActivePersonSources::resizeEvent(QResizeEvent* e) {
    ifkContainerControl::resizeEvent(e);
    Layout();
    sgHeimildir_ControlResized();
}

void ccActivePersonSources::sgHeimildir_ControlCreated() {
    sgHeimildir->setHeading(1, QStringLiteral("#"));
    sgHeimildir->setHeading(2, Tungumal::kSources());
    sgHeimildir_ControlResized();
    sgHeimildir->setHeading(3, Tungumal::kReliability());
    sgHeimildir->setColumnCellFactoryID(3, 2);
}

void ccActivePersonSources::sgHeimildir_ControlResized() {
    const int w = sgHeimildir->width();
    sgHeimildir->setColumnWidth1(1, int(w * 0.1));
    sgHeimildir->setColumnWidth1(2, int(w * 0.7));
    sgHeimildir->setColumnWidth1(3, int(w * 0.2));
}

void ccActivePersonSources::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    sgHeimildir->setLockDrawing(true);
    sgHeimildir->removeAllRows();
    const int id = person ? person->getId() : 0;
    auto list =
        id == 0 ? std::make_shared<EtHeimildaListi>()
                : std::make_shared<EtHeimildaListi>(
                      QStringLiteral("select * from heimildir where persid = ? order by heimild"), QVariantList{id});
    for (int i = 1; i <= list->count(); ++i) {
        if (auto source = list->get(i)) sgHeimildir->appendRow(source->getRow(sgHeimildir));
        framework::yieldToEventLoop();
    }
    sgHeimildir->setLockDrawing(false);
    ceSourcetext->setPlainText(QStringLiteral(" "));
}

void ccActivePersonSources::sgHeimildir_SelectionChanged() {
    ceSourcetext->setPlainText(QString());
    if (auto source = selectedItem<EtHeimild>(sgHeimildir)) ceSourcetext->setPlainText(source->texti());
}

void ccActivePersonSources::sgHeimildir_CellDblClick() {
    if (auto source = selectedItem<EtHeimild>(sgHeimildir)) windows().editSource(source, window());
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonSources::newHeimild(const std::shared_ptr<EtHeimild>& given) {
    auto source = given;
    if (!source) {
        source = std::make_shared<EtHeimild>();
        source->setPersId(activeId());
    }
    windows().editSource(source, window());
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonSources::addHeimildir_Action() {
    if (!activeHasId()) return;
    newHeimild(nullptr);
}

void ccActivePersonSources::ubAdgerdir111_Action() {
    if (!activeHasId()) return;
    auto chosen = windows().pickSourceText();
    if (!chosen) return;
    // The text alone is cited anew for the active person, with reliability 0.
    auto source = std::make_shared<EtHeimild>();
    source->setTexti(chosen->texti());
    source->setPersId(activeId());
    source->save();
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonSources::delHeimildir_Action() {
    if (!activeHasId()) return;
    const bool confirmed = confirmDelete(this);
    if (confirmed) {
        if (auto source = selectedItem<EtHeimild>(sgHeimildir)) source->Delete();
    }
    FamilyFile::current().announceActivePerson();
}
