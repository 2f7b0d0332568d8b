/*
 * Dialog that imports a GEDCOM file into a new database. It collects the source, the target and
 * the encoding, and loka_Action() hands them to a GedcomImportJob, which reports back through the
 * progress and done methods at the end. The choices are locked from that start until importDone()
 * or stopImport(). Once reading is done both file fields are emptied, so the next OK closes the
 * window instead of importing again. Reading and saving share one timer, m_shown, that limits how
 * often the labels change.
 */
#include "imports/winGedcom.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "framework/Database.h"
#include "framework/UiServices.h"
#include "resources/Tungumal.h"
#include "widgets/UtilityButton.h"

namespace {

// Least time in milliseconds between two shown progress reports, so at most about 25 a second.
constexpr int kRefreshMs = 40;

// The parent owns the label, so callers may ignore the returned pointer, as those for the captions
// do. The font size is in pixels, like the geometry it has to fit.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int w, int h,
              Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setAlignment(align);
    QFont f = l->font();
    f.setPixelSize(11);
    l->setFont(f);
    return l;
}

} // namespace

// Returns a reference to one function shared by all these windows, so assigning to it replaces the
// question everywhere. The default answers true only when the Replace button was clicked.
std::function<bool(QWidget*, const QString&, const QString&)>& winGedcom::confirmReplace() {
    static std::function<bool(QWidget*, const QString&, const QString&)> f = [](QWidget* parent,
                                                                                const QString& question,
                                                                                const QString& detail) {
        QMessageBox box(QMessageBox::Warning, Tungumal::kImportGedcomFile(), question, QMessageBox::NoButton, parent);
        box.setInformativeText(detail);
        auto* replace = box.addButton(Tungumal::kReplace(), QMessageBox::DestructiveRole);
        // Cancel is both the default button and the one with the reject role, so Enter and Escape
        // leave the existing file alone.
        box.setDefaultButton(box.addButton(Tungumal::kCancel(), QMessageBox::RejectRole));
        box.setWindowModality(Qt::WindowModal);
        box.exec();
        return box.clickedButton() == replace;
    };
    return f;
}

// The job gets this window as its view before the labels exist, so it must not report until
// CreateControls() has run; it is started only in loka_Action().
winGedcom::winGedcom(QWidget* parent)
    : QDialog(parent), m_job(std::make_unique<GedcomImportJob>(static_cast<GedcomImportView*>(this))) {
    setWindowTitle(Tungumal::kImportGedcomFile());
    setFixedSize(588, 410);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    CreateControls();
}

// Cancels while the labels still exist: members and child widgets are destroyed only after this
// body.
winGedcom::~winGedcom() { m_job->cancel(); }

void winGedcom::CreateControls() {
    label(this, Tungumal::kGedcomFile(), 20, 19, 135, 20);
    gedcom = new QLineEdit(this);
    gedcom->setGeometry(167, 17, 256, 22);
    gedcom->setReadOnly(true);
    gedcom->setEnabled(false);
    ubAdgerdir112 = new UtilityButton(this, 2);
    ubAdgerdir112->setGeometry(435, 17, 19, 21);
    ubAdgerdir112->Action = [this] { ubAdgerdir112_Action(); };

    label(this, Tungumal::kDatabase(), 20, 56, 135, 20);
    gagnagrunnur = new QLineEdit(this);
    gagnagrunnur->setGeometry(167, 54, 256, 22);
    gagnagrunnur->setReadOnly(true);
    gagnagrunnur->setEnabled(false);
    ubAdgerdir1121 = new UtilityButton(this, 2);
    ubAdgerdir1121->setGeometry(435, 54, 19, 21);
    ubAdgerdir1121->Action = [this] { ubAdgerdir1121_Action(); };

    label(this, Tungumal::kEncoding(), 55, 87, 100, 20);
    stafaTafla = new QComboBox(this);
    stafaTafla->setGeometry(167, 87, 256, 20);
    // The position in this list is the value of GedcomCharsets::Encoding: loka_Action() casts the
    // current index straight to it, so the entries must keep the order of the enum.
    stafaTafla->addItems(GedcomCharsets::entryTexts());
    stafaTafla->setItemText(int(GedcomCharsets::Encoding::Windows1252), Tungumal::kWindows1252());
    stafaTafla->setCurrentIndex(0);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(21, 139, 547, 1);

    label(this, Tungumal::kLinecount(), 84, 151, 135, 20);
    lesnarLinur = label(this, "0", 242, 151, 100, 20);
    label(this, Tungumal::kPersons(), 84, 181, 135, 20);
    personulistaLengd = label(this, "0", 242, 181, 100, 20);
    label(this, Tungumal::kFamilies(), 84, 212, 135, 20);
    giftingalistaLengd = label(this, "0", 242, 212, 100, 20);
    label(this, Tungumal::kMemo(), 119, 242, 100, 20);
    notefjoldi = label(this, "0", 242, 242, 100, 20);
    label(this, Tungumal::kSavingRecord(), 119, 273, 100, 20);
    vistaFaerslu = label(this, "0", 242, 273, 100, 20);
    label(this, Tungumal::kCallsToPersonList(), 69, 303, 150, 20);
    callstopersonulista = label(this, "0", 242, 303, 100, 20);
    label(this, Tungumal::kReadingLine(), 69, 334, 135, 20);
    currentLine = label(this, QString(), 231, 334, 337, 20, Qt::AlignLeft | Qt::AlignVCenter);

    pbCancel = new QPushButton(Tungumal::kCancel(), this);
    pbCancel->setGeometry(396, 370, 80, 20);
    pbCancel->setAutoDefault(false);
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });
    loka = new QPushButton(Tungumal::kOk(), this);
    loka->setGeometry(488, 370, 80, 20);
    loka->setDefault(true);
    connect(loka, &QPushButton::clicked, this, [this] { loka_Action(); });
}

void winGedcom::init() { exec(); }

void winGedcom::chooseGedcomFile(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    gedcomskra = std::make_shared<framework::FolderItem>(absolute);
    gedcom->setText(gedcomskra->name());
    // Appends to the whole name: family.ged gives family.ged.eyk in the same folder. This replaces
    // a target chosen earlier, so a different target has to be picked after the source.
    databaseskra = std::make_shared<framework::FolderItem>(absolute + ".eyk");
    gagnagrunnur->setText(databaseskra->name());
    // The encoding the file names (its byte-order mark or CHAR line) is preselected.
    if (const auto e = GedcomCharsets::detectFile(absolute)) stafaTafla->setCurrentIndex(int(*e));
}

void winGedcom::chooseDatabaseFile(const QString& path) {
    databaseskra = std::make_shared<framework::FolderItem>(QFileInfo(path).absoluteFilePath());
    gagnagrunnur->setText(databaseskra->name());
}

void winGedcom::ubAdgerdir112_Action() {
    if (m_job->running()) return;
    framework::FileDialogRequest request;
    request.title = Tungumal::kChooseGedcomFile();
    request.nameFilter = Tungumal::kGedcomFile() + " (*.ged *.GED)";
    request.window = this;
    const QString path = framework::ui().chooseFile(request);
    if (!path.isEmpty()) chooseGedcomFile(path);
}

void winGedcom::ubAdgerdir1121_Action() {
    if (m_job->running()) return;
    QString suggested;
    if (gedcomskra) {
        suggested = gedcomskra->name();
        for (const char* ext : {".txt", ".TXT", ".GED", ".ged"}) suggested.remove(QLatin1String(ext));
        // For the source family.ged this suggests family.eyk in the folder of the source.
        suggested = QFileInfo(gedcomskra->path()).absolutePath() + "/" + suggested + ".eyk";
    } else {
        suggested = Tungumal::kFileMenu() + ".eyk";
    }
    framework::FileDialogRequest request;
    request.mode = framework::FileDialogRequest::Mode::Save;
    request.title = Tungumal::kMakeNewDatabase();
    request.nameFilter = Tungumal::kDatabase() + " (*.eyk)";
    request.suggestedName = suggested;
    request.defaultSuffix = QStringLiteral("eyk");
    // Replacing is asked when the import starts, not here.
    request.confirmOverwrite = false;
    request.window = this;
    const QString path = framework::ui().chooseFile(request);
    if (!path.isEmpty()) chooseDatabaseFile(path);
}

void winGedcom::loka_Action() {
    if (m_job->running()) return;
    // With nothing to import, OK just closes the window. The texts are tested as well as the
    // pointers because readingDone() clears only the texts; the pointers stay set.
    if (gedcom->text().isEmpty() || gagnagrunnur->text().isEmpty() || !gedcomskra || !databaseskra) {
        accept();
        return;
    }
    // Comes before the question about replacing, so the user is not asked about a target that is
    // refused anyway. Nothing has been reset or locked yet, and another can be chosen.
    if (framework::refuseNewDatabaseTarget(databaseskra->path())) return;
    if (databaseskra->exists() &&
        !confirmReplace()(this, Tungumal::kReplaceFile().arg(databaseskra->name()),
                          Tungumal::kReplaceFileDetail() + "\n" + Tungumal::kYouCanNotUndoThisOperation()))
        return;
    for (QLabel* l :
         {lesnarLinur, personulistaLengd, giftingalistaLengd, notefjoldi, vistaFaerslu, callstopersonulista})
        l->setText("0");
    currentLine->clear();
    enableChoices(false);
    // An invalid timer lets the first report through at once.
    m_shown.invalidate();
    // Stays after the reset above, which would otherwise wipe out what the job reports first.
    m_job->start(gedcomskra->path(), databaseskra->path(), GedcomCharsets::Encoding(stafaTafla->currentIndex()));
}

void winGedcom::save() { m_job->save(); }

// During an import the button only stops the job and the window stays open; it closes the window
// when no job is running.
void winGedcom::pbCancel_Action() {
    if (!m_job->running()) {
        reject();
        return;
    }
    stopImport();
}

// Does nothing when no job runs, so closeEvent() and reject() can both call it, even one after the
// other. The reading counts stay as last shown; only the saving count goes back to 0.
void winGedcom::stopImport() {
    if (!m_job->running()) return;
    m_job->cancel();
    vistaFaerslu->setText("0");
    enableChoices(true);
}

// Leaves out pbCancel, which must stay usable to stop a running import.
void winGedcom::enableChoices(bool on) {
    loka->setEnabled(on);
    ubAdgerdir112->setEnabled(on);
    ubAdgerdir1121->setEnabled(on);
    stafaTafla->setEnabled(on);
}

void winGedcom::closeEvent(QCloseEvent* event) {
    stopImport();
    QDialog::closeEvent(event);
}

// Escape ends a dialog through reject() without a close event, so the job has to be stopped here
// too.
void winGedcom::reject() {
    stopImport();
    QDialog::reject();
}

void winGedcom::showCounts(const GedcomReader::Counts& c) {
    lesnarLinur->setText(QString::number(c.lines));
    personulistaLengd->setText(QString::number(c.persons));
    giftingalistaLengd->setText(QString::number(c.families));
    notefjoldi->setText(QString::number(c.notes));
    callstopersonulista->setText(QString::number(c.lookups));
    currentLine->setText(c.recentLine);
}

// Reports that come too soon are dropped, not queued: of reports at 0, 15 and 45 ms, the first and
// the last are shown. readingDone() shows the final counts whatever the timer says.
void winGedcom::readingProgress(const GedcomReader::Counts& counts) {
    if (m_shown.isValid() && m_shown.elapsed() < kRefreshMs) return;
    m_shown.start();
    showCounts(counts);
}

void winGedcom::readingDone(const GedcomReader::Counts& counts) {
    showCounts(counts);
    gedcom->clear();
    gagnagrunnur->clear();
    // The timer still runs from the last reading report; without this the first saving report
    // could be dropped.
    m_shown.invalidate();
}

void winGedcom::savingProgress(const QString& text) {
    if (m_shown.isValid() && m_shown.elapsed() < kRefreshMs) return;
    m_shown.start();
    vistaFaerslu->setText(text);
}

void winGedcom::importDone(bool ok, const QString& error) {
    enableChoices(true);
    if (ok) {
        const auto& st = m_job->staging();
        // Written outright because savingProgress() may have dropped the last report; 1200 staged
        // persons give "1200 af 1200".
        vistaFaerslu->setText(QString::number(st.persons->count()) + " af " + QString::number(st.persons->count()));
        // Tells the user only when parent links were left out; the number includes persons named
        // as their own parent.
        if (st.parentLoops > 0) framework::ui().messageBox(Tungumal::kParentLoopsDropped().arg(st.parentLoops));
    } else {
        framework::ui().messageBox(error);
    }
}
