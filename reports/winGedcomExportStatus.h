#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "framework/Thread.h"
#include "reports/GedcomExport.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of the GEDCOM export. Its entry asks for the file and starts the export on
// its fiber Thread1; the window shows the record being written and the progress of the phase, and
// frees itself when the export has ended. Cancel (or closing the window) stops the export and
// leaves an existing file as it was; a file that could not be written is reported. When the program
// leaves the family file (another one, or the same one again, is opened, created or imported), the
// export stops as Cancel stops it, and the window says that it stopped and wrote nothing.
class winGedcomExportStatus : public QDialog {
    Q_OBJECT
public:
    explicit winGedcomExportStatus(QWidget* parent = nullptr);
    ~winGedcomExportStatus() override;

    // A new window within `parent` that exports the open database (the main window's File > Export
    // Gedcom; within the main window, the program's end, which destroys it, stops the export too).
    static void exportGedcom(QWidget* parent);

    // Asks for the file; when one is chosen shows the window and starts Thread1 (returning at
    // once), else frees the window. The window frees itself (deleteLater) when the export ends.
    void init();
    void pbCancel_Action();

    // What the last export of any window gave (for the tests and the driver's counts).
    static GedcomExport::Result lastResult();

    // ---- controls ----
    QLabel* StaticText1 = nullptr;
    QLabel* efLina = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* pbCancel = nullptr;

protected:
    void reject() override; // the cancel key and the close box
    void closeEvent(QCloseEvent* event) override;

private:
    void Thread1_Run();
    void finished();
    void familyFileLeft();

    std::unique_ptr<framework::FunctionThread> Thread1;
    QString m_path;
    bool m_cancelled = false;
    bool m_fileLeft = false; // stopped because the program left the family file
    QString m_familyFile; // the family file exported
    GedcomExport::Result m_result;
};
