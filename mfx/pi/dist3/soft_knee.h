#pragma once

namespace mfx::pi::dist3
{

/** Soft limit of x at thr: x up to 0.75 thr, thr from 1.25 thr on, and in between a parabola
    joining both with slope 1 at 0.75 thr and slope 0 at 1.25 thr. thr > 0. */
inline float soft_knee (float x, float thr) noexcept
{
    const float knee_lo = 0.75f * thr;
    if (x <= knee_lo)
    {
        return x;
    }
    if (x >= 1.25f * thr)
    {
        return thr;
    }
    const float q = 0.25f * thr;
    const float t = 1.0f - (x - knee_lo) / q * 0.5f;
    return q * (1.0f - t * t) + knee_lo;
}

} // namespace mfx::pi::dist3
