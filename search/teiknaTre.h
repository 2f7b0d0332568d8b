#pragma once
#include <QPointer>
#include <vector>

#include "framework/Thread.h"
#include "model/EtPerson.h"

class PersonOutlineModel;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;

// What the outline builder fills: the outline windows' shared controls and root person.
class OutlineTarget {
public:
    virtual ~OutlineTarget() = default;
    QTreeView* TreeView1 = nullptr;
    PersonOutlineModel* outline = nullptr;
    QLabel* persiTre = nullptr; // the persons-in-tree counter
    QProgressBar* ProgressWheel1 = nullptr;
    QPushButton* PushButton1 = nullptr; // the bottom button, when the window has one
    EtPersonPtr activePerson; // the root person of the next build
    std::vector<int> marks; // persons whose nodes carry the bookmark
    // Tells that the root person's row could not be read again (nothing is built).
    virtual void rootNotFound() = 0;
};

// The outline builder: a thread that walks the family of the target's root person and shows the
// outline. Mode 1 descendants, 2 ancestors (the family tree window), 3 the descendants of a common
// ancestor with the two traced persons marked (the tree-view trace window); any other mode builds
// nothing. Its window owns it: a new build or closing the window stops it and waits.
class teiknaTre : public framework::Thread {
public:
    // Stores the mode, the generation limit and the target, then starts the thread.
    void init(int mode, int limit, OutlineTarget* target);

    int i = 0; // the mode
    int m = 0; // the generation limit
    OutlineTarget* win = nullptr;
    bool built = false; // the last run placed its outline

protected:
    void run() override;
};
