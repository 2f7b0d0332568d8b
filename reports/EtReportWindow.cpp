/*
 * Shows a report on one person in a text area and prints it. The constructor lays out the widgets
 * from a Design, and init must then supply the person, since the button does nothing without one.
 * The button passes the chosen generations and the check box to buildReport and shows the text it
 * returns. Menu commands arrive by name and either close the window or print. Printing takes what
 * stands in the text area, not the person, so it includes edits made there.
 */
#include "reports/EtReportWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextDocument>
#include <QTextEdit>

#include "framework/Database.h"
#include "framework/PrintJob.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "framework/WidgetUi.h"
#include "resources/FamilyFile.h"
#include "resources/MenuBar1.h"
#include "resources/Tungumal.h"
#include "widgets/DesignLayout.h"

namespace {

using DesignLayout::systemFont;

} // namespace

EtReportWindow::EtReportWindow(const Design& d) : QMainWindow(nullptr) {
    // Closing also deletes the window, so a plain pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(d.title);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    MenuBar1::instance()->installOn(this, this);
    // The person belongs to the file open now: when another file is opened the window closes.
    connect(&FamilyFile::current(), &FamilyFile::fileChanged, this, &QWidget::close);

    auto* content = new QWidget(this);
    setCentralWidget(content);
    const QFont font11 = systemFont(font(), 11);

    EditField1 = new QTextEdit(content);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(d.text);
    EditField1->setAcceptRichText(d.editable);
    EditField1->setReadOnly(!d.editable);
    EditField1->setFont(font11);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    GroupBox1 = new QGroupBox(content);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(d.group);
    // Children of the group box are placed in window coordinates in the design.
    const QPoint g = d.group.topLeft();

    StaticText1 = new QLabel(Tungumal::kGenerations(), GroupBox1);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    // Subtracting the group's corner turns window coordinates into group coordinates: with the
    // group at (10, 400), a label designed at (20, 410) lands at (10, 10).
    StaticText1->setGeometry(d.label.translated(-g));
    StaticText1->setFont(font11);

    fjoldi = new QComboBox(GroupBox1);
    fjoldi->setObjectName(QStringLiteral("fjoldi"));
    fjoldi->setGeometry(d.popup.translated(-g));
    fjoldi->addItems(d.items);
    fjoldi->setCurrentIndex(0);
    fjoldi->setFont(font11);

    PushButton1 = new QPushButton(Tungumal::kOk(), GroupBox1);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(d.ok.translated(-g));
    PushButton1->setDefault(true);
    PushButton1->setFont(font11);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    cbTexti = new QCheckBox(Tungumal::kText(), GroupBox1);
    cbTexti->setObjectName(QStringLiteral("cbTexti"));
    cbTexti->setGeometry(d.check.translated(-g));
    cbTexti->setFont(font11);

    // resizeEvent measures from these two values, so they are set before the first resize.
    m_designSize = d.size;
    m_textDesign = d.text;
    resize(d.size.width(), d.size.height() + (menuBar() ? menuBar()->sizeHint().height() : 0));
}

void EtReportWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The text area follows all four edges; the options row keeps its place.
    if (!centralWidget()) return;
    const QSize now = centralWidget()->size();
    // With a design of 600 by 400 and a central widget now 700 by 450, the text area grows by 100
    // and 50 while its top left corner stays put.
    const int dw = now.width() - m_designSize.width(), dh = now.height() - m_designSize.height();
    EditField1->setGeometry(m_textDesign.adjusted(0, 0, dw, dh));
}

void EtReportWindow::init(const EtPersonPtr& person) {
    if (!person) {
        framework::ui().beep();
        // The window was not shown here, so no close will delete it. Deletion waits for the event
        // loop, which lets the caller's current call finish.
        deleteLater();
        return;
    }
    persona = person;
    show();
}

void EtReportWindow::PushButton1_Action() {
    if (!persona) return;
    // The popup's texts must be plain numbers, as toInt gives 0 for anything else.
    const int generations = fjoldi->currentText().toInt();
    EditField1->setPlainText(buildReport(generations, cbTexti->isChecked()));
}

// The names here must match those menuItemAction acts on.
bool EtReportWindow::handlesMenuItem(const QString& name) const {
    return framework::sameMenuName(name, QStringLiteral("SkraLokaGlugga")) ||
           framework::sameMenuName(name, QStringLiteral("TungumalkFileMenuPrint"));
}

bool EtReportWindow::menuItemAction(const QString& name) {
    if (framework::sameMenuName(name, QStringLiteral("SkraLokaGlugga"))) return _SkraLokaGlugga_Action();
    if (framework::sameMenuName(name, QStringLiteral("TungumalkFileMenuPrint")))
        return _TungumalkFileMenuPrint_Action();
    return false;
}

bool EtReportWindow::_SkraLokaGlugga_Action() {
    close();
    return true;
}

// Returned by reference to one static function, so assigning another replaces the dialog for all
// later prints.
std::function<bool(QPrinter&)>& EtReportWindow::printDialog() {
    static std::function<bool(QPrinter&)> f = [](QPrinter& printer) {
        QPrintDialog dialog(&printer, nullptr);
        return dialog.exec() == QDialog::Accepted;
    };
    return f;
}

bool EtReportWindow::_TungumalkFileMenuPrint_Action() {
    QPrinter printer(QPrinter::HighResolution);
    if (printDialog()(printer)) printText(printer);
    // True means the command was handled, even when the dialog was cancelled or printing failed.
    return true;
}

// Returns the number of pages printed, or 0 when the target is refused or the print fails.
int EtReportWindow::printText(QPrinter& printer) {
    framework::AskingWindow asking(this); // its messages belong to this window
    // Printed to a file: never into the open database.
    if (!printer.outputFileName().isEmpty() && framework::refuseOpenDatabaseTarget(printer.outputFileName())) return 0;
    // Laying out a copy for the printer leaves the text on screen alone, and edits made while the
    // loop below yields do not reach the pages.
    std::unique_ptr<QTextDocument> doc(EditField1->document()->clone());
    // The text area's font at its size in points, laid out for the printer's resolution.
    QFont font = EditField1->font();
    font.setPointSizeF(11);
    doc->setDefaultFont(font);
    doc->documentLayout()->setPaintDevice(&printer);
    const qreal perPoint = printer.logicalDpiY() / 72.0;
    // The block is 540 by 720 points in printer dots: at 1200 dpi that is 9000 by 12000.
    const QSizeF block(540 * printer.logicalDpiX() / 72.0, 720 * perPoint);
    doc->setPageSize(block);
    const int pages = doc->pageCount();
    // A PDF file takes the chosen name only when it is complete: a print that fails says so and
    // leaves the file that was there as it was.
    framework::PrintJob job(printer);
    bool printed = job.begin();
    for (int page = 0; printed && page < pages; ++page) {
        if (page > 0) printer.newPage();
        QPainter& painter = job.painter();
        painter.save();
        // Moves the page's slice of the document up to the top of the paper: with blocks 12000
        // high, page index 1 draws 12000 to 24000 shifted by -12000. Without save and restore the
        // shifts would add up.
        painter.translate(0, -page * block.height());
        doc->drawContents(&painter, QRectF(QPointF(0, page * block.height()), block));
        painter.restore();
        framework::yieldToEventLoop();
    }
    printed = printed && job.finish();
    if (!printed) {
        framework::ui().messageBox(job.failureText(Tungumal::kReportCouldNotBePrinted()));
        return 0;
    }
    return pages;
}
