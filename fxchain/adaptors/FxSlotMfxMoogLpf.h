#pragma once

#include "fxchain/FxSlot.h"
#include "fxchain/adaptors/ParamEvent.h"
#include "mfx/piapi/Event.h"
#include "fstb/AllocAlign.h"

#include <memory>
#include <vector>

/** Runs the ladder filter (`Effect`: the library's ladder low-pass with its ten parameters,
    parameter 0 the mode, 2 the cutoff, 5 the side-chain FM switch) as an FX module, in place
    on the module's left and right channels.

    The module's first knob selects one of eleven modes: the filter's ten ("LP4", "LP2", "BP4",
    "BP2", "HP4", "HP2", "N4", "N2", "N2X", "PK") or, at 10, a gain stage that multiplies the
    signal by the cutoff knob squared. A mode change fades the old mode out over one slice,
    switches, and fades the new one in over the next. The filter sees the signal at a tenth
    and its output is raised by 10. Its side-chain FM stays off. A modulated cutoff whose
    slice-end value jumps by more than 0.4 from the previous slice's reaches the filter as two
    events, at the slice's first and last sample. Dry/wet mix and on/off crossfade as in every
    library module (FxSlotMfx).

    Construction, `resetEffect` and destruction where the FX module builds and prepares its
    DSP; `process` on the audio thread, where nothing allocates, locks or waits. */
template <class Effect> class FxSlotMfxMoogLpf
{
public:
    static constexpr int paramCount = 10;
    /** Filter modes 0..9, then the gain stage. */
    static constexpr int modeCount = 11;
    static constexpr int gainMode = 10;
    /** Knobs 1..9 drive parameters 1..9; these two are read specially. */
    static constexpr int cutoffParam = 2;
    static constexpr int sideChainParam = 5;
    static constexpr int maxBlockLength = 64;
    static constexpr int channelLength = 1024;
    /** Cutoff moves larger than this between slice ends are sent as two events. */
    static constexpr float cutoffJump = 0.4f;

    /** Builds the filter and resets it for the rate. Throws std::bad_alloc, and whatever the
        effect's reset throws for an impossible rate. */
    explicit FxSlotMfxMoogLpf (double sampleRate);
    ~FxSlotMfxMoogLpf();

    FxSlotMfxMoogLpf (const FxSlotMfxMoogLpf&) = delete;
    FxSlotMfxMoogLpf& operator= (const FxSlotMfxMoogLpf&) = delete;

    /** Resets the filter for a new rate; modes, fades and the switch level stay. Returns the
        effect's status. Not while `process` runs. */
    int resetEffect (double sampleRate);

    /** One slice of count samples (0 to 64) in place. mode is the mode knob's step index
        (0..10); knobs holds the runs of knobs 1..9 (parameters 1..9); mix is the dry/wet run;
        on the on/off switch. Audio thread. */
    void process (float* left, float* right, int mode, const ParameterRun* knobs, ParameterRun mix,
                  bool on, int count) noexcept;

    /** Current mode (-1 before the first slice). */
    int getMode() const noexcept { return mode; }
    /** On/off crossfade position: 0 effect out, 1 effect fully in. */
    float getLevel() const noexcept { return level; }
    bool isFadeInPending() const noexcept { return fadeInPending; }
    bool isFadeOutPending() const noexcept { return fadeOutPending; }
    Effect& getEffect() noexcept { return *effect; }

private:
    using Channel = std::vector<float, fstb::AllocAlign<float, 16>>;
    static constexpr int maxEventCount = paramCount + 1;

    int buildEvents (const ParameterRun* knobs, bool jump, float jumpValue, int count) noexcept;
    void runFilter (float* left, float* right, int eventCount, int count) noexcept;
    void applyGainStage (float* left, float* right, const ParameterRun& cutoff, int count) noexcept;

    std::unique_ptr<Effect> effect;
    double sampleRate = 0.0;
    float level = 0.0f;
    // The slice as it arrived: the dry part of the mix and the signal a fading switch blends
    // back to.
    std::unique_ptr<float[]> dryLeft;
    std::unique_ptr<float[]> dryRight;
    Channel inLeft;
    Channel inRight;
    Channel outLeft;
    Channel outRight;
    float lastValues[paramCount];
    mfx::piapi::Event events[maxEventCount];
    const mfx::piapi::Event* eventPointers[maxEventCount] = {};
    int mode = -1;
    int requestedMode = -1;
    bool fadeInPending = true;
    bool fadeOutPending = false;
    float lastCutoff = 0.0f;
};

#include "fxchain/adaptors/FxSlotMfxMoogLpf.hpp"
