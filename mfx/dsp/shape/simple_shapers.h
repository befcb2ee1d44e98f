#pragma once

#include <algorithm>

namespace mfx::dsp::shape
{

// Fixed shapers shared by the distortion effects. The block functions work on groups of four
// samples: they process ceil (nbr_spl / 4) groups, so callers pad their buffers to a multiple of
// four. dst may equal src; no alignment needed. Audio thread.

/** dst = src clamped to [-1, 1]. */
void clip_block (float* dst, const float* src, int nbr_spl) noexcept;

/** In place: a = clamp (x, -5, 2); y = a + c a^2 with c = 0.1 below 0, -0.25 from 0 on. Output
    range [-2.5, 1], slope 1 at 0, flat at both ends. */
void shape_asym_quad_block (float* buf, int nbr_spl) noexcept;

/** Squares the mantissa fraction: f = top 15 mantissa bits, mantissa = (f f) >> 7; sign and
    exponent kept. */
void process_mant_square (float* dst, const float* src, int nbr_spl) noexcept;

/** Bends the mantissa fraction f to f - (215 / 32) (f - f^2)^2 in 15-bit integer arithmetic;
    sign and exponent kept. */
void process_mant_bend (float* dst, const float* src, int nbr_spl) noexcept;

/** a - (4 / 27) a^3 with a = x clamped to [-1.5, 1.5]: slope 1 at 0, exactly +/-1 from +/-1.5
    on. */
inline float clip_cubic_15 (float x) noexcept
{
    const float a = std::clamp (x, -1.5f, 1.5f);
    return a - (4.0f / 27.0f) * a * a * a;
}

} // namespace mfx::dsp::shape
