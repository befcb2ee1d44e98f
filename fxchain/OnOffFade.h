#pragma once

#include <cstddef>
#include <cstring>

/** The click-free on/off switch of the built-in effects: a fade position from 0 (bypassed) to 1
    (fully on) that moves by 0.005 per sample, 200 samples for a full fade. Audio thread. */
namespace OnOffFade
{
constexpr float step = 0.005f;

/** Start of a slice. False when the effect is off and fully faded out: the audio passes
    untouched and nothing else runs. Switching on from the bypassed state starts the fade at one
    step. */
inline bool begin (float& fadeGain, bool on) noexcept
{
    if (! on && fadeGain == 0.0f)
        return false;
    if (on && fadeGain == 0.0f)
        fadeGain = step;
    return true;
}

/** True while the output must be crossfaded against the unprocessed input. */
inline bool isFading (float fadeGain, bool on) noexcept
{
    return fadeGain < 1.0f || ! on;
}

/** `isFading`; while it holds, also copies the unprocessed slice to `dryLeft` and `dryRight`
    for `crossfade`. */
inline bool keepDryWhileFading (float fadeGain, bool on, const float* left, const float* right,
                                float* dryLeft, float* dryRight, int count) noexcept
{
    if (! isFading (fadeGain, on))
        return false;
    const auto bytes = sizeof (float) * static_cast<size_t> (count);
    std::memcpy (dryLeft, left, bytes);
    std::memcpy (dryRight, right, bytes);
    return true;
}

/** Mixes the processed slice against the input copies, moving the fade one step per sample. */
inline void crossfade (float& fadeGain, bool on, float* left, float* right, const float* inLeft,
                       const float* inRight, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float f = fadeGain;
        left[i] = (1.0f - f) * inLeft[i] + f * left[i];
        right[i] = (1.0f - f) * inRight[i] + f * right[i];
        if (on)
        {
            fadeGain = f + step;
            if (fadeGain >= 1.0f)
                fadeGain = 1.0f;
        }
        else
        {
            fadeGain = f - step;
            if (fadeGain <= 0.0f)
                fadeGain = 0.0f;
        }
    }
}
} // namespace OnOffFade
