// Menu commands, database files, person and family commands, deleting and unlinking.
#include <QHash>
#include <QMenuBar>

#include "Toolbar1.h"
#include "Window1.h"
#include "Window1Links.h"
#include "winPreferences.h"
#include "winUm.h"
#include "framework/Database.h"
#include "framework/FolderItem.h"
#include "framework/Menu.h"
#include "framework/Thread.h"
#include "framework/UiServices.h"
#include "model/EtGifting.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/FamilyFile.h"
#include "resources/MenuBar1.h"
#include "resources/FileTypes.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSegmentView.h"

namespace {

struct Command {
    bool (Window1::*handler)();
    // Whether the window behind the command exists in this build.
    std::function<bool()> available;
};

const QHash<QString, Command>& commands() {
    static const QHash<QString, Command> table = [] {
        auto always = [] { return true; };
        const Window1Links& k = window1Links();
        (void)k;
        QHash<QString, Command> t;
        auto add = [&t](const char* name, bool (Window1::*h)(), std::function<bool()> available) {
            t.insert(QString::fromLatin1(name).toCaseFolded(), Command{h, std::move(available)});
        };
        auto linked = [](auto member) { return [member] { return bool(window1Links().*member); }; };
        add("FileBtavi", &Window1::_FileBtavi_Action, linked(&Window1Links::newPerson));
        add("SkrOpna", &Window1::_SkrOpna_Action, always);
        add("NrgagnagrunnurLindvarGagnagrunnur", &Window1::_NrgagnagrunnurLindvarGagnagrunnur_Action, always);
        add("NrgagnagrunnurFrGEDCOMskr", &Window1::_NrgagnagrunnurFrGEDCOMskr_Action,
            linked(&Window1Links::gedcomImport));
        add("FlytjaUtHtml", &Window1::_FlytjaUtHtml_Action, linked(&Window1Links::webExport));
        add("TungumalkFileMenukExportGedcom", &Window1::_TungumalkFileMenukExportGedcom_Action,
            linked(&Window1Links::gedcomExport));
        add("SkraLokaGlugga", &Window1::_SkraLokaGlugga_Action, always);
        add("FileQuit", &Window1::_FileQuit_Action, always);
        // Select All and Remove > Children are the main window's items, so they are enabled while
        // it is in front; they do nothing and report the item unhandled.
        add("BreytaVeljaallt", &Window1::_BreytaVeljaallt_Action, always);
        add("BreytaFinna", &Window1::_BreytaFinna_Action, linked(&Window1Links::find));
        add("finnaHofud", &Window1::_finnaHofud_Action, always);
        add("BreytaSkrFjlskyldu", &Window1::_BreytaSkrFjlskyldu_Action,
            [] { return window1Links().addFamily && window1Links().addFamilyWith; });
        add("TungumalkEditMenuPreferences", &Window1::_TungumalkEditMenuPreferences_Action, always);
        add("EinstaklingurBreyta", &Window1::_EinstaklingurBreyta_Action, linked(&Window1Links::editPerson));
        add("EinstaklingurEya", &Window1::_EinstaklingurEya_Action, always);
        add("EinstaklingurRekja", &Window1::_EinstaklingurRekja_Action, linked(&Window1Links::trace));
        add("EinstaklingurNijar", &Window1::_EinstaklingurNijar_Action, linked(&Window1Links::tree));
        add("EinstaklingurForfeur", &Window1::_EinstaklingurForfeur_Action, linked(&Window1Links::tree));
        add("kRemovekParents", &Window1::_kRemovekParents_Action, always);
        add("TakaburtFur", &Window1::_TakaburtFur_Action, always);
        add("TakaburtMur", &Window1::_TakaburtMur_Action, always);
        add("TakaburtAfkvmi", &Window1::_TakaburtAfkvmi_Action, always);
        add("AnnaAfmli", &Window1::_AnnaAfmli_Action, linked(&Window1Links::birthdays));
        add("TungumalkOtherMenukSources", &Window1::_TungumalkOtherMenukSources_Action,
            [] { return window1Links().pickSource && window1Links().editSource; });
        add("TungumalkOtherMenukStatistic", &Window1::_TungumalkOtherMenukStatistic_Action,
            linked(&Window1Links::statistics));
        add("ForFedraSkyrsla", &Window1::_ForFedraSkyrsla_Action, linked(&Window1Links::ancestorReport));
        add("AfkomendaSkyrsla", &Window1::_AfkomendaSkyrsla_Action, linked(&Window1Links::descendantReport));
        add("aettartala", &Window1::_aettartala_Action, linked(&Window1Links::tree));
        add("AppleUmLindvar", &Window1::_AppleUmLindvar_Action, always);
        add("WindowMinimize", &Window1::_WindowMinimize_Action, always);
        add("WindowZoom", &Window1::_WindowZoom_Action, always);
        add("WindowHide", &Window1::_WindowHide_Action, always);
        return t;
    }();
    return table;
}

} // namespace

void Window1::bindMenus() {
    MenuBar1::instance()->installOn(this, this);
    m_menuBar = menuBar();
}

bool Window1::handlesMenuItem(const QString& name) const {
    auto it = commands().constFind(name.toCaseFolded());
    return it != commands().constEnd() && it->available();
}

bool Window1::menuItemAction(const QString& name) {
    auto it = commands().constFind(name.toCaseFolded());
    if (it == commands().constEnd() || !it->available()) return false;
    return (this->*(it->handler))();
}

void Window1::updateCommandStates() {
    const Window1Links& k = window1Links();
    Toolbar11->TBPerson->setEnabled(bool(k.newPerson));
    Toolbar11->TBFamily->setEnabled(bool(k.addFamily));
    Toolbar11->TBTree->setEnabled(bool(k.treeOptions));
    // The menu bar re-evaluates its items itself when the window is shown or activated and before
    // a menu opens.
}

// ---------------------------------------------------------------------------------------------
// Toolbar

void Window1::Toolbar11_Open() { updateCommandStates(); }

void Window1::Toolbar11_Action(QAction* item) {
    if (!item) return;
    const QString name = item->objectName();
    auto same = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (same("TBPerson")) {
        baetaVidPersonu();
    } else if (same("TBFamily")) {
        skraNyjaFjolskyldu();
    } else if (same("TBNewdb")) {
        createNewDataBase();
    } else if (same("TBTree")) {
        if (hasActivePersonWithId() && window1Links().treeOptions) window1Links().treeOptions(Module1::activePerson);
    }
}

// ---------------------------------------------------------------------------------------------
// Menu handlers

bool Window1::_FileBtavi_Action() {
    baetaVidPersonu();
    return false;
}
bool Window1::_SkrOpna_Action() {
    openDataBase();
    return false;
}

bool Window1::_NrgagnagrunnurLindvarGagnagrunnur_Action() {
    if (!createNewDataBase()) framework::ui().beep();
    return false;
}

bool Window1::_NrgagnagrunnurFrGEDCOMskr_Action() {
    newDBFromGedcom();
    return false;
}

bool Window1::_FlytjaUtHtml_Action() {
    if (window1Links().webExport) window1Links().webExport(this);
    return false;
}

bool Window1::_TungumalkFileMenukExportGedcom_Action() {
    if (window1Links().gedcomExport) window1Links().gedcomExport(this);
    return false;
}

bool Window1::_SkraLokaGlugga_Action() {
    close();
    return false;
}
bool Window1::_FileQuit_Action() {
    close();
    return false;
}
bool Window1::_BreytaVeljaallt_Action() { return false; }
bool Window1::_BreytaFinna_Action() {
    finnaFolk();
    return false;
}

bool Window1::_finnaHofud_Action() {
    FamilyFile::current().replacePersonulisti(
        std::make_shared<EtPersonuListi>("select * from person where fadir = 0 and modir = 0"));
    return false;
}

bool Window1::_BreytaSkrFjlskyldu_Action() {
    skraFjolskyldu();
    return false;
}

bool Window1::_TungumalkEditMenuPreferences_Action() {
    {
        winPreferences dialog(this);
        dialog.exec();
    }
    reloadFolkGrid();
    return false;
}

bool Window1::_EinstaklingurBreyta_Action() {
    // The empty person (id 0) is no person: editing it would store a new row.
    if (hasActivePersonWithId()) breytaPersonu(Module1::activePerson, this);
    return false;
}

bool Window1::_EinstaklingurEya_Action() {
    eydaPersonu();
    return false;
}
bool Window1::_EinstaklingurRekja_Action() {
    activePersonRekja();
    return false;
}
bool Window1::_EinstaklingurNijar_Action() {
    getActivePersonNidjar();
    return false;
}
bool Window1::_EinstaklingurForfeur_Action() {
    getActivePersonForfedur();
    return false;
}

bool Window1::_kRemovekParents_Action() {
    if (!hasActivePersonWithId()) return false;
    auto fresh = rereadPerson(Module1::activePerson);
    if (!fresh) {
        // The person's row is gone: saving would bring it back.
        framework::ui().beep();
        return false;
    }
    fresh->setFadir(0);
    fresh->setModir(0);
    fresh->save();
    Module1::activePerson = fresh;
    drawActivePerson();
    return true;
}

bool Window1::_TakaburtFur_Action() {
    eydaFodur();
    return false;
}
bool Window1::_TakaburtMur_Action() {
    eydaModur();
    return false;
}
bool Window1::_TakaburtAfkvmi_Action() { return false; }

bool Window1::_AnnaAfmli_Action() {
    if (window1Links().birthdays) window1Links().birthdays();
    return true;
}

bool Window1::_TungumalkOtherMenukSources_Action() {
    const Window1Links& k = window1Links();
    if (!k.pickSource || !k.editSource) return true;
    for (;;) {
        auto source = k.pickSource();
        if (!source) break;
        k.editSource(source, this);
        framework::yieldToEventLoop();
    }
    return true;
}

bool Window1::_TungumalkOtherMenukStatistic_Action() {
    if (window1Links().statistics) window1Links().statistics(Module1::personulisti());
    return false;
}

bool Window1::_ForFedraSkyrsla_Action() {
    if (window1Links().ancestorReport) window1Links().ancestorReport(Module1::activePerson);
    return false;
}

bool Window1::_AfkomendaSkyrsla_Action() {
    if (window1Links().descendantReport) window1Links().descendantReport(Module1::activePerson);
    return false;
}

bool Window1::_aettartala_Action() {
    if (hasActivePersonWithId() && window1Links().tree)
        window1Links().tree(Module1::activePerson, 2, fjoldiKynsloda, QString());
    return false;
}

bool Window1::_AppleUmLindvar_Action() {
    winUm about(this);
    about.setWindowModality(Qt::ApplicationModal);
    about.exec();
    return false;
}

bool Window1::_WindowMinimize_Action() {
    showMinimized();
    return true;
}
bool Window1::_WindowZoom_Action() {
    showNormal();
    return true;
}
bool Window1::_WindowHide_Action() {
    // This window carries the only menu bar: hidden outright, nothing could bring it back. It goes
    // where the desktop keeps hidden windows (minimised), from which the user can restore it.
    showMinimized();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Database files

bool Window1::createNewDataBase() {
    QString path = framework::ui().chooseFile(
        databaseFileDialog(this, true, Tungumal::kNewDatabaseMenu(), Tungumal::kName() + ".eyk"));
    if (path.isEmpty()) return false;
    // The new file is saved as a database file, whatever name was typed.
    if (!FileTypes::LindvarDatabase2()->matches(path)) path += ".eyk";
    // Ending as a database file's name does, it can still lead through a link, or lie in a folder,
    // of a name SQLite keeps beside a database.
    if (framework::refuseNewDatabaseTarget(path)) return false;
    // The windows of the file open until now close before anything reads the new one.
    FamilyFile::current().useFile(std::make_shared<framework::FolderItem>(path));
    Module1::setPersonulisti(std::make_shared<EtPersonuListi>("select * from person"));
    reloadFolkGrid();
    Module1::activePerson = std::make_shared<EtPerson>();
    drawActivePerson();
    return true;
}

void Window1::openDataBase() {
    const QString path =
        framework::ui().chooseFile(databaseFileDialog(this, false, Tungumal::kChooseLindvarDatabase(), QString()));
    if (path.isEmpty()) return;
    FamilyFile::current().useFile(std::make_shared<framework::FolderItem>(path));
    Module1::setPersonulisti(nullptr);
    if (EtPreferences::current().loadFromDB())
        Module1::setPersonulisti(std::make_shared<EtPersonuListi>("select * from person"));
    else
        Module1::setPersonulisti(std::make_shared<EtPersonuListi>());
    Module1::activePerson = std::make_shared<EtPerson>();
    drawActivePerson();
    reloadFolkGrid();
}

void Window1::newDBFromGedcom() {
    if (!window1Links().gedcomImport) return;
    // A completed import makes its new file the requested one; a cancelled or failed one leaves the
    // file that is open, and the program goes on in it with the person who was active.
    const framework::FolderItemPtr openFile = Module1::lndvdb;
    const auto wasActive = Module1::activePerson;
    Module1::glPersonuListi = std::make_shared<EtPersonuListi>();
    Module1::glGiftingaListi = std::make_shared<EtGiftingaListi>();
    Module1::glHeimildaListi = std::make_shared<EtHeimildaListi>();
    Module1::glUpplysingaListi = std::make_shared<EtInformationList>();
    Module1::glmidlalisti = std::make_shared<EtMidlalisti>();
    Module1::glBusetuListi = std::make_shared<std::vector<std::shared_ptr<EtBusetuListi>>>();
    Module1::setPersonulisti(nullptr);
    Module1::activePerson = nullptr;
    Module1::dictNotes = std::make_shared<framework::ObjectDictionary>();
    window1Links().gedcomImport();
    if (EtPreferences::current().loadFromDB())
        Module1::setPersonulisti(std::make_shared<EtPersonuListi>("select * from person"));
    else
        Module1::setPersonulisti(std::make_shared<EtPersonuListi>());
    reloadFolkGrid();
    Module1::activePerson = Module1::lndvdb == openFile && wasActive ? wasActive : std::make_shared<EtPerson>();
    drawActivePerson();
}

// ---------------------------------------------------------------------------------------------
// Person, family, trace and tree commands

void Window1::baetaVidPersonu() {
    if (!window1Links().newPerson) return;
    auto person = window1Links().newPerson(this);
    if (!person) return;
    // The person carries the id of its own insert; a save that failed left it at 0 and nothing is
    // listed (reading the database's last row id here could name another row).
    if (person->getId() <= 0) return;
    if (!Module1::personulisti()) Module1::setPersonulisti(std::make_shared<EtPersonuListi>());
    Module1::personulisti()->add(person);
    reloadFolkGrid();
}

bool Window1::breytaPersonu(const std::shared_ptr<EtPerson>& person, QWidget* over) {
    if (!person) return false;
    // The empty person is not a stored person: editing it would insert a row.
    if (person->getId() == 0) return false;
    if (!window1Links().editPerson) return false;
    const bool saved = window1Links().editPerson(person, over);
    if (saved) {
        FamilyFile::current().announcePersonSaved(person); // the grid shows the new name
        FamilyFile::current().announceActivePerson(); // read again and drawn
    }
    return saved;
}

void Window1::finnaFolk() {
    if (!window1Links().find) return;
    window1Links().find();
    reloadFolkGrid();
}

void Window1::activePersonRekja() {
    if (!window1Links().trace) return;
    Module1::tracetafla = std::make_shared<framework::Dictionary<QVariant>>();
    const auto selected = selectedPersons();
    std::shared_ptr<EtPerson> first, second;
    const auto active = Module1::activePerson;
    if (selected.size() == 1) {
        const auto& p = selected[0];
        if (!active) {
            first = p;
        } else if (p->getId() == active->getId()) {
            first = active;
        } else {
            first = active;
            second = p;
        }
    } else if (selected.size() == 2) {
        first = selected[0];
        second = selected[1];
    } else {
        first = active;
    }
    window1Links().trace(first, second);
}

void Window1::getActivePersonNidjar() {
    if (hasActivePersonWithId() && window1Links().tree)
        window1Links().tree(Module1::activePerson, 0, fjoldiKynsloda, QString());
}

void Window1::getActivePersonForfedur() {
    if (hasActivePersonWithId() && window1Links().tree)
        window1Links().tree(Module1::activePerson, 1, fjoldiKynsloda, QString());
}

void Window1::skraFjolskyldu() {
    const Window1Links& k = window1Links();
    if (!k.addFamily || !k.addFamilyWith) return;
    std::shared_ptr<EtPerson> father, mother;
    if (Module1::activePerson) {
        father = Module1::activePerson->getFadirObj();
        if (father) mother = Module1::activePerson->getModirObj();
    }
    bool saved;
    if (father && mother)
        saved = k.addFamilyWith(Module1::activePerson, mother, father);
    else
        saved = k.addFamily();
    if (saved) {
        reloadFolkGrid();
        drawActivePerson();
    }
}

void Window1::skraNyjaFjolskyldu() {
    if (!window1Links().addFamily) return;
    if (window1Links().addFamily()) {
        reloadFolkGrid();
        drawActivePerson();
    }
}

// ---------------------------------------------------------------------------------------------
// Deleting persons and unlinking parents

// The question of the delete confirmation: the person by name, or the count and the first names.
namespace {
constexpr size_t kNamedInDeleteQuestion = 3;
}

QString Window1::deleteQuestion(int count, const std::vector<std::shared_ptr<EtPerson>>& firstPersons) {
    if (count <= 0 || firstPersons.empty()) return QString();
    if (count == 1) return Tungumal::kDelete() + " " + firstPersons.front()->getFulltNafn() + "?";
    QStringList names;
    for (size_t i = 0; i < firstPersons.size() && i < kNamedInDeleteQuestion; ++i)
        names << firstPersons[i]->getFulltNafn();
    if (size_t(count) > kNamedInDeleteQuestion) names << QStringLiteral("\u2026");
    return Tungumal::kDelete() + " " + countCaption(count) + ": " + names.join(", ") + "?";
}

void Window1::eydaPersonu() {
    // The question names the persons selected when it is asked (the dialog is modal, so they are
    // the ones selected when the user confirms).
    // Only the persons named are read for it: a selection may hold every row of a large file.
    const QString question =
        deleteQuestion(int(folkGrid->selectedRows().size()), selectedPersons(kNamedInDeleteQuestion));
    if (!confirmDialog()(this, Tungumal::kDelete(), question)) return;

    // The persons are those selected when the user confirmed; their rows are removed by identity,
    // whatever happens to the selection meanwhile.
    std::vector<std::pair<framework::StyleGridRowPtr, std::shared_ptr<EtPerson>>> victims;
    for (int row0 : folkGrid->selectedRows()) {
        auto row = folkGrid->row(row0);
        if (!row) continue;
        if (auto p = std::dynamic_pointer_cast<EtPerson>(row->itemData)) victims.emplace_back(row, p);
    }
    if (victims.empty()) return;

    // A person leaves the list and the grid only once its delete committed. A failed delete was
    // told to the user; the ones after it would fail alike, so the deleting stops there.
    size_t deleted = 0;
    for (const auto& [row, person] : victims) {
        if (!person->eyda().isEmpty()) break;
        ++deleted;
        if (auto list = Module1::personulisti()) {
            const int n = list->count();
            for (int i = 1; i <= n; ++i) {
                auto entry = list->get(i);
                if (entry && entry->getId() == person->getId()) {
                    list->eydaUrLista(i - 1);
                    break;
                }
                framework::yieldToEventLoop();
            }
        }
        FamilyFile::current().announcePersonDeleted(person->getId());
        framework::yieldToEventLoop();
    }
    if (deleted == 0) return;
    victims.resize(deleted);

    Module1::activePerson = nullptr;
    drawActivePerson();

    folkGrid->setLockDrawing(true);
    for (const auto& victim : victims) {
        const auto& rows = folkGrid->gridModel()->rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == victim.first) {
                folkGrid->removeRow(int(i));
                break;
            }
        }
        framework::yieldToEventLoop();
    }
    folkGrid->clearSelection();
    folkGrid->setLockDrawing(false);

    if (ifkFolkgridOperations->Segment.size() > 3) {
        ifkFolkgridOperations->Segment[3]->Caption = countCaption(folkGrid->rowCount());
        ifkFolkgridOperations->update();
    }
}

void Window1::eydaFodur() { removeParent(true); }

void Window1::eydaModur() { removeParent(false); }

void Window1::removeParent(bool father) {
    if (!hasActivePersonWithId()) return;
    if (!confirmDialog()(this, Tungumal::kSave())) return;
    // Change the person as stored now, not an object that may be older than the database.
    auto fresh = rereadPerson(Module1::activePerson);
    if (!fresh) {
        framework::ui().beep();
        return;
    }
    if (father)
        fresh->setFadir(0);
    else
        fresh->setModir(0);
    fresh->save();
    Module1::activePerson = fresh;
    drawActivePerson();
}
