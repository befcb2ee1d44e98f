#pragma once

#include "fxchain/ReverbModel.h"

#include <memory>

/** The built-in Reverb (effect type 5): each channel passes a tone filter set by "Color" (low-pass
    at 0, flat at exactly 0.5, high-pass at 1) and then its own `ReverbModel`, whose room size and
    wet level follow "Size"; a dry/wet mix and a click-free on/off switch complete it. Switched off,
    the tail stays in the models and is heard again when switched back on.

    Built on the thread that prepares the processor (may throw std::bad_alloc); `process` and `mute`
    run on the audio thread and allocate nothing. */
class Cycler_FX_Reverb
{
public:
    static constexpr int maxCount = 64;

    /** The FX module passes a colour and a size outside the knob range (50 and 5000), so the
        first slice always applies the knobs. */
    Cycler_FX_Reverb (double sampleRate, float colour, float size);

    Cycler_FX_Reverb (const Cycler_FX_Reverb&) = delete;
    Cycler_FX_Reverb& operator= (const Cycler_FX_Reverb&) = delete;

    /** Stores the rate, re-applies the colour and mutes both models. */
    void setSampleRate (double rate) noexcept;

    /** The tone filter's gains and coefficients for a "Color" value. */
    void setColour (float c) noexcept;

    /** Empties both models' buffers (a transport jump, a preset); the filters keep their state. */
    void mute() noexcept;

    /** One slice (0 to 64 samples) in place. "Color" and "Size" are read from their first value;
        "Dry/Wet" per sample when its varies flag is 1. */
    void process (float* left, float* right, const float* dryWet, int dryWetVaries,
                  const float* colour, const float* size, bool on, int count) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    float getFadeGain() const noexcept { return fadeGain; }
    const ReverbModel& getModel (int channel) const noexcept
    {
        return channel == 0 ? *leftModel : *rightModel;
    }
    float getHighGain() const noexcept { return highGain; }
    float getInputGain() const noexcept { return inputGain; }
    float getLowGain() const noexcept { return lowGain; }
    float getFrequencyCoefficient() const noexcept { return leftFilter.f; }
    float getDamping() const noexcept { return damping; }

private:
    struct FilterState
    {
        float low = 0.0f, band = 0.0f, high = 0.0f, notch = 0.0f, notchCopy = 0.0f;
        float f = 4422.0f;
    };

    void filter (FilterState& state, float* samples, int count) const noexcept;

    double sampleRate;
    float fadeGain = 0.0f;
    std::unique_ptr<ReverbModel> leftModel;
    std::unique_ptr<ReverbModel> rightModel;
    float cachedColour = 0.5f;
    float cachedSize = 0.0f;
    float cachedWidthSize = 0.0f;
    FilterState leftFilter;
    FilterState rightFilter;
    float drive = 0.05f;
    float damping = 0.01f;
    float highGain = 0.0f, inputGain = 1.0f, lowGain = 0.0f;
    float dryLeft[maxCount] = {};
    float dryRight[maxCount] = {};
    float bypassLeft[maxCount] = {};
    float bypassRight[maxCount] = {};
};
