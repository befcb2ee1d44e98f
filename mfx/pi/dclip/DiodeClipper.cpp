/*
 * Runs the diode clipper. The constructor sets parameter defaults and loads half-band coefficients
 * into each channel's resamplers. reset tunes every stage to the sample rate and reports the
 * latency. process_block works in sub-blocks of at most 64 samples. Parameter changes reach the
 * stages through param_flag_, which update_param polls once per block. The gain ramp (gain_cur_,
 * gain_step_, ramp_rem_) carries over from block to block. In each sub-block every channel is
 * scaled, upsampled into its slice of buf_over_ and pre-clipped. The diode stage then runs, with
 * both channels together in stereo. Each channel is then downsampled into its destination,
 * level-compensated and DC-blocked.
 */
#include "mfx/pi/dclip/DiodeClipper.h"

#include "mfx/dsp/iir/HalfBandTables.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dclip
{

// update_param picks a row by the rounded and clamped Shape value (0 to 3) and copies its four
// fields into every DiodeModel. Rows 0 and 2 hold the same pair for both polarities; rows 1 and 3
// hold different ones.
const DiodeClipper::DiodeConst DiodeClipper::diode_table[4] = {
    {1e-16f, 1.3793103f, 1e-16f, 1.3793103f},
    {1e-16f, 1.3793103f, 1e-7f, 5.517241f},
    {8e-6f, 13.793102f, 8e-6f, 13.793102f},
    {5e-6f, 13.793102f, 1e-5f, 27.586205f},
};

// buf_base_ holds one base-rate sub-block, shared by the channels in turn. buf_over_ holds 4 * 64
// oversampled samples per channel, with channel c starting at c * 256.
DiodeClipper::DiodeClipper (piapi::HostInterface& host)
    : host_ (&host), evt_proc_ (params_), chn_arr_ (max_nbr_chn), buf_base_ (sub_block_len, 0.0f),
      buf_over_ (sub_block_len * 4 * max_nbr_chn, 0.0f)
{
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    // Defaults are gain 1, cutoff 20480 Hz (the top of its range), shape 0 and preclip 100 (the
    // top of its 1 to 100 range).
    params_.set_val_nat (desc_set, DiodeClipperDesc::Param_GAIN, 1);
    params_.set_val_nat (desc_set, DiodeClipperDesc::Param_CUTOFF_FREQ, 20480);
    params_.set_val_nat (desc_set, DiodeClipperDesc::Param_SHAPE, 0);
    params_.set_val_nat (desc_set, DiodeClipperDesc::Param_PRECLIP, 100);
    // Only the gain gets a 0.01 s ramp.
    params_.set_ramp_time (DiodeClipperDesc::Param_GAIN, 0.01);
    // Every parameter raises param_flag_, so any change makes the next update_param re-read all
    // values.
    for (int i = 0; i < DiodeClipperDesc::Param_NBR_ELT; ++i)
        params_.add_observer (i, param_flag_);

    const auto& hb = dsp::iir::use_half_band_sharp();
    for (auto& chn : chn_arr_)
    {
        // Both resamplers share the sharp half-band table, whose round trip compute_latency
        // reports.
        chn.us.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        chn.ds.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
    }
}

double DiodeClipper::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int DiodeClipper::compute_latency (double sample_freq) noexcept
{
    // The pre-clipper's three oversampled samples are 0.75 samples at the base rate.
    const double delay = dsp::iir::use_half_band_sharp().get_round_trip_delay (1000, sample_freq);
    // If the round trip were 3.4 samples, 3.4 + 0.75 = 4.15 would round to 4.
    return int (std::lround (delay + 0.75));
}

int DiodeClipper::reset (double sample_freq, int /*max_block_len*/, int& latency)
{
    sample_freq_ = float (sample_freq);
    inv_fs_ = 1 / sample_freq_;
    EffectFrame::reset_params (params_, sample_freq);
    for (auto& chn : chn_arr_)
    {
        // The diode runs at the oversampled rate (48000 Hz gives 192000 Hz), and the DC blocker at
        // the base rate.
        chn.diode.set_sample_freq (4 * sample_freq_);
        chn.dc_blocker.set_sample_freq (sample_freq_);
        chn.dc_blocker.set_cutoff_freq (dc_cutoff);
    }
    latency = compute_latency (sample_freq);
    // The forced update_param must run before clear_buffers, so that the gain snaps to the freshly
    // read target instead of ramping.
    param_flag_.set();
    update_param (true);
    clear_buffers();

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void DiodeClipper::update_param (bool force) noexcept
{
    // Returns unless a parameter changed or force is set.
    if (param_flag_.get_state())
        param_flag_.clear();
    else if (! force)
        return;

    const float freq = float (params_.get_val_end_nat (DiodeClipperDesc::Param_CUTOFF_FREQ));
    for (auto& chn : chn_arr_)
        chn.diode.set_cutoff_freq (freq);

    gain_tgt_ = float (params_.get_val_end_nat (DiodeClipperDesc::Param_GAIN));
    // The ramp restarts from gain_cur_ over ramp_len_ samples. For example, from 1 to 3 over 64
    // samples gives a step of 0.03125.
    ramp_rem_ = ramp_len_;
    gain_step_ = (gain_tgt_ - gain_cur_) * ramp_inv_;

    const double shape_raw = params_.get_val_tgt_nat (DiodeClipperDesc::Param_SHAPE);
    // Rounding then clamping keeps the table index within 0 to 3; a value of 2.6 gives row 3.
    const int shape = std::clamp (int (std::lround (shape_raw)), 0, 3);
    const DiodeConst& dc = diode_table[shape];
    for (auto& chn : chn_arr_)
    {
        chn.diode.set_is_p (dc.is_p);
        chn.diode.set_n_p (dc.n_p);
        chn.diode.set_is_n (dc.is_n);
        chn.diode.set_n_n (dc.n_n);
    }

    // The level is linear (1 to 100) and applies to a signal that has already been multiplied by 8
    // * gain.
    const float lvl = float (params_.get_val_end_nat (DiodeClipperDesc::Param_PRECLIP));
    for (auto& chn : chn_arr_)
        chn.preclip.set_level (lvl);
}

void DiodeClipper::clear_buffers() noexcept
{
    for (auto& chn : chn_arr_)
    {
        chn.us.clear_buffers();
        chn.ds.clear_buffers();
        chn.diode.clear_buffers();
        chn.dc_blocker.clear_buffers();
    }
    // The gain jumps straight to its target and any ramp in progress stops.
    gain_beg_ = gain_tgt_;
    gain_cur_ = gain_tgt_;
    gain_step_ = 0;
    ramp_rem_ = 0;
}

void DiodeClipper::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);
    // update_param runs before the clear, so a clear request lands on the new gain target.
    update_param (false);
    if (evt_proc_.is_clear())
        clear_buffers();
    if (nbr_spl < 1)
        return;

    // The ramp length follows the block length so that a ramp spans one block. A ramp in progress
    // restarts over the new length from its current value.
    if (nbr_spl != ramp_len_)
    {
        ramp_len_ = nbr_spl;
        ramp_inv_ = 1.0f / float (nbr_spl);
        if (ramp_rem_ > 0 && gain_step_ != 0)
        {
            ramp_rem_ = nbr_spl;
            gain_step_ = (gain_tgt_ - gain_cur_) * ramp_inv_;
        }
    }

    const auto& k = dsp::mix::aligned_kernels;
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    for (int pos = 0; pos < nbr_spl; pos += sub_block_len)
    {
        // A 150-sample block is processed as 64, 64 and 22 samples.
        const int m = std::min (sub_block_len, nbr_spl - pos);
        const float g_beg = gain_cur_;
        if (ramp_rem_ > 0)
        {
            ramp_rem_ -= m;
            gain_cur_ += float (m) * gain_step_;
            // On the last sub-block of a ramp the gain is set exactly to the target, so rounding
            // in the steps cannot leave it off.
            if (ramp_rem_ <= 0)
            {
                gain_cur_ = gain_tgt_;
                ramp_rem_ = 0;
                gain_step_ = 0;
            }
        }
        const float g_end = gain_cur_;
        gain_beg_ = g_end;
        // The input gets 8 * g and the output gets 0.125 / g when g < 1, otherwise 0.125. For
        // small signals, g = 0.5 gives 4 * 0.25 = 1 (unity), and g = 10 gives 80 * 0.125 = 10.
        const float i_beg = 8 * g_beg;
        const float i_end = 8 * g_end;
        const float o_beg = ((g_beg < 1) ? 1 / g_beg : 1.0f) * 0.125f;
        const float o_end = ((g_end < 1) ? 1 / g_end : 1.0f) * 0.125f;

        for (int c = 0; c < nbr_chn; ++c)
        {
            ChannelState& chn = chn_arr_[std::size_t (c)];
            float* over = buf_over_.data() + c * sub_block_len * 4;
            // The input is copied with a gain ramp from i_beg to i_end. The shared buf_base_ can
            // be reused because the upsampler consumes it at once.
            k.copy_1_1_vlr (buf_base_.data(), proc.src_arr[c] + pos, m, i_beg, i_end);
            // The upsampler writes 4 * m samples into the channel's slice.
            chn.us.process_block (over, buf_base_.data(), m);
            chn.preclip.process_block (over, over, m * 4);
        }
        // The diode stages of both channels run side by side: their per-sample dependency
        // chains overlap.
        if (nbr_chn == 2)
            DiodeModel::process_pair (chn_arr_[0].diode, buf_over_.data(), chn_arr_[1].diode,
                                      buf_over_.data() + sub_block_len * 4, m * 4);
        else if (nbr_chn == 1)
            chn_arr_[0].diode.process_block (buf_over_.data(), buf_over_.data(), m * 4);
        // Runs only after the diode stage has finished for all channels.
        for (int c = 0; c < nbr_chn; ++c)
        {
            ChannelState& chn = chn_arr_[std::size_t (c)];
            float* over = buf_over_.data() + c * sub_block_len * 4;
            float* dst = proc.dst_arr[c] + pos;
            // Reads 4 * m oversampled samples and writes m samples straight into the destination.
            chn.ds.process_block (dst, over, m);
            k.scale_1_vlrauto (dst, m, o_beg, o_end);
            chn.dc_blocker.process_block (dst, dst, m);
        }
    }

    // Destinations beyond nbr_chn receive a copy of destination 0.
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::dclip
