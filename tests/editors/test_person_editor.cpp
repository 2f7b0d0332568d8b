// The person editor on the real window: what the form shows, what OK writes, what Cancel leaves.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <sqlite3.h>

#include "editors/Editors.h"
#include "model/ParentCheck.h"
#include "editors/winEinstaklingur.h"
#include "editors/winLeit.h"
#include "widgets/CGridSort.h"
#include "widgets/ifkSearchField.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "test_person_fixture.h"
#include "translated_strings.h"
#include "widgets/SegmentViewPiece.h"
#include "widgets/ifkSegmentView.h"

using persontest::PersonDbTest;

namespace {

// A stored person as the program loads one.
EtPersonPtr load(int id) {
    // A list's positions start at 1, so get(1) is the first row. The result is null unless exactly
    // one row has the id, which is why callers that may meet a missing row have to check it.
    EtPersonuListi list(QStringLiteral("select * from person where id = ?"), {id});
    return list.count() == 1 ? list.get(1) : nullptr;
}

// Every value of a person object, read from a copy (the year getters tidy the object they read).
QStringList valuesOf(const EtPerson& person) {
    // The getters are called on the copy p, so a snapshot taken before an operation can be
    // compared with one taken after it without the snapshot itself causing a difference.
    EtPerson p(person);
    QStringList v{QString::number(p.getId()),
                  QString::number(p.getFadir()),
                  QString::number(p.getModir()),
                  p.getFNafn(),
                  p.getSNafn(),
                  p.getFDagur(),
                  p.getFManudur(),
                  p.getFAr(),
                  p.getFStadur(),
                  p.getDDagur(),
                  p.getDManudur(),
                  p.getDAr(),
                  p.getDStadur(),
                  p.getMemo(),
                  p.suffix,
                  p.maidenName(),
                  p.nickName(),
                  p.nobilityTitle(),
                  p.phoneNumber(),
                  p.gsmNumber(),
                  p.pagerNumber(),
                  p.emailprivate(),
                  p.emailwork(),
                  QString::number(p.sex())};
    // The dictionary is read from the person passed in, after the getters ran on the copy. Keys
    // and values are two parallel lists, and joining them as "key=value" makes an added key, a
    // lost key and a changed value each show up as a difference between two snapshots.
    const auto d = person.myDictionary();
    const QStringList keys = d.keys();
    const auto values = d.values();
    for (int i = 0; i < keys.size(); ++i) v << keys[i] + "=" + values[size_t(i)].toString();
    return v;
}

// Each test starts with two rows: a father and a person who names him in fadir. Tests work on
// objects loaded from these rows and compare the rows by column through dump, so they see what was
// stored and not only what the object says.
class PersonEditorTest : public PersonDbTest {
protected:
    // The base class goes first because the rows need its database. The father is added before the
    // person because his id goes into her fadir column. Her modir is not set, so the mother's
    // field starts empty.
    void SetUp() override {
        PersonDbTest::SetUp();
        father = addPerson("Jon", "Eldri");
        // Texts the form cannot hold as they stand: a suffix longer than five characters, a day
        // and a month no list item stands for, a day with a leading zero, an empty month.
        id = addFull({{"f_nafn", "Sigridur"},
                      {"s_nafn", "Jonsdottir"},
                      {"f_dagur", "05"},
                      {"f_manudur", ""},
                      {"f_ar", "1890"},
                      {"f_stadur", "Reykjavik"},
                      {"d_dagur", "32"},
                      {"d_manudur", "13"},
                      {"d_ar", "0"},
                      {"d_stadur", "Akureyri"},
                      {"memo", "first line\nsecond line"},
                      {"suffix", "Junior"},
                      {"maidenname", "Maiden"},
                      {"nickname", "Sigga"},
                      {"nobilitytitle", "Lady"},
                      {"phonenumber", "111"},
                      {"gsmnumber", "222"},
                      {"pagernumber", "333"},
                      {"emailprivate", "me@home"},
                      {"emailwork", "me@work"},
                      {"fadir", QString::number(father)},
                      {"sex", "2"}});
    }

    // Runs the editor on `person` through its entry operation; `edit` acts in the open dialog,
    // which is then confirmed (or cancelled).
    bool editWith(const EtPersonPtr& person, const std::function<void(winEinstaklingur*)>& edit, bool confirm = true) {
        // The callback has to be registered before editPerson is called, because that call does
        // not return until the dialog has closed. The edit runs first and the button is clicked
        // last, since the click is what ends the dialog when the input is accepted.
        whenModal([&](QWidget* modal) {
            auto* w = qobject_cast<winEinstaklingur*>(modal);
            ASSERT_TRUE(w);
            edit(w);
            (confirm ? w->pbOK : w->PushButton2)->click();
        });
        // The result is true when OK stored the person and false after Cancel, so tests can assert
        // on it directly.
        return winEinstaklingur::editPerson(person);
    }

    int father = 0, id = 0;
};

} // namespace

TEST_F(PersonEditorTest, FormAsDesigned) {
    winEinstaklingur w;
    EXPECT_EQ(w.windowTitle(), "Person");
    EXPECT_EQ(w.size(), QSize(542, 599));
    EXPECT_EQ(w.PagePanel1->count(), 4);
    EXPECT_EQ(w.PagePanel1->currentIndex(), 0);
    // An empty item comes first, then the days 1 to 31, which makes 32 items. The month box has 13
    // in the same way. An item's index therefore equals its number: index 31 is day 31 and index
    // 12 is December. Other tests rely on this when they set an index and expect that number in
    // the row.
    ASSERT_EQ(w.fDagur->count(), 32);
    EXPECT_EQ(w.fDagur->itemText(0), "");
    EXPECT_EQ(w.fDagur->itemText(31), "31");
    ASSERT_EQ(w.dManudur->count(), 13);
    EXPECT_EQ(w.dManudur->itemText(0), "");
    EXPECT_EQ(w.dManudur->itemText(12), "December");
    EXPECT_EQ(w.efSuffix->maxLength(), 5);
    EXPECT_EQ(w.StaticText13->text(), "0");
    EXPECT_FALSE(w.efFadir->isEnabled());
    EXPECT_FALSE(w.efModir->isEnabled());
    EXPECT_TRUE(w.pbOK->isDefault());
    EXPECT_FALSE(w.PushButton2->isDefault());
    // Bounds are the window's, also for controls on a page.
    EXPECT_EQ(w.fNafn->mapTo(&w, QPoint(0, 0)), QPoint(261, 89));
    EXPECT_EQ(w.efpager->mapTo(&w, QPoint(0, 0)), QPoint(213, 202));
    EXPECT_EQ(w.pbOK->geometry(), QRect(444, 559, 85, 20));
    EXPECT_EQ(w.StaticText29->text(), "E-Mail");
    EXPECT_EQ(w.StaticText27->text(), "E-Mail");
    EXPECT_EQ(w.StaticText26->text(), "Other");
    ASSERT_EQ(w.cmFatherMenu->actions().size(), 2);
    EXPECT_EQ(w.cmFatherMenu->actions()[0]->text(), "New person");
    EXPECT_EQ(w.cmMotherMenu->actions()[1]->text(), "Search");
}

// The date boxes are narrow; their open lists are as wide as their longest item.
TEST_F(PersonEditorTest, DateListsOpenWideEnoughForTheirItems) {
    winEinstaklingur w;
    w.show();
    for (QComboBox* box : {w.fManudur, w.dManudur, w.fDagur, w.ddagur}) {
        // The popup's view may become visible only after events have run, so its width is measured
        // once it is seen to be visible. The viewport is measured, not the whole view, because the
        // items have to fit inside the frame. The popup is closed before the next box opens its
        // own.
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 10000));
        // The delegate's width hint of an item is its text with the item's margins.
        EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0)) << box->objectName().toStdString();
        box->hidePopup();
    }
}

TEST_F(PersonEditorTest, SegmentsChooseThePages) {
    winEinstaklingur w;
    w.show();
    ASSERT_EQ(w.ifkSegmentView1->Segment.size(), 4u);
    QStringList captions;
    for (const auto& s : w.ifkSegmentView1->Segment) {
        captions << s->Caption;
        EXPECT_FALSE(s->Selected);
    }
    EXPECT_EQ(captions, (QStringList{"Person", "Other", "Parents", "Memo"}));
    // Page 0 is in front when the window is built, so the order 3, 1, 2, 0 makes each step a real
    // change of page. With 0 first, that step would pass even if the action did nothing.
    for (int page : {3, 1, 2, 0}) {
        w.ifkSegmentView1_Action(w.ifkSegmentView1->Segment[size_t(page)]);
        EXPECT_EQ(w.PagePanel1->currentIndex(), page);
    }
    // This piece is not among the view's segments and its caption matches none of them. The loop
    // above ended on page 0, and that page has to be in front after the call too.
    auto stranger = std::make_shared<SegmentViewPiece>();
    stranger->Caption = "Elsewhere";
    w.ifkSegmentView1_Action(stranger);
    EXPECT_EQ(w.PagePanel1->currentIndex(), 0);
}

// The parent menus' rows and the page segments carry their commands: when the texts change under a
// built editor (the constants now answer a translation), each row still runs its own chooser for its
// own parent and each segment still shows its page.
TEST_F(PersonEditorTest, MenuRowsAndSegmentsKeepTheirCommandsWhenTheTextsChange) {
    // Two different persons stand behind the two choosers, so the id that arrives in the form
    // tells which chooser ran.
    const int made = addPerson("Nyr", "Fadir");
    const int found = addPerson("Fundin", "Modir");
    // The editor is built and filled before the translation is loaded. Built afterwards, its
    // captions would already be the translated ones and the test would not show that a row's
    // command is independent of its text.
    winEinstaklingur w;
    w.show();
    auto person = load(id);
    w.fillForm(*person);
    testsupport::TranslatedStrings icelandic({{"Tungumal.kNewPerson", QStringLiteral("Ný persóna")},
                                              {"Tungumal.kSearch", QStringLiteral("Leita")},
                                              {"Tungumal.kPerson", QStringLiteral("Persóna")},
                                              {"Tungumal.kOtherMenu", QStringLiteral("Annað")},
                                              {"Tungumal.kParents", QStringLiteral("Foreldrar")},
                                              {"Tungumal.kMemo", QStringLiteral("Athugasemd")}});
    ASSERT_TRUE(icelandic.loaded());
    ASSERT_EQ(Tungumal::kSearch(), QStringLiteral("Leita"));

    QStringList captions;
    for (const auto& s : w.ifkSegmentView1->Segment) captions << s->Caption;
    EXPECT_EQ(captions, (QStringList{"Person", "Other", "Parents", "Memo"}));
    for (int page : {3, 1, 2, 0}) {
        w.ifkSegmentView1_Action(w.ifkSegmentView1->Segment[size_t(page)]);
        EXPECT_EQ(w.PagePanel1->currentIndex(), page);
    }

    // The choosers are replaceable functions. Here they answer at once with a stored person, so no
    // second dialog opens and each row's effect can be read straight after it is triggered.
    winEinstaklingur::newPersonChooser() = [&](QWidget*) { return load(made); };
    winEinstaklingur::searchChooser() = [&](QWidget*) { return load(found); };
    // The rows are ordered so that each gives its parent a new value. The mother goes from none to
    // found and then to made; the father goes from the stored one to made and then to found. A row
    // that did nothing, or set the other parent, would leave the wrong id behind.
    const struct {
        QMenu* menu;
        int row;
        int parent; // the id the row gives the parent
        bool father;
    } rows[] = {
        {w.cmMotherMenu, 1, found, false}, // Search
        {w.cmFatherMenu, 0, made, true}, // New person
        {w.cmMotherMenu, 0, made, false}, // New person
        {w.cmFatherMenu, 1, found, true}, // Search
    };
    for (const auto& r : rows) {
        const QList<QAction*> actions = r.menu->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions.at(0)->text(), "New person");
        EXPECT_EQ(actions.at(1)->text(), "Search");
        // Triggering the action runs the row's command without opening the menu. The result is
        // read from formFather or formMother, the form's own parent ids, because nothing has been
        // saved yet.
        actions.at(r.row)->trigger();
        EXPECT_EQ(r.father ? w.formFather() : w.formMother(), r.parent)
            << qPrintable(r.menu->objectName()) << " row " << r.row;
    }
}

TEST_F(PersonEditorTest, FormShowsTheStoredPersonWithoutChangingIt) {
    auto p = load(id);
    ASSERT_TRUE(p);
    // This snapshot is taken before the form is filled and compared afterwards. Filling the form
    // must not write the shown versions back into the person: "05" is shown as 5 and "Junior" as
    // "Junio", yet the object has to keep both as stored.
    const auto before = valuesOf(*p);
    winEinstaklingur w;
    w.fillForm(*p);
    // The pairs hold copies of the texts, so they are built after fillForm. The stored death year
    // "0" is shown as an empty field, and the suffix is cut to the field's five characters.
    const std::pair<QString, QString> shown[] = {
        {w.StaticText13->text(), QString::number(id)},
        {w.fNafn->text(), "Sigridur"},
        {w.SNafn->text(), "Jonsdottir"},
        {w.fDagur->currentText(), "5"},
        {w.fManudur->currentText(), ""},
        {w.fAr->text(), "1890"},
        {w.fStadur->text(), "Reykjavik"},
        {w.ddagur->currentText(), "32"}, // no item: the stored text as it stands
        {w.dManudur->currentText(), "13"},
        {w.dAr->text(), ""},
        {w.dStadur->text(), "Akureyri"},
        {w.texti->toPlainText(), "first line\nsecond line"},
        {w.efFadir->text(), "Jon Eldri"},
        {w.efModir->text(), ""},
        {w.efSuffix->text(), "Junio"},
        {w.efMaidenName->text(), "Maiden"},
        {w.efNickname->text(), "Sigga"},
        {w.efNobilityTitle->text(), "Lady"},
        {w.efPhone->text(), "111"},
        {w.efgsm->text(), "222"},
        {w.efpager->text(), "333"},
        {w.efworkemail->text(), "me@work"},
        {w.efemail->text(), "me@home"},
    };
    for (size_t i = 0; i < std::size(shown); ++i) EXPECT_EQ(shown[i].first, shown[i].second) << "row " << i;
    EXPECT_EQ(w.fDagur->currentIndex(), 5);
    EXPECT_EQ(valuesOf(*p), before);
    // This getter runs on the person itself and not on a copy, so it comes after the comparison
    // above. Before it, the tidying of the year could be mistaken for a change made by the form.
    EXPECT_EQ(p->getDAr(), "") << "the person itself still reads as the model gives it";
}

// Before and after dumps of the row: only the columns whose controls the user changed differ,
// whatever the form could not show as stored.
TEST_F(PersonEditorTest, SavingChangesOnlyTheTouchedColumns) {
    // The cases run one after the other on the same row, so their order matters. The first changes
    // nothing in the form but turns the stored "05" and "" into "5" and "0". From then on these
    // two columns are stable, and later cases list them only when they edit them. The column names
    // are in alphabetical order because the found changes are sorted before the comparison.
    struct Case {
        const char* what;
        std::function<void(winEinstaklingur*)> edit;
        QStringList columns;
        std::map<QString, QString> values;
    } cases[] = {
        // The date boxes give what they show: the stored "05" and "" of the fixture become item 5
        // and item 0 ("5", "0"); its "32" and "13" have no item and stay.
        {"nothing", [](winEinstaklingur*) {}, {"f_dagur", "f_manudur"}, {{"f_dagur", "5"}, {"f_manudur", "0"}}},
        {"first name and phone",
         [](winEinstaklingur* w) {
             w->fNafn->setText("Gudrun");
             w->efPhone->setText("555");
         },
         {"f_nafn", "phonenumber"},
         {{"f_nafn", "Gudrun"}, {"phonenumber", "555"}}},
        {"birth month and death day",
         [](winEinstaklingur* w) {
             w->fManudur->setCurrentIndex(4);
             w->ddagur->setCurrentIndex(9);
         },
         {"d_dagur", "f_manudur"},
         {{"f_manudur", "4"}, {"d_dagur", "9"}}},
        {"suffix, memo and death month cleared",
         [](winEinstaklingur* w) {
             // Until this case the suffix field showed "Junio" while the row kept "Junior", since
             // no case had touched it. Now it is edited, so the shown text is written. The death
             // month goes from the kept "13" to "0", the number of the empty item.
             w->efSuffix->setText("Jr");
             w->texti->setPlainText("new memo");
             w->dManudur->setCurrentIndex(0);
         },
         {"d_manudur", "memo", "suffix"},
         {{"suffix", "Jr"}, {"memo", "new memo"}, {"d_manudur", "0"}}},
    };
    for (const auto& c : cases) {
        // The row is dumped anew for each case, so the difference holds only what this one save
        // did and not what earlier cases changed.
        const auto before = dump(id);
        ASSERT_TRUE(editWith(load(id), c.edit)) << c.what;
        const auto after = dump(id);
        QStringList changed = changedColumns(before, after);
        changed.sort();
        EXPECT_EQ(changed, c.columns) << c.what;
        for (const auto& [column, value] : c.values) EXPECT_EQ(after.at(column), value) << c.what;
    }
    EXPECT_EQ(dump(id).at("sex"), "2");
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(PersonEditorTest, OkReplacesEveryListEntryOfThePerson) {
    auto list = std::make_shared<EtPersonuListi>();
    // Two entries carry the edited person's id, with another person between them. The editor then
    // works on a further loaded object, so the test shows that entries are matched by id and that
    // both places get the edited object, while position 2 and the count stay the same.
    auto first = load(id), second = load(id), other = load(father);
    list->add(first);
    list->add(other);
    list->add(second);
    Module1::setPersonulisti(list);
    auto edited = load(id);
    ASSERT_TRUE(editWith(edited, [](winEinstaklingur* w) { w->SNafn->setText("Palsdottir"); }));
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->get(1), edited);
    EXPECT_EQ(list->get(2), other);
    EXPECT_EQ(list->get(3), edited);
    EXPECT_EQ(edited->getSNafn(), "Palsdottir");
}

TEST_F(PersonEditorTest, CancelLeavesPersonRowAndListAsTheyWere) {
    const int stranger = addPerson("Ketill", "Flatnefur");
    winEinstaklingur::searchChooser() = [&](QWidget*) { return load(stranger); };
    // The active person and the edited one are the same object here, and the list holds an entry
    // loaded separately. After Cancel all three places are checked: the object's values, the row,
    // and the entry in the list.
    Module1::activePerson = load(id);
    auto list = std::make_shared<EtPersonuListi>();
    auto listed = load(id);
    list->add(listed);
    Module1::setPersonulisti(list);
    auto person = Module1::activePerson;
    const auto values = valuesOf(*person);
    const auto before = dump(id);
    const bool saved = editWith(
        person,
        [](winEinstaklingur* w) {
            w->fNafn->setText("Changed");
            // The stranger is accepted as father and as mother, so the form holds two pending
            // links when it is cancelled. The label check proves that a link was really taken;
            // without it the test could pass because nothing had been chosen.
            w->cmFatherMenu_Action(winEinstaklingur::ParentCommand::Search);
            w->cmMotherMenu_Action(winEinstaklingur::ParentCommand::Search);
            EXPECT_EQ(w->efFadir->text(), "Ketill Flatnefur");
        },
        false);
    EXPECT_FALSE(saved);
    EXPECT_EQ(dump(id), before);
    EXPECT_EQ(valuesOf(*person), values);
    EXPECT_EQ(person->getFadir(), father);
    EXPECT_EQ(person->getModir(), 0);
    EXPECT_EQ(list->get(1), listed);

    // The cancelled links do not ride along with the next save.
    ASSERT_TRUE(editWith(person, [](winEinstaklingur* w) { w->efNickname->setText("Sigga litla"); }));
    EXPECT_EQ(dump(id).at("fadir"), QString::number(father));
    EXPECT_EQ(dump(id).at("modir"), "0");
}

TEST_F(PersonEditorTest, EmptyFirstNameBeepsAndKeepsTheDialogOpen) {
    const auto before = dump(id);
    const int count = personCount();
    bool stillOpen = false;
    QString kept;
    // The click on OK runs its handler before it returns, so visibility and the typed surname can
    // be read on the next lines. Cancel has to follow, because the refused OK leaves the dialog
    // open and editPerson would otherwise not return.
    whenModal([&](QWidget* modal) {
        auto* w = qobject_cast<winEinstaklingur*>(modal);
        w->fNafn->setText("");
        w->SNafn->setText("Typed");
        w->pbOK->click();
        stillOpen = w->isVisible();
        kept = w->SNafn->text();
        w->PushButton2->click();
    });
    EXPECT_FALSE(winEinstaklingur::editPerson(load(id)));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(kept, "Typed");
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(dump(id), before);
    EXPECT_EQ(personCount(), count);

    // One blank is a name.
    ASSERT_TRUE(editWith(load(id), [](winEinstaklingur* w) { w->fNafn->setText(" "); }));
    EXPECT_EQ(dump(id).at("f_nafn"), " ");
}

TEST_F(PersonEditorTest, NewPersonIsReturnedOnlyWhenSavedWithItsOwnId) {
    const int count = personCount();
    whenModal([](QWidget* modal) {
        auto* w = qobject_cast<winEinstaklingur*>(modal);
        w->fNafn->setText("Nyr");
        w->SNafn->setText("Madur");
        w->efSuffix->setText("II");
        w->pbOK->click();
    });
    // The person comes back with the id of its new row, and that id is used to read the row. Of
    // the dates left empty, the day is stored as "" and the months as "0".
    auto created = winEinstaklingur::createPerson();
    ASSERT_TRUE(created);
    EXPECT_GT(created->getId(), 0);
    EXPECT_EQ(personCount(), count + 1);
    const auto row = dump(created->getId());
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.at("f_nafn"), "Nyr");
    EXPECT_EQ(row.at("suffix"), "II");
    EXPECT_EQ(row.at("f_dagur"), "");
    EXPECT_EQ(row.at("f_manudur"), "0");
    EXPECT_EQ(row.at("d_manudur"), "0");

    whenModal([](QWidget* modal) {
        auto* w = qobject_cast<winEinstaklingur*>(modal);
        w->fNafn->setText("Horfinn");
        QTest::keyClick(w->fNafn, Qt::Key_Escape);
    });
    // Escape counts as Cancel: the result is null and the count stays one above the start, which
    // is the person saved in the first half.
    EXPECT_EQ(winEinstaklingur::createPerson(), nullptr);
    EXPECT_EQ(personCount(), count + 1);
}

// One rule for the date boxes of a new and a stored person: a day is its item's text, a month its
// item's number ("0" for none); a stored text no item shows is kept until the user changes it.
TEST_F(PersonEditorTest, DateBoxesStoreWhatTheyShowForNewAndStoredPersons) {
    // Each stored text goes into all four date columns. "07" selects item 7, so both kinds become
    // "7". "0" selects the empty item, which gives "" for a day and "0" for a month. "13" is a
    // real day but no month; the day is written from its item and the month is kept as stored, so
    // both end as "13". "abc" has no item in either box and is kept.
    struct Case {
        const char* stored;
        const char* dayAfter;
        const char* monthAfter;
    } cases[] = {
        {"", "", "0"},      {"0", "", "0"},     {"7", "7", "7"},    {"07", "7", "7"},
        {"12", "12", "12"}, {"13", "13", "13"}, {"32", "32", "32"}, {"abc", "abc", "abc"},
    };
    for (const auto& c : cases) {
        const int person = addFull({{"f_nafn", "Dagur"},
                                    {"f_dagur", c.stored},
                                    {"f_manudur", c.stored},
                                    {"d_dagur", c.stored},
                                    {"d_manudur", c.stored}});
        // Only the nickname is edited, so the date boxes go through the save untouched and what
        // they write comes from the stored text alone.
        ASSERT_TRUE(editWith(load(person), [](winEinstaklingur* w) { w->efNickname->setText("Touched"); })) << c.stored;
        const auto row = dump(person);
        EXPECT_EQ(row.at("f_dagur"), c.dayAfter) << c.stored;
        EXPECT_EQ(row.at("d_dagur"), c.dayAfter) << c.stored;
        EXPECT_EQ(row.at("f_manudur"), c.monthAfter) << c.stored;
        EXPECT_EQ(row.at("d_manudur"), c.monthAfter) << c.stored;
    }

    // A new person's empty dates, then the same person saved again and with a month chosen and
    // taken back: the months stay "0", the days "".
    whenModal([](QWidget* modal) {
        auto* w = qobject_cast<winEinstaklingur*>(modal);
        w->fNafn->setText("Nyr");
        w->pbOK->click();
    });
    auto created = winEinstaklingur::createPerson();
    ASSERT_TRUE(created);
    // The first edit leaves the dates alone. The second touches them but ends where it began:
    // month 9 is chosen and taken back, and a day is set to empty text. A touched box that shows
    // nothing must store the same as an untouched empty one.
    const std::function<void(winEinstaklingur*)> edits[] = {
        [](winEinstaklingur* w) { w->SNafn->setText("Aftur"); },
        [](winEinstaklingur* w) {
            w->dManudur->setCurrentIndex(9);
            w->dManudur->setCurrentIndex(0);
            w->fDagur->setEditText("");
        },
    };
    for (const auto& edit : edits) {
        // The checks stand before each edit and once more after the loop, so the columns are read
        // three times: after creation and after each of the two saves.
        for (const auto& column : {"f_manudur", "d_manudur"}) EXPECT_EQ(dump(created->getId()).at(column), "0");
        for (const auto& column : {"f_dagur", "d_dagur"}) EXPECT_EQ(dump(created->getId()).at(column), "");
        ASSERT_TRUE(editWith(load(created->getId()), edit));
    }
    for (const auto& column : {"f_manudur", "d_manudur"}) EXPECT_EQ(dump(created->getId()).at(column), "0");
    for (const auto& column : {"f_dagur", "d_dagur"}) EXPECT_EQ(dump(created->getId()).at(column), "");
}

// A stored person whose save fails (the write is refused, or another program changed the row
// since it was read) keeps the editor open with what the user typed after the save's message; the
// caller's person and the people list stay as they were until a save succeeds.
TEST_F(PersonEditorTest, FailedSaveOfAStoredPersonKeepsTheDialogOpen) {
    // The cause runs after the person is loaded and before the first OK, so that save meets the
    // trouble. The mend runs between the two clicks on OK, while the dialog is still open. The
    // surname tells what the row holds once the second OK has gone through.
    struct Case {
        const char* what;
        std::function<void(int id)> cause, mend;
        const char* storedSurname; // after the second OK
    } cases[] = {
        {"write refused",
         [](int) {
             // The trigger refuses inserts, although the person already has a row. The case
             // therefore relies on the save writing that row by an insert; with a plain update the
             // trigger would not fire.
             ASSERT_TRUE(Module1::db->execute(
                 "create trigger refuse before insert on person begin select raise(abort, 'refused'); end"));
         },
         [](int) { ASSERT_TRUE(Module1::db->execute("drop trigger refuse")); }, "Jonsdottir"},
        {"changed by another program",
         [this](int id) {
             // A second connection to the same file plays the other program, so the change
             // bypasses the connection the editor saves through. It is closed before the editor
             // opens and holds no lock during the save.
             sqlite3* other = nullptr;
             ASSERT_EQ(sqlite3_open(dir.filePath("test.eyk").toUtf8().constData(), &other), SQLITE_OK);
             const QByteArray sql = "update person set s_nafn = 'Theirs' where id = " + QByteArray::number(id);
             EXPECT_EQ(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(other);
         },
         [](int) {}, "Theirs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int person = addFull({{"f_nafn", "Sigridur"}, {"s_nafn", "Jonsdottir"}, {"nickname", "Sigga"}});
        auto list = std::make_shared<EtPersonuListi>();
        // The loaded object is both the entry in the people list and the person being edited. A
        // failed save that wrote into it would show in the list at once.
        auto listed = load(person);
        list->add(listed);
        Module1::setPersonulisti(list);
        const auto values = valuesOf(*listed);
        c.cause(person);
        // Messages pile up across the cases, so they are cleared here. The count of 1 below then
        // means that the first OK reported its failure and the second one had nothing to report.
        ui.messages.clear();
        bool stillOpen = false;
        QString kept;
        QStringList listedAfterFailure;
        whenModal([&](QWidget* modal) {
            auto* w = qobject_cast<winEinstaklingur*>(modal);
            w->efNickname->setText("Sigga litla");
            w->pbOK->click();
            stillOpen = w->isVisible();
            kept = w->efNickname->text();
            // The person's values are taken here, between the two clicks, because the second OK
            // succeeds and changes them. Read after editPerson, they could no longer show what the
            // failed save left behind.
            listedAfterFailure = valuesOf(*listed);
            c.mend(person);
            w->pbOK->click();
        });
        EXPECT_TRUE(winEinstaklingur::editPerson(listed));
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(kept, "Sigga litla");
        EXPECT_EQ(ui.messages.size(), 1) << ui.messages.join("|").toStdString();
        EXPECT_EQ(listedAfterFailure, values);
        // The second OK wrote the user's change (over the other program's, when there was one).
        EXPECT_EQ(dump(person).at("nickname"), "Sigga litla");
        // The user touched only the nickname. After the other program's change the second OK keeps
        // the surname "Theirs" in the row and adds "Sigga litla", and the caller's person also
        // ends up with both.
        EXPECT_EQ(dump(person).at("s_nafn"), c.storedSurname);
        EXPECT_EQ(list->get(1), listed);
        EXPECT_EQ(listed->nickName(), "Sigga litla");
        EXPECT_EQ(listed->getSNafn(), c.storedSurname);
    }
}

TEST_F(PersonEditorTest, ParentButtonsNeedAnActivePersonWithAnId) {
    winEinstaklingur w;
    w.show();
    // The two states that must not open a menu are no active person at all and a person object
    // just made, which has not been given an id.
    for (auto active : {EtPersonPtr(), std::make_shared<EtPerson>()}) {
        Module1::activePerson = active;
        w.UtilityButton1_Action();
        w.UtilityButton2_Action();
        EXPECT_FALSE(w.cmFatherMenu->isVisible());
        EXPECT_FALSE(w.cmMotherMenu->isVisible());
    }
    Module1::activePerson = load(id);
    w.UtilityButton2_Action();
    // The menu is visible as soon as the action returns, so opening it does not wait for a choice.
    // It is hidden again so that no open popup is left when the window goes away.
    EXPECT_TRUE(w.cmMotherMenu->isVisible());
    w.cmMotherMenu->hide();
}

// A new father made in a second editor on top of this one; the person gets him on OK.
TEST_F(PersonEditorTest, NewParentFromANestedEditor) {
    Module1::activePerson = load(id);
    auto list = std::make_shared<EtPersonuListi>();
    list->add(load(id));
    Module1::setPersonulisti(list);
    const int child = addPerson("Barn", "Jonsson");
    int nestedOver = 0;
    whenModal([&](QWidget* modal) {
        auto* outer = qobject_cast<winEinstaklingur*>(modal);
        // The second callback is registered while the outer editor is already open, so it meets
        // the nested one. It has to be in place before the menu command runs, because that command
        // returns only when the nested editor has closed.
        whenModal([&](QWidget* nestedModal) {
            auto* nested = qobject_cast<winEinstaklingur*>(nestedModal);
            ASSERT_TRUE(nested);
            // Both conditions are folded into one number: the nested editor is a child of the
            // outer one, and the outer one is still on screen behind it. It is checked at the end,
            // where 0 would also mean that the nested callback had not run.
            nestedOver = nested->parentWidget() == outer && outer->isVisible();
            nested->fNafn->setText("Nyr");
            nested->SNafn->setText("Fadir");
            nested->pbOK->click();
        });
        outer->cmFatherMenu_Action(winEinstaklingur::ParentCommand::NewPerson);
        EXPECT_EQ(outer->efFadir->text(), "Nyr Fadir");
        outer->pbOK->click();
    });
    ASSERT_TRUE(winEinstaklingur::editPerson(load(child)));
    EXPECT_EQ(nestedOver, 1);
    const int newFather = int(dump(child).at("fadir").toInt());
    ASSERT_GT(newFather, 0);
    EXPECT_EQ(dump(newFather).at("f_nafn"), "Nyr");
    // The new father has a row and is linked to the child, but he is not put into the people list.
    EXPECT_FALSE(list->getById2(newFather));
}

// "Search" in a parent menu opens the real picker on top of the editor.
TEST_F(PersonEditorTest, SearchedParentFromThePickerOnTop) {
    Module1::activePerson = load(id);
    const int mother = addPerson("Ketilrid", "Modir");
    const int child = addPerson("Barn", "Jonsson");
    bool pickerOver = false;
    whenModal([&](QWidget* modal) {
        auto* outer = qobject_cast<winEinstaklingur*>(modal);
        whenModal([&](QWidget* pickerModal) {
            auto* picker = qobject_cast<winLeit*>(pickerModal);
            ASSERT_TRUE(picker);
            pickerOver = picker->parentWidget() == outer && outer->isVisible();
            // The handler is called directly after the text is set, so the grid is filtered before
            // its first row is selected. Rows count from 0 here, and the searched name belongs to
            // one stored person, so row 0 is the mother.
            picker->ifkSearchField1->setText("Ketilrid");
            picker->ifkSearchField1_TextChanged();
            picker->folkGrid->selectRow0(0);
            picker->pbOK->click();
        });
        outer->cmMotherMenu_Action(winEinstaklingur::ParentCommand::Search);
        EXPECT_EQ(outer->efModir->text(), "Ketilrid Modir");
        outer->pbOK->click();
    });
    ASSERT_TRUE(winEinstaklingur::editPerson(load(child)));
    EXPECT_TRUE(pickerOver);
    EXPECT_EQ(dump(child).at("modir"), QString::number(mother));
}

TEST_F(PersonEditorTest, ParentsThatWouldMakeACycleAreRefused) {
    // The line runs from the edited person to the child to the grandchild. The grandchild is
    // stored first without parents and gets the child as father by an update, once the child's id
    // is known.
    const int grandchild = addPerson("Barnabarn", "X", 0, 0);
    const int child = addPerson("Barn", "X", id, 0);
    Module1::db->execute("update person set fadir = ? where id = ?", {child, grandchild});
    const int stranger = addPerson("Okunnur", "Y");
    auto person = load(id);
    winEinstaklingur w;
    w.fillForm(*person);
    struct Case {
        const char* what;
        EtPersonPtr candidate;
        bool accepted;
    } cases[] = {
        {"the person itself", load(id), false},
        {"a child", load(child), false},
        {"a grandchild", load(grandchild), false},
        {"a person whose row is gone",
         [] {
             // This object has an id that no row carries. It looks like a usable person until the
             // database is asked, so it shows that a parent has to exist as a row.
             auto p = std::make_shared<EtPerson>();
             p->setId(9999);
             p->setFNafn("Draugur");
             return p;
         }(),
         false},
        {"an unrelated person", load(stranger), true},
    };
    for (const auto& c : cases) {
        winEinstaklingur::searchChooser() = [&](QWidget*) { return c.candidate; };
        // Beeps add up over the loop, so each case compares with the count from before its own
        // choice. The refused cases come first and each has to leave the stored father in the
        // form; the accepted stranger comes last and replaces him without a beep.
        const int beeps = ui.beeps;
        const int fatherBefore = w.formFather();
        const QString labelBefore = w.efFadir->text();
        w.cmFatherMenu_Action(winEinstaklingur::ParentCommand::Search);
        if (c.accepted) {
            EXPECT_EQ(w.formFather(), c.candidate->getId()) << c.what;
            EXPECT_EQ(w.efFadir->text(), c.candidate->getFulltNafn()) << c.what;
            EXPECT_EQ(ui.beeps, beeps) << c.what;
        } else {
            EXPECT_EQ(w.formFather(), fatherBefore) << c.what;
            EXPECT_EQ(w.efFadir->text(), labelBefore) << c.what;
            EXPECT_EQ(ui.beeps, beeps + 1) << c.what;
        }
    }
}

TEST_F(PersonEditorTest, AncestorWalkRefusesDescendantsAndEndsOnCycles) {
    const int gp = addPerson("Afi", "A");
    const int p = addPerson("Pabbi", "A", gp);
    const int c = addPerson("Barn", "A", p);
    const int gc = addPerson("Barnabarn", "A", c);
    const int u = addPerson("Annar", "B");
    const int a = addPerson("Hringur", "A");
    // The two persons need each other's ids, so b is stored with a as his father and a gets b by
    // an update afterwards.
    const int b = addPerson("Hringur", "B", a);
    Module1::db->execute("update person set fadir = ? where id = ?", {b, a}); // a and b: each the other's father
    // The walk goes up from the parent and refuses if it meets the child. For p and gc it goes
    // from gc to c to p and refuses. For u and a it goes from a to b and back to a; it must stop
    // there and accept, since u is not in the circle. For a and b it meets a at once. Child 0 is a
    // person not yet stored, and parent 0 means no parent, which is allowed.
    struct Case {
        int child, parent;
        bool may;
    } cases[] = {
        {c, c, false}, {c, 9999, false}, {p, c, false}, {p, gc, false}, {gp, gc, false},
        {c, gp, true}, {c, p, true},     {c, u, true},  {0, u, true},   {0, 9999, false},
        {0, 0, true},  {u, a, true},     {a, b, false}, {gc, a, true},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ParentCheck::canHaveParent(k.child, k.parent), k.may) << k.child << " <- " << k.parent;
}

// The main window's Person > New and Edit open the editor within the main window.
TEST_F(PersonEditorTest, MainWindowCommandsOpenTheEditor) {
    registerEditors(window1Links());
    Window1* main = Window1::instance();
    ASSERT_TRUE(main->isVisible());
    EXPECT_TRUE(main->handlesMenuItem("FileBtavi"));
    EXPECT_TRUE(main->handlesMenuItem("EinstaklingurBreyta"));
    // There may be no people list yet, which counts as 0. The new person is expected at the end,
    // so with 0 before it is at position 1.
    const int listed = Module1::personulisti() ? Module1::personulisti()->count() : 0;
    bool withinMain = false;
    whenModal([&](QWidget* modal) {
        auto* w = qobject_cast<winEinstaklingur*>(modal);
        ASSERT_TRUE(w);
        withinMain = w->parentWidget() == main && w->windowModality() == Qt::WindowModal;
        w->fNafn->setText("Ur");
        w->SNafn->setText("Valmynd");
        w->pbOK->click();
    });
    main->menuItemAction("FileBtavi");
    EXPECT_TRUE(withinMain);
    ASSERT_EQ(Module1::personulisti()->count(), listed + 1);
    auto added = Module1::personulisti()->get(listed + 1);
    EXPECT_EQ(added->getFNafn(), "Ur");
    EXPECT_EQ(dump(added->getId()).at("s_nafn"), "Valmynd");

    // The edit command takes its person from activePerson, so the new one is loaded there first.
    // This is a separate load from the database, and the list entry must still show the new
    // surname after OK.
    Module1::activePerson = load(added->getId());
    whenModal([](QWidget* modal) {
        auto* w = qobject_cast<winEinstaklingur*>(modal);
        w->SNafn->setText("Breytt");
        w->pbOK->click();
    });
    main->menuItemAction("EinstaklingurBreyta");
    EXPECT_EQ(dump(added->getId()).at("s_nafn"), "Breytt");
    EXPECT_EQ(Module1::personulisti()->get(listed + 1)->getSNafn(), "Breytt");
    // Pending events run before the search. The top-level widgets include hidden ones, so an
    // editor that was closed but not destroyed would be found here.
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<winEinstaklingur*>(top));
}
