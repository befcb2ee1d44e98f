// The rack's audio-thread work: the host-parameter poll at the start of every block, the slice
// pass (modulation once at the root, then the FX chain in order), presets and randomising, and
// the life of the modulation nodes.

#include "processor/RackNode.h"

#include "base/StepRules.h"
#include "fxchain/FxSlot.h"
#include "processor/BandRecordList.h"
#include "processor/RackNodeInternal.h"
#include "shapegen/TransportPosition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Releases the node's active inputs and then detaches it; both lists of modulation nodes are
// emptied through this before they are cleared or reset.
void freeNode (ShapeGeneratorNode& node) noexcept
{
    node.releaseActiveInputs();
    node.detach();
}
} // namespace

// Puts the host parameter's current value, normalised to 0..1, in x and returns true; returns
// false and leaves x as it was when the entry lacks the parameter of its kind. A choice always
// reads as one of its n step positions through stepIndexToNormalised, and a float reads through
// its range's convertTo0to1.
bool RackNode::readHostValue (const HostParameterEntry& entry, float& x) noexcept
{
    if (entry.isChoice)
    {
        if (entry.choiceParameter == nullptr)
            return false;
        const int n = entry.stepCount;
        // JUCE rounds the stored value to the index, halves to even.
        const int index = std::min (entry.choiceParameter->getIndex(), n - 1);
        x = stepIndexToNormalised (index, n);
        return true;
    }
    if (entry.floatParameter == nullptr)
        return false;
    x = entry.floatParameter->getNormalisableRange().convertTo0to1 (entry.floatParameter->get());
    return true;
}

// Gives in held the value that readHostValue would report once the parameter has been set to x, so
// that giveHostValue can note it without a second read that could race a host thread.
bool RackNode::givenHostValue (const HostParameterEntry& entry, float x, float& held) noexcept
{
    // The parameter stores `convertFrom0to1 (x)`: read as `readHostValue` reads it, without
    // reading the parameter again, which a host thread may have set meanwhile (only a value that
    // is not a number reads it, as the parameter keeps what it holds for one).
    if (entry.isChoice)
    {
        if (entry.choiceParameter == nullptr)
            return false;
        const int n = entry.stepCount;
        // Rounding convertFrom0to1 to the nearest index follows how the choice parameter turns x
        // into the index it stores; the cap matches the one readHostValue applies.
        const int index =
            std::min (juce::roundToInt (entry.choiceParameter->convertFrom0to1 (x)), n - 1);
        held = stepIndexToNormalised (index, n);
        return true;
    }
    if (entry.floatParameter == nullptr)
        return false;
    held = entry.floatParameter->getNormalisableRange().convertTo0to1 (
        entry.floatParameter->convertFrom0to1 (x));
    return true;
}

// Sets the host parameter to x and tells its listeners. It then notes the expected read-back in
// presetValue and raises presetUnpolled, and beginBlock hands both to isNewHostValue on its next
// poll. Nothing happens when the entry has no parameter.
void RackNode::giveHostValue (HostParameterEntry& entry, float x) noexcept
{
    auto* parameter = entry.parameter();
    if (parameter == nullptr)
        return;

    parameter->setValue (x);
    parameter->sendValueChangedMessageToListeners (x);

    // The rack holds this value now; the next poll takes whatever else the host sets, the value
    // it polled before included.
    float held = 0.0f;
    if (givenHostValue (entry, x, held))
    {
        entry.presetValue = held;
        entry.presetUnpolled = true;
    }
}

//==================================================================================================
// Host-parameter poll

void RackNode::applyHostValue (HostParameterEntry& entry, float x) noexcept
{
    // Writes the polled value into the structure copy. Only chain parameters (ID_LV of 0 or more)
    // also go on to the live generator's input, its hostForced flag and setGeneratorValue.
    auto* copyGenerator = structureCopy (entry.structureIndex);
    if (copyGenerator == nullptr)
        return;

    auto& copy = *copyGenerator->params;
    copy.SG_GUI_POS_CURRENT_IN = x;
    if (copy.ID_LV < 0)
        return; // a parameter of the FX chain: only its copy follows here

    // forceFlag is atomic and is read relaxed; the same value feeds hostForced and, for choices
    // only, the last argument to setGeneratorValue.
    const bool forced = entry.forceFlag.load (std::memory_order_relaxed);
    if (auto* g = findGenerator (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG))
    {
        g->params->SGC_GUI_CURRENT_IN[SGI_IN] = x;
        g->params->hostForced = forced;
    }

    setGeneratorValue (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG, x, 0, 0,
                       entry.isChoice && forced);
}

// The poll at the start of a block. Each entry with a readable parameter is applied only if
// isNewHostValue reports a change, its forceFlag is set, or force is true. The return value is
// always 0.
int RackNode::beginBlock (bool force) noexcept
{
    if (hostParameters == nullptr || hostParameters->empty())
        return 0;

    const size_t count = hostParameters->size();
    for (size_t i = 0; i < count; ++i)
    {
        auto* entry = (*hostParameters)[i].get();
        float x = 0.0f;
        if (entry == nullptr || ! readHostValue (*entry, x))
            continue;

        // The flag is copied and then cleared, so a value noted by giveHostValue is compared on
        // exactly one poll, whether or not that poll applies anything.
        const bool presetUnpolled = entry->presetUnpolled;
        entry->presetUnpolled = false;
        if (! RackNodeInternal::isNewHostValue (x, entry->cachedValue, presetUnpolled,
                                                entry->presetValue) &&
            ! entry->forceFlag.load (std::memory_order_relaxed) && ! force)
            continue;
        // The cache is updated before the apply so the next block compares against this value.
        entry->cachedValue = x;

        applyHostValue (*entry, x);
    }
    return 0;
}

float RackNode::pollFirstHostParameter() noexcept
{
    if (hostParameters == nullptr || hostParameters->empty())
        return 0.5f;
    auto* entry = hostParameters->front().get();
    if (entry == nullptr || entry->isChoice || entry->floatParameter == nullptr)
        return 0.5f;

    float x = 0.0f;
    readHostValue (*entry, x);
    entry->cachedValue = x;
    entry->presetUnpolled = false;
    applyHostValue (*entry, x);
    return x;
}

//==================================================================================================
// Slices

void RackNode::process (const TransportPosition& position, float* left, float* right, float* third,
                        float* fourth, const float* dryLeft, const float* dryRight,
                        SliceScratchRecord& scratch, uint8_t& transportFollow,
                        juce::MidiBuffer* midi, int start, int length, BandRecordList* bandRecords,
                        int32_t latencySamples) noexcept
{
    // The order is this node's modulation, then its own slot, then each child depth first with the
    // same steps; updateModulation does nothing where parameterNodes is null.
    updateModulation (position, left, right, scratch, length, bandRecords);

    if (slot != nullptr)
        slot->process (left, right, third, fourth, dryLeft, dryRight, &scratch, transportFollow,
                       bandRecords != nullptr ? &bandRecords->records : nullptr, midi, start,
                       latencySamples, length);

    for (auto& child : children)
        if (child != nullptr)
            child->process (position, left, right, third, fourth, dryLeft, dryRight, scratch,
                            transportFollow, midi, start, length, bandRecords, latencySamples);
}

// Runs two passes so that every node is prepared before any node renders. The selection and play
// state go into the shared context between the two passes. rebuildFlag is cleared only after both
// passes, so every node sees it for exactly this one block.
void RackNode::updateModulation (const TransportPosition& position, const float* left,
                                 const float* right, SliceScratchRecord& scratch, int length,
                                 BandRecordList* bandRecords) noexcept
{
    if (parameterNodes == nullptr)
        return;

    bool tempoChanged = false;
    if (std::isnan (position.bpm) || position.bpm != lastTempo ||
        position.timeSigNumerator != lastNumerator ||
        position.timeSigDenominator != lastDenominator)
    {
        // The position reaching here already reads a missing tempo as 120 bpm and a missing
        // numerator as 4; guard the division all the same.
        const double bpm = position.bpm > 0.0 ? position.bpm : 120.0;
        // A NaN tempo fails bpm > 0.0 and so falls back to 120.
        const int numerator = position.timeSigNumerator > 0 ? position.timeSigNumerator : 4;
        // Gives the seconds per bar: at 120 bpm with 4 beats, 120 / 60 / 4 = 0.5 bars a second, so
        // barLength is 2.0.
        barLength = 1.0 / (bpm / 60.0 / numerator);
        tempoChanged = true;
    }
    // These are stored even when nothing changed. A NaN tempo stored here compares unequal next
    // time, so a missing tempo recomputes barLength and flags a tempo change on every block.
    lastTempo = position.bpm;
    lastNumerator = position.timeSigNumerator;
    lastDenominator = position.timeSigDenominator;

    for (auto& node : *parameterNodes)
        if (node != nullptr)
            node->prepareBlock (generators, sampleRate, rebuildFlag, inputWalkFlag, barLength,
                                tempoChanged);

    auto& context = *sharedContext;
    context.selectionFlag = selectionFlag;
    context.selectedRk = selectedRK;
    context.selectedLv = selectedLV;
    context.selectedSg = selectedSG;
    context.playing = position.isPlaying;

    for (auto& node : *parameterNodes)
        if (node != nullptr)
            node->renderBlock (position, generators, left, right, scratch, length, context,
                               rebuildFlag, inputWalkFlag, barLength, tempoChanged, bandRecords);

    rebuildFlag = false;
}

//==================================================================================================
// Presets and randomising

void RackNode::clearTails() noexcept
{
    // Children are cleared before this node's own slot.
    for (auto& child : children)
        if (child != nullptr)
            child->clearTails();
    clearSlotTails();
}

// Runs after a preset has been read into the generators. For each host entry it copies the
// generator's current position into the structure copy and pushes it to the host through
// giveHostValue; an entry without a copy or a chain generator is pushed 0. Every generator is then
// marked changed.
void RackNode::applyPreset() noexcept
{
    clearTails();

    if (hostParameters == nullptr || hostParameters->empty())
        return;

    for (auto& entry : *hostParameters)
    {
        if (entry == nullptr || entry->parameter() == nullptr)
            continue;

        float x = 0.0f;
        if (auto* copyGenerator = structureCopy (entry->structureIndex))
        {
            auto& copy = *copyGenerator->params;
            if (auto* target =
                    findGeneratorInChain (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG))
            {
                x = target->params->SG_GUI_POS_CURRENT_IN;
                copy.SG_GUI_POS_CURRENT_IN = x;
            }
        }

        giveHostValue (*entry, x);
    }

    markAllGeneratorsChanged();
}

void RackNode::randomizeParameters() noexcept
{
    if (hostParameters == nullptr || hostParameters->empty())
        return;

    juce::Random random;
    const uint32_t t = juce::Time::getApproximateMillisecondCounter();
    // The square wraps in 32 bits: t = 70000 gives 4,900,000,000, which seeds as 605,032,704.
    random.setSeed (static_cast<juce::int64> (static_cast<uint32_t> (t * t)));
    for (int i = 0; i < 4; ++i)
        (void)random.nextInt();

    for (auto& entry : *hostParameters)
    {
        if (entry == nullptr || entry->parameter() == nullptr)
            continue;

        // One float is drawn for every entry, changed or not, so each entry keeps its own position
        // in the sequence.
        const float r = random.nextFloat();
        bool changes = false;
        float v = 0.0f;
        if (entry->isChoice)
        {
            // Only choice entries whose name begins with soloText change, and only when lockGroup
            // is -1 or 0; they get 0 or 1 with equal odds.
            changes = (lockGroup == -1 || lockGroup == 0) &&
                      std::strncmp (entry->name, soloText, std::strlen (soloText)) == 0;
            v = r < 0.5f ? 0.0f : 1.0f;
        }
        else
        {
            const size_t nameLength = std::strlen (entry->name);
            const size_t suffixLength = std::strlen (thresholdText);
            changes = (lockGroup == -1 || lockGroup == 1) && nameLength >= suffixLength &&
                      std::strcmp (entry->name + nameLength - suffixLength, thresholdText) == 0;
            // Float entries whose name ends with thresholdText get r scaled into 0..0.61: r = 0.5
            // gives 0.305.
            v = r * 0.61f;
        }

        // Only the host parameter changes: the rack takes the value from the next poll, as it
        // takes a host's, so there is nothing to note for it.
        if (changes)
        {
            entry->parameter()->setValue (v);
            entry->parameter()->sendValueChangedMessageToListeners (v);
        }
    }
}

//==================================================================================================
// Records for the editor

void RackNode::collectCommandsRecursive (CommandList& target) noexcept
{
    // Collects this node's commands first, then, for each child, that child's slot and then the
    // child's subtree, in vector order.
    collectCommands (target);
    for (auto& child : children)
    {
        if (child == nullptr)
            continue;
        if (child->slot != nullptr)
            child->slot->collectCommands (target);
        child->collectCommandsRecursive (target);
    }
}

// Hands the same pools, record pool and editor count to this node, its slot and every descendant.
void RackNode::shareFeed (RealTimePools* feedPools, RecordPool* records,
                          const std::atomic<int>* editors) noexcept
{
    pools = feedPools;
    attachedEditors = editors;
    setRecordPool (records);
    if (slot != nullptr)
        slot->setRecordPool (records);
    for (auto& child : children)
        if (child != nullptr)
            child->shareFeed (feedPools, records, editors);
}

// Walks the tree in the same order as collectCommandsRecursive.
void RackNode::discardCommandsRecursive() noexcept
{
    discardCommands();
    for (auto& child : children)
    {
        if (child == nullptr)
            continue;
        if (child->slot != nullptr)
            child->slot->discardCommands();
        child->discardCommandsRecursive();
    }
}

//==================================================================================================
// Modulation nodes

void RackNode::createParameterNodes (std::vector<std::unique_ptr<ShapeGeneratorNode>>& target)
{
    // A node with a slot contributes only its slot's generator nodes and does not descend; a node
    // without a slot gathers from its children.
    if (slot != nullptr)
    {
        slot->createGeneratorNodes (target, curveBank);
        return;
    }
    for (auto& child : children)
        if (child != nullptr)
            child->createParameterNodes (target);
}

// The old nodes go first, so the selected input slots have been moved off them before the new list
// is built and linked.
void RackNode::rebuildModulationNodes()
{
    destroyModulationNodes();
    parameterNodes = std::make_unique<std::vector<std::unique_ptr<ShapeGeneratorNode>>>();
    createParameterNodes (*parameterNodes);
    relinkModulationNodes();
}

// Each parameter node links into linkedNodes afresh. rebuildFlag makes the next updateModulation
// pass the rebuild to every node once.
void RackNode::relinkModulationNodes()
{
    freeLinkedNodes();
    if (parameterNodes != nullptr)
        for (auto& node : *parameterNodes)
            if (node != nullptr)
                node->link (generators, selectedRK, selectedLV, selectedSG, selectedInputSlots,
                            linkedNodes, levelInt);
    rebuildFlag = true;
}

void RackNode::forgetSelectedSlotsIn (const ShapeGeneratorNode::LinkedNodeList& nodes) noexcept
{
    // The processor's slots may hold constant nodes of the list about to go; they fall back to
    // the processor's own nodes rather than point at freed ones.
    if (selectedInputSlots == nullptr)
        return;
    // A slot at index k that points into the list falls back to ownInputSlots[k], or to nullptr
    // when ownInputSlots has no entry k.
    for (size_t k = 0; k < selectedInputSlots->size(); ++k)
    {
        auto*& held = (*selectedInputSlots)[k];
        for (const auto& node : nodes)
            if (node.get() == held)
                held = k < ownInputSlots.size() ? ownInputSlots[k] : nullptr;
    }
}

void RackNode::freeLinkedNodes()
{
    // This has to run before the nodes are freed, so that no selected slot is left pointing at one
    // of them.
    forgetSelectedSlotsIn (linkedNodes);
    for (auto& node : linkedNodes)
        if (node != nullptr)
            freeNode (*node);
    linkedNodes.clear();
}

void RackNode::destroyModulationNodes()
{
    // Linked nodes are freed before the parameter nodes, and each list's selected slots are
    // redirected before that list's nodes are freed.
    freeLinkedNodes();
    if (parameterNodes != nullptr)
    {
        forgetSelectedSlotsIn (*parameterNodes);
        for (auto& node : *parameterNodes)
            if (node != nullptr)
                freeNode (*node);
    }
    parameterNodes.reset();
}

// A node connected to a parent generator lets its source store its own input positions. Only the
// node of the selected RK/LV/SG then writes back in, out and follow for each unconnected input
// that has a constant node.
void RackNode::storeSelectedInputPositions() noexcept
{
    if (parameterNodes == nullptr)
        return;

    for (auto& node : *parameterNodes)
    {
        if (node == nullptr || node->generator == nullptr)
            continue;
        auto& p = *node->generator->params;
        if (p.CONNECTED_TO_PARENT_SG != -1 && node->source != nullptr)
            node->source->storeInputPositions (generators, selectedRK, selectedLV, selectedSG,
                                               selectedInputSlots);

        if (p.ID_RK != selectedRK || p.ID_LV != selectedLV || p.ID_SG != selectedSG)
            continue;
        for (int k = 0; k < SGI_COUNT; ++k)
        {
            const auto* constant = node->constantInputs[k];
            if (! node->unconnected[k] || constant == nullptr)
                continue;
            p.SGC_GUI_CURRENT_IN[k] = constant->in;
            p.SGC_GUI_CURRENT_OUT[k] = constant->out;
            p.SGC_GUI_FOLLOW_OUT[k] = constant->follow;
        }
    }
}

// The counterpart to storeSelectedInputPositions: each node restores its own positions for the
// current selection.
void RackNode::restoreSelectedInputPositions() noexcept
{
    if (parameterNodes == nullptr)
        return;
    for (auto& node : *parameterNodes)
        if (node != nullptr)
            node->restoreInputPositions (generators, selectedRK, selectedLV, selectedSG,
                                         selectedInputSlots);
}
