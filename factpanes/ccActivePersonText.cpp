#include "factpanes/ccActivePersonText.h"

#include <QPlainTextEdit>

#include "factpanes/FactPaneKit.h"
#include "model/EtPerson.h"

ccActivePersonText::ccActivePersonText(QWidget* parent) : ifkContainerControl(parent) {
    setObjectName(QStringLiteral("ccActivePersonText"));
    resize(556, 458);
    CustomEditField1 = FactPaneKit::makeTextArea(this, QStringLiteral("CustomEditField1"));
    CustomEditField1->setGeometry(rect());
}

void ccActivePersonText::resizeEvent(QResizeEvent* e) {
    ifkContainerControl::resizeEvent(e);
    CustomEditField1->setGeometry(rect());
}

void ccActivePersonText::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    if (!person) return;
    CustomEditField1->setPlainText(person->getMemo());
}
