// The pop-up rows, picture clicks and the toolbar button that open an editor, each reached as the
// user reaches it (the row chosen by its command, a mouse click on the picture or the button), with
// the program's own editors: which window opened, on which record, and what it wrote.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "editors/Editors.h"
#include "editors/winAddFam.h"
#include "editors/winAddGifting.h"
#include "editors/winAddMedia.h"
#include "editors/winEinstaklingur.h"
#include "framework/Menu.h"
#include "mainwindow/Toolbar1.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "model/EtGifting.h"
#include "model/EtMidill.h"
#include "model/EtPerson.h"
#include "personview/ccActivePerson.h"
#include "personview/ccActivePersonFamily.h"
#include "pv_fixture.h"
#include "resources/Module1.h"
#include "widgets/DropTargets.h"
#include "widgets/CGridSort.h"
#include "widgets/pictureViewer.h"

namespace {

// Jon (son of Gunnar and Gudrun) is married to Anna; their daughter is Sigga. Jon is shown.
class MenuRowsTest : public PersonViewTest {
protected:
    void SetUp() override {
        PersonViewTest::SetUp();
        registerEditors(window1Links());
        useProgramEditors();
        gunnar = add({"Gunnar", "Gamli", "1900"});
        gudrun = add({"Gudrun", "Gamla", "1902"});
        jon = add({"Jon", "Jonsson", "1930", gunnar, gudrun});
        anna = add({"Anna", "Arnadottir", "1932"});
        sigga = add({"Sigga", "Jonsdottir", "1960", jon, anna});
        marriage = marry(jon, anna);
    }

    QString nameOf(int id) { return stored(id)->getFulltNafn(); }

    // Chooses the row of a pop-up menu that carries the command.
    template <class Command>
    static void choose(QMenu* menu, Command command) {
        for (QAction* a : menu->actions())
            if (framework::menuCommandOf(a) == int(command)) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no row for command " << int(command) << " in " << qPrintable(menu->objectName());
    }
    static void selectRowOf(CGridSort* grid, const QString& name) {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellText(r, 1) == name) {
                grid->selectRow0(r);
                return;
            }
        ADD_FAILURE() << "no row " << qPrintable(name);
    }
    static void click(QWidget* target) {
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(target->width() / 2, target->height() / 2));
    }

    // The answer of the window that opens, if it is of class D.
    template <class D>
    static std::function<void(QWidget*)> answer(std::function<void(D*)> act) {
        return [act](QWidget* w) {
            if (auto* d = qobject_cast<D*>(w))
                act(d);
            else
                ADD_FAILURE() << "opened " << w->metaObject()->className() << ", not "
                              << D::staticMetaObject.className();
        };
    }
    // The media editor's check of a new main picture of `owner`, confirmed with `file`.
    std::function<void(QWidget*)> mainPictureOf(int owner, const QString& file) {
        return answer<winAddMedia>([owner, file](winAddMedia* m) {
            ASSERT_TRUE(m->media);
            EXPECT_EQ(m->media->getId(), 0); // a new item, never a stored one
            EXPECT_EQ(m->media->getPersTengsl(), owner);
            EXPECT_TRUE(m->adalMynd->isEnabled());
            EXPECT_TRUE(m->adalMynd->isChecked());
            m->skra->setText(file);
            m->vista->click();
        });
    }
    // The person editor's check that it shows the stored person `id`, then Cancel.
    std::function<void(QWidget*)> personEditorOn(int id) {
        const auto p = stored(id);
        return answer<winEinstaklingur>([p](winEinstaklingur* e) {
            EXPECT_EQ(e->fNafn->text(), p->getFNafn());
            EXPECT_EQ(e->SNafn->text(), p->getSNafn());
            e->PushButton2->click(); // Cancel
        });
    }
    int mainPictures(int owner) {
        return count("select count(*) as n from midill where adalmynd = 1 and perstengsl = " + QString::number(owner));
    }

    int gunnar = 0, gudrun = 0, jon = 0, anna = 0, sigga = 0, marriage = 0;
};

// Runs `trigger` and answers the first window that runs modally meanwhile with `respond`; gives the
// class name of that window (empty when none opened).
QString openedBy(const std::function<void()>& trigger, const std::function<void(QWidget*)>& respond) {
    QString opened;
    QPointer<QTimer> timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [&opened, &respond, timer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !opened.isEmpty()) return;
        timer->stop();
        opened = modal->metaObject()->className();
        QPointer<QWidget> guard = modal;
        respond(modal);
        // A window the answer did not close is cancelled, so the test goes on.
        if (guard && guard->isVisible())
            if (auto* d = qobject_cast<QDialog*>(guard.data())) d->reject();
    });
    timer->start();
    trigger();
    delete timer;
    return opened;
}

TEST_F(MenuRowsTest, EachRowOpensItsEditorOnItsRecord) {
    using PC = ccActivePerson::ParentCommand;
    using FC = ccActivePersonFamily::FamilyCommand;
    const QString headerFile = pictureFile("jon.png", 30, 20);
    const QString spouseFile = pictureFile("anna.png", 20, 30);
    const QString childFile = pictureFile("sigga.png", 25, 25);
    const int persons = count("select count(*) as n from person");
    const int marriages = count("select count(*) as n from giftingar");

    struct Row {
        const char* what;
        std::function<void()> trigger;
        const char* window; // the class of the window that opens
        std::function<void(QWidget*)> respond;
        std::function<void()> written; // checks what is stored (and shown) afterwards
    };
    const Row rows[] = {
        {"header picture click", [&] { click(header()->pictureViewer1->pictureCanvas()); }, "winAddMedia",
         mainPictureOf(jon, headerFile),
         [&] {
             EXPECT_EQ(mainPictures(jon), 1);
             EXPECT_EQ(EtMidlalisti("select * from midill where skra = ?", {headerFile}).count(), 1);
         }},
        {"header father menu Edit", [&] { choose(header()->cmFatherMenu, PC::Edit); }, "winEinstaklingur",
         personEditorOn(gunnar), [&] { EXPECT_EQ(nameOf(gunnar), "Gunnar Gamli"); }},
        {"header mother menu Edit", [&] { choose(header()->cmModirMenu, PC::Edit); }, "winEinstaklingur",
         personEditorOn(gudrun), [&] { EXPECT_EQ(nameOf(gudrun), "Gudrun Gamla"); }},
        {"spouse menu Add record", [&] { choose(pane()->cmSpouseMenu, FC::AddRecord); }, "winAddGifting",
         answer<winAddGifting>([&](winAddGifting* g) {
             EXPECT_EQ(g->einstaklingur->text(), nameOf(jon)); // a new marriage of the active person
             EXPECT_TRUE(g->smaki->text().trimmed().isEmpty());
             EXPECT_TRUE(!g->gifting || g->gifting->getId() == 0);
             g->loka->click(); // Cancel
         }),
         [&] { EXPECT_EQ(count("select count(*) as n from giftingar"), marriages); }},
        {"spouse menu Edit",
         [&] {
             selectRowOf(pane()->makaGrid, nameOf(anna));
             choose(pane()->cmSpouseMenu, FC::Edit);
         },
         "winAddGifting", answer<winAddGifting>([&](winAddGifting* g) {
             ASSERT_TRUE(g->gifting);
             EXPECT_EQ(g->gifting->getId(), marriage);
             EXPECT_EQ(g->einstaklingur->text(), nameOf(jon));
             EXPECT_EQ(g->smaki->text(), nameOf(anna));
             g->loka->click();
         }),
         [&] { EXPECT_EQ(count("select count(*) as n from giftingar"), marriages); }},
        {"children menu Edit",
         [&] {
             selectRowOf(pane()->afkvaemiGrid, nameOf(sigga));
             choose(pane()->cmChildrenMenu, FC::Edit);
         },
         "winEinstaklingur", personEditorOn(sigga), [&] { EXPECT_EQ(nameOf(sigga), "Sigga Jonsdottir"); }},
        {"spouse picture click",
         [&] {
             pane()->makaGrid->clearSelection(); // row 1 is taken
             click(pane()->pvSpouse->pictureCanvas());
         },
         "winAddMedia", mainPictureOf(anna, spouseFile),
         [&] {
             EXPECT_EQ(mainPictures(anna), 1);
             EXPECT_EQ(pane()->makaGrid->selectedRow(), 0);
         }},
        {"children picture click",
         [&] {
             selectRowOf(pane()->afkvaemiGrid, nameOf(sigga));
             click(pane()->pvChildren->pictureCanvas());
         },
         "winAddMedia", mainPictureOf(sigga, childFile), [&] { EXPECT_EQ(mainPictures(sigga), 1); }},
        {"toolbar Family button", [&] { click(window()->Toolbar11->buttonOf(window()->Toolbar11->TBFamily)); },
         "winAddFam", answer<winAddFam>([](winAddFam* f) {
             EXPECT_TRUE(f->fadirTexti->text().isEmpty()); // an empty family
             EXPECT_TRUE(f->modirTexti->text().isEmpty());
             for (int r = 0; r < f->barnaGrid->rowCount(); ++r) // the empty design rows only
                 EXPECT_TRUE(f->barnaGrid->cellText(r, 1).isEmpty()) << r;
             EXPECT_FALSE(f->born && f->born->count() > 0);
             f->pbCancel->click();
         }),
         [&] {
             EXPECT_EQ(count("select count(*) as n from person"), persons);
             EXPECT_EQ(stored(sigga)->getFadir(), jon);
         }},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        show(jon);
        const QString opened = openedBy(row.trigger, row.respond);
        EXPECT_EQ(opened, row.window);
        row.written();
        // The active person is drawn again, still Jon; no other window is left open.
        EXPECT_EQ(Module1::activePerson->getId(), jon);
        EXPECT_TRUE(header()->fulltNafn->text().startsWith("Jon Jonsson"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << qPrintable(ui.messages.join('\n'));
}

} // namespace
