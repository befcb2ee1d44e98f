/*
 * Runs the simple distortion. reset sizes each channel's work and env vectors, and the shared
 * buf_over_, to max_block_len rounded up to 4; that length caps every block. Per channel,
 * process_block high-passes the input into work and low-passes its rectified value into env. It
 * then adds env times the bias into work. The gain is applied to both channels together, and each
 * channel is upsampled into buf_over_, clipped and downsampled into its destination. gain_last_
 * and bias2_old_ carry the values from the end of the last block, so each ramp starts where the
 * previous one ended.
 */
#include "mfx/pi/dist1/DistoSimple.h"

#include "mfx/dsp/iir/HalfBandTables.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dist1
{

// Work buffers stay empty until reset, so before it get_work_len() is 0 and process_block returns
// at once.
DistoSimple::DistoSimple (piapi::HostInterface& host)
    : host_ (&host), evt_proc_ (params_), chn_arr_ (max_nbr_chn)
{
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    // Defaults are gain 1, high-pass 30 Hz and bias 0.3.
    params_.set_val_nat (desc_set, DistoSimpleDesc::Param_GAIN, 1);
    params_.set_val_nat (desc_set, DistoSimpleDesc::Param_HPF_FREQ, 30);
    params_.set_val_nat (desc_set, DistoSimpleDesc::Param_BIAS, 0.3);
    for (int i = 0; i < DistoSimpleDesc::Param_NBR_ELT; ++i)
    {
        params_.set_ramp_time (i, 0.01);
        params_.add_observer (i, param_flag_);
    }
}

double DistoSimple::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int DistoSimple::compute_latency (double sample_freq) noexcept
{
    // Unlike the diode clipper, the light half-band table is used and there is no extra clipper
    // delay.
    const double delay = dsp::iir::use_half_band_light().get_round_trip_delay (1000, sample_freq);
    return int (std::lround (delay));
}

// Bilinear first-order high-pass with k = cot(pi f / fs), written into every channel while the
// filter history is kept.
void DistoSimple::update_hpf() noexcept
{
    const float k = dsp::iir::approx_cot_pi (hpf_freq_ * inv_fs_);
    const float inv = 1 / (k + 1);
    for (auto& chn : chn_arr_)
    {
        chn.hpf.b0 = k * inv;
        chn.hpf.b1 = -k * inv;
        chn.hpf.a1 = (1 - k) * inv;
    }
}

int DistoSimple::reset (double sample_freq, int max_block_len, int& latency)
{
    EffectFrame::reset_params (params_, sample_freq);
    sample_freq_ = float (sample_freq);
    inv_fs_ = 1 / sample_freq_;
    update_hpf();

    const auto& hb = dsp::iir::use_half_band_light();
    const float k = dsp::iir::approx_cot_pi (500 * inv_fs_);
    // Bilinear coefficients of a second-order Butterworth low-pass at 500 Hz for the envelope,
    // with k = cot(pi 500 / fs).
    const float inv_d = 1 / (k * k + 1.4142135f * k + 1);
    // The rectifier and clipper work in fours: the vectors are rounded up to a multiple of 4.
    const int len = (std::max (max_block_len, 1) + 3) & ~3;
    for (auto& chn : chn_arr_)
    {
        chn.us.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        chn.ds.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        chn.env_lpf.b[0] = inv_d;
        chn.env_lpf.b[1] = 2 * inv_d;
        chn.env_lpf.b[2] = inv_d;
        chn.env_lpf.a[1] = 2 * (1 - k * k) * inv_d;
        chn.env_lpf.a[2] = (k * k - 1.4142135f * k + 1) * inv_d;
        chn.work.assign (std::size_t (len), 0.0f);
        chn.env.assign (std::size_t (len), 0.0f);
    }
    // One oversampled buffer serves all channels, because each channel is downsampled before the
    // next one is upsampled.
    buf_over_.assign (std::size_t (len) * 4, 0.0f);
    clear_buffers();
    latency = compute_latency (sample_freq);

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void DistoSimple::clear_buffers() noexcept
{
    for (auto& chn : chn_arr_)
    {
        chn.hpf.x1 = 0;
        chn.hpf.y1 = 0;
        chn.env_lpf.clear_buffers();
        chn.us.clear_buffers();
        chn.ds.clear_buffers();
    }
}

void DistoSimple::process_block (piapi::ProcInfo& proc) noexcept
{
    // The block is capped at the work length so that the vectors sized in reset are never overrun.
    const int nbr_spl =
        std::min (EffectFrame::begin_block (evt_proc_, params_, proc), get_work_len());
    if (evt_proc_.is_clear())
        clear_buffers();
    if (nbr_spl < 1)
        return;

    // Read once per block. Without a change, both gain ends stay at gain_last_ and the bias stays
    // at bias2_old_.
    const bool changed = param_flag_.get_state();
    float g0 = gain_last_;
    float g1 = gain_last_;
    float bias2 = bias2_old_;
    if (changed)
    {
        param_flag_.clear();
        g0 = float (params_.get_val_beg_nat (DistoSimpleDesc::Param_GAIN));
        g1 = float (params_.get_val_end_nat (DistoSimpleDesc::Param_GAIN));
        const float f = float (params_.get_val_end_nat (DistoSimpleDesc::Param_HPF_FREQ));
        // The high-pass is recomputed only when its frequency actually changed.
        if (f != hpf_freq_)
        {
            hpf_freq_ = f;
            update_hpf();
        }
        bias2 = 2 * float (params_.get_val_end_nat (DistoSimpleDesc::Param_BIAS));
    }

    const auto& k = dsp::mix::aligned_kernels;
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    const int len4 = (nbr_spl + 3) & ~3;
    for (int c = 0; c < nbr_chn; ++c)
    {
        Channel& chn = chn_arr_[std::size_t (c)];
        const float* src = proc.src_arr[c];
        float* work = chn.work.data();
        float* env = chn.env.data();
        Hpf& h = chn.hpf;
        // The filter history is kept in locals for the loop and stored back afterwards.
        float x1 = h.x1;
        float y1 = h.y1;
        for (int i = 0; i < nbr_spl; ++i)
        {
            const float x = src[i];
            const float y = h.b0 * x + h.b1 * x1 - h.a1 * y1;
            work[i] = y;
            x1 = x;
            y1 = y;
        }
        h.x1 = x1;
        h.y1 = y1;
        // Rectifier in fours, over the rounded-up length (the tail is scratch).
        for (int i = nbr_spl; i < len4; ++i)
            work[i] = 0;
        for (int i = 0; i < len4; ++i)
            env[i] = std::fabs (work[i]);
        // Only the real nbr_spl samples go through the envelope filter.
        chn.env_lpf.process_block (env, env, nbr_spl);
        // env is mixed into work with a ramp from bias2_old_ to bias2, so a bias change does not
        // step.
        k.mix_1_1_vlrauto (work, env, nbr_spl, bias2_old_, bias2);
    }
    // Stored after the channel loop, so both channels use the same bias ramp.
    bias2_old_ = bias2;

    // Gain is applied after the bias. After a change it ramps from g0 to g1; otherwise it is the
    // constant gain_last_.
    if (nbr_chn == 1)
    {
        if (changed)
            k.scale_1_vlr (chn_arr_[0].work.data(), nbr_spl, g0, g1);
        else
            k.scale_1_v (chn_arr_[0].work.data(), nbr_spl, gain_last_);
    }
    else if (nbr_chn == 2)
    {
        if (changed)
            k.scale_2_vlr (chn_arr_[0].work.data(), chn_arr_[1].work.data(), nbr_spl, g0, g1);
        else
            k.scale_2_v (chn_arr_[0].work.data(), chn_arr_[1].work.data(), nbr_spl, gain_last_);
    }
    if (changed)
        gain_last_ = g1;

    for (int c = 0; c < nbr_chn; ++c)
    {
        Channel& chn = chn_arr_[std::size_t (c)];
        float* over = buf_over_.data();
        chn.us.process_block (over, chn.work.data(), nbr_spl);
        const int n4 = nbr_spl * 4;
        // The clipper runs on all 4 * nbr_spl oversampled samples.
        for (int i = 0; i < n4; ++i)
            over[i] = clip (over[i]);
        chn.ds.process_block (proc.dst_arr[c], over, nbr_spl);
    }

    // Destinations beyond nbr_chn receive a copy of destination 0.
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::dist1
