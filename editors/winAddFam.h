#pragma once
#include <QDialog>
#include <map>
#include <memory>
#include <unordered_map>

#include "editors/EditorSave.h"
#include "model/EtPerson.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class CGridSort;
class UtilityButton;
class EtPersonuListi;
namespace framework {
class StyleGridRow;
}

// The family dialog: two parents, each given the role of father or mother, and a list of
// children. A confirmed OK writes the named parents into every listed child and stores a marriage
// of the two parents when that couple has none, all in one transaction: a write that fails undoes
// the others and keeps the dialog open as it was. Nothing is written before that: Cancel leaves the
// persons the caller passed as they were.
class winAddFam : public QDialog {
    Q_OBJECT
public:
    explicit winAddFam(QWidget* parent = nullptr);

    // The entry operations of the main window and the panes: a new dialog, shown modally and freed
    // when it closes; true when OK was confirmed.
    static bool run();
    static bool runWithFamily(const std::shared_ptr<EtPerson>& child, const std::shared_ptr<EtPerson>& mother,
                              const std::shared_ptr<EtPerson>& father);

    // The rows of the children list's menu (ContextualMenu1) and of the parents' menus
    // (ContextualMenu2, ContextualMenu3); each row carries one in its action's data.
    enum class ChildrenCommand { EmptyList };
    enum class ParentCommand { Search, DeletePerson };

    // ---- controls ----
    QGroupBox* GroupBox1 = nullptr;
    QLabel* fadirTexti = nullptr; // the first parent's name (`faðir` father, `texti` text)
    QLabel* modirTexti = nullptr; // the second parent's name (`móðir` mother)
    UtilityButton* ubAddBarn = nullptr; // adds a child (`barn` child)
    UtilityButton* ubDelBarn = nullptr; // removes the selected child
    UtilityButton* ubAdgerdir = nullptr; // the children list's action menu (`aðgerðir` actions)
    QMenu* ContextualMenu1 = nullptr;
    QComboBox* pmParent2 = nullptr;
    QComboBox* pmParent1 = nullptr;
    UtilityButton* ubAdgerdir1 = nullptr; // the first parent's action menu
    CGridSort* barnaGrid = nullptr; // the children (`barna` of children)
    UtilityButton* ubAdgerdir2 = nullptr; // the second parent's action menu
    QPushButton* pbOk = nullptr;
    QPushButton* pbCancel = nullptr;
    QMenu* ContextualMenu2 = nullptr;
    QMenu* ContextualMenu3 = nullptr;

    // ---- properties ----
    std::shared_ptr<EtPersonuListi> born; // the children; nothing until the first is added
    std::shared_ptr<EtPerson> fadir; // the father (`faðir`) as decided by the role pop-ups
    std::shared_ptr<EtPerson> modir; // the mother (`móðir`)
    bool ok = false;
    std::shared_ptr<EtPerson> person1; // the first parent row
    std::shared_ptr<EtPerson> person2; // the second parent row

    // ---- handlers ----
    void ubAddBarn_Action();
    void ubDelBarn_Action();
    void ubAdgerdir_Action();
    void ContextualMenu1_Open();
    void ContextualMenu1_Action(ChildrenCommand item);
    void pmParent2_Change();
    void pmParent1_Change();
    void pmParent1_Open();
    void ubAdgerdir1_Action();
    void barnaGrid_ControlCreated();
    void ubAdgerdir2_Action();
    void pbOk_Action();
    void pbCancel_Action();
    void ContextualMenu2_Open();
    void ContextualMenu2_Action(ParentCommand item);
    void ContextualMenu3_Open();
    void ContextualMenu3_Action(ParentCommand item);

    // ---- operations ----
    // Show the dialog modally until OK or Cancel; true when OK was confirmed.
    bool init();
    bool initWithFamily(const std::shared_ptr<EtPerson>& child, const std::shared_ptr<EtPerson>& mother,
                        const std::shared_ptr<EtPerson>& father);
    // The presets of initWithFamily without showing the dialog.
    void fillForm(const std::shared_ptr<EtPerson>& child, const std::shared_ptr<EtPerson>& mother,
                  const std::shared_ptr<EtPerson>& father);
    // What a confirmed OK writes: the parents decided by the role pop-ups into every child, and the
    // couple's marriage when it has none. False (with a beep, nothing written) when a named parent
    // may not be a listed child's parent: the child itself, a person not stored, or a descendant;
    // false too when a write failed (the user was told; nothing written, the children unchanged).
    bool writeBack();
    void reloadgrid();

protected:
    void reject() override;

private:
    void parentMenuAction(ParentCommand item, std::shared_ptr<EtPerson>& person, QLabel* label);
    void popUp(QMenu* menu, QWidget* under);
    void decideRoles();
    // Whether every listed child may take the decided parents.
    bool linksAllowed() const;
    // The children are saved as copies: each child takes its copy once all is stored. A child
    // another program changed meanwhile is shown as the file holds it, and the user told.
    bool writeFamily();
    bool saveFamily(); // the writes of writeFamily, in one transaction
    std::map<std::shared_ptr<EtPerson>, EditorSave::Copy<EtPerson>> m_edited;
    // The entry of `born` (0-based) that each grid row shows; rows keep their entry when sorted.
    std::unordered_map<const framework::StyleGridRow*, int> m_rowEntry;
};
