/*
 * Gives each fact pane test a freshly reset program and puts recording or failing functions in
 * place of the windows the panes would open. Tests seed rows with person and exec, open the real
 * main window on a pane through show, act on it, then read the database or a grid back as text.
 * The Module1 globals, the window links and the pane services are shared by the whole process, so
 * they are reset both before and after a test. Seeding works with or without a main window; while
 * there is none, title changes are held back.
 */
#include "fp_fixture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>

#include "factpanes/FactPaneServices.h"
#include "factpanes/FactPanes.h"
#include "framework/FolderItem.h"
#include "framework/StyleGrid.h"
#include "mainwindow/App.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtDB.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "widgets/ifkSegmentView.h"

namespace {

// Destroys the window first, while the database and preferences it may use still exist, and only
// then clears the globals.
void resetProgram() {
    Window1::destroyInstance();
    QApplication::processEvents();
    // Outside a running event loop processEvents does not carry out deleteLater requests, so they
    // are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Module1::activePerson = nullptr;
    Module1::setPersonulisti(nullptr);
    Module1::db = nullptr;
    Module1::dbfile = nullptr;
    Module1::lndvdb = nullptr;
    Module1::preferences = nullptr;
    window1Links() = Window1Links{};
}

// The static is filled on the first call only and keeps the dialog function that was in place at
// that moment.
Window1::ConfirmDialog& savedConfirm() {
    static auto f = Window1::confirmDialog();
    return f;
}

} // namespace

void FactPaneTest::SetUp() {
    savedConfirm();
    ASSERT_TRUE(m_dir.isValid());
    resetProgram();
    framework::setUi(&ui);
    FileTypes::registerTypes();
    // Preferences left by an earlier run must not influence this test.
    QFile::remove(EtPreferences::file()->path());
    Module1::lndvdb = std::make_shared<framework::FolderItem>(m_dir.path() + "/test.eyk");
    registerFactPanes(window1Links());
    FactPaneServices::Windows& w = FactPaneServices::windows();
    // Editors and pickers fail the test by default; a test that expects one sets its own function
    // after SetUp. The pickers return null, meaning nothing was chosen.
    w.editInformation = [](auto&) { ADD_FAILURE() << "unexpected information editor"; };
    w.editResidence = [](auto&) { ADD_FAILURE() << "unexpected residence editor"; };
    w.pickResidence = [] {
        ADD_FAILURE() << "unexpected residence picker";
        return nullptr;
    };
    w.editSource = [](auto&, QWidget*) { ADD_FAILURE() << "unexpected source editor"; };
    w.pickSourceText = [] {
        ADD_FAILURE() << "unexpected source picker";
        return nullptr;
    };
    w.editMedia = [](auto&) { ADD_FAILURE() << "unexpected media editor"; };
    // Records the address and reports success without opening anything.
    w.openUrl = [this](const QUrl& url) {
        opened << url;
        return true;
    };
    // confirmAnswer is read when the question is asked, so a test can change it at any time before
    // the delete.
    Window1::confirmDialog() = [this](QWidget*, const QString& caption) {
        confirmations << caption;
        return confirmAnswer;
    };
}

void FactPaneTest::TearDown() {
    resetProgram();
    framework::setUi(nullptr);
    FactPaneServices::windows() = FactPaneServices::defaultWindows();
    Window1::confirmDialog() = savedConfirm();
    QFile::remove(EtPreferences::file()->path());
}

int FactPaneTest::person(const QString& first, const QString& last, const QString& memo) {
    const bool was = ui.seeding;
    // While seeding is set, FpUi drops title changes, as there is no main window to carry a title
    // yet. The earlier value is put back afterwards, so a test's own setting survives.
    if (!Window1::existing()) ui.seeding = true;
    if (!Module1::preferences) Module1::preferences = std::make_shared<EtPreferences>();
    EtPerson p;
    p.setFNafn(first);
    p.setSNafn(last);
    p.setMemo(memo);
    p.save();
    ui.seeding = was;
    return p.getId();
}

qint64 FactPaneTest::exec(const QString& sql, const QVariantList& params) {
    const bool was = ui.seeding;
    if (!Window1::existing()) ui.seeding = true;
    EtDB db;
    // setQuery reports success as the text "0". EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_EQ(db.setQuery(sql, params), QStringLiteral("0")) << sql.toStdString();
    ui.seeding = was;
    return Module1::db ? Module1::db->lastRowId() : 0;
}

// Gives the first column of the first row, with columns counted from 1. Both a failed query and an
// empty result give -1.
qint64 FactPaneTest::scalar(const QString& sql, const QVariantList& params) {
    EtDB db;
    auto rs = db.getQuery(sql, params);
    return rs && !rs->eof() ? rs->fieldInt(1) : -1;
}

// A missing row gives a null string, which compares equal to an empty one, so a test cannot tell
// the two apart by comparing with "".
QString FactPaneTest::text(const QString& sql, const QVariantList& params) {
    EtDB db;
    auto rs = db.getQuery(sql, params);
    return rs && !rs->eof() ? rs->field(1) : QString();
}

// Empty cells keep their place: a row of 5, an empty text and 1920 becomes "5||1920". A failed
// query looks the same as one without rows.
QStringList FactPaneTest::rows(const QString& sql, const QVariantList& params) {
    EtDB db;
    QStringList out;
    auto rs = db.getQuery(sql, params);
    if (!rs) return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int c = 1; c <= rs->columnCount(); ++c) cells << rs->field(c);
        out << cells.join('|');
    }
    return out;
}

void FactPaneTest::show(int id, Pane paneIndex) {
    // Only the first call starts the program; later calls reuse the window to change person or
    // pane. The App object is gone after this block, while the window lives on.
    if (!Window1::existing()) {
        App app;
        app.Event_Open();
        QApplication::processEvents();
    }
    ASSERT_TRUE(window());
    if (id) {
        EtPersonuListi list(QStringLiteral("select * from person where id = ?"), {id});
        ASSERT_EQ(list.count(), 1);
        Module1::activePerson = list.get(1);
    } else {
        Module1::activePerson = std::make_shared<EtPerson>();
    }
    window()->drawActivePerson();
    // The Pane value is used directly as the segment index, so the enum must follow the order of
    // the chooser.
    window()->ifkMenu_Action(window()->ifkMenu->Segment[size_t(paneIndex)]);
    ASSERT_TRUE(paneWidget());
}

Window1* FactPaneTest::window() const { return Window1::existing(); }
QWidget* FactPaneTest::paneWidget() const { return window() ? window()->workContainer.data() : nullptr; }

// Rows count from 0 and columns from 1, so columns is also the last column read.
QStringList FactPaneTest::gridRows(const framework::StyleGrid* grid, int columns) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= columns; ++c) cells << grid->cellText(r, c);
        out << cells.join('|');
    }
    return out;
}

namespace {
// Takes ownership of data. sendEvent returns only after the target has handled the event, so the
// data can be deleted at the end. The drop is sent whether or not the target accepted the enter
// event.
void drop(QWidget* target, QMimeData* data) {
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropEvent(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    delete data;
}
} // namespace

void FactPaneTest::dropFiles(QWidget* target, const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    drop(target, data);
}

void FactPaneTest::dropText(QWidget* target, const QString& t) {
    auto* data = new QMimeData;
    data->setText(t);
    drop(target, data);
}

QString FactPaneTest::pictureFile(const QString& name, int width, int height) const {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString p = path(name);
    EXPECT_TRUE(img.save(p));
    return p;
}

// The file is closed when f goes out of scope on return, so the bytes are written out before the
// caller uses the path.
QString FactPaneTest::plainFile(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
}
