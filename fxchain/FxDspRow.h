#pragma once

#include "fxchain/WaveformFeedRecord.h"
#include "shapegen/SliceRecords.h"

#include <cstdint>
#include <memory>

class CurveBank;
class FxSlot;

namespace juce
{
class MidiBuffer;
}

namespace mfx
{
namespace piapi
{
class PluginDescInterface;
}
} // namespace mfx

/** What a DSP object is built with. */
struct FxDspSetup
{
    double sampleRate;
    int latencySamples;
    CurveBank* curveBank;
};

/** One slice as the rack hands it to a module, in the order `FxSlot::process` takes it. */
struct FxSliceContext
{
    float* left;
    float* right;
    float* third;             // host channel 2 of the slice, or null below four channels
    float* fourth;            // host channel 3, or null
    const float* rackDryLeft; // the slice's input as it entered the rack; null when stopped
    const float* rackDryRight;
    SliceScratchRecord* triggers; // the slice's trigger bits
    uint8_t& transportFollow;     // the processor's sync flag, written by the Volume
    WaveformFeedList* waveformFeeds;
    juce::MidiBuffer* midi;
    int sliceOffset; // start of the slice in the host block
    int latencySamples;
    int count; // 1..64
};

/** How one effect type's DSP is created, adapted to a rate, cleared, run and destroyed. The FX
    module holds one type-erased DSP object and reaches it only through its type's row, so a new
    effect type is one row (see `findFxDspRow`) and nothing else in the module changes.

    `create` runs on the thread that builds or prepares the processor and may throw
    std::bad_alloc; `process` and `clear` run on the audio thread and must not allocate. */
struct FxDspRow
{
    /** A new DSP object for the set-up; its sample-rate set-up is `setSampleRate`'s job. */
    void* (*create) (const FxDspSetup& setup);

    /** Deletes an object made by `create`. */
    void (*destroy) (void* dsp) noexcept;

    /** Adapts the object to a (possibly) new rate and latency. Null: nothing to adapt. */
    void (*setSampleRate) (void* dsp, double sampleRate, int latencySamples);

    /** Clears effect tails on a transport jump or before a preset applies. Null: nothing. */
    void (*clear) (void* dsp) noexcept;

    /** Runs one slice in place; reads its knobs through `FxSlot::run` and friends. */
    void (*process) (void* dsp, FxSlot& slot, const FxSliceContext& slice) noexcept;

    /** Library types: a new descriptor of the effect, for value texts. Null for other types. */
    std::unique_ptr<mfx::piapi::PluginDescInterface> (*makeDescriptor)();
};

/** The row of an effect type, or null when the type has no DSP (13 to 59, unknown types, and
    types whose effect is not part of this build). */
const FxDspRow* findFxDspRow (int fxType) noexcept;

/** `delete` for a row's `destroy`. */
template <class Dsp> void deleteFxDsp (void* dsp) noexcept
{
    delete static_cast<Dsp*> (dsp);
}
