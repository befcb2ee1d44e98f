/*
 * A state-variable filter: `setParameters` caches the last cutoff, resonance and rate and
 * recomputes only when one of them changes, clamping the cutoff before `setCoefficients` turns
 * cutoff/rate into the frequency coefficient and resonance into a damping capped for stability.
 * `tick` advances the state by one sample, with a cubic limit on the band state. `processBlock`
 * clears a non-finite state, refreshes the coefficients as the cutoff run requires, blends the
 * outputs by type and mixes them with the input. Both `tick` and `processBlock` recover from
 * non-finite state by zeroing it and recomputing coefficients.
 */
#include "fxchain/StateVariableFilter.h"

#include "fxchain/Denormal.h"

#include <algorithm>
#include <cmath>

namespace
{
// After a reset, 4422 Hz at 44100 Hz with oversampling 2 gives a cutoff/rate of 4422 / 88200,
// about 0.050.
constexpr float resetClampedCutoff = 4422.0f;
constexpr float resetRequestedCutoff = 256.0f;
constexpr float resetRate = 44100.0f;
constexpr float minimumCutoff = 41.0f;

// 2 sin (pi c / fs) as a fifth-order polynomial, for c / fs up to 0.25.
inline float frequencyCoefficient (float cutoffOverRate) noexcept
{
    // For example, c/fs = 0.1 gives x = 0.3141 and a result of about 0.6180, against 2 sin
    // (0.31416) ≈ 0.6180. The 0.25 cap limits x to about 0.785.
    const float x = 3.141f * std::min (cutoffOverRate, 0.25f);
    const float x2 = x * x;
    return 2.0f * x * (1.0f + x2 * (0.00761f * x2 - 0.16605f));
}
} // namespace

void StateVariableFilter::reset() noexcept
{
    low = band = high = notch = notchCopy = 0.0f;
    clampedCutoff = resetClampedCutoff;
    requestedCutoff = resetRequestedCutoff;
    sampleRate = resetRate;
    drive = 0.05f;
    damping = 0.01f;
    oversampling = 2;
    cacheCutoff = cacheResonance = cacheSampleRate = 0.0f;
    cacheValid = 0;

    // Whatever runs before the next update must be a stable filter: the reset cutoff's own
    // coefficient, not the cutoff itself.
    f = frequencyCoefficient (clampedCutoff / (static_cast<float> (oversampling) * sampleRate));
}

void StateVariableFilter::setCoefficients (float cutoffOverRate, float resonance) noexcept
{
    f = flushDenormal (frequencyCoefficient (cutoffOverRate));
    // Resonance 0 gives 2 and resonance 1 gives 0. At the top cutoff of 0.2 x rate, f ≈ 1.1756 and
    // 2/f - f/2 ≈ 1.11, which then caps the damping.
    const float fromResonance = 2.0f * (1.0f - std::pow (resonance, 0.25f));
    damping = flushDenormal (std::min (fromResonance, std::min (2.0f, 2.0f / f - 0.5f * f)));
}

void StateVariableFilter::setParameters (float cutoffHz, float resonance, float rate) noexcept
{
    // Exact float comparison. A reset or a non-finite recovery sets cacheValid to 0, which forces
    // a recompute.
    if (cacheValid == 1 && cutoffHz == cacheCutoff && resonance == cacheResonance &&
        rate == cacheSampleRate)
        return;

    cacheCutoff = cutoffHz;
    cacheResonance = resonance;
    cacheSampleRate = rate;
    cacheValid = 1;
    // Updates here run at the given rate, so oversampling drops from the reset value of 2 to 1.
    oversampling = 1;
    requestedCutoff = cutoffHz;
    sampleRate = rate;

    // For example, 20000 Hz at 44100 Hz clamps to 8820 Hz, and 10 Hz rises to 41 Hz.
    clampedCutoff = std::max (std::min (cutoffHz, 0.2f * rate), minimumCutoff);
    setCoefficients (clampedCutoff / rate, resonance);
}

void StateVariableFilter::setCutoffNormalised (float x, float resonance, float rate) noexcept
{
    // For example, x = 0.5 at 44100 Hz gives 0.22 x 0.25 x 44100 + 0.2 = 2425.7 Hz.
    setParameters (0.22f * x * x * rate + 0.2f, resonance, rate);
    cacheCutoff = x;
}

bool StateVariableFilter::isStateFinite() const noexcept
{
    return std::isfinite (low) && std::isfinite (band) && std::isfinite (high) &&
           std::isfinite (notch) && std::isfinite (notchCopy);
}

void StateVariableFilter::tick (float x) noexcept
{
    // n is the input less the damped band. low advances by f x band, and high is n minus the new
    // low. band subtracts drive x band^3, which softly limits it. The notch outputs take n.
    const float n = flushDenormal (x) - damping * band;
    const float lowNext = low + f * band;
    high = n - lowNext;
    band = flushDenormal (f * high + band - drive * band * band * band);
    low = flushDenormal (lowNext);
    notch = notchCopy = n;

    // Recomputing the coefficients from the stored clamped cutoff and cached resonance also
    // replaces a non-finite f or damping.
    if (! isStateFinite())
    {
        low = band = high = notch = notchCopy = 0.0f;
        setCoefficients (clampedCutoff / (static_cast<float> (oversampling) * sampleRate),
                         cacheResonance);
    }
}

void StateVariableFilter::processBlock (float* samples, const float* cutoff, int cutoffStride,
                                        const float* type, int typeStride, const float* mix,
                                        int mixStride, float resonance, float rate,
                                        int count) noexcept
{
    if (count < 1)
        return;

    // Clearing cacheValid makes `setParameters` recompute even when its arguments match the cache.
    if (! isStateFinite())
    {
        low = band = high = notch = notchCopy = 0.0f;
        damping = 0.01f;
        cacheValid = 0;
        setParameters (cutoff[0], resonance, rate);
    }

    const auto weights = [] (float t, float& wL, float& wB, float& wH)
    {
        // For example, t = 0 gives wL 1 (low-pass), t = 0.5 gives wB 1, and t = 0.25 gives wL 0.5
        // and wB 0.5.
        wH = std::clamp (2.0f * t - 1.0f, 0.0f, 1.0f);
        wL = std::clamp (1.0f - 2.0f * t, 0.0f, 1.0f);
        wB = (1.0f - wH) * (1.0f - wL);
    };
    float wL, wB, wH;
    weights (type[0], wL, wB, wH);

    if (cutoffStride == 0)
        setParameters (cutoff[0], resonance, rate);

    for (int i = 0; i < count; ++i)
    {
        // Counting back from the last sample: with count 10, the updates fall at i = 1, 5 and 9.
        // Samples before the first update use the previous coefficients.
        if (cutoffStride != 0 && (count - 1 - i) % 4 == 0)
            setParameters (cutoff[i], resonance, rate);
        if (typeStride != 0)
            weights (type[i], wL, wB, wH);

        const float x = samples[i];
        tick (x);
        const float y = wH * high + wB * band + wL * low;
        // mix is read every sample at i x mixStride; a stride of 0 reuses mix[0].
        const float m = mix[i * mixStride];
        samples[i] = m * y + (1.0f - m) * x;
    }
}
