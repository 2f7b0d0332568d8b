#pragma once
// What the tests of the whole program share (main window, panes): the main window's services with
// messages recorded, the reset of every global between tests, starting the program as it starts,
// seeding persons and marriages without making the main window, real drops and picture files.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

#include "mainwindow/App.h"
#include "mainwindow/MainUiServices.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtDB.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "qstring_print.h"
#include "recording_ui.h"
#include "resources/FileTypes.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"

namespace testsupport {

// The main window's own services, with messages, beeps and quitting recorded instead of shown and
// file dialogs answered. While `seeding` is set, titles are only recorded, so test data can be
// written without making the main window.
class MainRecordingUi : public MainUiServices, public FileDialogAnswers {
public:
    QString chooseFile(const framework::FileDialogRequest& request) override { return answerFileDialog(request); }
    void messageBox(const QString& text) override { messages << text; }
    void beep() override { ++beeps; }
    void quit() override { ++quits; }
    void quitWithFailure() override {
        ++quits;
        ++failedQuits;
    }
    void setMainWindowTitle(const QString& title) override {
        if (seeding) {
            seedTitle = title;
            return;
        }
        MainUiServices::setMainWindowTitle(title);
        if (onNextTitle) {
            auto f = std::move(onNextTitle);
            onNextTitle = nullptr;
            f();
        }
    }

    QStringList messages;
    int beeps = 0;
    int quits = 0;
    int failedQuits = 0; // of the quits, those after a refusal
    bool seeding = false;
    // Runs (once) at the next title change: every data operation retitles the main window, so this
    // is a way to act in the middle of one.
    std::function<void()> onNextTitle;
    QString seedTitle;
};

// Seeding while it lives, when there is no main window yet.
class Seeding {
public:
    explicit Seeding(MainRecordingUi& ui) : m_ui(ui), m_was(ui.seeding) {
        if (!Window1::existing()) m_ui.seeding = true;
    }
    ~Seeding() { m_ui.seeding = m_was; }
    Seeding(const Seeding&) = delete;
    Seeding& operator=(const Seeding&) = delete;

private:
    MainRecordingUi& m_ui;
    bool m_was;
};

// Resets every global of the program (between tests). Picture draws still pending read the
// database: while `drawsRunning` says so they are let end first.
inline void resetProgramState(const std::function<bool()>& drawsRunning = {}) {
    Window1::destroyInstance();
    QElapsedTimer waited;
    waited.start();
    while (drawsRunning && drawsRunning() && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    Module1::activePerson = nullptr;
    Module1::setPersonulisti(nullptr);
    Module1::db = nullptr;
    Module1::dbfile = nullptr;
    Module1::lndvdb = nullptr;
    Module1::preferences = nullptr;
    Module1::cachecontrol = nullptr;
    Module1::tracetafla = nullptr;
    window1Links() = Window1Links{};
}

// The start of a test from an empty program: no globals, `ui` installed, the file types known, no
// preferences file, the database file at `dbPath` the one requested.
inline void beginProgramTest(MainRecordingUi& ui, const QString& dbPath,
                             const std::function<bool()>& drawsRunning = {}) {
    resetProgramState(drawsRunning);
    framework::setUi(&ui);
    FileTypes::registerTypes();
    QFile::remove(EtPreferences::file()->path());
    Module1::lndvdb = std::make_shared<framework::FolderItem>(dbPath);
}

// The end of such a test: no globals, no UiServices, no preferences file.
inline void endProgramTest(const std::function<bool()>& drawsRunning = {}) {
    resetProgramState(drawsRunning);
    framework::setUi(nullptr);
    QFile::remove(EtPreferences::file()->path());
}

// The start-up as the program runs it (App::Event_Open); returns the main window.
inline Window1* startProgram() {
    App app;
    app.Event_Open();
    QApplication::processEvents();
    return Window1::existing();
}

struct PersonSeed {
    QString first, last, year;
    int fadir = 0, modir = 0;
    int sex = 0; // 1 man, 2 woman
    QString deathYear;
};

// Writes a person through the program's own save; returns its id.
inline int savePerson(MainRecordingUi& ui, const PersonSeed& s) {
    Seeding seeding(ui);
    if (!Module1::preferences) Module1::preferences = std::make_shared<EtPreferences>();
    auto p = std::make_shared<EtPerson>();
    p->setFNafn(s.first);
    p->setSNafn(s.last);
    p->setFAr(s.year);
    p->setFadir(s.fadir);
    p->setModir(s.modir);
    p->setSex(s.sex);
    p->setDAr(s.deathYear);
    p->save();
    return p->getId();
}

// Writes a marriage through the program's own save; returns its id.
inline int saveMarriage(MainRecordingUi& ui, int person, int spouse, const QString& year = {},
                        const QString& divorce = {}) {
    Seeding seeding(ui);
    EtGifting g;
    g.setPerson(person);
    g.setMaki(spouse);
    g.setGAr(year);
    g.setSAr(divorce);
    g.save();
    return g.getId();
}

// The person row of the database by id (nothing when there is none).
inline std::shared_ptr<EtPerson> storedPerson(int id) {
    EtPersonuListi list("select * from person where id = ?", {id});
    return list.count() ? list.get(1) : nullptr;
}

// The column "n" of the first row of a select, -1 when it fails.
inline int countOf(const QString& sql) {
    EtDB db;
    auto rs = db.getQuery(sql);
    return rs ? int(rs->fieldInt("n")) : -1;
}

// A real drag entering a widget in its middle and being dropped on it; takes `data`.
inline void dropOn(QWidget* target, QMimeData* data) {
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropEvent(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    delete data;
}

inline void dropText(QWidget* target, const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    dropOn(target, data);
}

inline void dropFile(QWidget* target, const QString& file) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file)});
    dropOn(target, data);
}

// A picture file of one colour and the given size; returns its path.
inline QString writePicture(const QString& path, int width, int height, Qt::GlobalColor colour = Qt::darkCyan) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    img.save(path);
    return path;
}

} // namespace testsupport
