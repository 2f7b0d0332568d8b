// The source, residence and information editors: the form they fill, what OK and Cancel write,
// and the refusals of OK, checked against the rows of the database.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "factpanes/winAddBuseta.h"
#include "factpanes/winAddHeimild.h"
#include "factpanes/winInfo.h"
#include "closed_boxes.h"
#include "fp_fixture.h"
#include "model/EtBuseta.h"
#include "model/EtHeimild.h"
#include "model/EtInformation.h"
#include "translated_strings.h"
#include "widgets/ifkSlider.h"

namespace {

std::shared_ptr<EtHeimild> source(int id, int persId, const QString& text, int reliability) {
    auto s = std::make_shared<EtHeimild>();
    s->setId(id);
    s->setPersId(persId);
    s->setTexti(text);
    s->areydanleiki = reliability;
    return s;
}

} // namespace

using SourceEditorTest = FactPaneTest;

// OK takes a text of three characters or more (blanks and line breaks count) and refuses a shorter
// one with a beep and the focus in the text; nothing is written into the source then.
TEST_F(SourceEditorTest, OkNeedsThreeCharacters) {
    const struct {
        QString text;
        bool accepted;
    } cases[] = {{"", false},
                 {"a", false},
                 {"ab", false},
                 {"abc", true},
                 {"   ", true},
                 {"a\nb", true},
                 {QString::fromUtf8("\xF0\x9F\x93\x9C\xF0\x9F\x93\x9C"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        winAddHeimild w;
        w.show();
        w.heimild = source(0, 1, "old text", 10);
        w.teiknaHeimild();
        w.efHeimild->setPlainText(c.text);
        w.vista->setFocus();
        const int beeps = ui.beeps;
        w.vista_Action();
        EXPECT_EQ(ui.beeps - beeps, c.accepted ? 0 : 1);
        EXPECT_EQ(w.heimild->texti(), c.accepted ? c.text : QStringLiteral("old text"));
        EXPECT_EQ(w.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        if (!c.accepted) EXPECT_EQ(w.focusWidget(), w.efHeimild);
    }
}

// The slider shows the stored reliability held within 0 to 100, the label follows it, and OK saves
// the slider's value.
TEST_F(SourceEditorTest, ReliabilityIsHeldWithinTheSliderAndSaved) {
    const int owner = person("Anna", "Jons");
    const struct {
        int stored, shown;
        QString label;
    } cases[] = {{0, 0, "0 %"}, {40, 40, "40 %"}, {75, 75, "75 %"}, {150, 100, "100 %"}, {-5, 0, "0 %"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        exec("insert into heimildir (persid, heimild, areydanleiki) values (?, ?, ?)",
             {owner, "Church book", c.stored});
        const int id = int(scalar("select max(id) from heimildir"));
        auto s = source(id, owner, "Church book", c.stored);
        whenShown<winAddHeimild>([&](winAddHeimild* w) {
            EXPECT_EQ(w->reliability->value(), c.shown);
            EXPECT_EQ(w->efReliability->text(), c.label);
            EXPECT_EQ(w->efHeimild->toPlainText(), "Church book");
            w->vista->click();
        });
        winAddHeimild::run(s);
        EXPECT_EQ(rows("select id, persid, heimild, areydanleiki from heimildir where id = ?", {id}),
                  QStringList{QString("%1|%2|Church book|%3").arg(id).arg(owner).arg(c.shown)});
    }
}

// Moving the slider and typing, then OK: a new source becomes a new row of its person; Cancel after
// the same changes leaves the object and its row as they were.
TEST_F(SourceEditorTest, OkSavesAndCancelLeavesEverything) {
    const int owner = person("Anna", "Jons");
    auto fresh = source(0, owner, QString(), 0);
    whenShown<winAddHeimild>([](winAddHeimild* w) {
        w->efHeimild->setPlainText("Census of 1901");
        w->reliability->setValue(75);
        EXPECT_EQ(w->efReliability->text(), "75 %");
        w->vista->click();
    });
    winAddHeimild::run(fresh);
    EXPECT_EQ(rows("select persid, heimild, areydanleiki from heimildir"),
              QStringList{QString("%1|Census of 1901|75").arg(owner)});

    const int id = int(scalar("select id from heimildir"));
    auto kept = source(id, owner, "Census of 1901", 75);
    whenShown<winAddHeimild>([](winAddHeimild* w) {
        w->efHeimild->setPlainText("Something else");
        w->reliability->setValue(5);
        w->loka->click();
    });
    winAddHeimild::run(kept);
    EXPECT_EQ(kept->texti(), "Census of 1901");
    EXPECT_EQ(kept->areydanleiki, 75);
    EXPECT_EQ(rows("select id, heimild, areydanleiki from heimildir"),
              QStringList{QString("%1|Census of 1901|75").arg(id)});
}

// The reliability control is a slider: a thin track and a thumb standing out of it at the value,
// which follows the value (not a filled bar).
TEST_F(SourceEditorTest, ReliabilityIsASliderWithAThumb) {
    winAddHeimild w;
    w.show();
    ifkSlider* s = w.reliability;
    ASSERT_GT(s->width(), s->height());
    // Pixels of one column of the control's picture that differ from the window behind it.
    auto paintedIn = [](const QImage& img, int x) {
        const QRgb behind = img.pixel(0, 0);
        int n = 0;
        for (int y = 0; y < img.height(); ++y) n += img.pixel(x, y) != behind ? 1 : 0;
        return n;
    };
    const double t = s->GetThumbWidth();
    const double travel = s->width() - t;
    for (int value : {20, 50, 80}) {
        SCOPED_TRACE(value);
        s->setValue(value);
        const QImage img = s->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int thumbX = int(t / 2 + travel * value / 100.0);
        const int trackX = value < 50 ? int(t / 2 + travel * 0.9) : int(t / 2 + travel * 0.1);
        EXPECT_GE(paintedIn(img, thumbX), int(t) - 4) << "no thumb at the value";
        EXPECT_GT(paintedIn(img, trackX), 0) << "no track";
        EXPECT_LE(paintedIn(img, trackX), 8) << "a filled bar, not a track";
    }
}

using ResidenceEditorTest = FactPaneTest;

// OK refuses a place of fewer than three characters (counted as characters) with a beep and the
// focus in the place field; the other texts are taken as they stand.
TEST_F(ResidenceEditorTest, PlaceNeedsThreeCharacters) {
    const struct {
        QString place;
        bool accepted;
    } cases[] = {{"", false},
                 {"Ak", false},
                 {"Vík", true},
                 {QString::fromUtf8("\xC3\x81\xC3\xB0\xC3\xBE"), true},
                 {"   ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place.toStdString());
        winAddBuseta w;
        w.show();
        w.efStadur->setText(c.place);
        w.efFra->setFocus();
        const int beeps = ui.beeps;
        w.vista_Action();
        EXPECT_EQ(ui.beeps - beeps, c.accepted ? 0 : 1);
        EXPECT_EQ(w.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        if (!c.accepted) EXPECT_EQ(w.focusWidget(), w.efStadur);
    }
}

// A new residence becomes a new row of its person; an existing one keeps its id and person and has
// its row replaced; Cancel writes nothing; nothing given shows nothing.
TEST_F(ResidenceEditorTest, SavesNewAndExistingAndCancelWritesNothing) {
    const int owner = person("Jon", "Sig");
    auto fresh = std::make_shared<EtBuseta>();
    fresh->setPersId(owner);
    whenShown<winAddBuseta>([](winAddBuseta* w) {
        w->efStadur->setText("Reykjavik");
        w->efFra->setText("1901");
        w->efTil->setText("");
        w->efTexti->setPlainText("Laugavegur 2\nsecond floor");
        w->vista->click();
    });
    winAddBuseta::run(fresh);
    ASSERT_EQ(rows("select persid, stadur, fra, til, memo from buseta"),
              QStringList{QString("%1|Reykjavik|1901||Laugavegur 2\nsecond floor").arg(owner)});

    const int id = int(scalar("select id from buseta"));
    auto stored = std::make_shared<EtBuseta>();
    stored->setId(id);
    stored->setPersId(owner);
    stored->setStadur("Reykjavik");
    whenShown<winAddBuseta>([](winAddBuseta* w) {
        EXPECT_EQ(w->efStadur->text(), "Reykjavik");
        w->efStadur->setText("Akureyri ");
        w->efTil->setText("1920");
        w->vista->click();
    });
    winAddBuseta::run(stored);
    EXPECT_EQ(rows("select id, persid, stadur, fra, til from buseta"),
              QStringList{QString("%1|%2|Akureyri ||1920").arg(id).arg(owner)});

    whenShown<winAddBuseta>([](winAddBuseta* w) {
        w->efStadur->setText("Somewhere else");
        w->loka->click();
    });
    winAddBuseta::run(stored);
    EXPECT_EQ(stored->stadur(), "Akureyri ");
    EXPECT_EQ(text("select stadur from buseta"), "Akureyri ");

    winAddBuseta w;
    EXPECT_EQ(w.init(nullptr), nullptr);
    EXPECT_FALSE(w.isVisible());
}

using InformationEditorTest = FactPaneTest;

// The kind list holds every kind of every person once, in ascending order; a new item shows empty
// popups, year fields "0" and empty texts, and OK at once saves a row of zeros for its person.
TEST_F(InformationEditorTest, ListsEveryKindAndSavesANewItem) {
    const int a = person("A", "A"), b = person("B", "B");
    for (const auto& [pid, kind] :
         std::vector<std::pair<int, QString>>{{a, "Job"}, {b, "Baptism"}, {a, "Education"}, {b, "Job"}, {a, "Burial"}})
        exec("insert into upplysingar (persid, info, texti) values (?, ?, '')", {pid, kind});

    auto item = std::make_shared<EtInformation>();
    item->setPersId(b);
    whenShown<winInfo>([](winInfo* w) {
        QStringList kinds;
        for (int i = 0; i < w->infoList->count(); ++i) kinds << w->infoList->itemText(i);
        EXPECT_EQ(kinds, QStringList({"Baptism", "Burial", "Education", "Job"}));
        for (QComboBox* c : {w->fDagur, w->fManudur, w->tDagur, w->tManudur}) EXPECT_EQ(c->currentIndex(), 0);
        EXPECT_EQ(w->fAr->text(), "0");
        EXPECT_EQ(w->tAr->text(), "0");
        EXPECT_EQ(w->infoList->currentText(), "");
        w->pbOK->click();
    });
    winInfo::run(item);
    EXPECT_EQ(rows("select info, texti, fdagur, fmanudur, far, tdagur, tmanudur, tar from upplysingar where "
                   "persid = ? and info = ''",
                   {b}),
              QStringList{"||0|0|0|0|0|0"});
}

// The form shows the item's values and OK writes the user's changes: popups by their row, years
// by their leading number (letters or nothing give 0).
TEST_F(InformationEditorTest, WritesTheFormBack) {
    const int a = person("A", "A");
    const qint64 id = exec(
        "insert into upplysingar (persid, info, texti, fdagur, fmanudur, far, tdagur, tmanudur, "
        "tar) values (?, 'Job', 'Fisherman', 3, 4, 1901, 0, 0, 0)",
        {a});
    EtInformationList list("select * from upplysingar where id = ?", {id});
    auto item = list.get(1);
    ASSERT_TRUE(item);
    whenShown<winInfo>([](winInfo* w) {
        EXPECT_EQ(w->fDagur->currentText(), "3");
        EXPECT_EQ(w->fManudur->currentIndex(), 4);
        EXPECT_EQ(w->fAr->text(), "1901");
        EXPECT_EQ(w->infoList->currentText(), "Job");
        EXPECT_EQ(w->efText->toPlainText(), "Fisherman");
        w->fDagur->setCurrentIndex(0);
        w->tDagur->setCurrentIndex(31);
        w->tManudur->setCurrentIndex(12);
        w->tAr->setText("1950.7 or so");
        w->fAr->setText("about 1900");
        w->infoList->setEditText("Skipper");
        w->efText->setPlainText("On the Gullfoss");
        w->pbOK->click();
    });
    winInfo::run(item);
    EXPECT_EQ(rows("select id, persid, info, texti, fdagur, fmanudur, far, tdagur, tmanudur, tar from upplysingar"),
              QStringList{QString("%1|%2|Skipper|On the Gullfoss|0|4|0|31|12|1950").arg(id).arg(a)});
}

// A stored day or month that has no popup row shows the empty row and is saved back as it was,
// unless the user picks a row; Cancel and Escape leave the item and its row alone.
TEST_F(InformationEditorTest, ValuesOutsideThePopupsAreKeptAndCancelWritesNothing) {
    const int a = person("A", "A");
    const qint64 id = exec(
        "insert into upplysingar (persid, info, texti, fdagur, fmanudur, far, tdagur, tmanudur, "
        "tar) values (?, 'Job', '', 45, 13, 1901, -2, 99, 1910)",
        {a});
    EtInformationList list("select * from upplysingar where id = ?", {id});
    auto item = list.get(1);
    whenShown<winInfo>([](winInfo* w) {
        for (QComboBox* c : {w->fDagur, w->fManudur, w->tDagur, w->tManudur}) EXPECT_EQ(c->currentIndex(), 0);
        w->tManudur->setCurrentIndex(2); // the user changes one of them
        w->pbOK->click();
    });
    winInfo::run(item);
    EXPECT_EQ(rows("select fdagur, fmanudur, far, tdagur, tmanudur, tar from upplysingar"),
              QStringList{"45|13|1901|-2|2|1910"});

    for (bool escape : {false, true}) {
        whenShown<winInfo>([escape](winInfo* w) {
            w->infoList->setEditText("Changed");
            w->fAr->setText("2000");
            if (escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->pbCancel->click();
        });
        winInfo::run(item);
        EXPECT_EQ(item->info(), "Job");
        EXPECT_EQ(item->fAr(), 1901);
        EXPECT_EQ(rows("select info, far from upplysingar"), QStringList{"Job|1901"});
    }
}

// The closed day and month boxes show every item whole, in English and in a language with longer
// month names, and cover neither the month label nor the year beside them.
TEST_F(InformationEditorTest, ClosedBoxesShowWholeMonths) {
    const auto check = [](const char* language) {
        winInfo w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (QComboBox* box : {w.fDagur, w.fManudur, w.tDagur, w.tManudur}) {
            EXPECT_EQ(testsupport::itemsCut(box), QStringList()) << language << ": " << box->objectName().toStdString();
            EXPECT_EQ(testsupport::coveredBy(box), QStringList())
                << language << ": " << box->objectName().toStdString();
        }
    };
    check("English");
    testsupport::TranslatedStrings spanish({{"Tungumal.kSeptember", QStringLiteral("Septiembre")},
                                            {"Tungumal.kNovember", QStringLiteral("Noviembre")},
                                            {"Tungumal.kDecember", QStringLiteral("Diciembre")}});
    ASSERT_TRUE(spanish.loaded());
    check("Spanish");
}
