// The XML parser every target of ours compiles collects an attribute value in a buffer and makes
// the string once, where JUCE's own appends each piece to the string. It must build exactly the
// tree, and report exactly the error, that JUCE's own parser does for every document: the trees
// of a varied corpus are held against those of a program that compiles the system's JUCE as it is.

#include "UnpatchedJuce.h"
#include "XmlTreeDump.h"
#include "base/OutsideXml.h"
#include "support/TempHome.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace xml_parser_trees_test
{
namespace
{
using hostilexml::repeated;

/** Documents whose pieces the parser reads in every way it has: each kind of reference and
    entity, in attribute values of either quote and in content, among text, CDATA sections,
    comments and processing instructions, and the leniencies and errors it carries on after. */
std::vector<std::string> handWritten()
{
    return {
        "<r/>",
        "<r a=\"plain\" b='single' c=\"\"/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PRESET><Preset_Data SHO=\"1\" LP=\"INIT\">"
        "<PR1 HS=\"0\"/></Preset_Data></PRESET>",
        // Numeric references: decimal, hexadecimal in either case, leading zeros, the longest
        // digit runs the parser reads and what it does after them, zero, surrogates, values past
        // the last character and past 32 bits, digits that are none, a missing ";".
        "<r n=\"&#65;&#x41;&#X41;&#x0041;&#0000065;&#233;&#x20AC;&#x1F600;&#128512;\"/>",
        "<r n=\"a&#0;b&#x0000;c&#x;d\"/>",
        "<r n=\"&#xd800;&#57343;&#55357;&#56832;&#XDBFF;\"/>",
        "<r n=\"&#x110000;&#1114112;&#x400041;&#x00110000;\"/>",
        "<r n=\"&#x0010FFFF1;&#x0000000041;&#0000011141110;&#111411200000;\"/>",
        "<r n=\"&#4294967361;&#4296081408;&#4295022592;\"/>",
        "<r n=\"&#1a;&#1!;&#x41 x&#x41\"/>",
        "<r n=\"&#;&#q;&#x\" m=\"1\"/>",
        // The predefined entities in any case, unknown ones, a lone "&".
        "<r n=\"&amp;&lt;&gt;&quot;&apos;&AMP;&Lt;&gT;&QUOT;&Apos;\"/>",
        "<r n=\"&foo;&bar;x&;y\"/>",
        "<r n=\"a & b\"/>",
        "<r n='&quot;\"&apos;' m=\"'&apos;&quot;\"/>",
        // Markup in values, and values that run on.
        "<r n=\"/>\" m='>' o=\"<\"/>",
        "<r n=\"a\nb\r\nc\td\"/>",
        "<r n=\"never closed/>",
        "<r n=\"&#65;never closed/>",
        // Content: text, references, CDATA, comments, instructions, line ends, blanks.
        "<r>text &amp; &#233;&#x1F600; more<![CDATA[<raw>&#65;]]>tail</r>",
        "<r>a\r\nb\rc\n</r>",
        "<r>  <a/>  \n  <b/> </r>",
        "<r><!-- c &#0; --><?p x?>text<!--x-->more</r>",
        "<r>&#0;&#xd800;&#x110000;&foo;</r>",
        "<r>&<a n='1'/>;</r>",
        "<r n=\"&<a/>;\"/>",
        "<r>unclosed",
        "<r><a></b></r>",
        "<r a=\"1\" a=\"2\"/>",
        "<r <!-- c --> n=\"1\"/>",
        "< r n=\"1\"/>",
        "<r n=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\">\xc3\xa9\xe2\x82\xac</r>",
        // A declaration with an internal entity, which the parser expands in values and content.
        "<!DOCTYPE r [<!ENTITY e \"x&#65;y\">]><r n=\"&e;b&e;\">&e;</r>",
        "<!DOCTYPE r [<!ENTITY e \"&#233;\">]><r n=\"&e;&#233;&amp;\"/>",
    };
}

/** Documents pieced together at random from references, entities, text and markup. */
std::vector<std::string> pieced (int count)
{
    const auto pieces = juce::StringArray::fromTokens (
        juce::String::fromUTF8 (
            "&#x110000;|&#X10FFFF;|&#x10ffff;|&#0;|&#x;|&#55296;|&#xDFFF;|&#65;|&#1a;|&#1!;|"
            "&#x00000000041;|&#0000001114112;|&#4294967361;|&#x110000|&#1|;|&amp;|&LT;|&quot;|"
            "&apos;|&foo;|&|\xc3\xa9|\xf0\x9f\x98\x80|<a>|</a>|<a n=\"|<a n='|\"|'|\">|'/>|"
            "<!--|-->|<![CDATA[|]]>|&<a n='|<?p |?>| |\r\n|t|text"),
        "|", "");
    std::mt19937 random (79);
    std::vector<std::string> documents;
    for (int round = 0; round < count; ++round)
    {
        std::string text = random() % 2 == 0 ? "<r>" : "<r n=\"";
        const int n = 1 + (int)(random() % 24);
        for (int i = 0; i < n; ++i)
            text += pieces[(int)(random() % (unsigned)pieces.size())].toStdString();
        text += repeated ("</a>", (int)(random() % 4)) + "\"></r>";
        documents.push_back (text);
    }
    return documents;
}

/** Long values and texts: many references of every kind among runs of text. */
std::vector<std::string> longOnes()
{
    const std::string mixed = repeated ("ab&#233;&#x20AC;&#128512;&amp;&#55357;&#56832;\xc3\xa9"
                                        "&lt;cd&#x0041;&#0;",
                                        1000);
    return {
        "<r n=\"" + mixed + "\"/>",
        "<r n='" + mixed + "' m=\"" + repeated ("&#x1F600;", 5000) + "\"/>",
        "<r>" + mixed + "</r>",
        "<r n=\"" + repeated ("plain text ", 20000) + "\"/>",
        "<r n=\"" + repeated ("&#128512;", 10000) + "\"/>",
        "<r" + repeated (" a=\"&#233;x&#233;\"", 2000) + "/>",
    };
}
} // namespace

TEST (MendedXmlParser, BuildsTheTreesAndErrorsOfJucesOwnParser)
{
    auto corpus = handWritten();
    for (auto& more : {pieced (3000), longOnes()})
        corpus.insert (corpus.end(), more.begin(), more.end());

    // Only what the parser can be followed through to its end: it reads past the end of others,
    // or goes round forever (our gate refuses them). The declarations are read all the same.
    std::vector<std::string> documents;
    for (const auto& d : corpus)
        if (OutsideXml::nestsWithin (d.data(), d.size(), 1000) || d.rfind ("<!DOCTYPE", 0) == 0)
            documents.push_back (d);
    ASSERT_GT (documents.size(), 2000u);

    TempHome home;
    juce::String why;
    const auto trees = unpatchedjuce::run (UNPATCHED_XML_TREES_PATH, documents, home.path(), why);
    ASSERT_TRUE (trees.has_value()) << why;
    const auto& expected = *trees;
    ASSERT_EQ (expected.size(), documents.size());

    int withTrees = 0;
    for (size_t i = 0; i < documents.size(); ++i)
    {
        const auto& d = documents[i];
        const auto ours =
            xmltreedump::dump (juce::String::fromUTF8 (d.data(), static_cast<int> (d.size())));
        EXPECT_TRUE (ours == expected[i])
            << "document " << i << ": " << d.substr (0, 200) << "\nours:  " << ours.substr (0, 300)
            << "\nJUCE's: " << expected[i].substr (0, 300);
        withTrees += expected[i].rfind ("no tree", 0) == 0 ? 0 : 1;
    }
    // Enough trees, and enough documents the parser gives up on, to mean something.
    EXPECT_GT (withTrees, 1000);
    EXPECT_GT ((int)documents.size() - withTrees, 100);
}
} // namespace xml_parser_trees_test
