#pragma once

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define MFX_DSP_HAS_SSE 1
#else
#include <cmath>
#endif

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

} // namespace mfx::dsp
