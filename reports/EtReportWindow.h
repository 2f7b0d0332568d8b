#pragma once
#include <QMainWindow>
#include <functional>

#include "framework/Menu.h"
#include "model/EtPerson.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTextEdit;

// What the ancestor and descendant report windows share: a document window with the shared menu
// bar, an options row (generations, memos, OK) over a text area that holds the report, and the
// File menu's Print and Close Window, which the window handles itself. Each use is a new window,
// freed when it closes.
class EtReportWindow : public QMainWindow, public framework::MenuHandler {
    Q_OBJECT
public:
    // ---- controls ----
    QTextEdit* EditField1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* fjoldi = nullptr; // the number of generations (`fjöldi` number)
    QPushButton* PushButton1 = nullptr;
    QCheckBox* cbTexti = nullptr; // with memos (`texti` text)

    // ---- properties ----
    EtPersonPtr persona; // the person of the report (`persóna`)

    // Shows the window for `person`; without a person a beep, and the window is freed unshown.
    void init(const EtPersonPtr& person);
    // Builds the report for the chosen generations and memo setting; the text is set once.
    void PushButton1_Action();

    // ---- menu handlers ----
    bool _SkraLokaGlugga_Action(); // File > Close Window (`loka glugga` close window)
    bool _TungumalkFileMenuPrint_Action();
    bool handlesMenuItem(const QString& name) const override;
    bool menuItemAction(const QString& name) override;

    // Prints the text area on `printer`: a column 540 points wide, blocks of at most 720 points,
    // one block per page; yields once per page. Gives the number of pages; 0, after a message,
    // when the print failed (a PDF file that was there is then left as it was).
    int printText(QPrinter& printer);
    // The print dialog: true when the user confirmed printing on `printer`. Tests replace it.
    static std::function<bool(QPrinter&)>& printDialog();

protected:
    struct Design {
        QString title;
        QSize size;
        QRect text, group, label, popup, ok, check;
        QStringList items;
        bool editable;
    };
    explicit EtReportWindow(const Design& design);
    virtual QString buildReport(int generations, bool memos) = 0;
    void resizeEvent(QResizeEvent* e) override;

private:
    QSize m_designSize;
    QRect m_textDesign;
};
