#pragma once

#include "mfx/dsp/fast_math.h"

#include <algorithm>

namespace mfx::pi::trem1
{

/** Gain of the tremolos for a modulation value m (LFO output, -1 to 1), an amount a, a bias b
    and a gain saturation s: u = max (1 + a (m + b), 0) through the soft knee
    (1 - (1 - min (s' u / 2, 1))^2) / s', s' = max (s, 1e-4). Close to u for a small saturation,
    never above 1 / s'. The reciprocal is the hardware estimate refined by one Newton step.
    Any thread. */
inline float gain_curve (float m, float amount, float bias, float gain_sat) noexcept
{
    const float u = std::max (1 + amount * (m + bias), 0.0f);
    const float g = std::max (gain_sat, 1e-4f);
    const float v = 1 - std::min (0.5f * g * u, 1.0f);
    return (1 - v * v) * dsp::rcp_nr (g);
}

} // namespace mfx::pi::trem1
