#pragma once

#include "fxchain/FxSlot.h"
#include "fxchain/adaptors/ParamEvent.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ProcInfo.h"
#include "fstb/AllocAlign.h"

#include <memory>
#include <vector>

/** The processing record of most library effects: the two sources and two destinations. */
struct FxSlotMfxStereoRecord
{
    /** Points proc at the sources and the two outputs. */
    void bind (mfx::piapi::ProcInfo& proc, const float* const* sources, float* outLeft,
               float* outRight) noexcept
    {
        destinations[0] = outLeft;
        destinations[1] = outRight;
        proc.src_arr = sources;
        proc.dst_arr = destinations;
        proc.nbr_chn_in = 2;
        proc.nbr_chn_out = 2;
    }

    float* destinations[2] = {};
};

/** Runs a library effect (`Effect`, an `mfx::piapi::PluginInterface` built from a host
    reference) as an FX module, in place on the module's left and right channels. Knob values
    of the N effect parameters become parameter-change events (normalised values); around the
    effect sit a dry/wet mix (wet min (1, 2 m), dry min (1, 2 - 2 m)) and an on/off switch that
    crossfades against the input by 0.005 per sample.

    `Record` fills the processing record's channels (see FxSlotMfxStereoRecord). With
    `hasMixGate` a mix of exactly 0 that is not modulated stops the effect; without it the
    effect keeps running and its tails are there when the mix rises.

    Construction, `resetEffect` and destruction where the FX module builds and prepares its
    DSP; `process` on the audio thread, where nothing allocates, locks or waits. */
template <class Effect, int N, class Record = FxSlotMfxStereoRecord, bool hasMixGate = true>
class FxSlotMfx
{
public:
    static_assert (N >= 1);

    /** Effect parameters, events per slice at most. */
    static constexpr int paramCount = N;
    /** Longest slice, and the block length the effect is reset for. */
    static constexpr int maxBlockLength = 64;
    /** Length of each of the effect's channel buffers. */
    static constexpr int channelLength = 1024;

    /** Builds the effect and resets it for the rate. Throws std::bad_alloc, and whatever the
        effect's reset throws for an impossible rate. */
    explicit FxSlotMfx (double sampleRate);
    ~FxSlotMfx();

    FxSlotMfx (const FxSlotMfx&) = delete;
    FxSlotMfx& operator= (const FxSlotMfx&) = delete;

    /** Resets the effect for a new rate; its latency is not used. Returns the effect's status.
        Not while `process` runs. */
    int resetEffect (double sampleRate);

    /** One slice of count samples (0 to 64) in place. params holds one run per effect
        parameter (values null: the module feeds no knob to it, and the effect keeps its own
        value); mix is the dry/wet run; on is the on/off switch. Audio thread. */
    void process (float* left, float* right, const ParameterRun* params, ParameterRun mix, bool on,
                  int count) noexcept;

    /** On/off crossfade position: 0 effect out, 1 effect fully in. */
    float getFade() const noexcept { return fade; }
    double getSampleRate() const noexcept { return sampleRate; }
    Effect& getEffect() noexcept { return *effect; }
    const Effect& getEffect() const noexcept { return *effect; }
    const Record& getRecord() const noexcept { return record; }

private:
    using Channel = std::vector<float, fstb::AllocAlign<float, 16>>;

    int buildEvents (const ParameterRun* params) noexcept;

    Channel inLeft;
    Channel inRight;
    Channel outLeft;
    Channel outRight;
    std::unique_ptr<Effect> effect;
    double sampleRate = 0.0;
    float fade = 0.0f;
    // The slice as it arrived: the dry part of the mix and, while the switch fades, the signal
    // the output crossfades against.
    std::unique_ptr<float[]> dryLeft;
    std::unique_ptr<float[]> dryRight;
    float lastValues[N];
    mfx::piapi::Event events[N];
    const mfx::piapi::Event* eventPointers[N] = {};
    const float* sources[2] = {};
    Record record;
};

#include "fxchain/adaptors/FxSlotMfx.hpp"
