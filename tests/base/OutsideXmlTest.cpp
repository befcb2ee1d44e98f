#include "base/OutsideXml.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace outside_xml_test
{
namespace
{
const std::string ours =
    R"(<PRESET><Preset_Data SHO="1" LP="A"><PR1 HS="0"/></Preset_Data></PRESET>)";

using hostilexml::repeated;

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

    // References to the last character, the replacement character and characters of one to four
    // bytes, and around the surrogates; in content too.
    const auto edges = OutsideXml::parse (
        juce::String (R"(<r n="&#x10FFFF;&#xFFFD;&#65;&#x1F600;&#xD7FF;&#57344;">&#1114111;</r>)"),
        depth);
    ASSERT_NE (edges, nullptr);
    const auto expected = juce::String::fromUTF8 ("\xf4\x8f\xbf\xbf\xef\xbf\xbd"
                                                  "A\xf0\x9f\x98\x80\xed\x9f\xbf\xee\x80\x80");
    EXPECT_EQ (edges->getStringAttribute ("n"), expected);
    EXPECT_EQ (edges->getAllSubText(), juce::String::fromUTF8 ("\xf4\x8f\xbf\xbf"));
}

// JUCE on Windows hands each UTF-16 half of a character typed from the keyboard to the editor as
// a character of its own, and JUCE's writer writes each as a reference: a name or text holding
// halves, paired, alone or in the wrong order, comes back exactly as it was written, in an
// attribute and in content.
TEST (OutsideXmlText, SurrogateHalvesComeBackAsTheWriterWroteThem)
{
    const auto text = [] (std::initializer_list<juce::juce_wchar> characters)
    {
        std::vector<juce::juce_wchar> codes (characters);
        codes.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (codes.data()));
    };
    const juce::String names[] = {
        text ({'P', 'a', 'd', ' ', 0xd83d, 0xde00}), // U+1F600 as two halves
        text ({'P', 'a', 'd', ' ', 0xd83d}),         // a lone first half
        text ({0xde00, 'x', 0xdfff}),                // lone second halves
        text ({0xdc00, 0xd800}),                     // a pair in the wrong order
        text ({0xd800, 0xdbff, 0xdc00, 0xdfff, 0xd7ff, 0xe000, 0x1f600}),
    };
    for (const auto& name : names)
    {
        juce::XmlElement written ("PRESET");
        auto* data = written.createNewChildElement ("Preset_Data");
        data->setAttribute ("LP", name);
        data->addTextElement (name);
        const auto document = written.toString();

        const auto back = OutsideXml::parse (document, depth);
        ASSERT_NE (back, nullptr) << document;
        const auto* backData = back->getChildByName ("Preset_Data");
        ASSERT_NE (backData, nullptr) << document;
        EXPECT_EQ (backData->getStringAttribute ("LP"), name) << document;
        EXPECT_EQ (backData->getAllSubText(), name) << document;
        EXPECT_EQ (back->toString(), document);
    }

    // The form such a name is saved in.
    juce::XmlElement padded ("r");
    padded.setAttribute ("LP", names[0]);
    EXPECT_TRUE (padded.toString (juce::XmlElement::TextFormat().withoutHeader())
                     .contains ("LP=\"Pad &#55357;&#56832;\""));
}

struct ReferenceCase
{
    const char* name;
    std::string text;
    bool refused;
};

class CharacterReferences : public testing::TestWithParam<ReferenceCase>
{
};

// A numeric reference is read as JUCE's parser reads it: a document is refused when one that the
// parser decodes names a value above U+10FFFF; every other document is the parser's own tree,
// zero dropped and a surrogate held as the UTF-16 half it is.
TEST_P (CharacterReferences, ThatNameNoCharacterAreRefusedAsTheParserReadsThem)
{
    const auto& c = GetParam();
    const auto root = parseBytes (c.text);
    if (c.refused)
    {
        EXPECT_EQ (root, nullptr) << c.text;
        return;
    }
    ASSERT_NE (root, nullptr) << c.text;
    const auto own = juce::parseXML (juce::String::fromUTF8 (c.text.data(), (int)c.text.size()));
    ASSERT_NE (own, nullptr) << c.text;
    EXPECT_TRUE (root->isEquivalentTo (own.get(), false)) << c.text;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, CharacterReferences,
    testing::Values (
        ReferenceCase{"Reported", "<r n=\"x/" + repeated ("&#x400041;", 4) + "\"/>", true},
        ReferenceCase{"AboveTheLastHex", "<r n=\"&#x110000;\"/>", true},
        ReferenceCase{"AboveTheLastDecimal", "<r n=\"&#1114112;\"/>", true},
        ReferenceCase{"UpperCaseX", "<r n=\"&#X110000;\"/>", true},
        // JUCE's writer writes each UTF-16 half a keyboard hands over as a reference of its own.
        ReferenceCase{"FirstSurrogate", "<r n=\"&#xd800;\"/>", false},
        ReferenceCase{"LastSurrogate", "<r n=\"&#57343;\"/>", false},
        ReferenceCase{"SurrogatePairAsTwoHalves", "<r LP=\"Pad &#55357;&#56832;\"/>", false},
        ReferenceCase{"LoneHalves", "<r n=\"&#56832;a&#55357;\"/>", false},
        ReferenceCase{"SurrogateUpperCaseX", "<r n=\"&#XDBFF;&#xDc00;\"/>", false},
        ReferenceCase{"SurrogateLeadingZeros", "<r n=\"&#x0000D83D;&#000000056832;\"/>", false},
        ReferenceCase{"SurrogatesInContent", "<r>&#55357;&#56832;&#xD800;</r>", false},
        // 2^32 + 0xD800: cut to a surrogate.
        ReferenceCase{"DecimalPast32BitsToASurrogate", "<r n=\"&#4295022592;\"/>", false},
        // The parser drops a zero, as it always has.
        ReferenceCase{"Zero", "<r n=\"a&#0;b\"/>", false},
        ReferenceCase{"ZeroHex", "<r n=\"a&#x0000;b\"/>", false},
        ReferenceCase{"NoHexDigits", "<r n=\"a&#x;b\"/>", false},
        ReferenceCase{"InContent", "<r>a&#x110000;</r>", true},
        // The parser takes eight hexadecimal or twelve decimal digits, leading zeros counted,
        // and steps over the character after them.
        ReferenceCase{"EightHexDigits", "<r n=\"&#x0010FFFF;\"/>", false},
        ReferenceCase{"EightHexDigitsAbove", "<r n=\"&#x00110000;\"/>", true},
        ReferenceCase{"NineHexDigitsReadAsEight", "<r n=\"&#x0010FFFF1;\"/>", false},
        ReferenceCase{"TenHexDigitsReadAsEightZeros", "<r n=\"&#x0000000041;\"/>", false},
        ReferenceCase{"TwelveDecimalDigits", "<r n=\"&#000001114111;\"/>", false},
        ReferenceCase{"ThirteenDecimalDigitsReadAsTwelve", "<r n=\"&#0000011141110;\"/>", false},
        ReferenceCase{"TwelveDecimalDigitsAbove", "<r n=\"&#111411200000;\"/>", true},
        // 2^32 + 65: the parser cuts it to "A", a character.
        ReferenceCase{"DecimalPast32Bits", "<r n=\"&#4294967361;\"/>", false},
        // 2^32 + 0x110000: cut, it is still no character.
        ReferenceCase{"DecimalPast32BitsAbove", "<r n=\"&#4296081408;\"/>", true},
        // After the first digit the parser takes any character by its distance from "0".
        ReferenceCase{"LetterAsADigit", "<r n=\"&#1a;\"/>", false},
        ReferenceCase{"PunctuationAsANegativeDigit", "<r n=\"&#1!;\"/>", true},
        // A hexadecimal reference ends at any character that is no digit, without a ";".
        ReferenceCase{"HexEndedByABlank", "<r n=\"&#x110000 \"/>", true},
        // Only what the parser reads: not comments, CDATA sections, processing instructions or
        // what follows the root; but the elements of an entity name are read.
        ReferenceCase{"InAComment", "<r><!-- &#0; &#x110000; --></r>", false},
        ReferenceCase{"InACommentInATag", "<r <!-- &#0; --> n=\"1\"/>", false},
        ReferenceCase{"InACdataSection", "<r><![CDATA[&#0;&#xd800;]]></r>", false},
        ReferenceCase{"InAProcessingInstruction", "<r><?p &#0;?></r>", false},
        ReferenceCase{"AfterTheRoot", "<r/>&#0;", false},
        ReferenceCase{"InAnEntityName", "<r>&<a n='&#1114112000000'/>;</r>", true}),
    [] (const testing::TestParamInfo<ReferenceCase>& info)
    { return std::string (info.param.name); });

namespace
{
/** True when `bytes` hold what no value up to U+10FFFF is written as: where the parser wrote a
    reference's value above the last character. A surrogate's three bytes (JUCE's string writes
    it like any other value below U+10000) are no such thing. */
bool holdsValueAboveTheLastCharacter (const char* bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    const size_t size = std::strlen (bytes);
    for (size_t i = 0; i < size;)
    {
        const size_t length = p[i] >= 0xf0 ? 4 : p[i] >= 0xe0 ? 3 : p[i] >= 0xc0 ? 2 : 1;
        const bool surrogate =
            p[i] == 0xed && i + 2 < size && (p[i + 1] & 0xe0) == 0xa0 && (p[i + 2] & 0xc0) == 0x80;
        if (! surrogate && ! OutsideXml::isDecodableUtf8 (bytes + i, std::min (length, size - i)))
            return true;
        i += length;
    }
    return false;
}

/** True when a string of the tree (an attribute value or a text) holds such a value. */
bool holdsUndecodableText (const juce::XmlElement& e)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
        if (holdsValueAboveTheLastCharacter (e.getAttributeValue (i).toRawUTF8()))
            return true;
    for (auto* child : e.getChildIterator())
        if (holdsUndecodableText (*child))
            return true;
    return false;
}
} // namespace

/** A document pieced together at random from references and the markup around which the parser
    does or does not decode them. */
std::string piecedDocument (std::mt19937& random)
{
    static const auto pieces = juce::StringArray::fromTokens (
        "&#x110000;|&#X10FFFF;|&#x10ffff;|&#0;|&#x;|&#55296;|&#xDFFF;|&#65;|&#1a;|&#1!;|"
        "&#x00000000041;|&#0000001114112;|&#4294967361;|&#x110000|&#1|;|&amp;|"
        "<a>|</a>|<a n=\"|<a n='|\"|'|\">|'/>|<!--|-->|<![CDATA[|]]>|&<a n='|<?p |?>| |t",
        "|", "");
    std::string text = "<r>";
    const int count = 1 + (int)(random() % 16);
    for (int i = 0; i < count; ++i)
        text += pieces[(int)(random() % (unsigned)pieces.size())].toStdString();
    return text + repeated ("</a>", (int)(random() % 6)) + "</r>";
}

// Documents pieced together from references and the markup around which the parser does or does
// not decode them: wherever the parser's tree holds a value above the last character, the
// document is refused, and every document let through is the parser's own tree, surrogates
// included. (Only documents the parser can be followed through to their end are parsed: the
// others would hang or crash it.)
TEST (CharacterReferencesAgainstTheParser, EveryTreeWithAValueAboveTheLastCharacterIsRefused)
{
    std::mt19937 random (2026);

    int refusedTrees = 0, sameTrees = 0;
    for (int round = 0; round < 4000; ++round)
    {
        const auto text = piecedDocument (random);

        if (! OutsideXml::nestsWithin (text.data(), text.size(), 1000))
            continue;
        const auto own = juce::parseXML (juce::String::fromUTF8 (text.data(), (int)text.size()));
        const auto root = parseBytes (text);
        if (own != nullptr && holdsUndecodableText (*own))
        {
            ++refusedTrees;
            EXPECT_EQ (root, nullptr) << text;
        }
        if (root != nullptr)
        {
            ++sameTrees;
            ASSERT_NE (own, nullptr) << text;
            EXPECT_TRUE (root->isEquivalentTo (own.get(), false)) << text;
        }
    }
    // Enough of both to mean something.
    EXPECT_GT (refusedTrees, 200);
    EXPECT_GT (sameTrees, 200);
}

struct ReplacedReferenceCase
{
    const char* name;
    std::string text;
    std::string readAs; ///< a document of the tree it reads as; empty when it is still refused
};

class ReplacedReferences : public testing::TestWithParam<ReplacedReferenceCase>
{
};

// A reader that asks for it reads a reference to a value above U+10FFFF as U+FFFD, spelled as the
// parser reads it (decimal or hexadecimal, "x" or "X", leading zeros, digits past 32 bits, ended
// without ";"), in attribute values and content alike, and the rest of the document as it is.
// What the gate refuses for other reasons it still refuses, and so it does a reference the parser
// reads out of an unknown entity's name, which stands nowhere in the document.
TEST_P (ReplacedReferences, ReadAsTheReplacementCharacter)
{
    const auto& c = GetParam();
    const auto root = OutsideXml::parse (c.text.data(), c.text.size(), depth,
                                         OutsideXml::OutOfRangeReferences::replace);
    EXPECT_EQ (parseBytes (c.text), nullptr) << c.text << ": refused when asked to";
    if (c.readAs.empty())
    {
        EXPECT_EQ (root, nullptr) << c.text;
        return;
    }
    ASSERT_NE (root, nullptr) << c.text;
    const auto expected =
        juce::parseXML (juce::String::fromUTF8 (c.readAs.data(), (int)c.readAs.size()));
    ASSERT_NE (expected, nullptr) << c.readAs;
    EXPECT_TRUE (root->isEquivalentTo (expected.get(), false))
        << c.text << " read as " << root->toString (juce::XmlElement::TextFormat().singleLine())
        << ", not as " << c.readAs;

    // The chunk reader asks the same way.
    const auto chunk = hostilexml::chunkOf (c.text);
    const auto fromChunk = OutsideXml::parseBinaryChunk (chunk.getData(), chunk.getSize(), depth,
                                                         OutsideXml::OutOfRangeReferences::replace);
    ASSERT_NE (fromChunk, nullptr) << c.text;
    EXPECT_TRUE (fromChunk->isEquivalentTo (expected.get(), false)) << c.text;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ReplacedReferences,
    testing::Values (
        ReplacedReferenceCase{"SavedName", R"(<P><D LP="Pad &#2097151;" GUIH="445"/></P>)",
                              R"(<P><D LP="Pad &#xfffd;" GUIH="445"/></P>)"},
        ReplacedReferenceCase{"Reported", "<r n=\"x/" + repeated ("&#x400041;", 4) + "\"/>",
                              "<r n=\"x/" + repeated ("&#65533;", 4) + "\"/>"},
        ReplacedReferenceCase{"Hex", "<r n=\"a&#x110000;b\"/>", "<r n=\"a&#65533;b\"/>"},
        ReplacedReferenceCase{"UpperCaseX", "<r n=\"&#X1FFFFF;\"/>", "<r n=\"&#65533;\"/>"},
        ReplacedReferenceCase{"LowerCaseHexDigits", "<r n=\"&#x3fffff;\"/>", "<r n=\"&#65533;\"/>"},
        ReplacedReferenceCase{"HexLeadingZeros", "<r n=\"&#x00110000;\"/>", "<r n=\"&#65533;\"/>"},
        ReplacedReferenceCase{"DecimalLeadingZeros", "<r n=\"&#000001114112;\"/>",
                              "<r n=\"&#65533;\"/>"},
        ReplacedReferenceCase{"DecimalPast32Bits", "<r n=\"&#4296081408;\"/>",
                              "<r n=\"&#65533;\"/>"},
        ReplacedReferenceCase{"PunctuationAsANegativeDigit", "<r n=\"&#1!;\"/>",
                              "<r n=\"&#65533;\"/>"},
        // The parser steps over the character that ends the digits: so does the replacement.
        ReplacedReferenceCase{"HexEndedByABlank", "<r n=\"a&#x110000 b\"/>",
                              "<r n=\"a&#65533;b\"/>"},
        ReplacedReferenceCase{"HexEndedByTheQuote", "<r n=\"&#x110000\" m=\"1\"/>", ""},
        ReplacedReferenceCase{"InContent", "<r>a&#x110000;<c/>b&#1114112;</r>",
                              "<r>a&#65533;<c/>b&#65533;</r>"},
        // Surrogate halves, zero and characters read as they always did beside them.
        ReplacedReferenceCase{"AmongOthers", "<r n=\"&#55357;&#2097151;&#56832;&#0;&#233;&amp;\"/>",
                              "<r n=\"&#55357;&#65533;&#56832;&#233;&amp;\"/>"},
        // Only what the parser decodes: a comment keeps its text and is dropped as always.
        ReplacedReferenceCase{"BesideAComment", "<r n=\"&#x110000;\"><!-- &#x110000; --></r>",
                              "<r n=\"&#65533;\"/>"},
        ReplacedReferenceCase{"InAnEntityName", "<r>&<a n='&#1114112000000'/>;</r>", ""},
        ReplacedReferenceCase{"WithADeclaration", "<!DOCTYPE r><r n=\"&#x110000;\"/>", ""},
        ReplacedReferenceCase{"TooDeep",
                              "<r n=\"&#x110000;\">" + hostilexml::nestedPast ("<a>") + "</r>", ""},
        ReplacedReferenceCase{"NotWellFormed", "<r n=\"&#x110000;\"><a></r>", ""}),
    [] (const testing::TestParamInfo<ReplacedReferenceCase>& info)
    { return std::string (info.param.name); });

// Pieced together as above: a document that loads without replacing loads alike with it, and what
// replacing lets through holds no value above the last character.
TEST (CharacterReferencesAgainstTheParser, ReplacingChangesOnlyWhatWouldBeRefused)
{
    std::mt19937 random (2027);

    int replacedTrees = 0, sameTrees = 0;
    for (int round = 0; round < 4000; ++round)
    {
        const auto text = piecedDocument (random);

        const auto refused = parseBytes (text);
        const auto replaced = OutsideXml::parse (text.data(), text.size(), depth,
                                                 OutsideXml::OutOfRangeReferences::replace);
        if (refused != nullptr)
        {
            ++sameTrees;
            ASSERT_NE (replaced, nullptr) << text;
            EXPECT_TRUE (replaced->isEquivalentTo (refused.get(), false)) << text;
        }
        else if (replaced != nullptr)
        {
            ++replacedTrees;
            EXPECT_FALSE (holdsUndecodableText (*replaced)) << text;
        }
    }
    // Enough of both to mean something.
    EXPECT_GT (replacedTrees, 200);
    EXPECT_GT (sameTrees, 200);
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
