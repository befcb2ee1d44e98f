// The nesting check follows JUCE's parser: the depth it finds is the depth of the tree the parser
// builds, read the parser's way (its leniencies included), and what it cannot follow is refused.

#include "base/OutsideXml.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace outside_xml_nesting_test
{
namespace
{
using hostilexml::repeated;

/** `opening` `count` times inside a root "r", each closed by "</a>". */
std::string inRoot (const std::string& opening, int count)
{
    return "<r>" + repeated (opening, count) + repeated ("</a>", count) + "</r>";
}

bool nestsWithin (const std::string& text, int maxDepth)
{
    return OutsideXml::nestsWithin (text.data(), text.size(), maxDepth);
}

/** Levels of elements in the tree (text elements are no level). */
int depthOf (const juce::XmlElement& e)
{
    int deepest = 0;
    for (auto* child : e.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, depthOf (*child));
    return deepest + 1;
}

/** Never within any limit. */
constexpr int refused = -1;

struct NestingCase
{
    const char* name;
    std::string text;
    int depth; ///< the deepest level the parser reaches (the root is 1), or `refused`
};
} // namespace

class Nesting : public testing::TestWithParam<NestingCase>
{
};

TEST_P (Nesting, IsTheDepthTheParserReaches)
{
    const auto& c = GetParam();
    if (c.depth == refused)
    {
        EXPECT_FALSE (nestsWithin (c.text, 1000)) << c.text;
        return;
    }
    EXPECT_TRUE (nestsWithin (c.text, c.depth)) << c.text;
    if (c.depth > 0)
        EXPECT_FALSE (nestsWithin (c.text, c.depth - 1)) << c.text;

    // Where the parser builds a tree, the depth given above is its depth.
    if (const auto root =
            juce::parseXML (juce::String::fromUTF8 (c.text.data(), (int)c.text.size())))
        EXPECT_EQ (depthOf (*root), c.depth);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, Nesting,
    testing::Values (
        NestingCase{"Ours",
                    R"(<PRESET><Preset_Data SHO="1" LP="A"><PR1 HS="0"/></Preset_Data></PRESET>)",
                    3},
        NestingCase{"NothingToParse", "", 0}, NestingCase{"OnlyAComment", "<!-- <a><b> -->", 0},
        NestingCase{"HeaderAndComments", R"(<?xml version="1.0"?><!-- c --><r><a/></r>)", 2},
        NestingCase{"ASelfClosingLeafIsALevel", "<r><a><b/></a></r>", 3},
        NestingCase{"TextIsNoLevel", "<r><a>text &amp; more</a></r>", 2},
        // The parser recurses into elements that never close, although it then fails.
        NestingCase{"UnclosedElements", "<r><a><b><c>", 4},
        // Only the first element is read.
        NestingCase{"AfterTheRoot", "<r/><a><b><c></c></b></a>", 1},
        // Any closing tag closes the element it is in.
        NestingCase{"AnyClosingTagCloses", "<r><a></b><c/></r>", 2},
        NestingCase{"SelfClosingMarksInValues", inRoot ("<a x=\"/>\">", 5), 6},
        NestingCase{"GreaterThanInValues", inRoot ("<a x='>' y=\">\">", 5), 6},
        NestingCase{"ProcessingInstructionsInTags", inRoot ("<a <?p/>?>>", 5), 6},
        NestingCase{"CommentsInTags", inRoot ("<a <!--/>-->>", 5), 6},
        NestingCase{"CommentBeforeTheName", "<r><<!-- c -->a><b/></a></r>", 3},
        NestingCase{"ClosingTagsInCdata", inRoot ("<a><![CDATA[</a>]]>", 5), 6},
        NestingCase{"ClosingTagsInComments", inRoot ("<a><!--</a>-->", 5), 6},
        NestingCase{"ClosingTagInAProcessingInstruction", "<r><a><?p </a></a> ?><b/></a></r>", 3},
        NestingCase{"ElementsInAnEntityName", "<r>&<a><b><c/></b></a>;</r>", 4},
        // A reference in a value reads up to its ";", over quotes and tags.
        NestingCase{"ReferenceInAValueSwallowsTags", "<r x=\"&<a><b><c>;\"/>", 1},
        NestingCase{"DecimalReferenceSwallowsTheQuote", "<r x=\"&#1\"><a><b/></a>;\"/>", 1},
        NestingCase{"Surrogate", "<r a=\"\xed\xa0\x80\"/>", refused},
        NestingCase{"NotUtf8", "<r>\xff</r>", refused},
        NestingCase{"DocumentType", "<!DOCTYPE r><r/>", refused},
        // The parser steps over the end of its text after these digits.
        NestingCase{"HexReferenceAtTheEnd", "<r>&#x4", refused},
        NestingCase{"HexReferenceAtTheEndOfAValue", "<r a=\"&#x", refused},
        // Text after a processing instruction sends the parser round forever.
        NestingCase{"TextAfterAProcessingInstruction", "<r><?p?>x</r>", refused},
        NestingCase{"TextAfterAProcessingInstructionInAnEntityName", "<r>&<a><?p?>x</a>;</r>",
                    refused}),
    [] (const testing::TestParamInfo<NestingCase>& info) { return std::string (info.param.name); });

// The limits our readers use, exactly at them and one past.
TEST (NestingLimits, HoldExactly)
{
    for (const int limit : {32, 64})
        for (const auto& opening : {std::string ("<a>"), std::string ("<a x=\"/>\">"),
                                    std::string ("<a <?p/>?>>"), std::string ("<a <!--/>-->>")})
        {
            EXPECT_TRUE (nestsWithin (inRoot (opening, limit - 1), limit)) << opening;
            EXPECT_FALSE (nestsWithin (inRoot (opening, limit), limit)) << opening;
        }
}

// Deep documents are refused at the limit: the check does not follow them further down.
TEST (NestingLimits, DeepDocumentsAreRefused)
{
    for (const auto& opening :
         {std::string ("<a x=\"/>\">"), std::string ("<a <?p/>?>>"), std::string ("<a <!--/>-->>")})
    {
        const auto text = inRoot (opening, 100000);
        EXPECT_FALSE (nestsWithin (text, 64)) << opening;
        EXPECT_EQ (OutsideXml::parse (text.data(), text.size(), 64), nullptr) << opening;
    }
}

// Documents pieced together from the markup whose reading differs between a count of tags and
// the parser: wherever the parser builds a tree, the check finds exactly its depth. (Only
// documents the check follows to their end are parsed: the others would hang or crash it.)
TEST (NestingAgainstTheParser, FindsTheDepthOfEveryTreeItBuilds)
{
    const auto pieces = juce::StringArray::fromTokens (
        "<a>|<a>|<b>|</a>|</a>|</b>|<a/>|<c x=\"/>\">|<c x='>'>|<c <?p/>?>>|<c <!--/>-->>|"
        "<![CDATA[</a>]]>|<!--</a>-->|<?p </a>?>|&<a>;|&<a><b/>;|&amp;|&#60;|&#x3c;|&z;| |t|"
        "<a y=\"&#1\">|\"|>|<|/>|&|;|<a\n|=|x",
        "|", "");
    std::mt19937 random (2026);

    int compared = 0;
    for (int round = 0; round < 4000; ++round)
    {
        std::string text = "<r>";
        const int count = 1 + (int)(random() % 24);
        for (int i = 0; i < count; ++i)
            text += pieces[(int)(random() % (unsigned)pieces.size())].toStdString();
        text += repeated ("</a>", (int)(random() % 12)) + "</r>";

        if (! nestsWithin (text, 1000))
            continue;
        const auto root = juce::parseXML (juce::String::fromUTF8 (text.data(), (int)text.size()));
        if (root == nullptr)
            continue;

        ++compared;
        const int depth = depthOf (*root);
        EXPECT_TRUE (nestsWithin (text, depth)) << text;
        EXPECT_FALSE (nestsWithin (text, depth - 1)) << text;
    }
    // Enough trees to mean something: most of these documents parse.
    EXPECT_GT (compared, 1000);
}
} // namespace outside_xml_nesting_test
