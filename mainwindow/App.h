#pragma once
#include <QObject>

#include "framework/FolderItem.h"
#include "framework/Menu.h"

// The application object: start-up (preferences, requested database, people list, main window),
// documents handed over by the desktop, and the Window menu commands when no window takes them.
class App : public QObject, public framework::MenuHandler {
    Q_OBJECT
public:
    explicit App(QObject* parent = nullptr);
    ~App() override;

    void Event_Open();
    void Event_OpenDocument(const framework::FolderItemPtr& item);
    bool _WindowHide_Action();
    bool _WindowMinimize_Action();
    bool _WindowZoom_Action();

    bool handlesMenuItem(const QString& name) const override;
    bool menuItemAction(const QString& name) override;

    // Takes the program's arguments: the document they name is handed over (Event_OpenDocument).
    // A bad argument is told to the user in a message box (and on standard error); false then,
    // and the program is to quit without opening or creating any database file.
    bool takeArguments(const QStringList& arguments);

    // The database file named by the program's arguments (the desktop hands a document over as the
    // one argument): an absolute path ending in ".eyk", or empty (with a note in `error`).
    static QString documentFromArguments(const QStringList& arguments, QString* error = nullptr);
};
