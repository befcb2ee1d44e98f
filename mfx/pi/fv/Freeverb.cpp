/*
 * Wraps the comb and all-pass core as a stereo reverb plugin. Parameter changes reach three
 * observer groups (levels, filter, reverb), whose flags feed one shared flag. update_param tests
 * the shared flag first, then recomputes only the groups that changed. Each block copies the
 * scaled input into per-channel scratch and writes the dry signal to the destinations. It then
 * runs the core, optionally filters the wet signal and adds it through the width matrix.
 */
#include "mfx/pi/fv/Freeverb.h"

#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::fv
{

namespace
{

// cot (pi x) from the Laurent series with a fitted cubic term, x = f / fs.
float cot_pi (float x) noexcept
{
    const float x2 = x * x;
    return (0.31830987f - x2 * (1.0471976f + 0.86128545f * x2)) / x;
}

} // namespace

Freeverb::Freeverb (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();
    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, FreeverbDesc::Param_REFLECT, 0.75);
    params_.set_val_nat (desc_set, FreeverbDesc::Param_DAMP, 0.5);
    params_.set_val_nat (desc_set, FreeverbDesc::Param_LVL_WET, 0.5);
    params_.set_val_nat (desc_set, FreeverbDesc::Param_LVL_DRY, 0.75);
    params_.set_val_nat (desc_set, FreeverbDesc::Param_WIDTH, 0.5);
    params_.set_val_nat (desc_set, FreeverbDesc::Param_MODE, 0);
    // LOCUT and HICUT are set in normalised terms, at the bottom and top of their ranges.
    params_.set_val (FreeverbDesc::Param_LOCUT, 0);
    params_.set_val (FreeverbDesc::Param_HICUT, 1);

    for (int i :
         {FreeverbDesc::Param_LVL_WET, FreeverbDesc::Param_LVL_DRY, FreeverbDesc::Param_WIDTH})
        params_.add_observer (i, lvl_grp_);
    for (int i : {FreeverbDesc::Param_LOCUT, FreeverbDesc::Param_HICUT})
        params_.add_observer (i, flt_grp_);
    for (int i : {FreeverbDesc::Param_REFLECT, FreeverbDesc::Param_DAMP, FreeverbDesc::Param_MODE})
        params_.add_observer (i, rev_grp_);
    // Any group change also raises param_flag_, the cheap test at the top of update_param.
    lvl_grp_.add_observer (param_flag_);
    flt_grp_.add_observer (param_flag_);
    rev_grp_.add_observer (param_flag_);
}

double Freeverb::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Freeverb::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = sample_freq;
    EffectFrame::reset_params (params_, sample_freq);
    // Marking every group makes the next update_param recompute all gains, the filter and the comb
    // settings.
    lvl_grp_.set();
    flt_grp_.set();
    rev_grp_.set();

    // Scratch is sized for the longest block; a zero max_block_len still gets one sample.
    const int len = std::max (max_block_len, 1);
    core_.set_sample_freq (sample_freq, len);
    for (auto& chn : chn_arr_)
    {
        chn.in.assign (std::size_t (len), 0.0f);
        chn.wet.assign (std::size_t (len), 0.0f);
    }
    evt_proc_.request_reset();
    clear_buffers();
    state_ = State_ACTIVE;
    return 0;
}

void Freeverb::update_param (bool force) noexcept
{
    if (param_flag_.get_state())
        param_flag_.clear();
    else if (! force)
        return;

    if (lvl_grp_.get_state() || force)
    {
        lvl_grp_.clear();
        const float wet = float (params_.get_val_end_nat (FreeverbDesc::Param_LVL_WET));
        const float dry = float (params_.get_val_end_nat (FreeverbDesc::Param_LVL_DRY));
        const float width = float (params_.get_val_end_nat (FreeverbDesc::Param_WIDTH));
        // Example: wet 0.5 and width 0.5 give g 0.75, gain_wet1_ 0.5625 for a channel's own reverb
        // and gain_wet2_ 0.1875 for the other's. Width 1 sends no crosstalk.
        const float w2 = width * 0.5f;
        const float g = wet * 1.5f;
        gain_dry_ = dry;
        gain_wet1_ = (0.5f + w2) * g;
        gain_wet2_ = (0.5f - w2) * g;
    }

    if (flt_grp_.get_state() || force)
    {
        flt_grp_.clear();
        const float lc = float (params_.get_val_end_nat (FreeverbDesc::Param_LOCUT));
        const float hc = float (params_.get_val_end_nat (FreeverbDesc::Param_HICUT));
        const float inv_fs = float (1 / sample_freq_);
        // First-order high-pass at lc in series with a first-order low-pass at hc, both
        // bilinear, as one biquad. The high cut is kept below Nyquist.
        const float k = cot_pi (lc * inv_fs);
        const float k_hc = cot_pi (std::min (hc * inv_fs, 0.49f));
        // g is k divided by the same term for the high cut. Both b0 + b1 + b2 and b0 - b1 + b2 are
        // zero, so the filter passes nothing at DC or at Nyquist.
        const float g = k / k_hc;
        const float k2 = k * k;
        const float inv_d = 1 / (k2 + (1 + g) * k + g);
        for (auto& chn : chn_arr_)
        {
            auto& bq = chn.hpf_lpf;
            bq.b[0] = g * k * inv_d;
            bq.b[1] = 0;
            bq.b[2] = -g * k * inv_d;
            bq.a[1] = 2 * (g - k2) * inv_d;
            bq.a[2] = (k2 - (1 + g) * k + g) * inv_d;
        }
        // The filter runs only when the low cut is above 20.02 Hz or the high cut below 19980 Hz;
        // otherwise the wet signal stays unfiltered.
        flt_flag_ = (lc > 20.02f || hc < 19980.f);
    }

    if (rev_grp_.get_state() || force)
    {
        rev_grp_.clear();
        const bool normal_flag = (params_.get_val_end_nat (FreeverbDesc::Param_MODE) < 0.5);
        const float refl = float (params_.get_val_end_nat (FreeverbDesc::Param_REFLECT));
        const float damp = float (params_.get_val_end_nat (FreeverbDesc::Param_DAMP));
        // Mode 0.5 or above freezes: no input enters the combs, feedback is 1 and damping 0, so
        // the tail recirculates unchanged. In normal mode, damping is capped at 0.99.
        gain_in_ = normal_flag ? 0.03f : 0.0f;
        core_.set_comb_param (normal_flag ? refl : 1.0f,
                              normal_flag ? std::min (damp, 0.99f) : 0.0f);
    }
}

void Freeverb::clear_buffers() noexcept
{
    core_.clear_buffers();
    for (auto& chn : chn_arr_)
        chn.hpf_lpf.clear_buffers();
}

void Freeverb::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);
    update_param (false);
    if (evt_proc_.is_clear())
        clear_buffers();
    const int nbr_dst = std::min (proc.nbr_chn_out, max_nbr_chn);
    // Nothing is written when there are no samples, no destination or no source.
    if (nbr_spl < 1 || nbr_dst < 1 || proc.nbr_chn_in < 1)
        return;

    const auto& k = dsp::mix::aligned_kernels;
    for (int c = 0; c < max_nbr_chn; ++c)
    {
        ChnBuf& chn = chn_arr_[std::size_t (c)];
        // A missing second source reads source 0, so mono input still feeds both reverb channels.
        const float* src = proc.src_arr[c < proc.nbr_chn_in ? c : 0];
        k.copy_1_1_v (chn.in.data(), src, nbr_spl, gain_in_);
        if (c < nbr_dst)
            k.copy_1_1_v (proc.dst_arr[c], src, nbr_spl, gain_dry_);
        // Both reverb channels run on every block, whatever the destination count.
        core_.process_chn (c, chn.wet.data(), chn.in.data(), nbr_spl);
    }
    if (flt_flag_)
    {
        for (auto& chn : chn_arr_)
            chn.hpf_lpf.process_block (chn.wet.data(), chn.wet.data(), nbr_spl);
    }

    if (nbr_dst >= 2)
    {
        // The matrix is symmetric, so each destination receives gain_wet1_ of its own reverb
        // channel and gain_wet2_ of the other, added to the dry copy.
        const float mat[4] = {gain_wet1_, gain_wet2_, gain_wet2_, gain_wet1_};
        k.mix_mat_2_2 (proc.dst_arr[0], proc.dst_arr[1], chn_arr_[0].wet.data(),
                       chn_arr_[1].wet.data(), nbr_spl, mat);
    }
    else
    {
        // A single destination gets only channel 0's reverb, at gain_wet1_.
        k.mix_1_1_v (proc.dst_arr[0], chn_arr_[0].wet.data(), nbr_spl, gain_wet1_);
    }
}

} // namespace mfx::pi::fv
