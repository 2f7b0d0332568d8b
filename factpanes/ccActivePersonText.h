#pragma once
#include <memory>

#include "mainwindow/containerInterface.h"
#include "widgets/PaneKit.h"

class QPlainTextEdit;

// The text pane: the active person's memo in one read-only text area that fills the pane.
class ccActivePersonText : public PaneKit::DesignPane, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePersonText(QWidget* parent = nullptr);

    QPlainTextEdit* CustomEditField1 = nullptr;

    // Shows the person's memo; nothing changes for nothing.
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;
};
