/*
 * Builds four captioned picture buttons in a fixed order and reports a click on one as a single
 * signal carrying its action, so the receiver tells the buttons apart by pointer or object name.
 */
#include "Toolbar1.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QPixmap>

#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

namespace {

QIcon iconOf(const framework::PicturePtr& picture) {
    // Without a picture the icon is empty and the button shows its caption alone.
    if (!picture) return QIcon();
    return QIcon(QPixmap::fromImage(picture->composed()));
}

} // namespace

Toolbar1::Toolbar1(QWidget* parent) : QToolBar(parent) {
    setObjectName("Toolbar11");
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));

    auto make = [this](const QString& name, const QString& caption, const framework::PicturePtr& picture) {
        QAction* a = new QAction(iconOf(picture), caption, this);
        a->setObjectName(name);
        a->setCheckable(false);
        a->setEnabled(true);
        a->setToolTip(QString());
        // Must come before widgetForAction, which finds a button only once the action is on the
        // toolbar.
        addAction(a);
        // An action with no tool tip of its own shows its caption as one; the buttons have none.
        if (QWidget* button = widgetForAction(a)) button->installEventFilter(this);
        return a;
    };
    TBPerson = make("TBPerson", Tungumal::kPerson(), x_person());
    TBFamily = make("TBFamily", Tungumal::kFamily(), x_family());
    TBNewDB = make("TBNewDB", Tungumal::kNewLindvarDatabaseMenu(), x_newdb());
    TBTree = make("TBTree", Tungumal::kGraphicTreeViewer(), x_viewtree());

    connect(this, &QToolBar::actionTriggered, this, [this](QAction* a) { emit Action(a); });
}

bool Toolbar1::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the event, so the button never gets to show its caption as a tip.
    if (event->type() == QEvent::ToolTip) return true;
    return QToolBar::eventFilter(watched, event);
}

// Null when the action is not on this toolbar.
QWidget* Toolbar1::buttonOf(QAction* item) const { return widgetForAction(item); }
