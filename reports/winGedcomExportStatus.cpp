/*
 * Runs a GEDCOM export on a fiber behind a small window that frees itself. init() asks for the
 * target path and starts the fiber; Thread1_Run() fills m_result while its callback updates the
 * controls, and finished() then publishes the result, reports a failure and frees the window.
 * Cancel, the close box and a change of family file meet in pbCancel_Action(), which stops a
 * running fiber and leaves the freeing to finished().
 */
#include "reports/winGedcomExportStatus.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "framework/FolderItem.h"
#include "framework/Localization.h"
#include "framework/UiServices.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"

namespace {

// One result shared by all windows; being static, it can still be read after the window that wrote
// it is gone.
GedcomExport::Result& lastExport() {
    static GedcomExport::Result r;
    return r;
}

QLabel* label(QWidget* parent, int x, int y, int w, int h) {
    auto* l = new QLabel(parent);
    l->setGeometry(x, y, w, h);
    QFont f = l->font();
    f.setPixelSize(11);
    l->setFont(f);
    return l;
}

} // namespace

winGedcomExportStatus::winGedcomExportStatus(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Tungumal::kSavingRecord());
    setFixedSize(595, 177);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);

    StaticText1 = label(this, 192, 27, 210, 20);
    // Starts from the label's own font so that the 11-pixel size is kept and just the weight
    // changes.
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setText(Tungumal::kSavingRecord());

    efLina = label(this, 36, 78, 523, 20);
    efLina->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(141, 110, 313, 20);
    // A starting range; the first progress report replaces the maximum with that of its phase.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    pbCancel = new QPushButton(Tungumal::kCancel(), this);
    pbCancel->setGeometry(495, 137, 80, 20);
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });

    Thread1 = std::make_unique<framework::FunctionThread>([this] { Thread1_Run(); });
    Thread1->priority = 5;
    Thread1->onFinished = [this] { finished(); };
    // The export reads the file open now: when another file (or the same one again) is opened it
    // stops, as Cancel stops it, and says so.
    connect(&FamilyFile::current(), &FamilyFile::fileChanged, this, [this] { familyFileLeft(); });
}

winGedcomExportStatus::~winGedcomExportStatus() {
    // The window goes while the export runs (the program ends): the export stops, nothing is told.
    Thread1->onFinished = nullptr;
    // The fiber's function uses this window's fields and controls, so it must have ended before
    // they are destroyed.
    Thread1->stopAndWait();
}

void winGedcomExportStatus::exportGedcom(QWidget* parent) { (new winGedcomExportStatus(parent))->init(); }

GedcomExport::Result winGedcomExportStatus::lastResult() { return lastExport(); }

void winGedcomExportStatus::init() {
    framework::FileDialogRequest request;
    request.mode = framework::FileDialogRequest::Mode::Save;
    request.title = Tungumal::kSave();
    request.fileNameLabel = Tungumal::kGedcomFile();
    if (const auto documents = framework::documentsFolder()) request.folder = documents->path();
    m_path = framework::ui().chooseFile(request);
    // Noted before the export starts, since by the time finished() names the file another one may
    // be open.
    if (Module1::db && Module1::db->isConnected()) m_familyFile = Module1::db->path();
    // No file was chosen: the fiber will not run, so finished() cannot free the window and it is
    // done here.
    if (m_path.isEmpty()) {
        deleteLater();
        return;
    }
    show();
    Thread1->Run();
}

void winGedcomExportStatus::Thread1_Run() {
    GedcomExport pass;
    pass.progress = [this](int value, int maximum, const QString& line) {
        // The maximum goes first because QProgressBar ignores a value outside its range: with the
        // maximum still 100, a value of 150 would be dropped.
        if (ProgressBar1->maximum() != maximum) ProgressBar1->setMaximum(maximum);
        ProgressBar1->setValue(value);
        if (!line.isEmpty()) efLina->setText(line);
    };
    m_result = pass.run(m_path);
}

void winGedcomExportStatus::finished() {
    // An export that ended whole before the stop took effect keeps its good result.
    if (m_fileLeft && !m_result.ok)
        m_result.error = framework::localizedString(
                             QStringLiteral("winGedcomExportStatus.kFamilyFileLeft"),
                             QStringLiteral("\"%1\" was closed as a family file was opened, created or imported: "
                                            "its export stopped and nothing was written."))
                             .arg(QDir::toNativeSeparators(m_familyFile));
    // Leaving the family file also sets m_cancelled, so m_fileLeft is tested too; a plain Cancel
    // goes to the else branch, which clears the last result and shows no message.
    if (!m_cancelled || m_fileLeft) {
        lastExport() = m_result;
        if (!m_result.ok) framework::ui().messageBox(Tungumal::kGedcomFileNotWritten() + "\n" + m_result.error);
    } else {
        lastExport() = GedcomExport::Result{};
    }
    hide();
    deleteLater();
}

void winGedcomExportStatus::pbCancel_Action() {
    m_cancelled = true;
    if (Thread1->isRunning()) {
        Thread1->stop(); // finished() frees the window once the fiber has unwound
        hide();
    } else {
        hide();
        deleteLater();
    }
}

void winGedcomExportStatus::familyFileLeft() {
    // A running export is told to have stopped once it has ended (it might have ended whole).
    m_fileLeft = Thread1->isRunning();
    pbCancel_Action();
}

// QDialog's own reject() would hide the window and let the export run on.
void winGedcomExportStatus::reject() { pbCancel_Action(); }

void winGedcomExportStatus::closeEvent(QCloseEvent* event) {
    event->ignore();
    pbCancel_Action();
}
