#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

#include "framework/FolderItem.h"
#include "imports/GedcomImportJob.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UtilityButton;

// The window in which the user makes a new family database from a GEDCOM file: the GEDCOM file, the
// new database file (beside it, its name with ".eyk" appended, unless another is chosen) and the
// encoding, preselected from what the file names. OK starts the reading pass and then the saving
// pass; their counters show the progress. Cancel, or closing the window, stops both and removes
// what was written. An existing database file is replaced only after the user agrees, and only
// when the import has completed. After an import the window can import again.
class winGedcom : public QDialog, private GedcomImportView {
    Q_OBJECT
public:
    explicit winGedcom(QWidget* parent = nullptr);
    ~winGedcom() override;

    framework::FolderItemPtr gedcomskra; // the GEDCOM file to read
    framework::FolderItemPtr databaseskra; // the new database file

    // Shows the window modally; returns when it is closed.
    void init();

    // ---- handlers ----
    void loka_Action(); // OK: starts the import, or closes the window when no files are chosen
    void pbCancel_Action(); // stops a running import, or closes the window
    void ubAdgerdir112_Action(); // chooses the GEDCOM file
    void ubAdgerdir1121_Action(); // chooses the database file
    // Starts the saving pass (the reading pass's end).
    void save();

    // Chooses the GEDCOM file as the chooser would (tests and the chooser itself).
    void chooseGedcomFile(const QString& path);
    void chooseDatabaseFile(const QString& path);

    GedcomImportJob& job() { return *m_job; }

    // ---- replaceable platform dialog (tests put their own answers in) ----
    // Asks whether an existing file may be replaced (the question, then what replacing means): true
    // when the user agreed.
    static std::function<bool(QWidget* parent, const QString& question, const QString& detail)>& confirmReplace();

    // ---- controls ----
    QLineEdit* gedcom = nullptr;
    QLineEdit* gagnagrunnur = nullptr;
    UtilityButton* ubAdgerdir112 = nullptr;
    UtilityButton* ubAdgerdir1121 = nullptr;
    QComboBox* stafaTafla = nullptr;
    QLabel* lesnarLinur = nullptr;
    QLabel* personulistaLengd = nullptr;
    QLabel* giftingalistaLengd = nullptr;
    QLabel* notefjoldi = nullptr;
    QLabel* vistaFaerslu = nullptr;
    QLabel* callstopersonulista = nullptr;
    QLabel* currentLine = nullptr;
    QPushButton* loka = nullptr;
    QPushButton* pbCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CreateControls();
    // Stops a running import (both passes; what was written is removed).
    void stopImport();
    void enableChoices(bool on);
    void showCounts(const GedcomReader::Counts& counts);
    // GedcomImportView
    void readingProgress(const GedcomReader::Counts& counts) override;
    void readingDone(const GedcomReader::Counts& counts) override;
    void savingProgress(const QString& text) override;
    void importDone(bool ok, const QString& error) override;

    std::unique_ptr<GedcomImportJob> m_job;
    QElapsedTimer m_shown; // labels are refreshed every few milliseconds, not for every line
};
