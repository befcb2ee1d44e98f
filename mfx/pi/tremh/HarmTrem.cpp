/*
 * Runs a harmonic tremolo. Each input is split by a one-pole low-pass into a low band and the
 * remainder, and the two bands are scaled by tremolo gains driven by the LFO value and its
 * negation, so they can swing in opposite phase. Parameters raise grouped flags under one flag_,
 * and update_params reads only the groups that changed. Gains are ramped from the block's start to
 * its end through chunks sized to the band buffers that reset allocates, so reset must run before
 * process_block.
 */
#include "mfx/pi/tremh/HarmTrem.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/pi/trem1/gain_curve.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>

namespace mfx::pi::tremh
{

HarmTrem::HarmTrem (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();
    const ParamDescSet& ds = desc_.use_desc_set();
    params_.init (ds);
    using P = HarmTremDesc;
    constexpr int lb = P::Param_LFO_BASE;
    params_.set_val_nat (ds, P::Param_SPEED, 5);
    params_.set_val_nat (ds, P::Param_AMOUNT, 1);
    params_.set_val_nat (ds, P::Param_BASS, 1);
    params_.set_val_nat (ds, P::Param_TREBLE, -1);
    params_.set_val_nat (ds, P::Param_CUTOFF_FREQ, 1500);
    params_.set_val_nat (ds, P::Param_GAIN_SAT, 0.75);
    params_.set_val_nat (ds, P::Param_BIAS, 0);
    params_.set_val_nat (ds, P::Param_TONE, 0);
    params_.set_val_nat (ds, P::Param_STEREO, 0);
    LfoParamGroups::set_defaults (params_, ds, lb, 0);

    for (int p : {P::Param_AMOUNT, P::Param_GAIN_SAT, P::Param_BIAS})
        params_.add_observer (p, grp_level_);
    for (int p :
         {P::Param_BASS, P::Param_TREBLE, P::Param_CUTOFF_FREQ, P::Param_TONE, P::Param_STEREO})
        params_.add_observer (p, grp_tone_);
    params_.add_observer (P::Param_SPEED, grp_speed_);
    // Speed changes reach flag_ through grp_lfo_, so update_params looks at grp_speed_ only when
    // grp_lfo_ is set.
    grp_speed_.add_observer (grp_lfo_);
    lfo_grps_.subscribe (params_, lb, grp_lfo_);
    for (auto* g : {&grp_level_, &grp_tone_, &grp_lfo_})
        g->add_observer (flag_);
    // Speed and cutoff are not smoothed; a cutoff change recomputes the crossover at the start of
    // a block.
    for (int p : {P::Param_AMOUNT, P::Param_BASS, P::Param_TREBLE, P::Param_GAIN_SAT, P::Param_BIAS,
                  P::Param_TONE, P::Param_STEREO})
        params_.set_ramp_time (p, 0.01);
}

double HarmTrem::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int HarmTrem::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_fs_ = 1.0f / sample_freq_;
    EffectFrame::reset_params (params_, sample_freq);
    lfo_.set_sample_freq (double (sample_freq_));
    update_xover();
    for (auto& b : band_)
        b.assign (std::size_t ((std::max (max_block_len, 1) + 3) & ~3), 0.0f);
    grp_level_.set();
    grp_tone_.set();
    grp_speed_.set();
    lfo_grps_.set_all();
    update_params (true);
    clear_buffers();
    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void HarmTrem::clear_buffers() noexcept
{
    lfo_.clear_buffers();
    for (auto& x : xover_)
    {
        x.x1 = 0;
        x.y1 = 0;
    }
}

void HarmTrem::update_xover() noexcept
{
    // The DC gain is 2/(1+k) divided by (1 + (1-k)/(1+k)) = 1, and b0 = b1 gives 0 at Nyquist, for
    // any k. So the high band runs from 0 at DC to the whole input at Nyquist.
    const float k = dsp::iir::approx_cot_pi (cutoff_ * inv_fs_);
    const float inv = dsp::rcp_nr (1 + k);
    for (auto& x : xover_)
    {
        x.b0 = inv;
        x.b1 = inv;
        x.a1 = (1 - k) * inv;
    }
}

void HarmTrem::update_params (bool force) noexcept
{
    if (! flag_.get_state() && ! force)
        return;
    flag_.clear();
    using P = HarmTremDesc;
    // End-of-block values are used, so the gains computed from gp_ match where the smoothed
    // parameters stand after this block.
    const auto cur = [this] (int p) { return float (params_.get_val_end_nat (p)); };
    if (grp_level_.get_state() || force)
    {
        grp_level_.clear();
        gp_.amount = cur (P::Param_AMOUNT);
        gp_.gain_sat = cur (P::Param_GAIN_SAT);
        gp_.bias = cur (P::Param_BIAS);
    }
    if (grp_tone_.get_state() || force)
    {
        grp_tone_.clear();
        gp_.bass = cur (P::Param_BASS);
        gp_.treble = cur (P::Param_TREBLE);
        cutoff_ = cur (P::Param_CUTOFF_FREQ);
        gp_.tone = cur (P::Param_TONE);
        gp_.stereo = cur (P::Param_STEREO);
        update_xover();
    }
    if (! grp_lfo_.get_state() && ! force)
        return;
    grp_lfo_.clear();
    if (grp_speed_.get_state() || force)
    {
        grp_speed_.clear();
        // Speed uses the unsmoothed target; for example, 5 Hz gives a period of 0.2.
        lfo_.set_period (1.0 / params_.get_val_tgt_nat (P::Param_SPEED));
    }
    lfo_grps_.update (lfo_, params_, P::Param_LFO_BASE, force);
}

BandGains HarmTrem::compute_gains (float l, const GainParams& p) noexcept
{
    const float ga = trem1::gain_curve (l, p.amount, p.bias, p.gain_sat);
    const float gb = trem1::gain_curve (-l, p.amount, p.bias, p.gain_sat);
    // Stereo 0 keeps fa = ga and fb = gb, stereo 1 swaps them so channel 1 runs opposite to
    // channel 0, and 0.5 gives both the mean.
    const float fa = ga + (gb - ga) * p.stereo;
    const float fb = gb + (ga - gb) * p.stereo;

    // Smooth step down from 1 at 0 to 0 at 1.
    const auto s = [] (float x) { return 1 - x * x * (3 - 2 * x); };
    const float bp = std::max (p.bass, 0.0f);
    const float bn = std::max (-p.bass, 0.0f);
    const float tp = std::max (p.treble, 0.0f);
    const float tn = std::max (-p.treble, 0.0f);
    const float low_tone = s (std::max (p.tone, 0.0f));
    const float high_tone = s (std::max (-p.tone, 0.0f));

    BandGains g;
    // Positive bass follows ga and negative bass follows gb, with the remaining share held at 1;
    // bass 0.5 gives 0.5 ga + 0.5. Positive tone fades the low band (0.5 halves it), and negative
    // tone fades the high band.
    g.low[0] = (ga * bp + gb * bn + 1 - bp - bn) * low_tone;
    g.high[0] = (ga * tp + gb * tn + 1 - tp - tn) * high_tone;
    g.low[1] = (fa * bp + fb * bn + 1 - bp - bn) * low_tone;
    g.high[1] = (fa * tp + fb * tn + 1 - tp - tn) * high_tone;
    return g;
}

void HarmTrem::split (int chn, const float* src, int nbr_spl) noexcept
{
    OnePole& x = xover_[std::size_t (chn)];
    float* low = band_[0].data();
    float* high = band_[1].data();
    const float b0 = x.b0;
    const float b1 = x.b1;
    const float a1 = x.a1;
    float x1 = x.x1;
    float y1 = x.y1;
    for (int i = 0; i < nbr_spl; ++i)
    {
        const float in = src[i];
        const float y = b0 * in + b1 * x1 - a1 * y1;
        x1 = in;
        y1 = y;
        low[i] = y;
        // The bands sum back to the input. Filter state carries over per channel, but band_ is
        // shared and must be consumed before the next split.
        high[i] = in - y;
    }
    x.x1 = x1;
    x.y1 = y1;
}

void HarmTrem::process_block (piapi::ProcInfo& proc) noexcept
{
    evt_proc_.handle_events (proc);
    const float l0 = float (lfo_.get_val());
    const GainParams gp0 = gp_;

    const int nbr_spl = std::max (proc.nbr_spl, 0);
    if (nbr_spl > 0)
        params_.process_block (nbr_spl);
    update_params (false);
    if (evt_proc_.is_clear())
        clear_buffers();
    lfo_.tick (nbr_spl);
    const float l1 = float (lfo_.get_val());

    const BandGains g0 = compute_gains (l0, gp0);
    const BandGains g1 = compute_gains (l1, gp_);

    const int nbr_src = proc.nbr_chn_in;
    const int nbr_dst = proc.nbr_chn_out;
    if (nbr_spl < 1 || nbr_src < 1 || nbr_dst < 1)
        return;
    // Each destination its own source and crossover when there are enough sources; otherwise
    // all of them are made from source 0, split once.
    const bool own_src = (nbr_src >= nbr_dst);
    // With too few sources, for example one in and two out, source 0 is split once per chunk and
    // every destination reuses its bands. Destination 0 takes gain set 0 and all others take set
    // 1. With their own sources, only the first two destinations are written.
    const int nbr_proc = own_src ? std::min (nbr_dst, max_nbr_chn) : nbr_dst;
    const auto& k = dsp::mix::aligned_kernels;
    const int chunk = int (band_[0].size());
    const float inv_n = 1.0f / float (nbr_spl);
    // Gains at position p of the block, on the block-long linear ramp.
    const auto at = [&] (float beg, float end, int p)
    { return (p == 0) ? beg : ((p == nbr_spl) ? end : beg + (end - beg) * float (p) * inv_n); };

    // at() returns exact endpoints. For 256 samples in chunks of 128, the first chunk ramps from
    // beg to the midpoint and the second from there to end.
    for (int pos = 0; pos < nbr_spl; pos += chunk)
    {
        const int n = std::min (chunk, nbr_spl - pos);
        for (int d = 0; d < nbr_proc; ++d)
        {
            if (own_src || d == 0)
                split (own_src ? d : 0, proc.src_arr[own_src ? d : 0] + pos, n);
            const std::size_t v = (d == 0) ? 0 : 1;
            float* dst = proc.dst_arr[d] + pos;
            // The copy writes the low band first, so the mix then adds the high band on top.
            k.copy_1_1_vlrauto (dst, band_[0].data(), n, at (g0.low[v], g1.low[v], pos),
                                at (g0.low[v], g1.low[v], pos + n));
            k.mix_1_1_vlrauto (dst, band_[1].data(), n, at (g0.high[v], g1.high[v], pos),
                               at (g0.high[v], g1.high[v], pos + n));
        }
    }
}

} // namespace mfx::pi::tremh
