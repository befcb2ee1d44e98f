#pragma once

#include <algorithm>

namespace mfx::dsp::dyn
{

/** One-pole coefficient of a time constant t (seconds) at fs (Hz): min (1, 1 / (fs t + 0.501)).
    A time of 0 gives 1 (no smoothing) rather than a division by zero. */
inline float time_to_coef (float fs, float t) noexcept
{
    return std::min (1.0f, 1.0f / (fs * t + 0.501f));
}

} // namespace mfx::dsp::dyn
