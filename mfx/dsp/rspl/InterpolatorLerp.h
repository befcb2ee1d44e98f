#pragma once

#include "mfx/dsp/rspl/InterpolatorInterface.h"

#include <cstdint>

namespace mfx::dsp::rspl
{

/** Linear interpolation between the two points around the position: impulse length 2,
    group delay 0. Stateless apart from the channel count. */
class InterpolatorLerp : public InterpolatorInterface
{
public:
    void set_ovrspl_l2 (int ovrspl_l2) noexcept override;
    int get_impulse_len() const noexcept override;
    void get_group_delay (FixPos& grp_dly) const noexcept override;
    void set_channel_count (int nbr_chn) noexcept override;
    int interpolate_multi_chn (float* const dst_arr[], const float* const src_arr[], int pos_dst,
                               FixPos pos_src, int end_dst, int beg_src, int end_src, FixPos rate,
                               FixPos rate_step) noexcept override;
    float interpolate (const float* data, FixPos pos) noexcept override;

private:
    std::int32_t nbr_chn_ = 1;
};

} // namespace mfx::dsp::rspl
