#pragma once

#include "mfx/dsp/rspl/InterpolatorInterface.h"

#include <cstdint>

namespace mfx::dsp::rspl
{

/** Four-point, third-order Hermite (Catmull-Rom) interpolation: impulse length 4. The
    reading point lies one sample after the integer position (group delay 1), between the two
    middle points of the window. Stateless apart from the channel count. */
class InterpolatorHermite43 : public InterpolatorInterface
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
