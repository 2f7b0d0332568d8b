#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/FolderItem.h"
#include "framework/Localization.h"
#include "resources/Tungumal.h"

namespace {

// Runs each test against a resource folder of its own, and restores the lookup afterwards.
class TungumalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        framework::setResourcesFolderForTesting(dir.path());
        framework::resetLocalization();
    }
    void TearDown() override {
        framework::setResourcesFolderForTesting({});
        framework::resetLocalization();
    }
    void writeStrings(const QString& language, const QByteArray& content) {
        QDir(dir.path()).mkpath("strings");
        QFile f(dir.path() + "/strings/" + language + ".strings");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(TungumalTest, TrickyConstantsGiveTheirEnglishTextExactly) {
    struct Case {
        QString (*constant)();
        const char* english;
    };
    const Case cases[] = {
        {Tungumal::kCantConnectToDatabase, "Can't connect to database, file could be damaged.  Quitting..."},
        {Tungumal::kCantCreateDatabase, "Can't create database, Quitting..."},
        {Tungumal::kJustAmomentWorking, "Just a moment, working...."},
        {Tungumal::kDisplaynames, "Display names :"},
        {Tungumal::kPeopleGridColumns, "People Grid Columns :"},
        {Tungumal::kWhenDatabaseOpens, "When database opens :"},
        {Tungumal::kLastNameFirstName, "Last Name, First Name"},
        {Tungumal::kFatherOrMother, "father or mother to person"},
        {Tungumal::ksetActivepersonasSpouse, "Set Active person as spouse"},
        {Tungumal::kDecendanttree, "Descendant tree"},
        {Tungumal::kImportFromAdressBook, "Import from Address Book"},
        {Tungumal::kGsmNumber, "Mobile Phonenumber"},
        {Tungumal::kPersons, "People"},
        {Tungumal::kResidency, "Residence"},
        {Tungumal::kEmail, "E-Mail"},
        {Tungumal::kOk, "OK"},
        {Tungumal::kEykVersion, "Eyk Version 4.71.0"},
        {Tungumal::kNameOfSoftware, "Eyk"},
        {Tungumal::kNothing, ""},
        {Tungumal::kMay, "May"},
        {Tungumal::kdescendants, "Descendants"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.constant(), QString::fromLatin1(c.english)) << c.english;
    EXPECT_FALSE(Tungumal::kCopyright().isEmpty());
}

TEST_F(TungumalTest, EveryConstantHasAUniqueKeyAndAnAsciiText) {
    const auto& texts = Tungumal::allTexts();
    // The 199 of the first set, the GEDCOM export's write failure, the tree export's failed-tiles
    // message, its three texts asking before very many tiles or pages, the import's three of
    // replacing a file, the GEDCOM import's three reports and its encoding entry Windows-1252, and
    // the tree window's four of a save or print in progress (saving, printing, Stop, a print that
    // failed), a report's print that failed, and an editor's save refused for another program's
    // change.
    EXPECT_EQ(texts.size(), 217u);
    QSet<QString> keys;
    for (const auto& [key, english] : texts) {
        EXPECT_TRUE(QString::fromLatin1(key).startsWith("Tungumal.k")) << key;
        EXPECT_FALSE(keys.contains(key)) << key;
        keys.insert(key);
        for (const char* c = english; *c; ++c) EXPECT_LT((unsigned char)*c, 128u) << key;
        // Without a strings file the lookup answers the English text.
        EXPECT_EQ(framework::localizedString(key, english), QString::fromLatin1(english));
    }
}

TEST_F(TungumalTest, ShippedEnglishFileAgreesWithTheCode) {
    QFile f(EYK_BIN_DIR "/resources/strings/en.strings");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto pairs = framework::parseStrings(QString::fromUtf8(f.readAll()));
    const auto& texts = Tungumal::allTexts();
    ASSERT_EQ(pairs.size(), qsizetype(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(pairs[qsizetype(i)].first, texts[i].first);
        EXPECT_EQ(pairs[qsizetype(i)].second, QString::fromLatin1(texts[i].second));
    }
}

TEST_F(TungumalTest, TranslationOverridesAndMissingKeysKeepEnglish) {
    writeStrings("de",
                 "# German\n"
                 "Tungumal.kCancel=Abbrechen\n"
                 "Tungumal.kEdit=Bearbeiten\n"
                 "Tungumal.kEditMenu=Ablage\n"
                 "Tungumal.kNothing=-\n"
                 "Tungumal.kYouCanNotUndoThisOperation=Kann nicht\\nr\xc3\xbc"
                 "ckg\xc3\xa4ngig gemacht werden\n"
                 "not a line\n");
    framework::setLanguage("de");
    EXPECT_EQ(Tungumal::kCancel(), "Abbrechen");
    EXPECT_EQ(Tungumal::kEdit(), "Bearbeiten");
    EXPECT_EQ(Tungumal::kEditMenu(), "Ablage"); // equal English texts stay separate keys
    EXPECT_EQ(Tungumal::kNothing(), "-");
    EXPECT_EQ(Tungumal::kYouCanNotUndoThisOperation(), QString::fromUtf8("Kann nicht\nr\xc3\xbc"
                                                                         "ckg\xc3\xa4ngig gemacht werden"));
    EXPECT_EQ(Tungumal::kSave(), "Save"); // not translated
    // The same text on every call within a run.
    EXPECT_EQ(Tungumal::kCancel(), Tungumal::kCancel());
}

TEST_F(TungumalTest, RegionalLanguageFallsBackToItsBaseFile) {
    writeStrings("is", "Tungumal.kCancel=H\xc3\xa6tta vi\xc3\xb0\n");
    framework::setLanguage("is_IS");
    EXPECT_EQ(Tungumal::kCancel(), QString::fromUtf8("H\xc3\xa6tta vi\xc3\xb0"));
    framework::setLanguage("xx");
    EXPECT_EQ(Tungumal::kCancel(), "Cancel");
}

TEST(LocalizationParse, LinesKeysAndEscapes) {
    const auto pairs = framework::parseStrings(
        "\xEF\xBB\xBF"
        "a=1\r\n  b = two words  \n#c=3\n=4\nd\ne=x=y\nf=back\\\\slash\\t!\n");
    ASSERT_EQ(pairs.size(), 4);
    EXPECT_EQ(pairs[0], (QPair<QString, QString>("a", "1")));
    EXPECT_EQ(pairs[1], (QPair<QString, QString>("b", " two words  "))); // the value is kept as written
    EXPECT_EQ(pairs[2], (QPair<QString, QString>("e", "x=y")));
    EXPECT_EQ(pairs[3], (QPair<QString, QString>("f", "back\\slash\t!")));
}
