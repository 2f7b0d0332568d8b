#pragma once
// A UiServices for tests: messages are recorded instead of shown, the title is kept, beeps, quits
// and title changes are counted.
#include <QString>
#include <QStringList>

#include "framework/UiServices.h"
#include "qstring_print.h"

namespace testsupport {

class RecordingUi : public framework::UiServices {
public:
    void messageBox(const QString& text) override { messages << text; }
    void beep() override { ++beeps; }
    void quit() override { ++quits; }
    void setMainWindowTitle(const QString& t) override {
        title = t;
        ++titleSets;
    }
    QString mainWindowTitle() const override { return title; }
    void reset() {
        messages.clear();
        beeps = quits = titleSets = 0;
    }

    QStringList messages;
    int beeps = 0, quits = 0, titleSets = 0;
    QString title;
};

} // namespace testsupport
