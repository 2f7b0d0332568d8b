// The preferences window and the About window.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "framework/FolderItem.h"
#include "framework/TextUtil.h"
#include "framework/WidgetUi.h"
#include "mainwindow/MainUiServices.h"
#include "mainwindow/Window1.h"
#include "mainwindow/winPreferences.h"
#include "mainwindow/winUm.h"
#include "mw_fixture.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/NamedPictures.h"
#include "resources/Tungumal.h"

namespace {

// Gives empty text both when the file cannot be opened and when it holds nothing, so an isEmpty()
// check on the result also covers a file that was never written.
QString prefsFileText() {
    QFile f(EtPreferences::file()->path());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Each test gets its own new EtPreferences. It replaces the shared pointer after the base SetUp
// has run, so changes left in the store by an earlier test or by the base set-up are not seen.
class PreferencesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Module1::preferences = std::make_shared<EtPreferences>();
    }
    // A reference into the live store: a setValue() through it is what a window opened afterwards
    // reads.
    framework::Dictionary<QString>& items() { return Module1::preferences->items; }
    QString item(const char* key) { return items().lookup(key); }
};

} // namespace

TEST_F(PreferencesTest, OpeningShowsTheStore) {
    struct Case {
        const char *loadFromDB, *displayNames, *peoplegrid, *year;
        bool listAll, lastFirst, birthPlace, yearChecked;
    };
    // The spelling of a value is matched without regard to case, and an unknown value falls back:
    // for the two flags only "true" counts, so "1", "yes" and "" leave the box clear; a "bogus"
    // name order means first name first, and a "bogus" grid choice means birth year.
    for (const Case& c : {Case{"true", "firstNameLastName", "fullNameBirthYear", "false", true, false, false, false},
                          Case{"TRUE", "lastnameFirstname", "fullNameBirthPlace", "True", true, true, true, true},
                          Case{"False", "LASTNAMEFIRSTNAME", "bogus", "yes", false, true, false, false},
                          Case{"1", "bogus", "FULLNAMEBIRTHPLACE", "", false, false, true, false}}) {
        items().setValue("loadFromDB", c.loadFromDB);
        items().setValue("displayNames", c.displayNames);
        items().setValue("peoplegrid", c.peoplegrid);
        items().setValue("year", c.year);
        // Built anew for each case and only after the four values are set, because the controls
        // are filled when the window opens.
        winPreferences w;
        EXPECT_EQ(w.prefListAllItems->isChecked(), c.listAll) << c.loadFromDB;
        EXPECT_EQ(w.rbLastnameFirstName->isChecked(), c.lastFirst) << c.displayNames;
        EXPECT_EQ(w.rbFirstNameLastName->isChecked(), !c.lastFirst) << c.displayNames;
        EXPECT_EQ(w.rbfullnameAndBirthPlace->isChecked(), c.birthPlace) << c.peoplegrid;
        EXPECT_EQ(w.rbFullnameAndBirthYear->isChecked(), !c.birthPlace) << c.peoplegrid;
        EXPECT_EQ(w.prefYear->isChecked(), c.yearChecked) << c.year;
    }
}

TEST_F(PreferencesTest, ColourFieldsShowTheirTexts) {
    // The text after "&c" is three hexadecimal pairs for red, green and blue: 10, 20, 30 gives
    // QColor(16, 32, 48). An empty text stays empty in the field, which is then painted white.
    items().setValue("fatherColor", "&c102030");
    items().setValue("motherColor", "");
    winPreferences w;
    EXPECT_EQ(w.efFadir->text(), "&c102030");
    EXPECT_EQ(w.efFadir->palette().color(QPalette::Base), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(w.efMother->text(), "");
    EXPECT_EQ(w.efMother->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(w.efBackground->text(), item("backgroundColor"));
}

TEST_F(PreferencesTest, OkWritesTheOptionsAndSavesTheFile) {
    // Stored in odd letter case on purpose: OK writes each option back from its control in one
    // fixed spelling. That spelling differs by key, "False" for loadFromDB but "false" for year.
    items().setValue("loadFromDB", "FALSE");
    items().setValue("displayNames", "LastNameFirstName");
    items().setValue("year", "FALSE");
    // Both colours joined, so that a single comparison after OK shows that neither was rewritten.
    const QString colours = item("backgroundColor") + item("fatherColor");
    winPreferences w;
    w.show();
    // The key goes to the window, not to a button, so the window closes only if Return is routed
    // to its default button.
    QTest::keyClick(&w, Qt::Key_Return); // the default button
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(item("loadFromDB"), "False");
    EXPECT_EQ(item("displayNames"), "lastnameFirstname");
    EXPECT_EQ(item("peoplegrid"), "fullNameBirthYear");
    EXPECT_EQ(item("year"), "false");
    EXPECT_EQ(item("backgroundColor") + item("fatherColor"), colours);
    const QString file = prefsFileText();
    // The file holds key and value with a semicolon between them, here in the rewritten spelling
    // rather than the "FALSE" set above.
    EXPECT_TRUE(file.contains("loadFromDB;False")) << qPrintable(file);
    EXPECT_TRUE(file.contains("displayNames;lastnameFirstname")) << qPrintable(file);
}

TEST_F(PreferencesTest, CancelDiscardsEveryChange) {
    items().setValue("loadFromDB", "False");
    items().setValue("year", "true");
    items().setValue("fatherColor", "&c010203");
    const auto before = items().entries();
    // Stands in for the colour dialog, which would otherwise wait for a user. The choice is handed
    // back through the reference, and true means confirmed; 1, 2, 250 becomes "&c0102fa" in the
    // field.
    winPreferences::colorPicker() = [](QColor& c, const QString&, QWidget*) {
        c = QColor(1, 2, 250);
        return true;
    };
    // Two ways of cancelling: the Escape key, then 0, which stands for a click on pbOk1. The
    // second pass compares with the same snapshot, so it would also notice anything the first had
    // left behind.
    for (int key : {int(Qt::Key_Escape), 0}) {
        winPreferences w;
        w.show();
        QTest::mouseClick(w.prefYear, Qt::LeftButton);
        QTest::mouseClick(w.rbLastnameFirstName, Qt::LeftButton);
        QTest::mouseClick(w.BevelButton1, Qt::LeftButton); // the defaults, shown only
        // Comes after the defaults button, which refills the colour fields; in the other order the
        // picked colour would be replaced before it is checked.
        QTest::mousePress(w.efFadir, Qt::LeftButton);
        EXPECT_EQ(w.efFadir->text().toLower(), "&c0102fa");
        // The store says "False", so the tick can only come from the defaults button.
        EXPECT_TRUE(w.prefListAllItems->isChecked());
        if (key)
            QTest::keyClick(&w, Qt::Key(key));
        else
            QTest::mouseClick(w.pbOk1, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(items().entries(), before);
        EXPECT_TRUE(prefsFileText().isEmpty());
    }
}

TEST_F(PreferencesTest, DefaultsThenOkSavesDefaultsWithTheRadioButtons) {
    items().setValue("loadFromDB", "False");
    items().setValue("year", "true");
    items().setValue("backgroundColor", "&c000000");
    items().setValue("displayNames", "lastNameFirstName");
    winPreferences w;
    EXPECT_EQ(w.efBackground->text(), "&c000000");
    QTest::mouseClick(w.BevelButton1, Qt::LeftButton);
    EXPECT_EQ(item("backgroundColor"), "&c000000") << "the store is written only by OK";
    EXPECT_TRUE(w.prefListAllItems->isChecked());
    EXPECT_FALSE(w.prefYear->isChecked());
    // The defaults button leaves the name order alone: the choice read from the store is still
    // selected, and OK then saves it as "lastnameFirstname".
    EXPECT_TRUE(w.rbLastnameFirstName->isChecked());
    QTest::mouseClick(w.pbOk, Qt::LeftButton);
    EXPECT_EQ(item("loadFromDB"), "true");
    EXPECT_EQ(item("year"), "false");
    EXPECT_EQ(item("backgroundColor").toLower(), "&cedf3ff");
    EXPECT_EQ(item("fatherColor"), "&c3399ff");
    EXPECT_EQ(item("displayNames"), "lastnameFirstname");
}

TEST_F(PreferencesTest, ColourPickerStartsFromItsOwnColour) {
    QColor offered;
    QString prompt;
    bool confirm = false;
    // Records what the window offers and then answers as confirm says, so one stub plays first a
    // cancelled and then a confirmed choice. It captures this test's locals by reference, so it
    // may be called only while they exist.
    winPreferences::colorPicker() = [&](QColor& c, const QString& p, QWidget*) {
        offered = c;
        prompt = p;
        if (confirm) c = QColor(0x12, 0x34, 0x56);
        return confirm;
    };
    winPreferences w;
    const QString old = w.efInformation->text();
    // A press is enough to open the picker; no release is needed.
    QTest::mousePress(w.efInformation, Qt::LeftButton);
    EXPECT_EQ(prompt, "Background");
    // This test sets no informationColor, so the picker is offered the new store's own value: 166,
    // 26, 102, or a6, 1a, 66 in hexadecimal.
    EXPECT_EQ(offered.red(), 166);
    EXPECT_EQ(offered.green(), 26);
    EXPECT_EQ(offered.blue(), 102);
    EXPECT_EQ(w.efInformation->text(), old); // cancelled
    confirm = true;
    QTest::mousePress(w.efInformation, Qt::LeftButton);
    EXPECT_EQ(w.efInformation->text(), "&c123456");
    QColor back;
    // Reads the field's text back with the shared parser, to show that what the window writes can
    // be read again as the same colour.
    ASSERT_TRUE(framework::parseColorText(w.efInformation->text(), back));
    EXPECT_EQ(back, QColor(0x12, 0x34, 0x56));
    QTest::mouseClick(w.pbOk, Qt::LeftButton);
    EXPECT_EQ(item("informationColor"), "&c123456");
}

TEST_F(PreferencesTest, MenuCommandRefillsTheGridAfterwards) {
    // Added before the program starts so that the grid has a row to show. Column 2 holds the birth
    // year at first and the birth place once that option is saved.
    addPerson({"Anna", "A", "1901", "Hof"});
    Window1* w = startApp();
    ASSERT_EQ(w->folkGrid->cellText(0, 2), "1901");
    // Queued before the menu command because the modal window blocks inside triggerMenu(); the
    // timer fires in that window's own event loop and closes it with OK. Without it the command
    // would not return.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<winPreferences*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        EXPECT_TRUE(dlg->isModal());
        QTest::mouseClick(dlg->rbfullnameAndBirthPlace, Qt::LeftButton);
        QTest::mouseClick(dlg->pbOk, Qt::LeftButton);
    });
    triggerMenu("TungumalkEditMenuPreferences");
    EXPECT_EQ(w->folkGrid->cellText(0, 2), "Hof");
}

TEST_F(MainWindowTest, AboutWindowShowsVersionAndClosesWithReturn) {
    winUm about;
    EXPECT_EQ(about.windowTitle(), Tungumal::kNameOfSoftware());
    EXPECT_EQ(about.size(), QSize(528, 385));
    EXPECT_EQ(about.StaticText2->text(), Tungumal::kEykVersion());
    EXPECT_EQ(about.StaticText4->text(), Tungumal::kCopyright());
    EXPECT_EQ(about.PushButton1->text(), Tungumal::kOk());
    EXPECT_FALSE(about.Canvas1->pixmap().isNull()) << "the start-up picture of the resources";
    about.show();
    QTest::keyClick(&about, Qt::Key_Return);
    EXPECT_FALSE(about.isVisible());

    // From the menu, modal; a fresh window each time.
    for (int i = 0; i < 2; ++i) {
        startApp();
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<winUm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg);
            QTest::mouseClick(dlg->PushButton1, Qt::LeftButton);
        });
        triggerMenu("AppleUmLindvar");
        // The command has returned by now, so a modal window still active here would be one that
        // was not closed.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(MainWindowTest, AboutWindowWithoutStartupPicture) {
    QTemporaryDir empty;
    framework::setResourcesFolderForTesting(empty.path());
    // Pictures already loaded are kept, so they must be dropped after the folder is switched;
    // otherwise the window would still find the start-up picture.
    NamedPictures::releaseAll();
    {
        winUm about;
        EXPECT_TRUE(about.Canvas1->pixmap().isNull());
    }
    // Put back in the same order, folder first and then the kept pictures, so that later tests do
    // not inherit the missing picture.
    framework::setResourcesFolderForTesting(QString());
    NamedPictures::releaseAll();
}

TEST_F(MainWindowTest, AboutPictureIsDrawnAsItIsAndLetsTheMouseThrough) {
    winUm about;
    about.show();
    // Qt draws a disabled label's pixmap greyed, so the label has to stay enabled; the mouse
    // attribute, not disabling, is what keeps it from taking presses.
    EXPECT_TRUE(about.Canvas1->isEnabled());
    EXPECT_TRUE(about.Canvas1->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(about.Canvas1->focusPolicy(), Qt::NoFocus);
    // The shown pixels are the picture's own, not a washed-out copy.
    auto pic = x_LindvarStartup();
    ASSERT_TRUE(pic);
    // Both images are brought to one format without alpha, so that pixel values can be compared
    // directly.
    const QImage source = pic->composed().convertToFormat(QImage::Format_RGB32);
    const QImage shown = about.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = about.Canvas1->pos();
    int differing = 0, opaque = 0;
    // Samples every seventh pixel within at most 144 by 181, that is up to 21 columns by 26 rows,
    // or 546 points. Pixels that are not fully opaque are skipped, as they blend with the window
    // behind them.
    for (int y = 0; y < std::min(source.height(), 181); y += 7)
        for (int x = 0; x < std::min(source.width(), 144); x += 7) {
            if (qAlpha(pic->composed().pixel(x, y)) != 255) continue;
            ++opaque;
            if (shown.pixel(origin + QPoint(x, y)) != source.pixel(x, y)) ++differing;
        }
    // Guards the next check: with hardly any opaque samples, zero differences would prove nothing.
    ASSERT_GT(opaque, 50);
    EXPECT_EQ(differing, 0);

    // A press on the picture reaches the window beneath it.
    EXPECT_EQ(about.childAt(origin + QPoint(20, 20)), nullptr);

    // Resizable from 64 by 64 up.
    EXPECT_EQ(about.minimumSize(), QSize(64, 64));
    EXPECT_EQ(about.maximumSize(), QSize(32000, 32000));
    about.resize(300, 200);
    EXPECT_EQ(about.size(), QSize(300, 200));
}

TEST_F(PreferencesTest, TextsAndGroupBoxesAsTheFormPlacesThem) {
    winPreferences w;
    w.show();
    // Every text in the system font at 11.
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // pixelSize() is -1 for a font set in points, so this also requires the size to be given
        // in pixels.
        if (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c))
            EXPECT_EQ(c->font().pixelSize(), 11) << c->objectName().toStdString();
    }
    // Each group box is drawn from the top and left of its place: the first pixel that differs
    // from the window around it is the box's own first row and column.
    const QImage img = w.grab().toImage();
    struct Box {
        QGroupBox* box;
        QRect form;
    };
    for (const Box& b : {Box{w.GroupBox1, QRect(10, 173, 545, 121)}, Box{w.GroupBox2, QRect(10, 69, 545, 86)},
                         Box{w.GroupBox3, QRect(10, 306, 545, 153)}}) {
        EXPECT_EQ(b.box->geometry(), b.form);
        // For GroupBox1, at 10, 173 and 545 by 121, this is column 160. The scan compares rows 171
        // to 184 with the colour at row 171 and must stop first at 173; if nothing differs, top
        // stays -1 and the check fails.
        const int midX = b.form.left() + 150;
        const QColor above = img.pixelColor(midX, b.form.top() - 2);
        int top = -1;
        for (int y = b.form.top() - 2; y < b.form.top() + 12 && top < 0; ++y)
            if (img.pixelColor(midX, y) != above) top = y;
        EXPECT_EQ(top, b.form.top()) << b.box->objectName().toStdString();
        // The same scan sideways: for GroupBox1 along row 233, from column 8 to 21, expecting the
        // first change at 10.
        const int midY = b.form.top() + b.form.height() / 2;
        const QColor beside = img.pixelColor(b.form.left() - 2, midY);
        int left = -1;
        for (int x = b.form.left() - 2; x < b.form.left() + 12 && left < 0; ++x)
            if (img.pixelColor(x, midY) != beside) left = x;
        EXPECT_EQ(left, b.form.left()) << b.box->objectName().toStdString();
        // QRect::bottom() is top + height - 1, so GroupBox1 ends at row 293, which must differ
        // from row 295 outside the box.
        const int bottom = b.form.bottom();
        EXPECT_NE(img.pixelColor(midX, bottom), img.pixelColor(midX, bottom + 2)) << "the frame's last row";
    }
}

// A message, confirmation or file dialog belongs to the modal window in front (an editor over the
// main window), never to the main window behind it, so the editor stays in front while it asks.
TEST_F(MainWindowTest, MessagesBelongToTheModalWindowInFront) {
    Window1* main = startApp();
    ASSERT_TRUE(main->isVisible());
    MainUiServices services; // the program's own, showing real dialogs
    // Needed by the last case, which asks through framework::widgetUi() and not through the local
    // services object.
    framework::setMainWindowForTitle(main); // the default services' main window
    struct Case {
        const char* what;
        std::function<void()> ask;
    } cases[] = {
        {"message", [&] { services.messageBox("Asked"); }},
        {"confirmation", [&] { services.confirm("Asked", "", "Go", "Cancel"); }},
        {"file dialog",
         [&] {
             framework::FileDialogRequest request;
             request.title = "Asked";
             request.nameFilter = "Eyk (*.eyk)";
             services.chooseFile(request);
         }},
        {"default message", [] { framework::widgetUi().messageBox("Asked"); }},
    };
    // Each way of asking runs twice, directly over the main window and over a modal editor, and
    // the expected parent changes with it.
    for (const auto& c : cases) {
        for (bool overEditor : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (overEditor ? " over an editor" : " over the main window"));
            QDialog editor(main);
            editor.setWindowModality(Qt::ApplicationModal);
            QWidget* owner = nullptr;
            bool asked = false;
            // Once the dialog that asks is in front: record its parent and close it.
            auto* poll = new QTimer;
            // Has to be running before anything asks, since asking blocks until the dialog closes.
            // It passes over the editor itself and a dialog not yet visible, reads the parent
            // before rejecting, and deletes itself with deleteLater() because it is still inside
            // its own timeout. The locals it captures by reference outlive it only because the
            // asking call waits for that rejection.
            QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
                QWidget* front = QApplication::activeModalWidget();
                if (!front || front == &editor || !front->isVisible()) return;
                owner = front->parentWidget();
                qobject_cast<QDialog*>(front)->reject();
                poll->deleteLater();
            });
            poll->start(5);
            // Rejecting the editor after the question returns is what ends its exec(); in the run
            // without an editor on screen there is no such loop to end.
            auto askThenClose = [&] {
                c.ask();
                asked = true;
                editor.reject();
            };
            if (overEditor) {
                // Queued so that the question is asked from inside exec(), when the editor is
                // already the modal window in front.
                QTimer::singleShot(0, &editor, askThenClose);
                editor.exec();
            } else {
                askThenClose();
            }
            EXPECT_TRUE(asked);
            // The casts give both branches one pointer type, as the conditional operator requires.
            // A dialog without a parent leaves owner null and fails in either run.
            EXPECT_EQ(owner, overEditor ? static_cast<QWidget*>(&editor) : static_cast<QWidget*>(main));
        }
    }
    // The setting is global, so it is cleared to keep later tests from using this test's main
    // window.
    framework::setMainWindowForTitle(nullptr);
}
