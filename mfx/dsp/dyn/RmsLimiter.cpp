/*
 * Limits a signal by its running mean square, one chunk of at most max_chunk samples at a time. A
 * scalar pass writes the chunk's smoothed mean squares into work and carries state on. A gain pass
 * then scales each sample by threshold / sqrt (mean square) where that value exceeds threshold_sq,
 * and by 1 elsewhere. set_threshold keeps threshold_sq equal to threshold squared, and set_time
 * and set_sample_freq recompute coef.
 */
#include "mfx/dsp/dyn/RmsLimiter.h"

#include "mfx/dsp/dyn/time_to_coef.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

namespace mfx::dsp::dyn
{

// work holds max_chunk values, the most one chunk writes; process_block never resizes it.
RmsLimiter::RmsLimiter() : work (max_chunk, 0.0f)
{
    update_coef();
}

void RmsLimiter::set_time (float t) noexcept
{
    time = t;
    update_coef();
}

void RmsLimiter::set_sample_freq (double fs) noexcept
{
    sample_freq = float (fs);
    update_coef();
}

void RmsLimiter::set_threshold (float thr) noexcept
{
    threshold = thr;
    threshold_sq = thr * thr;
}

void RmsLimiter::clear_buffers() noexcept
{
    state = 0.0f;
}

void RmsLimiter::update_coef() noexcept
{
    coef = time_to_coef (sample_freq, time);
}

void RmsLimiter::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    float* const ms = work.data();
    const __m128 thr = _mm_set1_ps (threshold);
    const __m128 thr_sq = _mm_set1_ps (threshold_sq);
    const __m128 one = _mm_set1_ps (1.0f);

    for (int chunk_pos = 0; chunk_pos < nbr_spl; chunk_pos += max_chunk)
    {
        // Example: nbr_spl = 600 gives chunks of 256, 256 and 88 samples.
        const int chunk_len = std::min (nbr_spl - chunk_pos, max_chunk);
        const float* s = src + chunk_pos;
        float* d = dst + chunk_pos;

        float st = state;
        for (int pos = 0; pos < chunk_len; ++pos)
        {
            const float x = s[pos];
            st += (x * x - st) * coef;
            ms[pos] = st;
        }
        state = st;

        // Groups of four: reciprocal square-root estimate. The gain is selected bit-wise, so
        // the estimate of 0 (infinity) never reaches a sample that stays unchanged.
        const int vec_end = chunk_len & ~3;
        for (int pos = 0; pos < vec_end; pos += 4)
        {
            // ms + pos is a multiple of four floats into a 16-byte-aligned buffer, so the aligned
            // load is valid; src and dst use unaligned accesses.
            const __m128 p = _mm_load_ps (ms + pos);
            const __m128 over = _mm_cmpgt_ps (p, thr_sq);
            const __m128 lim = _mm_mul_ps (thr, _mm_rsqrt_ps (p));
            // Lanes above the threshold take the limiting gain and the others take 1. With
            // threshold 1 and a mean square of 4, the gain is about 0.5.
            const __m128 gain = _mm_or_ps (_mm_and_ps (over, lim), _mm_andnot_ps (over, one));
            _mm_storeu_ps (d + pos, _mm_mul_ps (_mm_loadu_ps (s + pos), gain));
        }
        // The last chunk_len % 4 samples use the exact square root instead of the estimate.
        for (int pos = vec_end; pos < chunk_len; ++pos)
        {
            const float p = ms[pos];
            if (p > threshold_sq)
            {
                d[pos] = s[pos] * threshold / std::sqrt (p);
            }
            else
            {
                d[pos] = s[pos];
            }
        }
    }
}

} // namespace mfx::dsp::dyn
