#pragma once
#include <QString>
#include <functional>

#include "imports/GedcomStaging.h"

// The saving pass of the GEDCOM import, apart from its thread and window: writes what the reading
// pass staged into a new database file. It writes into a temporary file beside the target, through
// a connection of its own with the schema every file of ours has, and renames it over the target
// only when everything is written, so a cancelled or failed import leaves no half-filled database
// and replaces nothing. The writes go in transactions of a few thousand records; persons keep their
// staged ids, every other record takes the id of its own insert. Parent links that would make a
// person their own ancestor are left out first (GedcomStaging::dropParentLoops; the staging's
// parentLoops tells how many). The program's open database is left alone: making the new file the
// program's is the caller's business.
class GedcomSaver {
public:
    // The progress text "i af N" of the stage being written.
    using Progress = std::function<void(const QString&)>;

    explicit GedcomSaver(GedcomStaging& staging);

    // Yields to the event loop as it goes; a thread's stop request ends it there, the temporary
    // file removed. False, with `error` set, when the file cannot be written, or, before anything
    // is made, when `target` is where no new database may be (framework::newDatabaseRefusal).
    bool save(const QString& target, const Progress& progress, QString* error = nullptr);

    // Called when everything is written and the new file closed, right before it takes the
    // target's name: whoever has the target open lets it go there. Never called when the import
    // fails before that or is cancelled.
    void setBeforeReplacing(std::function<void()> beforeReplacing);

    static QString progressText(int i, int n) { return QString::number(i) + " af " + QString::number(n); }

private:
    GedcomStaging& m_staging;
    std::function<void()> m_beforeReplacing;
};
