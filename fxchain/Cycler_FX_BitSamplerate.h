#pragma once

#include <cstdint>

/** The built-in Bit/Samplerate (effect type 8): per channel a selectable wave shaper, a bit-depth
    quantiser, a sample-and-hold rate reducer and an output level, then a dry/wet mix and a
    click-free on/off switch. Runs in place on one slice of at most 64 samples. One hold counter
    and one held value serve both channels, the right channel carrying on where the left one
    stopped.

    Audio thread, no allocation: every copy lives in the object. */
class Cycler_FX_BitSamplerate
{
public:
    static constexpr int maxCount = 64;
    static constexpr int shaperCount = 17;

    explicit Cycler_FX_BitSamplerate (double sampleRate) noexcept;

    Cycler_FX_BitSamplerate (const Cycler_FX_BitSamplerate&) = delete;
    Cycler_FX_BitSamplerate& operator= (const Cycler_FX_BitSamplerate&) = delete;

    /** Stores the rate (44100 Hz below 2000 Hz); it sets the hold period. */
    void setSampleRate (double rate) noexcept;
    double getSampleRate() const noexcept { return sampleRate; }

    float getFadeGain() const noexcept { return fadeGain; }
    int32_t getHoldCounter() const noexcept { return holdCounter; }
    float getHeldSample() const noexcept { return heldSample; }

    /** Runs `count` (0 to 64) samples in place. `bit` and `sample` are normalised knob values
        (1.0 switches their stage off), `shaperType` 0 to 16 (clamped), `level` and `dryWet` knob
        blocks with their varies flags. */
    void process (float* left, float* right, float bit, float sample, int shaperType,
                  const float* level, int levelVaries, const float* dryWet, int dryWetVaries,
                  bool on, int count) noexcept;

    /** Shapes `count` samples in place with shaper `type`; 0 and types outside 1 to 16 leave them
        unchanged. */
    static void preShape (float* samples, int type, int count) noexcept;

    /** Hold period P of the sample-and-hold for knob value s at this rate: a new value is taken
        every P + 2 counter steps. */
    double holdPeriod (float s) const noexcept;

    /** Bit quantiser: levels L = 2^(16 bit + 0.1) / 2 on a grid offset by half a step. */
    static void quantise (float* samples, float bit, int count) noexcept;

private:
    void sampleAndHold (float* samples, double period, int count) noexcept;

    double sampleRate;
    float fadeGain = 0.0f;
    int32_t holdCounter = 0;
    float heldSample = 0.0f;
    float dryLeft[maxCount] = {};
    float dryRight[maxCount] = {};
    float bypassLeft[maxCount] = {};
    float bypassRight[maxCount] = {};
};
