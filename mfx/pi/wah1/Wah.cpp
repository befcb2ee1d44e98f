/*
 * Filters each channel through one biquad whose coefficients come from the frequency and Q
 * parameters. The constructor attaches both parameters to one flag and gives them 0.01 s ramps.
 * process_block lets EffectFrame advance the parameters, redesigns the sections when the flag is
 * raised, clears their histories when the event processor reports a clear, then filters each
 * channel and copies output 0 into any extra outputs.
 */
#include "mfx/pi/wah1/Wah.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

namespace mfx::pi::wah1
{

Wah::Wah (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    // Frequency starts at normalised 0.5, Q at native 5.
    params_.set_val (WahDesc::Param_FREQ, 0.5);
    params_.set_val_nat (desc_set, WahDesc::Param_Q, 5);

    params_.add_observer (WahDesc::Param_FREQ, flag_);
    params_.add_observer (WahDesc::Param_Q, flag_);

    params_.set_ramp_time (WahDesc::Param_FREQ, 0.01);
    params_.set_ramp_time (WahDesc::Param_Q, 0.01);
}

double Wah::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Wah::reset (double sample_freq, int /*max_block_len*/, int& latency)
{
    latency = 0;
    sample_freq_ = double (float (sample_freq));
    EffectFrame::reset_params (params_, sample_freq);

    inv_fs_ = float (1.0 / sample_freq);
    for (auto& s : sections_)
        s.clear_buffers();

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void Wah::update_coefs() noexcept
{
    // Coefficients use the values at the end of the current block, so a ramp moves the filter in
    // per-block steps.
    const float f0 = float (params_.get_val_end_nat (WahDesc::Param_FREQ));
    const float q = float (params_.get_val_end_nat (WahDesc::Param_Q));
    freq_ = f0;
    sel_ = q;

    const float k = dsp::iir::approx_cot_pi (f0 * inv_fs_);
    // Example: f0 = 1000 and q = 5 give r = 0.2, b2 = 0.1 and b1 = 1.5. With a = 0.93, a1 = 0.8649
    // × 0.2 ≈ 0.173.
    const float r = f0 / (1000 * q);
    // a is 0 at 70 Hz and negative below it.
    const float a = (f0 - 70) / f0;

    // Prototype (B2 s^2 + B1 s) / (s^2 + A1 s + 1), frequency normalised to f0.
    const float b2 = r * 0.5f;
    const float b1 = 1.5f * r * q;
    const float a1 = a * a * r;

    const float k2 = k * k;
    // Bilinear transform with k = cot(pi f0 / fs). The one denominator, k² + 1 + a1 k, normalises
    // every coefficient.
    const float inv_d = dsp::rcp_nr (k2 + 1 + a1 * k);
    // Both sections get the same design; only their histories differ.
    for (auto& s : sections_)
    {
        s.b[0] = (b2 * k2 + b1 * k) * inv_d;
        s.b[1] = -2 * b2 * k2 * inv_d;
        s.b[2] = (b2 * k2 - b1 * k) * inv_d;
        s.a[1] = 2 * (1 - k2) * inv_d;
        s.a[2] = (k2 + 1 - a1 * k) * inv_d;
    }
}

void Wah::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);

    // The redesign comes before filtering, so this block already uses the new values.
    if (flag_.get_state())
    {
        flag_.clear();
        update_coefs();
    }
    if (evt_proc_.is_clear())
    {
        for (auto& s : sections_)
            s.clear_buffers();
    }

    if (nbr_spl < 1)
        return;
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    for (int c = 0; c < nbr_chn; ++c)
        sections_[std::size_t (c)].process_block (proc.dst_arr[c], proc.src_arr[c], nbr_spl);
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::wah1
