/*
 * Runs a stereo modulated delay in place. Each input sample, plus the channel's feedback and times
 * the polarity sign, is written into that channel's ring. It is then read back at a fractional
 * delay set by "Position" plus or minus the stereo offset, and mixed with the input through a mix
 * value that steps slowly toward "Dry/Wet". setDelayRange turns the millisecond bounds into
 * samples and reruns on each rate change. setSampleRate also clears the rings, so audio written at
 * the old rate is never read back. The on/off fade wraps the whole slice.
 */
#include "fxchain/Cycler_FX_FlangerChorus.h"

#include "fxchain/Denormal.h"
#include "fxchain/OnOffFade.h"

#include <algorithm>
#include <cmath>

namespace
{
// The rings carry a few spare entries past the ring proper; reads wrap before reaching them.
constexpr size_t ringAllocation = 8202;

} // namespace

// Both rings are allocated here, which is the only allocation.
Cycler_FX_FlangerChorus::Cycler_FX_FlangerChorus (double rate, float minMs, float maxMs)
    : leftRing (ringAllocation, 0.0f), rightRing (ringAllocation, 0.0f), sampleRate (rate),
      minimumMs (minMs), maximumMs (maxMs)
{
    setDelayRange();
}

void Cycler_FX_FlangerChorus::setDelayRange() noexcept
{
    // For example, at 48000 Hz the defaults give 0.5 ms = 24 samples, 2.5 ms = 120 samples, and a
    // range of 96.
    minimumDelay = static_cast<float> (minimumMs * 0.001 * sampleRate);
    maximumDelay = static_cast<float> (maximumMs * 0.001 * sampleRate);
    delayRange = maximumDelay - minimumDelay;
}

void Cycler_FX_FlangerChorus::setSampleRate (double rate) noexcept
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    setDelayRange();
    clear();
}

void Cycler_FX_FlangerChorus::clear() noexcept
{
    std::fill (leftRing.begin(), leftRing.end(), 0.0f);
    std::fill (rightRing.begin(), rightRing.end(), 0.0f);
    leftWrite = rightWrite = 0;
    leftFeedbackValue = rightFeedbackValue = 0.0f;
    smoothedMix = 0.0f;
}

double Cycler_FX_FlangerChorus::delaySamples (float p) const noexcept
{
    // Written so that a NaN knob value takes the floor too: the read position stays a number.
    const float t = p > 0.001f ? std::min (p, 1.0f) : 0.001f;
    // For example, with the 48000 Hz range above, p = 0.5 gives 0.5 × 96 + 24 + 1 = 73 samples.
    return static_cast<double> (t * delayRange + minimumDelay + 1.0f);
}

float Cycler_FX_FlangerChorus::cubicRead (const float* ring, double position) noexcept
{
    // floor rather than truncation keeps frac in [0, 1).
    const double whole = std::floor (position);
    const auto n = static_cast<int32_t> (whole);
    const auto frac = static_cast<float> (position - whole);
    // The ring's size is a power of two: the mask wraps negative neighbours too.
    const auto at = [ring] (int32_t k) { return ring[k & (ringSize - 1)]; };

    const float xm1 = at (n - 1);
    const float x0 = at (n);
    const float x1 = at (n + 1);
    const float x2 = at (n + 2);

    // Cubic in Horner form through the four neighbours. frac 0 returns x0 and frac 1 returns x1,
    // so the curve joins the samples exactly.
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * frac + c2) * frac + c1) * frac + x0;
}

void Cycler_FX_FlangerChorus::process (float* left, float* right, const float* position,
                                       int positionStride, const float* feedback,
                                       int feedbackStride, const float* dryWet, int dryWetStride,
                                       const float* lr, int lrStride, float sign, bool on,
                                       int count) noexcept
{
    if (count < 1)
        return;
    count = std::min (count, maxCount);

    // When begin reports false, the slice is left as it came.
    if (! OnOffFade::begin (fadeGain, on))
        return;

    // Taken before the loop overwrites left and right.
    const bool fading =
        OnOffFade::keepDryWhileFading (fadeGain, on, left, right, dryLeft, dryRight, count);

    // For example, write 10 with delay 73.4 gives -63.4, which wraps to 8128.6. One addition
    // suffices while the delay is shorter than the ring.
    const auto readPosition = [] (int32_t write, double delay)
    {
        double r = static_cast<double> (write) - delay;
        if (r < 0.0)
            r += ringSize;
        return r;
    };

    for (int i = 0; i < count; ++i)
    {
        // Moves the mix at most one 1e-4 step per sample toward the target, so a jumping knob
        // never clicks.
        const float target = std::clamp (dryWet[i * dryWetStride], 0.0f, 1.0f);
        if (smoothedMix < target)
            smoothedMix += mixStep;
        if (smoothedMix > target)
            smoothedMix -= mixStep;
        const float s = smoothedMix;

        const float p = position[i * positionStride];
        const float h = 0.5f - lr[i * lrStride];
        // Capped below 1 so the recirculating signal decays.
        const float k = std::clamp (feedback[i * feedbackStride], 0.0f, 0.95f);

        // The sign multiplies input and feedback together, so an inverted path stays inverted as
        // it recirculates. The write comes before the read, so the ring holds the current sample.
        leftRing[static_cast<size_t> (leftWrite)] =
            flushDenormal ((left[i] + leftFeedbackValue) * sign);
        const float yL =
            cubicRead (leftRing.data(), readPosition (leftWrite, delaySamples (p + h)));
        leftFeedbackValue = flushDenormal (yL * k);
        // The slowly following mix s blends the input with the delayed read.
        left[i] = flushDenormal ((1.0f - s) * left[i] + s * yL);

        rightRing[static_cast<size_t> (rightWrite)] =
            flushDenormal ((right[i] + rightFeedbackValue) * sign);
        const float yR =
            cubicRead (rightRing.data(), readPosition (rightWrite, delaySamples (p - h)));
        rightFeedbackValue = flushDenormal (yR * k);
        right[i] = flushDenormal (s * yR + (1.0f - s) * right[i]);

        // The modulo keeps writes inside the 8192 ring proper; the spare entries past it are never
        // written.
        leftWrite = (leftWrite + 1) % ringSize;
        rightWrite = (rightWrite + 1) % ringSize;
    }

    // Blends the processed slice with the kept dry input while switching.
    if (fading)
        OnOffFade::crossfade (fadeGain, on, left, right, dryLeft, dryRight, count);
}
