#pragma once
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class EtPerson;
class EtPersonuListi;
class EtHeimild;

// The header, the panes and the windows that the main window opens are built in libraries that sit
// on top of this one. Each registers its entry points here at start-up. An entry that is not
// registered means the window does not exist in this build: the command that would open it has no
// handler and its menu item, toolbar button or segment is disabled.
struct Window1Links {
    using PersonPtr = std::shared_ptr<EtPerson>;
    // A widget made within `parent` that also implements containerInterface.
    using PaneFactory = std::function<QWidget*(QWidget* parent)>;

    // Person editor: a new person (the saved person, or nothing after Cancel), and editing a stored
    // person (true when saved). `over` is the caller's window: the editor is modal within the main
    // window when that is it and it is shown, else over the whole application.
    std::function<PersonPtr(QWidget* over)> newPerson;
    std::function<bool(const PersonPtr&, QWidget* over)> editPerson;
    // Family dialog: empty, or preset with child, mother and father; true when saved.
    std::function<bool()> addFamily;
    std::function<bool(const PersonPtr& child, const PersonPtr& mother, const PersonPtr& father)> addFamilyWith;
    // Find window: replaces Module1::personulisti when a search is confirmed.
    std::function<void()> find;
    // Relationship trace window with up to two persons (either may be nothing).
    std::function<void(const PersonPtr& first, const PersonPtr& second)> trace;
    // Graphic tree of a person: type 0 descendants, 1 ancestors, 2 pedigree.
    std::function<void(const PersonPtr& person, int type, int generations, const QString& filter)> tree;
    // Tree options dialog for a person.
    std::function<void(const PersonPtr& person)> treeOptions;
    std::function<void(const PersonPtr& person)> ancestorReport;
    std::function<void(const PersonPtr& person)> descendantReport;
    // Web-site export, shown modally within `parent`.
    std::function<void(QWidget* parent)> webExport;
    // GEDCOM export: its status window lives within `parent`, which stops the export when it goes.
    std::function<void(QWidget* parent)> gedcomExport;
    // GEDCOM import into a new database; returns when its window has closed.
    std::function<void()> gedcomImport;
    // Address-book import; may replace Module1::personulisti.
    std::function<void()> addressBookImport;
    // Source picker over all sources (nothing after Cancel) and the source editor.
    std::function<std::shared_ptr<EtHeimild>()> pickSource;
    std::function<void(const std::shared_ptr<EtHeimild>&, QWidget* over)> editSource; // within `over`
    std::function<void()> birthdays;
    std::function<void(const std::shared_ptr<EtPersonuListi>&)> statistics;

    // The active-person header, and the nine panes in the order of the pane chooser's segments:
    // family, parents, generations, text, media, residence, sources, information, time line.
    PaneFactory header;
    std::array<PaneFactory, 9> panes;
};

// The one set of links (empty until the libraries above register themselves).
Window1Links& window1Links();
