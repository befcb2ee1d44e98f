/*
 * Reads a straight line between the sample at the integer part of a 32.32 position and the next
 * one, for one value or, through the shared window loop, for all channels at the same positions.
 * The channel count set beforehand is the only state.
 */
#include "mfx/dsp/rspl/InterpolatorLerp.h"

#include "mfx/dsp/rspl/interpolate_window.h"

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
    // Example: x0 = 2, x1 = 6 and fraction 0.25 give 2 + 4 x 0.25 = 3.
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
    return interpolate_window<2> (lerp_at, nbr_chn_, dst_arr, src_arr, pos_dst, pos_src, end_dst,
                                  beg_src, end_src, rate, rate_step);
}

float InterpolatorLerp::interpolate (const float* data, FixPos pos) noexcept
{
    return lerp_at (data, pos);
}

} // namespace mfx::dsp::rspl
