// The rack node itself: construction and teardown, lookups by the id quadruple, and the walks
// that hand a sample rate, a transport position or a flag down the tree.

#include "processor/RackNode.h"

#include "processor/RackNodeInternal.h"

#include <algorithm>
#include <cstring>

const char* const RackNode::layerNames[layerCount] = {
    "BACK", "FRONT", "PLAQUE 1", "PLAQUE 2", "SUPERFORM 1", "SUPERFORM 2", "SUPERFORM 3"};
const int32_t RackNode::layerDisplayCodes[layerCount] = {7, 8, 9, 10, 12, 13, 14};
const char* const RackNode::layerElementNames[layerCount] = {
    "SG_BACK",       "SG_FRONT",      "SG_PLAQUE",    "SG_PLAQUE2",
    "SG_SUPERFORM1", "SG_SUPERFORM2", "SG_SUPERFORM3"};

RackNode::RackNode (int32_t rackIdToUse, int32_t levelToUse, int32_t chainIndexToUse,
                    CurveBank* bank, InputSlots* slots, HostParameterList* hostList)
    : hostParameters (hostList), rackId (rackIdToUse), level (levelToUse),
      chainIndex (chainIndexToUse), curveBank (bank), selectedInputSlots (slots),
      sharedContext (std::make_unique<SharedContextRecord>())
{
    for (int i = 0; i < layerCount; ++i)
    {
        // Each layer takes its name and final label from the translated `layerNames[i]` and its
        // display code from the same index. `editorLayer` is what makes
        // `indexOfStructureGenerator` skip it.
        auto layer = std::make_unique<ShapeGenerator>();
        auto& p = *layer->params;
        RackNodeInternal::copyText (p.SG_NAME, juce::translate (layerNames[i]));
        RackNodeInternal::copyText (p.SG_FINAL_LABEL, juce::translate (layerNames[i]));
        p.SG_GUI_SHOWS_AS = layerDisplayCodes[i];
        p.editorLayer = true;
        layers[static_cast<size_t> (i)] = std::move (layer);
    }

    // With a null `slots`, `ownInputSlots` keeps its default value.
    if (slots != nullptr)
        ownInputSlots = *slots;

    RackNodeInternal::copyText (soloText, juce::translate ("SOLO"));
    RackNodeInternal::copyText (thresholdText, juce::translate (" Thr"));

    resetLevelTables();

    // A rack that never read a structure document goes by a development name.
    juce::Random random;
    random.setSeedRandomly();
    // `nextInt (999999)` yields 0 to 999998 with no padding, so a draw of 4821 gives the name
    // "DEV4821".
    const int number = random.nextInt (999999);
    RackNodeInternal::copyText (rackName, juce::translate ("DEV") + juce::String (number));

    currentPresetName = juce::translate ("INIT");
    currentPresetFile = currentPresetName;
}

// Teardown order matters: modulation nodes go before the generators they borrow, and after them
// the slot, children, both generator lists and the retired generators.
RackNode::~RackNode()
{
    // The nodes borrow generators of the list and of the slots: they go first.
    destroyModulationNodes();
    slot.reset();
    children.clear();
    generators.clear();
    clearStructureGenerators();
    retiredGenerators.clear();

    // A list nobody took over still owns its parameter objects: no processor registered them.
    if (ownHostParameters != nullptr)
        for (auto& entry : *ownHostParameters)
            if (entry != nullptr)
                delete entry->parameter();
}

void RackNode::resetLevelTables() noexcept
{
    // Every level entry goes back to size 13.0, shown, integer 21 and an all-zero name.
    levelSize.fill (13.0f);
    levelShown.fill (true);
    levelInt.fill (21);
    for (auto& name : levelName)
        name.fill (0);
}

//==================================================================================================

ShapeGenerator* RackNode::findGenerator (int32_t rk, int32_t lv, int32_t fx,
                                         int32_t sg) const noexcept
{
    // Linear search that skips null entries and returns the first generator matching all four ids.
    // Returns nullptr when none matches.
    for (const auto& g : generators)
        if (g != nullptr && RackNodeInternal::hasIds (*g, rk, lv, fx, sg))
            return g.get();
    return nullptr;
}

int RackNode::indexOfStructureGenerator (int32_t rk, int32_t lv, int32_t fx,
                                         int32_t sg) const noexcept
{
    // Returns the position of the first non-layer generator matching the ids, so a layer with
    // equal ids is never found here. Returns -1 when nothing matches, and `findStructureGenerator`
    // turns that into nullptr.
    for (size_t i = 0; i < structureGenerators.size(); ++i)
    {
        const auto& g = structureGenerators[i];
        if (g != nullptr && ! g->params->editorLayer &&
            RackNodeInternal::hasIds (*g, rk, lv, fx, sg))
            return static_cast<int> (i);
    }
    return -1;
}

ShapeGenerator* RackNode::findStructureGenerator (int32_t rk, int32_t lv, int32_t fx,
                                                  int32_t sg) const noexcept
{
    const int i = indexOfStructureGenerator (rk, lv, fx, sg);
    return i < 0 ? nullptr : structureGenerators[static_cast<size_t> (i)].get();
}

ShapeGenerator* RackNode::findGeneratorByPresetNumber (int32_t presetSlot) const noexcept
{
    // Only generators connected to master count; the first whose preset entry equals `presetSlot`
    // wins.
    for (const auto& g : generators)
        if (g != nullptr && g->params->SG_IS_CONNECTED_TO_MASTER &&
            g->params->SG_VPG[ZELM_VPG_PRESET] == presetSlot)
            return g.get();
    return nullptr;
}

ShapeGenerator* RackNode::findGeneratorInChain (int32_t rk, int32_t lv, int32_t fx,
                                                int32_t sg) const noexcept
{
    // A level of 0 or more searches this rack's own generators by all four ids. A negative level
    // makes `fx` a child index instead: with 2 children, `fx` = 2 gives nullptr, and so does a
    // null child.
    if (lv >= 0)
        return findGenerator (rk, lv, fx, sg);

    if (fx < 0 || fx >= static_cast<int32_t> (children.size()))
        return nullptr;
    const auto& child = children[static_cast<size_t> (fx)];
    return child != nullptr ? child->clampedParameterGenerator (sg) : nullptr;
}

void RackNode::clearStructureGenerators() noexcept
{
    structureGenerators.clear();
}

//==================================================================================================

void RackNode::setSampleRate (double rate, int32_t latencySamples)
{
    latency = latencySamples;
    secondsPerSample = 1.0 / rate;
    sampleRate = rate;

    // The slot is prepared only after the rate fields above are stored. The new rate then walks
    // down to every child.
    prepareSlot();

    for (auto& child : children)
        if (child != nullptr)
            child->setSampleRate (rate, latencySamples);

    for (auto& g : generators)
    {
        if (g == nullptr)
            continue;
        auto& p = *g->params;
        if (p.sampleRate != rate)
            p.sampleRate = rate;
        // Every generator's block size is forced to 64, whatever `latencySamples` or the host's
        // block size is.
        if (p.blockSize != 64)
            p.blockSize = 64;
    }
}

void RackNode::setPosition (const TransportPosition& position, bool resync, bool clearTails,
                            double rate) noexcept
{
    // Children get the position first. On `resync` only this rack's generators with `SG_MODE` 1
    // are flagged, and `rate` is used only by the children.
    for (auto& child : children)
        if (child != nullptr)
            child->setPosition (position, resync, clearTails, rate);

    if (resync)
        for (auto& g : generators)
            if (g != nullptr && g->params->SG_MODE == 1)
                g->params->resyncRequest = true;

    if (clearTails)
        clearSlotTails();
}

void RackNode::setWaveformFlag (bool on) noexcept
{
    // Sets this rack's own slot, then repeats the call down every non-null child.
    setSlotWaveform (on);
    for (auto& child : children)
        if (child != nullptr)
            child->setWaveformFlag (on);
}

//==================================================================================================

void RackNode::deleteChildren()
{
    children.clear();
}

void RackNode::deleteGenerators()
{
    generators.clear();
}
