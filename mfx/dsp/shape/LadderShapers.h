#pragma once

#include <algorithm>
#include <cmath>
#include <ratio>

namespace mfx::dsp::shape
{

/** Linear within [-0.5, 0.5], quadratic beyond, flat at +-1 from |x| = 1.5 on. */
struct WsSqLin
{
    static inline float process (float x) noexcept
    {
        const float a = std::clamp (x, -1.5f, 1.5f);
        const float b = std::clamp (a, -0.5f, 0.5f);
        const float d = a - b;
        return (1 - std::fabs (d) * 0.5f) * d + b;
    }
};

/** x unchanged. */
struct WsBypass
{
    static inline float process (float x) noexcept { return x; }
};

/** x rounded to the nearest multiple of 1 / S (halves to even). O is reserved (0). */
template <class S, int O> struct WsBitcrush
{
    static_assert (O == 0);
    static inline float process (float x) noexcept
    {
        constexpr float s = float (S::num) / float (S::den);
        return std::nearbyint (x * s) * (1 / s);
    }
};

/** x negated when L <= |x| < H. */
template <class L, class H> struct WsNegCond
{
    static inline float process (float x) noexcept
    {
        constexpr float lo = float (L::num) / float (L::den);
        constexpr float hi = float (H::num) / float (H::den);
        const float a = std::fabs (x);
        return (a >= lo && a < hi) ? -x : x;
    }
};

} // namespace mfx::dsp::shape
