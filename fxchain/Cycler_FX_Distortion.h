#pragma once

#include "fxchain/ButterworthLowpass.h"

#include <memory>

/** The built-in Distortion (effect type 2): per channel the input is driven (up to x200 by
    "Gain") into a hard clipper, and the clipped signal is smoothed three times over by a
    second-order Butterworth low-pass at the corner frequency and, in parallel, by its mirror image
    about a quarter of the sample rate (a high-pass). "Color" blends the two paths, "Level" scales
    the result and "Dry/Wet" mixes it with the input; a click-free on/off switch completes it.
    A transport jump leaves it alone; fading out to off clears it.

    Built and re-rated on the thread that prepares the processor (both may throw std::bad_alloc);
    `process` runs on the audio thread and allocates nothing. */
class Cycler_FX_Distortion
{
public:
    static constexpr int maxCount = 64;
    static constexpr int passes = 3;

    Cycler_FX_Distortion (double sampleRate, double cornerHz);

    Cycler_FX_Distortion (const Cycler_FX_Distortion&) = delete;
    Cycler_FX_Distortion& operator= (const Cycler_FX_Distortion&) = delete;

    /** A different rate gives four fresh filters for it; an equal one changes nothing. */
    void setSampleRate (double rate);

    /** Resets the four filters (zero history, coefficients recomputed). */
    void clear() noexcept;

    /** One slice (0 to 64 samples) in place. Each knob block holds one value, or one per sample
        when its varies flag is 1. */
    void process (float* left, float* right, const float* gain, int gainVaries, const float* level,
                  int levelVaries, const float* colour, int colourVaries, const float* dryWet,
                  int dryWetVaries, bool on, int count) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    float getFadeGain() const noexcept { return fadeGain; }

    /** Filter k: 0 left plain, 1 left mirrored, 2 right plain, 3 right mirrored. */
    const ButterworthLowpass& getFilter (int k) const noexcept { return *filters[k]; }

private:
    void makeFilters();

    double sampleRate;
    double cornerHz;
    std::unique_ptr<ButterworthLowpass> filters[4];
    float fadeGain = 0.0f;
    float bypassLeft[maxCount] = {};
    float bypassRight[maxCount] = {};
};
