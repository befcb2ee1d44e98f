/*
 * Filters a stereo slice in place. The cutoff knob is mapped to per-sample frequencies in Hz, and
 * the "L/R" knob pushes the left and right channels in opposite directions. Each channel's filter
 * then gets its own cutoff array, plus the shared type run, dry/wet run and one resonance value.
 * The on/off fade state in fadeGain decides whether the slice runs at all. While a fade is in
 * progress, the input is kept and crossfaded with the filtered result afterwards.
 */
#include "fxchain/Cycler_FX_Filter.h"

#include "fxchain/OnOffFade.h"

#include <algorithm>

namespace
{
constexpr float lowestCutoff = 9.0f; // Hz at knob 0, before the filter's own 41 Hz floor
} // namespace

Cycler_FX_Filter::Cycler_FX_Filter (double rate) noexcept : sampleRate (rate)
{
    // Both channels start from identical settings at the construction rate.
    for (auto* filter : {&leftFilter, &rightFilter})
        filter->setCutoffNormalised (0.0f, 0.0f, static_cast<float> (rate));
}

void Cycler_FX_Filter::setSampleRate (double rate) noexcept
{
    // An exact match keeps both filters' state untouched.
    if (rate == sampleRate)
        return;
    sampleRate = rate;

    // A reset leaves only a placeholder coefficient; update at once so that no sample of the
    // next slice (the first three with a moving cutoff) runs on it.
    for (auto* filter : {&leftFilter, &rightFilter})
    {
        // Read before the reset, so the new coefficients come from the settings the filter last
        // ran with.
        const float cutoff = filter->getRequestedCutoff();
        const float resonance = filter->getCachedResonance();
        filter->reset();
        filter->setParameters (cutoff, resonance, static_cast<float> (rate));
    }
}

void Cycler_FX_Filter::process (float* left, float* right, const float* cutoff, int cutoffStride,
                                const float* resonance, const float* type, int typeStride,
                                const float* lr, int lrStride, const float* dryWet,
                                int dryWetStride, bool on, int count) noexcept
{
    if (count < 1)
        return;
    // Capped so the 64-entry cutoff and dry arrays are never overrun.
    count = std::min (count, maxCount);

    // A constant dry/wet of 0 means fully dry: the input already is the output, so the fade and
    // the filters are skipped and fadeGain does not advance.
    if (dryWet[0] == 0.0f && dryWetStride == 0)
        return;

    // For example, resonance 0.5 gives 0.475, 1 or more gives 0.95, and 0 or below gives the 1e-4
    // floor.
    const float r = std::max (1e-4f, std::min (resonanceScale, resonanceScale * resonance[0]));

    if (! OnOffFade::begin (fadeGain, on))
        return;

    // For example, cutoff 0.5 with L/R 0.3 gives d = 0.2: left 0.7 × 2891 + 9 = 2032.7 Hz, right
    // 0.3 × 2891 + 9 = 876.3 Hz.
    if (lr[0] != 0.5f || lrStride != 0)
    {
        for (int i = 0; i < count; ++i)
        {
            const float c = cutoff[i * cutoffStride];
            const float d = 0.5f - lr[i * lrStride];
            leftCutoff[i] = std::clamp (c + d, 1e-4f, 1.0f) * cutoffSpan + lowestCutoff;
            rightCutoff[i] = std::clamp (c - d, 1e-4f, 1.0f) * cutoffSpan + lowestCutoff;
        }
    }
    else
    {
        // Centred: both channels share one cutoff, from 9 Hz at 0 to 2900 Hz at 1.
        for (int i = 0; i < count; ++i)
            leftCutoff[i] = rightCutoff[i] =
                std::clamp (cutoff[i * cutoffStride], 0.0f, 1.0f) * cutoffSpan + lowestCutoff;
    }

    // Must come before the filters, which overwrite left and right in place.
    const bool fading =
        OnOffFade::keepDryWhileFading (fadeGain, on, left, right, dryLeft, dryRight, count);

    const auto rate = static_cast<float> (sampleRate);
    leftFilter.processBlock (left, leftCutoff, cutoffStride, type, typeStride, dryWet, dryWetStride,
                             r, rate, count);
    rightFilter.processBlock (right, rightCutoff, cutoffStride, type, typeStride, dryWet,
                              dryWetStride, r, rate, count);

    // The crossfade runs only while switching on or off.
    if (fading)
        OnOffFade::crossfade (fadeGain, on, left, right, dryLeft, dryRight, count);
}
