#pragma once
// What the headless drivers share: no windows, so messages go to the terminal (and are counted),
// and opening the database file a driver works on.
#include <QString>
#include <cstdio>
#include <memory>

#include "framework/FolderItem.h"
#include "framework/Database.h"
#include "framework/UiServices.h"
#include "model/EtDB.h"
#include "resources/Module1.h"

namespace headless {

class ConsoleUi : public framework::UiServices {
public:
    void messageBox(const QString& text) override {
        ++messages;
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    void beep() override {}
    void quit() override {}
    void setMainWindowTitle(const QString& t) override { m_title = t; }
    QString mainWindowTitle() const override { return m_title; }
    int messages = 0;

private:
    QString m_title;
};

// Makes the file at `path` the program's database and connects to it; false when it could not be
// opened or a message was shown meanwhile.
inline bool openDatabase(const QString& path, const ConsoleUi& ui) {
    Module1::lndvdb = std::make_shared<framework::FolderItem>(path);
    { EtDB connect; }
    return Module1::db && Module1::db->isConnected() && ui.messages == 0;
}

} // namespace headless
