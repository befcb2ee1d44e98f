/*
 * Builds one table's mip-map levels in a fixed order. init sizes the margins and allocates every
 * level zero-filled, and fill_sample copies the table into level 0. Once the table is complete,
 * finish_if_complete fills the periodic margins, filters and decimates each level from the one
 * below, then frees the coefficients. Level 0 of a one-shot table keeps zero margins, so reads
 * past its ends see silence.
 */
#include "rsplold/MipMapFlt.h"

#include <algorithm>

namespace rsplold
{

namespace
{

// Symmetric half-band-like low-pass of 81 taps: centre, then taps 1 .. 40 on both sides.
constexpr double decim_coefs[MipMapFlt::filter_half_len] = {
    0.490027387,  0.317638276,  0.009908931,  -0.104101894, -0.009719551, 0.060371603,
    0.009411374,  -0.04095867,  -0.008993687, 0.029718064,  0.008479591,  -0.02225966,
    -0.007884757, 0.016903519,  0.00722661,   -0.012869961, -0.006524812, 0.009746961,
    0.005798461,  -0.007294029, -0.005067458, 0.005358361,  0.004347045,  -0.003838234,
    -0.003657747, 0.002655277,  0.003009892,  -0.001750194, -0.002417323, 0.001076467,
    0.001886374,  -0.00059036,  -0.001427332, 0.000261863,  0.001043007,  -0.000056384,
    -0.000764162, -0.000052077, 0.000732184,  0.000652681,  0.000199161};

// C++ % keeps the dividend's sign, so a negative remainder is moved up by n: wrap_index (-3, 1024)
// is 1021.
inline int wrap_index (int i, int n) noexcept
{
    const int r = i % n;
    return (r < 0) ? r + n : r;
}

} // namespace

bool MipMapFlt::init (int pre_len, int post_len)
{
    filter.assign (std::begin (decim_coefs), std::end (decim_coefs));
    len = table_len;
    levelCount = nbr_levels;
    pre = std::max (pre_len, min_margin);
    // At least 80 margin samples, so the one-shot filter's lowest read, 2 * (-20) - 40 = -80,
    // stays inside the buffer.
    post = std::max (post_len, min_margin);
    filled = 0;
    allocate_levels();
    return true;
}

void MipMapFlt::allocate_levels()
{
    levels.resize (size_t (levelCount));
    for (int i = 0; i < levelCount; ++i)
    {
        Level& lev = levels[size_t (i)];
        lev.data.assign (size_t (get_lev_len (i) + pre + post), 0.0f);
        lev.spl0 = lev.data.data() + pre;
    }
}

bool MipMapFlt::fill_sample (const float* src)
{
    if (len <= 0 || filled >= len)
    {
        return false;
    }
    // len equals table_len here, so one call can take the whole table; src must hold n samples.
    const int n = std::min (len - filled, table_len);
    std::copy (src, src + n, levels[0].spl0 + filled);
    filled += n;
    return finish_if_complete();
}

bool MipMapFlt::finish_if_complete()
{
    if (filled < len)
    {
        return true;
    }
    if (wrapAround)
    {
        // Periodic level 0: each margin copies the other end of the cycle, so s[-1] reads s[1023]
        // and s[1024] reads s[0].
        float* const s = levels[0].spl0;
        for (int p = -pre; p < 0; ++p)
        {
            s[p] = s[wrap_index (len + p, len)];
        }
        for (int q = 0; q < post; ++q)
        {
            s[len + q] = s[wrap_index (q, len)];
        }
    }
    // Rising order: level i filters level i - 1, which must already be complete.
    for (int i = 1; i < levelCount; ++i)
    {
        build_level (i);
    }
    filter.clear();
    filter.shrink_to_fit();
    return false;
}

void MipMapFlt::build_level (int level)
{
    const float* const src = levels[size_t (level - 1)].spl0;
    float* const dst = levels[size_t (level)].spl0;
    const int dst_len = get_lev_len (level);
    const int src_len = get_lev_len (level - 1);
    const int taps = filter_half_len - 1;

    if (! wrapAround)
    {
        // 2j - 40 >= -80 and 2j + 40 < src_len + 80: inside the previous level's margins.
        for (int j = -20; j < dst_len + 20; ++j)
        {
            // Output j is centred on input 2j, which halves the rate; the symmetric filter pairs
            // both sides under one coefficient.
            double sum = filter[0] * src[2 * j];
            for (int k = 1; k <= taps; ++k)
            {
                sum += filter[size_t (k)] * (src[2 * j - k] + src[2 * j + k]);
            }
            dst[j] = float (sum);
        }
    }
    else
    {
        // Since pre and post are at least 80, the periodic path fills each whole margin of the new
        // level.
        const int j_beg = -std::max (pre, 20);
        const int j_end = dst_len + std::max (post, 20);
        for (int j = j_beg; j < j_end; ++j)
        {
            auto at = [&] (int i) { return src[wrap_index (i, src_len)]; };
            double sum = filter[0] * at (2 * j);
            for (int k = 1; k <= taps; ++k)
            {
                sum += filter[size_t (k)] * (at (2 * j - k) + at (2 * j + k));
            }
            dst[j] = float (sum);
        }
    }
}

void MipMapFlt::clear()
{
    // -1 marks no table, so is_ready fails and get_len reports it.
    len = -1;
    pre = 0;
    post = 0;
    filled = 0;
    levelCount = 0;
    levels.clear();
    levels.shrink_to_fit();
    filter.clear();
    filter.shrink_to_fit();
}

} // namespace rsplold
