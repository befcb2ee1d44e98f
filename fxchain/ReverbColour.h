#pragma once

#include <algorithm>
#include <cmath>

/** The damping low-pass both reverbs tune from their colour knob (0..1). */
struct ReverbColourFilter
{
    float f;       // the state-variable coefficient, 2 sin (pi fc / fs) as a polynomial
    float damping; // at most 2 - f^2 / 2 over f, for stability, and the reverbs' own ceiling

    ReverbColourFilter (float colour, double sampleRate) noexcept
    {
        const float x = 0.3f * colour + 0.19f;
        const auto rate = static_cast<float> (sampleRate);
        const float cutoff = std::clamp (rate * 0.22f * x * x + 0.2f, 41.0f, 10000.0f);
        // 3.141 rather than pi, and a polynomial for 2 sin (y): the filter's tuning as it has
        // always sounded.
        const float y = 3.141f * std::min (cutoff / (2.0f * rate), 0.25f);
        f = 2.0f * y * (1.0f + y * y * (0.00761f * y * y - 0.16605f));
        damping =
            std::min (std::min (2.0f, 2.0f / f - f / 2.0f), 2.0f * (1.0f - std::pow (0.2f, 0.25f)));
    }
};
