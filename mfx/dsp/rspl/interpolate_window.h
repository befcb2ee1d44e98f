#pragma once

#include "mfx/dsp/rspl/fixed_pos.h"

#include <cstdint>

namespace mfx::dsp::rspl
{

/** The resampling loop of the interpolators whose output depends only on a window of IMP_LEN
    source points starting at the integer part of the position. point (data, pos) gives one
    output sample. Channel 0 decides how many samples fit; the other channels (up to nbr_chn)
    follow the same positions. Arguments and result as in
    InterpolatorInterface::interpolate_multi_chn. Audio thread. */
template <int IMP_LEN, typename P>
inline int interpolate_window (P point, int nbr_chn, float* const dst_arr[],
                               const float* const src_arr[], int pos_dst, FixPos pos_src,
                               int end_dst, int beg_src, int end_src, FixPos rate,
                               FixPos rate_step) noexcept
{
    static_assert (IMP_LEN >= 1, "a window holds at least one point");

    // The last window that fits starts at end_src - IMP_LEN.
    const int end_pos = end_src - (IMP_LEN - 1);

    float* const dst = dst_arr[0];
    const float* const src = src_arr[0];
    int k = pos_dst;
    FixPos pos = pos_src;
    FixPos r = rate;
    for (;;)
    {
        dst[k] = point (src, pos);
        ++k;
        if (k >= end_dst)
        {
            break;
        }
        pos = fix_add (pos, r);
        const std::int32_t ip = fix_int (pos);
        if (ip >= end_pos)
        {
            break;
        }
        r = fix_add (r, rate_step);
        if (ip < beg_src)
        {
            break;
        }
    }
    const int count = k - pos_dst;

    for (int c = 1; c < nbr_chn; ++c)
    {
        float* const d = dst_arr[c];
        const float* const s = src_arr[c];
        pos = pos_src;
        r = rate;
        for (int j = 0; j < count; ++j)
        {
            d[pos_dst + j] = point (s, pos);
            pos = fix_add (pos, r);
            r = fix_add (r, rate_step);
        }
    }

    return count;
}

} // namespace mfx::dsp::rspl
