#include "mfx/dsp/rspl/InterpolatorLerp.h"

namespace mfx::dsp::rspl
{

namespace
{

inline float lerp_at (const float* data, FixPos pos) noexcept
{
    const std::int32_t i = fix_int (pos);
    const float f = fix_frac (pos);
    const float x0 = data[i];
    const float x1 = data[i + 1];
    return x0 + (x1 - x0) * f;
}

} // namespace

void InterpolatorLerp::set_ovrspl_l2 (int /*ovrspl_l2*/) noexcept {}

int InterpolatorLerp::get_impulse_len() const noexcept
{
    return 2;
}

void InterpolatorLerp::get_group_delay (FixPos& grp_dly) const noexcept
{
    grp_dly = 0;
}

void InterpolatorLerp::set_channel_count (int nbr_chn) noexcept
{
    nbr_chn_ = nbr_chn;
}

int InterpolatorLerp::interpolate_multi_chn (float* const dst_arr[], const float* const src_arr[],
                                             int pos_dst, FixPos pos_src, int end_dst, int beg_src,
                                             int end_src, FixPos rate, FixPos rate_step) noexcept
{
    // The last window that fits starts at end_src - 2.
    const int end_pos = end_src - 1;

    // Channel 0 decides how many samples fit.
    float* const dst = dst_arr[0];
    const float* const src = src_arr[0];
    int k = pos_dst;
    FixPos pos = pos_src;
    FixPos r = rate;
    for (;;)
    {
        dst[k] = lerp_at (src, pos);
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

    // The other channels follow the same positions.
    for (int c = 1; c < nbr_chn_; ++c)
    {
        float* const d = dst_arr[c];
        const float* const s = src_arr[c];
        pos = pos_src;
        r = rate;
        for (int j = 0; j < count; ++j)
        {
            d[pos_dst + j] = lerp_at (s, pos);
            pos = fix_add (pos, r);
            r = fix_add (r, rate_step);
        }
    }

    return count;
}

float InterpolatorLerp::interpolate (const float* data, FixPos pos) noexcept
{
    return lerp_at (data, pos);
}

} // namespace mfx::dsp::rspl
