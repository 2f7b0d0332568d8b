#pragma once
#include <QDialog>
#include <memory>

#include "framework/Menu.h"
#include "search/teiknaTre.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class UtilityButton;
namespace search {
class AnchoredContent;
}

// The family tree window: a person's descendants (mode 1) or ancestors (mode 2) as an outline down
// to the chosen number of generations. A click on a person makes that person the root of the next
// build. No command opens it.
class winTre : public QDialog, public OutlineTarget {
    Q_OBJECT
public:
    explicit winTre(QWidget* parent = nullptr);
    ~winTre() override;

    // Keeps the person and the mode and shows the window modally; false once it has closed.
    bool init(const EtPersonPtr& person, int mode);
    void prepare(const EtPersonPtr& person, int mode); // what init does before showing the window
    // Starts a build (stopping a running one first).
    void runMe();

    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* StaticText6 = nullptr;
    QComboBox* max = nullptr;
    QPushButton* pbRekja = nullptr;
    QLabel* StaticText1 = nullptr;

    int ii = 1; // 1 descendants, 2 ancestors
    std::unique_ptr<teiknaTre> thradur;

    void pbRekja_Action();
    void PushButton1_Action();
    void TreeView1_NodeMouseDown(const QModelIndex& node);
    void rootNotFound() override;

public slots:
    void done(int result) override; // stops the build first
};

// The tree-view trace window: finds the common ancestor of two persons (the first of the first
// person's ancestry who is also in the second's) and shows the ancestor's whole descendant outline,
// the two persons marked. No command opens it.
class winRekja : public QDialog, public OutlineTarget, public framework::MenuHandler {
    Q_OBJECT
public:
    explicit winRekja(QWidget* parent = nullptr);
    ~winRekja() override;

    void init(const EtPersonPtr& person);
    void init();
    void prepare(const EtPersonPtr& person); // what init does before showing the window

    QLineEdit* EditField1 = nullptr;
    QLineEdit* EditField2 = nullptr;
    UtilityButton* BevelButton1 = nullptr;
    UtilityButton* BevelButton2 = nullptr;
    QLabel* StaticText1 = nullptr; // the status line
    QPushButton* pbLoka = nullptr;
    QPushButton* pbRekja = nullptr;
    QLabel* StaticText2 = nullptr;

    EtPersonPtr tmpPerson1;
    EtPersonPtr tmpPerson2;
    bool found = false;
    teiknaTre builder; // the outline builder of this window

    void pbRekja_Action();
    void pbLoka_Action();
    void BevelButton1_Action();
    void BevelButton2_Action();
    bool _SkraLokaGlugga_Action();
    bool handlesMenuItem(const QString& name) const override;
    bool menuItemAction(const QString& name) override;
    void rootNotFound() override;
    int contentHeight() const;

public slots:
    void done(int result) override; // stops the build first

private:
    void compact();
    search::AnchoredContent* m_content = nullptr;
};
