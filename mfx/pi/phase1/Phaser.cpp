/*
 * Runs the "Phaser HT" plug-in. Parameters live in ParamStateSet, whose observers raise one flag
 * per group plus a master flag, and update_params pushes only the changed groups into the
 * PhaserChn objects and the mix fields. process_block cuts each host block into sub-blocks of at
 * most max_sub_block samples and writes the dry signal, scaled by 1 - mix, into every output. It
 * then runs one or two channels to get the two sidebands and adds the kept ones, scaled by mix.
 * reset must run before process_block, because it sizes the row buffers the channels write into.
 */
#include "mfx/pi/phase1/Phaser.h"

#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::phase1
{

// Sets the defaults, then ties each parameter to one group flag so that update_params can skip the
// groups that did not change.
Phaser::Phaser (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_), chn_ (max_nbr_chn)
{
    EffectFrame::setup_kernels();
    const ParamDescSet& ds = desc_.use_desc_set();
    params_.init (ds);
    using P = PhaserDesc;
    params_.set_val_nat (ds, P::Param_SPEED, 2);
    params_.set_val_nat (ds, P::Param_DEPTH, 0);
    params_.set_val_nat (ds, P::Param_FDBK_LEVEL, 0);
    params_.set_val_nat (ds, P::Param_FDBK_COLOR, 0);
    params_.set_val_nat (ds, P::Param_PHASE_MIX, 0.5);
    params_.set_val_nat (ds, P::Param_PHASE_OFFSET, 0);
    params_.set_val_nat (ds, P::Param_PHASE_SET, 0);
    params_.set_val_nat (ds, P::Param_HOLD, 0);
    params_.set_val_nat (ds, P::Param_BPF_FREQ, 640);
    params_.set_val_nat (ds, P::Param_BPF_Q, 0.1);
    params_.set_val_nat (ds, P::Param_DIRECTION, 0);
    params_.set_val_nat (ds, P::Param_MONO_MIX, 0);
    params_.set_val_nat (ds, P::Param_STEREO_MIX, 0);
    params_.set_val_nat (ds, P::Param_AP_DELAY, 0);
    params_.set_val_nat (ds, P::Param_AP_COEF, -0.5);

    for (int p :
         {P::Param_SPEED, P::Param_DEPTH, P::Param_PHASE_OFFSET, P::Param_HOLD, P::Param_DIRECTION})
        params_.add_observer (p, grp_rate_);
    for (int p : {P::Param_FDBK_LEVEL, P::Param_FDBK_COLOR})
        params_.add_observer (p, grp_fdbk_);
    for (int p : {P::Param_BPF_FREQ, P::Param_BPF_Q})
        params_.add_observer (p, grp_filter_);
    for (int p : {P::Param_PHASE_MIX, P::Param_MONO_MIX, P::Param_STEREO_MIX})
        params_.add_observer (p, grp_mix_);
    params_.add_observer (P::Param_PHASE_SET, grp_phase_set_);
    for (int p : {P::Param_AP_DELAY, P::Param_AP_COEF})
        params_.add_observer (p, grp_ap_);
    // Raising any group flag also raises flag_, which is the single test update_params makes
    // before it looks at the groups.
    for (auto* g : {&grp_rate_, &grp_fdbk_, &grp_filter_, &grp_mix_, &grp_phase_set_, &grp_ap_})
        g->add_observer (flag_);
}

double Phaser::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Phaser::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    EffectFrame::reset_params (params_, sample_freq);
    // Raising every group forces the first update_params after reset to push all values into the
    // channels.
    for (auto* g : {&grp_rate_, &grp_fdbk_, &grp_filter_, &grp_mix_, &grp_phase_set_, &grp_ap_})
        g->set();
    flag_.set();
    // The row stride is the block length rounded up to a multiple of 4, because QuadOsc4 and the
    // channel write whole groups of four: 61 gives 64, 64 stays 64, and a negative length gives 0.
    stride_ = (std::max (max_block_len, 0) + 3) & ~3;
    // The four rows are the stereo-to-mono average, sideband A, sideband B, and a row for
    // sidebands that are computed but not kept.
    buf_mix_.assign (std::size_t (4 * stride_), 0.0f);
    buf_osc_.assign (std::size_t (4 * stride_), 0.0f);
    for (auto& c : chn_)
        c.set_sample_freq (sample_freq_, max_block_len, stride_, buf_osc_.data());
    clear_buffers();
    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void Phaser::clear_buffers() noexcept
{
    for (auto& c : chn_)
        c.clear_buffers();
    // Setting the previous mix to the current one makes the next sub-block use a flat gain instead
    // of a ramp.
    mix_prev_ = mix_;
}

void Phaser::update_params() noexcept
{
    // If nothing changed since the last call, the channels keep their settings.
    if (! flag_.get_state())
        return;
    flag_.clear();
    using P = PhaserDesc;
    // cur reads the value at the end of the current ramp and tgt reads the final target; switches
    // and indices come from the target so they do not flip midway.
    const auto cur = [this] (int p) { return float (params_.get_val_end_nat (p)); };
    const auto tgt = [this] (int p) { return params_.get_val_tgt_nat (p); };
    if (grp_rate_.get_state())
    {
        grp_rate_.clear();
        const float speed = cur (P::Param_SPEED);
        // Depth is an enum index from 0 to 3; PhaserChn clamps it and picks the network with 4, 8,
        // 16 or 32 coefficients.
        const int depth = int (std::lround (tgt (P::Param_DEPTH)));
        const float ofs = cur (P::Param_PHASE_OFFSET);
        const bool hold = (tgt (P::Param_HOLD) >= 0.5);
        const bool dir_up = (tgt (P::Param_DIRECTION) >= 0.5);
        for (auto& c : chn_)
        {
            c.set_speed (speed, dir_up);
            c.set_depth (depth);
            c.set_phase_offset (ofs);
            c.set_hold (hold);
        }
    }
    if (grp_fdbk_.get_state())
    {
        grp_fdbk_.clear();
        for (auto& c : chn_)
        {
            c.set_fdbk_level (cur (P::Param_FDBK_LEVEL));
            c.set_fdbk_color (cur (P::Param_FDBK_COLOR));
        }
    }
    if (grp_filter_.get_state())
    {
        grp_filter_.clear();
        for (auto& c : chn_)
            c.set_bpf (cur (P::Param_BPF_FREQ), cur (P::Param_BPF_Q));
    }
    if (grp_mix_.get_state())
    {
        grp_mix_.clear();
        mix_ = cur (P::Param_PHASE_MIX);
        mono_mixed_ = (tgt (P::Param_MONO_MIX) >= 0.5);
        // Mode 0 averages stereo input into one channel; modes 1 and 2 run each input through its
        // own channel.
        stereo_mode_ = std::clamp (int (std::lround (tgt (P::Param_STEREO_MIX))), 0, 2);
    }
    if (grp_phase_set_.get_state())
    {
        grp_phase_set_.clear();
        for (auto& c : chn_)
            c.set_phase_set (cur (P::Param_PHASE_SET));
    }
    if (grp_ap_.get_state())
    {
        grp_ap_.clear();
        for (auto& c : chn_)
            c.set_ap (cur (P::Param_AP_DELAY), cur (P::Param_AP_COEF));
    }
}

void Phaser::process_block (piapi::ProcInfo& proc) noexcept
{
    evt_proc_.handle_events (proc);
    // After a reset event the mix starts flat at its current value instead of ramping from a stale
    // one.
    if (evt_proc_.is_reset())
        mix_prev_ = mix_;
    const int nbr_spl = std::max (proc.nbr_spl, 0);
    const int nbr_src = std::max (proc.nbr_chn_in, 0);
    const int nbr_dst = std::max (proc.nbr_chn_out, 0);
    const auto& k = dsp::mix::aligned_kernels;
    float* row_mono = buf_mix_.data();
    float* row_a = row_mono + stride_;
    float* row_b = row_mono + 2 * stride_;
    float* row_discard = row_mono + 3 * stride_;

    for (int pos = 0; pos < nbr_spl; pos += max_sub_block)
    {
        const int n = std::min (max_sub_block, nbr_spl - pos);
        params_.process_block (n);
        update_params();
        // A clear request is honoured once per host block, after the parameters of the first
        // sub-block are read.
        if (pos == 0 && evt_proc_.is_clear())
            clear_buffers();
        // sep is checked again for each sub-block, because stereo_mode_ can change at any update.
        const bool sep = (nbr_src >= 2 && (stereo_mode_ == 1 || stereo_mode_ == 2));

        // With no input or no output there is nothing to write, but the mix still settles so that
        // no ramp is left pending.
        if (nbr_src < 1 || nbr_dst < 1)
        {
            mix_prev_ = mix_;
            continue;
        }
        const float* in0 = proc.src_arr[0] + pos;
        // In spat mix with stereo input, channel 0 receives the average of both inputs; for
        // example, 0.4 and 0.2 give 0.3.
        if (nbr_src >= 2 && stereo_mode_ == 0)
        {
            const float* s0 = proc.src_arr[0] + pos;
            const float* s1 = proc.src_arr[1] + pos;
            for (int i = 0; i < n; ++i)
                row_mono[i] = 0.5f * (s0[i] + s1[i]);
            in0 = row_mono;
        }

        // Dry part.
        for (int d = 0; d < nbr_dst; ++d)
        {
            // Each output takes the input with the same index when there are enough inputs,
            // otherwise input 0: one input to two outputs copies input 0 twice, and two inputs to
            // one output keeps input 0.
            const int s = (nbr_src >= nbr_dst) ? d : 0;
            // The gain ramps from 1 - mix_prev_ to 1 - mix_ across the sub-block; the wet adds
            // below use the matching ramp from mix_prev_ to mix_.
            k.copy_1_1_vlrauto (proc.dst_arr[d] + pos, proc.src_arr[s] + pos, n, 1 - mix_prev_,
                                1 - mix_);
        }

        const int nbr_pass = sep ? 2 : 1;
        for (int p = 0; p < nbr_pass; ++p)
        {
            const float* in = (p == 0) ? in0 : proc.src_arr[1] + pos;
            float* out_a = row_a;
            float* out_b = row_b;
            // Which sideband is discarded: a single output without mono mix keeps only A; split
            // stereo keeps A on pass 0 and B on pass 1; bi-mono into two or more outputs without
            // mono mix keeps only A.
            if (nbr_dst == 1 && ! mono_mixed_)
                out_b = row_discard;
            else if (nbr_src >= 2 && stereo_mode_ == 1)
                (p == 0 ? out_b : out_a) = row_discard;
            else if (nbr_dst >= 2 && stereo_mode_ == 2 && ! mono_mixed_)
                out_b = row_discard;
            float* const out[2] = {out_a, out_b};
            chn_[std::size_t (p)].process_block (out, in, n);

            const float* add_1 = out_a;
            const float* add_2 = out_b;
            float* dst_1 = proc.dst_arr[0] + pos;
            // Without separation, A goes to output 0 and B to output 1, or both go into output 0
            // when there is only one output.
            float* dst_2 = proc.dst_arr[std::min (nbr_dst, 2) - 1] + pos;
            if (sep)
            {
                // Two destinations are expected here; a single one takes both passes.
                dst_1 = proc.dst_arr[std::min (p, nbr_dst - 1)] + pos;
                dst_2 = dst_1;
                // Bi-mono without mono mix adds sideband A a second time, into the same output, in
                // place of the discarded B.
                if (stereo_mode_ == 2 && ! mono_mixed_)
                    add_2 = out_a;
            }
            // The discard row is never mixed, whatever it holds.
            if (add_1 != row_discard)
                k.mix_1_1_vlrauto (dst_1, add_1, n, mix_prev_, mix_);
            if (add_2 != row_discard)
                k.mix_1_1_vlrauto (dst_2, add_2, n, mix_prev_, mix_);
        }
        // This runs after all passes, so every pass of a sub-block uses the same mix ramp.
        mix_prev_ = mix_;
    }
}

} // namespace mfx::pi::phase1
