#pragma once
// A UiServices for tests: messages are recorded instead of shown, the title is kept, beeps, quits
// and title changes are counted, file dialogs are recorded and answered.
#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

#include "framework/UiServices.h"
#include "qstring_print.h"

namespace framework {
// Readable file dialog requests in test failures.
inline void PrintTo(const FileDialogRequest& r, std::ostream* os) {
    static const char* const modes[] = {"Open", "Save", "Folder"};
    *os << "{" << modes[int(r.mode)] << " title=\"" << r.title.toStdString() << "\" filter=\""
        << r.nameFilter.toStdString() << "\" folder=\"" << r.folder.toStdString() << "\" name=\""
        << r.suggestedName.toStdString() << "\" suffix=\"" << r.defaultSuffix.toStdString()
        << "\" confirmOverwrite=" << r.confirmOverwrite << " accept=\"" << r.acceptLabel.toStdString()
        << "\" nameLabel=\"" << r.fileNameLabel.toStdString() << "\" toolTip=\"" << r.toolTip.toStdString()
        << "\" window=" << static_cast<const void*>(r.window) << "}";
}
} // namespace framework

namespace testsupport {

// File dialogs answered without showing them: each request is kept in `fileDialogs`, and every
// dialog gives `fileAnswer` ("" is Cancel).
struct FileDialogAnswers {
    QString answerFileDialog(const framework::FileDialogRequest& request) {
        fileDialogs.push_back(request);
        return fileAnswer;
    }
    QString fileAnswer;
    std::vector<framework::FileDialogRequest> fileDialogs;
};

class RecordingUi : public framework::UiServices, public FileDialogAnswers {
public:
    void messageBox(const QString& text) override { messages << text; }
    void beep() override { ++beeps; }
    void quit() override { ++quits; }
    void setMainWindowTitle(const QString& t) override {
        title = t;
        ++titleSets;
    }
    QString mainWindowTitle() const override { return title; }
    QString chooseFile(const framework::FileDialogRequest& request) override { return answerFileDialog(request); }
    void reset() {
        messages.clear();
        beeps = quits = titleSets = 0;
        fileDialogs.clear();
        fileAnswer.clear();
    }

    QStringList messages;
    int beeps = 0, quits = 0, titleSets = 0;
    QString title;
};

} // namespace testsupport
