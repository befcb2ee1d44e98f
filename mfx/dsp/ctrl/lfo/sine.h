#pragma once

#include <cmath>

namespace mfx::dsp::ctrl::lfo
{

/** Polynomial approximation of sin (2 pi p) for p in [0, 1], within 0.001; exact at multiples
    of 0.25. */
inline float sine (float p) noexcept
{
    const float x = 0.5f - p;
    const float y = 8.0f * x - 16.0f * x * std::abs (x);
    return (std::abs (y) * y - y) * 0.224008f + y;
}

} // namespace mfx::dsp::ctrl::lfo
