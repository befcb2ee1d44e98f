/*
 * Turns the Tone, Mid Boost and Mid Frequency parameters into the coefficients of one biquad per
 * channel, then runs each source channel through its own biquad. Tone and Mid Boost reshape an
 * analogue prototype in make_prototype. Mid Frequency moves that prototype along the frequency
 * axis in update_coefs, which maps it to the z-domain using the rate that reset stores.
 * process_block polls two notification flags and rebuilds only what changed before filtering.
 */
#include "mfx/pi/dtone1/DistTone.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

namespace mfx::pi::dtone1
{

DistTone::Prototype DistTone::make_prototype (float t, float m) noexcept
{
    // a rises from 0 at t = 0 to 1 at t = 1. At t = 0.5, a = 1.24 * 0.5 = 0.62; with m = 0, b =
    // 0.4, so num0 = 40000 * 0.38 + 13600 = 28800.
    const float a = (1.48f - 0.48f * t) * t;
    const float b = 0.6f * m + 0.4f;
    Prototype p;
    p.num0 = 40000 * (1 - a) + 13600;
    p.num1 = 4598.704f * (2 * b + 1) + 1026.08f * (1 - a);
    p.num2 = 1143.0157f * a;
    p.den0 = 33600;
    p.den1 = 12645.546f * (1 - 0.5f * b);
    p.den2 = 819.2734375f;
    return p;
}

DistTone::DistTone (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, DistToneDesc::Param_TONE, 0.5);
    params_.set_val_nat (desc_set, DistToneDesc::Param_MID, 0);
    params_.set_val_nat (desc_set, DistToneDesc::Param_MID_FREQ, 530);

    params_.add_observer (DistToneDesc::Param_TONE, shape_flag_);
    params_.add_observer (DistToneDesc::Param_MID, shape_flag_);
    params_.add_observer (DistToneDesc::Param_MID_FREQ, freq_flag_);

    for (int i = 0; i < DistToneDesc::Param_NBR_ELT; ++i)
        params_.set_ramp_time (i, 0.01);

    // Built from the member values so that the update_coefs call in reset has a prototype before
    // shape_flag_ is first handled.
    proto_ = make_prototype (tone_, mid_);
}

double DistTone::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int DistTone::reset (double sample_freq, int /*max_block_len*/, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    EffectFrame::reset_params (params_, sample_freq);

    // Stored before update_coefs, which reads it. At 44100 Hz and 530 Hz, k = cot(pi * 530 /
    // 44100), about 26.5.
    inv_fs_ = 1 / sample_freq_;
    update_coefs();
    for (auto& b : biquads_)
        b.clear_buffers();

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void DistTone::update_coefs() noexcept
{
    const float k = dsp::iir::approx_cot_pi (mid_freq_ * inv_fs_);
    const float k2 = k * k;
    const Prototype& p = proto_;
    // Bilinear transform with s = k (1 - z^-1) / (1 + z^-1). Every coefficient is divided by the
    // z-domain a0, so the biquad gets a0 = 1.
    const float inv_d = dsp::rcp_nr (p.den2 * k2 + p.den1 * k + p.den0);
    const float b0 = (p.num2 * k2 + p.num1 * k + p.num0) * inv_d;
    const float b1 = 2 * (p.num0 - p.num2 * k2) * inv_d;
    const float b2 = (p.num2 * k2 - p.num1 * k + p.num0) * inv_d;
    const float a1 = 2 * (p.den0 - p.den2 * k2) * inv_d;
    const float a2 = (p.den2 * k2 - p.den1 * k + p.den0) * inv_d;
    for (auto& bq : biquads_)
    {
        bq.b[0] = b0;
        bq.b[1] = b1;
        bq.b[2] = b2;
        bq.a[1] = a1;
        bq.a[2] = a2;
    }
}

void DistTone::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);

    bool recompute = false;
    if (shape_flag_.get_state())
    {
        shape_flag_.clear();
        // End values of the 0.01 s ramps, so the coefficients are recomputed once, at the value
        // being reached.
        tone_ = float (params_.get_val_end_nat (DistToneDesc::Param_TONE));
        mid_ = float (params_.get_val_end_nat (DistToneDesc::Param_MID));
        proto_ = make_prototype (tone_, mid_);
        recompute = true;
    }
    if (freq_flag_.get_state())
    {
        freq_flag_.clear();
        mid_freq_ = float (params_.get_val_end_nat (DistToneDesc::Param_MID_FREQ));
        recompute = true;
    }
    if (recompute)
        update_coefs();
    // Checked after begin_block has handled this block's events.
    if (evt_proc_.is_clear())
    {
        for (auto& b : biquads_)
            b.clear_buffers();
    }

    // Parameter changes are still taken on an empty block; only the filtering is skipped.
    if (nbr_spl < 1)
        return;
    // Destinations past the sources are left as they are.
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    for (int c = 0; c < nbr_chn; ++c)
        biquads_[std::size_t (c)].process_block (proc.dst_arr[c], proc.src_arr[c], nbr_spl);
}

} // namespace mfx::pi::dtone1
