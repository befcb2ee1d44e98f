#include "gui/shapeeditor/ShapeLibraryFiles.h"
#include "gui/shapeeditor/ShapePreviewMath.h"
#include "shapegen/CurveBank.h"
#include "shapegen/ShapeFile.h"
#include "shapegen/ShapeGenerator.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace shape_library_files_test
{
namespace
{
/** A straight staircase of n segments over 0..1. */
std::unique_ptr<Shape> steps (int n, float level = 0.5f)
{
    auto shape = std::make_unique<Shape>();
    for (int i = 0; i < n; ++i)
    {
        ShapeSegment s;
        s.x0 = (float)i / (float)n;
        s.x1 = (float)(i + 1) / (float)n;
        s.y0 = s.y1 = level;
        shape->segments.push_back (s);
    }
    return shape;
}

class ShapeLibraryFolder : public testing::Test
{
protected:
    TempHome home;
    juce::File folder = home.path().getChildFile ("library");

    void SetUp() override { folder.createDirectory(); }

    void write (const juce::String& name, int segments)
    {
        ASSERT_TRUE (writeShapeFile (*steps (segments), folder.getChildFile (name + ".xml")));
    }

    /** The listed morph sets as their entries' names. */
    std::vector<std::vector<juce::String>> listed()
    {
        auto entries = scanShapeFiles (folder);
        sortByPointCount (entries);
        std::vector<std::vector<juce::String>> result;
        for (const auto& set : groupMorphSets (entries))
        {
            result.emplace_back();
            for (int i : set)
                result.back().push_back (entries[(size_t)i].name);
        }
        return result;
    }
};
} // namespace

TEST_F (ShapeLibraryFolder, GroupsNumberedFilesFromTheirZeroFile)
{
    write ("A_3", 2);
    write ("A_0", 2);
    write ("A_1", 2);
    write ("B_1", 2);
    write ("C", 2);
    write ("A_10", 2);
    const auto sets = listed();
    ASSERT_EQ (sets.size(), 1u);
    EXPECT_EQ (sets[0], (std::vector<juce::String>{"A_0", "A_1", "A_3"}));
}

// Shape files under names in older encodings or bytes no encoding makes: each one is written
// where it was asked to be, read back, its shape loaded from the file itself, and its name shown
// with U+FFFD for each byte sequence that decodes to no character; a morph set under such a name
// is still grouped from its zero file.
TEST_F (ShapeLibraryFolder, AnyFileNameIsReadAndShownSound)
{
    const std::string fffd = "\xef\xbf\xbd";
    const struct
    {
        std::string bytes;
        std::string sound;
    } names[] = {
        {"Odd\x80", "Odd" + fffd},
        {"Odd\xff\xfe", "Odd" + fffd + fffd},
        {"Overlong\xc0\xae", "Overlong" + fffd},
        {"Dub \xe0 la maison" + std::string (40, 'x'),
         "Dub " + fffd + " la maison" + std::string (40, 'x')},
        {"Set\xe0_0", "Set" + fffd + "_0"},
        {"Set\xe0_1", "Set" + fffd + "_1"},
    };
    // Written as the editor writes a shape: through a temporary file beside it, moved onto the
    // name. A name that read as ending at such a byte made the move a move onto itself, reported
    // as done, and the file was never there.
    for (const auto& name : names)
    {
        const juce::File file (folder.getFullPathName() + "/" +
                               juce::String (juce::CharPointer_UTF8 (name.bytes.c_str())) + ".xml");
        ASSERT_TRUE (writeShapeFile (*steps (2), file)) << name.sound;
        EXPECT_TRUE (file.existsAsFile()) << name.sound;
    }

    auto entries = scanShapeFiles (folder);
    ASSERT_EQ (entries.size(), std::size (names));
    for (const auto& name : names)
    {
        const auto shown = juce::String::fromUTF8 (name.sound.c_str());
        const auto found = std::find_if (entries.begin(), entries.end(),
                                         [&] (const ShapeFileEntry& e) { return e.name == shown; });
        ASSERT_NE (found, entries.end()) << name.sound;
        EXPECT_EQ (std::string (found->file.getFileNameWithoutExtension().toRawUTF8()), name.bytes);
        ASSERT_NE (found->shape, nullptr) << name.sound;
        EXPECT_EQ (found->shape->segmentCount(), 2);
    }
    const auto sets = listed();
    ASSERT_EQ (sets.size(), 1u);
    EXPECT_EQ (sets[0],
               (std::vector<juce::String>{juce::String::fromUTF8 (("Set" + fffd + "_0").c_str()),
                                          juce::String::fromUTF8 (("Set" + fffd + "_1").c_str())}));
}

TEST_F (ShapeLibraryFolder, SetsAreOrderedByTheSegmentCountOfTheirFirstShape)
{
    write ("X_0", 3);
    write ("Y_0", 2);
    const auto sets = listed();
    ASSERT_EQ (sets.size(), 2u);
    EXPECT_EQ (sets[0][0], "Y_0");
    EXPECT_EQ (sets[1][0], "X_0");
}

TEST (ShapeFileTimeText, HasNoColonAndUnpaddedDayAndHour)
{
    const juce::Time t (2026, 11, 3, 4, 5, 6, 0, true); // 3 Dec 2026 04:05:06 local
    EXPECT_EQ (makeShapeFileTimeText (t), "3 Dec 2026 4_05_06");
}

TEST_F (ShapeLibraryFolder, TwoSavesInOneSecondKeepBothSets)
{
    ShapeGenerator three;
    three.init();
    three.shapes.clear();
    for (int i = 0; i < 3; ++i)
        three.shapes.push_back (steps (i + 1));
    ShapeGenerator two;
    two.init();
    two.shapes.clear();
    for (int i = 0; i < 2; ++i)
        two.shapes.push_back (steps (4 + i));

    const juce::Time t (2026, 11, 13, 3, 6, 1, 0, true);
    const auto first = saveMorphSetFiles (three, folder, t);
    const auto second = saveMorphSetFiles (two, folder, t);
    ASSERT_EQ (first.size(), 3);
    ASSERT_EQ (second.size(), 2);
    const juce::String stamp = "Curve " + makeShapeFileTimeText (t) + "_";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (first[i].getFileName(), stamp + juce::String (i) + ".xml");
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (second[i].getFileName().endsWith ("_" + juce::String (i) + ".xml"));
        EXPECT_FALSE (first.contains (second[i]));
    }

    const auto sets = listed();
    ASSERT_EQ (sets.size(), 2u);
    EXPECT_EQ (sets[0].size(), 3u); // the first set, untouched: its "_0" has one segment
    EXPECT_EQ (sets[1].size(), 2u);
}

TEST (GridDivisionLadder, StepsAndWraps)
{
    struct Case
    {
        int value;
        bool fine;
        int next;
        int previous;
    };
    for (const auto& c : {Case{16, false, 24, 12}, Case{64, false, 2, 48}, Case{2, false, 3, 64},
                          Case{3, false, 4, 2}, Case{16, true, 17, 15}, Case{5, false, 6, 4}})
    {
        EXPECT_EQ (nextGridDivision (c.value, c.fine), c.next) << c.value;
        EXPECT_EQ (previousGridDivision (c.value, c.fine), c.previous) << c.value;
    }
}

TEST (GeneratorColour, GreysTintedByRow)
{
    EXPECT_EQ (generatorColour (-1).getARGB(), 0xFF8D8D8Du);
    EXPECT_EQ (generatorColour (20).getARGB(), 0xFF8D8D8Du);
    // Index 0: grey 146 moved 0.21 towards pure red: 146 + 109 x 0.21 = 168.9, 146 - 30.66.
    EXPECT_EQ (generatorColour (0).getARGB(), 0xFFA87373u);
    // Index 10: grey 85 moved 0.27 towards red: 85 + 170 x 0.27 = 130.9, 85 - 22.95.
    EXPECT_EQ (generatorColour (10).getARGB(), 0xFF823E3Eu);
}

TEST (SampleShape, EmptyShapeIsFlatZeroAndStepsLandOnTheirColumns)
{
    CurveBank bank;
    bank.build();
    std::vector<float> table (100, 7.0f);
    sampleShape (Shape(), &bank, table);
    for (float v : table)
        EXPECT_EQ (v, 0.0f);

    auto shape = steps (2, 0.25f);
    shape->segments[1].y0 = shape->segments[1].y1 = 0.75f;
    sampleShape (*shape, &bank, table);
    EXPECT_EQ (table[0], 0.25f);
    EXPECT_EQ (table[49], 0.25f);
    EXPECT_EQ (table[50], 0.75f);
    EXPECT_EQ (table[99], 0.75f);
}

TEST (BuiltInShapes, TwelveWellFormedShapes)
{
    for (int i = 0; i < builtInShapeCount; ++i)
    {
        auto shape = makeBuiltInShape (i);
        ASSERT_NE (shape, nullptr);
        EXPECT_EQ (shape->segments.front().x0, 0.0f);
        EXPECT_EQ (shape->segments.back().x1, 1.0f);
        for (const auto& s : shape->segments)
        {
            EXPECT_GE (s.y0, 0.0f);
            EXPECT_LE (s.y0, 1.0f);
            EXPECT_GE (s.b, 0.0f);
            EXPECT_LE (s.b, 1.0f);
        }
    }
    EXPECT_EQ (makeBuiltInShape (12), nullptr);
}
} // namespace shape_library_files_test
