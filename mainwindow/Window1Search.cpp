// The search field above the people grid.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>

#include "Window1.h"
#include "framework/TextUtil.h"
#include "model/EtPersonuListi.h"
#include "resources/EtPreferences.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"
#include "widgets/ProgressWheel.h"
#include "widgets/ifkSearchField.h"

namespace {

// Holds a replaced people list until the event is handled and deleted. It is posted below the
// priority of the window's repaint request, so the new grid is painted before the old persons
// (tens of thousands after a wide search) are freed.
class ReleaseListEvent : public QEvent {
public:
    explicit ReleaseListEvent(std::shared_ptr<EtPersonuListi> list) : QEvent(type()), m_list(std::move(list)) {}
    static QEvent::Type type() {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }

private:
    std::shared_ptr<EtPersonuListi> m_list;
};

void releaseAfterRepaint(QObject* receiver, std::shared_ptr<EtPersonuListi> list) {
    if (!list || list.use_count() > 1) return; // someone else still holds it: nothing to free now
    if (!receiver || !QCoreApplication::instance()) return; // freed here, as before
    QCoreApplication::postEvent(receiver, new ReleaseListEvent(std::move(list)), Qt::LowEventPriority - 1);
}

} // namespace

void Window1::bindSearchField() {
    connect(ifkSearchField1, &ifkSearchField::MenuAction, this,
            [this](QAction* item) { ifkSearchField1_MenuAction(item); });
    connect(ifkSearchField1, &ifkSearchField::TextChanged, this, [this] { ifkSearchField1_TextChanged(); });
}

void Window1::ifkSearchField1_Open() {
    ifkSearchField1->setDescriptiveText(ifkSearchField::kDefaultSearchCaption());
    ifkSearchField1->setSearchIcon(true);
    ifkSearchField1->setToolTip(ifkSearchField::kDefaultSearchHelpTag());

    m_scopeMenu = new QMenu(this);
    m_scopeItems.clear();
    using S = SearchScope;
    const std::pair<QString, SearchScope> rows[] = {{Tungumal::kFindEverything(), S::Everything},
                                                    {Tungumal::kFirstName(), S::FirstName},
                                                    {Tungumal::kLastName(), S::LastName},
                                                    {Tungumal::kBirthPlace(), S::BirthPlace},
                                                    {Tungumal::kPlaceofdeath(), S::DeathPlace},
                                                    {Tungumal::kBirthYear(), S::BirthYear},
                                                    {Tungumal::kMemo(), S::Memo}};
    for (const auto& [caption, scope] : rows) {
        QAction* a = framework::addMenuCommand(m_scopeMenu, caption, scope);
        a->setCheckable(true);
        m_scopeItems.push_back(a);
    }
    QAction* initial = EtPreferences::current().startsBySurname() ? m_scopeItems[2] : m_scopeItems[1];
    ifkSearchField1->setMenu(m_scopeMenu);
    ifkSearchField1->setSelectedMenuItem(initial);
    ifkSearchField1->setUseLiveSearch(true);
}

void Window1::ifkSearchField1_MenuAction(QAction* item) { ifkSearchField1->setSelectedMenuItem(item); }

void Window1::ifkSearchField1_TextChanged() {
    const QString text = ifkSearchField1->Text();
    if (text.length() > 1) {
        search(text);
        return; // search refills the grid
    }
    if (text.isEmpty() && EtPreferences::current().loadFromDB()) {
        ++m_searchSerial; // an older search still running must not overwrite this list
        const int serial = m_searchSerial;
        const bool byFirstName = EtPreferences::current().givenNameFirst();
        const QString sql =
            byFirstName ? "select * from person order by f_nafn" : "select * from person order by s_nafn";
        auto list = std::make_shared<EtPersonuListi>(sql);
        if (serial != m_searchSerial) return;
        auto previous = Module1::personulisti();
        FamilyFile::current().replacePersonulisti(list);
        ProgressWheel1->hide();
        releaseAfterRepaint(folkGrid, std::move(previous));
        return;
    }
    reloadFolkGrid();
    ProgressWheel1->hide();
}

void Window1::search(const QString& text) {
    ++m_searchSerial;
    const int serial = m_searchSerial;
    ProgressWheel1->show();
    ProgressWheel1->raise();

    // The chosen row's scope; none (no row, or one without a scope) matches nothing.
    const int row = framework::menuCommandOf(ifkSearchField1->SelectedMenuItem());

    const QString like = framework::likeContains(text); // "%" and "_" in the text are wildcards
    QString where;
    QVariantList params;
    switch (SearchScope(row)) {
    case SearchScope::Everything:
        where = "f_nafn like ? or s_nafn like ? or f_stadur like ? or d_stadur like ? or f_ar = ? or memo like ?";
        params = {like, like, like, like, text, like};
        break;
    case SearchScope::FirstName:
        where = "f_nafn like ?";
        params = {like};
        break;
    case SearchScope::LastName:
        where = "s_nafn like ?";
        params = {like};
        break;
    case SearchScope::BirthPlace:
        where = "f_stadur like ?";
        params = {like};
        break;
    case SearchScope::DeathPlace:
        where = "d_stadur like ?";
        params = {like};
        break;
    case SearchScope::Memo:
        where = "memo like ?";
        params = {like};
        break;
    case SearchScope::BirthYear:
        where = "f_ar = ?";
        params = {text};
        break;
    }

    std::shared_ptr<EtPersonuListi> list;
    if (where.isEmpty())
        list = std::make_shared<EtPersonuListi>(); // no scope chosen: nothing matches
    else
        list = std::make_shared<EtPersonuListi>("select * from person where " + where + " order by f_nafn", params);

    // A newer search (or an emptied field) started while this one ran: its result stands.
    if (serial != m_searchSerial) return;
    auto previous = Module1::personulisti();
    FamilyFile::current().replacePersonulisti(list);
    ProgressWheel1->hide();
    releaseAfterRepaint(folkGrid, std::move(previous));
}
