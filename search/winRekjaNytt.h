#pragma once
#include <QDialog>

#include "framework/Menu.h"
#include "framework/Thread.h"
#include "model/EtPerson.h"

class PersonOutlineModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;
class UtilityButton;
namespace search {
class AnchoredContent;
}

// The relationship trace window: two persons, their common ancestor (the first one met when the
// first person's ancestry is walked, father's line first) and the lines of descent from that
// ancestor down to both, the two persons marked. The search and the building of the outline run on
// the window's own thread; closing the window or starting another trace stops it and waits.
class winRekjaNytt : public QDialog, public framework::MenuHandler {
    Q_OBJECT
public:
    explicit winRekjaNytt(QWidget* parent = nullptr);
    ~winRekjaNytt() override;

    // Sets the persons given (either may be nothing), makes the window 124 pixels high and shows it
    // modally; returns once it has been closed.
    void init(const EtPersonPtr& first, const EtPersonPtr& second);
    void init();
    // What init does before showing the window.
    void setPersons(const EtPersonPtr& first, const EtPersonPtr& second);

    // ---- controls ----
    QLineEdit* EditField1 = nullptr;
    QLineEdit* EditField2 = nullptr;
    UtilityButton* BevelButton1 = nullptr;
    UtilityButton* BevelButton2 = nullptr;
    QPushButton* pbLoka = nullptr;
    QPushButton* pbRekja = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QTreeView* TreeView1 = nullptr;
    QProgressBar* ProgressWheel1 = nullptr;
    PersonOutlineModel* outline = nullptr;

    // ---- properties ----
    EtPersonPtr tmpPerson1;
    EtPersonPtr tmpPerson2;
    EtPersonPtr commonAncestor; // the result of the last trace that ran to its end, or nothing

    // ---- handlers ----
    void pbRekja_Action();
    void pbLoka_Action();
    void BevelButton1_Action();
    void BevelButton2_Action();
    bool _SkraLokaGlugga_Action();
    bool handlesMenuItem(const QString& name) const override;
    bool menuItemAction(const QString& name) override;

    bool isTracing() const { return Thread1.isRunning(); }
    int contentHeight() const;

    // The most persons the outline of one trace places.
    static constexpr std::size_t kMaxNodes = 200'000;

public slots:
    void done(int result) override; // stops the trace first

private:
    void Thread1_Run();
    void setTracing(bool on);
    search::AnchoredContent* m_content = nullptr;
    framework::FunctionThread Thread1{[this] { Thread1_Run(); }};
};
