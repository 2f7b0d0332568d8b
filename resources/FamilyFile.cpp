/*
 * Changes the open family file's state and signals the windows, storing the new value before the
 * signal goes out, so a slot called directly by it already reads the new state.
 */
#include "FamilyFile.h"

// current() is defined beside Module1's globals, which are bound to its members.

void FamilyFile::closeConnection() {
    // db may be empty here, as after an earlier close; lndvdb is kept for the next connection.
    if (db) db->close();
    db.reset();
    dbfile.reset();
}

void FamilyFile::useFile(framework::FolderItemPtr file) {
    lndvdb = std::move(file);
    emit fileChanged();
}

void FamilyFile::setActivePerson(std::shared_ptr<EtPerson> person) {
    activePerson = std::move(person);
    emit activePersonChanged();
}

void FamilyFile::announceActivePerson() { emit activePersonChanged(); }

void FamilyFile::setPersonulisti(std::shared_ptr<EtPersonuListi> list) { mPersonulisti = std::move(list); }

void FamilyFile::replacePersonulisti(std::shared_ptr<EtPersonuListi> list) {
    mPersonulisti = std::move(list);
    emit peopleListReloaded();
}

void FamilyFile::announcePersonSaved(const std::shared_ptr<EtPerson>& person) { emit personSaved(person); }

void FamilyFile::announcePersonDeleted(int id) { emit personDeleted(id); }
