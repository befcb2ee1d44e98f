// Update documents are outside input. Mutated documents, mutated chunks and mutated Base64 go
// through the readers, the normalisation and the processor's construction: nothing may crash,
// hang or leak, and what is built stays inside the rack's tables.

#include "StructureTestSupport.h"

#include "base/DataFolders.h"
#include "processor/StructureDocument.h"
#include "processor/ZelmAudioProcessor.h"
#include "support/HostileXml.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <random>

namespace structure_fuzz_test
{
namespace
{
const char* const nastyValues[] = {"",
                                   "-1",
                                   "0",
                                   "1",
                                   "2",
                                   "nan",
                                   "inf",
                                   "-inf",
                                   "1e400",
                                   "2147483647",
                                   "-2147483648",
                                   "4294967296",
                                   "99999999999999999999",
                                   "0.5",
                                   "junk",
                                   " 7x",
                                   "33",
                                   "58",
                                   "59",
                                   "60",
                                   "511",
                                   "512",
                                   "-600",
                                   "100000",
                                   "\xff\xfe"};

// Attributes that steer the structure: ids, links, counts, modes and display codes.
const char* const structuralKeys[] = {"A",   "B",   "C",    "D",  "GA", "GB", "GC", "GD",
                                      "PT0", "PT3", "PT16", "O",  "PN", "PO", "PP", "L",
                                      "As",  "HS",  "nos",  "GI", "GJ", "MC", "MD"};

class Mutator
{
public:
    explicit Mutator (uint32_t seed) : random (seed) {}

    int below (int n)
    {
        return n <= 0 ? 0 : std::uniform_int_distribution<int> (0, n - 1) (random);
    }

    /** Every element of the tree, parents before children. */
    static void collect (juce::XmlElement* e, std::vector<juce::XmlElement*>& out)
    {
        out.push_back (e);
        for (auto* child : e->getChildIterator())
            collect (child, out);
    }

    void mutate (juce::XmlElement& root)
    {
        std::vector<juce::XmlElement*> all;
        collect (&root, all);
        auto* e = all[(size_t)below ((int)all.size())];

        switch (below (7))
        {
        case 0: // a structural attribute takes a nasty value
            e->setAttribute (
                structuralKeys[below ((int)std::size (structuralKeys))],
                juce::String::fromUTF8 (nastyValues[below ((int)std::size (nastyValues))]));
            break;
        case 1: // a link to some generator, loops included
            e->setAttribute (below (2) == 0 ? juce::String ("GB")
                                            : "PT" + juce::String (below (18)),
                             below (62) - 1);
            e->setAttribute ("GA", below (3) - 1);
            break;
        case 2: // an element goes
            if (auto* parent = root.findParentElementOf (e))
                parent->removeChildElement (e, true);
            break;
        case 3: // an element appears twice
            if (auto* parent = root.findParentElementOf (e))
                parent->addChildElement (new juce::XmlElement (*e));
            break;
        case 4: // an element is renamed
            if (e != &root)
                e->setTagName (juce::String (below (2) == 0 ? "SG" : "FX") +
                               juce::String (below (70)));
            break;
        case 5: // a count claims far more than there is
            e->setAttribute (below (2) == 0 ? "As" : "A",
                             below (2) == 0 ? 2147483647 : below (5000));
            break;
        default: // an element moves under another one
            if (auto* parent = root.findParentElementOf (e))
            {
                auto* other = all[(size_t)below ((int)all.size())];
                if (other != e && e->findParentElementOf (other) == nullptr && other != parent)
                {
                    parent->removeChildElement (e, false);
                    other->addChildElement (e);
                }
            }
            break;
        }
    }

    std::mt19937 random;
};

/** What a finished rack must look like, whatever it was read from. */
void expectSound (RackNode& root)
{
    EXPECT_LE ((int)root.children.size(), RackNode::maxChainLength);
    EXPECT_LE ((int)root.generators.size(), RackNode::maxStructureGenerators);
    EXPECT_LE (root.structureGenerators.size(), root.generators.size() + RackNode::layerCount);
    for (const auto& g : root.generators)
    {
        const auto& p = *g->params;
        EXPECT_TRUE (p.ID_LV >= 0 && p.ID_LV < RackNode::levelCount) << p.ID_LV;
        EXPECT_TRUE (p.ID_SG >= 0 && p.ID_SG < RackNode::levelCount) << p.ID_SG;
        EXPECT_LE ((int)g->linkedGenerators.size(), RackNode::maxLeafEntries);
        EXPECT_LE ((int)g->linkedGenerators2.size(), RackNode::maxLeafEntries);
    }
    EXPECT_EQ (root.cutLinkCycles(), 0);
    EXPECT_LT (root.maxGeneratorLevel(), RackNode::levelCount);
}

std::unique_ptr<juce::XmlElement> builtIn()
{
    return StructureDocument::decode (StructureDocument::builtInText());
}
} // namespace

TEST (StructureFuzz, MutatedDocumentsAreReadAndFinishedSafely)
{
    const auto base = builtIn();
    ASSERT_NE (base, nullptr);

    for (uint32_t seed = 1; seed <= 300; ++seed)
    {
        Mutator m (seed);
        juce::XmlElement doc (*base);
        const int mutations = 1 + m.below (12);
        for (int i = 0; i < mutations; ++i)
            m.mutate (doc);

        // Through the stored form, as an update document arrives. Moving elements around can
        // nest them too deep: such a document is refused before it is parsed.
        auto decoded = StructureDocument::decode (storedForm (doc));
        if (decoded == nullptr)
            continue;

        TestRack rack;
        rack.root.loadStructureDocument (*decoded, &rack.slots);
        rack.root.finishStructure();
        SCOPED_TRACE (seed);
        expectSound (rack.root);

        // A finished structure can be finished again and set to another rate.
        rack.root.setSampleRate (96000.0, 1824);
        rack.root.finishStructure();
        expectSound (rack.root);
    }
}

TEST (StructureFuzz, AdversarialStructuresStayBounded)
{
    // A long chain ordered so that each pass could drop one generator only, a lattice whose leaf
    // lists would double per layer, and a wide structure at the count limit.
    const auto rackOf = [] (const juce::String& structure, int count)
    {
        return "<DFX><ALL_FX><FXC><FXCHAIN A=\"1\"><FX0 D=\"0\"><SG0 B=\"-1\" GA=\"0\" GB=\"0\"/>"
               "</FX0></FXCHAIN></FXC><SGC><SGCHAIN><Structure As=\"" +
               juce::String (count) + "\">" + structure +
               "</Structure></SGCHAIN></SGC><PGUI SHO=\"1\"/></ALL_FX></DFX>";
    };

    // Level L + 1 drives level L; listed from the top down, every pass can drop one only.
    juce::String chain;
    for (int i = 0; i < 500; ++i)
        chain << "<SG" << i << " B=\"" << (500 - i) << "\" GA=\"0\" GB=\"" << (501 - i) << "\"/>";

    // Generator i is fed by i + 1 and i + 2: the leaf lists grow like the Fibonacci numbers.
    juce::String lattice;
    for (int i = 0; i < 400; ++i)
        lattice << "<SG" << i << " B=\"0\" D=\"" << i << "\" PT0=\"" << (i + 1 < 400 ? i + 1 : -1)
                << "\" PT1=\"" << (i + 2 < 400 ? i + 2 : -1) << "\"/>";

    juce::String wide;
    for (int i = 0; i < 2000; ++i)
        wide << "<SG" << i << " B=\"" << (i % 512) << "\" D=\"" << (i / 512) << "\" PT1=\""
             << ((i + 1) / 512) << "\"/>";

    for (const auto& xml : {rackOf (chain, 500), rackOf (lattice, 400), rackOf (wide, 2000)})
    {
        TestRack rack;
        rack.root.loadStructureDocument (*parsed (xml), &rack.slots);
        rack.root.finishStructure();
        expectSound (rack.root);
    }
}

TEST (StructureFuzz, MutatedUpdateFilesNeverStopTheProcessor)
{
    TempHome home;
    const auto update = getUpdatesFolder().getChildFile ("QORV Quellar_UPDATE_150.txt");

    const auto base = builtIn();
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*base, chunk);
    const auto text = juce::Base64::toBase64 (chunk.getData(), chunk.getSize());

    std::mt19937 random (7);
    const auto below = [&random] (size_t n)
    { return std::uniform_int_distribution<size_t> (0, n - 1) (random); };

    std::vector<juce::String> documents;
    for (int round = 0; round < 24; ++round)
    {
        juce::String stored;
        switch (round % 4)
        {
        case 0: // bytes of the chunk flipped, the length field included
        {
            juce::MemoryBlock bytes (chunk);
            for (int i = 0; i < 1 + (int)below (20); ++i)
                bytes[below (round < 4 ? 12 : bytes.getSize())] = (char)below (256);
            stored = juce::Base64::toBase64 (bytes.getData(), bytes.getSize());
            break;
        }
        case 1: // the chunk cut short
        {
            const auto length = below (chunk.getSize());
            stored = juce::Base64::toBase64 (chunk.getData(), length);
            break;
        }
        case 2: // the Base64 text damaged
            stored = text.replaceSection ((int)below ((size_t)text.length()), 3, "*=\n");
            break;
        default: // a document mutated several times
        {
            Mutator m ((uint32_t)(1000 + round));
            juce::XmlElement doc (*base);
            for (int i = 0; i < 8; ++i)
                m.mutate (doc);
            stored = storedForm (doc);
            break;
        }
        }
        documents.push_back (stored);
    }

    // The built-in document with each declaration form put in, as it is and damaged.
    for (const auto& form : hostilexml::forms())
    {
        auto bytes = hostilexml::chunkOf (hostilexml::apply (form, hostilexml::textOf (*base)));
        documents.push_back (juce::Base64::toBase64 (bytes.getData(), bytes.getSize()));
        for (int i = 0; i < 1 + (int)below (8); ++i)
            bytes[8 + below (bytes.getSize() - 8)] = (char)below (256);
        documents.push_back (juce::Base64::toBase64 (bytes.getData(), bytes.getSize()));
    }

    for (size_t round = 0; round < documents.size(); ++round)
    {
        ASSERT_TRUE (update.replaceWithText (documents[round]));
        ZelmAudioProcessor processor;
        auto* engine = processor.getEngine();
        ASSERT_NE (engine, nullptr);
        SCOPED_TRACE (round);
        expectSound (*engine);

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        buffer.clear();
        processor.prepareToPlay (48000.0, 256);
        processor.processBlock (buffer, midi);
    }
}
} // namespace structure_fuzz_test
