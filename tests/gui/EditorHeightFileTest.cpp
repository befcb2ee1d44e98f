/*
 * Tests for the editor's height file in a Preferences folder: a load gives the stored height when
 * the text's leading number lies from 30 to 1000, else -1, and a save writes only heights in that
 * range.
 */
#include "gui/editor/EditorHeightFile.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace editor_height_file_test
{
namespace
{
// Each test gets a fresh temporary home whose Preferences folder SetUp creates; the height file
// itself starts absent.
class HeightFile : public testing::Test
{
protected:
    TempHome home;
    juce::File folder = home.path().getChildFile ("Preferences");
    juce::File file = EditorHeightFile::location (folder);

    void SetUp() override { folder.createDirectory(); }
};

TEST_F (HeightFile, ContentsReadAsStoredHeightOrMissing)
{
    // Leading blanks and a plus sign are skipped and trailing text is ignored, so " \t+284px"
    // reads 284; the 20-digit case saturates above 1000 and so reads -1.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {{"300", 300},
                 {"30", 30},
                 {"1000", 1000},
                 {"29", -1},
                 {"1001", -1},
                 {"letters", -1},
                 {"", -1},
                 {" \t+284px", 284},
                 {"-300", -1},
                 {"300\n", 300},
                 {"99999999999999999999", -1}};
    for (const auto& c : cases)
    {
        // Each case overwrites the file, so no earlier case's text survives.
        ASSERT_TRUE (file.replaceWithText (c.text, false, false, nullptr));
        EXPECT_EQ (EditorHeightFile::load (folder), c.expected) << '"' << c.text << '"';
    }
}

TEST_F (HeightFile, MissingFileOrFolderReadsAsMissing)
{
    EXPECT_EQ (EditorHeightFile::load (folder), -1);
    ASSERT_TRUE (file.createDirectory());
    EXPECT_EQ (EditorHeightFile::load (folder), -1);
    EditorHeightFile::save (folder, 300); // a folder of that name is left alone
    EXPECT_TRUE (file.isDirectory());
}

TEST_F (HeightFile, SavesDecimalTextWithoutLineEndOnlyInRange)
{
    EditorHeightFile::save (folder, 284);
    EXPECT_EQ (file.loadFileAsString(), "284");
    // 1200 and 29 both fall outside 30 to 1000, so the file still holds "284".
    EditorHeightFile::save (folder, 1200);
    EditorHeightFile::save (folder, 29);
    EXPECT_EQ (file.loadFileAsString(), "284");
    EditorHeightFile::save (folder, 30);
    EXPECT_EQ (file.loadFileAsString(), "30");
}

TEST (HeightText, LeadingNumberSaturates)
{
    // Text without a leading number gives 0, and overflow clamps to the int limits.
    EXPECT_EQ (EditorHeightFile::parseLeadingInt ("abc"), 0);
    EXPECT_EQ (EditorHeightFile::parseLeadingInt ("  -12x"), -12);
    EXPECT_EQ (EditorHeightFile::parseLeadingInt ("99999999999999999999"),
               std::numeric_limits<int>::max());
    EXPECT_EQ (EditorHeightFile::parseLeadingInt ("-99999999999999999999"),
               std::numeric_limits<int>::min());
}
} // namespace
} // namespace editor_height_file_test
