#pragma once

#include "fxchain/StateVariableFilter.h"

/** The built-in Filter (effect type 1): per channel a resonant state-variable filter whose
    response morphs from low-pass through band-pass to high-pass, with a stereo cutoff offset, a
    dry/wet mix and a click-free on/off switch. Runs in place on one slice of at most 64 samples.
    A transport jump does not clear it.

    Audio thread, no allocation: every copy lives in the object. */
class Cycler_FX_Filter
{
public:
    static constexpr int maxCount = 64;
    static constexpr float cutoffSpan = 2891.0f; // Hz per unit of knob, above 9 Hz
    static constexpr float resonanceScale = 0.95f;

    explicit Cycler_FX_Filter (double sampleRate) noexcept;

    Cycler_FX_Filter (const Cycler_FX_Filter&) = delete;
    Cycler_FX_Filter& operator= (const Cycler_FX_Filter&) = delete;

    /** A new rate resets both filters and sets their coefficients for the new rate at once, from
        the cutoff and resonance they last ran with. An equal rate changes nothing. */
    void setSampleRate (double rate) noexcept;
    double getSampleRate() const noexcept { return sampleRate; }

    /** Runs `count` samples (up to 64) in place. Each knob gives its values and a stride (1: one
        value per sample, 0: the first value holds); "Resonance" uses its first value only. */
    void process (float* left, float* right, const float* cutoff, int cutoffStride,
                  const float* resonance, const float* type, int typeStride, const float* lr,
                  int lrStride, const float* dryWet, int dryWetStride, bool on, int count) noexcept;

    float getFadeGain() const noexcept { return fadeGain; }
    const StateVariableFilter& getLeftFilter() const noexcept { return leftFilter; }
    const StateVariableFilter& getRightFilter() const noexcept { return rightFilter; }

    /** The per-sample cutoffs (Hz) of the last processed slice. */
    const float* getLeftCutoffs() const noexcept { return leftCutoff; }
    const float* getRightCutoffs() const noexcept { return rightCutoff; }

private:
    double sampleRate;
    float fadeGain = 0.0f;
    StateVariableFilter leftFilter, rightFilter;
    float leftCutoff[maxCount] = {};
    float rightCutoff[maxCount] = {};
    float dryLeft[maxCount] = {};
    float dryRight[maxCount] = {};
};
