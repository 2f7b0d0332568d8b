// The import windows' file dialogs as the user sees them: each opens on the one filter entry that
// lists every pattern of the kind it accepts, and lists those files whatever the case of their
// extensions.
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "file_dialog_probe.h"
#include "import_fixture.h"
#include "imports/winAddressBook.h"
#include "imports/winGedcom.h"
#include "resources/Tungumal.h"

TEST(ImportFileDialogs, OpenOnEveryKindTheyAccept) {
    framework::setUi(&importtest::recorder());
    importtest::recorder().reset();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testsupport::touchFiles(folder.path(), {"tree.ged", "OLD.GED", "Mixed.Ged", "family.eyk", "contacts.vcf",
                                            "card.vcard", "notes.txt", "photo.jpg"});
    winGedcom gedcom;
    winAddressBook addressBook;
    const struct {
        const char* name;
        std::function<void()> command;
        QString title;
        const char* selected;
        QStringList listed;
    } cases[] = {
        {"GEDCOM file",
         [&] { gedcom.ubAdgerdir112_Action(); },
         Tungumal::kChooseGedcomFile(),
         "Gedcom file (*.ged *.GED)",
         {"Mixed.Ged", "OLD.GED", "tree.ged"}},
        {"new database",
         [&] { gedcom.ubAdgerdir1121_Action(); },
         Tungumal::kMakeNewDatabase(),
         "Database (*.eyk)",
         {"family.eyk"}},
        {"address book",
         [&] { addressBook.init(); },
         Tungumal::kAddressBook(),
         "vCard (*.vcf *.vcard)",
         {"card.vcard", "contacts.vcf"}},
    };
    for (const auto& c : cases) {
        const auto seen = testsupport::probeFileDialog(c.command, folder.path(), c.listed);
        ASSERT_TRUE(seen.shown) << c.name;
        EXPECT_EQ(seen.title, c.title) << c.name;
        EXPECT_EQ(seen.selectedFilter, QString::fromUtf8(c.selected)) << c.name;
        EXPECT_EQ(seen.filters.value(0), QString::fromUtf8(c.selected)) << c.name;
        EXPECT_EQ(seen.listed, c.listed) << c.name;
    }
    EXPECT_EQ(gedcom.gedcom->text(), QString()); // cancelled: nothing chosen
    framework::setUi(nullptr);
}
