#pragma once

#include "fxchain/PitchControls.h"
#include "fxchain/PitchEngine.h"
#include "shapegen/SliceRecords.h"

#include <memory>

class CurveBank;

/** The built-in Flux (effect type 11): turns the incoming audio into a pitched loop. Each slice
    writes the input into a pitch engine, captures two periods of the target frequency, blended
    in continuously ("Flux") or afresh at the first selected trigger of the slice ("Trigs"), and
    replaces the signal with the loop at that frequency, detuned between the channels by "L/R".
    The frequency is a MIDI note ("Note") plus up to 96 semitones ("Pitch"), optionally snapped
    to a scale ("Scale"). Noise can be blended in, "Volume" normalises the loop towards a peak of
    1 and "Dry/Wet" mixes it with the input. A transport jump does not clear it.

    Construction and rate changes on the preparing thread (the engine, about 3 MB, is allocated
    once); `process` on the audio thread, in place, without allocation. */
class Cycler_FX_Flux
{
public:
    static constexpr int maxCount = 64;
    static constexpr int trigsSteps = 14;

    /** Trigger bits selected by each "Trigs" step; step 0 selects none. */
    static constexpr int32_t trigsMasks[trigsSteps] = {
        0x0, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x1,
    };

    /** The curve bank is kept and not used. */
    Cycler_FX_Flux (double sampleRate, CurveBank* curveBank);

    Cycler_FX_Flux (const Cycler_FX_Flux&) = delete;
    Cycler_FX_Flux& operator= (const Cycler_FX_Flux&) = delete;

    /** Stores the rate and resets the engine: the loop is silent until the next full capture. */
    void setSampleRate (double rate) noexcept;

    /** Runs `count` samples (up to 64) in place. Runs are values and a stride (1: one value per
        sample, 0: the first value holds); "Flux" and "Volume" use their first value. */
    void process (float* left, float* right, const SliceScratchRecord& triggers, const float* note,
                  int noteStride, const float* pitch, int pitchStride, const float* noise,
                  int noiseStride, const float* lr, int lrStride, const float* flux,
                  const float* volume, int trigsStep, int oscStep, int scaleStep,
                  const float* dryWet, int dryWetStride, bool on, int count) noexcept;

    float getFadeGain() const noexcept { return fadeGain; }
    double getHeldFrequency() const noexcept { return heldFrequency; }
    /** The target frequency and channel multipliers of the last processed slice. */
    double getFrequency() const noexcept { return frequency; }
    double getLeftMultiplier() const noexcept { return leftMultiplier; }
    double getRightMultiplier() const noexcept { return rightMultiplier; }
    const PitchEngine& getEngine() const noexcept { return *engine; }

private:
    double sampleRate;
    float secondsPerSample;
    float fadeGain = 0.0f;
    float dryLeft[maxCount] = {};
    float dryRight[maxCount] = {};
    float inLeft[maxCount] = {};
    float inRight[maxCount] = {};
    double heldFrequency = -1e7; // none yet
    bool firstSlice = true;
    double frequency = 0.0;
    double leftMultiplier = 1.0;
    double rightMultiplier = 1.0;
    PitchControls::Tables tables;
    std::unique_ptr<PitchEngine> engine;
    CurveBank* curveBank;
};
