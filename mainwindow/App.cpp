#include "App.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

#include "Window1.h"
#include "framework/UiServices.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/FamilyFile.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

App::App(QObject* parent) : QObject(parent) { framework::setApplicationMenuHandler(this); }

App::~App() {
    if (framework::applicationMenuHandler() == this) framework::setApplicationMenuHandler(nullptr);
}

void App::Event_Open() {
    // A notice shown while the requested file opens (a file that opens for reading only) comes
    // before the main window: its closing is no last window closed that ends the program.
    struct HoldWhileOpening {
        const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
        HoldWhileOpening() { QGuiApplication::setQuitOnLastWindowClosed(false); }
        ~HoldWhileOpening() { QGuiApplication::setQuitOnLastWindowClosed(quitOnLast); }
    } hold;
    if (!Module1::preferences) Module1::preferences = std::make_shared<EtPreferences>();
    if (!Module1::lndvdb) Module1::lndvdb = framework::documentsFolder()->child("lindvar.eyk");
    if (!Module1::personulisti()) Module1::setPersonulisti(std::make_shared<EtPersonuListi>());

    if (Module1::preferences->loadFromDB()) {
        const bool bySurname = Module1::preferences->startsBySurname();
        const QString sql = bySurname ? "select * from person order by s_nafn" : "select * from person order by f_nafn";
        // The first data operation: connects to (or creates) the requested file and so creates the
        // main window through its title before the loaded list is stored.
        auto list = std::make_shared<EtPersonuListi>(sql);
        Module1::setPersonulisti(list);
        Window1::instance()->reloadFolkGrid();
    }

    Window1* w = Window1::instance();
    w->setVisible(true);
    w->setWindowTitle(Tungumal::kNameOfSoftware() + " - " + Module1::lndvdb->name());
}

void App::Event_OpenDocument(const framework::FolderItemPtr& item) { FamilyFile::current().useFile(item); }

// The main window carries the only menu bar, so "hidden" means minimised here: a window hidden
// outright could never be brought back.
bool App::_WindowHide_Action() {
    if (Window1* w = Window1::existing()) w->showMinimized();
    return true;
}

bool App::_WindowMinimize_Action() {
    // Here, with no window taking the command, the main window is hidden (see above).
    if (Window1* w = Window1::existing()) w->showMinimized();
    return true;
}

bool App::_WindowZoom_Action() {
    Window1* w = Window1::instance();
    if (!w->isVisible()) w->setVisible(true);
    w->showNormal();
    return true;
}

bool App::handlesMenuItem(const QString& name) const {
    return framework::sameMenuName(name, "WindowHide") || framework::sameMenuName(name, "WindowMinimize") ||
           framework::sameMenuName(name, "WindowZoom");
}

bool App::menuItemAction(const QString& name) {
    if (framework::sameMenuName(name, "WindowHide")) return _WindowHide_Action();
    if (framework::sameMenuName(name, "WindowMinimize")) return _WindowMinimize_Action();
    if (framework::sameMenuName(name, "WindowZoom")) return _WindowZoom_Action();
    return false;
}

bool App::takeArguments(const QStringList& arguments) {
    QString error;
    const QString document = documentFromArguments(arguments, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "eyk: %s\n", qPrintable(error));
        framework::ui().messageBox(error);
        return false;
    }
    if (!document.isEmpty()) Event_OpenDocument(std::make_shared<framework::FolderItem>(document));
    return true;
}

QString App::documentFromArguments(const QStringList& arguments, QString* error) {
    if (arguments.size() < 2) return QString();
    if (arguments.size() > 2) {
        if (error) *error = "Only one database file can be opened at a time.";
        return QString();
    }
    const QString arg = arguments.at(1);
    if (!FileTypes::LindvarDatabase2()->matches(arg)) {
        if (error) *error = QString("Not a database file (.eyk): %1").arg(arg);
        return QString();
    }
    QFileInfo info(arg);
    if (info.exists() && !info.isFile()) { // a folder, a pipe, a device
        if (error) *error = QString("Not a file: %1").arg(arg);
        return QString();
    }
    return info.absoluteFilePath();
}
