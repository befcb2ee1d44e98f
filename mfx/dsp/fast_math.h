#pragma once

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define MFX_DSP_HAS_SSE 1
#endif

#include <cmath>
#include <cstdint>
#include <cstring>

namespace mfx::dsp
{

/** Hardware reciprocal estimate of x (about 12 significant bits), not refined. Where no such
    instruction exists the division is exact. */
inline float rcp_est (float x) noexcept
{
#if defined(MFX_DSP_HAS_SSE)
    return _mm_cvtss_f32 (_mm_rcp_ss (_mm_set_ss (x)));
#else
    return 1.0f / x;
#endif
}

/** Reciprocal estimate refined by one Newton-Raphson step: within about one unit in the last
    place of 1 / x. */
inline float rcp_nr (float x) noexcept
{
    const float r = rcp_est (x);
    return r * (2.0f - x * r);
}

/** Hardware estimate of 1 / sqrt (x) for x > 0 (about 12 significant bits), not refined. Where
    no such instruction exists the result is exact. */
inline float rsqrt_est (float x) noexcept
{
#if defined(MFX_DSP_HAS_SSE)
    return _mm_cvtss_f32 (_mm_rsqrt_ss (_mm_set_ss (x)));
#else
    return 1.0f / std::sqrt (x);
#endif
}

/** Base-2 logarithm of x > 0 from the float's bits: with E the biased exponent and m the
    mantissa in [1, 2), (E - 128) + (2 - m / 3) m - 2 / 3. The quadratic runs through
    log2 (m) + 1 at m = 1 and m = 2, so the result is exact at powers of two. */
inline float fast_log2 (float x) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &x, sizeof (bits));
    const int e = int ((bits >> 23) & 0xFF) - 128;
    const std::uint32_t mbits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m = 0;
    std::memcpy (&m, &mbits, sizeof (m));
    return (2.0f - m * 0.33333334f) * m - 0.6666667f + float (e);
}

/** 2^w: with n = floor (w) and f = w - n, (1 + f (0.6666667 + 0.33333334 f)) with n added to
    its exponent. The quadratic is exact at f = 0 and f = 1, so integer w give exact powers of
    two. */
inline float fast_exp2 (float w) noexcept
{
    if (! (w >= -126.0f && w < 128.0f))
    {
        // Subnormal or overflowing results, and NaN: the exact power serves as well there.
        return std::exp2 (w);
    }
    int n = int (w);
    if (float (n) > w)
    {
        --n;
    }
    const float f = w - float (n);
    const float p = 1.0f + f * (0.6666667f + f * 0.33333334f);
    std::uint32_t bits = 0;
    std::memcpy (&bits, &p, sizeof (bits));
    bits += std::uint32_t (n) << 23;
    float r = 0;
    std::memcpy (&r, &bits, sizeof (r));
    return r;
}

} // namespace mfx::dsp
