/*
 * Runs one FX chain module: it keeps one ShapeGenerator per catalogue parameter of its type, and
 * an opaque DSP object that is created, fed and destroyed only through the function row found for
 * that type. The constructor reads the ids, fills the generators from the catalogue and layout
 * tables, creates the DSP and then overlays any saved generator state. Processing stays off until
 * prepare sets maxSliceLength to one slice. destroyDsp turns it off again by setting -1 and
 * emptying the generators. During a slice the row reads each parameter through run, which prefers
 * the rack-owned evaluation node and falls back to the generator's start position.
 */
#include "fxchain/FxSlot.h"

#include "base/StepRules.h"
#include "base/TextWriter.h"
#include "fxchain/FxParameterLayout.h"
#include "fxchain/FxTypeCatalogue.h"
#include "fxchain/FxValueText.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorNode.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
// Shared target of run for an index outside the generators. Its address is handed out as a run
// that never varies, so it needs static storage, which this namespace-scope constant has.
constexpr float noValue = 0.0f;

// Rates below this are not real rates: the slot runs at 44100 Hz instead.
double usableRate (double rate) noexcept
{
    // A NaN rate fails the comparison too. For example, -1 or 0 become 44100, while 2000 and 48000
    // pass unchanged.
    return rate >= 2000.0 ? rate : 44100.0;
}
} // namespace

//==================================================================================================

FxSlot::FxSlot (const juce::XmlElement* fxElement, double rate, int latency, bool shortNames,
                CurveBank* curveBank)
{
    // A null element keeps all four ids at 0, so the slot is type 0.
    if (fxElement != nullptr)
    {
        // A missing attribute reads as 0, which for the type means type 0.
        rackId = fxElement->getIntAttribute (shortNames ? "A" : "ID_RK", 0);
        levelId = fxElement->getIntAttribute (shortNames ? "B" : "ID_LV", 0);
        fxId = fxElement->getIntAttribute (shortNames ? "C" : "ID_FX", 0);
        fxType = fxElement->getIntAttribute (shortNames ? "D" : "ID_SG", 0);
    }

    // Any type outside the catalogue gives 0 here, so such a slot gets no generators and no nodes.
    paramCount = fxParameterCount (fxType);
    jassert (paramCount <= maxParameterCount);
    // The ids and paramCount must be set first: each generator copies rackId, levelId and fxId,
    // and initParameterGenerator rejects every index at or past paramCount.
    allocateParameters();

    // The DSP is created before the null check below, so a slot built without an element still
    // gets one when its type has a row.
    createDsp (rate, latency, curveBank);

    if (fxElement == nullptr)
        return;

    // Generators without an "SG<i>" child keep the defaults written by allocateParameters. A
    // loaded child replaces them, and SG_PENCIL_MODE is set to 0 afterwards whatever the saved
    // state held.
    for (int i = 0; i < paramCount; ++i)
    {
        // For i = 3 the child looked for is "SG3".
        if (const auto* child = fxElement->getChildByName ("SG" + juce::String (i)))
        {
            auto& generator = *generators[static_cast<size_t> (i)];
            generator.loadFromXml (child, shortNames);
            generator.params->SG_PENCIL_MODE = 0;
        }
    }
}

FxSlot::~FxSlot()
{
    destroyDsp(); // nothing left to do when the rack already did it
}

void FxSlot::allocateParameters()
{
    // One null entry per parameter keeps generatorNodes the same length as generators, so run and
    // getGeneratorNode can index it before the rack calls createGeneratorNodes.
    generatorNodes.assign (static_cast<size_t> (paramCount), nullptr);
    generators.reserve (static_cast<size_t> (paramCount));
    for (int i = 0; i < paramCount; ++i)
    {
        auto generator = std::make_unique<ShapeGenerator>(); // zeroed settings, then init
        initParameterGenerator (generator.get(), i);
        generators.push_back (std::move (generator));
    }
}

//==================================================================================================
// Type and catalogue

void FxSlot::getTypeName (char* out) const
{
    if (out == nullptr)
        return;

    juce::String name;
    // An unknown type leaves name empty, so out receives an empty string.
    getFxTypeName (name, fxType);
    // The text is cut to fit typeNameSize bytes, so callers must pass a buffer of at least that
    // size.
    TextWriter (out, typeNameSize).append (name.toRawUTF8());
}

void FxSlot::getParameterName (int index, char* out, size_t outSize) const noexcept
{
    TextWriter (out, outSize).append (fxParameterName (fxType, index));
}

float FxSlot::defaultParameterValue (int index) const noexcept
{
    return fxDefaultParameterValue (fxType, index);
}

bool FxSlot::formatParameterValue (int index, float value, char* out, size_t outSize) const
{
    // Built-in types, placeholders and slots whose DSP is gone all return false here, leaving out
    // untouched.
    if (! isLibraryFxType (fxType) || dsp == nullptr || descriptor == nullptr)
        return false;
    // The trailing "Dry/Wet" and "On" entries are not descriptor parameters: for type 86, with 4
    // entries, only indexes 0 and 1 get past this check.
    if (index < 0 || index >= fxExposedParameterCount (fxType))
        return false;
    return formatDescriptorValue (*descriptor, index, value, out, outSize);
}

bool formatDescriptorValue (const mfx::piapi::PluginDescInterface& descriptor, int index,
                            float value, char* out, size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return false;
    // The descriptor's own count is checked again, so a catalogue list longer than the descriptor
    // cannot reach get_param_info with an index the descriptor lacks.
    if (index < 0 || index >= descriptor.get_nbr_param (mfx::piapi::ParamCateg_GLOBAL))
        return false;

    const auto& parameter = descriptor.get_param_info (mfx::piapi::ParamCateg_GLOBAL, index);
    // The normalised knob value is mapped to the descriptor's native value, which is what the text
    // conversion takes.
    const double native = parameter.conv_nrm_to_nat (static_cast<double> (value));
    // The buffer variants: the descriptor's texts without a string on the audio thread.
    char valueText[512 + 1];
    // Fixed stack buffers, one byte larger than the 512-character limit passed to the descriptor,
    // keep this free of heap allocation.
    char unit[512 + 1];
    parameter.conv_nat_to_txt (native, 512, valueText, sizeof (valueText));
    parameter.get_unit_txt (512, unit, sizeof (unit));

    // Any blank between value and unit is the descriptor's own.
    TextWriter (out, outSize).append (valueText).append (unit);
    return true;
}

//==================================================================================================
// Parameter generators

ShapeGenerator* FxSlot::getGenerator (int index) const noexcept
{
    // The list is empty after destroyDsp, and for a type with no parameters.
    if (generators.empty())
        return nullptr;
    const auto last = static_cast<int> (generators.size()) - 1;
    // With 6 generators, index -3 gives generator 0 and index 9 gives generator 5.
    return generators[static_cast<size_t> (std::clamp (index, 0, last))].get();
}

void FxSlot::initParameterGenerator (ShapeGenerator* generator, int index)
{
    // A negative type needs no lower check here: its paramCount is 0, so every index fails the
    // last test.
    if (generator == nullptr || fxType > lastFxType || index < 0 || index >= paramCount)
        return;

    auto& p = *generator->params;

    // "<parameter>:<type>", e.g. "Time:Delay".
    char typeName[typeNameSize];
    getTypeName (typeName);
    // The combined name is cut to the size of SG_NAME.
    TextWriter (p.SG_NAME, sizeof (p.SG_NAME))
        .append (fxParameterName (fxType, index))
        .append (":")
        .append (typeName);

    p.ID_RK = rackId;
    p.ID_LV = levelId;
    p.ID_FX = fxId;
    p.ID_SG = index;

    const auto setup = fxParameterSetup (fxType, index);
    // Placeholder types 13 to 59 have no settings, so their mode, display, unit and the two knob
    // flags keep the generator's start values.
    if (setup.hasSettings)
    {
        p.SG_MODE = setup.mode;
        p.SG_GUI_SHOWS_AS = setup.showsAs;
        p.SG_UNIT = setup.unit;
        p.mixKnob = setup.mixKnob;
        p.onSwitch = setup.onSwitch;
    }
    // Copied after the branch, so SG_GUI_SHOWS_IS mirrors SG_GUI_SHOWS_AS whether or not the table
    // supplied it.
    p.SG_GUI_SHOWS_IS = p.SG_GUI_SHOWS_AS;
    p.SG_GUI_SHOWS_AS_FORCED = -1;

    // All four positions start at the default, so run reads the default for a parameter that has
    // no node yet.
    const float d = fxDefaultParameterValue (fxType, index);
    p.SG_GUI_POS_DEFAULT = d;
    p.SG_GUI_POS_CURRENT_IN = d;
    p.SG_GUI_POS_CURRENT_OUT = d;
    p.SG_GUI_POS_FOLLOW_OUT = d;

    // The knob place is written even when the type has no settings.
    p.SG_GUI_X = setup.x;
    p.SG_GUI_Y = setup.y;
    p.SG_GUI_W = setup.w;
    p.SG_GUI_H = setup.h;
}

void FxSlot::createGeneratorNodes (std::vector<std::unique_ptr<ShapeGeneratorNode>>& nodes,
                                   CurveBank* curveBank)
{
    for (size_t i = 0; i < generators.size(); ++i)
    {
        if (generators[i] == nullptr)
            continue;
        nodes.push_back (std::make_unique<ShapeGeneratorNode> (generators[i].get(), curveBank));
        // Stored by parameter index rather than by the node's position in the rack's list, so node
        // i always belongs to parameter i whatever that list already held.
        generatorNodes[i] = nodes.back().get();
    }
}

ShapeGeneratorNode* FxSlot::getGeneratorNode (int index) const noexcept
{
    // Returns null for every index after destroyDsp, because the list is then empty.
    if (index < 0 || index >= static_cast<int> (generatorNodes.size()))
        return nullptr;
    return generatorNodes[static_cast<size_t> (index)];
}

void FxSlot::shiftParentLevels (int level) noexcept
{
    // With level 2, generators at parent levels 1, 2 and 3 end at 1, 1 and 2.
    for (auto& generator : generators)
        if (generator->params->CONNECTED_TO_PARENT_LV >= level)
            --generator->params->CONNECTED_TO_PARENT_LV;
}

void FxSlot::relinkGenerators (int oldLevel, int oldGenerator, int newLevel,
                               int newGenerator) noexcept
{
    for (auto& generator : generators)
        relinkParentLinks (*generator->params, oldLevel, oldGenerator, newLevel, newGenerator);
}

//==================================================================================================
// DSP life cycle

void FxSlot::createDsp (double rate, int latency, CurveBank* curveBank)
{
    bandFeedCounter = 0;
    if (dsp != nullptr) // never expected; a second object would leak the first
    {
        // The old row destroys the old object; row is only replaced below, after this step.
        row->destroy (dsp);
        dsp = nullptr;
    }
    // A previous descriptor is dropped before the new row may supply another. Rows without
    // makeDescriptor leave the slot with none.
    descriptor.reset();

    // Null for types without a DSP, which leaves dsp null and makes process a no-op.
    row = findFxDspRow (fxType);
    if (row != nullptr)
    {
        // Built at a usable rate: an object sized from the rate must never see -1 Hz.
        dsp = row->create (FxDspSetup{usableRate (rate), latency, curveBank});
        if (row->makeDescriptor != nullptr)
            descriptor = row->makeDescriptor();
    }

    // Stores the usable rate and the latency and passes them to the new object through its row.
    setSampleRate (rate, latency);
}

void FxSlot::setSampleRate (double rate, int latency)
{
    sampleRate = usableRate (rate);
    latencySamples = latency;

    // row is never null while dsp is set, since dsp only comes from row->create.
    if (dsp != nullptr && row->setSampleRate != nullptr)
        row->setSampleRate (dsp, sampleRate, latencySamples);
}

void FxSlot::prepare (double rate, int latency, CurveBank* curveBank)
{
    // For a slot built at 48000 Hz with latency 0, prepare (48000, 0) skips this block, while
    // prepare (96000, 0) takes it.
    const bool rateChanged = rate != sampleRate || std::isnan (rate) || std::isnan (sampleRate);
    if (rateChanged || latency != latencySamples)
    {
        // Both calls below overwrite sampleRate with the usable rate, so a rate under 2000 Hz ends
        // up stored as 44100.
        sampleRate = rate;
        latencySamples = latency;
        // A DSP is rebuilt only when it is gone and the type has a row, as after destroyDsp.
        // Otherwise the existing object is adapted.
        if (dsp == nullptr && findFxDspRow (fxType) != nullptr)
            createDsp (rate, latency, curveBank);
        else
            setSampleRate (rate, latency);
    }

    // Setting one slice length here is what lets process run; destroyDsp sets it back to -1.
    maxSliceLength = sliceLength;

    for (auto& generator : generators)
        generator->setEngineRate (rate);
}

void FxSlot::clearDsp() noexcept
{
    if (dsp != nullptr && row->clear != nullptr)
        row->clear (dsp);
}

void FxSlot::process (float* left, float* right, float* third, float* fourth,
                      const float* rackDryLeft, const float* rackDryRight,
                      SliceScratchRecord* triggers, uint8_t& transportFollow,
                      WaveformFeedList* waveformFeeds, juce::MidiBuffer* midi, int sliceOffset,
                      int latency, int count) noexcept
{
    // Before prepare, maxSliceLength is still -1, so nothing runs.
    if (sampleRate < 0.0 || maxSliceLength < 0 || ! isKnownFxType (fxType))
        return;
    if (dsp == nullptr) // placeholders, and types whose effect is not in this build
        return;

    // Every effect's scratch is one slice long.
    jassert (count <= maxSliceLength);
    // Still holds count to 64 where jassert is compiled out.
    count = std::min (count, static_cast<int> (maxSliceLength));

    const FxSliceContext slice{left,          right,        third,       fourth,
                               rackDryLeft,   rackDryRight, triggers,    transportFollow,
                               waveformFeeds, midi,         sliceOffset, latency,
                               count};
    // The row receives the slot itself and reads parameters through run, first, switchOn and step.
    row->process (dsp, *this, slice);
}

void FxSlot::destroyDsp() noexcept
{
    // Nothing else frees dsp. The pointer is cleared so that a second call is harmless.
    if (dsp != nullptr)
        row->destroy (dsp);
    dsp = nullptr;
    descriptor.reset();

    // The nodes belong to the rack.
    generatorNodes.clear();
    // shrink_to_fit releases the storage rather than only the size.
    generatorNodes.shrink_to_fit();

    generators.clear();
    generators.shrink_to_fit();

    discardCommands();

    // Marks the slot as not prepared, so process returns at once.
    maxSliceLength = -1;
}

//==================================================================================================
// Parameter runs

ParameterRun FxSlot::run (int k) const noexcept
{
    // An index outside the generators reads 0 for the whole slice.
    if (k < 0 || k >= static_cast<int> (generators.size()))
        return {&noValue, 0};
    // A nonzero perSample gives stride 1, so values[i] is sample i; otherwise values[0] holds for
    // the whole slice.
    if (const auto* node = generatorNodes[static_cast<size_t> (k)])
        return {node->values, node->perSample != 0 ? 1 : 0};

    // No node yet: the position a new node would start from, for the whole slice.
    return {&generators[static_cast<size_t> (k)]->params->SG_GUI_POS_CURRENT_IN, 0};
}

int FxSlot::step (int k, int n) const noexcept
{
    // Only the slice's first value counts; any variation within the slice is ignored.
    return normalisedToStepIndex (first (k), n);
}
