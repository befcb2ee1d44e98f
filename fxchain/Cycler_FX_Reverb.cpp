/*
 * Runs a stereo reverb in place. Each channel passes a state-variable tone filter and then its own
 * ReverbModel, and the result is mixed with the dry copy taken at the start of the slice. "Color"
 * and "Size" are applied only when they differ from the cached values. The models are forced to
 * fully wet with no dry each slice, so DryWet::mix alone decides the blend. OnOffFade crossfades
 * the result against a bypass copy while switching.
 */
#include "fxchain/Cycler_FX_Reverb.h"

#include "fxchain/ButterworthLowpass.h"
#include "fxchain/DryWet.h"
#include "fxchain/OnOffFade.h"
#include "fxchain/ReverbColour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Cycler_FX_Reverb::Cycler_FX_Reverb (double rate, float colour, float size)
    : sampleRate (rate), leftModel (std::make_unique<ReverbModel>()),
      rightModel (std::make_unique<ReverbModel>())
{
    for (auto* model : {leftModel.get(), rightModel.get()})
    {
        model->setDampingValue (0.2f);
        // These are the build-time model settings. process overrides wet and dry on every slice
        // and passes later sizes straight to setRoomSize and setWidth.
        model->setRoomSizeValue (0.28f * size + 0.7f);
        model->setWidthValue (size);
        model->setWetValue (1.5f);
        model->setDryValue (1.0f);
    }
    // Equal caches let process skip model calls until "Size" changes. cachedColour is not updated
    // here.
    cachedSize = cachedWidthSize = size;
    setColour (colour);
}

void Cycler_FX_Reverb::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    // Recomputes the coefficients at the new rate for the last applied colour, then empties the
    // tails.
    setColour (cachedColour);
    mute();
}

void Cycler_FX_Reverb::mute() noexcept
{
    leftModel->mute();
    rightModel->mute();
}

void Cycler_FX_Reverb::setColour (float c) noexcept
{
    // Below 0.5 the blend fades low-pass into through; above 0.5 it fades through into high-pass,
    // with highGain = 1 − inputGain. Example: c 0.75 gives inputGain 0.5 and highGain 0.5.
    if (c < 0.5f)
    {
        highGain = 0.0f;
        inputGain = 2.0f * c;
        lowGain = 1.0f - 2.0f * c;
    }
    else if (c == 0.5f)
    {
        highGain = 0.0f;
        inputGain = 1.0f;
        lowGain = 0.0f;
    }
    else
    {
        const float a = 1.0f - 2.0f * (c - 0.5f);
        inputGain = a;
        highGain = 1.0f - a;
        lowGain = 0.0f;
    }

    const ReverbColourFilter filter (c, sampleRate);
    leftFilter.f = rightFilter.f = filter.f;
    damping = flushDenormal (filter.damping);
}

void Cycler_FX_Reverb::filter (FilterState& s, float* samples, int count) const noexcept
{
    const float f = s.f;
    for (int i = 0; i < count; ++i)
    {
        const float input = samples[i];
        // Only the filter path is clamped to ±1; the output's inputGain term uses the raw input.
        const float x = std::clamp (flushDenormal (input), -1.0f, 1.0f);
        s.notch = x - damping * s.band;
        s.notchCopy = s.notch;
        const float low = s.low + f * s.band;
        s.high = s.notch - low;
        s.low = flushDenormal (low);
        s.band = flushDenormal (f * s.high + s.band - drive * s.band * s.band * s.band);
        samples[i] = flushDenormal (s.low * lowGain + s.high * highGain + inputGain * input);
    }
}

void Cycler_FX_Reverb::process (float* left, float* right, const float* dryWet, int dryWetVaries,
                                const float* colour, const float* size, bool on, int count) noexcept
{
    if (count <= 0)
        return;
    count = std::min (count, maxCount);
    if (! OnOffFade::begin (fadeGain, on))
        return;

    const auto bytes = sizeof (float) * static_cast<size_t> (count);
    std::memcpy (dryLeft, left, bytes);
    std::memcpy (dryRight, right, bytes);
    const bool fading =
        OnOffFade::keepDryWhileFading (fadeGain, on, left, right, bypassLeft, bypassRight, count);

    const float c = colour[0];
    if (c != cachedColour)
    {
        setColour (c);
        cachedColour = c;
    }

    const float s = size[0];
    // Wet 1 and dry 0 are set again on every slice, overriding the constructor's values.
    for (auto* model : {leftModel.get(), rightModel.get()})
    {
        if (s != cachedSize)
            model->setRoomSize (s);
        if (s != cachedWidthSize)
            model->setWidth (s);
        model->setWet (1.0f);
        model->setDry (0.0f);
    }
    // Both caches are updated after both models, so each model sees the same change.
    cachedSize = cachedWidthSize = s;

    // Each channel is filtered before its model, in place.
    filter (leftFilter, left, count);
    leftModel->process (left, count);
    filter (rightFilter, right, count);
    rightModel->process (right, count);

    // Unlike the skip-at-full-wet path elsewhere, the mix always runs here.
    DryWet::mix (left, right, dryLeft, dryRight, dryWet, dryWetVaries, count);

    if (fading)
        OnOffFade::crossfade (fadeGain, on, left, right, bypassLeft, bypassRight, count);
}
