/*
 * Fixed waveshapers for sample blocks, in two kinds. Clipping and the asymmetric quadratic run as
 * SSE2 vector code, four floats per step. The mantissa shapers rewrite the 23-bit mantissa field
 * of each float through process_bits and keep sign and exponent bits untouched.
 */
#include "mfx/dsp/shape/simple_shapers.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace mfx::dsp::shape
{

namespace
{

// Bit-level helpers for the mantissa shapers: scalar per lane (32-bit integer products need
// more than SSE2 in vector form), still run over whole groups of four.
template <class F> void process_bits (float* dst, const float* src, int nbr_spl, F fnc) noexcept
{
    // Rounds up to a whole group of four, so nbr_spl = 5 gives end = 8. The padded lanes are read
    // and written too.
    const int end = (nbr_spl + 3) & ~3;
    for (int pos = 0; pos < end; ++pos)
    {
        uint32_t b;
        // memcpy reads the float's bit pattern without breaking aliasing rules.
        std::memcpy (&b, src + pos, sizeof (b));
        b = fnc (b);
        std::memcpy (dst + pos, &b, sizeof (b));
    }
}

constexpr uint32_t mant_mask = 0x007FFFFFu;

} // namespace

void clip_block (float* dst, const float* src, int nbr_spl) noexcept
{
    const __m128 lo = _mm_set1_ps (-1.0f);
    const __m128 hi = _mm_set1_ps (1.0f);
    // Steps a full group of four even past nbr_spl, relying on the caller's padding.
    for (int pos = 0; pos < nbr_spl; pos += 4)
    {
        const __m128 x = _mm_loadu_ps (src + pos);
        _mm_storeu_ps (dst + pos, _mm_min_ps (_mm_max_ps (x, lo), hi));
    }
}

void shape_asym_quad_block (float* buf, int nbr_spl) noexcept
{
    const __m128 lo = _mm_set1_ps (-5.0f);
    const __m128 hi = _mm_set1_ps (2.0f);
    const __m128 c_neg = _mm_set1_ps (0.1f);
    const __m128 c_pos = _mm_set1_ps (-0.25f);
    const __m128 zero = _mm_setzero_ps();
    for (int pos = 0; pos < nbr_spl; pos += 4)
    {
        const __m128 a = _mm_min_ps (_mm_max_ps (_mm_loadu_ps (buf + pos), lo), hi);
        // Negative lanes become all-ones masks. The and/andnot/or blend then picks 0.1 or -0.25
        // per lane, since SSE2 has no blend instruction.
        const __m128 neg = _mm_cmplt_ps (a, zero);
        const __m128 c = _mm_or_ps (_mm_and_ps (neg, c_neg), _mm_andnot_ps (neg, c_pos));
        _mm_storeu_ps (buf + pos, _mm_add_ps (a, _mm_mul_ps (c, _mm_mul_ps (a, a))));
    }
}

void process_mant_square (float* dst, const float* src, int nbr_spl) noexcept
{
    process_bits (dst, src, nbr_spl,
                  [] (uint32_t b) noexcept
                  {
                      // f is at most 32767, so f * f stays below 2^30, and >> 7 brings it below
                      // 2^23, inside the mantissa field.
                      const uint32_t f = (b & mant_mask) >> 8;
                      return (b & ~mant_mask) | ((f * f) >> 7);
                  });
}

void process_mant_bend (float* dst, const float* src, int nbr_spl) noexcept
{
    process_bits (dst, src, nbr_spl,
                  [] (uint32_t b) noexcept
                  {
                      const uint32_t e = b & mant_mask;
                      const uint32_t f = e >> 8;
                      // g peaks at f = 16384 with g = 8192, which subtracts 215 * 16384 = 3522560
                      // from e = 4194304.
                      const uint32_t g = f - ((f * f) >> 15);
                      return (b & ~mant_mask) | (e - 215u * ((g * g) >> 12));
                  });
}

} // namespace mfx::dsp::shape
