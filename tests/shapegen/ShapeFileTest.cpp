/*
 * Covers saving and loading shapes in binary XML chunks: library folders per mode, round trips
 * through files and the clipboard, character references in values, and failures that must leave
 * files alone. The ShapeFiles fixture supplies a generator with two known shapes inside a
 * temporary home folder. Tests write through the generator or the free write functions and read
 * back with loadShapeFile or loadClipboardShape, comparing field by field.
 */
#include "ShapeTestHelpers.h"

#include "base/DataFolders.h"
#include "shapegen/ShapeFile.h"
#include "shapegen/ShapeGenerator.h"
#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>

namespace shape_file_test
{
// The first shape gets non-default curve values, SP and ST so that a round trip has to carry them.
// rebuildMorphPairs runs after the shapes change.
class ShapeFiles : public testing::Test
{
protected:
    ShapeFiles()
    {
        generator.clearShapes();
        generator.shapes.push_back (makeShape ({{0.0f, 0.25f}, {0.5f, 0.75f}, {1.0f, 0.125f}}));
        generator.shapes.push_back (makeFlatShape (0.5f));
        generator.shapes[0]->segments[0].a = 0.2f;
        generator.shapes[0]->segments[0].b = 0.9f;
        generator.shapes[0]->SP = 2.0f;
        generator.shapes[0]->ST = 0.25f;
        generator.rebuildMorphPairs();
    }

    // x positions and the ST, SP and LI fields must come back exactly. y and curve values may
    // differ by up to 1e-5.
    static void expectSameShape (const Shape& a, const Shape& b)
    {
        ASSERT_EQ (a.segmentCount(), b.segmentCount());
        for (int i = 0; i < a.segmentCount(); ++i)
        {
            const auto& s = a.segments[static_cast<size_t> (i)];
            const auto& t = b.segments[static_cast<size_t> (i)];
            EXPECT_EQ (s.x0, t.x0);
            EXPECT_NEAR (s.y0, t.y0, 1e-5f);
            EXPECT_NEAR (s.a, t.a, 1e-5f);
            EXPECT_NEAR (s.b, t.b, 1e-5f);
            EXPECT_EQ (s.x1, t.x1);
            EXPECT_NEAR (s.y1, t.y1, 1e-5f);
        }
        EXPECT_EQ (a.ST, b.ST);
        EXPECT_EQ (a.SP, b.SP);
        EXPECT_EQ (a.LI, b.LI);
    }

    TempHome home;
    ShapeGenerator generator;
};

TEST_F (ShapeFiles, LibraryFolderFollowsTheMode)
{
    const auto shapes = home.appData().getChildFile ("QORV/Shapes");
    // Mode 2 uses SEQ, mode 3 uses ENV and all other modes use LFO. Asking for a folder also
    // creates it, as the ENV check shows.
    EXPECT_EQ (getShapeLibraryFolder (2), shapes.getChildFile ("SEQ"));
    EXPECT_EQ (getShapeLibraryFolder (3), shapes.getChildFile ("ENV"));
    for (int mode : {0, 1, 4, 5, 6})
        EXPECT_EQ (getShapeLibraryFolder (mode), shapes.getChildFile ("LFO"));
    EXPECT_TRUE (shapes.getChildFile ("ENV").isDirectory());
    EXPECT_EQ (getClipboardShapeFile(), shapes.getChildFile ("Clipboard.xml"));
}

TEST_F (ShapeFiles, ShapeFileRoundTripsAsABinaryChunk)
{
    const auto file = getShapeLibraryFolder (generator.params->SG_MODE).getChildFile ("Wobble.shp");
    ASSERT_TRUE (generator.saveShapeFile (file, 0).wasOk());

    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    ASSERT_GT (data.getSize(), 9u);
    // The chunk starts with the four bytes "VC2!", which getXmlFromBinary below accepts, and ends
    // with a NUL byte. The length check requires at least one byte more than the nine counted
    // around the text.
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (data.getData()), 4), "VC2!");
    EXPECT_EQ (static_cast<const char*> (data.getData())[data.getSize() - 1], '\0');

    const auto root =
        juce::AudioProcessor::getXmlFromBinary (data.getData(), static_cast<int> (data.getSize()));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "OneShape");
    // The root tag is OneShape and it holds a Shape element.
    EXPECT_EQ (root->getFirstChildElement()->getTagName(), "Shape");

    const auto back = loadShapeFile (file);
    ASSERT_NE (back, nullptr);
    expectSameShape (*back, *generator.shapes[0]);

    // No temporary file is left beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
}

// Another writer may spell every character of a value as a character reference.
TEST_F (ShapeFiles, ValuesSpelledAsCharacterReferencesReadTheSame)
{
    const auto file = getShapeLibraryFolder (generator.params->SG_MODE).getChildFile ("Refs.xml");
    ASSERT_TRUE (generator.saveShapeFile (file, 0).wasOk());
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    // Skips the 4-byte magic and the 4-byte length, and drops the trailing NUL, which leaves the
    // XML text.
    const std::string plain (static_cast<const char*> (data.getData()) + 8, data.getSize() - 9);

    std::string spelled;
    bool quoted = false;
    // Inside each quoted attribute value, characters with even codes become decimal references and
    // those with odd codes become hex ones, so both forms are read. The quote marks stay as they
    // are.
    for (const char c : plain)
    {
        quoted = c == '"' ? ! quoted : quoted;
        if (quoted && c != '"')
            spelled += (c % 2 == 0 ? "&#" + std::to_string ((int)c)
                                   : "&#x" + juce::String::toHexString ((int)c).toStdString()) +
                       ";";
        else
            spelled += c;
    }
    // Fails if the text had no quoted value to rewrite.
    ASSERT_NE (spelled, plain);

    // Rebuilds the chunk in the same layout: magic, text length, text, NUL.
    juce::MemoryOutputStream chunk;
    chunk.write ("VC2!", 4);
    chunk.writeInt ((int)spelled.size());
    chunk.write (spelled.data(), spelled.size());
    chunk.writeByte (0);
    ASSERT_TRUE (file.replaceWithData (chunk.getData(), chunk.getDataSize()));

    const auto back = loadShapeFile (file);
    ASSERT_NE (back, nullptr);
    expectSameShape (*back, *generator.shapes[0]);
}

TEST_F (ShapeFiles, ClipboardRoundTrips)
{
    // A morph input of 1 makes the second, flat shape the current one, so that is the shape the
    // clipboard must hold.
    generator.params->SGC_GUI_CURRENT_IN[SGI_MORPH] = 1.0f;
    ASSERT_TRUE (generator.copyCurrentShapeToClipboard().wasOk());
    EXPECT_TRUE (home.appData().getChildFile ("QORV/Shapes/Clipboard.xml").existsAsFile());
    auto pasted = loadClipboardShape();
    ASSERT_NE (pasted, nullptr);
    expectSameShape (*pasted, *generator.shapes[1]);

    ASSERT_TRUE (generator.copyShapeToClipboard (0).wasOk());
    pasted = loadClipboardShape();
    ASSERT_NE (pasted, nullptr);
    expectSameShape (*pasted, *generator.shapes[0]);
}

// Indexes 2 and -1 fall outside the two shapes, so both saves fail before the file is touched, and
// its size and modification time stay the same.
TEST_F (ShapeFiles, BadIndexLeavesTheOldFileInPlace)
{
    const auto file = getShapeLibraryFolder (1).getChildFile ("Keep.shp");
    ASSERT_TRUE (generator.saveShapeFile (file, 1).wasOk());
    const auto before = file.getLastModificationTime();
    const auto size = file.getSize();

    EXPECT_TRUE (generator.saveShapeFile (file, 2).failed());
    EXPECT_TRUE (generator.saveShapeFile (file, -1).failed());
    EXPECT_EQ (file.getSize(), size);
    EXPECT_EQ (file.getLastModificationTime(), before);

    // A generator with no shapes fails both the current-shape save and the clipboard copy without
    // creating a clipboard file.
    ShapeGenerator empty;
    empty.clearShapes();
    EXPECT_TRUE (empty.saveCurrentShapeFile (file).failed());
    EXPECT_TRUE (empty.copyCurrentShapeToClipboard().failed());
    EXPECT_FALSE (getClipboardShapeFile().exists());
    ASSERT_NE (loadShapeFile (file), nullptr);
}

// Writing below a plain file fails. Writing onto a folder fails and leaves the folder in place.
TEST_F (ShapeFiles, UnwritablePlacesReportFailure)
{
    const auto blocker = getShapesFolder().getChildFile ("NotAFolder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_TRUE (generator.saveShapeFile (blocker.getChildFile ("Inside.shp"), 0).failed());

    const auto folder = getShapesFolder().getChildFile ("AFolder");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    EXPECT_TRUE (generator.saveShapeFile (folder, 0).failed());
    EXPECT_TRUE (folder.isDirectory());
}

// An empty shape still writes a file, but loading it gives no shape.
TEST_F (ShapeFiles, ShapeWithoutSegmentsWritesAnEmptyRoot)
{
    const auto file = getShapeLibraryFolder (1).getChildFile ("Empty.shp");
    ASSERT_TRUE (writeShapeFile (Shape(), file).wasOk());
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (loadShapeFile (file), nullptr);
}

// Only the root tag is checked: an unknown first child still loads, but any other root tag does
// not. A missing file, a default File and plain XML text without the binary header all give null.
TEST_F (ShapeFiles, RootDecidesFirstChildDoesNot)
{
    const auto folder = getShapeLibraryFolder (1);
    juce::XmlElement oddChild ("OneShape");
    oddChild.createNewChildElement ("Whatever")->createNewChildElement ("S0");
    ASSERT_TRUE (writeBinaryXmlFile (oddChild, folder.getChildFile ("a.shp")).wasOk());
    EXPECT_NE (loadShapeFile (folder.getChildFile ("a.shp")), nullptr);

    juce::XmlElement oddRoot ("TwoShapes");
    oddRoot.createNewChildElement ("Shape")->createNewChildElement ("S0");
    ASSERT_TRUE (writeBinaryXmlFile (oddRoot, folder.getChildFile ("b.shp")).wasOk());
    EXPECT_EQ (loadShapeFile (folder.getChildFile ("b.shp")), nullptr);

    EXPECT_EQ (loadShapeFile (folder.getChildFile ("missing.shp")), nullptr);
    EXPECT_EQ (loadShapeFile (juce::File()), nullptr);

    ASSERT_TRUE (folder.getChildFile ("text.shp")
                     .replaceWithText ("<OneShape><Shape><S0/></Shape></OneShape>"));
    EXPECT_EQ (loadShapeFile (folder.getChildFile ("text.shp")), nullptr);
}
} // namespace shape_file_test
