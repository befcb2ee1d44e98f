// The rack's feed of the editor's main view: the snapshot list, the periodic snapshot updates and
// value labels, and the band shapes and thresholds of the product module.

#include "processor/RackNode.h"

#include "base/ParameterValueFormatter.h"
#include "fxchain/FxSlot.h"
#include "processor/GuiFeedSnapshot.h"
#include "processor/RackNodeInternal.h"
#include "processor/RealTimePools.h"
#include "shapegen/TransportPosition.h"

#include <cstring>
#include <new>
#include <string_view>

namespace
{
/** The flags the periodic feed answers to; cleared once a generator has been fed. */
void clearFeedFlags (ShapeGeneratorParams& p) noexcept
{
    p.valuesChanged = false;
    p.shapeChanged = false;
    p.trailUpdated = false;
}

/** True when the fixed-size text field holds `tag`; a field without terminator is read no
    further than its size. */
template <size_t N> bool fieldContains (const char (&field)[N], const char* tag) noexcept
{
    const std::string_view text (field, ::strnlen (field, N));
    return text.find (tag) != std::string_view::npos;
}
} // namespace

RackNode::BandTags RackNode::BandTags::make()
{
    BandTags tags{};
    const auto prefix = juce::translate (":WTSAL");
    const auto suffix = juce::translate (":");
    for (int band = 0; band < bandCount; ++band)
        RackNodeInternal::copyText (tags.text[band], prefix + juce::String (band) + suffix);
    return tags;
}

//==================================================================================================
// Snapshot list

void RackNode::postSnapshotList()
{
    rebuildStructureGenerators();

    if (! structureGenerators.empty())
    {
        auto list = std::make_unique<GuiFeedSnapshotList>();
        list->reserve (structureGenerators.size());
        for (const auto& copy : structureGenerators)
        {
            // One snapshot per entry, so that snapshot indices stay structure indices.
            auto snapshot = std::make_unique<GuiFeedSnapshot>();
            if (copy != nullptr)
                snapshot->fillFrom (*copy, aspectRatio);
            list->push_back (std::move (snapshot));
        }

        post (0, CommandCode::snapshotList, false, 0, 0, 0, 0, aspectRatio, 0.0f, 0.0f,
              openGlEditedValue, 0, CommandData::own (list.release()));
    }

    refreshStarredGenerators();
}

//==================================================================================================
// Labels

ShapeGenerator* RackNode::labelChildOf (const ShapeGenerator& generator) const noexcept
{
    const auto& p = *generator.params;
    if (p.CONNECTED_TO_CHILD_FX_LABEL_SG == -1)
        return nullptr;
    // A negative level names a parameter of a chain module, clamped to its parameters.
    return findGeneratorInChain (0, p.CONNECTED_TO_CHILD_FX_LABEL_LV,
                                 p.CONNECTED_TO_CHILD_FX_LABEL_FX,
                                 p.CONNECTED_TO_CHILD_FX_LABEL_SG);
}

const FxSlot* RackNode::librarySlotOf (const ShapeGenerator& generator) const noexcept
{
    if (slot != nullptr)
        return slot.get();

    // The root holds no module; a chain parameter's effect is the slot of its module.
    const auto& p = *generator.params;
    if (p.ID_LV >= 0 || p.ID_FX < 0 || p.ID_FX >= static_cast<int32_t> (children.size()))
        return nullptr;
    const auto& child = children[static_cast<size_t> (p.ID_FX)];
    return child != nullptr ? child->slot.get() : nullptr;
}

void RackNode::updateGeneratorLabel (ShapeGenerator& generator, bool labelFlag) noexcept
{
    if (attachedEditors != nullptr && attachedEditors->load (std::memory_order_relaxed) <= 0)
        return;

    const auto& p = *generator.params;

    float x = p.SG_GUI_POS_CURRENT_IN;
    int displayType = p.SG_UNIT;
    if (const auto* child = labelChildOf (generator))
    {
        x = child->params->SG_GUI_POS_CURRENT_IN;
        displayType = child->params->SG_UNIT;
    }
    // Here the sync of the generator that owns the label decides, not the child's.
    if (p.SG_SYNC > 0)
        displayType = generator.rateDisplayType();

    char text[textSize] = {};
    bool written = false;
    if (const auto* effect = librarySlotOf (generator))
    {
        try
        {
            written = effect->formatParameterValue (p.ID_SG, x, text, sizeof (text));
        }
        catch (...)
        {
            written = false; // no memory for the effect's text: our own formatter stands in
        }
    }
    if (! written)
        formatParameterValue (text, sizeof (text), displayType, x);

    if (p.SG_IS_CONNECTED_TO_MASTER &&
        findStructureGenerator (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG) != nullptr)
        postLabelText (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, false, text, labelFlag ? 1 : 0);
}

void RackNode::postLabelText (int32_t rk, int32_t lv, int32_t fx, int32_t sg, bool dropText,
                              const char* text, int32_t labelFlag) noexcept
{
    // Without an editor the record would only be freed again by the block.
    if (attachedEditors != nullptr && attachedEditors->load (std::memory_order_relaxed) <= 0)
        return;

    const int index = indexOfStructureGenerator (rk, lv, fx, sg);
    if (index < 0)
        return;

    static_assert (PayloadBlock::capacity == textSize);
    CommandPayload payload;
    if (! dropText && text != nullptr)
        payload = pools != nullptr ? CommandPayload::fromUtf8 (text, pools->payloads)
                                   : CommandPayload::fromUtf8 (text, textSize);

    post (0, CommandCode::labelText, false, rk, lv, fx, sg, 0.0f, 0.0f, 0.0f, index, labelFlag, {},
          std::move (payload));
}

void RackNode::postChildLabel (ShapeGenerator& generator) noexcept
{
    const auto* child = labelChildOf (generator);
    if (child == nullptr)
        return;

    // In the feed the child's own sync decides how its value reads.
    const auto& c = *child->params;
    const int displayType = c.SG_SYNC > 0 ? child->rateDisplayType() : c.SG_UNIT;

    char text[textSize] = {};
    formatParameterValue (text, sizeof (text), displayType, c.SG_GUI_POS_CURRENT_IN);

    const auto& p = *generator.params;
    if (p.SG_IS_CONNECTED_TO_MASTER &&
        findStructureGenerator (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG) != nullptr)
        postLabelText (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, false, text, 0);
}

//==================================================================================================
// Periodic feed

void RackNode::feedGui (const TransportPosition* position, bool editorAttached) noexcept
{
    // Nobody would collect the records; the changed flags wait for the first feed with an editor.
    if (! editorAttached)
        return;

    const size_t count = generators.size();
    for (size_t i = 0; i < count; ++i)
        if (auto* g = generators[i].get())
            feedGenerator (*g, position);
}

void RackNode::feedGenerator (ShapeGenerator& generator, const TransportPosition* position) noexcept
{
    auto& p = *generator.params;

    const ShapeGenerator* followSource = nullptr;
    const int32_t shows = p.SG_GUI_SHOWS_AS;
    if ((shows == 0 || shows == 1 || shows == 5) && p.CONNECTED_TO_CHILD_GUI_FOLLOW_SG != -1)
        followSource = findGenerator (0, p.CONNECTED_TO_CHILD_GUI_FOLLOW_LV, 0,
                                      p.CONNECTED_TO_CHILD_GUI_FOLLOW_SG);

    // While the host holds the child's value, its label follows in every pass.
    if (p.CONNECTED_TO_CHILD_FX_LABEL_SG != -1 && p.hostForced)
        postChildLabel (generator);

    if (! p.valuesChanged && ! p.shapeChanged && ! p.trailUpdated && followSource == nullptr)
        return;

    if (p.SG_IS_MASTER || ! p.SG_IS_CONNECTED_TO_MASTER)
    {
        clearFeedFlags (p);
        return;
    }

    const int index = indexOfStructureGenerator (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG);
    auto* copy = index < 0 ? nullptr : structureGenerators[static_cast<size_t> (index)].get();
    if (copy == nullptr)
    {
        clearFeedFlags (p);
        return;
    }

    // Without memory for the copy the view keeps its shape until the next change.
    CommandData shape;
    if (p.shapeChanged && generator.currentShapeCache != nullptr)
    {
        if (pools != nullptr)
            shape = pools->copyShape (*generator.currentShapeCache);
        else
            try
            {
                shape = CommandData::own (new Shape (*generator.currentShapeCache));
            }
            catch (const std::bad_alloc&)
            {
            }
    }

    float follow = followSource != nullptr ? followSource->params->SG_GUI_POS_FOLLOW_OUT
                                           : p.SG_GUI_POS_FOLLOW_OUT;
    if (p.recordingActive)
    {
        // A recording shows its newest trail entry.
        constexpr int n = ShapeGeneratorParams::trailLength;
        const int newest = ((p.trailIndex + n - 1) % n + n) % n;
        follow = p.trailValue[newest];
    }

    auto& c = *copy->params;
    c.SG_GUI_POS_CURRENT_IN = p.SG_GUI_POS_CURRENT_IN;
    c.SG_GUI_POS_CURRENT_OUT = p.SG_GUI_POS_CURRENT_OUT;
    c.SG_GUI_POS_FOLLOW_OUT = p.SG_GUI_POS_FOLLOW_OUT;

    if (shows != 5 && c.SG_FINAL_LABEL[0] == '*')
        updateGeneratorLabel (generator, true);

    CommandData trailData;
    if (p.trailUpdated)
    {
        auto* trail = pools != nullptr ? pools->takeTrail (trailData)
                                       : [&trailData]
        {
            auto* made = new (std::nothrow) GuiFeedTrail();
            trailData = CommandData::own (made);
            return made;
        }();
        if (trail != nullptr)
        {
            static_assert (sizeof (trail->trailPosition) == sizeof (p.trailPosition));
            std::memcpy (trail->trailPosition, p.trailPosition, sizeof (p.trailPosition));
            std::memcpy (trail->trailValue, p.trailValue, sizeof (p.trailValue));
            std::memcpy (trail->trailIntensity, p.trailIntensity, sizeof (p.trailIntensity));
            trail->trailIndex = p.trailIndex;
            trail->recordingActive = p.recordingActive ? 1 : 0;
            trail->transportPlaying = position != nullptr && position->isPlaying ? 1 : 0;
        }
    }

    // One pending update per generator, always holding the newest values.
    if (auto* pending =
            findActive (CommandCode::snapshotUpdate, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG))
    {
        if (shape)
            pending->typedData = std::move (shape);
        pending->float0 = p.SG_GUI_POS_CURRENT_IN;
        pending->float1 = p.SG_GUI_POS_CURRENT_OUT;
        pending->float2 = follow;
        if (trailData)
        {
            pending->sparePointer = std::move (trailData);
            pending->intValue = index;
        }
    }
    else if (auto* posted = post (0, CommandCode::snapshotUpdate, false, p.ID_RK, p.ID_LV, p.ID_FX,
                                  p.ID_SG, p.SG_GUI_POS_CURRENT_IN, p.SG_GUI_POS_CURRENT_OUT,
                                  follow, index, p.SG_GRID_X, std::move (shape)))
    {
        posted->spareInt0 = p.SG_GRID_Y;
        posted->spareInt1 = generator.shapeCount();
        if (trailData)
            posted->sparePointer = std::move (trailData);
    }

    clearFeedFlags (p);
}

//==================================================================================================
// Band shapes and thresholds

void RackNode::feedWaveforms (WaveformFeedList* records, int sliceLength,
                              bool editorAttached) noexcept
{
    if (records == nullptr)
        return;

    bool newThresholds = false;
    for (const auto& record : *records)
        if (record != nullptr && record->learned)
            newThresholds = true;

    waveformTime += static_cast<double> (sliceLength) * 1000.0 * secondsPerSample;
    if (waveformTime < 20.0 && ! newThresholds)
        return;
    waveformTime = 0.0;

    for (const auto& record : *records)
    {
        if (record == nullptr)
            continue;

        // Without an editor the shape stays in its record: the module builds no new one while
        // one waits, so nothing is allocated and nothing piles up.
        if (record->shape != nullptr && editorAttached)
        {
            const int32_t lv = record->levelId;
            const int32_t sg = record->generatorId;
            if (findActive (CommandCode::bandCurve, 0, lv, -1, sg) != nullptr)
            {
                // The editor has not taken the last one yet; it keeps that one.
                if (pools != nullptr)
                    record->spareShape = std::move (record->shape);
                else
                    record->shape.reset();
            }
            else
            {
                const int index = indexOfStructureGenerator (0, lv, 0, sg);
                CommandData data;
                if (pools != nullptr)
                {
                    // The editor gets a pooled copy; the record keeps its storage for the next.
                    data = pools->copyShape (*record->shape);
                    record->spareShape = std::move (record->shape);
                }
                else
                {
                    data = CommandData::own (record->shape.release());
                }
                post (0, CommandCode::bandCurve, false, 0, lv, -1, sg, 0.0f, 0.0f, 0.0f, index, 0,
                      std::move (data));
            }
        }

        if (record->learned)
        {
            record->learned = false;
            writeBandThresholds (*record);
        }
    }
}

void RackNode::writeBandThresholds (const WaveformFeedRecord& record) noexcept
{
    if (hostParameters == nullptr || hostParameters->empty())
        return;

    for (const auto& entry : *hostParameters)
    {
        if (entry == nullptr || entry->isChoice || entry->floatParameter == nullptr)
            continue;
        auto* copy = structureCopy (entry->structureIndex);
        if (copy == nullptr)
            continue;
        auto& c = *copy->params;
        auto* target = findGeneratorInChain (c.ID_RK, c.ID_LV, c.ID_FX, c.ID_SG);
        if (target == nullptr)
            continue;

        // A label may carry several tags; the last band that matches wins.
        for (int band = 0; band < BandTags::bandCount; ++band)
        {
            const float threshold = record.learnedValues[band];
            if (! fieldContains (c.SG_FINAL_LABEL, bandTags.text[band]) || ! (threshold >= 0.0f))
                continue;

            target->params->SG_GUI_POS_CURRENT_IN = threshold;
            c.SG_GUI_POS_CURRENT_IN = threshold;
            giveHostValue (*entry, threshold);
        }
    }

    markAllGeneratorsChanged();
}
