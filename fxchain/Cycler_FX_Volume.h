#pragma once

/** The built-in Volume (effect type 6): level and pan, a dry/wet mix whose dry signal is either the
    module's input or the rack's input ("Main D/W"), and a click-free on/off switch. Runs in place
    on one slice of at most 64 samples; keeps running while the transport is stopped.

    Knob blocks hold one value per sample of the slice; with its varies flag at 0 only the first
    value is read. Audio thread, no allocation: every copy lives in the object. */
class Cycler_FX_Volume
{
public:
    static constexpr int maxCount = 64;

    explicit Cycler_FX_Volume (double sampleRate) noexcept;

    Cycler_FX_Volume (const Cycler_FX_Volume&) = delete;
    Cycler_FX_Volume& operator= (const Cycler_FX_Volume&) = delete;

    void setSampleRate (double rate) noexcept { sampleRate = rate; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** Position of the on/off crossfade: 0 bypassed, 1 fully on. */
    float getFadeGain() const noexcept { return fadeGain; }

    /** Runs `count` (0 to 64) samples in place. `rackDryLeft`/`rackDryRight` are the slice's input
        as it entered the rack, or null in the stopped pass (the module's input is then the dry
        signal everywhere). */
    void process (float* left, float* right, const float* level, int levelVaries, const float* pan,
                  int panVaries, const float* dryWet, int dryWetVaries, bool mainDryWet,
                  const float* rackDryLeft, const float* rackDryRight, bool on, int count) noexcept;

    /** Pan law: unity on both sides at the centre, the remaining side at 1.5 when panned hard. */
    static float panGainLeft (float p) noexcept;
    static float panGainRight (float p) noexcept;

private:
    double sampleRate;
    float fadeGain = 0.0f;
    float dryLeft[maxCount] = {};
    float dryRight[maxCount] = {};
    float bypassLeft[maxCount] = {};
    float bypassRight[maxCount] = {};
};
