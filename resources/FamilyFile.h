#pragma once
#include <QObject>
#include <memory>

#include "framework/Database.h"
#include "framework/FolderItem.h"

class EtPerson;
class EtPersonuListi;

// The open family file: the database connection, the file it is on and the file to use next, the
// active person and the people list. There is one (current()); Module1's connection, active person
// and people list are this object's state under their old names.
//
// Whoever changes what the windows show tells it here, and the windows listen to its signals: a
// pane that moves to a relative sets the active person, a pane that changed the active person's
// facts announces the person again, a pane that saved a person announces the save. Nobody outside
// the main window calls the main window for that. When another file becomes the family file, it
// says so (fileChanged): the windows that hold persons of the file open before close.
class FamilyFile : public QObject {
    Q_OBJECT
public:
    // The program's open family file.
    static FamilyFile& current();

    // ---- the connection (EtDB connects and records it here) ----
    framework::DatabasePtr db; // the open database
    framework::FolderItemPtr dbfile; // the file db is connected to
    framework::FolderItemPtr lndvdb; // the file to use next; compared with dbfile by object
    // Closes the connection (the file stands alone again); the next data operation connects to
    // lndvdb anew.
    void closeConnection();
    // Makes `file` the file to use next (opened, newly created, or made by an import) and announces
    // it: fileChanged. The next data operation connects to it.
    void useFile(framework::FolderItemPtr file);

    // ---- the active person ----
    // Assigning it directly stores it without announcing anything (the main window does so while it
    // reads the person again to draw it).
    std::shared_ptr<EtPerson> activePerson;
    // Makes `person` the active person and announces it: the main window draws it.
    void setActivePerson(std::shared_ptr<EtPerson> person);
    // Announces the active person again, unchanged: its facts or links changed and whoever shows it
    // reads and draws it anew.
    void announceActivePerson();

    // ---- the people list (of the main window's people grid) ----
    std::shared_ptr<EtPersonuListi> personulisti() const { return mPersonulisti; }
    // Only stores the list: nothing is redrawn (a search or an import replaces it and the window
    // that started it refills the grid when it is done).
    void setPersonulisti(std::shared_ptr<EtPersonuListi> list);
    // Stores the list and announces it: the people grid shows it.
    void replacePersonulisti(std::shared_ptr<EtPersonuListi> list);

    // ---- announcements of stored persons ----
    // A person was saved (edited, newly added to the people list, a link of it changed): the people
    // grid shows the list again. Nothing for `person` when the caller shows the list again after an
    // editor was cancelled.
    void announcePersonSaved(const std::shared_ptr<EtPerson>& person);
    // A person's row was deleted (the deleting window has already taken it off the list).
    void announcePersonDeleted(int id);

signals:
    // Another family file is the program's from now on. Persons read before belong to the file that
    // was open: a window holding any closes (as its close button would), before anything reads
    // the new file.
    void fileChanged();
    // The active person is another one, or should be drawn anew.
    void activePersonChanged();
    void personSaved(const std::shared_ptr<EtPerson>& person);
    void personDeleted(int id);
    // The people list was replaced by a reloaded one.
    void peopleListReloaded();

private:
    std::shared_ptr<EtPersonuListi> mPersonulisti;
};
