/*
 * Runs the Bit/Samplerate chain in place on one stereo slice. `process` first saves the dry input,
 * and keeps a bypass copy only while the on/off fade is moving. Each channel is then shaped,
 * quantised, held and scaled before the dry/wet mix, and the crossfade follows when fading.
 * Shaping and quantising are stateless static helpers. The hold counter, held value and fade gain
 * persist between slices. The left channel runs first, so the hold stage carries from its last
 * sample into the right channel's first.
 */
#include "fxchain/Cycler_FX_BitSamplerate.h"

#include "fxchain/DryWet.h"
#include "fxchain/OnOffFade.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float piF = 3.14159265358979323846f;

float clip1 (float x) noexcept
{
    return std::max (-1.0f, std::min (1.0f, x));
}

// Any type outside 1 to 16 falls to the default and returns the sample unchanged. Type 14 ends
// within ±0.25 because the clipped value is scaled by 0.25. Type 13 moves each sample 0.1 towards
// zero, so 0.5 becomes 0.4 and -0.5 becomes -0.4, but an input of exactly 0 becomes -0.1.
float shapeSample (float v, int type) noexcept
{
    switch (type)
    {
    case 1:
        return clip1 (2.0f * v * std::sin (2.0f * 3.141592f * v));
    case 2:
    {
        const float s = std::sin (3.1415892f * v); // not quite pi, and so it sounds
        return clip1 (2.0f * s * s * s);
    }
    case 3:
        return clip1 (0.8f * std::sin (std::exp (10.0f * v)));
    case 4:
        return clip1 (std::cos (std::pow (v + 1.095f, 5.0f)));
    case 5:
        return clip1 (std::sin (2.0f * v * std::cos (v * v * v)));
    case 6:
        return clip1 (std::cos (std::sin (40.0f * v)));
    case 7:
        return clip1 (0.6f * std::atan2 (v, 0.02f));
    case 8:
    {
        const float t = 10.0f * v;
        return clip1 (std::log (1.0f / (t * t + 0.01f)) / 3.0f);
    }
    case 9:
        return clip1 (2.0f * std::sin (v * std::sin (100.0f * v) + 2.0f * v * v));
    case 10:
        return clip1 (std::sqrt (std::fabs (std::sin (2.0f * piF * v))));
    case 11:
        return clip1 (std::cos (std::sin (100.0f * v)));
    case 12:
        return v > 0.0f ? clip1 (std::sin (std::sqrt (v))) : clip1 (-std::sin (std::sqrt (-v)));
    case 13:
        return v < 0.0f ? clip1 (v + 0.1f) : clip1 (v - 0.1f);
    case 14:
    {
        float a = v;
        for (int k = 0; k < 5; ++k)
            a = a > 0.0f ? std::sin (std::sqrt (8.0f * a)) : -std::sin (std::sqrt (-2.0002f * a));
        return 0.25f * clip1 (a);
    }
    case 15:
    {
        const float u = v < 0.0f ? v + 0.1f : v - 0.1f;
        const float u2 = u * u;
        return clip1 (u * std::sin (200.0f * u2) + 2.0f * u2 * u +
                      0.1f * std::sin (100.0f * u2 * u2));
    }
    case 16:
        return clip1 (2.0f * (v * v - 0.5f));
    default:
        return v;
    }
}

void applyLevel (float* samples, const float* level, int levelVaries, int count) noexcept
{
    if (levelVaries != 0)
        for (int i = 0; i < count; ++i)
            samples[i] = level[i] * samples[i];
    else
        for (int i = 0; i < count; ++i)
            samples[i] = level[0] * samples[i];
}
} // namespace

Cycler_FX_BitSamplerate::Cycler_FX_BitSamplerate (double rate) noexcept : sampleRate (rate) {}

void Cycler_FX_BitSamplerate::setSampleRate (double rate) noexcept
{
    // Rates below 2000 Hz are stored as 44100, and so are zero, negative and NaN rates.
    sampleRate = rate >= 2000.0 ? rate : 44100.0;
}

void Cycler_FX_BitSamplerate::preShape (float* samples, int type, int count) noexcept
{
    if (type < 1 || type >= shaperCount)
        return;
    for (int i = 0; i < count; ++i)
        samples[i] = shapeSample (samples[i], type);
}

void Cycler_FX_BitSamplerate::quantise (float* samples, float bit, int count) noexcept
{
    // For example, bit = 0.5 gives L = 2^8.1 / 2, about 137.2, a step invL of about 0.0073 and an
    // offset m of about 0.0036. Negative samples go through the mirrored formula, so sign is kept,
    // and an input of exactly 0 is left as it is.
    const float L = std::exp2 (16.0f * bit + 0.1f) * 0.5f;
    const float invL = 1.0f / L;
    const float m = 0.5f / L;

    // The step count k stays a float: a whole number for every sane input, and a loud or broken
    // input cannot overflow an integer conversion.
    for (int i = 0; i < count; ++i)
    {
        const float v = samples[i];
        if (v > 0.0f)
            samples[i] = std::floor (v * L + m) * invL - m;
        else if (v < 0.0f)
            samples[i] = -(std::floor (m - v * L) * invL - m);
    }
}

double Cycler_FX_BitSamplerate::holdPeriod (float s) const noexcept
{
    // f runs from 70 at s = 0 to 16384 at s = 1. At 44100 Hz, s = 0 gives trunc(44100 / 70) = 630,
    // and s = 0.5 gives f of about 2109, so P = 20.
    const float f = s * s * s * 16314.0f + 70.0f;
    return std::trunc (sampleRate / static_cast<double> (f));
}

void Cycler_FX_BitSamplerate::sampleAndHold (float* samples, double period, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const int32_t c = holdCounter;
        // A period that never ends (a broken knob value) must not run the counter over.
        if (holdCounter < std::numeric_limits<int32_t>::max())
            holdCounter = c + 1;
        // The counter's old value is compared, so after a take at counter 0 the next take comes
        // once it has reached P + 1.
        if (static_cast<double> (c) > period)
        {
            heldSample = samples[i];
            holdCounter = 0;
        }
        samples[i] = heldSample;
    }
}

void Cycler_FX_BitSamplerate::process (float* left, float* right, float bit, float sample,
                                       int shaperType, const float* level, int levelVaries,
                                       const float* dryWet, int dryWetVaries, bool on,
                                       int count) noexcept
{
    // An empty slice returns before the fade helper is consulted. Counts over 64 are cut so the
    // internal copies always fit.
    if (count < 1)
        return;
    count = std::min (count, maxCount);
    const auto bytes = sizeof (float) * static_cast<size_t> (count);

    if (! OnOffFade::begin (fadeGain, on))
        return;

    // The dry copy is taken before any stage so that `DryWet::mix` blends against the untouched
    // input.
    std::memcpy (dryLeft, left, bytes);
    std::memcpy (dryRight, right, bytes);

    // Clamping maps -3 to 0 (no shaping) and 40 to 16.
    shaperType = std::clamp (shaperType, 0, shaperCount - 1);

    const bool fading = OnOffFade::isFading (fadeGain, on);
    if (fading)
    {
        std::memcpy (bypassLeft, left, bytes);
        std::memcpy (bypassRight, right, bytes);
    }

    // The period is computed once per slice and shared by both channels. With sample >= 1 the hold
    // stage is skipped and this 0 is never used.
    const double period = sample < 1.0f ? holdPeriod (sample) : 0.0;
    for (float* channel : {left, right})
    {
        preShape (channel, shaperType, count);
        if (bit < 1.0f)
            quantise (channel, bit, count);
        if (sample < 1.0f)
            sampleAndHold (channel, period, count);
        applyLevel (channel, level, levelVaries, count);
    }

    DryWet::mix (left, right, dryLeft, dryRight, dryWet, dryWetVaries, count);

    if (! fading)
        return;

    OnOffFade::crossfade (fadeGain, on, left, right, bypassLeft, bypassRight, count);
}
