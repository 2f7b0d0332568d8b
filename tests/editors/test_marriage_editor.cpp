// The marriage editor: its form, the spouse menu, and what OK writes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"
#include "editors/winAddGifting.h"
#include "model/EtGifting.h"
#include "model/EtPerson.h"
#include "resources/Tungumal.h"
#include "translated_strings.h"
#include "widgets/UtilityButton.h"

namespace {

class MarriageEditor : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        husband = person("Egill", "Skallagrimsson");
        wife = person("Asgerdur", "Bjornsdottir");
    }
    EtGiftingPtr storedMarriage(int id) {
        EtGiftingaListi list(QStringLiteral("select * from giftingar where id = ?"), {id});
        return list.get(1);
    }
    QString row(int id) {
        return db->text(
            "select g_dagur || '|' || g_manudur || '|' || g_ar || '|' || s_dagur || '|' || s_manudur || "
            "'|' || s_ar || '|' || memo || '|' || person || '|' || maki from giftingar where id = ?",
            {id});
    }
    int husband = 0, wife = 0;
};

} // namespace

TEST_F(MarriageEditor, FormAsCreated) {
    winAddGifting e;
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Marriages"));
    EXPECT_EQ(e.size(), QSize(546, 553));
    EXPECT_EQ(e.gManudur->count(), 13);
    EXPECT_EQ(e.gManudur->itemText(0), QString());
    EXPECT_EQ(e.gManudur->itemText(12), QStringLiteral("December"));
    EXPECT_EQ(e.sDagur->count(), 32);
    EXPECT_EQ(e.sDagur->itemText(31), QStringLiteral("31"));
    EXPECT_TRUE(e.vista->isDefault());
    EXPECT_FALSE(e.loka->isDefault());
    EXPECT_EQ(e.StaticText2->text(), QStringLiteral("Spouse"));
}

// A new marriage through the running editor: the spouse searched, dates chosen and typed, Return.
TEST_F(MarriageEditor, SavesANewMarriageWithItsDates) {
    picks = {stored(wife)};
    whenShown<winAddGifting>([](winAddGifting* e) {
        e->ContextualMenu1_Action(winAddGifting::SpouseCommand::Search);
        e->gDagur->setCurrentIndex(7);
        e->gManudur->setCurrentIndex(12);
        e->gAr->setText("934");
        e->sManudur->setCurrentIndex(3);
        e->sAr->setText("c. 960");
        e->memo->setPlainText("At Borg");
        QTest::keyClick(e->gAr, Qt::Key_Return);
    });
    winAddGifting::run(stored(husband));
    ASSERT_EQ(db->scalar("select count(*) from giftingar"), 1);
    const int id = int(db->scalar("select id from giftingar"));
    EXPECT_EQ(row(id), QString("7|12|934||3|c. 960|At Borg|%1|%2").arg(husband).arg(wife));
}

// Editing keeps the row's id; a popup the user did not touch keeps the stored text, even one the
// popup cannot show; a touched one writes the chosen item.
TEST_F(MarriageEditor, EditingChangesOnlyWhatTheUserChanged) {
    const int id = modeltest::addMarriage(husband, wife, "07", "13", "934");
    db->exec("update giftingar set s_dagur = '45', s_manudur = '0', memo = 'm' where id = ?", {id});
    auto g = storedMarriage(id);
    winAddGifting e;
    e.fillForm(nullptr, g);
    EXPECT_EQ(e.einstaklingur->text(), QStringLiteral("Egill Skallagrimsson"));
    EXPECT_EQ(e.smaki->text(), QStringLiteral("Asgerdur Bjornsdottir"));
    EXPECT_EQ(e.gDagur->currentIndex(), 7);
    EXPECT_EQ(e.gManudur->currentIndex(), 0); // "13" is no month
    EXPECT_EQ(e.sDagur->currentIndex(), 0);
    e.sManudur->setCurrentIndex(5);
    e.vista_Action();
    EXPECT_EQ(db->scalar("select count(*) from giftingar"), 1);
    EXPECT_EQ(row(id), QString("07|13|934|45|5||m|%1|%2").arg(husband).arg(wife));
}

TEST_F(MarriageEditor, StoredDatePartsSelectTheirItems) {
    struct Case {
        QString stored;
        int day, month;
    };
    const Case cases[] = {{"", 0, 0}, {"0", 0, 0}, {"7", 7, 7}, {"12", 12, 12}, {"31", 31, 0}, {"x", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        auto g = std::make_shared<EtGifting>();
        g->setPerson(husband);
        g->setMaki(wife);
        g->setGDagur(c.stored);
        g->setSManudur(c.stored);
        winAddGifting e;
        e.fillForm(nullptr, g);
        EXPECT_EQ(e.gDagur->currentIndex(), c.day);
        EXPECT_EQ(e.sManudur->currentIndex(), c.month);
    }
}

// OK without a spouse is refused with a message and the editor stays open; a cleared spouse
// followed by Cancel leaves the stored marriage as it was.
TEST_F(MarriageEditor, NoSpouseIsRefusedAndCancelWritesNothing) {
    const int id = modeltest::addMarriage(husband, wife, "1", "2", "934");
    const QString before = row(id);
    bool stillOpen = false;
    whenShown<winAddGifting>([&](winAddGifting* e) {
        e->ContextualMenu1_Action(winAddGifting::SpouseCommand::DeletePerson);
        e->gAr->setText("999");
        e->vista->click();
        stillOpen = QApplication::activeModalWidget() == e;
        e->loka->click();
    });
    winAddGifting::run(storedMarriage(id));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ui.messages, QStringList{"No spouse registered"});
    EXPECT_EQ(row(id), before);
    EXPECT_EQ(liveWindows("winAddGifting"), 0);

    winAddGifting fresh;
    fresh.fillForm(stored(husband), nullptr);
    fresh.vista_Action();
    EXPECT_EQ(db->scalar("select count(*) from giftingar"), 1);
}

// The spouse menu's rows carry their commands: when the texts change under a built editor (the
// constants now answer a translation), each row chosen from the button's menu still does what it
// did, once.
TEST_F(MarriageEditor, SpouseRowsKeepTheirCommandsWhenTheTextsChange) {
    winAddGifting e;
    e.fillForm(stored(husband), nullptr);
    testsupport::TranslatedStrings icelandic(
        {{"Tungumal.kSearch", QStringLiteral("Leita")}, {"Tungumal.kDelPerson", QStringLiteral("Eyða persónu")}});
    ASSERT_TRUE(icelandic.loaded());
    ASSERT_EQ(Tungumal::kSearch(), QStringLiteral("Leita"));
    QStringList captions;
    for (const QAction* a : e.ContextualMenu1->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Search", "Delete person"}));

    const struct {
        const char* what;
        int row;
        int pick; // the person the picker returns (0: none asked for)
        int spouse; // the spouse afterwards (0: none)
        const char* shown;
    } steps[] = {
        {"Search", 0, wife, wife, "Asgerdur Bjornsdottir"},
        {"Delete person", 1, 0, 0, ""},
        {"Search again", 0, wife, wife, "Asgerdur Bjornsdottir"},
    };
    for (const auto& s : steps) {
        if (s.pick) picks = {stored(s.pick)};
        const int calls = pickerCalls;
        chooseRowWhenShown(e.ContextualMenu1, s.row);
        e.ubAdgerdir1->Action();
        EXPECT_EQ(pickerCalls, calls + (s.pick ? 1 : 0)) << s.what;
        EXPECT_EQ(e.maki ? e.maki->getId() : 0, s.spouse) << s.what;
        EXPECT_EQ(e.smaki->text(), QString::fromUtf8(s.shown)) << s.what;
    }
}
