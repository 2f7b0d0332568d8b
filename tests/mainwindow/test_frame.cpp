// The window frame: geometry kept in the preferences, closing, the active person and the panes.
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QTextStream>

#include "framework/FolderItem.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "mainwindow/containerInterface.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "mw_fixture.h"
#include "resources/EtPreferences.h"
#include "resources/FamilyFile.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "translated_strings.h"
#include "widgets/ProgressWheel.h"
#include "widgets/SegmentViewPiece.h"
#include "widgets/ifkSearchField.h"
#include "widgets/ifkSegmentView.h"

namespace {

// A pane (or header) that records the persons it is asked to show.
class FakePane : public QWidget, public containerInterface {
public:
    FakePane(QWidget* parent, int kind) : QWidget(parent), kind(kind) { ++alive; }
    ~FakePane() override { --alive; }
    void drawActivePerson(const std::shared_ptr<EtPerson>& person) override { shown.push_back(person); }
    int kind;
    std::vector<std::shared_ptr<EtPerson>> shown;
    static inline int alive = 0;
};

QString readPrefsFile() {
    QFile f(EtPreferences::file()->path());
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

void registerFakePanes(int count) {
    window1Links().header = [](QWidget* parent) { return new FakePane(parent, -1); };
    for (int i = 0; i < count; ++i)
        window1Links().panes[size_t(i)] = [i](QWidget* parent) { return new FakePane(parent, i); };
}

} // namespace

TEST_F(MainWindowTest, FirstActivationWritesMissingGeometryAndCloseSavesIt) {
    Window1* w = startApp();
    ASSERT_TRUE(w);
    w->activateWindow();
    QApplication::processEvents();
    EXPECT_TRUE(w->byrjun) << "the first activation restores the geometry";
    auto& items = Module1::preferences->items;
    EXPECT_EQ(items.lookup("vidd"), "1020");
    EXPECT_EQ(items.lookup("haed"), "710");
    EXPECT_TRUE(items.hasKey("toppur"));
    EXPECT_TRUE(items.hasKey("vinstri"));
    EXPECT_TRUE(w->byrjun);
    EXPECT_TRUE(readPrefsFile().isEmpty()); // written only when the window closes

    triggerMenu("SkraLokaGlugga");
    EXPECT_EQ(ui.quits, 1);
    const QString file = readPrefsFile();
    EXPECT_TRUE(file.contains("vidd;1020")) << qPrintable(file);
    EXPECT_TRUE(file.contains("haed;710")) << qPrintable(file);
    EXPECT_TRUE(file.contains("toppur;")) << qPrintable(file);
    EXPECT_TRUE(file.contains("vinstri;")) << qPrintable(file);
}

TEST_F(MainWindowTest, RestoredGeometryIsClampedToTheScreen) {
    Module1::preferences = std::make_shared<EtPreferences>();
    auto& items = Module1::preferences->items;
    items.setValue("vidd", "90000");
    items.setValue("haed", "abc"); // not a number: 0, raised to the minimum
    items.setValue("toppur", "-5000");
    items.setValue("vinstri", "70000");
    Window1* w = startApp();
    w->byrjun = false;
    w->Event_Activate();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(w->x(), avail.left());
    EXPECT_GE(w->y(), avail.top());
    EXPECT_LE(w->x(), std::max(avail.left(), avail.right() - w->width() + 1));
    EXPECT_GE(w->content()->width(), 1020);
    EXPECT_GE(w->content()->height(), 690);
    EXPECT_LE(w->content()->width(), std::max(1020, avail.width()));

    // Later activations leave size and place alone.
    const QRect before = w->geometry();
    items.setValue("vidd", "1500");
    w->Event_Activate();
    EXPECT_EQ(w->geometry(), before);
}

TEST_F(MainWindowTest, QuitFromFileMenuStoresGeometryAndQuitsOnce) {
    Window1* w = startApp();
    ASSERT_TRUE(w);
    triggerMenu("FileQuit");
    EXPECT_EQ(ui.quits, 1);
    EXPECT_TRUE(readPrefsFile().contains("vidd;"));
    w->close(); // a second close does not run the close event again
    EXPECT_EQ(ui.quits, 1);
}

TEST_F(MainWindowTest, OpenWithPersonsMakesFirstPersonActive) {
    const int id = addPerson({"Anna", "Jonsdottir"});
    addPerson({"Bjorn", "Jonsson"});
    Module1::preferences = std::make_shared<EtPreferences>();
    Module1::preferences->items.setValue("loadFromDB", "false");
    ui.seeding = true; // load the list without making the window
    Module1::setPersonulisti(std::make_shared<EtPersonuListi>("select * from person order by f_nafn"));
    ui.seeding = false;
    Window1* w = Window1::instance();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Module1::activePerson);
    EXPECT_EQ(Module1::activePerson->getId(), id);
}

TEST_F(MainWindowTest, HeaderAndFirstPaneShowTheSameReReadPerson) {
    registerFakePanes(2);
    const int id = addPerson({"Anna", "Jonsdottir", "1900"});
    Window1* w = startApp();
    ASSERT_TRUE(w);
    auto* header = dynamic_cast<FakePane*>(w->ccActivePerson1);
    ASSERT_TRUE(header);
    auto* pane = dynamic_cast<FakePane*>(w->workContainer.data());
    ASSERT_TRUE(pane) << "the first pane is made when the window first shows";
    EXPECT_EQ(pane->kind, 0);
    EXPECT_TRUE(w->ifkMenu->Segment[0]->Selected);
    EXPECT_EQ(pane->geometry(), w->Canvas1->geometry());

    // A click on the row shows the re-read person, the same object in header and pane.
    clickRow(0);
    ASSERT_TRUE(Module1::activePerson);
    EXPECT_EQ(Module1::activePerson->getId(), id);
    auto gridPerson = std::dynamic_pointer_cast<EtPerson>(w->folkGrid->row(0)->itemData);
    EXPECT_NE(Module1::activePerson, gridPerson);
    ASSERT_FALSE(header->shown.empty());
    ASSERT_FALSE(pane->shown.empty());
    EXPECT_EQ(header->shown.back(), Module1::activePerson);
    EXPECT_EQ(pane->shown.back(), Module1::activePerson);

    // Resizing never replaces the pane.
    w->resize(w->width() + 50, w->height() + 40);
    QApplication::processEvents();
    EXPECT_EQ(w->workContainer.data(), pane);
    EXPECT_EQ(pane->geometry(), w->Canvas1->geometry());
}

TEST_F(MainWindowTest, SegmentClicksReplaceThePane) {
    registerFakePanes(2);
    Window1* w = startApp();
    QPointer<QWidget> first = w->workContainer;
    ASSERT_TRUE(first);

    clickSegment(w->ifkMenu, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* parents = dynamic_cast<FakePane*>(w->workContainer.data());
    ASSERT_TRUE(parents);
    EXPECT_EQ(parents->kind, 1);
    EXPECT_TRUE(first.isNull()) << "the replaced pane is freed";
    ASSERT_EQ(parents->shown.size(), 1u);
    EXPECT_EQ(parents->shown[0], Module1::activePerson);

    // The segment already shown builds a new pane too.
    clickSegment(w->ifkMenu, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(w->workContainer.data(), parents);
    EXPECT_EQ(FakePane::alive, 2); // header and one pane

    // A segment's tag names its pane; the caption is only shown. A segment without the tag of a
    // pane leaves the area empty, whatever it says.
    auto piece = std::make_shared<SegmentViewPiece>();
    piece->Caption = "Nothing";
    piece->Tag = 0;
    w->ifkMenu_Action(piece);
    ASSERT_TRUE(dynamic_cast<FakePane*>(w->workContainer.data()));
    EXPECT_EQ(dynamic_cast<FakePane*>(w->workContainer.data())->kind, 0);
    for (const QVariant& tag : {QVariant(), QVariant(9)}) {
        piece->Caption = Tungumal::kFamily();
        piece->Tag = tag;
        w->ifkMenu_Action(piece);
        EXPECT_TRUE(w->workContainer.isNull()) << qPrintable(tag.toString());
    }
    // The next resize brings the family pane back.
    w->resize(w->width() + 10, w->height());
    QApplication::processEvents();
    ASSERT_TRUE(dynamic_cast<FakePane*>(w->workContainer.data()));
}

// When the texts change under the built window (the constants now answer a translation), a click
// on a segment still shows its pane.
TEST_F(MainWindowTest, SegmentsKeepTheirPaneWhenTheTextsChange) {
    registerFakePanes(2);
    Window1* w = startApp();
    testsupport::TranslatedStrings icelandic(
        {{"Tungumal.kFamily", QStringLiteral("Fjölskylda")}, {"Tungumal.kParents", QStringLiteral("Foreldrar")}});
    ASSERT_TRUE(icelandic.loaded());
    ASSERT_EQ(Tungumal::kParents(), QStringLiteral("Foreldrar"));
    EXPECT_EQ(w->ifkMenu->Segment[1]->Caption, "Parents");
    clickSegment(w->ifkMenu, 1);
    auto* parents = dynamic_cast<FakePane*>(w->workContainer.data());
    ASSERT_TRUE(parents);
    EXPECT_EQ(parents->kind, 1);
}

TEST_F(MainWindowTest, PanesThisBuildLacksCannotBeChosen) {
    registerFakePanes(1);
    Window1* w = startApp();
    ASSERT_EQ(w->ifkMenu->Segment.size(), 9u);
    EXPECT_TRUE(w->ifkMenu->Segment[0]->Enabled);
    for (size_t i = 1; i < 9; ++i) EXPECT_FALSE(w->ifkMenu->Segment[i]->Enabled) << i;
    QWidget* before = w->workContainer.data();
    clickSegment(w->ifkMenu, 4);
    EXPECT_EQ(w->workContainer.data(), before);
}

// What the panes and editors announce through the open family file, the main window draws: the
// active person read again in header and pane, the people grid refilled. Without a main window the
// announcements bring none up.
TEST_F(MainWindowTest, DrawsWhatTheFamilyFileAnnounces) {
    registerFakePanes(1);
    const std::vector<int> ids = addPersons({{"Anna", "A"}, {"Bjorn", "B"}});
    Window1* w = startApp();
    auto* header = dynamic_cast<FakePane*>(w->ccActivePerson1);
    auto* pane = dynamic_cast<FakePane*>(w->workContainer.data());
    ASSERT_TRUE(header && pane);
    FamilyFile& file = FamilyFile::current();

    auto bjorn = stored(ids[1]);
    file.setActivePerson(bjorn);
    ASSERT_EQ(Module1::activePerson->getId(), ids[1]);
    EXPECT_NE(Module1::activePerson, bjorn) << "drawn as stored now";
    EXPECT_EQ(header->shown.back(), Module1::activePerson);
    EXPECT_EQ(pane->shown.back(), Module1::activePerson);

    // The facts changed behind the shown object: announcing the person again draws it as stored.
    Module1::db->execute("update person set s_nafn = 'Breytt' where id = ?", {ids[1]});
    const size_t drawn = header->shown.size();
    file.announceActivePerson();
    EXPECT_EQ(header->shown.size(), drawn + 1);
    EXPECT_EQ(header->shown.back()->getSNafn(), "Breytt");

    // A saved person that joined the list is in the grid; a replaced list is the grid.
    auto carl = std::make_shared<EtPerson>();
    carl->setFNafn("Carl");
    carl->save();
    Module1::personulisti()->add(carl);
    EXPECT_EQ(w->folkGrid->rowCount(), 2);
    file.announcePersonSaved(carl);
    EXPECT_EQ(w->folkGrid->rowCount(), 3);
    file.replacePersonulisti(
        std::make_shared<EtPersonuListi>("select * from person where id = ?", QVariantList{QVariant(ids[0])}));
    EXPECT_EQ(gridNames(), QStringList{"Anna A"});
    // Storing the list alone redraws nothing.
    file.setPersonulisti(std::make_shared<EtPersonuListi>());
    EXPECT_EQ(gridNames(), QStringList{"Anna A"});

    Window1::destroyInstance();
    file.setActivePerson(stored(ids[0]));
    file.announceActivePerson();
    file.announcePersonSaved(carl);
    file.replacePersonulisti(std::make_shared<EtPersonuListi>());
    QApplication::processEvents();
    EXPECT_FALSE(Window1::existing());
    EXPECT_EQ(Module1::activePerson->getId(), ids[0]);
}

TEST_F(MainWindowTest, HiddenPaneIsNotRedrawn) {
    registerFakePanes(1);
    Window1* w = startApp();
    auto* pane = dynamic_cast<FakePane*>(w->workContainer.data());
    ASSERT_TRUE(pane);
    pane->hide();
    const size_t before = pane->shown.size();
    w->drawActivePerson();
    EXPECT_EQ(pane->shown.size(), before);
}

TEST_F(MainWindowTest, DrawActivePersonRereadsOrKeepsTheObject) {
    const int id = addPerson({"Anna", "Old"});
    Window1* w = startApp();

    // No active person: the empty person.
    Module1::activePerson = nullptr;
    w->drawActivePerson();
    ASSERT_TRUE(Module1::activePerson);
    EXPECT_EQ(Module1::activePerson->getId(), 0);

    // The empty person stays the same object (no row to read).
    auto empty = Module1::activePerson;
    w->drawActivePerson();
    EXPECT_EQ(Module1::activePerson, empty);

    // A stored person is read again: changes saved show, unsaved ones do not.
    auto mine = stored(id);
    mine->setSNafn("Unsaved");
    Module1::activePerson = mine;
    w->drawActivePerson();
    EXPECT_NE(Module1::activePerson, mine);
    EXPECT_EQ(Module1::activePerson->getSNafn(), "Old");

    // A person whose row is gone is still shown from the object held.
    auto gone = std::make_shared<EtPerson>();
    gone->setId(9999);
    Module1::activePerson = gone;
    w->drawActivePerson();
    EXPECT_EQ(Module1::activePerson, gone);
}

TEST_F(MainWindowTest, ControlsKeepTheirLockedEdgesWhenTheWindowGrows) {
    Window1* w = startApp();
    ASSERT_TRUE(w);
    QWidget* content = w->content();
    ASSERT_EQ(content->size(), QSize(1020, 710));

    enum { L = 1, T = 2, R = 4, B = 8 };
    struct Case {
        const char* name;
        QWidget* control;
        QRect design;
        int locks;
    };
    const Case cases[] = {
        {"header", w->ccActivePerson1, QRect(288, 4, 732, 202), L | T | R},
        {"pane area", w->Canvas1, QRect(288, 249, 732, 430), L | T | R | B},
        {"people grid", w->folkGrid, QRect(0, 33, 283, 646), L | T | B},
        {"pane chooser", w->ifkMenu, QRect(288, 212, 726, 32), L | R},
        {"search field", w->ifkSearchField1, QRect(0, 2, 283, 25), 0},
        {"operations bar", w->ifkFolkgridOperations, QRect(0, 685, 1020, 24), L | R | B},
    };
    for (const Case& c : cases) EXPECT_EQ(c.control->geometry(), c.design) << c.name;

    const int dw = 130, dh = 70;
    w->resize(w->width() + dw, w->height() + dh);
    QApplication::processEvents();
    ASSERT_EQ(content->size(), QSize(1020 + dw, 710 + dh));
    for (const Case& c : cases) {
        QRect want = c.design;
        if ((c.locks & L) && (c.locks & R))
            want.setWidth(want.width() + dw);
        else if (c.locks & R)
            want.moveLeft(want.left() + dw);
        if ((c.locks & T) && (c.locks & B))
            want.setHeight(want.height() + dh);
        else if (c.locks & B)
            want.moveTop(want.top() + dh);
        EXPECT_EQ(c.control->geometry(), want) << c.name;
    }
    // The progress wheel stays where it was placed, inside the grid.
    EXPECT_EQ(w->ProgressWheel1->geometry(), QRect(105, 319, 43, 39));

    // The window never gets smaller than its minimum.
    w->resize(400, 300);
    QApplication::processEvents();
    EXPECT_GE(content->width(), 1020);
    EXPECT_GE(content->height(), 690);
}

TEST_F(MainWindowTest, FocusStartsInTheSearchFieldAndSkipsGreyedSegments) {
    // Only the second pane exists: the first segment ("Family") is greyed.
    window1Links().panes[1] = [](QWidget* parent) { return new QWidget(parent); };
    Window1* w = startApp();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(QApplication::focusWidget(), w->ifkSearchField1->editField());
    ASSERT_FALSE(w->ifkMenu->Segment[0]->Enabled);
    EXPECT_FALSE(w->ifkMenu->hasKeyboardFocus());

    // Tab walks the chain; whenever the segment control holds the focus, it is on a live segment.
    int menuVisits = 0;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() != w->ifkMenu) continue;
        ++menuVisits;
        EXPECT_TRUE(w->ifkMenu->Segment[size_t(w->ifkMenu->focusIndex())]->Enabled) << "tab " << i;
        EXPECT_EQ(w->ifkMenu->themeFaces()[0].adornment & 4, 0) << "no focus ring on the greyed segment";
    }
    EXPECT_GT(menuVisits, 0);

    // With no pane at all every segment is greyed, and the control takes no focus.
    window1Links().panes[1] = nullptr;
    resetProgramState();
    Module1::lndvdb = std::make_shared<framework::FolderItem>(dbPath());
    w = startApp();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(QApplication::focusWidget(), w->ifkSearchField1->editField());
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), w->ifkMenu) << "tab " << i;
    }
}
