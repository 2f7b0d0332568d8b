// vCard reading and the address-book import window.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/Database.h"
#include "framework/Localization.h"
#include "import_fixture.h"
#include "imports/VCard.h"
#include "imports/winAddressBook.h"
#include "model/EtDB.h"
#include "model/EtPersonuListi.h"
#include "resources/Module1.h"
#include "resources/Tungumal.h"
#include "widgets/CGridSort.h"

namespace {

// Tests the vCard parser by itself, then the address-book window through its own buttons, with a
// recorder standing in for dialogs and message boxes. The parser tests flatten each contact into
// five bar-separated fields, so an empty field still shows as a gap and one string comparison
// covers the whole contact. The window tests share a fixture that prepares a database and a
// three-card file and presets that file as the dialog's answer. They read results through the
// global Module1::db and Module1::personulisti(), so setup must fill these globals and teardown
// must clear them for each test.
QString describe(const VCard::Contact& c) {
    return QStringList({c.firstName, c.middleName, c.lastName, c.homePage, c.note}).join('|');
}

// The order matters: the window tests select rows 0 and 2 and expect Berg and Lee. Dal lies
// between them, so an import that took the whole range would be caught.
const QByteArray kThreeCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nFN:Anna Berg\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dal;Jon;Paul;;\r\nNOTE:Cousin\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Lee;Bo;;;\r\nURL:https://bo.example\r\nEND:VCARD\r\n";

} // namespace

TEST(VCard, ReadsTheThreeVersions) {
    const struct {
        QByteArray file;
        // Expected strings start with the first name although N: starts with the last. In the 3.0
        // case a fold removes the line break and one space, so "at a" and "  wedding" join as "at
        // a wedding"; the prefix "Dr." is dropped, and the HOME address wins over the work address
        // that comes before it.
        QStringList contacts;
    } cases[] = {
        // 2.1: quoted-printable with a charset and a soft line break.
        {"BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=F3nsd=F3ttir;=DE=F3ra\n"
         "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:First line=0D=0ASecond =\nline\nEND:VCARD\n",
         {QString::fromUtf8("Þóra||Jónsdóttir||First line\r\nSecond line")}},
        // 3.0: folded lines and escapes.
        {"BEGIN:VCARD\r\nVERSION:3.0\r\nN:van Berg;Anna;Maria;Dr.;\r\nNOTE:Met in Oslo\\, 1990\\nat a\r\n  wedding\r\n"
         "item1.URL:http://work.example\r\nURL;TYPE=HOME:http://home.example\r\nEND:VCARD\r\n",
         {"Anna|Maria|van Berg|http://home.example|Met in Oslo, 1990\nat a wedding"}},
        // 4.0, and a card with a formatted name only.
        {"BEGIN:VCARD\nVERSION:4.0\nN:Lee;Bo;;;\nURL;TYPE=home;PREF=1:https://bo.example\nEND:VCARD\n"
         "BEGIN:VCARD\nVERSION:4.0\nFN:Only Formatted\nEND:VCARD\n",
         {"Bo||Lee|https://bo.example|", "Only Formatted||||"}},
        {"no cards here", {}},
    };
    for (const auto& c : cases) {
        QStringList got;
        for (const auto& contact : VCard::parse(c.file)) got << describe(contact);
        EXPECT_EQ(got, c.contacts) << c.file.constData();
    }
}

// Values in any of the encodings address books write: undeclared bytes that are not UTF-8 are
// Latin-1 (per value), a CHARSET is honoured, and a byte-order mark starts the file.
TEST(VCard, TextEncodings) {
    const QString juergen = QString::fromUtf8("Jürgen"), mueller = QString::fromUtf8("Müller");
    // The UTF-16 case copies this string's memory, two bytes per unit in the machine's own byte
    // order, so its FF FE mark is right on a little-endian machine.
    const QString bom16 = "BEGIN:VCARD\nVERSION:3.0\nN:" + mueller + ";" + juergen + ";;;\nEND:VCARD\n";
    const struct {
        const char* what;
        // Some literals are split because a \x escape takes in every hex digit that follows:
        // unsplit, "\xDF" would swallow the "e" of Straße and "\xBF" the "B" of BEGIN. In the case
        // of bytes C3 BC declared as Latin-1, the declaration outranks detection, so they give the
        // two letters "Ã¼" and not "ü".
        QByteArray file;
        QStringList contacts;
    } cases[] = {
        {"2.1 Latin-1, no charset",
         "BEGIN:VCARD\nVERSION:2.1\nN:M\xFCller;J\xFCrgen\nNOTE:Stra\xDF"
         "e\nEND:VCARD\n",
         {juergen + "||" + mueller + "||" + QString::fromUtf8("Straße")}},
        {"2.1 quoted-printable Latin-1, no charset",
         "BEGIN:VCARD\nVERSION:2.1\nN;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\nEND:VCARD\n",
         {juergen + "||" + mueller + "||"}},
        {"UTF-8, no charset",
         "BEGIN:VCARD\nVERSION:3.0\nN:M\xC3\xBCller;J\xC3\xBCrgen;;;\nEND:VCARD\n",
         {juergen + "||" + mueller + "||"}},
        {"one Latin-1 card and one UTF-8 card in one file",
         "BEGIN:VCARD\nVERSION:2.1\nN:M\xFCller;J\xFCrgen\nEND:VCARD\n"
         "BEGIN:VCARD\nVERSION:3.0\nN:M\xC3\xBCller;J\xC3\xBCrgen;;;\nEND:VCARD\n",
         {juergen + "||" + mueller + "||", juergen + "||" + mueller + "||"}},
        {"declared Latin-1 whose bytes would pass as UTF-8",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1:\xC3\xBC;A\nEND:VCARD\n",
         {QString::fromUtf8("A||Ã¼||")}},
        {"declared UTF-8, quoted charset name",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=\"utf-8\":M\xC3\xBCller;J\xC3\xBCrgen\nEND:VCARD\n",
         {juergen + "||" + mueller + "||"}},
        {"declared Windows-1252",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=WINDOWS-1252:Berg;Anna\nNOTE;CHARSET=WINDOWS-1252:5 \x80\nEND:VCARD\n",
         {QString::fromUtf8("Anna||Berg||5 €")}},
        {"declared Shift_JIS",
         "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=SHIFT_JIS:\x93\x63\x92\x86;\x91\xbe\x98\x59\nEND:VCARD\n",
         {QString::fromUtf8("太郎||田中||")}},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna;;;\nEND:VCARD\n",
         {"Anna||Berg||"}},
        {"UTF-16LE with its mark",
         QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(bom16.utf16()), bom16.size() * 2),
         {juergen + "||" + mueller + "||"}},
    };
    for (const auto& c : cases) {
        QStringList got;
        for (const auto& contact : VCard::parse(c.file)) got << describe(contact);
        EXPECT_EQ(got, c.contacts) << c.what;
    }
}

// First and middle name are joined by a space, home page and note by a line break. With one part
// empty no separator is left over: "Anna" has no trailing space and the first memo is wholly
// empty. The id is 0 because nothing has been saved yet.
TEST(VCard, PersonOfAContact) {
    auto p = winAddressBook::personOf({"Anna", "", "Berg", "", ""});
    EXPECT_EQ(p->getFNafn(), "Anna");
    EXPECT_EQ(p->getSNafn(), "Berg");
    EXPECT_EQ(p->getMemo(), "");
    EXPECT_EQ(p->getId(), 0);
    p = winAddressBook::personOf({"Jon", "Paul", "Dal", "http://x.example", "Cousin"});
    EXPECT_EQ(p->getFNafn(), "Jon Paul");
    EXPECT_EQ(p->getMemo(), "http://x.example\nCousin");
}

// The temporary folder is a member, so it outlives TearDown, and the database is closed before the
// folder and its files are removed.
class AddressBookWindow : public ::testing::Test {
protected:
    void SetUp() override {
        framework::setUi(&importtest::recorder());
        importtest::recorder().messages.clear();
        // The path must be set before the EtDB on the next line is built; nothing else in this
        // fixture opens the database that the tests then query through Module1::db.
        Module1::lndvdb = std::make_shared<framework::FolderItem>(dir.filePath("family.eyk"));
        { EtDB connect; }
        vcf = dir.filePath("contacts.vcf");
        QFile f(vcf);
        f.open(QIODevice::WriteOnly);
        f.write(kThreeCards);
        f.close();
        // The recorder is shared by all tests, so old requests are dropped here; otherwise the
        // count of exactly one file dialog in OkSavesTheSelectedContacts would depend on which
        // tests ran before.
        importtest::recorder().fileDialogs.clear();
        importtest::recorder().fileAnswer = vcf;
        Module1::setPersonulisti(std::make_shared<EtPersonuListi>());
    }
    void TearDown() override {
        // The check covers a setup that ended without a database. The connection is closed
        // explicitly before the global pointer is dropped.
        if (Module1::db) Module1::db->close();
        Module1::db.reset();
        Module1::dbfile.reset();
        importtest::recorder().fileAnswer.clear();
        framework::setUi(nullptr);
    }
    // Opens the window through init, selects rows 0 and 2 and leaves with the given button.
    void runWindow(bool ok) {
        // Queued before init() is called, because init() blocks in the window's modal loop; the
        // lambda runs inside that loop and its click ends it. The assertion leaves only the
        // lambda, not the test.
        QTimer::singleShot(0, [this, ok] {
            auto* w = qobject_cast<winAddressBook*>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            // Kept in the fixture because the window no longer exists when the test checks the
            // count.
            rows = w->sgAddressBook->rowCount();
            w->sgAddressBook->selectRow0(0);
            // Select without a clear flag adds row 2 to the selection made above, and Rows extends
            // the single index to the whole row.
            w->sgAddressBook->selectionModel()->select(w->sgAddressBook->model()->index(2, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
            (ok ? w->pbOk : w->pbCancel)->click();
        });
        winAddressBook window;
        window.init();
    }
    // Result columns are counted from 1, so 1 is the count itself.
    qint64 persons() { return Module1::db->select("select count(*) from person")->fieldInt(1); }

    QTemporaryDir dir;
    QString vcf;
    int rows = 0;
};

TEST_F(AddressBookWindow, OkSavesTheSelectedContacts) {
    runWindow(true);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(persons(), 2);
    auto list = Module1::personulisti();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    for (int i = 1; i <= 2; ++i) {
        auto p = list->get(i);
        // Looks each person up by the id it was given, which proves that the id belongs to that
        // person's own row and not just to some row.
        EXPECT_EQ(Module1::db->select("select s_nafn from person where id = ?", {p->getId()})->field(1), p->getSNafn());
    }
    EXPECT_EQ(list->get(1)->getSNafn() + list->get(2)->getSNafn(), "BergLee");
    // The file came from an open dialog of vCard files, modal to the program.
    framework::FileDialogRequest asked;
    asked.title = Tungumal::kAddressBook();
    asked.nameFilter = "vCard (*.vcf *.vcard)";
    ASSERT_EQ(importtest::recorder().fileDialogs.size(), 1u);
    EXPECT_EQ(importtest::recorder().fileDialogs[0], asked);
}

TEST_F(AddressBookWindow, CancelImportsNothing) {
    auto before = Module1::personulisti();
    runWindow(false);
    // Shows that the window did open with all the cards, so the empty table below is the effect of
    // Cancel and not of a file that failed to load.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(persons(), 0);
    EXPECT_EQ(Module1::personulisti(), before);
}

// A person whose insert failed is left out; it never takes another row's id.
TEST_F(AddressBookWindow, AFailedInsertAdoptsNoId) {
    // Puts a row in the table beforehand, so a last-inserted id is there to be picked up wrongly
    // whichever contact is saved first.
    Module1::db->execute("insert into person (f_nafn) values ('Earlier')");
    // Raising abort undoes only the refused insert, so Berg's row stays while Lee's is rejected.
    Module1::db->execute(
        "create trigger refuse before insert on person when new.s_nafn = 'Lee' "
        "begin select raise(abort, 'refused'); end");
    runWindow(true);
    EXPECT_EQ(persons(), 2); // Earlier and Berg
    auto list = Module1::personulisti();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->get(1)->getSNafn(), "Berg");
    EXPECT_FALSE(importtest::recorder().messages.isEmpty());
}

// A file without any card, or one that cannot be read, is told to the user; no empty window opens.
TEST_F(AddressBookWindow, AFileWithoutCardsIsTold) {
    // The third content opens a card but never ends it, which counts as no card. In the last case
    // the content plays no part, since the file is removed before it is read.
    const struct {
        QByteArray content;
        bool exists;
    } cases[] = {{"", true},
                 {"Name,Phone\nAnna Berg,555 1234\n", true},
                 {"BEGIN:VCARD\nN:Berg;Anna\n", true},
                 {kThreeCards, false}};
    for (const auto& c : cases) {
        QFile f(vcf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        if (!c.exists) QFile::remove(vcf); // gone between the choice and the reading
        importtest::recorder().messages.clear();
        bool shown = false;
        // Fires only while an event loop runs, that is, if a window opens by mistake. It then
        // notes and closes the window, so the test fails instead of hanging.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&shown] {
            if (auto* w = QApplication::activeModalWidget()) {
                shown = true;
                w->close();
            }
        });
        closer.start(10);
        winAddressBook window;
        window.init();
        EXPECT_FALSE(shown) << c.content.constData();
        ASSERT_EQ(importtest::recorder().messages.size(), 1) << c.content.constData();
        EXPECT_TRUE(importtest::recorder().messages.first().contains("contacts.vcf"));
        EXPECT_EQ(persons(), 0);
    }
}

// The messages of a file that cannot be read or holds no card come from the localised table (the
// English text when it has no entry), naming the file.
TEST_F(AddressBookWindow, FileMessagesComeFromTheLocalisedTable) {
    // The program's own table again afterwards, however the test ends.
    struct Reset {
        ~Reset() { framework::resetLocalization(); }
    } reset;
    const QString strings = dir.filePath("xx.strings");
    struct Case {
        const char* table;
        bool readable;
        const char* message;
    };
    // An empty table leads to the English text; an entry replaces it, with %1 standing for the
    // file name without its folder.
    const Case cases[] = {
        {"", true, "The file \"contacts.vcf\" holds no address cards (vCard) to import."},
        {"", false, "The file \"contacts.vcf\" could not be read."},
        {"winAddressBook.kNoCards=%1: keine Karten\n", true, "contacts.vcf: keine Karten"},
        {"winAddressBook.kUnreadable=%1: nicht lesbar\n", false, "contacts.vcf: nicht lesbar"},
    };
    for (const Case& c : cases) {
        QFile table(strings);
        ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
        table.write(c.table);
        table.close();
        ASSERT_TRUE(framework::loadStringsFile(strings));
        QFile f(vcf);
        // Opened and closed without writing, so the file is readable but holds no card.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        if (!c.readable) QFile::remove(vcf);
        importtest::recorder().messages.clear();
        winAddressBook window;
        // Called directly, without init(), so no file dialog takes part. The comparison below is
        // with the whole message list, so a second message would fail too.
        EXPECT_FALSE(window.loadFile(vcf));
        EXPECT_EQ(importtest::recorder().messages, QStringList(c.message)) << c.table;
    }
}
