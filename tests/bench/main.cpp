// Test program of the benchmark generator: a core application, and a UiServices that collects the
// messages the database layer would show.
#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include "framework/UiServices.h"

namespace {
class CollectingUi : public framework::UiServices {
public:
    void messageBox(const QString& text) override { messages << text; }
    void beep() override {}
    void quit() override {}
    void setMainWindowTitle(const QString& t) override { m_title = t; }
    QString mainWindowTitle() const override { return m_title; }
    QStringList messages;

private:
    QString m_title;
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    CollectingUi ui;
    framework::setUi(&ui);
    const int result = RUN_ALL_TESTS();
    framework::setUi(nullptr);
    if (!ui.messages.isEmpty()) {
        std::fprintf(stderr, "messages shown: %s\n", qPrintable(ui.messages.join(" | ")));
        return 1;
    }
    return result;
}
