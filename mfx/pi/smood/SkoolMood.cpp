/*
 * Runs the photocell phase shifter block by block. reset sets the rate-dependent constants,
 * prepares both voices, forces every parameter group through update_params and then clears the
 * signal state. process_block reads the block's parameter events, refreshes whatever groups
 * changed and advances the ramps. Then, in sub-blocks of at most 64 samples, it ticks each voice's
 * LFO into a new drive ramp before process_voices runs lamp, photocell and stages sample by
 * sample. mix_output applies pan, crossmix and wet gain to the voices' output and adds the dry
 * input. Notification flags link parameters to groups so update_params only recomputes what moved.
 */
#include "mfx/pi/smood/SkoolMood.h"

#include "mfx/dsp/arg_scales.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::smood
{

SkoolMood::SkoolMood (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();
    const ParamDescSet& ds = desc_.use_desc_set();
    params_.init (ds);
    using P = SkoolMoodDesc;
    constexpr int lb = P::Param_LFO_BASE;
    params_.set_val_nat (ds, P::Param_SPEED, 1);
    params_.set_val_nat (ds, P::Param_PHASE_MIX, 0.5);
    params_.set_val_nat (ds, P::Param_WIDTH, 0.5);
    params_.set_val_nat (ds, P::Param_STEREO_DIFF, 0.25);
    params_.set_val_nat (ds, P::Param_FDBK_LEVEL, 0);
    params_.set_val_nat (ds, P::Param_DEPTH, 0.15);
    params_.set_val_nat (ds, P::Param_CROSSMIX, 0);
    params_.set_val_nat (ds, P::Param_PAN, 0);
    LfoParamGroups::set_defaults (params_, ds, lb, 1);

    for (int p : {P::Param_WIDTH, P::Param_DEPTH, P::Param_PHASE_MIX, P::Param_FDBK_LEVEL,
                  P::Param_CROSSMIX, P::Param_PAN})
        params_.add_observer (p, grp_main_);
    params_.add_observer (P::Param_STEREO_DIFF, grp_stereo_);
    params_.add_observer (P::Param_SPEED, grp_speed_);
    // A speed change cascades into grp_lfo_, because update_params only tests grp_speed_ inside
    // the grp_lfo_ branch.
    grp_speed_.add_observer (grp_lfo_);
    lfo_grps_.subscribe (params_, lb, grp_lfo_);
    // flag_ is the one test update_params makes before looking at any group; grp_speed_ reaches it
    // through grp_lfo_.
    for (auto* g : {&grp_main_, &grp_stereo_, &grp_lfo_})
        g->add_observer (flag_);
    // These four are read through their ramped end value in update_params and are ramped again per
    // block by a BlockRamp; width, depth and stereo difference take their target at once.
    for (int p : {P::Param_PHASE_MIX, P::Param_FDBK_LEVEL, P::Param_CROSSMIX, P::Param_PAN})
        params_.set_ramp_time (p, 0.01);
}

double SkoolMood::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

float SkoolMood::compute_drive (float v, float depth, float half_width) noexcept
{
    const float c = std::clamp (depth + v * half_width, 0.0f, 1.0f);
    // Example: depth 0.15, half width 0.25 and v = 1 give c = 0.4 and a drive of about 0.574. With
    // v = -1, c falls below 0 and is clamped, so the drive is 0.
    return ((0.453125f * c - 1.359375f) * c + 1.90625f) * c;
}

float SkoolMood::compute_pan_gain (float a) noexcept
{
    return 1.4545455f + (0.27272728f * (a - 1) - 0.45454547f) * a * a * a;
}

int SkoolMood::reset (double sample_freq, int /*max_block_len*/, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_fs_ = 1.0f / sample_freq_;
    EffectFrame::reset_params (params_, sample_freq);
    // The lamp follows the drive through a one-pole with a 12 ms time constant: at 48 kHz, 20.8 us
    // / (20.8 us + 12 ms) is about 0.00173.
    lamp_coef_ = inv_fs_ / (inv_fs_ + 0.012f);
    k_ = 2 * sample_freq_;
    k_u_ = k_ * 1e-6f;
    k_a_ = k_ * -0.9933775f;
    for (auto& v : voice_)
    {
        v.lfo.set_sample_freq (double (sample_freq_));
        // prepare resets each photocell's time constant to its dark value and computes the stages'
        // resistance-independent analog values. The resistance-dependent part waits for the first
        // update_coefs in process_voices.
        v.prepare (inv_fs_, k_, k_u_, k_a_);
    }
    grp_main_.set();
    grp_stereo_.set();
    grp_speed_.set();
    lfo_grps_.set_all();
    // This must come before clear_buffers, which uses the depth_, half_width_ and pan targets set
    // here to place each voice's drive and pan without a ramp.
    update_params (true);
    clear_buffers();
    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void SkoolMood::clear_buffers() noexcept
{
    for (auto& v : voice_)
    {
        v.lfo.clear_buffers();
        v.drive.jump_to (compute_drive (float (v.lfo.get_val()), depth_, half_width_));
        v.pan.jump_to_target();
        v.clear_memories();
    }
}

void SkoolMood::update_params (bool force) noexcept
{
    // force (from reset) bypasses the flag check; otherwise nothing has changed since the last
    // call and every derived value still holds.
    if (! flag_.get_state() && ! force)
        return;
    flag_.clear();
    using P = SkoolMoodDesc;
    // cur reads a parameter's ramped value at the end of this block; tgt reads its final target.
    const auto cur = [this] (int p) { return float (params_.get_val_end_nat (p)); };
    const auto tgt = [this] (int p) { return float (params_.get_val_tgt_nat (p)); };
    bool resync = false;
    if (grp_main_.get_state() || force)
    {
        grp_main_.clear();
        mix_.set_target (cur (P::Param_PHASE_MIX));
        half_width_ = tgt (P::Param_WIDTH) * 0.5f;
        fdbk_.set_target (cur (P::Param_FDBK_LEVEL));
        depth_ = tgt (P::Param_DEPTH);
        crossmix_.set_target (cur (P::Param_CROSSMIX));
        const float p = cur (P::Param_PAN);
        // Example: pan 0.5 gives voice 0 a gain of about 0.38 and voice 1 about 1.38; at pan 0
        // both gains are 1.
        voice_[0].pan.set_target (compute_pan_gain (1 + p));
        voice_[1].pan.set_target (compute_pan_gain (1 - p));
    }
    if (grp_stereo_.get_state() || force)
    {
        grp_stereo_.clear();
        stereo_diff_ = tgt (P::Param_STEREO_DIFF);
        resync = true;
    }
    if (grp_lfo_.get_state() || force)
    {
        grp_lfo_.clear();
        if (grp_speed_.get_state() || force)
        {
            grp_speed_.clear();
            // Speed is log-mapped over 0.01 to 100 Hz, so the period runs from 100 s down to 10 ms
            // and the division never sees 0.
            const double period = 1.0 / params_.get_val_tgt_nat (P::Param_SPEED);
            for (auto& v : voice_)
                v.lfo.set_period (period);
        }
        dsp::ctrl::lfo::LfoModule* const lfo_arr[nbr_voices] = {&voice_[0].lfo, &voice_[1].lfo};
        // Any change the LFO block reports also realigns voice 1 below.
        if (lfo_grps_.update (lfo_arr, nbr_voices, params_, P::Param_LFO_BASE, force))
            resync = true;
    }
    if (resync)
    {
        // Voice 1 runs stereo_diff_ of a turn from voice 0, wrapped once: 0.8 + 0.25 = 1.05
        // becomes 0.05, and 0.1 - 0.25 becomes 0.85. The difference stays within -0.5 to 0.5, so
        // one wrap is enough for a phase in [0, 1).
        double phase = voice_[0].lfo.get_phase() + double (stereo_diff_);
        if (phase < 0)
            phase += 1;
        else if (phase >= 1)
            phase -= 1;
        voice_[1].lfo.set_phase (phase);
    }
}

// The voices run side by side, sample by sample: each one's stages form a long chain that
// the feedback closes from one sample to the next, and two independent chains keep the
// processor busy where one would leave it waiting.
template <int NV>
void SkoolMood::process_voices (float* const* dst, const float* const* src, int nbr_spl,
                                float fb_beg, float fb_inc) noexcept
{
    const float k_tau = dsp::poly_arg_scale;
    const float k_res = dsp::rat_arg_scale;
    const float inv_fs = inv_fs_;
    const float lamp_coef = lamp_coef_;
    float d_beg[NV];
    float d_inc[NV];
    float lamp[NV];
    float cell[NV];
    float z[NV];
    float one_m2z[NV];
    float fb_state[NV];
    // Per-sample states live in local arrays during the loop and are written back into the voices
    // after it.
    for (int c = 0; c < NV; ++c)
    {
        const Voice& v = voice_[std::size_t (c)];
        d_beg[c] = v.drive.get_beg();
        d_inc[c] = v.drive.get_inc();
        lamp[c] = v.lamp;
        cell[c] = v.cell;
        z[c] = v.z;
        one_m2z[c] = v.one_m2z;
        fb_state[c] = v.fb_state;
    }
    for (int i = 0; i < nbr_spl; ++i)
    {
        // The feedback gain ramps per sample from this sub-block's start value.
        const float g = fb_beg + float (i) * fb_inc;
        for (int c = 0; c < NV; ++c)
        {
            Voice& v = voice_[std::size_t (c)];
            const float d = d_beg[c] + float (i) * d_inc[c];
            // The lamp follows the per-sample drive through the lamp_coef_ one-pole.
            lamp[c] += (d - lamp[c]) * lamp_coef;
            cell[c] = z[c] * lamp[c] + one_m2z[c] * cell[c];
            const float w = cell[c] * k_tau;
            // The photocell time constant comes from its own state. At cell 0 this gives about
            // 0.045 s, the dark value prepare sets, and z and one_m2z then feed the next sample's
            // cell update.
            v.tau = ((0.0036670098f * w + 0.019365031f) * w + 0.044099417f) * w + 0.044954687f;
            z[c] = inv_fs / (inv_fs + v.tau);
            one_m2z[c] = 1 - 2 * z[c];
            // The stages read 25 / R every sample, R itself every fourth.
            const Voice::Resistance r = Voice::compute_resistance_terms (cell[c], k_res);
            // The count starts at each sub-block, so every sub-block, however short, refreshes the
            // coefficients at its first sample.
            if ((i & 3) == 0)
                v.update_coefs (r.num / r.den);
            // At cell 0 the resistance is 128782 / 0.257557, about 500 kilo-ohm, which makes
            // fb_scale about 5e-5.
            const float fb_scale = 25 * r.den / r.num;
            // The last stage's mix output from the previous sample, scaled by the feedback gain,
            // re-enters at the first stage.
            float s = src[c][i] + fb_state[c];
            for (auto& st : v.stage)
                s = st.process (s, fb_scale);
            fb_state[c] = v.stage.back().fb_y * g;
            dst[c][i] = transistor_curve (s);
        }
    }
    for (int c = 0; c < NV; ++c)
    {
        Voice& v = voice_[std::size_t (c)];
        v.lamp = lamp[c];
        v.cell = cell[c];
        v.z = z[c];
        v.one_m2z = one_m2z[c];
        v.fb_state = fb_state[c];
    }
}

void SkoolMood::mix_output (const piapi::ProcInfo& proc, int nbr_dst, int nbr_spl) noexcept
{
    const auto& k = dsp::mix::aligned_kernels;
    const float mix_beg = mix_.get_beg();
    const float mix_end = mix_.get_end();
    if (nbr_dst >= 2)
    {
        // left = gl ((1 - |x|) L + x R), right = gr (x L + (1 - |x|) R)
        const auto matrix = [] (float mix, float pan_l, float pan_r, float x, float m[4])
        {
            // Example: mix 0.5, centre pan (both gains 1) and crossmix 0 give m = {0.5, 0, 0,
            // 0.5}. Crossmix 0.25 gives {0.375, 0.125, 0.125, 0.375}.
            const float gl = mix * pan_l;
            const float gr = mix * pan_r;
            const float direct = 1 - std::abs (x);
            m[0] = gl * direct;
            m[1] = gr * x;
            m[2] = gl * x;
            m[3] = gr * direct;
        };
        float m_beg[4];
        float m_end[4];
        matrix (mix_beg, voice_[0].pan.get_beg(), voice_[1].pan.get_beg(), crossmix_.get_beg(),
                m_beg);
        matrix (mix_end, voice_[0].pan.get_end(), voice_[1].pan.get_end(), crossmix_.get_end(),
                m_end);
        k.copy_mat_2_2_vlrauto (proc.dst_arr[0], proc.dst_arr[1], proc.dst_arr[0], proc.dst_arr[1],
                                nbr_spl, m_beg, m_end);
    }
    else
        k.scale_1_vlrauto (proc.dst_arr[0], nbr_spl, mix_beg, mix_end);

    // The dry input, scaled by 1 - mix, is added on top; a mono input feeds both outputs.
    for (int c = 0; c < nbr_dst; ++c)
        k.mix_1_1_vlrauto (proc.dst_arr[c], proc.src_arr[std::min (c, proc.nbr_chn_in - 1)],
                           nbr_spl, 1 - mix_beg, 1 - mix_end);
}

void SkoolMood::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);
    // This runs before the ramps are sized, so a target it sets is respread over this whole block
    // by set_block_len.
    update_params (false);
    if (evt_proc_.is_clear())
        clear_buffers();

    const int nbr_src = proc.nbr_chn_in;
    // Two voices: a third destination is left alone.
    const int nbr_dst = std::min (proc.nbr_chn_out, nbr_voices);
    // An empty block, or one without channels, writes nothing, and the ramps and LFOs stay where
    // they are.
    if (nbr_spl < 1 || nbr_src < 1 || nbr_dst < 1)
        return;

    // Pan, crossmix and mix move once across the whole block because mix_output applies them in
    // one pass. The feedback ramp gets the whole block's length but is ticked per sub-block, so
    // process_voices sees its per-sample increment.
    for (auto& v : voice_)
    {
        v.pan.set_block_len (nbr_spl);
        v.pan.tick (nbr_spl);
    }
    fdbk_.set_block_len (nbr_spl);
    crossmix_.set_block_len (nbr_spl);
    crossmix_.tick (nbr_spl);
    mix_.set_block_len (nbr_spl);
    mix_.tick (nbr_spl);

    // Example: 200 samples run as sub-blocks of 64, 64, 64 and 8.
    for (int pos = 0; pos < nbr_spl; pos += max_sub_block)
    {
        const int n = std::min (max_sub_block, nbr_spl - pos);
        fdbk_.tick (n);
        float* dst[nbr_voices] = {};
        const float* src[nbr_voices] = {};
        for (int c = 0; c < nbr_dst; ++c)
        {
            // Only voices with a destination advance their LFO and drive, so with one output voice
            // 1's LFO stands still.
            Voice& v = voice_[std::size_t (c)];
            v.lfo.tick (n);
            // The length is set before the target, so the drive moves from the last sub-block's
            // end to the new LFO position over exactly n samples.
            v.drive.set_block_len (n);
            v.drive.set_target (compute_drive (float (v.lfo.get_val()), depth_, half_width_));
            v.drive.tick (n);
            dst[c] = proc.dst_arr[c] + pos;
            src[c] = proc.src_arr[std::min (c, nbr_src - 1)] + pos;
        }
        // With one destination only voice 0 is run.
        if (nbr_dst == 2)
            process_voices<2> (dst, src, n, fdbk_.get_beg(), fdbk_.get_inc());
        else
            process_voices<1> (dst, src, n, fdbk_.get_beg(), fdbk_.get_inc());
    }
    mix_output (proc, nbr_dst, nbr_spl);
}

} // namespace mfx::pi::smood
