/*
 * Shows a person's memo in a single text area, set anew by each drawActivePerson call with a
 * person.
 */
#include "factpanes/ccActivePersonText.h"

#include <QPlainTextEdit>

#include "model/EtPerson.h"

using namespace PaneKit;

ccActivePersonText::ccActivePersonText(QWidget* parent)
    : DesignPane(parent, QStringLiteral("ccActivePersonText"), {556, 458}) {
    CustomEditField1 = makeTextArea(this, QStringLiteral("CustomEditField1"));
    // Tied to all four edges, the area follows the pane's size.
    addPlaces({{CustomEditField1, {0, 0, 556, 458}, L | T | R | B}});
    layOut();
}

void ccActivePersonText::drawActivePerson(const std::shared_ptr<EtPerson>& person) {
    if (!person) return;
    CustomEditField1->setPlainText(person->getMemo());
}
