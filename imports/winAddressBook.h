#pragma once
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "imports/VCard.h"
#include "model/EtPerson.h"

class CGridSort;
class QPushButton;

// Adds persons to the open database from an address book: a vCard file (.vcf) that the user
// chooses. Its contacts are listed one per row (first and middle name, last name, note), each row
// carrying a ready but unsaved person; OK saves the persons of the selected rows and makes them the
// main window's people list. Cancel imports nothing.
class winAddressBook : public QDialog {
    Q_OBJECT
public:
    explicit winAddressBook(QWidget* parent = nullptr);

    // Asks for the vCard file (unless one was loaded), shows the window modally, and imports the
    // selected rows when it was left with OK.
    void init();
    // Fills the grid from a vCard file; false, after telling the user why, when it cannot be read or
    // holds no card.
    bool loadFile(const QString& path);
    void sgAddressBook_ControlCreated(const std::vector<VCard::Contact>& contacts);
    void pbOk_Action();
    void pbCancel_Action();
    // Saves the persons of the selected rows (each with the id of its own insert; one whose insert
    // failed is left out) and makes them Module1's people list. Returns the number saved.
    int importSelected();

    // The person a contact gives.
    static std::shared_ptr<EtPerson> personOf(const VCard::Contact& contact);

    CGridSort* sgAddressBook = nullptr;
    QPushButton* pbCancel = nullptr;
    QPushButton* pbOk = nullptr;

private:
    bool m_loaded = false;
};
