#pragma once
#include <memory>

#include "mainwindow/containerInterface.h"
#include "widgets/PaneKit.h"

class CGridSort;
class EtHeimild;
class QPlainTextEdit;
class UtilityButton;

// The sources pane: the active person's sources (id, text and a reliability bar) in a grid, the
// selected source's text below it, and buttons to add a source, delete one and cite a text written
// for anyone; a double click edits the source in the source editor.
class ccActivePersonSources : public PaneKit::DesignPane, public containerInterface {
    Q_OBJECT
public:
    explicit ccActivePersonSources(QWidget* parent = nullptr);

    // ---- controls ----
    CGridSort* sgHeimildir = nullptr;
    QPlainTextEdit* ceSourcetext = nullptr;
    UtilityButton* addHeimildir = nullptr;
    UtilityButton* delHeimildir = nullptr;
    UtilityButton* ubAdgerdir111 = nullptr;

    // Lists the person's sources with a text (none for nothing or an unsaved person).
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override;
    // Edits the source (a new source of the active person for nothing), then redraws.
    void newHeimild(const std::shared_ptr<EtHeimild>& source);

    // ---- event handlers ----
    void sgHeimildir_ControlCreated();
    void sgHeimildir_CellDblClick();
    void sgHeimildir_ControlResized();
    void sgHeimildir_SelectionChanged();
    void ubAdgerdir111_Action();
    void delHeimildir_Action();
    void addHeimildir_Action();

protected:
    void resized() override { sgHeimildir_ControlResized(); }
};
