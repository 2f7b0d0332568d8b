#include "factpanes/ccActivePersonInformation.h"

#include <QPlainTextEdit>

#include "factpanes/FactPaneKit.h"
#include "framework/Thread.h"
#include "model/EtInformation.h"
#include "model/EtPerson.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/UtilityButton.h"

using namespace FactPaneKit;

namespace {
constexpr int kDesignWidth = 717;
constexpr int kDesignHeight = 390;
} // namespace

ccActivePersonInformation::ccActivePersonInformation(QWidget* parent) : ifkContainerControl(parent) {
    setObjectName(QStringLiteral("ccActivePersonInformation"));
    resize(kDesignWidth, kDesignHeight);
    sgUpplysingar = makeGrid(this, QStringLiteral("sgUpplysingar"), 4, 60, true);
    ceInformationText = makeTextArea(this, QStringLiteral("ceInformationText"));
    addInformation = new UtilityButton(this, 0);
    addInformation->setObjectName(QStringLiteral("addInformation"));
    addInformation->setToolTip(Tungumal::kAddRecord());
    delInformation = new UtilityButton(this, 1);
    delInformation->setObjectName(QStringLiteral("delInformation"));
    delInformation->setToolTip(Tungumal::kDelrecord());
    Layout();
    sgUpplysingar_ControlCreated();
    connect(sgUpplysingar, &framework::StyleGrid::rowSelectionChanged, this,
            [this] { sgUpplysingar_SelectionChanged(); });
    connect(sgUpplysingar, &framework::StyleGrid::cellDoubleClicked, this, [this] { sgUpplysingar_CellDblClick(); });
    addInformation->Action = [this] { addInformation_Action(); };
    delInformation->Action = [this] { delInformation_Action(); };
}

void ccActivePersonInformation::Layout() {
    const int dw = width() - kDesignWidth, dh = height() - kDesignHeight;
    sgUpplysingar->setGeometry(anchored({8, 7, 701, 171}, L | T | R, dw, dh));
    ceInformationText->setGeometry(anchored({8, 183, 701, 169}, L | T | R | B, dw, dh));
    addInformation->move(anchored({8, 364, 19, 21}, L | B, dw, dh).topLeft());
    delInformation->move(anchored({32, 364, 19, 21}, L | B, dw, dh).topLeft());
}

void ccActivePersonInformation::resizeEvent(QResizeEvent* e) {
    ifkContainerControl::resizeEvent(e);
    Layout();
    sgUpplysingar_ControlResized();
}

void ccActivePersonInformation::sgUpplysingar_ControlCreated() {
    sgUpplysingar->setHeading(1, Tungumal::kInformation());
    sgUpplysingar->setHeading(2, Tungumal::kFrom());
    sgUpplysingar->setHeading(3, Tungumal::kTo());
    sgUpplysingar->setHeading(4, Tungumal::kText());
    sgUpplysingar_ControlResized();
}

void ccActivePersonInformation::sgUpplysingar_ControlResized() {
    const int w = sgUpplysingar->width();
    sgUpplysingar->setColumnWidth1(1, int(w * 0.15));
    sgUpplysingar->setColumnWidth1(2, int(w * 0.15));
    sgUpplysingar->setColumnWidth1(3, int(w * 0.15));
    sgUpplysingar->setColumnWidth1(4, int(w * 0.55));
}

void ccActivePersonInformation::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    sgUpplysingar->setLockDrawing(true);
    sgUpplysingar->removeAllRows();
    const int id = person ? person->getId() : 0;
    if (id > 0) {
        EtInformationList list(QStringLiteral("select * from upplysingar where persid = ? order by info"), {id});
        for (int i = 1; i <= list.count(); ++i) {
            if (auto item = list.get(i)) sgUpplysingar->appendRow(item->getRow(sgUpplysingar));
            framework::yieldToEventLoop();
        }
    }
    sgUpplysingar->setLockDrawing(false);
    ceInformationText->setPlainText(QStringLiteral(" "));
}

void ccActivePersonInformation::sgUpplysingar_SelectionChanged() {
    auto item = selectedItem<EtInformation>(sgUpplysingar);
    ceInformationText->setPlainText(item ? item->texti() : QString());
}

void ccActivePersonInformation::sgUpplysingar_CellDblClick() {
    auto item = selectedItem<EtInformation>(sgUpplysingar);
    if (!item) return;
    newUpplysingar(item);
}

void ccActivePersonInformation::newUpplysingar(const std::shared_ptr<EtInformation>& given) {
    auto item = given;
    if (!item) {
        item = std::make_shared<EtInformation>();
        item->setPersId(activeId());
    }
    windows().editInformation(item);
    FamilyFile::current().announceActivePerson();
}

void ccActivePersonInformation::addInformation_Action() {
    if (!activeHasId()) return;
    newUpplysingar(nullptr);
}

void ccActivePersonInformation::delInformation_Action() {
    if (!activeHasId()) return;
    if (!confirmDelete(this)) return;
    auto item = selectedItem<EtInformation>(sgUpplysingar);
    if (!item) return;
    item->Delete();
    FamilyFile::current().announceActivePerson();
}
