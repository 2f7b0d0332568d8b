#pragma once
// What the fact panes ask of the rest of the program: the guard of the add, copy, delete and drop
// actions, the delete question, and the editors and pickers the panes open (replaceable, so tests
// can answer for the user). Their look comes from the pane kit (widgets/PaneKit.h).
#include <functional>
#include <memory>

class EtBuseta;
class EtHeimild;
class EtInformation;
class EtMidill;
class QUrl;
class QWidget;

namespace FactPaneServices {

// The active person's id (0 when there is none); the guard of add, copy, delete and drops.
int activeId();
bool activeHasId();

// The delete question of the panes (caution icon, action button Tungumal.kDelete, Cancel, the
// message Tungumal.kYouCanNotUndoThisOperation), shown within `parent`: true when confirmed.
bool confirmDelete(QWidget* parent);

// The windows the panes open. Each returns once its window has closed. The defaults open the real
// editors and pickers; tests replace them.
struct Windows {
    std::function<void(const std::shared_ptr<EtInformation>&)> editInformation;
    std::function<void(const std::shared_ptr<EtBuseta>&)> editResidence;
    std::function<std::shared_ptr<EtBuseta>()> pickResidence;
    // The source editor, shown within `over` (the pane's window).
    std::function<void(const std::shared_ptr<EtHeimild>&, QWidget* over)> editSource;
    // The distinct source texts (the text alone comes back).
    std::function<std::shared_ptr<EtHeimild>()> pickSourceText;
    std::function<void(const std::shared_ptr<EtMidill>&)> editMedia;
    // The system's URL opener (QDesktopServices::openUrl by default).
    std::function<bool(const QUrl&)> openUrl;
};
Windows& windows();
// The real windows and opener, as installed at start.
Windows defaultWindows();

} // namespace FactPaneServices
