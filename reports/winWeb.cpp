/*
 * Shows a modal dialog that takes an output folder and then stays open as the progress display of
 * the site writer. pbOK_Action() swaps the folder row for the progress controls, creates the
 * writer and hands it this dialog. The end comes either from writerFinished(), which may show a
 * message and accepts, or from pbCancel_Action(), which stops the writer and rejects. m_closed is
 * shared by both so that the dialog is ended once, and the destructor waits for the writer.
 */
#include "reports/winWeb.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "editors/winLeit.h"
#include "framework/FolderItem.h"
#include "framework/UiServices.h"
#include "reports/EtHtmlThread.h"
#include "resources/Tungumal.h"
#include "widgets/UtilityButton.h"
#include "widgets/DesignLayout.h"

namespace {

using DesignLayout::systemFont;

} // namespace

winWeb::winWeb(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("winWeb"));
    setWindowTitle(Tungumal::kMakeWebSite());
    // Not resizable; no close box and no zoom box, a minimise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    // With a parent, input is blocked for that window and its ancestors; without one, for the
    // whole application.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(457, 217);
    CreateControls();
}

winWeb::~winWeb() {
    // A writer still running is stopped before the dialog it writes into goes.
    if (html) html->stopAndWait();
}

// Everything is created as a child of the dialog, which therefore frees it. The handlers capture
// this, which is valid for as long as the controls exist.
void winWeb::CreateControls() {
    const QFont font11 = systemFont(font(), 11);
    auto label = [&](const QString& name, const QString& text, QRect r) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setFont(font11);
        return l;
    };
    auto field = [&](const QString& name, QRect r) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(r);
        // The text comes from the chooser and cannot be typed, so the field cannot drift from the
        // path held in f.
        e->setReadOnly(true);
        e->setFont(font11);
        return e;
    };
    auto button = [&](const QString& name, QRect r) {
        auto* b = new UtilityButton(this, 2);
        b->setObjectName(name);
        b->setGeometry(r);
        return b;
    };
    StaticText2 = label(QStringLiteral("StaticText2"), Tungumal::kSave(), {20, 27, 61, 20});
    EditField1 = field(QStringLiteral("EditField1"), {93, 25, 261, 22});
    ubAdgerdir1 = button(QStringLiteral("ubAdgerdir1"), {372, 25, 19, 21});
    ubAdgerdir1->Action = [this] { ubAdgerdir1_Action(); };

    // The start-person row: kept as designed and hidden; the writer always covers every person.
    StaticText3 = label(QStringLiteral("StaticText3"), Tungumal::kPerson(), {20, 60, 61, 20});
    efPersona = field(QStringLiteral("efPersona"), {93, 58, 261, 22});
    ubAdgerdir11 = button(QStringLiteral("ubAdgerdir11"), {372, 58, 19, 21});
    ubAdgerdir11->Action = [this] { ubAdgerdir11_Action(); };
    StaticText3->hide();
    // Hiding the row leaves its controls and handler in place, so code that touches efPersona
    // still finds a valid pointer.
    efPersona->hide();
    ubAdgerdir11->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(66, 108, 325, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    StaticText1 =
        label(QStringLiteral("StaticText1"), Tungumal::kThisOperationWillTakeaFewMinutes(), {90, 136, 276, 20});
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setWordWrap(true);
    StaticText1->hide();

    pbCancel = new QPushButton(Tungumal::kCancel(), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setGeometry(235, 177, 95, 20);
    pbCancel->setFont(font11);
    // Otherwise this button would become the default when focused, and Enter would cancel instead
    // of pressing OK.
    pbCancel->setAutoDefault(false);
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });

    pbOK = new QPushButton(Tungumal::kOk(), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setGeometry(342, 177, 95, 20);
    pbOK->setFont(font11);
    pbOK->setDefault(true);
    connect(pbOK, &QPushButton::clicked, this, [this] { pbOK_Action(); });
}

void winWeb::ubAdgerdir1_Action() {
    // A cancelled choice clears an earlier one.
    framework::FileDialogRequest request;
    request.mode = framework::FileDialogRequest::Mode::Folder;
    request.title = Tungumal::kPickADirectoryTostoreFilesIn();
    request.acceptLabel = Tungumal::kChoose();
    if (const auto documents = framework::documentsFolder()) request.folder = documents->path();
    request.window = this;
    f = framework::ui().chooseFile(request);
    // The field shows the last part of the path while f keeps all of it: "/home/site" shows as
    // "site".
    EditField1->setText(f.isEmpty() ? QString() : QFileInfo(f).fileName());
}

void winWeb::ubAdgerdir11_Action() {
    // A null person clears the name field as well.
    persona = winLeit::init(this);
    efPersona->setText(persona ? persona->getFulltNafn() : QString());
}

void winWeb::pbOK_Action() {
    // Without a folder OK does nothing, and a second press cannot replace a writer that is already
    // running.
    if (f.isEmpty() || thradurKeyrir) return;
    EditField1->hide();
    StaticText2->hide();
    StaticText1->show();
    ProgressBar1->show();
    pbOK->setEnabled(false);
    ubAdgerdir1->hide();
    html = std::make_unique<EtHtmlThread>();
    // The callback and the running flag are set before init(), so they are in place however soon
    // the writer ends.
    html->onFinished = [this] { writerFinished(); };
    thradurKeyrir = true;
    html->init(this);
}

void winWeb::writerFinished() {
    if (m_closed) return; // cancelled: nothing more to tell
    // Set before the message box, so that a further call while it is open returns at once.
    m_closed = true;
    // A writer that ended without setting finished closes the dialog with no message.
    if (html && html->finished) {
        const QString message = EtHtmlSite::endMessage(html->result);
        if (!message.isEmpty()) framework::ui().messageBox(message);
    }
    done(QDialog::Accepted);
}

void winWeb::pbCancel_Action() {
    // Set before stop(), so that writerFinished() stays silent and does not end the dialog a
    // second time.
    m_closed = true;
    // The writer stops at its next yield; the files it finished stay, the one it was writing is
    // dropped (its old file stays).
    if (thradurKeyrir && html) html->stop();
    // Ends exec() without waiting for the writer; the destructor does the waiting.
    done(QDialog::Rejected);
}

// The base reject() would close the dialog without setting m_closed, and the writer's end could
// still bring up a message.
void winWeb::reject() { pbCancel_Action(); }
