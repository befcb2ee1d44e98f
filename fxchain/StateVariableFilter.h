#pragma once

#include <cstdint>

/** A state-variable filter with low-pass, band-pass, high-pass and notch outputs and a cubic soft
    limit on its band state, the per-channel core of the built-in Filter. The response blends
    from low-pass (type 0) through band-pass (0.5) to high-pass (1). A state that turns
    non-finite (overflow, NaN input) clears itself and the filter goes on.

    Audio thread, no allocation. */
class StateVariableFilter
{
public:
    StateVariableFilter() noexcept { reset(); }

    /** Clears every state and output, forgets the cached coefficients, and goes back to the
        start-up cutoff. The coefficients that hold until the next update are those of that
        cutoff at 44100 Hz, a finite filter. */
    void reset() noexcept;

    /** Coefficients for cutoff `cutoffHz` (clamped to 41 Hz .. 0.2 x `sampleRate`), resonance 0 to
        1 and rate (Hz). Does nothing when all three equal the last update's. */
    void setParameters (float cutoffHz, float resonance, float sampleRate) noexcept;

    /** The same update for a knob value x 0..1: a cutoff of 0.22 x^2 x rate + 0.2 Hz. */
    void setCutoffNormalised (float x, float resonance, float sampleRate) noexcept;

    /** Filters and mixes `count` samples in place. `cutoff` (Hz), `type` and `mix` advance by
        their stride (0: the first value holds); `mix` 0 gives the input, 1 the filtered signal.
        A varying cutoff updates the coefficients every fourth sample, the last one included. */
    void processBlock (float* samples, const float* cutoff, int cutoffStride, const float* type,
                       int typeStride, const float* mix, int mixStride, float resonance,
                       float sampleRate, int count) noexcept;

    /** One filter step; its outputs are read with the getters. */
    void tick (float x) noexcept;

    float getLow() const noexcept { return low; }
    float getBand() const noexcept { return band; }
    float getHigh() const noexcept { return high; }
    float getNotch() const noexcept { return notch; }
    float getFrequencyCoefficient() const noexcept { return f; }
    float getDamping() const noexcept { return damping; }
    float getClampedCutoff() const noexcept { return clampedCutoff; }
    float getRequestedCutoff() const noexcept { return requestedCutoff; }
    float getCachedResonance() const noexcept { return cacheResonance; }
    int32_t getOversampling() const noexcept { return oversampling; }

private:
    void setCoefficients (float cutoffOverRate, float resonance) noexcept;
    bool isStateFinite() const noexcept;

    float low, band, high;
    float notch, notchCopy;
    float f;
    float clampedCutoff, requestedCutoff;
    float sampleRate;
    float drive;
    float damping;
    int32_t oversampling;

    float cacheCutoff, cacheResonance;
    int32_t cacheValid;
    float cacheSampleRate;
};
