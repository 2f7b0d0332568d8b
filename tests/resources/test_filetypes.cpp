/*
 * Checks the registered file types from three sides: the fields each accessor returns, the
 * matching of a file name against a type's extensions, and the strings that join several types.
 * Joining two types with + gives their names separated by semicolons. FileTypeRegistry takes such
 * a string, looks the names up again and builds a dialog filter or decides whether a path is
 * accepted. The first test pins the names and extensions on which the other two rely.
 */
#include <gtest/gtest.h>

#include "resources/FileTypes.h"

TEST(FileTypes, AccessorsGiveTheRegisteredTypesWithTheirFields) {
    struct Case {
        FileTypePtr type;
        const char* name;
        const char* extensions;
        const char* macType;
        const char* creator;
    };
    // The strings are compared exactly, so the leading dots in FileTypes, their absence in
    // FileTypes1, and repeated entries such as ".ged;.ged" are part of the expectation.
    const Case cases[] = {
        {FileTypes::LindvarDatabase2(), "lindvarDatabase2", ".eyk", "LNV2", "LNV2"},
        {FileTypes::jpeg(), "jpeg", ".jpg;.jpeg", "JPEG", ""},
        {FileTypes::Gif(), "gif", ".gif", "GIF", ""},
        {FileTypes::Png(), "png", ".png", "PNG", ""},
        {FileTypes::Avi(), "avi", ".avi", "AVI", ""},
        {FileTypes::Mpeg(), "mpeg", ".mpg;.mpeg;.mov;.mp3;.acc;.m4v;.m4p;.m4b;.wma;.mp4;.m4p;.mpe", "MPEG", ""},
        {FileTypes::Gedcom(), "gedcom", ".ged;.ged", "TEXT", "????"},
        {FileTypes::Tiff(), "tiff", ".tif;.tiff", "TIF", ""},
        {FileTypes1::JPEG(), "JPEG", "jpg;jpeg", "JPEG", ""},
        {FileTypes1::TIFF(), "TIFF", "tif;tiff", "TIFF", ""},
        {FileTypes1::PNG(), "PNG", "png", "PNG", ""},
        {FileTypes1::GIF(), "GIF", "gif", "GIF", ""},
    };
    for (const Case& c : cases) {
        // Stops the test on a null type, because the lines below dereference it.
        ASSERT_TRUE(c.type) << c.name;
        EXPECT_EQ(c.type->name(), c.name);
        EXPECT_EQ(c.type->extensions(), c.extensions);
        EXPECT_EQ(c.type->macType(), c.macType);
        EXPECT_EQ(c.type->macCreator(), c.creator);
        EXPECT_EQ(c.type->toString(), c.name);
    }
    // The same object at every call; the unnamed types are registered too.
    EXPECT_EQ(FileTypes::jpeg(), FileTypes::jpeg());
    EXPECT_TRUE(FileTypeRegistry::find("mp3"));
    EXPECT_TRUE(FileTypeRegistry::find("text"));
    EXPECT_TRUE(FileTypeRegistry::find("LINDVARDB"));
    EXPECT_FALSE(FileTypeRegistry::find("nonesuch"));
}

TEST(FileTypes, MatchByExtensionIgnoringCase) {
    struct Case {
        FileTypePtr type;
        const char* file;
        bool matches;
    };
    const Case cases[] = {
        {FileTypes::jpeg(), "/photos/Grandma.JPG", true},
        {FileTypes::jpeg(), "scan.jpeg", true},
        {FileTypes::jpeg(), "scan.jpe", false},
        {FileTypes::jpeg(), "jpg", false}, // a bare name is no extension
        {FileTypes::jpeg(), "/dir.jpg/file", false}, // the folder's dot does not count
        {FileTypes::Gedcom(), "family.GED", true},
        {FileTypes::LindvarDatabase2(), "lindvar.eyk", true},
        {FileTypes::LindvarDatabase2(), "lindvar.eyk.bak", false},
        {FileTypes::Mpeg(), "song.MP3", true},
        {FileTypes1::TIFF(), "scan.tif", true}, // extensions without dots
        {FileTypes1::PNG(), "a.png.gif", false},
        {FileTypeRegistry::find("TEXT"), "Main.java", true},
        {FileTypeRegistry::find("TEXT"), "notes.txt", true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type->matches(c.file), c.matches) << c.file;
}

TEST(FileTypes, JoinedTypesMakeFiltersAndDropLists) {
    const QString pictures = FileTypes::jpeg() + FileTypes::Gif() + FileTypes::Png() + FileTypes::Tiff();
    EXPECT_EQ(pictures, "jpeg;gif;png;tiff");
    EXPECT_EQ(FileTypes::Avi() + FileTypes::Mpeg(), "avi;mpeg");

    // For a single type toString() gives the bare name, which dialogFilter reads as a list of one.
    EXPECT_EQ(FileTypeRegistry::dialogFilter(FileTypes::LindvarDatabase2()->toString()), "lindvarDatabase2 (*.eyk)");
    // The type holds ".ged;.ged", yet the filter shows the pattern once: repeated extensions are
    // dropped.
    EXPECT_EQ(FileTypeRegistry::dialogFilter(FileTypes::Gedcom()->toString()), "gedcom (*.ged)");
    EXPECT_EQ(FileTypeRegistry::dialogFilter(FileTypes::jpeg() + FileTypes::Png()), "jpeg (*.jpg *.jpeg);;png (*.png)");
    // A name that is not registered adds no entry, so a list of one unknown name gives an empty
    // string.
    EXPECT_EQ(FileTypeRegistry::dialogFilter("nonesuch"), "");
    // With a caption for all of them, an entry listing the patterns of every type comes first; a
    // single type gets no such entry.
    EXPECT_EQ(FileTypeRegistry::dialogFilter(FileTypes::jpeg() + FileTypes::Png() + FileTypes::jpeg(), "Pictures"),
              "Pictures (*.jpg *.jpeg *.png);;jpeg (*.jpg *.jpeg);;png (*.png)");
    EXPECT_EQ(FileTypeRegistry::dialogFilter(FileTypes::Gedcom()->toString(), "All"), "gedcom (*.ged)");

    // The path ends in "Tiff" while the type lists ".tif;.tiff": one matching type in the list is
    // enough, and case is ignored here too.
    EXPECT_TRUE(FileTypeRegistry::accepts(pictures, "/x/photo.Tiff"));
    EXPECT_FALSE(FileTypeRegistry::accepts(pictures, "/x/movie.avi"));
    // The dotless types work through the same path: "a.gif" fails the first type of the pair and
    // is accepted by the second.
    EXPECT_TRUE(FileTypeRegistry::accepts(FileTypes1::JPEG() + FileTypes1::GIF(), "a.gif"));
}
