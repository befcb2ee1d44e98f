// Every reader of outside input fed with truncated, mutated and garbage documents and chunks:
// nothing may crash or hang, and whatever is read stays in range.

#include "ShapeTestHelpers.h"

#include "base/OutsideXml.h"
#include "shapegen/ShapeFile.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeXml.h"
#include "support/HostileXml.h"
#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace fuzz_test
{
namespace
{
// Values that hit the edges of number and text parsing: empty text, zero and signs, spellings of
// non-finite floats, floats that overflow or underflow, the limits of 32-bit ints and one past
// them, values at and beyond the grid bound of 64, trailing junk, bytes that are not UTF-8, and
// exponents whose digits overflow an int.
const char* const nastyValues[] = {"",
                                   "-1",
                                   "0",
                                   "nan",
                                   "-nan",
                                   "inf",
                                   "-inf",
                                   "1e400",
                                   "-1e400",
                                   "2147483647",
                                   "-2147483648",
                                   "4294967296",
                                   "99999999999999999999",
                                   "0.5",
                                   "junk",
                                   " 7x",
                                   "1e-400",
                                   "64",
                                   "100000",
                                   "-64",
                                   "\xff\xfe",
                                   "1e2000007629",
                                   "-3e-99999999999",
                                   "5e00000000000000002"};

// Checks that a generator holds sane state whatever it read: grid sizes in 2..64, a name whose
// terminator lies inside its text buffer, every shape in range, morphing in each of three modes at
// five positions yielding values in 0..1, and a write and read back that yields no more shapes
// than the source had.
void expectGeneratorSound (ShapeGenerator& g)
{
    const auto& p = *g.params;
    EXPECT_TRUE (p.SG_GRID_X >= 2 && p.SG_GRID_X <= 64);
    EXPECT_TRUE (p.SG_GRID_Y >= 2 && p.SG_GRID_Y <= 64);
    EXPECT_LT (std::strlen (p.SG_NAME), static_cast<size_t> (ShapeGeneratorParams::textSize));

    for (const auto& s : g.shapes)
    {
        ASSERT_NE (s, nullptr);
        expectShapeInRange (*s);
    }

    // Whatever was read must morph and evaluate inside 0..1.
    g.rebuildMorphPairs();
    for (int mode : {0, 1, 2})
        for (float position : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f})
        {
            // Mode and morph position are set on the live parameters before each lookup, so every
            // combination of the 3 modes and 5 positions is exercised.
            g.params->SG_SHAPE_MORPH_MODE = mode;
            g.params->SGC_GUI_FOLLOW_OUT[SGI_MORPH] = position;
            bool changed = false;
            auto* current = g.cachedCurrentShape (changed);
            ASSERT_NE (current, nullptr);
            expectShapeInRange (*current);
            for (float x : {0.0f, 0.1f, 0.45f, 0.77f, 1.0f})
            {
                const float v = current->valueAt (x, testBank());
                // The 1e-5 margin allows float rounding at the ends of the range.
                EXPECT_TRUE (v >= -1e-5f && v <= 1.0f + 1e-5f) << v;
            }
        }

    // And write back out without trouble.
    juce::XmlElement out ("PR1");
    g.writeEditorState (out, true);
    ShapeGenerator again;
    again.readEditorState (&out, true);
    // A round trip may drop shapes but must never add any.
    EXPECT_LE (again.shapeCount(), g.shapeCount());
}

// Gives one element, possibly null, to every reader: readShape on it and on each child,
// readShapeSegment, readAllShapes, loadFromXml under both naming styles, and readEditorState under
// modes 1 and 6. Each read goes into a fresh generator, so one reader's result cannot hide
// another's.
void feedEveryReader (const juce::XmlElement* e)
{
    if (const auto shape = readShape (e))
        expectShapeInRange (*shape);

    // readShapeSegment takes a reference, so only a real element can reach it.
    if (e != nullptr)
    {
        Shape one;
        one.segments.push_back (readShapeSegment (*e));
        expectShapeInRange (one);
        for (const auto* child : e->getChildIterator())
            if (const auto shape = readShape (child))
                expectShapeInRange (*shape);
    }

    {
        ShapeGenerator g;
        (void)g.readAllShapes (e);
        expectGeneratorSound (g);
    }

    for (bool shortNames : {true, false})
    {
        ShapeGenerator loaded;
        loaded.loadFromXml (e, shortNames);
        expectGeneratorSound (loaded);

        for (int mode : {1, 6})
        {
            ShapeGenerator g;
            // The mode is set before reading, so each mode sees the same input.
            g.params->SG_MODE = mode;
            g.readEditorState (e, shortNames);
            expectGeneratorSound (g);
        }
    }
}

void feedText (const juce::String& text)
{
    // The root and each direct child are fed separately, so readers that expect an inner element
    // also get one.
    const auto e = OutsideXml::parse (text, 64);
    feedEveryReader (e.get());
    if (e != nullptr)
        for (auto* child : e->getChildIterator())
            feedEveryReader (child);
}

/** Documents of every kind the readers meet, written by our own writers. */
std::vector<juce::String> sampleDocuments()
{
    // The generator is given three shapes, one edited curve segment and non-default parameters, so
    // the writers emit more than defaults.
    ShapeGenerator g;
    g.clearShapes();
    g.shapes.push_back (makeShape ({{0.0f, 0.1f}, {0.3f, 0.9f}, {0.3f, 0.2f}, {1.0f, 0.6f}}));
    g.shapes.push_back (makeFlatShape (0.4f));
    g.shapes.push_back (makeShape ({{0.0f, 1.0f}, {1.0f, 0.0f}}));
    g.shapes[0]->segments[1].a = 0.1f;
    g.shapes[0]->segments[1].b = 0.8f;
    g.params->SG_MODE = 6;
    g.params->SG_GUI_POS_CURRENT_IN = 0.4f;
    g.params->METAINT[1] = 3;
    g.params->METAFLOAT[0] = 0.7f;

    const auto single = [] (juce::XmlElement& e)
    { return e.toString (juce::XmlElement::TextFormat().singleLine()); };

    juce::XmlElement pr ("PR3");
    g.writeEditorState (pr, true);

    // A generator element with a good part of the short keys.
    juce::XmlElement sg ("SG0");
    const char* keys[] = {"A",  "B",  "C",   "D",   "GI",  "GJ",  "GJN", "GA", "O",
                          "PA", "PE", "PG",  "PJ",  "PK",  "PN",  "PU",  "H3", "I52",
                          "NG", "NK", "PQ4", "PS4", "PT5", "PX0", "LS"};
    // Values spread over 0..100000; for example i = 13 gives 102947 % 100001 = 2946, far outside
    // the grid range.
    for (int i = 0; i < static_cast<int> (std::size (keys)); ++i)
        sg.setAttribute (keys[i], juce::String (i * 7919 % 100001));
    sg.setAttribute ("E", "Gain");
    g.writeAllShapes (sg, true);

    juce::XmlElement longSg ("SG1");
    for (const char* k :
         {"ID_LV", "SG_MODE", "SG_GUI_POS_CURRENT_IN", "SG_GRID_X", "SG_SYNC_BAR_IN_SECOND",
          "SG_COLOR_3", "FFX_PARAM52", "SGC_GUI_FOLLOW_OUT4", "METAINT0", "has_shape"})
        longSg.setAttribute (k, "0.75");
    g.writeAllShapes (longSg, true);

    juce::XmlElement file ("OneShape");
    writeShape (g, file, 0, "Shape");

    // All four are single-line text, so truncation and mutation treat them as plain strings.
    return {single (pr), single (sg), single (longSg), single (file)};
}

/** Every declaration form put into each sample document, as text (the forms whose bytes are
    no UTF-8 cannot be a string; the chunk fuzzing feeds those). */
std::vector<juce::String> declarationDocuments()
{
    std::vector<juce::String> docs;
    for (const auto& sample : sampleDocuments())
        for (const auto& form : hostilexml::forms())
        {
            const auto text = hostilexml::apply (form, sample.toStdString());
            // Forms whose result is not valid UTF-8 are dropped here.
            if (OutsideXml::isDecodableUtf8 (text.data(), text.size()))
                docs.push_back (juce::String::fromUTF8 (text.data(), (int)text.size()));
        }
    return docs;
}

// Each round picks a document and applies 1 to 6 random edits: replace one character, insert one,
// or delete a run of 1 to 8. Every inserted character comes from the alphabet. The loop stops
// editing once the text is empty.
void mutateAndFeed (const std::vector<juce::String>& docs, const char* alphabet, int rounds,
                    juce::Random& random)
{
    const int letters = static_cast<int> (std::strlen (alphabet));
    for (int round = 0; round < rounds; ++round)
    {
        auto text = docs[static_cast<size_t> (random.nextInt (static_cast<int> (docs.size())))];
        const int edits = 1 + random.nextInt (6);
        for (int i = 0; i < edits && text.isNotEmpty(); ++i)
        {
            const int at = random.nextInt (text.length());
            // Going through unsigned char makes a byte such as 0xff the code point U+00FF rather
            // than a negative value.
            const auto c = juce::String::charToString (static_cast<juce::juce_wchar> (
                static_cast<unsigned char> (alphabet[random.nextInt (letters)])));
            switch (random.nextInt (3))
            {
            case 0:
                text = text.replaceSection (at, 1, c);
                break;
            case 1:
                text = text.replaceSection (at, 0, c);
                break;
            default:
                text = text.replaceSection (at, 1 + random.nextInt (8), {});
                break;
            }
        }
        feedText (text);
    }
}

// Visits an element before its children, depth first.
void forEachElement (juce::XmlElement& e, const std::function<void (juce::XmlElement&)>& f)
{
    f (e);
    for (auto* child : e.getChildIterator())
        forEachElement (*child, f);
}
} // namespace

TEST (Fuzz, TruncatedDocuments)
{
    auto docs = sampleDocuments();
    for (const auto& doc : declarationDocuments())
        docs.push_back (doc);
    for (const auto& doc : docs)
        for (int length = 0; length <= doc.length(); length += 3)
            feedText (doc.substring (0, length));
}

TEST (Fuzz, EveryAttributeGetsEveryNastyValue)
{
    for (const auto& doc : sampleDocuments())
    {
        const auto original = juce::parseXML (doc);
        ASSERT_NE (original, nullptr);

        // The list is collected up front; setting an existing attribute only replaces its value,
        // so these pointers and names stay valid while values change.
        std::vector<std::pair<juce::XmlElement*, juce::String>> attributes;
        forEachElement (*original,
                        [&] (juce::XmlElement& e)
                        {
                            for (int i = 0; i < e.getNumAttributes(); ++i)
                                attributes.emplace_back (&e, e.getAttributeName (i));
                        });

        for (const auto& [element, name] : attributes)
        {
            const auto kept = element->getStringAttribute (name);
            for (const char* value : nastyValues)
            {
                element->setAttribute (name, juce::String::fromUTF8 (value));
                feedEveryReader (original.get());
            }
            // Restored so that each pass varies exactly one attribute.
            element->setAttribute (name, kept);
        }
    }
}

TEST (Fuzz, HugeCountsReturnAtOnce)
{
    // Counts that claim far more children than exist, or negative counts, must not make a reader
    // loop or allocate for them.
    feedText (
        "<SG><all_shapes HS=\"2147483647\"><SH0 nos=\"2147483647\"><S0/></SH0></all_shapes></SG>");
    feedText ("<all_shapes shape_size=\"100000\" HS=\"-5\"><SH0><S0/></SH0><SH1 "
              "nos=\"-3\"/></all_shapes>");

    ShapeGenerator g;
    juce::XmlElement all ("all_shapes");
    all.setAttribute ("HS", 1000);
    for (int i = 0; i < 1000; ++i)
        all.createNewChildElement ("SH" + juce::String (i))->createNewChildElement ("S0");
    // A thousand shapes are really present; the read reports false and keeps only maxMorphShapes.
    EXPECT_FALSE (g.readAllShapes (&all));
    EXPECT_EQ (g.shapeCount(), maxMorphShapes);
}

TEST (Fuzz, RandomMutations)
{
    // A fixed seed makes every run feed the same mutations.
    juce::Random random (20240611);
    // The alphabet ends with two bytes at 0x80 and above, so inserts can break multi-byte
    // characters.
    mutateAndFeed (sampleDocuments(), "<>/=\" -0123456789.eEnaiSHPAO_xf\xc3\xff", 1500, random);
    // The declaration forms, with the characters of declarations and references among the edits.
    mutateAndFeed (declarationDocuments(), "<>/=\" -!&;%[]#0123456789aDEOCTYP", 1500, random);
    // And with the markup the parser nests its own way: quotes, processing instructions,
    // comments, CDATA sections and references (the nesting forms are among the documents).
    mutateAndFeed (declarationDocuments(), "<>/=\"' ?!-[]&;#xCDATa", 1500, random);
}

class FuzzChunks : public testing::Test
{
protected:
    // One three-point shape under a OneShape root, packed with copyXmlToBinary: a 4-byte magic, a
    // 4-byte length, then the UTF-8 text.
    static juce::MemoryBlock validChunk()
    {
        juce::XmlElement root ("OneShape");
        writeShapeElement (root, *makeShape ({{0.0f, 0.2f}, {0.6f, 0.9f}, {1.0f, 0.3f}}), "Shape");
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (root, chunk);
        return chunk;
    }

    // Reads the chunk as the plug-in does and feeds the result to every reader; a OneShape root
    // also has its first child read as a shape.
    static void feedChunk (const void* data, size_t size)
    {
        const auto root = readBinaryXmlChunk (data, size);
        feedEveryReader (root.get());
        if (root != nullptr && root->hasTagName ("OneShape"))
            if (const auto shape = readShape (root->getFirstChildElement()))
                expectShapeInRange (*shape);
    }

    TempHome home;
};

TEST_F (FuzzChunks, TruncatedAndFlippedChunks)
{
    const auto chunk = validChunk();
    const auto* bytes = static_cast<const char*> (chunk.getData());

    // Every prefix length is fed, from empty through the whole chunk.
    for (size_t length = 0; length <= chunk.getSize(); ++length)
    {
        // Copy into a block of exactly that size so the sanitizer sees any read past it.
        juce::HeapBlock<char> exact (length == 0 ? 1 : length);
        std::memcpy (exact.get(), bytes, length);
        feedChunk (exact.get(), length);
    }

    juce::Random random (77);
    for (int round = 0; round < 500; ++round)
    {
        juce::MemoryBlock mutated (chunk);
        for (int i = 0; i < 1 + random.nextInt (4); ++i)
            mutated[random.nextInt (static_cast<int> (mutated.getSize()))] =
                static_cast<char> (random.nextInt (256));
        feedChunk (mutated.getData(), mutated.getSize());
    }
}

TEST_F (FuzzChunks, GarbageAndLiesInTheHeader)
{
    juce::Random random (5);
    for (int round = 0; round < 300; ++round)
    {
        // Sizes run from 0 to 199 bytes; about half of those with room get the real magic, so the
        // garbage gets past the header check.
        juce::MemoryBlock garbage (static_cast<size_t> (random.nextInt (200)));
        random.fillBitsRandomly (garbage.getData(), garbage.getSize());
        if (garbage.getSize() >= 4 && random.nextBool())
            garbage.copyFrom ("VC2!", 0, 4);
        feedChunk (garbage.getData(), garbage.getSize());
    }

    // A length field far beyond the data, and one that reads negative.
    auto chunk = validChunk();
    for (juce::uint32 declared : {0x7fffffffu, 0xffffffffu, 0u, 3u})
    {
        // Offset 4 is the length field; each value overwrites the one before.
        chunk.copyFrom (&declared, 4, 4);
        feedChunk (chunk.getData(), chunk.getSize());
    }

    // A multi-byte character cut off by the end of the data, and one cut off by markup.
    const char cut[] = {'V', 'C', '2', '!', 6, 0, 0, 0, '<', 'a', ' ', 'b', '=', '\xf0'};
    feedChunk (cut, sizeof (cut));
    const char broken[] = "VC2!\x0c\0\0\0<a b=\"\xf0\"/>";
    // Here the lead byte is followed by a quote instead of continuation bytes, and the whole chunk
    // must be refused.
    EXPECT_EQ (readBinaryXmlChunk (broken, sizeof (broken)), nullptr);
}

TEST_F (FuzzChunks, DeclarationChunksTruncatedAndFlipped)
{
    juce::XmlElement root ("OneShape");
    writeShapeElement (root, *makeShape ({{0.0f, 0.2f}, {0.6f, 0.9f}, {1.0f, 0.3f}}), "Shape");
    const auto document = hostilexml::textOf (root);

    juce::Random random (51);
    for (const auto& form : hostilexml::forms())
    {
        // Failures are labelled with the declaration form that produced them.
        SCOPED_TRACE (form.name);
        const auto chunk = hostilexml::chunkOf (hostilexml::apply (form, document));
        const auto* bytes = static_cast<const char*> (chunk.getData());
        // Prefixes grow in steps of 7 here.
        for (size_t length = 0; length <= chunk.getSize(); length += 7)
        {
            juce::HeapBlock<char> exact (length == 0 ? 1 : length);
            std::memcpy (exact.get(), bytes, length);
            feedChunk (exact.get(), length);
        }
        for (int round = 0; round < 100; ++round)
        {
            juce::MemoryBlock mutated (chunk);
            // Flips start at offset 8 so the magic and length stay intact and the damage reaches
            // the parser.
            for (int i = 0; i < 1 + random.nextInt (4); ++i)
                mutated[8 + random.nextInt (static_cast<int> (mutated.getSize()) - 8)] =
                    static_cast<char> (random.nextInt (256));
            feedChunk (mutated.getData(), mutated.getSize());
        }
    }
}

TEST_F (FuzzChunks, DeepNestingIsRefused)
{
    // 200000 opening tags and no closing ones.
    const auto deep = juce::String::repeatedString ("<a>", 200000);
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    // The declared length counts the terminating zero, and the write below includes it.
    out.writeInt (deep.getNumBytesAsUTF8() + 1);
    out.write (deep.toRawUTF8(), deep.getNumBytesAsUTF8() + 1);
    EXPECT_EQ (readBinaryXmlChunk (out.getData(), out.getDataSize()), nullptr);

    // The same bytes saved as a shape file must also load as nothing.
    const auto file = getShapeLibraryFolder (1).getChildFile ("deep.shp");
    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
    EXPECT_EQ (loadShapeFile (file), nullptr);
}

TEST_F (FuzzChunks, DamagedShapeFilesLoadAsNothingOrInRange)
{
    const auto chunk = validChunk();
    const auto file = getShapeLibraryFolder (1).getChildFile ("damaged.shp");
    // Every fifth prefix is saved as a file; loading it may yield nothing, but any shape it yields
    // must be in range.
    for (size_t length = 0; length <= chunk.getSize(); length += 5)
    {
        ASSERT_TRUE (file.replaceWithData (chunk.getData(), length));
        if (const auto shape = loadShapeFile (file))
            expectShapeInRange (*shape);
    }
}
} // namespace fuzz_test
