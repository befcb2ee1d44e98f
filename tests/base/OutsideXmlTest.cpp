#include "base/OutsideXml.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <string>

namespace outside_xml_test
{
namespace
{
const std::string ours =
    R"(<PRESET><Preset_Data SHO="1" LP="A"><PR1 HS="0"/></Preset_Data></PRESET>)";

std::string repeated (const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

/** The nesting limit of our preset, state and shape readers. */
constexpr int depth = 64;

std::unique_ptr<juce::XmlElement> parseBytes (const std::string& text)
{
    return OutsideXml::parse (text.data(), text.size(), depth);
}
} // namespace

class OutsideXmlForms : public testing::TestWithParam<hostilexml::Form>
{
};

TEST_P (OutsideXmlForms, DeclarationsAreRefusedAndEverythingElseParses)
{
    const auto& form = GetParam();
    const auto text = hostilexml::apply (form, ours);
    EXPECT_EQ (parseBytes (text) != nullptr, form.loads) << text;

    const auto chunk = hostilexml::chunkOf (text);
    EXPECT_EQ (OutsideXml::parseBinaryChunk (chunk.getData(), chunk.getSize(), depth) != nullptr,
               form.loads);
}

INSTANTIATE_TEST_SUITE_P (Forms, OutsideXmlForms, testing::ValuesIn (hostilexml::forms()),
                          [] (const testing::TestParamInfo<hostilexml::Form>& info)
                          { return std::string (info.param.name); });

struct ScanCase
{
    const char* name;
    std::string text;
    bool declaration;
};

class DeclarationScan : public testing::TestWithParam<ScanCase>
{
};

TEST_P (DeclarationScan, FindsDeclarationsOnlyOutsideClosedCommentsAndCdata)
{
    const auto& c = GetParam();
    EXPECT_EQ (OutsideXml::holdsDeclaration (c.text.data(), c.text.size()), c.declaration)
        << c.text;
}

// Where sections end decides what they hide: the cases below are the edges of that.
INSTANTIATE_TEST_SUITE_P (
    Cases, DeclarationScan,
    testing::Values (ScanCase{"Plain", ours, false},
                     ScanCase{"Entity", "<r/><!ENTITY a 'b'>", true},
                     ScanCase{"MixedCase", "<!DocType r><r/>", true},
                     ScanCase{"CutShortIsNoDeclaration", "<r/><!DOCTYP", false},
                     ScanCase{"AfterAClosedComment", "<!-- x --><!DOCTYPE r><r/>", true},
                     // A comment that never ends hides nothing: a parser that runs out inside it
                     // may already have looked right behind its opening.
                     ScanCase{"InAnOpenComment", "<!--<!DOCTYPE r [<!ENTITY a 'b'>]><r/>", true},
                     ScanCase{"InAnOpenCdataSection", "<r><![CDATA[<!ENTITY a 'b'></r>", true},
                     ScanCase{"InAnOpenInstruction", "<?<!DOCTYPE r><r/>", true},
                     ScanCase{"CommentEndInsideTheOpening", "<!-->", false},
                     ScanCase{"CommentEndOverlappingTheOpening", "<!--><!DOCTYPE r>", true},
                     ScanCase{"CdataEndClosesIt", "<r><![CDATA[ ]]><!ENTITY a 'b'></r>", true},
                     ScanCase{"CommentInsideAnInstructionHidesNothing",
                              "<?app <!-- ?><!DOCTYPE r [<!ENTITY a 'b'>]><r/> -->", true},
                     ScanCase{"CommentInsideAnAttributeHidesNothing",
                              "<r a='<!--'><!DOCTYPE r [<!ENTITY a 'b'>]></r><x b='-->'/>", true},
                     ScanCase{"QuotedGreaterThanKeepsTheTagOpen",
                              "<r a='>' b='<!-- '/><!ENTITY x 'y'><s c='-->'/>", true},
                     ScanCase{"DeclarationInAnAttribute", "<r a='<!DOCTYPE'/>", true},
                     ScanCase{"LessThanInAnAttributeIsNoDeclaration", "<r x='<' y=\"<\"/>", false},
                     // Each opening would search the rest of the text again if a missing end were
                     // not remembered.
                     ScanCase{"ManyOpenSectionsAreSearchedOnce",
                              repeated ("<!-- ><![CDATA[ ><? >", 40000), false},
                     ScanCase{"TextAfterAZeroByteIsNotRead",
                              std::string ("<r/>") + '\0' + "<!DOCTYPE r [<!ENTITY a 'b'>]>",
                              false}),
    [] (const testing::TestParamInfo<ScanCase>& info) { return std::string (info.param.name); });

TEST (OutsideXmlText, PredefinedEntitiesAndCharacterReferencesDecode)
{
    const auto root = OutsideXml::parse (
        juce::String (
            R"(<r n="Tom &amp; Jerry &lt;Live&gt; &quot;1&quot; &apos;2&apos; &#38;&#x26;&#233;">)"
            R"(a &lt; b</r>)"),
        depth);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("n"),
               juce::String::fromUTF8 ("Tom & Jerry <Live> \"1\" '2' &&\xc3\xa9"));
    EXPECT_EQ (root->getAllSubText(), "a < b");

    // What our writer makes of such a name comes back whole.
    juce::XmlElement written ("r");
    const auto name = juce::String::fromUTF8 ("<\"&'>\xe2\x82\xac");
    written.setAttribute ("n", name);
    const auto back = OutsideXml::parse (written.toString(), depth);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getStringAttribute ("n"), name);
}

TEST (OutsideXmlText, TextThatIsNotUtf8IsRefused)
{
    struct Case
    {
        std::string text;
        bool decodable;
    };
    const Case cases[] = {
        {"<r a=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\"/>", true},
        {"<r a=\"\xf4\x8f\xbf\xbf\"/>", true},        // U+10FFFF, the last code point
        {"<r a=\"\xf4\x90\x80\x80\"/>", false},       // above U+10FFFF
        {"<r a=\"\x80\"/>", false},                   // a continuation byte alone
        {"<r a=\"\xe2\x82\"/>", false},               // cut short by markup
        {"<r a=\"\xf8\x88\x80\x80\x80\"/>", false},   // five bytes
        {"<r a=\"\xc0\xbc\"/>", false},               // "<" in two bytes
        {"<r a=\"\xe0\x80\xbc\"/>", false},           // "<" in three bytes
        {"<r a=\"\xf0\x8f\xbf\xbf\"/>", false},       // U+FFFF in four bytes
        {"<r a=\"\xed\xa0\x80\"/>", false},           // U+D800, the first surrogate
        {"<r a=\"\xed\xbf\xbf\"/>", false},           // U+DFFF, the last surrogate
        {"<r a=\"\xed\x9f\xbf\"/>", true},            // U+D7FF, just below them
        {"<r a=\"\xee\x80\x80\"/>", true},            // U+E000, just above them
        {std::string ("<r/>\xf0\x9f\x8e", 7), false}, // cut short by the end
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (OutsideXml::isDecodableUtf8 (c.text.data(), c.text.size()), c.decodable)
            << c.text;
        EXPECT_EQ (parseBytes (c.text) != nullptr, c.decodable) << c.text;
    }

    // The length given is the end, whatever lies behind it.
    const std::string cut = "<r/>\xe2\x82\xac";
    EXPECT_FALSE (OutsideXml::isDecodableUtf8 (cut.data(), cut.size() - 1));
    EXPECT_TRUE (OutsideXml::isDecodableUtf8 (cut.data(), cut.size()));
}

TEST (OutsideXmlChunk, ReadsTheTextAsJuceDoes)
{
    const auto chunk = hostilexml::chunkOf (ours);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    const auto root = OutsideXml::parseBinaryChunk (bytes, chunk.getSize(), depth);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "PRESET");

    // Not ours, too short, a length of zero or one that reads negative: nothing.
    EXPECT_EQ (OutsideXml::parseBinaryChunk (bytes, 8, depth), nullptr);
    EXPECT_EQ (OutsideXml::parseBinaryChunk (nullptr, 100, depth), nullptr);
    juce::MemoryBlock other (chunk);
    other[0] = 'X';
    EXPECT_EQ (OutsideXml::parseBinaryChunk (other.getData(), other.getSize(), depth), nullptr);
    for (const uint32_t declared : {0u, 0x80000000u, 0xffffffffu})
    {
        juce::MemoryBlock lying (chunk);
        lying.copyFrom (&declared, 4, 4);
        EXPECT_EQ (OutsideXml::parseBinaryChunk (lying.getData(), lying.getSize(), depth), nullptr)
            << declared;
    }

    // A declared length beyond the data is cut to the data; a declaration behind the declared
    // length is not part of the document.
    juce::MemoryBlock longer (chunk);
    const uint32_t huge = 0x7fffffff;
    longer.copyFrom (&huge, 4, 4);
    EXPECT_NE (OutsideXml::parseBinaryChunk (longer.getData(), longer.getSize(), depth), nullptr);

    auto trailing = hostilexml::chunkOf (ours + hostilexml::givenDeclaration);
    const auto ownLength = (uint32_t)ours.size();
    trailing.copyFrom (&ownLength, 4, 4);
    EXPECT_NE (OutsideXml::parseBinaryChunk (trailing.getData(), trailing.getSize(), depth),
               nullptr);
}
} // namespace outside_xml_test
