#pragma once

#include "processor/RackNode.h"
#include "shapegen/CurveBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** A structure document as the rack stores it: Base64 of a binary XML chunk. */
inline juce::String storedForm (const juce::XmlElement& root)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);
    return juce::Base64::toBase64 (chunk.getData(), chunk.getSize());
}

inline std::unique_ptr<juce::XmlElement> parsed (const juce::String& xml)
{
    auto e = juce::parseXML (xml);
    jassert (e != nullptr);
    return e;
}

/** A root rack node with its own curve bank and input slots, as the processor makes it. */
struct TestRack
{
    TestRack() : root (0, 0, -1, &built (bank), &slots, nullptr)
    {
        root.setSampleRate (44100.0, 0);
    }

    static CurveBank& built (CurveBank& b)
    {
        b.build();
        return b;
    }

    CurveBank bank;
    RackNode::InputSlots slots{};
    RackNode root;
};

/** The generator ids of a list, as "LV:SG" pairs. */
inline std::vector<std::pair<int, int>> idsOf (const RackNode::GeneratorList& list)
{
    std::vector<std::pair<int, int>> ids;
    for (const auto& g : list)
        ids.emplace_back (g->params->ID_LV, g->params->ID_SG);
    return ids;
}

/** A plain generator on a level, for structures built in code. */
inline std::unique_ptr<ShapeGenerator> generatorAt (int lv, int sg)
{
    auto g = std::make_unique<ShapeGenerator>();
    g->params->ID_LV = lv;
    g->params->ID_SG = sg;
    g->params->SG_MODE = 0;
    return g;
}
