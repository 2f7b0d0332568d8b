/*
 * Drives EtPreferences through real files: a test writes "lindvar.prefs" into its own temporary
 * folder, constructs a store, which loads that file, and then checks the store, the file or both.
 * The file holds one "key;value" line for each entry, laid over a set of built-in defaults, and
 * its dictionary order is part of what is checked. Later tests cover saving, including saves that
 * must fail quietly, and the typed getters and setters that sit on top of the raw texts. The tests
 * share process-wide state, the XDG_CONFIG_HOME variable and Module1::preferences, so whatever
 * changes either one has to put it back.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "resources/EtPreferences.h"
#include "resources/Module1.h"

namespace {

// Points the preferences folder at a fresh temporary folder for one test.
class PreferencesTest : public ::testing::Test {
protected:
    // The tests pass no path to the store, so this variable is what leads it to the folder; it has
    // to be set before a test constructs an EtPreferences. A fatal failure here makes googletest
    // skip the test body.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    // The environment belongs to the whole process, so the old value goes back before the
    // fixture's folder is deleted and the next test starts.
    void TearDown() override { qputenv("XDG_CONFIG_HOME", oldConfig); }

    QString prefsPath() const { return dir.path() + "/lindvar.prefs"; }
    // WriteOnly truncates, so each call replaces the whole file. The QFile closes when the helper
    // returns, which puts the bytes in place before the caller constructs a store. A failed open
    // ends only this helper; the calling test runs on with the failure recorded.
    void writeFile(const QByteArray& content) {
        QFile f(prefsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A missing file and an empty one both give an empty array, so tests that care about absence
    // ask QFile::exists instead.
    QByteArray readFile() const {
        QFile f(prefsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // googletest builds a new fixture for each test, so each one starts with an empty folder,
    // which is deleted with the fixture.
    QTemporaryDir dir;
    QByteArray oldConfig;
};

// The order counts as well as the names: the tests compare this list with items.keys() element by
// element, and saved files list their lines in the same order.
const QStringList kDefaultKeys = {"displayNames", "peoplegrid",  "loadFromDB",       "backgroundColor",
                                  "fatherColor",  "motherColor", "informationColor", "year"};

// A file that carries every colour, so loading does not rewrite it.
const QByteArray kColours =
    "fatherColor;&c010203\nmotherColor;&c040506\ninformationColor;&c070809\n"
    "backgroundColor;&c0a0b0c\n";

} // namespace

TEST_F(PreferencesTest, WithoutFileHoldsExactlyTheDefaultsAndWritesNothing) {
    EtPreferences prefs;
    EXPECT_EQ(prefs.items.keys(), kDefaultKeys);
    EXPECT_EQ(prefs.items.value("displayNames"), "firstNameLastName");
    EXPECT_EQ(prefs.items.value("peoplegrid"), "fullNameBirthYear");
    EXPECT_EQ(prefs.items.value("loadFromDB"), "true");
    EXPECT_EQ(prefs.items.value("backgroundColor"), "&cEDF3FF");
    EXPECT_EQ(prefs.items.value("fatherColor"), "&c3399ff");
    EXPECT_EQ(prefs.items.value("motherColor"), "&cff0000");
    EXPECT_EQ(prefs.items.value("informationColor"), "&c33ff33");
    EXPECT_EQ(prefs.items.value("year"), "false");
    // Loading with no file must not create one. An existing file that lacks colours is treated
    // differently and does get written.
    EXPECT_FALSE(QFile::exists(prefsPath()));
}

TEST_F(PreferencesTest, KeysIgnoreLetterCase) {
    writeFile(kColours + "DISPLAYNAMES;lastNameFirstName\n");
    EtPreferences prefs;
    // The upper-case key in the file has to land on the default's own entry, so that both
    // spellings find the new value.
    EXPECT_EQ(prefs.items.value("displaynames"), "lastNameFirstName");
    EXPECT_EQ(prefs.items.value("displayNames"), "lastNameFirstName");
    EXPECT_EQ(prefs.items.keys().count(), kDefaultKeys.count()); // one entry, not two
}

TEST_F(PreferencesTest, FileLinesOverrideDefaults) {
    struct Case {
        const char* line;
        const char* key;
        const char* expected;
    };
    // "vidd" has a lower limit of 1020: 900 and 1019.5 are raised to it, 1020 and 1500 stay, and
    // "wide" counts as 0 and is raised too. "haed" has no such limit, so 700 stays 700. A value
    // runs from the first ";" to the end of the line, so later semicolons belong to it.
    const Case cases[] = {
        {"peoplegrid;fullNameBirthPlace;more;text", "peoplegrid", "fullNameBirthPlace;more;text"}, // first ";" only
        {"note;a;b;;c;", "note", "a;b;;c;"},
        {"loadFromDB;false", "loadFromDB", "false"},
        {"vidd;900", "vidd", "1020"},
        {"vidd;1019.5", "vidd", "1020"},
        {"vidd;1020", "vidd", "1020"},
        {"vidd;1500", "vidd", "1500"},
        {"vidd;wide", "vidd", "1020"}, // not a number reads as 0
        {"haed;700", "haed", "700"},
        {"year;true", "year", "true"},
        {"loadFromDB;", "loadFromDB", ""}, // an empty value is a value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeFile(kColours + c.line + "\n");
        // Constructed inside the loop because the constructor does the loading; a store kept
        // across cases would not see the new file.
        EtPreferences prefs;
        EXPECT_EQ(prefs.items.value(c.key), c.expected);
        EXPECT_EQ(readFile(), kColours + c.line + "\n"); // raised "vidd" is not saved by loading
    }
}

TEST_F(PreferencesTest, LastOfRepeatedKeysWins) {
    writeFile(kColours + "displayNames;lastNameFirstName\ndisplayNames;firstNameLastName\nhaed;1\nhaed;2\n");
    EtPreferences prefs;
    EXPECT_EQ(prefs.items.value("displayNames"), "firstNameLastName");
    // "haed" is not among the defaults, so the 2 can only come from the later of its two lines.
    EXPECT_EQ(prefs.items.value("haed"), "2");
}

TEST_F(PreferencesTest, DamagedFileNeverLeavesANeededKeyMissing) {
    // Lines without ";", an empty key, a bad colour, binary junk and Windows line ends.
    writeFile(
        "garbage line\n\n;orphan value\nfatherColor;not a colour\nmotherColor;&c12345\n"
        "peoplegrid;fullNameBirthPlace\r\n\x01\x02\x03\nloadFromDB;false\r\n");
    EtPreferences prefs;
    for (const QString& key : kDefaultKeys) EXPECT_TRUE(prefs.items.hasKey(key)) << key.toStdString();
    // The line ended in "\r\n"; a carriage return left on the value would make this comparison
    // fail.
    EXPECT_EQ(prefs.items.value("peoplegrid"), "fullNameBirthPlace");
    // This entry comes after the binary junk, so a bad line is skipped without ending the load.
    EXPECT_EQ(prefs.items.value("loadFromDB"), "false");
    EXPECT_EQ(prefs.items.value("displayNames"), "firstNameLastName");
    // The bad colours count as missing: the colour fix-up sets all four and saves.
    EXPECT_EQ(prefs.items.value("fatherColor"), "&c3399ff");
    // "&c12345" has five hex digits where a colour has six, so it is rejected just like plain
    // words.
    EXPECT_EQ(prefs.items.value("motherColor"), "&cff0000");
    EXPECT_FALSE(prefs.items.hasKey("garbage line"));
    EXPECT_FALSE(prefs.items.hasKey(""));
    EXPECT_TRUE(readFile().contains("fatherColor;&c3399ff\n"));
}

TEST_F(PreferencesTest, MissingFatherColourFixesTheFourColoursAndSavesAtOnce) {
    // Only the father's colour is absent; the other three are valid black. They are replaced all
    // the same, because one missing colour resets the whole set of four, while "haed" is left
    // alone.
    writeFile("motherColor;&c000000\ninformationColor;&c000000\nbackgroundColor;&c000000\nhaed;600\n");
    EtPreferences prefs;
    EXPECT_EQ(prefs.items.value("fatherColor"), "&c3399ff");
    EXPECT_EQ(prefs.items.value("motherColor"), "&cff0000");
    EXPECT_EQ(prefs.items.value("informationColor"), "&c33ff33");
    EXPECT_EQ(prefs.items.value("backgroundColor"), "&cEDF3FF");
    EXPECT_EQ(prefs.items.value("haed"), "600");
    // The test never calls saveFile(), so anything new in the file was written by the constructor.
    const QByteArray saved = readFile();
    EXPECT_TRUE(saved.contains("motherColor;&cff0000\n"));
    EXPECT_TRUE(saved.contains("haed;600\n"));
}

TEST_F(PreferencesTest, EmptyFileYieldsDefaultsAndIsRewritten) {
    writeFile("");
    EtPreferences prefs;
    EXPECT_EQ(prefs.items.keys(), kDefaultKeys);
    // An empty file exists but has no colours, so the colour fix-up runs and saves, unlike the
    // case where there is no file at all.
    EXPECT_FALSE(readFile().isEmpty());
}

TEST_F(PreferencesTest, SetDefaultsKeepsOtherKeys) {
    // The 1200 lies above the lower limit for "vidd", so loading leaves it as it is and the check
    // below sees only what setDefaults() does.
    writeFile(kColours + "vidd;1200\nhaed;800\ntoppur;40\nvinstri;30\ndisplayNames;lastNameFirstName\n");
    EtPreferences prefs;
    prefs.setDefaults();
    EXPECT_EQ(prefs.items.value("displayNames"), "firstNameLastName");
    EXPECT_EQ(prefs.items.value("fatherColor"), "&c3399ff");
    EXPECT_EQ(prefs.items.value("vidd"), "1200");
    EXPECT_EQ(prefs.items.value("vinstri"), "30");
}

TEST_F(PreferencesTest, SaveWritesKeySemicolonValueLinesInDictionaryOrderAndReadsBack) {
    EtPreferences prefs;
    // Above the limit of 1020 on purpose: a smaller value would be raised on reading back and the
    // two stores would differ.
    prefs.items.setValue("vidd", "1300");
    prefs.items.setValue("haed", "750");
    prefs.saveFile();
    // Keys that are not defaults follow the eight defaults in the order they were added, here
    // "vidd" before "haed".
    EXPECT_EQ(readFile(), QByteArray("displayNames;firstNameLastName\npeoplegrid;fullNameBirthYear\nloadFromDB;true\n"
                                     "backgroundColor;&cEDF3FF\nfatherColor;&c3399ff\nmotherColor;&cff0000\n"
                                     "informationColor;&c33ff33\nyear;false\nvidd;1300\nhaed;750\n"));

    EtPreferences reread;
    EXPECT_EQ(reread.items.keys(), prefs.items.keys());
    for (const QString& k : prefs.items.keys()) EXPECT_EQ(reread.items.value(k), prefs.items.value(k));
}

TEST_F(PreferencesTest, ValueWithSemicolonsReadsBackWhole) {
    EtPreferences prefs;
    prefs.items.setValue("note", "one;two;;three");
    // The value differs from the default "&c3399ff", so reading it back proves that it came from
    // the file.
    prefs.setColourText(EtPreferences::Colour::Father, "&c010203");
    prefs.saveFile();
    EXPECT_TRUE(readFile().contains("note;one;two;;three\n"));
    EtPreferences reread;
    EXPECT_EQ(reread.items.value("note"), "one;two;;three");
    EXPECT_EQ(reread.colourText(EtPreferences::Colour::Father), "&c010203");
}

// Something at the file's place that is no preferences file (a link to an endless device, a FIFO
// with no writer, a huge file) leaves the defaults at once, and is left as it is.
TEST_F(PreferencesTest, OnlyARegularFileOfASaneSizeIsRead) {
    // The native calls mkfifo and open take the path as encoded bytes, not as a QString.
    const QByteArray path = QFile::encodeName(prefsPath());
    QByteArray huge = kColours + "haed;700\n";
    // Pads with line breaks to exactly one byte over the limit. Blank lines hold no ";" and add no
    // entries, so the padding changes only the size. If the file were read after all, "haed" would
    // show up as an extra key.
    huge += QByteArray(EtPreferences::kMaxFileSize + 1 - huge.size(), '\n');
    struct Case {
        const char* what;
        std::function<void()> make;
        // A plain function pointer is enough because these checks capture nothing; the makers
        // capture the fixture and local variables, hence std::function above.
        bool (*intact)(const QString&);
    };
    const Case cases[] = {
        {"link to /dev/zero", [&] { ASSERT_TRUE(QFile::link("/dev/zero", prefsPath())); },
         [](const QString& p) { return QFileInfo(p).isSymLink(); }},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); },
         [](const QString& p) {
             // lstat describes the entry itself without opening it, so the check cannot block on
             // the FIFO or follow a link.
             struct stat st {};
             return ::lstat(QFile::encodeName(p).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"file one byte too large", [&] { writeFile(huge); },
         [](const QString& p) { return QFileInfo(p).size() == EtPreferences::kMaxFileSize + 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's link or FIFO itself. Left in place, the FIFO would block
        // writeFile() in the last case, since opening it for writing waits for a reader.
        QFile::remove(prefsPath());
        c.make();
        // Loaded on another thread, so that a load that blocks fails the test instead of hanging it.
        auto load = std::async(std::launch::async, [] { return EtPreferences().items.keys().join(","); });
        if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "loading blocked";
            // With O_NONBLOCK this open fails at once if nobody is reading, instead of blocking in
            // turn. If the loader is stuck opening the FIFO, the open succeeds and wakes it, and
            // the close then gives it end of file. Without this, load.get() below would wait
            // forever.
            const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK); // lets a blocked open return
            if (writer >= 0) ::close(writer);
        }
        EXPECT_EQ(load.get(), kDefaultKeys.join(","));
        EXPECT_TRUE(c.intact(prefsPath()));
    }

    // A file of exactly the largest size is read.
    QFile::remove(prefsPath());
    // Dropping one padding byte brings the file from the limit plus one to the limit itself, so
    // together with the case above this pins down the exact boundary.
    writeFile(huge.chopped(1));
    EtPreferences prefs;
    EXPECT_EQ(prefs.windowPlace(EtPreferences::WindowPlace::Height), 700);
    EXPECT_EQ(readFile().size(), EtPreferences::kMaxFileSize) << "a file with every colour is not rewritten";
}

TEST_F(PreferencesTest, SaveReplacesTheFileAtomicallyAndKeepsLinesWhole) {
    writeFile(kColours + "haed;1\n");
    EtPreferences prefs;
    prefs.items.setValue("haed", "2");
    prefs.items.setValue("note", "two\nlines"); // a line break must not split the entry
    prefs.saveFile();
    const QByteArray saved = readFile();
    EXPECT_TRUE(saved.contains("haed;2\n"));
    // The break is saved as one space. Written as it stands, "lines" would become a line of its
    // own without ";" and would be lost on the next load.
    EXPECT_TRUE(saved.contains("note;two lines\n"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lindvar.prefs"});
}

TEST_F(PreferencesTest, FailedSaveKeepsThePreviousFileAndIsSilent) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    writeFile(kColours + "haed;1\n");
    EtPreferences prefs;
    prefs.items.setValue("haed", "2");
    // Replacing a file means creating and renaming entries in its folder, so it is the folder's
    // write permission that makes the save fail, not the file's.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner); // folder not writable
    prefs.saveFile();
    // Write permission has to come back, or the temporary folder could not be emptied and deleted
    // when the test ends.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The store holds "2" but the file still says "1": a failed save leaves the old content
    // complete.
    EXPECT_EQ(readFile(), kColours + "haed;1\n");
}

TEST_F(PreferencesTest, SaveThatCannotReplaceTheFileIsSilentAndLeavesNoTemporaryFile) {
    // Something that is no file stands where the preferences file belongs.
    ASSERT_TRUE(QDir(dir.path()).mkdir("lindvar.prefs"));
    EtPreferences prefs; // reading it gives the defaults
    EXPECT_EQ(prefs.items.keys(), kDefaultKeys);
    prefs.items.setValue("haed", "2");
    prefs.saveFile();
    EXPECT_TRUE(QFileInfo(prefsPath()).isDir());
    // The filter leaves out directories, so the "lindvar.prefs" folder is not listed and an empty
    // list means that no temporary file stayed behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(PreferencesTest, ReadersGetTheDefaultsUntilPreferencesAreLoaded) {
    // This copy keeps the shared store alive while the test swaps the global pointer, and the last
    // line puts it back for later tests.
    const auto saved = Module1::preferences;
    Module1::preferences.reset();
    const EtPreferences& none = EtPreferences::current();
    EXPECT_TRUE(none.loadFromDB());
    EXPECT_TRUE(none.givenNameFirst());
    EXPECT_FALSE(none.startsBySurname());
    EXPECT_TRUE(none.birthInPeopleGrid());
    EXPECT_FALSE(none.yearOnly());
    EXPECT_EQ(none.colourText(EtPreferences::Colour::Father), "&c3399ff");
    // The eight defaults include no window size or position, so there is no width to report.
    EXPECT_FALSE(none.windowPlace(EtPreferences::WindowPlace::Width));
    EXPECT_FALSE(QFile::exists(prefsPath())) << "the stand-in store reads and writes no file";

    Module1::preferences = std::make_shared<EtPreferences>();
    // Both the key and the text differ in letter case from the stored default "year;false", and
    // neither difference may matter.
    Module1::preferences->items.setValue("Year", "True");
    EXPECT_TRUE(EtPreferences::current().yearOnly()) << "the loaded store is read";
    Module1::preferences = saved;
}

// Each setting read back from the text the file holds for it: letter case is ignored, an unknown
// text is the setting's default (but the people grid's place of birth, and the surname first in
// names), and a missing key is the default too.
TEST_F(PreferencesTest, TypedSettingsReadTheirTexts) {
    struct Case {
        const char* key;
        const char* text; // nullptr: the key is missing
        bool (EtPreferences::*read)() const;
        bool expected;
    };
    // An empty text is a stored text and differs from a missing key: loadFromDB() is false for ""
    // but true when the key is gone. "bogus" makes both givenNameFirst() and startsBySurname()
    // false, so neither reader can be replaced by the negation of the other.
    const Case cases[] = {
        {"loadFromDB", "true", &EtPreferences::loadFromDB, true},
        {"loadFromDB", "TRUE", &EtPreferences::loadFromDB, true},
        {"loadFromDB", "False", &EtPreferences::loadFromDB, false},
        {"loadFromDB", "1", &EtPreferences::loadFromDB, false},
        {"loadFromDB", "", &EtPreferences::loadFromDB, false},
        {"loadFromDB", nullptr, &EtPreferences::loadFromDB, true},
        {"displayNames", "firstNameLastName", &EtPreferences::givenNameFirst, true},
        {"displayNames", "FIRSTNAMELASTNAME", &EtPreferences::givenNameFirst, true},
        {"displayNames", "lastnameFirstname", &EtPreferences::givenNameFirst, false},
        {"displayNames", "bogus", &EtPreferences::givenNameFirst, false}, // every other text: surname first
        {"displayNames", "", &EtPreferences::givenNameFirst, false},
        {"displayNames", nullptr, &EtPreferences::givenNameFirst, true},
        {"displayNames", "lastNameFirstName", &EtPreferences::startsBySurname, true},
        {"displayNames", "LASTNAMEFIRSTNAME", &EtPreferences::startsBySurname, true},
        {"displayNames", "firstNameLastName", &EtPreferences::startsBySurname, false},
        {"displayNames", "bogus", &EtPreferences::startsBySurname, false}, // every other text: given name
        {"displayNames", "", &EtPreferences::startsBySurname, false},
        {"displayNames", nullptr, &EtPreferences::startsBySurname, false},
        {"peoplegrid", "fullNameBirthYear", &EtPreferences::birthInPeopleGrid, true},
        {"peoplegrid", "FULLNAMEBIRTHPLACE", &EtPreferences::birthInPeopleGrid, false},
        {"peoplegrid", "FULLNAMEBIRTHYEAR", &EtPreferences::birthInPeopleGrid, true},
        {"peoplegrid", "bogus", &EtPreferences::birthInPeopleGrid, false}, // every other text: the place
        {"peoplegrid", "", &EtPreferences::birthInPeopleGrid, false},
        {"peoplegrid", nullptr, &EtPreferences::birthInPeopleGrid, true},
        {"year", "True", &EtPreferences::yearOnly, true},
        {"year", "yes", &EtPreferences::yearOnly, false},
        {"year", nullptr, &EtPreferences::yearOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + (c.text ? c.text : "(missing)"));
        // Starts from the full defaults, so a nullptr case really takes an existing key away.
        EtPreferences prefs = EtPreferences::defaultsOnly();
        if (c.text)
            prefs.items.setValue(c.key, c.text);
        else
            prefs.items.remove(c.key);
        // The inner parentheses are required: a call binds more tightly than ".*", so without them
        // this would not compile.
        EXPECT_EQ((prefs.*c.read)(), c.expected);
    }
}

// The name order and the people grid's column tell a stored text that is neither option from the two
// options (their readers differ on it).
TEST_F(PreferencesTest, NameOrderAndPeopleGridTellAnUnknownText) {
    using N = EtPreferences::NameOrder;
    using G = EtPreferences::PeopleGridColumn;
    const struct {
        const char* text; // nullptr: the key is missing
        N order;
        G column;
    } cases[] = {
        {"firstNameLastName", N::FirstNameLastName, G::Other},
        {"LASTNAMEFIRSTNAME", N::LastNameFirstName, G::Other},
        {"fullNameBirthYear", N::Other, G::BirthYear},
        {"fullnamebirthplace", N::Other, G::BirthPlace},
        {"", N::Other, G::Other},
        {nullptr, N::FirstNameLastName, G::BirthYear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        EtPreferences prefs = EtPreferences::defaultsOnly();
        // The same text goes under both keys, although it is an option of one setting at most.
        // "fullNameBirthYear" therefore gives BirthYear for the column and Other for the name
        // order.
        for (const char* key : {"displayNames", "peoplegrid"}) {
            if (c.text)
                prefs.items.setValue(key, c.text);
            else
                prefs.items.remove(key);
        }
        EXPECT_EQ(prefs.nameOrder(), c.order);
        EXPECT_EQ(prefs.peopleGridColumn(), c.column);
    }
}

TEST_F(PreferencesTest, TypedSettersWriteTheTextsTheFileHasAlwaysHeld) {
    EtPreferences prefs = EtPreferences::defaultsOnly();
    prefs.setLoadFromDB(false);
    prefs.setGivenNameFirst(false);
    prefs.setBirthInPeopleGrid(false);
    prefs.setYearOnly(true);
    prefs.setColourText(EtPreferences::Colour::Mother, "&c010203");
    prefs.setWindowPlace(EtPreferences::WindowPlace::Top, -40);
    prefs.saveFile();
    // The exact spelling is fixed here, uneven letter case included: "lastnameFirstname" and
    // "False", but "true". The readers ignore case, so the values still read back correctly below.
    // "toppur" is no default and so comes last.
    EXPECT_EQ(readFile(), QByteArray("displayNames;lastnameFirstname\npeoplegrid;fullNameBirthPlace\nloadFromDB;False\n"
                                     "backgroundColor;&cEDF3FF\nfatherColor;&c3399ff\nmotherColor;&c010203\n"
                                     "informationColor;&c33ff33\nyear;true\ntoppur;-40\n"));
    EtPreferences reread;
    EXPECT_FALSE(reread.loadFromDB());
    EXPECT_FALSE(reread.givenNameFirst());
    EXPECT_TRUE(reread.startsBySurname());
    EXPECT_FALSE(reread.birthInPeopleGrid());
    EXPECT_TRUE(reread.yearOnly());
    // The digits after "&c" are hex pairs for red, green and blue, so "&c010203" gives 1, 2, 3.
    EXPECT_EQ(reread.colour(EtPreferences::Colour::Mother), QColor(1, 2, 3));
    EXPECT_EQ(reread.windowPlace(EtPreferences::WindowPlace::Top), -40);
    EXPECT_FALSE(reread.windowPlace(EtPreferences::WindowPlace::Left));
}

TEST_F(PreferencesTest, ColoursAndWindowPlaceFallBackToTheirDefaults) {
    using Colour = EtPreferences::Colour;
    EtPreferences prefs = EtPreferences::defaultsOnly();
    // The default text "&cEDF3FF" splits into ED, F3 and FF, which are 237, 243 and 255.
    EXPECT_EQ(prefs.colour(Colour::Background), QColor(237, 243, 255));
    // The setter stores the text unchecked. colourText() hands it back as it is, while colour()
    // falls back to this one colour's default; the reset of all four colours belongs to loading a
    // file.
    prefs.setColourText(Colour::Father, "not a colour");
    EXPECT_EQ(prefs.colourText(Colour::Father), "not a colour");
    EXPECT_EQ(prefs.colour(Colour::Father), QColor(0x33, 0x99, 0xff));
    prefs.setColourText(Colour::Mother, "");
    EXPECT_EQ(prefs.colourText(Colour::Mother), "") << "an empty value is a value";
    prefs.items.remove("informationColor");
    EXPECT_EQ(prefs.colourText(Colour::Information), "&c33ff33");

    // A text that is no number still counts as a stored height and reads as 0, whereas a place
    // whose key is missing has no value.
    prefs.items.setValue("haed", "abc");
    EXPECT_EQ(prefs.windowPlace(EtPreferences::WindowPlace::Height), 0) << "not a number reads as 0";
}
