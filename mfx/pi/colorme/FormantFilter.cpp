#include "mfx/pi/colorme/FormantFilter.h"

#include "mfx/dsp/fast_math.h"

#if defined(MFX_DSP_HAS_SSE)
#include <emmintrin.h>
#endif

namespace mfx::pi::colorme
{

void FormantFilter::clear_coefs() noexcept
{
    for (int j = 0; j < nbr_lanes; ++j)
        g0_[j] = g1_[j] = g2_[j] = bw_[j] = 0;
}

void FormantFilter::clear_buffers() noexcept
{
    for (int j = 0; j < nbr_lanes; ++j)
        s1_[j] = s2_[j] = pipe_[j] = 0;
}

void FormantFilter::set_coefs (int lane, float g0, float g1, float g2, float bw) noexcept
{
    g0_[lane] = g0;
    g1_[lane] = g1;
    g2_[lane] = g2;
    bw_[lane] = bw;
}

float FormantFilter::process_lane (int j, float x) noexcept
{
    const float s1 = s1_[j];
    const float s2 = s2_[j];
    const float diff = x - s2;
    const float f = g0_[j] * diff + g1_[j] * s1;
    const float band = f + s1;
    const float y = x + bw_[j] * band;
    s1_[j] = s1 + 2 * f;
    s2_[j] = s2 + 2 * (g2_[j] * diff + g0_[j] * s1);
    return y;
}

// Runs x through sections lane to 3.
float FormantFilter::process_from (int lane, float x) noexcept
{
    for (int j = lane; j < nbr_lanes; ++j)
        x = process_lane (j, x);
    return x;
}

void FormantFilter::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    if (nbr_spl < nbr_lanes)
    {
        for (int i = 0; i < nbr_spl; ++i)
            dst[i] = process_from (0, src[i]);
        return;
    }

    // Fill the pipeline: after this, lane j holds the output of section j for sample 2 - j.
    pipe_[2] = process_lane (2, process_lane (1, process_lane (0, src[0])));
    pipe_[1] = process_lane (1, process_lane (0, src[1]));
    pipe_[0] = process_lane (0, src[2]);

    // Lane 0 takes sample i while lanes 1 to 3 take the previous outputs of lanes 0 to 2, so
    // lane 3 completes sample i - 3. dst[i - 3] is written after src[i] is read: in place is
    // fine.
#if defined(MFX_DSP_HAS_SSE)
    const __m128 g0 = _mm_load_ps (g0_);
    const __m128 g1 = _mm_load_ps (g1_);
    const __m128 g2 = _mm_load_ps (g2_);
    const __m128 bw = _mm_load_ps (bw_);
    const __m128 two = _mm_set1_ps (2.0f);
    __m128 s1 = _mm_load_ps (s1_);
    __m128 s2 = _mm_load_ps (s2_);
    __m128 pipe = _mm_load_ps (pipe_);
    for (int i = nbr_lanes - 1; i < nbr_spl; ++i)
    {
        // [src[i], pipe0, pipe1, pipe2]
        __m128 x = _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (pipe), 4));
        x = _mm_move_ss (x, _mm_set_ss (src[i]));
        const __m128 diff = _mm_sub_ps (x, s2);
        const __m128 f = _mm_add_ps (_mm_mul_ps (g0, diff), _mm_mul_ps (g1, s1));
        const __m128 band = _mm_add_ps (f, s1);
        pipe = _mm_add_ps (x, _mm_mul_ps (bw, band));
        s2 = _mm_add_ps (s2,
                         _mm_mul_ps (two, _mm_add_ps (_mm_mul_ps (g2, diff), _mm_mul_ps (g0, s1))));
        s1 = _mm_add_ps (s1, _mm_mul_ps (two, f));
        dst[i - 3] = _mm_cvtss_f32 (_mm_shuffle_ps (pipe, pipe, _MM_SHUFFLE (3, 3, 3, 3)));
    }
    _mm_store_ps (s1_, s1);
    _mm_store_ps (s2_, s2);
    _mm_store_ps (pipe_, pipe);
#else
    for (int i = nbr_lanes - 1; i < nbr_spl; ++i)
    {
        const float x[nbr_lanes] = {src[i], pipe_[0], pipe_[1], pipe_[2]};
        for (int j = 0; j < nbr_lanes; ++j)
            pipe_[j] = process_lane (j, x[j]);
        dst[i - 3] = pipe_[3];
    }
#endif

    // Drain: the last three samples still miss their later sections.
    dst[nbr_spl - 3] = process_lane (3, pipe_[2]);
    dst[nbr_spl - 2] = process_from (2, pipe_[1]);
    dst[nbr_spl - 1] = process_from (1, pipe_[0]);
}

} // namespace mfx::pi::colorme
