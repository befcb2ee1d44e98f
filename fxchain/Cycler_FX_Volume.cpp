/*
 * Scales a stereo slice in place by level and pan, mixes it with a saved dry copy, and crossfades
 * it against the unprocessed input while the on/off switch fades. Constant knobs at a finished
 * fade-in take shortcuts first; otherwise the dry and bypass copies are saved before scaling, and
 * DryWet::mix and OnOffFade::crossfade run last on them.
 */
#include "fxchain/Cycler_FX_Volume.h"

#include "fxchain/DryWet.h"
#include "fxchain/OnOffFade.h"

#include <algorithm>
#include <cstring>

Cycler_FX_Volume::Cycler_FX_Volume (double rate) noexcept : sampleRate (rate) {}

// Left side of the pan law: 1.5 at p = 0, 1 at the centre, falling linearly to 0 at p = 1; p =
// 0.25 gives (1 - 0.5) * 0.5 + 1 = 1.25.
float Cycler_FX_Volume::panGainLeft (float p) noexcept
{
    return p >= 0.5f ? 1.0f - 2.0f * (p - 0.5f) : (1.0f - 2.0f * p) * 0.5f + 1.0f;
}

// Mirror of the left side: 0 at p = 0, 1 at the centre, 1.5 at p = 1; p = 0.25 gives 0.5.
float Cycler_FX_Volume::panGainRight (float p) noexcept
{
    return p <= 0.5f ? 2.0f * p : (p - 0.5f) * 2.0f * 0.5f + 1.0f;
}

void Cycler_FX_Volume::process (float* left, float* right, const float* level, int levelVaries,
                                const float* pan, int panVaries, const float* dryWet,
                                int dryWetVaries, bool mainDryWet, const float* rackDryLeft,
                                const float* rackDryRight, bool on, int count) noexcept
{
    if (count < 1)
        return;
    count = std::min (count, maxCount);
    const auto bytes = sizeof (float) * static_cast<size_t> (count);

    if (! OnOffFade::begin (fadeGain, on))
        return;

    const bool rackDry = mainDryWet && rackDryLeft != nullptr && rackDryRight != nullptr;
    const float L = level[0];
    const float W = dryWet[0];
    const float P = pan[0];

    // Shortcuts need every knob constant and the fade at 1; unity level, full wet and centre pan
    // leave the slice untouched.
    if (on && fadeGain >= 1.0f && levelVaries == 0 && dryWetVaries == 0 && panVaries == 0)
    {
        if (L >= 0.99999f && W >= 0.99999f && P == 0.5f)
            return;
        if (L <= 1e-7f && W >= 0.99999f)
        {
            std::fill (left, left + count, 0.0f);
            std::fill (right, right + count, 0.0f);
            return;
        }
        // A fully dry setting ignores level and pan: the rack's input replaces the slice, or the
        // module's input stays as it is.
        if (W <= 1e-7f)
        {
            if (rackDry)
            {
                std::memcpy (left, rackDryLeft, bytes);
                std::memcpy (right, rackDryRight, bytes);
            }
            return;
        }
    }

    // Copied before any gain, so Dry/Wet blends against the unscaled signal.
    std::memcpy (dryLeft, rackDry ? rackDryLeft : left, bytes);
    std::memcpy (dryRight, rackDry ? rackDryRight : right, bytes);

    const bool fading = OnOffFade::isFading (fadeGain, on);
    if (fading)
    {
        // Kept unprocessed so the crossfade can blend it with the result.
        std::memcpy (bypassLeft, left, bytes);
        std::memcpy (bypassRight, right, bytes);
    }

    if (panVaries == 0)
    {
        const float gL = panGainLeft (P);
        const float gR = panGainRight (P);
        for (int i = 0; i < count; ++i)
        {
            const float lv = levelVaries != 0 ? level[i] : L;
            left[i] = gL * lv * left[i];
            right[i] = gR * lv * right[i];
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const float lv = levelVaries != 0 ? level[i] : L;
            left[i] = panGainLeft (pan[i]) * lv * left[i];
            right[i] = panGainRight (pan[i]) * lv * right[i];
        }
    }

    DryWet::mix (left, right, dryLeft, dryRight, dryWet, dryWetVaries, count);

    if (! fading)
        return;

    OnOffFade::crossfade (fadeGain, on, left, right, bypassLeft, bypassRight, count);
}
