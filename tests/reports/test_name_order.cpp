// Every reader of the "displayNames" setting over the texts it may hold, as the user sees them: the
// people grid after start-up, the header's name of the empty person, the search field's first
// scope and the list it loads when emptied, the web site's list page, the preferences window.
// Only "firstNameLastName" shows names given name first; only "lastNameFirstName" starts by surname.
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "mainwindow/Window1.h"
#include "mainwindow/Window1Links.h"
#include "mainwindow/winPreferences.h"
#include "personview/PersonView.h"
#include "personview/ccActivePerson.h"
#include "program_fixture.h"
#include "reports/EtHtmlSite.h"
#include "resources/EtPreferences.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "test_web_fixture.h"
#include "widgets/CGridSort.h"
#include "widgets/DropTargets.h"
#include "widgets/ifkSearchField.h"

namespace {

class NameOrderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { testsupport::endProgramTest(); }

    // A program of its own with three persons and the setting's text, started as it starts.
    Window1* start(const char* displayNames) {
        testsupport::beginProgramTest(ui, dir.filePath(QStringLiteral("names%1.eyk").arg(++files)));
        registerPersonView(window1Links());
        for (const auto& [first, last] : {std::pair{"Bjorn", "Aason"}, {"Anna", "Cesson"}, {"Cecilia", "Baason"}})
            testsupport::savePerson(ui, {first, last});
        Module1::preferences->items.setValue("displayNames", displayNames);
        return testsupport::startProgram();
    }
    static QStringList gridNames(Window1* w) {
        QStringList out;
        for (int r = 0; r < w->folkGrid->rowCount(); ++r) out << w->folkGrid->cellText(r, 1);
        return out;
    }
    // The names of the list page, top to bottom.
    QStringList siteNames() {
        const QString site = dir.filePath(QStringLiteral("site%1").arg(files));
        EXPECT_TRUE(QDir().mkpath(site));
        EXPECT_TRUE(EtHtmlSiteWriter().write(site).ok);
        QStringList out;
        const QStringList lines = QString::fromUtf8(webtest::filesOf(site).value("listi.html")).split('\n');
        for (const QString& line : lines)
            if (line.startsWith("<tr><td><a href=")) out << line.section('>', 3);
        return out;
    }

    testsupport::MainRecordingUi ui;
    QTemporaryDir dir;
    int files = 0;
};

} // namespace

TEST_F(NameOrderTest, EveryReaderFollowsItsOwnRule) {
    const QStringList givenFirst{"Anna Cesson", "Bjorn Aason", "Cecilia Baason"}; // by given name
    const QStringList surnameFirst{"Aason, Bjorn", "Baason, Cecilia", "Cesson, Anna"}; // by surname
    const QStringList surnameFirstByGivenName{"Cesson, Anna", "Aason, Bjorn", "Baason, Cecilia"};
    struct Case {
        const char* text;
        QStringList atStart, emptied, site; // the people grid after start-up and after emptying the search
        QString emptyPersonName; // the header's name label with no person
        QString firstScope;
        bool lastFirstOption; // selected in the preferences window ("Last Name, First Name")
    };
    const Case cases[] = {
        {"firstNameLastName", givenFirst, givenFirst, givenFirst, " ", Tungumal::kFirstName(), false},
        {"FIRSTNAMELASTNAME", givenFirst, givenFirst, givenFirst, " ", Tungumal::kFirstName(), false},
        {"lastNameFirstName", surnameFirst, surnameFirst, surnameFirst, "", Tungumal::kLastName(), true},
        {"lastnameFirstname", surnameFirst, surnameFirst, surnameFirst, "", Tungumal::kLastName(), true},
        // Names surname first, but the start-up list and the first scope by given name.
        {"other", surnameFirstByGivenName, surnameFirst, surnameFirst, "", Tungumal::kFirstName(), false},
        {"", surnameFirstByGivenName, surnameFirst, surnameFirst, "", Tungumal::kFirstName(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("displayNames \"") + c.text + "\"");
        Window1* w = start(c.text);
        ASSERT_TRUE(w);
        EXPECT_EQ(gridNames(w), c.atStart);

        ASSERT_TRUE(Module1::activePerson);
        ASSERT_EQ(Module1::activePerson->getId(), 0);
        auto* header = qobject_cast<ccActivePerson*>(w->ccActivePerson1);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->fulltNafn->text(), c.emptyPersonName);

        ASSERT_TRUE(w->ifkSearchField1->SelectedMenuItem());
        EXPECT_EQ(w->ifkSearchField1->SelectedMenuItem()->text(), c.firstScope);
        QLineEdit* edit = w->ifkSearchField1->editField();
        edit->setFocus();
        QTest::keyClicks(edit, "zz");
        ASSERT_EQ(gridNames(w), QStringList()); // found no one
        while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(gridNames(w), c.emptied);

        EXPECT_EQ(siteNames(), c.site);

        winPreferences prefs;
        EXPECT_EQ(prefs.rbLastnameFirstName->isChecked(), c.lastFirstOption);
        EXPECT_EQ(prefs.rbFirstNameLastName->isChecked(), !c.lastFirstOption);
    }
}
