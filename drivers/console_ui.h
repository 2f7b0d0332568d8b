#pragma once
// What the headless drivers share: no windows, so messages go to the terminal (and are counted),
// opening the database file a driver reads, and the answer to options.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <initializer_list>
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

// Makes the file at `path` the program's database, open for reading only: the file and its folder
// are left exactly as they were, whether it is read or refused. False, with the reason on stderr,
// when it is refused.
inline bool openDatabaseForReading(const QString& path) {
    const QString refusal = EtDB::connectForReading(path);
    if (refusal.isEmpty()) return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(refusal));
    return false;
}

// The answer to options, before anything else is done: "--help" or "-h" prints `usage` to stdout
// (exit code 0), any other argument starting with "-" that is not among `options` prints it to
// stderr (exit code 2). -1 when the arguments hold no option to answer.
inline int answerOptions(int argc, char** argv, const char* usage, std::initializer_list<const char*> options = {}) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: %s %s\n", argv[0], usage);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (!arg.startsWith('-') || std::find(options.begin(), options.end(), arg) != options.end()) continue;
        std::fprintf(stderr, "%s: unknown option %s\nusage: %s %s\n", argv[0], argv[i], argv[0], usage);
        return 2;
    }
    return -1;
}

} // namespace headless
