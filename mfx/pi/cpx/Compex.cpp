/*
 * Runs the compressor-expander. The constructor wires parameters into two flag groups, reset sizes
 * the work buffer and forces every coefficient, and process_block cuts the host block into
 * sub-blocks. For each sub-block the parameters tick, update_param rebuilds only the group whose
 * flag fired, and render turns input power into a follower envelope, smooths it, maps its log
 * level through the static curve to a gain and multiplies the channels by it.
 */
#include "mfx/pi/cpx/Compex.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/BilinearXform.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::cpx
{

namespace
{

// Levels at which gain changes start to fade out, and below which only the makeup is left.
constexpr float lvl_floor = -14;

// One-pole coefficient of a time constant t (s): 1 when it spans a sample or less.
float compute_coef (double sample_freq, double t) noexcept
{
    // n is the time constant in samples. Example: 48 kHz and 0.1 ms give n = 4.8 and a coefficient
    // of about 1 − 2^(−0.144) ≈ 0.095. At 10 kHz, 0.1 ms gives n = 1 and the coefficient 1, so the
    // follower jumps straight to its input.
    const double n = sample_freq * t;
    if (n <= 1)
        return 1;
    return 1 - dsp::fast_exp2 (float (-0.6931472 / n));
}

} // namespace

Compex::Compex (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, CompexDesc::Param_RATIO_HI, 1);
    params_.set_val_nat (desc_set, CompexDesc::Param_RATIO_LO, 1);
    params_.set_val_nat (desc_set, CompexDesc::Param_THRESHOLD, -2);
    params_.set_val_nat (desc_set, CompexDesc::Param_ATTACK, 0.0001);
    params_.set_val_nat (desc_set, CompexDesc::Param_RELEASE, 0.15);
    params_.set_val_nat (desc_set, CompexDesc::Param_GAIN, 0);
    params_.set_val_nat (desc_set, CompexDesc::Param_KNEE_SHAPE, 0);

    // Attack and release feed time_flag_, the five curve parameters feed curve_flag_, and both
    // cascade into param_flag_, so update_param can test one flag before looking at the groups.
    params_.add_observer (CompexDesc::Param_ATTACK, time_flag_);
    params_.add_observer (CompexDesc::Param_RELEASE, time_flag_);
    params_.add_observer (CompexDesc::Param_RATIO_HI, curve_flag_);
    params_.add_observer (CompexDesc::Param_RATIO_LO, curve_flag_);
    params_.add_observer (CompexDesc::Param_THRESHOLD, curve_flag_);
    params_.add_observer (CompexDesc::Param_GAIN, curve_flag_);
    params_.add_observer (CompexDesc::Param_KNEE_SHAPE, curve_flag_);
    time_flag_.add_observer (param_flag_);
    curve_flag_.add_observer (param_flag_);
}

double Compex::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Compex::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = double (float (sample_freq));
    EffectFrame::reset_params (params_, sample_freq);

    // At least one group of four, so that every call makes progress.
    const int len = std::min ((std::max (max_block_len, 1) + 3) & ~3, sub_block_len);
    // Example: a maximum block of 10 gives 12 entries, 0 gives 4, and 1000 is capped at 64. The
    // buffer size then bounds every sub-block.
    buf_.assign (std::size_t (len), 0.0f);

    time_flag_.set();
    curve_flag_.set();
    // Both flags are set and force is true, so every coefficient exists before the states are
    // cleared.
    update_param (true);
    clear_buffers();

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void Compex::clear_buffers() noexcept
{
    env_->clear_buffers();
    for (auto& s : smoother_)
        s.clear_buffers();
}

void Compex::update_param (bool force) noexcept
{
    // The group flags are cleared in their own branches, so a group that did not fire keeps its
    // flag.
    if (param_flag_.get_state())
        param_flag_.clear();
    else if (! force)
        return;

    if (time_flag_.get_state() || force)
    {
        time_flag_.clear();
        const double atk = params_.get_val_end_nat (CompexDesc::Param_ATTACK);
        const double rls = params_.get_val_end_nat (CompexDesc::Param_RELEASE);
        env_->set_atk_coef (compute_coef (sample_freq_, atk));
        env_->set_rls_coef (compute_coef (sample_freq_, rls));

        // Second-order low-pass (Q = 1 / 1.85) on the follower's output, at the faster time.
        const double fc = std::clamp (1 / std::min (atk, rls), 1.0, 2000.0);
        // Example: attack 0.1 ms and release 150 ms give 1 / 0.0001 = 10000 Hz, clamped to 2000.
        // The same prototype is warped into each of the four sections.
        const double k = dsp::iir::approx_cot_pi_dbl (fc / sample_freq_);
        const double s_b[3] = {1, 0, 0};
        const double s_a[3] = {1, 1.85, 1};
        for (auto& s : smoother_)
            dsp::iir::BilinearXform::xform_2nd_order (s.b, s.a, s_b, s_a, k);
    }

    if (curve_flag_.get_state() || force)
    {
        curve_flag_.clear();
        ratio_hi_ = float (params_.get_val_tgt_nat (CompexDesc::Param_RATIO_HI));
        ratio_lo_ = float (params_.get_val_tgt_nat (CompexDesc::Param_RATIO_LO));
        thr_ = float (params_.get_val_tgt_nat (CompexDesc::Param_THRESHOLD));
        const float knee = float (params_.get_val_tgt_nat (CompexDesc::Param_KNEE_SHAPE));
        const float makeup = float (params_.get_val_tgt_nat (CompexDesc::Param_GAIN));

        // The floor of 0.01 keeps the division for k2 finite at knee shape 0. The quadratic k2 d²
        // + k1 d + k0 meets RL·d at d = −hw and RH·d at d = hw with equal slopes. For example, RH
        // 0.5, RL 1 and knee 1 give hw 0.5, k1 0.75, k0 −0.0625 and k2 −0.25, and at d = 0.5 the
        // value is 0.25 = 0.5 × 0.5.
        knee_hw_ = std::max (knee, 0.01f) * 0.5f;
        knee_k1_ = (ratio_hi_ + ratio_lo_) * 0.5f;
        const float e = (ratio_hi_ - ratio_lo_) * 0.25f;
        knee_k0_ = e * knee_hw_;
        knee_k2_ = e / knee_hw_;

        // With the threshold below -4, a steady level of -4 keeps exactly the makeup gain.
        const float f = (thr_ + 4 < 0) ? ratio_hi_ : 1.0f;
        makeup_eff_ = makeup - (1 - f) * (thr_ + 4);
    }
}

float Compex::compute_gain (float lvl) const noexcept
{
    const float d = lvl - thr_;
    float y = 0;
    if (std::fabs (d) < knee_hw_)
        y = (knee_k2_ * d + knee_k1_) * d + knee_k0_;
    else
        y = ((d < 0) ? ratio_lo_ : ratio_hi_) * d;
    // Example: at level −12 fade is 0.5, which halves the curve's gain change. With threshold −2,
    // RH 0.5, no makeup and level 0: d = 2, y = 1, g = −1, so the gain is 0.5.
    const float fade = std::clamp ((lvl - lvl_floor) * 0.25f, 0.0f, 1.0f);
    const float g = std::clamp (y - d, -16.0f, 8.0f) * fade + makeup_eff_;
    // 2^g with the exponent's integer part taken by rounding g - 0.5 to nearest (ties to even):
    // over the gain's range that is floor (g) but at odd integers, where the quadratic's f = 1
    // gives exactly 2, the same value. So the shared fast_exp2 serves.
    return dsp::fast_exp2 (g);
}

void Compex::render (const piapi::ProcInfo& proc, int pos, int nbr_spl) noexcept
{
    float* const buf = buf_.data();

    // Detection power.
    if (nbr_chn_det_ >= 2)
    {
        const float* sl = proc.src_arr[0] + pos;
        const float* sr = proc.src_arr[1] + pos;
        for (int i = 0; i < nbr_spl; ++i)
            buf[i] = (sl[i] * sl[i] + 1e-30f + sr[i] * sr[i]) * 0.5f;
    }
    else
    {
        const float* s = proc.src_arr[0] + pos;
        for (int i = 0; i < nbr_spl; ++i)
            buf[i] = s[i] * s[i] + 1e-30f;
    }

    // Attack/release follower.
    dsp::dyn::EnvFollowerARHelper<1>& env = *env_;
    float e = env.state;
    for (int i = 0; i < nbr_spl; ++i)
    {
        const float d = buf[i] - e;
        // Rising power moves toward the input with the attack coefficient, and falling power with
        // the release one.
        e += d * ((d > 0) ? env.coef_atk : env.coef_rls);
        buf[i] = e;
    }
    env.state = e;

    for (auto& s : smoother_)
        s.process_block (buf, buf, nbr_spl);

    // Level and gain, four at a time over the padded length.
    const int len4 = (nbr_spl + 3) & ~3;
    // Zeroed tail entries let the loop run whole groups of four. Their gains are computed but
    // never applied.
    std::fill (buf + nbr_spl, buf + len4, 0.0f);
    for (int i = 0; i < len4; ++i)
        buf[i] = compute_gain (dsp::fast_log2 (buf[i]) * 0.5f);

    // Example: mono in and stereo out give same = false, so both outputs take source 0.
    const bool same = (nbr_chn_src_ >= nbr_chn_dst_);
    for (int j = 0; j < nbr_chn_dst_; ++j)
    {
        const float* s = proc.src_arr[same ? j : 0] + pos;
        float* d = proc.dst_arr[j] + pos;
        for (int i = 0; i < nbr_spl; ++i)
            d[i] = s[i] * buf[i];
    }
}

void Compex::process_block (piapi::ProcInfo& proc) noexcept
{
    nbr_chn_dst_ = proc.nbr_chn_out;
    nbr_chn_src_ = proc.nbr_chn_in;
    nbr_chn_det_ = proc.nbr_chn_in;

    evt_proc_.handle_events (proc);
    if (evt_proc_.is_clear())
        clear_buffers();
    if (nbr_chn_src_ < 1)
        return;

    const int nbr_spl = std::max (proc.nbr_spl, 0);
    const int sub_max = int (buf_.size());
    // Example: 150 samples with a 64-entry buffer run as 64, 64 and 22 samples, with three
    // parameter ticks.
    for (int pos = 0; pos < nbr_spl; pos += sub_max)
    {
        const int m = std::min (sub_max, nbr_spl - pos);
        params_.process_block (m);
        ++nbr_ticks_;
        update_param (false);
        render (proc, pos, m);
    }
}

} // namespace mfx::pi::cpx
