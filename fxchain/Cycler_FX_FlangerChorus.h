#pragma once

#include <cstdint>
#include <vector>

/** The built-in Flanger/Chorus (effect type 3): per channel a short delay (by default 0.5 to
    2.5 ms) read with 4-point cubic interpolation, with feedback, optional polarity inversion of
    the delayed path, a stereo offset of the delay time and a slowly following dry/wet mix. The
    delay time follows the "Position" knob, which the slot's shape generator moves. Runs in place
    on one slice of at most 64 samples. A transport jump does not clear it.

    The rings are allocated at construction; processing allocates nothing. Audio thread. */
class Cycler_FX_FlangerChorus
{
public:
    static constexpr int maxCount = 64;
    static constexpr int ringSize = 8192;
    static_assert ((ringSize & (ringSize - 1)) == 0, "reads wrap the ring with a mask");
    static constexpr float mixStep = 1e-4f; // per sample: 10000 samples from dry to wet

    /** Throws std::bad_alloc when the rings cannot be allocated. */
    Cycler_FX_FlangerChorus (double sampleRate, float minimumMs, float maximumMs);

    Cycler_FX_FlangerChorus (const Cycler_FX_FlangerChorus&) = delete;
    Cycler_FX_FlangerChorus& operator= (const Cycler_FX_FlangerChorus&) = delete;

    /** A new rate sets the delay range for it and clears the rings, feedback and the mix
        smoothing (which restarts from 0). An equal rate changes nothing; the fade stays. */
    void setSampleRate (double rate) noexcept;
    double getSampleRate() const noexcept { return sampleRate; }

    /** Runs `count` samples (up to 64) in place. Each knob gives values and a stride (1: one
        value per sample, 0: the first holds). `sign` is -1 to invert the delayed path, else +1. */
    void process (float* left, float* right, const float* position, int positionStride,
                  const float* feedback, int feedbackStride, const float* dryWet, int dryWetStride,
                  const float* lr, int lrStride, float sign, bool on, int count) noexcept;

    /** Zeroes both rings, the write positions, the feedback values and the smoothed mix. */
    void clear() noexcept;

    /** Delay in samples for a position p and stereo offset h (p + h for the left channel, p - h
        for the right): clamp (p +- h, 0.001, 1) x range + minimum + 1. */
    double delaySamples (float positionPlusOffset) const noexcept;

    /** Reads a ring of `ringSize` entries at `position` (0 <= position < ringSize) with cubic
        interpolation over the four neighbours around it, wrapping at both ends. */
    static float cubicRead (const float* ring, double position) noexcept;

    float getMinimumDelay() const noexcept { return minimumDelay; }
    float getMaximumDelay() const noexcept { return maximumDelay; }
    float getSmoothedMix() const noexcept { return smoothedMix; }
    float getFadeGain() const noexcept { return fadeGain; }
    float getLeftFeedbackValue() const noexcept { return leftFeedbackValue; }
    const float* getLeftRing() const noexcept { return leftRing.data(); }
    int32_t getWritePosition() const noexcept { return leftWrite; }

private:
    void setDelayRange() noexcept;

    std::vector<float> leftRing, rightRing;
    int32_t leftWrite = 0, rightWrite = 0;
    float leftFeedbackValue = 0.0f, rightFeedbackValue = 0.0f;
    float smoothedMix = 0.0f;
    double sampleRate;
    float minimumDelay = 0.0f, maximumDelay = 0.0f, delayRange = 0.0f;
    float minimumMs, maximumMs;
    float fadeGain = 0.0f;
    float dryLeft[maxCount] = {};
    float dryRight[maxCount] = {};
};
