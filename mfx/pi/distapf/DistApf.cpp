/*
 * Runs each channel through a first-order all-pass whose coefficient is recomputed every sample
 * from the signal itself. The input times a ramped gain is clipped to +-0.5, slew-limited, mapped
 * to a break frequency and passed through a tangent polynomial. Parameter changes reach the cached
 * values through notification flags: gain and slew rate set mod_flag_, oversampling sets
 * ovr_flag_, and both raise param_flag_, which update_param checks first. With oversampling, the
 * same per-channel pass runs on the four-times signal between the half-band converters.
 */
#include "mfx/pi/distapf/DistApf.h"

#include "mfx/dsp/iir/HalfBandTables.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

namespace mfx::pi::distapf
{

DistApf::DistApf (piapi::HostInterface& host)
    : host_ (&host), evt_proc_ (params_), chn_arr_ (max_nbr_chn)
{
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, DistApfDesc::Param_GAIN, 1);
    params_.set_val_nat (desc_set, DistApfDesc::Param_SRL, 2000);
    params_.set_val_nat (desc_set, DistApfDesc::Param_OVRSPL, 0);
    params_.set_ramp_time (DistApfDesc::Param_GAIN, 0.01);
    params_.add_observer (DistApfDesc::Param_GAIN, mod_flag_);
    params_.add_observer (DistApfDesc::Param_SRL, mod_flag_);
    params_.add_observer (DistApfDesc::Param_OVRSPL, ovr_flag_);
    // Both flags forward to param_flag_, so one check tells whether anything moved.
    mod_flag_.add_observer (param_flag_);
    ovr_flag_.add_observer (param_flag_);

    const auto& hb = dsp::iir::use_half_band_light();
    for (auto& chn : chn_arr_)
    {
        chn.us.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        chn.ds.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
    }
}

double DistApf::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int DistApf::reset (double sample_freq, int max_block_len, int& latency)
{
    EffectFrame::reset_params (params_, sample_freq);
    sample_freq_ = float (sample_freq);
    inv_fs_ = 1 / sample_freq_;
    // Buffers are sized for the four-times signal: max_block_len 10 gives 40.
    const int len = (std::max (max_block_len, 1) * 4 + 3) & ~3;
    buf_mod_.assign (std::size_t (len), 0.0f);
    buf_over_.assign (std::size_t (len), 0.0f);
    // Forcing the update fills every cached value before the first block, whatever the flags say.
    update_param (true);
    clear_buffers();
    latency = 0;

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void DistApf::update_param (bool force) noexcept
{
    // Nothing changed and no force: the cached values stay.
    if (param_flag_.get_state())
        param_flag_.clear();
    else if (! force)
        return;

    if (ovr_flag_.get_state() || force)
    {
        ovr_flag_.clear();
        oversampling_ = (params_.get_val_end_nat (DistApfDesc::Param_OVRSPL) >= 0.5);
        inv_rate_ = oversampling_ ? inv_fs_ * 0.25f : inv_fs_;
        pi_inv_rate_ = 3.1415927f * inv_rate_;
        // A new rate changes the frequency terms too, so they are redone below.
        mod_flag_.set();
    }
    if (mod_flag_.get_state() || force)
    {
        mod_flag_.clear();
        gain_ = float (params_.get_val_end_nat (DistApfDesc::Param_GAIN));
        freq_slope_ = freq_span * pi_inv_rate_;
        // Example at 44100 Hz without oversampling: pi x 11025 / 44100 = pi/4, so the offset is 0
        // and a modulation of 0 gives coefficient 0, which makes y the previous input. A
        // modulation of 0.5 gives v about 0.75 and a coefficient about 0.93.
        freq_offset_ = freq_centre * pi_inv_rate_ - 0.7853982f;
        // The slew rate per sample: 2000 at 44100 Hz gives about 0.045.
        max_step_ = float (params_.get_val_end_nat (DistApfDesc::Param_SRL)) * inv_rate_;
    }
}

void DistApf::clear_buffers() noexcept
{
    for (auto& chn : chn_arr_)
    {
        chn.slew = 0;
        chn.x1 = 0;
        chn.y1 = 0;
        chn.us.clear_buffers();
        chn.ds.clear_buffers();
    }
    // The gain does not glide after a clear.
    gain_old_ = gain_;
}

void DistApf::process_chn (Channel& chn, float dst[], const float src[], int m) noexcept
{
    float* mod = buf_mod_.data();
    // The gain moves linearly from the last block's value toward gain_ over the m samples.
    const float g_step = (gain_ - gain_old_) / float (m);
    for (int j = 0; j < m; ++j)
    {
        const float g = gain_old_ + float (j) * g_step;
        mod[j] = std::clamp (src[j] * g, -0.5f, 0.5f);
    }

    float s = chn.slew;
    for (int j = 0; j < m; ++j)
    {
        s += std::clamp (mod[j] - s, -max_step_, max_step_);
        mod[j] = s;
    }
    chn.slew = s;

    for (int j = 0; j < m; ++j)
        mod[j] = compute_coef (mod[j] * freq_slope_ + freq_offset_);

    float x1 = chn.x1;
    float y1 = chn.y1;
    for (int j = 0; j < m; ++j)
    {
        const float x = src[j];
        // First-order all-pass y = a (x - y1) + x1, with a changing every sample.
        const float y = mod[j] * (x - y1) + x1;
        x1 = x;
        y1 = y;
        dst[j] = y;
    }
    chn.x1 = x1;
    chn.y1 = y1;
}

void DistApf::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl =
        std::min (EffectFrame::begin_block (evt_proc_, params_, proc), int (buf_mod_.size()) / 4);
    update_param (false);
    // A reset event drops any pending gain glide.
    if (evt_proc_.is_clear())
        clear_buffers();
    else if (evt_proc_.is_reset())
        gain_old_ = gain_;
    if (nbr_spl < 1)
        return;

    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    for (int c = 0; c < nbr_chn; ++c)
    {
        Channel& chn = chn_arr_[std::size_t (c)];
        if (oversampling_)
        {
            float* over = buf_over_.data();
            chn.us.process_block (over, proc.src_arr[c], nbr_spl);
            process_chn (chn, over, over, nbr_spl * 4);
            chn.ds.process_block (proc.dst_arr[c], over, nbr_spl);
        }
        else
            process_chn (chn, proc.dst_arr[c], proc.src_arr[c], nbr_spl);
    }
    // The next block glides from here.
    gain_old_ = gain_;

    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::distapf
