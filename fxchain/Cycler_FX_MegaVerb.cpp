/*
 * Builds and runs a stereo diffuser. Each channel's send-scaled input passes four DoubleAllpass
 * stages into a 8192-sample history ring, and eight taps read back from that ring are summed into
 * the output. The constructor derives diffuser lengths and tap delays from each channel's seed and
 * base-offset knobs and allocates the rings and all-passes. `process` re-applies colour, size and
 * seeds only when they change, then filters, diffuses, mixes dry/wet and crossfades the on/off
 * switch. Both channels share `writePosition`, which advances once per sample pair, so the two
 * rings stay aligned; a fade that reaches off clears them.
 */
#include "fxchain/Cycler_FX_MegaVerb.h"

#include "fxchain/ButterworthLowpass.h"
#include "fxchain/DryWet.h"
#include "fxchain/OnOffFade.h"
#include "fxchain/ReverbColour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Base length of each diffuser. The channel's diffuser offset is added to it before the size
// factor scales the sum into samples.
constexpr float diffuserBases[Cycler_FX_MegaVerb::diffuserCount] = {19.0f, 80.0f, 130.0f, 225.0f};
// Base tap times. computeTaps adds the channel's tap offset and multiplies by sampleRate × 0.01.
// Example at 44100 Hz with a zero offset: 0.0253 × 441 = 11.157, which rounds up to a 12-sample
// tap.
constexpr double tapBases[Cycler_FX_MegaVerb::tapCount] = {0.0253, 0.029, 0.0322, 0.038,
                                                           0.043,  0.05,  0.053,  0.07};
constexpr double diffuserGain = 0.7071;
// historySize is a power of two, so the mask wraps any index into the ring. This includes the
// unsigned wrap of `writePosition − delay` while writePosition is still smaller than the delay.
constexpr uint32_t historyMask = Cycler_FX_MegaVerb::historySize - 1;
constexpr float diffuserScale = 3.0f;
constexpr float tapScale = 0.02f;
} // namespace

Cycler_FX_MegaVerb::Cycler_FX_MegaVerb (double rate, double colour, float size, float seedLeft,
                                        float offsetLeft, float seedRight, float offsetRight)
    : sampleRate (rate)
{
    // The stored value is 8 × size, but process compares against 17 × size. So the first slice
    // calls setSize unless size is 0, where both products are 0 and the constructor's lengths
    // stay.
    appliedSize = size * 8.0f;
    // Constructor length scale. Example: size 0.5 gives (4 + 5) × 3 = 27, so diffuser 0 with a
    // zero offset gets (19 + 0) × 27 = 513 samples.
    const float G = (size * 8.0f + 5.0f) * 3.0f;
    const float seeds[2] = {seedLeft, seedRight};
    const float offsets[2] = {offsetLeft, offsetRight};
    for (int c = 0; c < 2; ++c)
    {
        auto& ch = channels[c];
        ch.seed = seeds[c];
        ch.baseOffset = offsets[c];
        // The offsets must exist before the all-pass lengths below read them.
        computeOffsets (ch);
        // The trailing () value-initialises the array, so the ring starts silent.
        ch.history.reset (new double[historySize]());
        for (int k = 0; k < diffuserCount; ++k)
            ch.diffusers[k] = std::make_unique<DoubleAllpass> (
                diffuserGain, static_cast<int> ((ch.diffuserOffsets[k] + diffuserBases[k]) * G));
    }
    // Runs once, after both channels' tap offsets are set.
    computeTaps();

    // appliedColour is left at 0 instead of the colour applied next. The first slice with any
    // nonzero "Color" therefore recomputes the filter.
    appliedColour = 0.0f;
    setColor (static_cast<float> (colour));
}

float Cycler_FX_MegaVerb::spreadOffset (float seed, float baseOffset, float scale) noexcept
{
    // The result depends only on the arguments, so computeOffsets stores the same value in every
    // diffuser slot and the same value in every tap slot of a channel.
    const float v = std::fabs (seed * 125.22545f);
    // The first term lies in [0, scale). Example: seed 0.01 gives 1.2522545, fraction 0.2522545;
    // with scale 3 that is 0.757, plus baseOffset × 100.
    return (v - std::trunc (v)) * scale + baseOffset * 100.0f;
}

float Cycler_FX_MegaVerb::spreadOffsetLeft (float scale) const noexcept
{
    return spreadOffset (channels[0].seed, channels[0].baseOffset, scale);
}

float Cycler_FX_MegaVerb::spreadOffsetRight (float scale) const noexcept
{
    return spreadOffset (channels[1].seed, channels[1].baseOffset, scale);
}

void Cycler_FX_MegaVerb::computeOffsets (Channel& ch) noexcept
{
    for (auto& o : ch.diffuserOffsets)
        o = spreadOffset (ch.seed, ch.baseOffset, diffuserScale);
    for (auto& o : ch.tapOffsets)
        o = spreadOffset (ch.seed, ch.baseOffset, tapScale);
}

void Cycler_FX_MegaVerb::computeTaps() noexcept
{
    for (auto& ch : channels)
        for (int k = 0; k < tapCount; ++k)
            ch.tapDelays[k] = static_cast<int32_t> (std::ceil (
                (static_cast<double> (ch.tapOffsets[k]) + tapBases[k]) * sampleRate * 0.01));
}

void Cycler_FX_MegaVerb::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    // Only the tap delays depend on the rate. The diffuser lengths are plain sample counts and
    // stay as they are.
    computeTaps();
}

void Cycler_FX_MegaVerb::setSize (float x) noexcept
{
    const float scale = 4.3f; // single precision, as the lengths have always been computed
    // The right channel's factor is 0.001 larger than the left's. Example, size knob 1 (x = 17):
    // left diffuser 0 is int(19 × 17.01 × 4.3) = int(1389.72) = 1389.
    const float a[2] = {x + 0.01f, x + 0.011f};
    for (int c = 0; c < 2; ++c)
    {
        auto& ch = channels[c];
        for (int k = 0; k < diffuserCount; ++k)
            ch.diffusers[k]->setDelay (
                static_cast<int> ((ch.diffuserOffsets[k] + diffuserBases[k]) * a[c] * scale));
    }
}

void Cycler_FX_MegaVerb::setColor (float x) noexcept
{
    // Below 0.5 the blend moves from low-pass to through; above 0.5 it moves from through to
    // high-pass. The weights always sum to 1. Example: x 0.25 gives low 0.5 and through 0.5; x
    // 0.75 gives through 0.5 and high 0.5.
    if (x < 0.5f)
    {
        highWeight = 0.0f;
        throughWeight = 2.0f * x;
        lowWeight = 1.0f - 2.0f * x;
    }
    else if (x == 0.5f)
    {
        highWeight = 0.0f;
        throughWeight = 1.0f;
        lowWeight = 0.0f;
    }
    else
    {
        lowWeight = 0.0f;
        throughWeight = 1.0f - 2.0f * (x - 0.5f);
        highWeight = 2.0f * x - 1.0f;
    }

    // Both channels share the coefficient computed at the stored rate; their filter states are
    // kept.
    const ReverbColourFilter filter (x, sampleRate);
    filterLeft.f = filterRight.f = filter.f;
    damping = filter.damping;
}

void Cycler_FX_MegaVerb::clear() noexcept
{
    for (auto& ch : channels)
    {
        for (auto& d : ch.diffusers)
            d->clear();
        std::fill (ch.history.get(), ch.history.get() + historySize, 0.0);
    }
}

float Cycler_FX_MegaVerb::runFilter (FilterState& s, float x) const noexcept
{
    // State-variable step. Only the filter path clamps its input to ±1; the through term below
    // uses the raw x. The cubic drive term limits how far the band state can grow.
    const float u = std::clamp (x, -1.0f, 1.0f) - damping * s.band;
    s.low = flushDenormal (s.low + s.f * s.band);
    s.high = u - s.low;
    s.band = flushDenormal (s.band + s.f * s.high - drive * s.band * s.band * s.band);
    return lowWeight * s.low + highWeight * s.high + throughWeight * x;
}

float Cycler_FX_MegaVerb::runChannel (Channel& ch, float x) noexcept
{
    // The diffusers and the ring work in double precision; the result is narrowed only on return.
    double y = x;
    for (auto& d : ch.diffusers)
        y = d->process (y);
    y = flushDenormal (y);
    // The write comes before the tap reads, so a zero delay would read back the sample just
    // written.
    ch.history[writePosition & historyMask] = y;

    double sum = 0.0;
    for (const int32_t delay : ch.tapDelays)
        sum += 0.075 * ch.history[(writePosition - static_cast<uint32_t> (delay)) & historyMask];
    return static_cast<float> (sum) * 4.0f;
}

void Cycler_FX_MegaVerb::process (float* left, float* right, const float* sendValues,
                                  int sendModulated, const float* mixValues, int mixModulated,
                                  float color, float size, float seedLeft, float offsetLeft,
                                  float seedRight, float offsetRight, bool on, int count) noexcept
{
    // An empty slice returns before any state changes.
    if (count < 1)
        return;
    // The dry and bypass copies hold at most maxCount samples.
    count = std::min (count, maxCount);
    if (! OnOffFade::begin (fadeGain, on))
        return;

    const auto bytes = sizeof (float) * static_cast<size_t> (count);
    // The dry copy is taken before any processing, for the dry/wet mix.
    std::memcpy (dryLeft, left, bytes);
    std::memcpy (dryRight, right, bytes);
    const bool fading =
        OnOffFade::keepDryWhileFading (fadeGain, on, left, right, bypassLeft, bypassRight, count);

    if (color != appliedColour)
    {
        setColor (color);
        appliedColour = color;
    }
    if (17.0f * size != appliedSize)
    {
        appliedSize = 17.0f * size;
        setSize (appliedSize);
    }
    const float seeds[2] = {seedLeft, seedRight};
    const float offsets[2] = {offsetLeft, offsetRight};
    for (int c = 0; c < 2; ++c)
    {
        auto& ch = channels[c];
        // A seed or offset change recomputes that channel's offsets, then setSize rebuilds the
        // diffuser lengths. The tap delays are not recomputed here.
        if (seeds[c] != ch.seed || offsets[c] != ch.baseOffset)
        {
            ch.seed = seeds[c];
            ch.baseOffset = offsets[c];
            computeOffsets (ch);
            setSize (appliedSize);
        }
    }

    // When only the through weight is nonzero, the filter is skipped and its state stays frozen.
    const bool filtering = lowWeight != 0.0f || highWeight != 0.0f;
    for (int n = 0; n < count; ++n)
    {
        const float s = sendValues[sendModulated == 1 ? n : 0];
        float l = left[n], r = right[n];
        if (filtering)
        {
            l = runFilter (filterLeft, l);
            r = runFilter (filterRight, r);
        }
        left[n] = runChannel (channels[0], l * s);
        right[n] = runChannel (channels[1], r * s);
        // One step per sample pair, after both channels have read the same position.
        ++writePosition;
    }

    // The mix is skipped only when wet is exactly 1 and unmodulated; the output is then fully wet.
    if (mixValues[0] != 1.0f || mixModulated == 1)
        DryWet::mix (left, right, dryLeft, dryRight, mixValues, mixModulated != 0 ? 1 : 0, count);

    if (! fading)
        return;

    OnOffFade::crossfade (fadeGain, on, left, right, bypassLeft, bypassRight, count);
    // Clearing happens only once the fade has fully reached off, so the next switch-on starts from
    // silence.
    if (! on && fadeGain == 0.0f)
        clear();
}
