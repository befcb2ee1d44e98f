#pragma once

#include "mfx/dsp/rspl/fixed_pos.h"

namespace mfx::dsp::rspl
{

/** Reads sample data at fractional 32.32 positions. Implementations hold no buffers; the
    caller passes data long enough for every window the bounds below allow. Audio thread for
    the interpolate calls, set-up thread for the rest. */
class InterpolatorInterface
{
public:
    InterpolatorInterface() = default;
    InterpolatorInterface (const InterpolatorInterface&) = default;
    InterpolatorInterface (InterpolatorInterface&&) = default;
    virtual ~InterpolatorInterface() = default;
    virtual InterpolatorInterface& operator= (const InterpolatorInterface&) = default;
    virtual InterpolatorInterface& operator= (InterpolatorInterface&&) = default;

    /** Oversampling of the data read, as a power of 2. */
    virtual void set_ovrspl_l2 (int ovrspl_l2) noexcept = 0;
    /** Points read for one output sample. */
    virtual int get_impulse_len() const noexcept = 0;
    /** Delay of the reading point behind the position, in samples. */
    virtual void get_group_delay (FixPos& grp_dly) const noexcept = 0;
    /** Number of channels interpolate_multi_chn renders. */
    virtual void set_channel_count (int nbr_chn) noexcept = 0;

    /** Renders dst_arr[c][pos_dst ..] from src_arr[c] for every channel, the first sample at
        pos_src, the read rate growing by rate_step after each sample. Stops at end_dst, before
        a window would reach end_src, or when the position falls below beg_src. Returns the
        number of samples written (at least 1). */
    virtual int interpolate_multi_chn (float* const dst_arr[], const float* const src_arr[],
                                       int pos_dst, FixPos pos_src, int end_dst, int beg_src,
                                       int end_src, FixPos rate, FixPos rate_step) noexcept = 0;

    /** One value of data at pos. */
    virtual float interpolate (const float* data, FixPos pos) noexcept = 0;
};

} // namespace mfx::dsp::rspl
