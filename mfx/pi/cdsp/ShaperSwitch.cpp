/*
 * Dispatches a shaping type to its code. process_stateless handles the table shapers from
 * ShaperBag and the closed-form SSE and bit-pattern shapers. For any other type, process_block
 * falls back to the four stateful stages, chaining a table shaper for types 17 and 21, or it
 * copies for unknown types. The bit helpers reinterpret each float's IEEE-754 bits to halve
 * exponents, approximate square roots or drop the mantissa.
 */
#include "mfx/pi/cdsp/ShaperSwitch.h"

#include "mfx/dsp/mix/GenericKernels.h"
#include "mfx/dsp/shape/simple_shapers.h"
#include "mfx/pi/cdsp/ShaperBag.h"

#include <emmintrin.h>

namespace mfx::pi::cdsp
{

namespace
{

// Runs fnc over ceil (nbr_spl / 4) groups of four samples.
template <class F> void process_vec (float* dst, const float* src, int nbr_spl, F fnc) noexcept
{
    // Always whole groups: nbr_spl 6 reads and writes eight floats, which is why callers pad
    // buffers to a multiple of four.
    for (int pos = 0; pos < nbr_spl; pos += 4)
    {
        _mm_storeu_ps (dst + pos, fnc (_mm_loadu_ps (src + pos)));
    }
}

template <class F> void process_bits (float* dst, const float* src, int nbr_spl, F fnc) noexcept
{
    process_vec (dst, src, nbr_spl,
                 [&] (__m128 x) noexcept { return _mm_castsi128_ps (fnc (_mm_castps_si128 (x))); });
}

inline __m128 select (__m128 cond, __m128 a, __m128 b) noexcept
{
    // Bitwise blend: lanes where cond is all ones take a, the others take b.
    return _mm_or_ps (_mm_and_ps (cond, a), _mm_andnot_ps (cond, b));
}

inline __m128 abs_ps (__m128 x) noexcept
{
    // Clears only the sign bit.
    return _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
}

// Exponent field above 1 (so the halved exponent stays a normal number); other lanes give 0.
inline __m128i exp_above_1 (__m128i b) noexcept
{
    // Zero and denormal inputs (exponent 0) and those with exponent 1 come out as zero; infinities
    // and NaNs pass the test.
    const __m128i e = _mm_and_si128 (_mm_srli_epi32 (b, 23), _mm_set1_epi32 (0xFF));
    return _mm_cmpgt_epi32 (e, _mm_set1_epi32 (1));
}

// Halves the exponent field e to floor (e / 2) + 63, keeping sign and mantissa; with flip_odd
// the sign is also flipped when e is odd.
template <bool FLIP_ODD> __m128i half_exponent (__m128i b) noexcept
{
    const __m128i e = _mm_and_si128 (_mm_srli_epi32 (b, 23), _mm_set1_epi32 (0xFF));
    // Example: 1.0 (e 127) becomes 0.5, while 2.0 (e 128) and 4.0 (e 129) both become 1.0.
    const __m128i e_new = _mm_add_epi32 (_mm_srli_epi32 (e, 1), _mm_set1_epi32 (63));
    __m128i r = _mm_or_si128 (_mm_and_si128 (b, _mm_set1_epi32 (int32_t (0x807FFFFF))),
                              _mm_slli_epi32 (e_new, 23));
    if (FLIP_ODD)
    {
        // With flipping, 1.0 (odd e 127) gives -0.5, while 2.0 still gives 1.0.
        r = _mm_xor_si128 (r, _mm_slli_epi32 (_mm_and_si128 (e, _mm_set1_epi32 (1)), 31));
    }
    return _mm_and_si128 (r, exp_above_1 (b));
}

} // namespace

// Taking the bag here forces every table to be built before any block is processed.
ShaperSwitch::ShaperSwitch() : bag (&ShaperBag::use())
{
    // Needed before the default case of process_block uses generic_kernels.
    dsp::mix::ensure_generic_setup();
}

void ShaperSwitch::set_sample_freq (double fs) noexcept
{
    limiter.set_sample_freq (fs);
    overload.set_sample_freq (fs);
    glide.set_sample_freq (fs);
    inertia.set_sample_freq (fs);
}

void ShaperSwitch::clear_buffers() noexcept
{
    limiter.clear_buffers();
    overload.clear_buffers();
    glide.clear_buffers();
    // A cleared switch starts from silence; the stage on its own keeps its output level.
    glide.out = 0.0f;
    inertia.clear_buffers();
}

void ShaperSwitch::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    // Stateless types are done in this one call; the switch below runs only when it returns false.
    if (nbr_spl < 1 || process_stateless (type, dst, src, nbr_spl))
    {
        return;
    }

    switch (type)
    {
    case 13:
        limiter.process_block (dst, src, nbr_spl);
        break;
    case 16:
        overload.process_block (dst, src, nbr_spl);
        break;
    case 17:
        ShaperBag::ShaperAtan::process_block (dst, src, nbr_spl);
        // The glide smooths the atan-shaped signal in place in dst.
        glide.process_block (dst, dst, nbr_spl);
        break;
    case 21:
        inertia.process_block (dst, src, nbr_spl);
        // Here the order is reversed: the stateful follower runs first, then tanh shapes its
        // output.
        ShaperBag::ShaperTanh::process_block (dst, dst, nbr_spl);
        break;
    default:
        // Unknown types pass the input through; nothing is needed when working in place.
        if (dst != src)
        {
            dsp::mix::generic_kernels.copy_1_1 (dst, src, nbr_spl);
        }
        break;
    }
}

bool ShaperSwitch::process_stateless (int type, float* dst, const float* src, int nbr_spl) noexcept
{
    switch (type)
    {
    case 0:
        ShaperBag::ShaperAsinhS::process_block (dst, src, nbr_spl);
        break;
    case 1:
        process_vec (
            dst, src, nbr_spl,
            [] (__m128 x) noexcept
            {
                const __m128 ofs = _mm_set1_ps (0.2f);
                // Offset by 0.2 and clipped to [-1, 1]: c = 1 gives 1 - 1/9 - 0.2 ≈ 0.689 and c =
                // -1 gives -1 + 0.5 - 0.2 = -0.7, so the curve is lopsided, while x = 0 maps close
                // to 0.
                const __m128 c = _mm_min_ps (_mm_max_ps (_mm_add_ps (x, ofs), _mm_set1_ps (-1.0f)),
                                             _mm_set1_ps (1.0f));
                const __m128 c2 = _mm_mul_ps (c, c);
                const __m128 c4 = _mm_mul_ps (c2, c2);
                const __m128 c9 = _mm_mul_ps (_mm_mul_ps (c4, c4), c);
                const __m128 neg = _mm_add_ps (c, _mm_mul_ps (c2, _mm_set1_ps (0.5f)));
                const __m128 pos = _mm_sub_ps (c, _mm_mul_ps (c9, _mm_set1_ps (1.0f / 9.0f)));
                return _mm_sub_ps (select (_mm_cmplt_ps (c, _mm_setzero_ps()), neg, pos), ofs);
            });
        break;
    case 2:
        ShaperBag::ShaperProgClip1::process_block (dst, src, nbr_spl);
        break;
    case 3:
        ShaperBag::ShaperProgClip2::process_block (dst, src, nbr_spl);
        break;
    case 4:
        // Computes x / (1 + |x|) with the approximate SSE reciprocal, so results carry only about
        // 12 bits of precision.
        process_vec (
            dst, src, nbr_spl,
            [] (__m128 x) noexcept
            { return _mm_mul_ps (x, _mm_rcp_ps (_mm_add_ps (_mm_set1_ps (1.0f), abs_ps (x)))); });
        break;
    case 5:
        process_vec (dst, src, nbr_spl,
                     [] (__m128 x) noexcept
                     {
                         // Unity below |x| = 0.5, where d = 1; |x| = 1 gives d = 0.5 and an output
                         // of 0.75; large inputs approach ±1 as d tends to 0.5 / |x|.
                         const __m128 d =
                             _mm_mul_ps (_mm_set1_ps (0.5f),
                                         _mm_rcp_ps (_mm_max_ps (abs_ps (x), _mm_set1_ps (0.5f))));
                         return _mm_mul_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (2.0f), d), d), x);
                     });
        break;
    case 6:
        dsp::shape::clip_block (dst, src, nbr_spl);
        break;
    case 7:
        ShaperBag::ShaperPuncherB0::process_block (dst, src, nbr_spl);
        break;
    case 8:
        ShaperBag::ShaperPuncherB1::process_block (dst, src, nbr_spl);
        break;
    case 9:
        ShaperBag::ShaperPuncherA::process_block (dst, src, nbr_spl);
        break;
    case 10:
        ShaperBag::ShaperOvershoot::process_block (dst, src, nbr_spl);
        break;
    case 11:
        // Nine levels; the conversion rounds ties to even.
        process_vec (dst, src, nbr_spl,
                     [] (__m128 x) noexcept
                     {
                         const __m128 c =
                             _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (-1.0f)), _mm_set1_ps (1.0f));
                         // Steps of 0.25: 0.375 → 1.5 → 2 → 0.5, and 0.125 → 0.5 → 0.
                         const __m128i q = _mm_cvtps_epi32 (_mm_mul_ps (c, _mm_set1_ps (4.0f)));
                         return _mm_mul_ps (_mm_cvtepi32_ps (q), _mm_set1_ps (0.25f));
                     });
        break;
    case 12:
        ShaperBag::ShaperLopsided::process_block (dst, src, nbr_spl);
        break;
    case 14:
        ShaperBag::ShaperSmartE1::process_block (dst, src, nbr_spl);
        break;
    case 15:
        ShaperBag::ShaperSmartE2::process_block (dst, src, nbr_spl);
        break;
    case 18:
        // sign (x) sqrt (|x|), the mantissa interpolated linearly: halve the whole bit pattern
        // and re-bias the exponent.
        process_bits (dst, src, nbr_spl,
                      [] (__m128i b) noexcept
                      {
                          // The arithmetic shift copies the sign into bit 30, which is cleared so
                          // the sign stays only in bit 31; adding 127 << 22 re-biases. So 4.0
                          // (0x40800000) → 0x20400000 → 2.0, and -4.0 gives -2.0.
                          __m128i r =
                              _mm_andnot_si128 (_mm_set1_epi32 (1 << 30), _mm_srai_epi32 (b, 1));
                          r = _mm_add_epi32 (r, _mm_set1_epi32 (127 << 22));
                          return _mm_and_si128 (r, exp_above_1 (b));
                      });
        break;
    case 19:
        process_bits (dst, src, nbr_spl, half_exponent<false>);
        break;
    case 20:
        process_bits (dst, src, nbr_spl, half_exponent<true>);
        break;
    case 22:
        dsp::shape::process_mant_square (dst, src, nbr_spl);
        break;
    case 23:
        dsp::shape::process_mant_bend (dst, src, nbr_spl);
        break;
    case 24:
        // Clears the mantissa: 3.0 becomes 2.0 and -0.7 becomes -0.5.
        process_bits (dst, src, nbr_spl,
                      [] (__m128i b) noexcept
                      { return _mm_andnot_si128 (_mm_set1_epi32 (0x007FFFFF), b); });
        break;
    case 25:
        ShaperBag::ShaperTanh::process_block (dst, src, nbr_spl);
        break;
    case 26:
        ShaperBag::ShaperTanhLin::process_block (dst, src, nbr_spl);
        break;
    case 27:
        ShaperBag::ShaperBreakLin::process_block (dst, src, nbr_spl);
        break;
    case 28:
        ShaperBag::ShaperAsym2::process_block (dst, src, nbr_spl);
        break;
    default:
        return false;
    }
    return true;
}

} // namespace mfx::pi::cdsp
