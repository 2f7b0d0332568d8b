// Every editor whose save fails keeps its dialog open with what the user typed, after the save's own
// message: the caller's records and the file's rows stay as they were (a new record is not stored
// and keeps id 0; a save of several rows leaves none of them written), and OK once the cause is gone
// saves and closes. The write is refused by a trigger on the table the save writes to.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <sqlite3.h>

#include "editors/EditorForms.h"
#include "editors/winAddFam.h"
#include "editors/winAddGifting.h"
#include "editors/winAddMedia.h"
#include "editors/winEinstaklingur.h"
#include "factpanes/winAddBuseta.h"
#include "factpanes/winAddHeimild.h"
#include "factpanes/winInfo.h"
#include "fp_fixture.h"
#include "framework/StyleGrid.h"
#include "model/EtBuseta.h"
#include "model/EtGifting.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "model/EtPersonuListi.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"

namespace {

// One editor opened on the caller's records, as one case of the table below needs it.
struct Editing {
    std::function<void()> run; // opens the editor modally; returns once it has closed
    std::function<void(QDialog*)> type; // what the user types (or chooses) before OK
    QString typed; // what the form then holds, as `shown` reads it
    std::function<QString(QDialog*)> shown; // what the form holds
    std::function<void(QDialog*)> ok, cancel;
    std::function<QString()> caller; // the caller's records, as a text
    std::function<QStringList()> rows; // the file's rows the save writes
    QString callerSaved; // the caller's records once OK saved
    QStringList rowsSaved; // the file's rows once OK saved
};

template <typename D>
D* as(QDialog* d) {
    auto* w = qobject_cast<D*>(d);
    EXPECT_TRUE(w) << "not the expected editor";
    return w;
}

// A record's id as the caller sees it: stored (an id of its own) or new (id 0).
QString idState(int id) { return id > 0 ? QStringLiteral("stored") : QStringLiteral("new"); }

} // namespace

class FailedSaveTest : public FactPaneTest {
public:
    void SetUp() override {
        FactPaneTest::SetUp();
        m_chooser = EditorForms::choosePerson();
    }
    void TearDown() override {
        EditorForms::choosePerson() = m_chooser;
        FactPaneTest::TearDown();
    }

    EtPersonPtr load(int id) { return EtPersonuListi("select * from person where id = ?", {id}).get(1); }

    // The source, residence and information editors.
    Editing source(bool stored) {
        const int owner = person("Anna", "Jons");
        std::shared_ptr<EtHeimild> s;
        if (stored) {
            const qint64 id =
                exec("insert into heimildir (persid, heimild, areydanleiki) values (?, 'Church book', 40)", {owner});
            s = EtHeimildaListi("select * from heimildir where id = ?", {id}).get(1);
        } else {
            s = std::make_shared<EtHeimild>();
            s->setPersId(owner);
        }
        Editing e;
        e.run = [s] { winAddHeimild::run(s); };
        e.type = [](QDialog* d) { as<winAddHeimild>(d)->efHeimild->setPlainText("Parish register"); };
        e.typed = "Parish register";
        e.shown = [](QDialog* d) { return as<winAddHeimild>(d)->efHeimild->toPlainText(); };
        e.ok = [](QDialog* d) { as<winAddHeimild>(d)->vista->click(); };
        e.cancel = [](QDialog* d) { as<winAddHeimild>(d)->loka->click(); };
        e.caller = [s] { return idState(s->id()) + "|" + s->texti(); };
        e.rows = [this] { return rows("select persid, heimild from heimildir"); };
        e.callerSaved = "stored|Parish register";
        e.rowsSaved = {QString("%1|Parish register").arg(owner)};
        return e;
    }

    Editing residence(bool stored) {
        const int owner = person("Anna", "Jons");
        std::shared_ptr<EtBuseta> r;
        if (stored) {
            const qint64 id =
                exec("insert into buseta (persid, stadur, fra, til, memo) values (?, 'Vik', '', '', '')", {owner});
            r = EtBusetuListi("select * from buseta where id = ?", {id}).get(1);
        } else {
            r = std::make_shared<EtBuseta>();
            r->setPersId(owner);
        }
        Editing e;
        e.run = [r] { winAddBuseta::run(r); };
        e.type = [](QDialog* d) {
            as<winAddBuseta>(d)->efStadur->setText("Reykjavik");
            as<winAddBuseta>(d)->efFra->setText("1901");
        };
        e.typed = "Reykjavik|1901";
        e.shown = [](QDialog* d) {
            return as<winAddBuseta>(d)->efStadur->text() + "|" + as<winAddBuseta>(d)->efFra->text();
        };
        e.ok = [](QDialog* d) { as<winAddBuseta>(d)->vista->click(); };
        e.cancel = [](QDialog* d) { as<winAddBuseta>(d)->loka->click(); };
        e.caller = [r] { return idState(r->id()) + "|" + r->stadur() + "|" + r->fra(); };
        e.rows = [this] { return rows("select persid, stadur, fra from buseta"); };
        e.callerSaved = "stored|Reykjavik|1901";
        e.rowsSaved = {QString("%1|Reykjavik|1901").arg(owner)};
        return e;
    }

    Editing information(bool stored) {
        const int owner = person("Anna", "Jons");
        std::shared_ptr<EtInformation> item;
        if (stored) {
            const qint64 id = exec(
                "insert into upplysingar (persid, info, texti, fdagur, fmanudur, far, tdagur, tmanudur, tar) "
                "values (?, 'Job', 'Farmer', 0, 0, 0, 0, 0, 0)",
                {owner});
            item = EtInformationList("select * from upplysingar where id = ?", {id}).get(1);
        } else {
            item = std::make_shared<EtInformation>();
            item->setPersId(owner);
        }
        Editing e;
        e.run = [item] { winInfo::run(item); };
        e.type = [](QDialog* d) {
            as<winInfo>(d)->infoList->setEditText("Occupation");
            as<winInfo>(d)->efText->setPlainText("Fisherman");
            as<winInfo>(d)->fAr->setText("1920");
        };
        e.typed = "Occupation|Fisherman|1920";
        e.shown = [](QDialog* d) {
            auto* w = as<winInfo>(d);
            return w->infoList->currentText() + "|" + w->efText->toPlainText() + "|" + w->fAr->text();
        };
        e.ok = [](QDialog* d) { as<winInfo>(d)->pbOK->click(); };
        e.cancel = [](QDialog* d) { as<winInfo>(d)->pbCancel->click(); };
        e.caller = [item] {
            return idState(item->id()) + "|" + item->info() + "|" + item->texti() + "|" + QString::number(item->fAr());
        };
        e.rows = [this] { return rows("select persid, info, texti, far from upplysingar"); };
        e.callerSaved = "stored|Occupation|Fisherman|1920";
        e.rowsSaved = {QString("%1|Occupation|Fisherman|1920").arg(owner)};
        return e;
    }

    // The marriage editor: a new marriage of a person (the spouse chosen in the picker), or a
    // stored one.
    Editing marriage(bool stored) {
        const int owner = person("Anna", "Jons"), spouse = person("Jon", "Sig");
        const auto spousePerson = load(spouse);
        EditorForms::choosePerson() = [spousePerson](QWidget*) { return spousePerson; };
        Editing e;
        std::shared_ptr<EtGifting> g;
        if (stored) {
            const qint64 id =
                exec("insert into giftingar (person, maki, g_ar, memo) values (?, ?, '1915', '')", {owner, spouse});
            g = EtGiftingaListi("select * from giftingar where id = ?", {id}).get(1);
            e.run = [g] { winAddGifting::run(g); };
            e.caller = [g] { return idState(g->getId()) + "|" + g->getGAr() + "|" + g->getMemo(); };
            e.callerSaved = "stored|1920|In Reykjavik";
        } else {
            const auto p = load(owner);
            e.run = [p] { winAddGifting::run(p); };
            e.caller = [p] { return idState(p->getId()) + "|" + p->getFulltNafn(); };
            e.callerSaved = e.caller();
        }
        e.type = [](QDialog* d) {
            auto* w = as<winAddGifting>(d);
            w->ContextualMenu1_Action(winAddGifting::SpouseCommand::Search);
            w->gAr->setText("1920");
            w->memo->setPlainText("In Reykjavik");
        };
        e.typed = "Jon Sig|1920|In Reykjavik";
        e.shown = [](QDialog* d) {
            auto* w = as<winAddGifting>(d);
            return w->smaki->text() + "|" + w->gAr->text() + "|" + w->memo->toPlainText();
        };
        e.ok = [](QDialog* d) { as<winAddGifting>(d)->vista->click(); };
        e.cancel = [](QDialog* d) { as<winAddGifting>(d)->loka->click(); };
        e.rows = [this] { return rows("select person, maki, g_ar, memo from giftingar"); };
        e.rowsSaved = {QString("%1|%2|1920|In Reykjavik").arg(owner).arg(spouse)};
        return e;
    }

    // The family dialog: a child with both parents, the couple without a marriage, so OK writes the
    // child's row and then a marriage row.
    Editing family() {
        const int father = person("Jon", "Sig"), mother = person("Anna", "Jons"), child = person("Sigga", "Jons");
        const auto c = load(child), m = load(mother), f = load(father);
        Editing e;
        e.run = [c, m, f] { winAddFam::runWithFamily(c, m, f); };
        e.type = [](QDialog*) {}; // the dialog comes with its family
        e.typed = "Jon Sig|Anna Jons|Sigga Jons";
        e.shown = [](QDialog* d) {
            auto* w = as<winAddFam>(d);
            QStringList children;
            for (int r = 0; r < w->barnaGrid->rowCount(); ++r) children << w->barnaGrid->row(r)->cell(1).text;
            return w->fadirTexti->text() + "|" + w->modirTexti->text() + "|" + children.join(",");
        };
        e.ok = [](QDialog* d) { as<winAddFam>(d)->pbOk->click(); };
        e.cancel = [](QDialog* d) { as<winAddFam>(d)->pbCancel->click(); };
        e.caller = [c] { return QString("%1|%2").arg(c->getFadir()).arg(c->getModir()); };
        e.rows = [this, child] {
            return rows("select fadir, modir from person where id = ?", {child}) +
                   rows("select person, maki from giftingar");
        };
        e.callerSaved = QString("%1|%2").arg(father).arg(mother);
        e.rowsSaved = {QString("%1|%2").arg(father).arg(mother), QString("%1|%2").arg(father).arg(mother)};
        return e;
    }

    // The media item editor: a picture of a person tagged with another person, new (the person
    // tagged in the editor) or stored.
    Editing media(bool stored) {
        const int owner = person("Anna", "Jons"), tagged = person("Jon", "Sig");
        std::shared_ptr<EtMidill> item;
        if (stored) {
            const qint64 id = exec(
                "insert into midill (perstengsl, skra, staerdX, staerdY, tegund, upplysingar, adalmynd) "
                "values (?, ?, 4, 3, '0', 'Old memo', '0')",
                {owner, pictureFile("old.png", 4, 3)});
            exec("insert into personinpicture (mediaid, personid) values (?, ?)", {id, tagged});
            item = EtMidlalisti("select * from midill where id = ?", {id}).get(1);
        } else {
            item = std::make_shared<EtMidill>();
            item->setPersTengsl(owner);
            const auto taggedPerson = load(tagged);
            EditorForms::choosePerson() = [taggedPerson](QWidget*) { return taggedPerson; };
        }
        const QString picture = pictureFile("new.png", 8, 6);
        Editing e;
        e.run = [item] { winAddMedia::run(item); };
        e.type = [this, picture, stored](QDialog* d) {
            auto* w = as<winAddMedia>(d);
            if (!stored) w->add_Action();
            // Chosen in the file dialog, which also reads the picture's size.
            ui.fileAnswer = picture;
            w->browse_Action();
            w->minnisatridi->setPlainText("Confirmation day");
        };
        e.typed = picture + "|Confirmation day";
        e.shown = [](QDialog* d) {
            auto* w = as<winAddMedia>(d);
            return w->skra->text() + "|" + w->minnisatridi->toPlainText();
        };
        e.ok = [](QDialog* d) { as<winAddMedia>(d)->vista->click(); };
        e.cancel = [](QDialog* d) { as<winAddMedia>(d)->Loka->click(); };
        e.caller = [item] { return idState(item->getId()) + "|" + item->getSkra() + "|" + item->getUpplysingar(); };
        e.rows = [this] {
            return rows("select perstengsl, skra, upplysingar from midill") +
                   rows("select m.upplysingar, t.personid from personinpicture t join midill m on m.id = t.mediaid");
        };
        e.callerSaved = "stored|" + picture + "|Confirmation day";
        e.rowsSaved = {QString("%1|%2|Confirmation day").arg(owner).arg(picture),
                       QString("Confirmation day|%1").arg(tagged)};
        return e;
    }

    // The person editor on a stored person, or on a new one.
    Editing personEditor(bool stored) {
        Editing e;
        if (stored) {
            const auto p = load(person("Sigridur", "Jonsdottir"));
            e.run = [p] { EXPECT_TRUE(winEinstaklingur::editPerson(p)); };
            e.caller = [p] { return idState(p->getId()) + "|" + p->getFNafn() + "|" + p->nickName(); };
            e.rowsSaved = {"Sigridur|Jonsdottir|Sigga"};
        } else {
            auto created = std::make_shared<EtPersonPtr>();
            e.run = [created] { *created = winEinstaklingur::createPerson(); };
            e.caller = [created] {
                return *created
                           ? idState((*created)->getId()) + "|" + (*created)->getFNafn() + "|" + (*created)->nickName()
                           : QStringLiteral("nothing");
            };
            e.rowsSaved = {"Sigridur||Sigga"};
        }
        e.type = [](QDialog* d) {
            auto* w = as<winEinstaklingur>(d);
            w->fNafn->setText("Sigridur");
            w->efNickname->setText("Sigga");
        };
        e.typed = "Sigridur|Sigga";
        e.shown = [](QDialog* d) {
            auto* w = as<winEinstaklingur>(d);
            return w->fNafn->text() + "|" + w->efNickname->text();
        };
        e.ok = [](QDialog* d) { as<winEinstaklingur>(d)->pbOK->click(); };
        e.cancel = [](QDialog* d) { as<winEinstaklingur>(d)->PushButton2->click(); };
        e.rows = [this] { return rows("select f_nafn, s_nafn, coalesce(nickname, '') from person order by id"); };
        e.callerSaved = "stored|Sigridur|Sigga";
        return e;
    }

    // Runs a statement through a connection of its own, as another program would.
    void otherProgram(const QString& sql) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path("test.eyk").toUtf8().constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
    }

    // Empties the tables the editors write, so each case starts from a file of its own.
    void emptyTables() {
        for (const char* table :
             {"person", "heimildir", "buseta", "upplysingar", "giftingar", "midill", "personinpicture"})
            exec(QString("delete from %1").arg(table));
    }

    // What the user saw of a first OK that failed, and whether a second OK closed the editor.
    struct TwoOks {
        bool openAfterFailure = false, closedBySecondOk = false;
        QString shown, caller; // the form and the caller's records after the failed OK
        QString alsoShown; // what `alsoRead` read of the form then
        QStringList rows, messages; // the file's rows and the messages shown after it
    };
    // Opens the editor, types, presses OK; then runs `betweenOks` and, while the editor is still
    // open, presses OK again (Cancel when that did not close it).
    TwoOks okTwice(Editing& e, const std::function<void()>& betweenOks,
                   const std::function<QString(QDialog*)>& alsoRead = {}) {
        TwoOks r;
        whenShown<QDialog>([&](QDialog* d) {
            e.type(d);
            e.ok(d);
            r.openAfterFailure = d->isVisible();
            r.shown = e.shown(d);
            if (alsoRead) r.alsoShown = alsoRead(d);
            r.caller = e.caller();
            r.rows = e.rows();
            r.messages = ui.messages;
            if (betweenOks) betweenOks();
            if (!r.openAfterFailure) return;
            e.ok(d);
            r.closedBySecondOk = !d->isVisible();
            if (!r.closedBySecondOk) e.cancel(d);
        });
        e.run();
        return r;
    }

private:
    EditorForms::PersonChooser m_chooser;
};

TEST_F(FailedSaveTest, AFailedSaveKeepsTheEditorOpenWithWhatWasTyped) {
    const struct Case {
        const char* what;
        const char* refused; // the table whose inserts the trigger refuses
        std::function<Editing(FailedSaveTest&)> open;
    } cases[] = {
        {"new source", "heimildir", [](FailedSaveTest& t) { return t.source(false); }},
        {"stored source", "heimildir", [](FailedSaveTest& t) { return t.source(true); }},
        {"new residence", "buseta", [](FailedSaveTest& t) { return t.residence(false); }},
        {"stored residence", "buseta", [](FailedSaveTest& t) { return t.residence(true); }},
        {"new information item", "upplysingar", [](FailedSaveTest& t) { return t.information(false); }},
        {"stored information item", "upplysingar", [](FailedSaveTest& t) { return t.information(true); }},
        {"new marriage", "giftingar", [](FailedSaveTest& t) { return t.marriage(false); }},
        {"stored marriage", "giftingar", [](FailedSaveTest& t) { return t.marriage(true); }},
        {"family: the child refused", "person", [](FailedSaveTest& t) { return t.family(); }},
        {"family: the marriage refused after the child", "giftingar", [](FailedSaveTest& t) { return t.family(); }},
        {"new media item", "midill", [](FailedSaveTest& t) { return t.media(false); }},
        {"stored media item", "midill", [](FailedSaveTest& t) { return t.media(true); }},
        {"new media item: its tags refused after the item", "personinpicture",
         [](FailedSaveTest& t) { return t.media(false); }},
        {"stored media item: its tags refused after the item", "personinpicture",
         [](FailedSaveTest& t) { return t.media(true); }},
        {"new person", "person", [](FailedSaveTest& t) { return t.personEditor(false); }},
        {"stored person", "person", [](FailedSaveTest& t) { return t.personEditor(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyTables();
        Editing e = c.open(*this);
        const QString callerBefore = e.caller();
        const QStringList rowsBefore = e.rows();
        exec(QString("create trigger refuse before insert on %1 begin select raise(abort, 'refused'); end")
                 .arg(c.refused));
        ui.messages.clear();

        const TwoOks r = okTwice(e, [this] { exec("drop trigger refuse"); });

        EXPECT_EQ(r.messages, QStringList{"refused"});
        EXPECT_TRUE(r.openAfterFailure);
        EXPECT_EQ(r.shown, e.typed);
        EXPECT_EQ(r.caller, callerBefore);
        EXPECT_EQ(r.rows, rowsBefore);
        EXPECT_TRUE(r.closedBySecondOk);
        EXPECT_EQ(e.caller(), e.callerSaved);
        EXPECT_EQ(e.rows(), e.rowsSaved);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A stored record whose row another program changed since the editor read it is not written over
// blindly: the save says so, the caller's record stays as it was, and the editor stays open showing
// the row as the file holds it now, with what the user typed kept over it (also where the other
// program changed the same field). The next OK saves that form: the user's changes and the other
// program's change to the fields the user left alone.
TEST_F(FailedSaveTest, ARowChangedByAnotherProgramShowsInTheFormWithWhatWasTyped) {
    using Read = std::function<QString(QDialog*)>;
    const struct Case {
        const char* what;
        const char* change; // the other program's statement: a field the user types, and one not
        std::function<Editing(FailedSaveTest&)> open;
        Read untyped; // the form's field the user did not type
        const char* theirs; // what it shows after the failed OK
        const char* stored; // a select of both fields
        const char* storedAfterOk; // what it reads after the second OK
        const char* shown = nullptr; // what the form then shows where it is not what was typed
    } cases[] = {
        {"source", "update heimildir set heimild = 'Theirs', areydanleiki = 70",
         [](FailedSaveTest& t) { return t.source(true); },
         [](QDialog* d) { return as<winAddHeimild>(d)->efReliability->text(); }, "70 %",
         "select heimild, areydanleiki from heimildir", "Parish register|70"},
        {"residence", "update buseta set stadur = 'Theirs', til = '1950'",
         [](FailedSaveTest& t) { return t.residence(true); },
         [](QDialog* d) { return as<winAddBuseta>(d)->efTil->text(); }, "1950", "select stadur, til from buseta",
         "Reykjavik|1950"},
        {"information item", "update upplysingar set texti = 'Theirs', tar = 1950",
         [](FailedSaveTest& t) { return t.information(true); }, [](QDialog* d) { return as<winInfo>(d)->tAr->text(); },
         "1950", "select texti, tar from upplysingar", "Fisherman|1950"},
        {"marriage", "update giftingar set g_ar = '1916', s_ar = '1940'",
         [](FailedSaveTest& t) { return t.marriage(true); },
         [](QDialog* d) { return as<winAddGifting>(d)->sAr->text(); }, "1940", "select g_ar, s_ar from giftingar",
         "1920|1940"},
        {"family", "update person set s_nafn = 'Theirs' where f_nafn = 'Sigga'",
         [](FailedSaveTest& t) { return t.family(); },
         [](QDialog* d) { return as<winAddFam>(d)->barnaGrid->row(0)->cell(1).text; }, "Sigga Theirs",
         "select c.s_nafn, f.f_nafn, m.f_nafn from person c join person f on f.id = c.fadir "
         "join person m on m.id = c.modir where c.f_nafn = 'Sigga'",
         "Theirs|Jon|Anna", "Jon Sig|Anna Jons|Sigga Theirs"}, // the parents chosen, the child as stored
        // The size goes with the picture the user chose, not with the other program's.
        {"media item", "update midill set upplysingar = 'Theirs', adalmynd = '1', staerdX = 40",
         [](FailedSaveTest& t) { return t.media(true); },
         [](QDialog* d) { return QString::number(as<winAddMedia>(d)->adalMynd->isChecked()); }, "1",
         "select upplysingar, adalmynd, staerdX, staerdY from midill", "Confirmation day|1|8|6"},
        {"person", "update person set nickname = 'Sissa', s_nafn = 'Theirs'",
         [](FailedSaveTest& t) { return t.personEditor(true); },
         [](QDialog* d) { return as<winEinstaklingur>(d)->SNafn->text(); }, "Theirs",
         "select nickname, s_nafn from person", "Sigga|Theirs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emptyTables();
        Editing e = c.open(*this);
        const QString callerBefore = e.caller();
        otherProgram(c.change);
        const QStringList rowsBefore = e.rows();
        ui.messages.clear();

        const TwoOks r = okTwice(e, {}, c.untyped);

        EXPECT_EQ(r.messages, QStringList{Tungumal::kChangedByAnotherProgram()});
        EXPECT_TRUE(r.openAfterFailure);
        EXPECT_EQ(r.shown, c.shown ? QString(c.shown) : e.typed);
        EXPECT_EQ(r.alsoShown, QString(c.theirs));
        EXPECT_EQ(r.caller, callerBefore);
        EXPECT_EQ(r.rows, rowsBefore);
        EXPECT_TRUE(r.closedBySecondOk);
        EXPECT_EQ(e.caller(), e.callerSaved);
        EXPECT_EQ(rows(c.stored), QStringList{c.storedAfterOk});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Each OK starts again from the caller's record: a change typed before a failed OK and then taken
// back by the user is not saved by the next OK (the person editor writes only what the user changed).
TEST_F(FailedSaveTest, WhatAFailedOkTypedAndTheUserTookBackIsNotSaved) {
    const int id = person("Sigridur", "Jonsdottir");
    exec("update person set nickname = 'Sigga' where id = ?", {id});
    const auto p = load(id);
    exec("create trigger refuse before insert on person begin select raise(abort, 'refused'); end");
    bool openAfterFailure = false, closedBySecondOk = false;
    whenShown<QDialog>([&](QDialog* d) {
        auto* w = as<winEinstaklingur>(d);
        w->efNickname->setText("Sigga litla");
        w->pbOK->click();
        openAfterFailure = w->isVisible();
        exec("drop trigger refuse");
        w->efNickname->setText("Sigga"); // as the form showed it
        w->SNafn->setText("Jons");
        w->pbOK->click();
        closedBySecondOk = !w->isVisible();
        if (!closedBySecondOk) w->PushButton2->click();
    });
    EXPECT_TRUE(winEinstaklingur::editPerson(p));
    EXPECT_TRUE(openAfterFailure);
    EXPECT_TRUE(closedBySecondOk);
    EXPECT_EQ(rows("select s_nafn, nickname from person where id = ?", {id}), QStringList{"Jons|Sigga"});
    EXPECT_EQ(p->nickName(), "Sigga");
}
