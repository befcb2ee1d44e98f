/*
 * Evaluates a four-point Catmull-Rom cubic at a 32.32 position, alone or for all channels through
 * the shared window loop. The reading point lies between the window's second and third points,
 * hence the one-sample group delay; the channel count is the only state.
 */
#include "mfx/dsp/rspl/InterpolatorHermite43.h"

#include "mfx/dsp/rspl/interpolate_window.h"

namespace mfx::dsp::rspl
{

namespace
{

// Catmull-Rom through data[i + 1] (f = 0) and data[i + 2] (f = 1).
inline float hermite_at (const float* data, FixPos pos) noexcept
{
    const std::int32_t i = fix_int (pos);
    const float f = fix_frac (pos);
    const float xm1 = data[i];
    const float x0 = data[i + 1];
    const float x1 = data[i + 2];
    const float x2 = data[i + 3];
    const float c = (x1 - xm1) * 0.5f;
    const float w = (x2 - xm1) * 0.5f + (x0 - x1) * 1.5f;
    // At f = 0 this gives x0; at f = 1 the terms sum to xm1 + 2 c = x1, so the curve meets both
    // middle points.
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
    // With a window of 4 the loop stops once a later position's integer part reaches end_src - 3,
    // so data[i + 3] stays below end_src.
    return interpolate_window<4> (hermite_at, nbr_chn_, dst_arr, src_arr, pos_dst, pos_src, end_dst,
                                  beg_src, end_src, rate, rate_step);
}

float InterpolatorHermite43::interpolate (const float* data, FixPos pos) noexcept
{
    return hermite_at (data, pos);
}

} // namespace mfx::dsp::rspl
