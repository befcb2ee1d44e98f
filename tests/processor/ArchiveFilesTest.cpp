/*
 * Checks ArchiveFiles' path helpers against crafted names. childFile must map an archive entry
 * name to a file inside the given folder, and must return a default File when the name climbs out,
 * is absolute or empty, or resolves to the folder itself. withExtension must replace only the last
 * extension, uniqueWorkFile must not repeat names, and hasZipEndRecord must tell a real end record
 * from a stray signature or a cut archive. Each test works below its own TempHome.
 */
#include "processor/ArchiveFiles.h"
#include "ArchiveFixtures.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace archive_files_test
{
using namespace fixtures;

// One row of the table. The path is an entry name as an archive would give it.
struct ChildCase
{
    const char* name;
    juce::String path;
    const char* expected; // relative to the folder; nullptr: refused
};

class ChildFiles : public testing::TestWithParam<ChildCase>
{
protected:
    TempHome home;
};

// The expected file is built with plainChild, so a "~" name is not read as a home folder. For
// example, "Sub/../Deep.txt" ends at folder/Deep.txt, while "Sub/../../Deep.txt" climbs one level
// above the folder and must give a default File.
TEST_P (ChildFiles, StayInsideTheFolder)
{
    const auto folder = home.path().getChildFile ("Presets/Bass");
    const auto result = ArchiveFiles::childFile (folder, GetParam().path);
    if (GetParam().expected == nullptr)
        EXPECT_EQ (result, juce::File()) << result.getFullPathName();
    else
        EXPECT_EQ (result, plainChild (folder, GetParam().expected));
}

// Each case is named after its name field, so a failure names the row.
INSTANTIATE_TEST_SUITE_P (
    ArchiveFiles, ChildFiles,
    testing::Values (ChildCase{"Name", "Deep.txt", "Deep.txt"},
                     ChildCase{"SubFolder", "Sub/Deep.txt", "Sub/Deep.txt"},
                     ChildCase{"Backslashes", "Sub\\Deep.txt", "Sub/Deep.txt"},
                     ChildCase{"DotAndDoubleSlash", "./Sub//./Deep.txt", "Sub/Deep.txt"},
                     ChildCase{"ClimbsBackIn", "Sub/../Deep.txt", "Deep.txt"},
                     ChildCase{"FolderEntry", "Sub/", "Sub"},
                     // A leading "~" is a plain name, not somebody's home folder.
                     ChildCase{"TildeUser", "~root", "~root"},
                     ChildCase{"TildeSlash", "~/x", "~/x"},
                     ChildCase{"TildeAfterClimb", "Sub/../~root/x", "~root/x"},
                     ChildCase{"Climbs", "../Deep.txt", nullptr},
                     ChildCase{"ClimbsDeep", "Sub/../../Deep.txt", nullptr},
                     ChildCase{"ClimbsWithBackslashes", "..\\..\\Deep.txt", nullptr},
                     ChildCase{"Absolute", "/etc/passwd", nullptr},
                     ChildCase{"AbsoluteBackslash", "\\etc\\passwd", nullptr},
                     ChildCase{"Empty", "", nullptr}, ChildCase{"Dot", ".", nullptr},
                     ChildCase{"TheFolderItself", "Sub/..", nullptr}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ArchiveFilesNames, ALongTildeNameStaysInside)
{
    // JUCE's own path handling recursed without end on such a name.
    TempHome home;
    const auto folder = home.path().getChildFile ("Presets");
    // This makes a 400-character name of 200 "~a" pairs, which must come back as the file name
    // unchanged.
    const auto name = juce::String::repeatedString ("~a", 200);
    EXPECT_EQ (ArchiveFiles::childFile (folder, name).getFileName(), name);
}

TEST (ArchiveFilesNames, WithExtensionChangesOnlyTheExtension)
{
    TempHome home;
    // The folder name itself contains dots, so the test catches any change made to the parent path
    // instead of the file name.
    const auto folder = home.path().getChildFile ("set.txt.d");
    EXPECT_EQ (ArchiveFiles::withExtension (folder.getChildFile ("Deep.txt"), ".xml"),
               folder.getChildFile ("Deep.xml"));
    // Only the last extension is replaced: "a.b.txt" becomes "a.b.xml". A name with no extension,
    // such as "Deep", simply gets one.
    EXPECT_EQ (ArchiveFiles::withExtension (folder.getChildFile ("a.b.txt"), ".xml"),
               folder.getChildFile ("a.b.xml"));
    EXPECT_EQ (ArchiveFiles::withExtension (folder.getChildFile ("Deep"), ".txt"),
               folder.getChildFile ("Deep.txt"));
    // JUCE's own withFileExtension would make "~Pad.txt" a path of some user's home folder.
    const juce::File tilde (folder.getFullPathName() + "/~Pad.xml");
    // The full path is compared as text, so nothing on either side expands the "~".
    EXPECT_EQ (ArchiveFiles::withExtension (tilde, ".txt").getFullPathName(),
               folder.getFullPathName() + juce::File::getSeparatorString() + "~Pad.txt");
}

TEST (ArchiveFilesNames, WorkFileNamesAreUnique)
{
    TempHome home;
    std::set<juce::String> names;
    // After 1000 calls, a set size of 1000 shows that no name repeated.
    for (int i = 0; i < 1000; ++i)
        names.insert (ArchiveFiles::uniqueWorkFile (home.path(), ".zip").getFileName());
    EXPECT_EQ (names.size(), 1000u);
}

TEST (ArchiveFilesNames, EndRecordTellsAnEmptyArchiveFromNoArchive)
{
    TempHome home;
    const auto file = home.path().getChildFile ("a.zip");
    // An archive with no entries still has an end record, so an empty archive is told apart from
    // something that is not an archive at all.
    writeBytes (file, zipOf ({}));
    EXPECT_TRUE (ArchiveFiles::hasZipEndRecord (file));
    writeBytes (file, zipOf ({{"a", bytesOf ("x")}}));
    EXPECT_TRUE (ArchiveFiles::hasZipEndRecord (file));
    // The end signature at the start is not enough on its own. The bytes after it do not form a
    // valid record.
    writeBytes (file, bytesOf ("PK\x05\x06 but not a zip"));
    EXPECT_FALSE (ArchiveFiles::hasZipEndRecord (file));
    auto cut = zipOf ({{"a", bytesOf ("x")}});
    // Dropping the final byte damages the end record.
    cut.setSize (cut.getSize() - 1);
    writeBytes (file, cut);
    EXPECT_FALSE (ArchiveFiles::hasZipEndRecord (file));
}
} // namespace archive_files_test
