#pragma once

#include "fxchain/DoubleDelay.h"

#include <cstdint>
#include <memory>

/** The built-in MegaVerb (effect type 10): a stereo diffuser. Each channel passes a colour filter
    (low-pass at "Color" 0, none at exactly 0.5, high-pass at 1), a send gain and a chain of four
    all-pass diffusers whose lengths follow "Size" and the channel's two random knobs; the result
    is written into a short history of 8192 samples, and the output is built from eight taps of it.
    Its own dry/wet mix and a click-free on/off switch complete it; fading out to off clears it.

    Built and re-rated on the thread that prepares the processor (construction may throw
    std::bad_alloc); `process` and `clear` run on the audio thread and allocate nothing. */
class Cycler_FX_MegaVerb
{
public:
    static constexpr int maxCount = 64;
    static constexpr int historySize = 8192;
    static constexpr int diffuserCount = 4;
    static constexpr int tapCount = 8;

    Cycler_FX_MegaVerb (double sampleRate, double colour, float size, float seedLeft,
                        float offsetLeft, float seedRight, float offsetRight);

    Cycler_FX_MegaVerb (const Cycler_FX_MegaVerb&) = delete;
    Cycler_FX_MegaVerb& operator= (const Cycler_FX_MegaVerb&) = delete;

    /** Stores the rate and recomputes the tap delays (the only place besides construction that
        does). */
    void setSampleRate (double rate) noexcept;

    /** The colour filter's blend and coefficients (at the rate stored now). */
    void setColor (float value) noexcept;

    /** The diffuser lengths for a size value (17 x "Size"). */
    void setSize (float value) noexcept;

    /** Silences the diffusers and histories; filter states, write position, fade and lengths
        stay. */
    void clear() noexcept;

    /** One slice (0 to 64 samples) in place. "Send" and "Dry/Wet" are read per sample when their
        modulated flag is 1; the other knobs are the slice's first values. */
    void process (float* left, float* right, const float* sendValues, int sendModulated,
                  const float* mixValues, int mixModulated, float color, float size, float seedLeft,
                  float offsetLeft, float seedRight, float offsetRight, bool on,
                  int count) noexcept;

    /** One length offset of a channel: frac (|seed x 125.22545|) x scale + base offset x 100. */
    float spreadOffsetLeft (float scale) const noexcept;
    float spreadOffsetRight (float scale) const noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    float getFadeGain() const noexcept { return fadeGain; }
    int getTapDelay (int channel, int k) const noexcept { return channels[channel].tapDelays[k]; }
    int getDiffuserDelay (int channel, int k) const noexcept
    {
        return channels[channel].diffusers[k]->getDelay();
    }
    float getDiffuserOffset (int channel, int k) const noexcept
    {
        return channels[channel].diffuserOffsets[k];
    }
    float getTapOffset (int channel, int k) const noexcept
    {
        return channels[channel].tapOffsets[k];
    }
    double historySample (int channel, int i) const noexcept
    {
        return channels[channel].history[i];
    }

private:
    struct Channel
    {
        std::unique_ptr<double[]> history;
        int32_t tapDelays[tapCount] = {};
        float diffuserOffsets[diffuserCount] = {};
        float tapOffsets[tapCount] = {};
        float seed = 0.0f;
        float baseOffset = 0.0f;
        std::unique_ptr<DoubleAllpass> diffusers[diffuserCount];
    };

    struct FilterState
    {
        float low = 0.0f, band = 0.0f, high = 0.0f, f = 4422.0f;
    };

    static float spreadOffset (float seed, float baseOffset, float scale) noexcept;
    void computeOffsets (Channel& channel) noexcept;
    void computeTaps() noexcept;
    float runFilter (FilterState& state, float x) const noexcept;
    float runChannel (Channel& channel, float x) noexcept;

    Channel channels[2];
    uint32_t writePosition = 0; // only its low 13 bits index the histories
    double sampleRate;
    float fadeGain = 0.0f;
    float dryLeft[maxCount] = {};
    float dryRight[maxCount] = {};
    float bypassLeft[maxCount] = {};
    float bypassRight[maxCount] = {};
    FilterState filterLeft;
    FilterState filterRight;
    float drive = 0.05f;
    float damping = 0.01f;
    float highWeight = 0.0f, throughWeight = 1.0f, lowWeight = 0.0f;
    float appliedColour = 0.0f;
    float appliedSize = 0.0f;
};
