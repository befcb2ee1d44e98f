// Which structure document the rack reads: the built-in one, or an update document of the
// Updates folder, with the fall-backs for update files that cannot be used.

#include "StructureTestSupport.h"

#include "base/DataFolders.h"
#include "processor/StructureDocument.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace structure_document_test
{
namespace
{
// The file-name prefix of update documents; the fallback tests add "150.txt" to it, a number that
// the selection cases show is taken.
const juce::String prefix = "QORV Quellar_UPDATE_";

/** A small valid update document whose rack name tells which file was read. */
juce::String updateDocument (const juce::String& name)
{
    // The name goes into the rack name (PGUI's H) unescaped. The selection tests pass each file's
    // own name, so the rack name that `load` reports tells which file was read.
    return storedForm (
        *parsed ("<DFX><ALL_FX><PGUI SHO=\"1\" H=\"" + name + "\"/></ALL_FX></DFX>"));
}

// One folder layout: the update files to write and the file name `chooseUpdate` must return.
struct SelectionCase
{
    std::vector<const char*> files;
    // An empty string means no update is chosen and the built-in document is read.
    const char* chosen; // empty: the built-in document
};

// Gives gtest a readable parameter in failure messages, e.g. "[..._120.txt][..._150.txt] ->
// ..._150.txt".
std::ostream& operator<< (std::ostream& os, const SelectionCase& c)
{
    for (const auto* f : c.files)
        os << '[' << f << ']';
    // Tests the first character, since `chosen` is never null, only empty.
    return os << " -> " << (*c.chosen != 0 ? c.chosen : "built-in");
}
} // namespace

class UpdateSelection : public testing::TestWithParam<SelectionCase>
{
protected:
    TempHome home;
    juce::File folder = getUpdatesFolder();
};

TEST_P (UpdateSelection, PicksTheHighestNumberOnlyInsideItsRange)
{
    // Every file holds a valid document, so only its name and number can decide the choice.
    for (const auto* name : GetParam().files)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (updateDocument (name)));

    // With no usable update, the expectation takes an empty file name, matching the empty
    // `chosen`.
    const auto chosen = StructureDocument::chooseUpdate (folder);
    EXPECT_EQ (chosen.getFileName(), juce::String (GetParam().chosen));

    // What the rack then reads: the chosen file, or the built-in document.
    auto root = StructureDocument::load (folder);
    ASSERT_NE (root, nullptr);
    const auto* pgui = root->getFirstChildElement()->getChildByName ("PGUI");
    ASSERT_NE (pgui, nullptr);
    // "QORV Quellar" is the rack name of the built-in document, which stands in whenever nothing
    // is chosen.
    EXPECT_EQ (pgui->getStringAttribute ("H"),
               *GetParam().chosen != 0 ? juce::String (GetParam().chosen) : "QORV Quellar");
}

// The cases show the highest number wins only when it lies strictly between 100 and 200: 101 and
// 199 are taken, 099 and 200 are not. With 150 and 250 the result is the built-in document, not
// 150. The prefix must match case exactly, the extension must be .txt, and a leading space or
// trailing letters after the number still pass ("_ 130b").
INSTANTIATE_TEST_SUITE_P (
    Folder, UpdateSelection,
    testing::Values (
        SelectionCase{{"QORV Quellar_UPDATE_120.txt", "QORV Quellar_UPDATE_150.txt"},
                      "QORV Quellar_UPDATE_150.txt"},
        SelectionCase{{"QORV Quellar_UPDATE_150.txt", "QORV Quellar_UPDATE_250.txt"}, ""},
        SelectionCase{{"QORV Quellar_UPDATE_ReadMe.txt", "QORV Quellar_UPDATE_readme_130.txt"}, ""},
        // The number alone would win: the name is what rules it out.
        SelectionCase{{"QORV Quellar_UPDATE_120.txt", "QORV Quellar_UPDATE_150 README.txt"},
                      "QORV Quellar_UPDATE_120.txt"},
        SelectionCase{{"qorv quellar_UPDATE_140.txt"}, ""},
        SelectionCase{{"QORV Quellar_UPDATE_120.txt", "qorv quellar_UPDATE_140.txt"},
                      "QORV Quellar_UPDATE_120.txt"},
        SelectionCase{{"QORV Quellar_UPDATE_099.txt"}, ""},
        SelectionCase{{"QORV Quellar_UPDATE_101.txt"}, "QORV Quellar_UPDATE_101.txt"},
        SelectionCase{{"QORV Quellar_UPDATE_199.txt"}, "QORV Quellar_UPDATE_199.txt"},
        SelectionCase{{"QORV Quellar_UPDATE_200.txt"}, ""},
        SelectionCase{{"QORV Quellar_UPDATE_ 130b.txt"}, "QORV Quellar_UPDATE_ 130b.txt"},
        SelectionCase{{"QORV Quellar_UPDATE_-150.txt"}, ""},
        SelectionCase{{"QORV Quellar_UPDATE_99999999999999999999.txt"}, ""},
        SelectionCase{{"QORV Quellar_UPDATE_150.xml"}, ""}, SelectionCase{{}, ""}));

// The expectations show -1 for names that do not fit the pattern, and 0 when the prefix fits but
// no digits follow it.
TEST (UpdateNumber, ReadsTheLeadingNumberAfterThePrefix)
{
    const auto number = [] (const char* name)
    { return StructureDocument::updateNumber (juce::File ("/tmp").getChildFile (name)); };
    EXPECT_EQ (number ("QORV Quellar_UPDATE_150.txt"), 150);
    EXPECT_EQ (number ("QORV Quellar_UPDATE_099.txt"), 99);
    EXPECT_EQ (number ("QORV Quellar_UPDATE_x.txt"), 0);
    EXPECT_EQ (number ("QORV Quellar_UPDATE_150_ReadMe.txt"), -1);
    EXPECT_EQ (number ("QORV Quellar_update_150.txt"), -1);
    EXPECT_EQ (number ("Quellar_UPDATE_150.txt"), -1);
}

class UpdateFallback : public testing::Test
{
protected:
    TempHome home;
    juce::File folder = getUpdatesFolder();
    // Number 150 is inside the accepted range, so each failure seen here comes from the content
    // and not from the name.
    juce::File update = folder.getChildFile (prefix + "150.txt");

    /** The rack name of what `load` returns. */
    juce::String loadedName()
    {
        auto root = StructureDocument::load (folder);
        // Separate markers for a null result and a missing PGUI keep a broken load apart from a
        // wrong rack name.
        if (root == nullptr || root->getFirstChildElement() == nullptr)
            return "(nothing)";
        if (const auto* pgui = root->getFirstChildElement()->getChildByName ("PGUI"))
            return pgui->getStringAttribute ("H");
        return "(no PGUI)";
    }
};

TEST_F (UpdateFallback, ReadsAGoodUpdate)
{
    ASSERT_TRUE (update.replaceWithText (updateDocument ("Update")));
    EXPECT_EQ (loadedName(), "Update");
}

TEST_F (UpdateFallback, NamesWithMarkupCharactersComeThrough)
{
    // Ampersand, angle brackets, both quote kinds and a non-ASCII UTF-8 character must survive the
    // stored form and decoding unchanged.
    const auto name = juce::String::fromUTF8 ("Lo & Hi <\"1\"> 'dB' \xe2\x82\xac");
    // Built through XmlElement rather than `updateDocument`, so the markup characters are escaped
    // by the writer.
    juce::XmlElement root ("DFX");
    auto* pgui = root.createNewChildElement ("ALL_FX")->createNewChildElement ("PGUI");
    pgui->setAttribute ("SHO", "1");
    pgui->setAttribute ("H", name);
    ASSERT_TRUE (update.replaceWithText (storedForm (root)));
    EXPECT_EQ (loadedName(), name);
}

TEST_F (UpdateFallback, UnusableUpdatesGiveTheBuiltInDocument)
{
    // In order: empty text, text that is not Base64, a trailing line end, Base64 that is not a
    // chunk, a wrong root tag, and a cut-off text. Each must lead to the built-in document.
    const juce::String cases[] = {
        "",
        "not Base64 at all",
        updateDocument ("Update") + "\n", // the Base64 reader takes no line end
        juce::Base64::toBase64 ("plain text, no chunk"),
        storedForm (*parsed ("<NOTDFX><ALL_FX><PGUI SHO=\"1\" H=\"Other\"/></ALL_FX></NOTDFX>")),
        updateDocument ("Update").substring (0, 40),
    };
    for (const auto& text : cases)
    {
        ASSERT_TRUE (update.replaceWithText (text));
        EXPECT_EQ (loadedName(), "QORV Quellar") << text.substring (0, 60);
    }
}

TEST_F (UpdateFallback, AnOversizedUpdateIsNotRead)
{
    auto text = updateDocument ("Update");
    juce::MemoryOutputStream big;
    // Writes one byte more than `maxUpdateFileSize`, the smallest size that must be refused.
    while (big.getDataSize() <= (size_t)StructureDocument::maxUpdateFileSize)
        big << "A";
    ASSERT_TRUE (update.replaceWithText (big.toString()));
    EXPECT_EQ (loadedName(), "QORV Quellar");
}

TEST (StructureDecoding, BoundsTheNestingBeforeParsing)
{
    // Each opening tag holds a '>' inside a quoted value, so the depth count must not end a tag
    // there.
    const auto nested = [] (int depth)
    {
        std::string xml;
        for (int i = 0; i < depth; ++i)
            xml += "<a x=\"1>2\">";
        for (int i = 0; i < depth; ++i)
            xml += "</a>";
        return juce::String (xml);
    };

    // Lays out by hand the chunk that copyXmlToBinary writes: "VC2!", the text length, the UTF-8
    // text and a terminating zero, then Base64. Very deep text reaches `decode` without ever
    // building an XmlElement tree of that depth.
    const auto encode = [] (const juce::String& xml)
    {
        juce::MemoryOutputStream chunk;
        const auto utf8 = xml.toRawUTF8();
        const auto n = (uint32_t)std::strlen (utf8);
        chunk.write ("VC2!", 4);
        chunk.writeInt ((int)n);
        chunk.write (utf8, n);
        chunk.writeByte (0);
        return juce::Base64::toBase64 (chunk.getData(), chunk.getDataSize());
    };

    // The limit is inclusive: exactly `maxNestingDepth` levels decode, one more is refused.
    EXPECT_NE (StructureDocument::decode (encode (nested (StructureDocument::maxNestingDepth))),
               nullptr);
    EXPECT_EQ (StructureDocument::decode (encode (nested (StructureDocument::maxNestingDepth + 1))),
               nullptr);

    // Deep enough to exhaust the stack of a recursive parser: refused, not parsed.
    EXPECT_EQ (StructureDocument::decode (encode (nested (200000))), nullptr);

    // Self-closing elements, comments and processing instructions do not nest.
    juce::String flat = "<?xml version=\"1.0\"?><r><!-- <a><a><a> -->";
    // Only `r` stays open, so the depth stays 1 despite 200 elements, a quoted '<' and tags inside
    // the comment.
    for (int i = 0; i < 100; ++i)
        flat << "<b/><c x='<'/>";
    flat << "</r>";
    EXPECT_NE (StructureDocument::decode (encode (flat)), nullptr);
}

TEST (StructureDecoding, TheBuiltInDocumentHasItsLayout)
{
    const auto root = StructureDocument::decode (StructureDocument::builtInText());
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("DFX"));
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* all = root->getFirstChildElement();
    EXPECT_TRUE (all->hasTagName ("ALL_FX"));

    // Joined into one string, so a failure shows the whole order at once.
    juce::StringArray order;
    for (const auto* child : all->getChildIterator())
        order.add (child->getTagName());
    EXPECT_EQ (order.joinIntoString (" "),
               "SG_BACK SG_FRONT SG_PLAQUE SG_PLAQUE2 SG_SUPERFORM1 SG_SUPERFORM2 SG_SUPERFORM3 "
               "FXC SGC PGUI");
}
} // namespace structure_document_test
