/*
 * Runs the double distortion block by block: a transient detector reads all source channels, and
 * each channel is split into bands. The high band is low-passed, shaped by the attack and sustain
 * gains, sent through two stages in series, crossfaded between their outputs, DC-blocked,
 * optionally scaled by the density gain and crossfaded with the low band into the destination.
 * Global and per-stage observer flags cascade into param_flag_, which update_param tests first.
 * reset must run before process_block: it sizes the buffers, designs the fixed filters and forces
 * a full parameter update.
 */
#include "mfx/pi/dist2/Disto2x.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dist2
{

namespace
{

// Added to the mean squares so that silence keeps the level ratio finite.
constexpr float ms_bias = 1e-30f;

// Coefficient for a time constant t at rate fs: 44100 and 0.001 give 1 / 44.601 ≈ 0.02242, the
// default attack_coef; t = 0 is clamped to 1, an instant follow.
float follower_coef (float fs, float t) noexcept
{
    return std::min (1.0f, 1.0f / (fs * t + 0.501f));
}

} // namespace

void Disto2x::LevelFollower::set_sample_freq (float fs) noexcept
{
    sample_freq = fs;
    attack_coef = follower_coef (fs, attack_time);
    release_coef = follower_coef (fs, release_time);
}

// Rising values use attack_coef and falling ones release_coef; the state runs in a local and is
// stored once.
void Disto2x::LevelFollower::process_block (const float ms[], int nbr_spl) noexcept
{
    float s = state;
    for (int i = 0; i < nbr_spl; ++i)
    {
        const float d = ms[i] - s;
        s += ((d >= 0) ? attack_coef : release_coef) * d;
    }
    state = s;
}

Disto2x::Disto2x (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();

    using D = Disto2xDesc;
    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    // Unit transient gains put both shaping logs at zero, and density 1 leaves the density stage
    // off.
    params_.set_val_nat (desc_set, D::Param_XOVER_FREQ, 30);
    params_.set_val_nat (desc_set, D::Param_LPF_FREQ, 20480);
    params_.set_val_nat (desc_set, D::Param_ATK_GAIN, 1);
    params_.set_val_nat (desc_set, D::Param_SUS_GAIN, 1);
    for (int base : {int (D::Param_S1_HPF_FREQ), int (D::Param_S2_HPF_FREQ)})
    {
        params_.set_val_nat (desc_set, base + D::StageParam_HPF_FREQ, 30);
        params_.set_val_nat (desc_set, base + D::StageParam_BIAS, 0);
        params_.set_val_nat (desc_set, base + D::StageParam_TYPE, 0);
        params_.set_val_nat (desc_set, base + D::StageParam_GAIN, 1);
        params_.set_val_nat (desc_set, base + D::StageParam_LPF_FREQ, 20480);
    }
    params_.set_val_nat (desc_set, D::Param_S12_MIX, 1);
    params_.set_val_nat (desc_set, D::Param_LB_MIX, 0);
    params_.set_val_nat (desc_set, D::Param_DENSITY, 1);
    params_.set_val_nat (desc_set, D::Param_THRESHOLD, 0);

    for (int index : {D::Param_ATK_GAIN, D::Param_SUS_GAIN, D::Param_S1_BIAS, D::Param_S1_GAIN,
                      D::Param_S2_BIAS, D::Param_S2_GAIN, D::Param_S12_MIX, D::Param_LB_MIX,
                      D::Param_DENSITY, D::Param_THRESHOLD})
    {
        params_.set_ramp_time (index, 0.01);
    }

    // Global parameters raise glob_flag_ and each stage's five raise its own flag; all cascade
    // into param_flag_, so update_param re-reads only the groups that changed.
    for (int index : {D::Param_XOVER_FREQ, D::Param_LPF_FREQ, D::Param_ATK_GAIN, D::Param_SUS_GAIN,
                      D::Param_S12_MIX, D::Param_LB_MIX, D::Param_DENSITY, D::Param_THRESHOLD})
    {
        params_.add_observer (index, glob_flag_);
    }
    glob_flag_.add_observer (param_flag_);
    for (int s = 0; s < 2; ++s)
    {
        const int base = (s == 0) ? D::Param_S1_HPF_FREQ : D::Param_S2_HPF_FREQ;
        for (int p = 0; p < D::StageParam_NBR_ELT; ++p)
        {
            params_.add_observer (base + p, stage_flag_[std::size_t (s)]);
        }
        stage_flag_[std::size_t (s)].add_observer (param_flag_);
    }
}

double Disto2x::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Disto2x::reset (double sample_freq, int max_block_len, int& latency)
{
    EffectFrame::reset_params (params_, sample_freq);
    sample_freq_ = float (sample_freq);
    inv_fs_ = float (1.0 / sample_freq);
    // Lengths below 1 become 1; buffers are rounded up to a multiple of 4 floats, e.g. 61 gives
    // 64.
    max_block_len = std::max (max_block_len, 1);
    max_block_len_ = max_block_len;
    const std::size_t len = std::size_t ((max_block_len + 3) & ~3);
    for (BufAlign* b : {&buf_attack_, &buf_sustain_, &buf_ms_in_, &buf_ms_out_})
    {
        b->assign (len, 0.0f);
    }

    Proc& p = *proc_;
    // Fixed 30 Hz one-pole DC blocker; at 44.1 kHz k ≈ 468, so b0 ≈ 0.9979, b1 ≈ -0.9979 and a1 ≈
    // -0.9957.
    const float k = dsp::iir::approx_cot_pi (30 * inv_fs_);
    for (Chn& chn : p.chn)
    {
        for (BufAlign* b : {&chn.low, &chn.high, &chn.s1, &chn.s2})
        {
            b->assign (len, 0.0f);
        }
        chn.dc_b0 = k / (k + 1);
        chn.dc_b1 = -k / (k + 1);
        chn.dc_a1 = (1 - k) / (1 + k);
    }
    p.detector.reset (sample_freq, max_block_len);
    for (BandSplitter& bs : p.splitter)
    {
        bs.set_sample_freq (sample_freq_);
    }
    double delay = 0;
    for (Stage& st : p.stage)
    {
        delay += st.reset (sample_freq, max_block_len);
    }
    env_in_.set_sample_freq (sample_freq_);
    env_out_.set_sample_freq (sample_freq_);

    // density_gain_ starts at 1 so that clear_buffers, below, copies 1 into its ramp start.
    stage_mix_ = 1;
    low_mix_ = 1;
    density_gain_ = 1;
    // Forced, so every group is re-read; it needs the rates set above, since Stage designs its
    // filters only once its rate is known.
    update_param (true);
    // After the forced update, so each ramp start equals the new value.
    clear_buffers();
    latency = int (std::lround (delay));

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void Disto2x::update_param (bool force) noexcept
{
    using D = Disto2xDesc;
    // With param_flag_ down and force false nothing is re-read; otherwise it is cleared before the
    // group flags are checked.
    if (param_flag_.get_state())
    {
        param_flag_.clear();
    }
    else if (! force)
    {
        return;
    }

    Proc& p = *proc_;
    if (glob_flag_.get_state() || force)
    {
        glob_flag_.clear();
        const float xover = float (params_.get_val_tgt_nat (D::Param_XOVER_FREQ));
        for (BandSplitter& bs : p.splitter)
        {
            bs.set_split_freq (xover);
        }
        lpf_freq_ = float (params_.get_val_tgt_nat (D::Param_LPF_FREQ));
        for (Chn& chn : p.chn)
        {
            Stage::design_lpf (chn.lpf, lpf_freq_, inv_fs_);
        }
        attack_gain_ = float (params_.get_val_end_nat (D::Param_ATK_GAIN));
        sustain_gain_ = float (params_.get_val_end_nat (D::Param_SUS_GAIN));
        // The shaping exponents are log2 of the gain modifiers, about -4 to 4 over their range;
        // each cap is at least 3, so gain 16 gives cap 4 and gain 2 gives cap 3.
        attack_l2_ = dsp::fast_log2 (attack_gain_);
        attack_cap_ = std::max (attack_l2_, 3.0f);
        sustain_l2_ = dsp::fast_log2 (sustain_gain_);
        sustain_cap_ = std::max (sustain_l2_, 3.0f);
        stage_mix_ = float (params_.get_val_end_nat (D::Param_S12_MIX));
        low_mix_ = float (params_.get_val_end_nat (D::Param_LB_MIX));
        density_ = float (params_.get_val_end_nat (D::Param_DENSITY));
        threshold_ = float (params_.get_val_end_nat (D::Param_THRESHOLD));
    }

    for (int s = 0; s < 2; ++s)
    {
        auto& flag = stage_flag_[std::size_t (s)];
        if (flag.get_state() || force)
        {
            flag.clear();
            const int base = (s == 0) ? D::Param_S1_HPF_FREQ : D::Param_S2_HPF_FREQ;
            Stage& st = p.stage[std::size_t (s)];
            st.set_hpf_freq (float (params_.get_val_tgt_nat (base + D::StageParam_HPF_FREQ)));
            st.set_bias (float (params_.get_val_end_nat (base + D::StageParam_BIAS)));
            st.set_type (int (std::lround (params_.get_val_tgt_nat (base + D::StageParam_TYPE))));
            st.set_gain (float (params_.get_val_end_nat (base + D::StageParam_GAIN)));
            st.set_lpf_freq (float (params_.get_val_tgt_nat (base + D::StageParam_LPF_FREQ)));
        }
    }
}

// Besides the filter memories, sets each ramp start to its current value so the next block holds
// it steady.
void Disto2x::clear_buffers() noexcept
{
    Proc& p = *proc_;
    for (Chn& chn : p.chn)
    {
        chn.lpf.clear_buffers();
        chn.dc_x1 = 0;
        chn.dc_y1 = 0;
    }
    p.detector.clear_buffers();
    for (BandSplitter& bs : p.splitter)
    {
        bs.clear_buffers();
    }
    for (Stage& st : p.stage)
    {
        st.clear_buffers();
    }
    env_in_.state = 0;
    env_out_.state = 0;
    stage_mix_old_ = stage_mix_;
    low_mix_old_ = low_mix_;
    density_gain_old_ = density_gain_;
}

void Disto2x::process_block (piapi::ProcInfo& proc) noexcept
{
    // Before reset max_block_len_ is 0, so nbr_spl is 0 and the block returns below.
    const int nbr_spl =
        std::min (EffectFrame::begin_block (evt_proc_, params_, proc), max_block_len_);
    update_param (false);
    // A clear wipes the filter states; a reset only snaps the ramp starts to the current values.
    if (evt_proc_.is_clear())
    {
        clear_buffers();
    }
    else if (evt_proc_.is_reset())
    {
        stage_mix_old_ = stage_mix_;
        low_mix_old_ = low_mix_;
        density_gain_old_ = density_gain_;
    }
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    if (nbr_spl < 1 || nbr_chn < 1)
    {
        return;
    }

    const auto& mix = dsp::mix::aligned_kernels;
    Proc& p = *proc_;
    float* high_arr[max_nbr_chn] = {};
    float* s1_arr[max_nbr_chn] = {};
    float* s2_arr[max_nbr_chn] = {};
    for (int c = 0; c < nbr_chn; ++c)
    {
        Chn& chn = p.chn[std::size_t (c)];
        high_arr[c] = chn.high.data();
        s1_arr[c] = chn.s1.data();
        s2_arr[c] = chn.s2.data();
    }
    const float scale_chn = (nbr_chn == 1) ? 1.0f : 1.0f / float (nbr_chn);

    float* const atk = buf_attack_.data();
    float* const sus = buf_sustain_.data();
    // The attack and sustain curves come once from all source channels and drive every channel's
    // gain alike.
    p.detector.process_block (atk, sus, proc.src_arr, nbr_chn, nbr_spl);

    for (int c = 0; c < nbr_chn; ++c)
    {
        Chn& chn = p.chn[std::size_t (c)];
        p.splitter[std::size_t (c)].process_block (chn.low.data(), chn.high.data(), proc.src_arr[c],
                                                   nbr_spl);
    }

    // The input level, on the high band as it leaves the splitter.
    const bool density_on = (density_ < 1);
    // Density 1 means off; otherwise env_in_ follows the high band's mean square before its
    // low-pass and shaping.
    if (density_on)
    {
        mix.sum_square_n_1_v (buf_ms_in_.data(), high_arr, nbr_spl, nbr_chn, ms_bias, scale_chn);
        env_in_.process_block (buf_ms_in_.data(), nbr_spl);
    }

    // Low-pass, then the transient shaping gain 2^(attack x log2 (attack gain) + ...).
    const bool shaping = (attack_l2_ != 0 || sustain_l2_ != 0);
    for (int c = 0; c < nbr_chn; ++c)
    {
        Chn& chn = p.chn[std::size_t (c)];
        float* const high = chn.high.data();
        chn.lpf.process_block (high, high, nbr_spl);
        // Skipped when both logs are zero, where the factor would be 2^0 = 1.
        if (shaping)
        {
            for (int i = 0; i < nbr_spl; ++i)
            {
                // The factor is about attack_gain^min (atk, cap) times sustain_gain^min (sus,
                // cap); e.g. attack gain 2 (log 1) with atk = 5 is capped at 3, about ×8.
                const float e = std::min (atk[i], attack_cap_) * attack_l2_ +
                                std::min (sus[i], sustain_cap_) * sustain_l2_;
                high[i] *= dsp::fast_exp2 (e);
            }
        }
    }

    // Stage 2 reads stage 1's output; both outputs are kept for the crossfade.
    p.stage[0].process_block (s1_arr, high_arr, nbr_spl, nbr_chn);
    p.stage[1].process_block (s2_arr, s1_arr, nbr_spl, nbr_chn);

    // Stage crossfade into the high band's vector, then the DC blocker.
    for (int c = 0; c < nbr_chn; ++c)
    {
        Chn& chn = p.chn[std::size_t (c)];
        float* const work = chn.high.data();
        // Overwrites the high band's buffer, already consumed by stage 1; the mix ramps from last
        // block's value to the current one.
        mix.copy_xfade_2_1_vlrauto (work, chn.s1.data(), chn.s2.data(), nbr_spl, stage_mix_old_,
                                    stage_mix_);
        // The state is carried through locals and written back, so the blocker runs continuously
        // across blocks.
        float x1 = chn.dc_x1;
        float y1 = chn.dc_y1;
        for (int i = 0; i < nbr_spl; ++i)
        {
            const float x = work[i];
            const float y = chn.dc_b0 * x + chn.dc_b1 * x1 - chn.dc_a1 * y1;
            x1 = x;
            y1 = y;
            work[i] = y;
        }
        chn.dc_x1 = x1;
        chn.dc_y1 = y1;
    }

    // Density: scale towards the input level, by at most 2 / output RMS.
    density_gain_ = 1;
    if (density_on)
    {
        mix.sum_square_n_1_v (buf_ms_out_.data(), high_arr, nbr_spl, nbr_chn, ms_bias, scale_chn);
        env_out_.process_block (buf_ms_out_.data(), nbr_spl);
        // rin and rout are RMS values; an input quieter than threshold_ is replaced by it, and
        // ratio never exceeds 1.
        const float rin = std::sqrt (env_in_.state);
        const float rout = std::sqrt (env_out_.state);
        const float ratio = std::min (1.0f, std::max (threshold_, rin) / rout);
        // With density in [0, 1) the exponent lies in (0, 1], so the gain stays at or below 1 and
        // 2 / rout only limits it when rout exceeds 2; e.g. density 0.5, rin 0.1 and rout 0.4 give
        // ratio 0.25 and gain 0.5.
        density_gain_ = std::min (std::pow (ratio, 1 - density_), 2 / rout);
    }
    if (evt_proc_.is_reset())
    {
        density_gain_old_ = density_gain_;
    }
    // Also runs when only the old gain differs from 1, so turning density off ramps back to unity
    // over one block.
    if (density_gain_ != 1 || density_gain_old_ != 1)
    {
        for (int c = 0; c < nbr_chn; ++c)
        {
            mix.scale_1_vlrauto (high_arr[c], nbr_spl, density_gain_old_, density_gain_);
        }
    }

    for (int c = 0; c < nbr_chn; ++c)
    {
        Chn& chn = p.chn[std::size_t (c)];
        float* const work = chn.high.data();
        // Crossfade between the processed high band and the untouched low band, then the copy to
        // the destination.
        mix.copy_xfade_2_1_vlrauto (work, work, chn.low.data(), nbr_spl, low_mix_old_, low_mix_);
        mix.copy_1_1 (proc.dst_arr[c], work, nbr_spl);
    }
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);

    stage_mix_old_ = stage_mix_;
    low_mix_old_ = low_mix_;
    density_gain_old_ = density_gain_;
}

} // namespace mfx::pi::dist2
