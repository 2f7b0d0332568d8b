#pragma once
#include <memory>

#include "mainwindow/containerInterface.h"
#include "widgets/ifkContainerControl.h"

class QPlainTextEdit;

// The text pane: the active person's memo in one read-only text area that fills the pane.
class ccActivePersonText : public ifkContainerControl, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePersonText(QWidget* parent = nullptr);

    QPlainTextEdit* CustomEditField1 = nullptr;

    // Shows the person's memo; nothing changes for nothing.
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
};
