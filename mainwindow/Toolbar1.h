#pragma once
#include <QToolBar>

class QAction;

// The main window's toolbar: new person, new family, new database, graphic tree. Items are known
// by their names (the actions' object names).
class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);

    QAction* TBPerson = nullptr;
    QAction* TBFamily = nullptr;
    QAction* TBNewDB = nullptr;
    QAction* TBTree = nullptr;

    // The button widget of an item (for clicking it).
    QWidget* buttonOf(QAction* item) const;

signals:
    void Action(QAction* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
