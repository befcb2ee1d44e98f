#include "mfx/dsp/rspl/InterpolatorHermite43.h"

namespace mfx::dsp::rspl
{

namespace
{

// Catmull-Rom through data[i + 1] (f = 0) and data[i + 2] (f = 1).
inline float hermite_at (const float* data, std::int32_t i, float f) noexcept
{
    const float xm1 = data[i];
    const float x0 = data[i + 1];
    const float x1 = data[i + 2];
    const float x2 = data[i + 3];
    const float c = (x1 - xm1) * 0.5f;
    const float w = (x2 - xm1) * 0.5f + (x0 - x1) * 1.5f;
    return ((xm1 - x0 + c - w + w * f) * f + c) * f + x0;
}

} // namespace

void InterpolatorHermite43::set_ovrspl_l2 (int /*ovrspl_l2*/) noexcept {}

int InterpolatorHermite43::get_impulse_len() const noexcept
{
    return 4;
}

void InterpolatorHermite43::get_group_delay (FixPos& grp_dly) const noexcept
{
    grp_dly = fix_from_int (1);
}

void InterpolatorHermite43::set_channel_count (int nbr_chn) noexcept
{
    nbr_chn_ = nbr_chn;
}

int InterpolatorHermite43::interpolate_multi_chn (float* const dst_arr[],
                                                  const float* const src_arr[], int pos_dst,
                                                  FixPos pos_src, int end_dst, int beg_src,
                                                  int end_src, FixPos rate,
                                                  FixPos rate_step) noexcept
{
    // The last window that fits starts at end_src - 4.
    const int end_pos = end_src - 3;
    const int nbr_chn = nbr_chn_;

    int k = pos_dst;
    FixPos pos = pos_src;
    FixPos r = rate;
    for (;;)
    {
        const std::int32_t i = fix_int (pos);
        const float f = fix_frac (pos);
        if (nbr_chn == 1)
        {
            dst_arr[0][k] = hermite_at (src_arr[0], i, f);
        }
        else
        {
            for (int c = 0; c < nbr_chn; ++c)
            {
                dst_arr[c][k] = hermite_at (src_arr[c], i, f);
            }
        }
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

    return k - pos_dst;
}

float InterpolatorHermite43::interpolate (const float* data, FixPos pos) noexcept
{
    return hermite_at (data, fix_int (pos), fix_frac (pos));
}

} // namespace mfx::dsp::rspl
