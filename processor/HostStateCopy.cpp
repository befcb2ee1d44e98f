/*
 * Hands a copy of the rack's save-relevant state from the audio thread to a saving thread through
 * an atomic four-stage flag (idle, requested, copying, delivered). The saver calls request; serve
 * on the audio thread claims the request by compare-exchange, runs fill on storage prepared in
 * advance, and publishes delivered; the saver then reads the copy with writePresetXml and calls
 * release. fill never allocates: when entries, shapes, segment room or poll slots fall short, it
 * records what it needed and clears complete. makeRoom, run only while idle, then grows the
 * storage to those figures before the next request.
 */
#include "processor/HostStateCopy.h"

#include "processor/RackNode.h"
#include "processor/RackNodeInternal.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Room made up front per shape and for a few more shapes than a set holds, so that ordinary
// editing seldom needs a second copy.
constexpr size_t initialSegments = 64;
constexpr size_t extraShapes = 2;
} // namespace

HostStateCopy::HostStateCopy() = default;
HostStateCopy::~HostStateCopy() = default;

//==================================================================================================
void HostStateCopy::request() noexcept
{
    // The release store makes whatever the saver wrote beforehand, such as storage grown by
    // makeRoom, visible to the claim in serve.
    stage.store (requested, std::memory_order_release);
}

bool HostStateCopy::isDelivered() const noexcept
{
    // Pairs with the release store of delivered in serve, so the filled storage is visible once
    // this returns true.
    return stage.load (std::memory_order_acquire) == delivered;
}

bool HostStateCopy::withdraw() noexcept
{
    // Succeeds only from requested; once serve has moved the stage to copying or delivered, the
    // exchange fails and the saver must wait for delivery instead.
    int expected = requested;
    return stage.compare_exchange_strong (expected, idle, std::memory_order_acq_rel);
}

void HostStateCopy::release() noexcept
{
    stage.store (idle, std::memory_order_release);
}

void HostStateCopy::serve (const RackNode& rack, const HostParameterList& parameters) noexcept
{
    // Relaxed check first, so that blocks without a request skip the compare-exchange.
    if (stage.load (std::memory_order_relaxed) != requested)
        return;

    // Claimed first: a saver that gave up waiting can no longer take the storage back now.
    int expected = requested;
    if (! stage.compare_exchange_strong (expected, copying, std::memory_order_acq_rel))
        return;

    // Only the fill is timed; the stored figure is the maximum seen across served copies.
    const auto started = juce::Time::getHighResolutionTicks();
    fill (rack, parameters);
    const double micros =
        juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started) *
        1.0e6;
    if (micros > longestServeMicros.load (std::memory_order_relaxed))
        longestServeMicros.store (micros, std::memory_order_relaxed);

    // The release store publishes every entry fill wrote before the saver sees delivered.
    stage.store (delivered, std::memory_order_release);
}

//==================================================================================================
bool HostStateCopy::copyShapes (Entry& entry, const ShapeGenerator& source) noexcept
{
    auto& shapes = entry.generator.shapes;
    const size_t count = source.shapes.size();
    // The largest segment count and the shape count are recorded before any check, so that even a
    // failed copy tells makeRoom how much room it needs.
    size_t segments = 0;
    for (const auto& shape : source.shapes)
        if (shape != nullptr)
            segments = std::max (segments, shape->segments.size());
    entry.neededShapes = count;
    entry.neededSegments = segments;

    // Both lists hold room for every shape object of the entry: moving between them never grows.
    if (count > shapes.size() + entry.spare.size())
        return false;
    // Example: with 3 shapes in use, 5 spare and a source of 6, three shapes move across, leaving
    // 6 in use and 2 spare. Both vectors were reserved to the full total in growEntry, so these
    // moves do not reallocate.
    while (shapes.size() > count)
    {
        entry.spare.push_back (std::move (shapes.back()));
        shapes.pop_back();
    }
    while (shapes.size() < count)
    {
        shapes.push_back (std::move (entry.spare.back()));
        entry.spare.pop_back();
    }

    bool fits = true;
    for (size_t i = 0; i < count; ++i)
    {
        auto& target = *shapes[i];
        const auto* from = source.shapes[i].get();
        // A null source shape leaves the target shape in place, but empty.
        if (from == nullptr)
        {
            target.segments.clear();
            continue;
        }
        // A target with too little room is skipped while the other shapes are still copied; the
        // cleared flag marks the whole copy incomplete.
        if (from->segments.size() > target.segments.capacity())
        {
            fits = false;
            continue;
        }
        target.assign (*from); // within capacity: no allocation
    }
    return fits;
}

void HostStateCopy::fill (const RackNode& rack, const HostParameterList& parameters) noexcept
{
    // Starts out complete; any shortfall below clears the flag.
    complete = true;
    used = 0;
    neededEntries = 0;
    hasStructure = ! rack.structureGenerators.empty();

    for (const auto& copy : rack.structureGenerators)
    {
        // The same choice of elements as the rack's preset writer.
        if (copy == nullptr || copy->params->editorLayer)
            continue;
        const auto& p = *copy->params;
        const int32_t slot = p.SG_VPG[ZELM_VPG_PRESET];
        if (slot < 0 || slot == INT32_MAX)
            continue;
        const auto* source = rack.findGeneratorInChain (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG);
        if (source == nullptr)
            continue;

        // Counted even when storage has run out, so makeRoom learns the full number of entries
        // needed.
        ++neededEntries;
        if (used >= entries.size())
        {
            complete = false;
            continue;
        }

        auto& entry = *entries[used++];
        entry.slot = slot;
        // The morph set is copied only for mode 1 generators; other entries carry settings only.
        entry.withShapes = p.SG_MODE == 1;
        *entry.generator.params = *source->params;
        if (entry.withShapes && ! copyShapes (entry, *source))
            complete = false;

        // The poll writes a host value into the generator of the list with the copy's ids; a
        // parameter of the FX chain (level below 0) only into the copy.
        entry.hostPosition = -1;
        // Linear search that keeps the first host entry whose structure copy has the same four
        // ids; entries with out-of-range structure indices are skipped.
        if (p.ID_LV >= 0)
        {
            for (size_t k = 0; k < parameters.size(); ++k)
            {
                const auto* host = parameters[k].get();
                if (host == nullptr || host->structureIndex < 0 ||
                    host->structureIndex >= static_cast<int32_t> (rack.structureGenerators.size()))
                    continue;
                const auto* hostCopy =
                    rack.structureGenerators[static_cast<size_t> (host->structureIndex)].get();
                if (hostCopy != nullptr &&
                    RackNodeInternal::hasIds (*hostCopy, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG))
                {
                    entry.hostPosition = static_cast<int32_t> (k);
                    break;
                }
            }
        }
    }

    // Per host parameter, the values the poll compares with are kept; too few slots only marks the
    // copy incomplete.
    neededPollValues = parameters.size();
    if (pollValues.size() < parameters.size())
        complete = false;
    for (size_t k = 0; k < std::min (pollValues.size(), parameters.size()); ++k)
    {
        const auto* host = parameters[k].get();
        pollValues[k] = host != nullptr
                            ? PollState{host->cachedValue, host->presetValue, host->presetUnpolled}
                            : PollState{};
    }

    // The text of a juce::String is UTF-8 already: reading it allocates nothing. What is still
    // restored of the host's editor state is given back as it came.
    RackNodeInternal::copyText (presetName, rack.shownPresetName());
    restoredHeight = rack.getRestoredEditorState().getHeight();
}

void HostStateCopy::growEntry (Entry& entry, size_t shapeCount, size_t segmentCount)
{
    auto& shapes = entry.generator.shapes;
    // Example: an entry holding 1 shape that needs 4 gets total = max(1, 4 + 2) = 6, so five new
    // spare shapes are made.
    const size_t total = std::max (shapes.size() + entry.spare.size(), shapeCount + extraShapes);
    shapes.reserve (total);
    entry.spare.reserve (total);
    while (shapes.size() + entry.spare.size() < total)
        entry.spare.push_back (std::make_unique<Shape>());

    // Every shape, in use or spare, is reserved to at least 64 segments, so copyShapes can assign
    // any shape within capacity.
    const size_t segments = std::max (segmentCount, initialSegments);
    for (auto& shape : shapes)
        shape->segments.reserve (segments);
    for (auto& shape : entry.spare)
        shape->segments.reserve (segments);
}

void HostStateCopy::makeRoom()
{
    // Growth allocates and changes the storage, so no request may be outstanding.
    jassert (stage.load() == idle);

    while (entries.size() < neededEntries)
    {
        auto entry = std::make_unique<Entry>();
        // A new generator holds one default shape; it waits among the spare ones.
        auto& shapes = entry->generator.shapes;
        entry->spare.reserve (shapes.size() + extraShapes);
        for (auto& shape : shapes)
            entry->spare.push_back (std::move (shape));
        shapes.clear();
        entries.push_back (std::move (entry));
    }

    // An entry added here still has its needed counts at zero and so gets only the minimum room; a
    // larger set shows up as incomplete on the next copy.
    for (auto& entry : entries)
        growEntry (*entry, entry->neededShapes, entry->neededSegments);

    if (pollValues.size() < neededPollValues)
        pollValues.resize (neededPollValues);
}

//==================================================================================================
void HostStateCopy::writePresetXml (juce::XmlElement& root, int32_t editorHeight,
                                    const HostParameterList& parameters)
{
    if (! hasStructure)
        return;

    auto data = std::make_unique<juce::XmlElement> ("Preset_Data");
    data->setAttribute ("SHO", "1");
    // Example: a restored height of 0 with an editor height of 480 writes GUIH="480"; if both are
    // 0, GUIH is left out.
    const int32_t height = restoredHeight > 0 ? restoredHeight : editorHeight;
    if (height > 0)
        data->setAttribute ("GUIH", height);
    data->setAttribute ("LP", juce::String::fromUTF8 (presetName));

    for (size_t i = 0; i < used; ++i)
    {
        auto& entry = *entries[i];
        // A hostPosition of -1 becomes a huge value here, but the first test in the condition
        // rejects it before k is used.
        const auto k = static_cast<size_t> (entry.hostPosition);
        if (entry.hostPosition >= 0 && k < parameters.size() && k < pollValues.size() &&
            parameters[k] != nullptr)
        {
            // What the host set since the copy's poll, by the poll's own rule.
            const auto& polled = pollValues[k];
            // The host's present value replaces the copied current value only when the poll would
            // take it as new, or when a change gesture is open in the view.
            float x = 0.0f;
            if (RackNode::readHostValue (*parameters[k], x) &&
                (RackNodeInternal::isNewHostValue (x, polled.value, polled.presetUnpolled,
                                                   polled.presetValue) ||
                 parameters[k]->forceFlag.load()))
                entry.generator.params->SG_GUI_POS_CURRENT_IN = x;
        }

        // Slots are stored zero-based but written one-based: slot 0 becomes element "PR1".
        auto* pr = data->createNewChildElement ("PR" + juce::String (entry.slot + 1));
        entry.generator.writeEditorState (*pr, entry.withShapes);
    }

    // Ownership of the element passes to root.
    root.addChildElement (data.release());
}
