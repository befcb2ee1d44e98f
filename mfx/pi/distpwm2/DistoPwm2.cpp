/*
 * Detects threshold crossings of a filtered input and restarts four pulse oscillators per channel
 * at them, then scales their mix by a gain derived from input and output levels. Parameter changes
 * raise one of several group flags (detection, level stage, one per voice); these all cascade into
 * param_flag_, and update_param reads only the groups that changed. process_block runs both
 * channels interleaved through a four-lane biquad, lists crossings with detect, renders audible
 * voices between crossings with render_voice, mixes them with ramped levels and ramps the gain
 * from gain_beg_ to gain_end_. Before reset, max_block_len_ is 0 and process_block writes nothing.
 */
#include "mfx/pi/distpwm2/DistoPwm2.h"

#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::distpwm2
{

namespace
{

constexpr double pi = 3.14159265358979323846;

} // namespace

void DistoPwm2::Follower::update_coefs() noexcept
{
    // The coefficient is about 1 over the time in samples: at 44.1 kHz, 1 ms gives 1/44.6, about
    // 0.0224, and 50 ms about 0.00045. The min turns a zero time into an instant follower.
    coef_atk = std::min (1.0f, 1.0f / (sample_freq * attack_time + 0.501f));
    coef_rls = std::min (1.0f, 1.0f / (sample_freq * release_time + 0.501f));
}

DistoPwm2::DistoPwm2 (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();
    dsp::mix::ensure_generic_setup();

    using D = DistoPwm2Desc;
    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, D::Param_PREFILTER, 1);
    params_.set_val_nat (desc_set, D::Param_DETECT_METHOD, 0);
    params_.set_val_nat (desc_set, D::Param_DETECT_THR, 1e-4);
    params_.set_val_nat (desc_set, D::Param_DENSITY, 1);
    params_.set_val_nat (desc_set, D::Param_SUST_LVL, 0);
    params_.set_val_nat (desc_set, D::Param_GATE_LVL, 1e-4);
    // Voice parameters sit in blocks of VoiceParam_NBR_ELT starting at Param_STD_TYPE. Only the
    // first voice starts audible, and every voice starts at 2000 Hz.
    for (int v = 0; v < nbr_voices; ++v)
    {
        const int base = D::Param_STD_TYPE + v * D::VoiceParam_NBR_ELT;
        params_.set_val_nat (desc_set, base + D::VoiceParam_TYPE, 0);
        params_.set_val_nat (desc_set, base + D::VoiceParam_LVL, (v == 0) ? 1 : 0);
        params_.set_val_nat (desc_set, base + D::VoiceParam_FREQ, 2000);
    }
    params_.set_ramp_time (D::Param_DENSITY, 0.01);
    params_.set_ramp_time (D::Param_SUST_LVL, 0.01);
    params_.set_ramp_time (D::Param_GATE_LVL, 0.01);

    // Each parameter raises its group flag and each group raises param_flag_, so update_param
    // tests one flag and then reads only the changed groups.
    for (int i = D::Param_PREFILTER; i <= D::Param_DETECT_THR; ++i)
        params_.add_observer (i, detect_grp_);
    for (int i = D::Param_DENSITY; i <= D::Param_GATE_LVL; ++i)
        params_.add_observer (i, env_grp_);
    detect_grp_.add_observer (param_flag_);
    env_grp_.add_observer (param_flag_);
    for (int v = 0; v < nbr_voices; ++v)
    {
        const int base = D::Param_STD_TYPE + v * D::VoiceParam_NBR_ELT;
        for (int k = 0; k < D::VoiceParam_NBR_ELT; ++k)
            params_.add_observer (base + k, voice_grp_[std::size_t (v)]);
        voice_grp_[std::size_t (v)].add_observer (param_flag_);
    }

    // These coefficients are for the 44.1 kHz default; reset recomputes them for the real rate.
    fol_in_.update_coefs();
    fol_out_.update_coefs();
}

double DistoPwm2::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int DistoPwm2::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_fs_ = float (1.0 / sample_freq);
    EffectFrame::reset_params (params_, sample_freq);

    // Stage 1 of both channels: 1500 Hz Butterworth low-pass.
    dsp::iir::Biquad4Simd& flt = *filter_.get();
    // Lanes 0 and 1 take this first stage for the two channels; update_prefilter fills lanes 2 and
    // 3 with the second.
    const double g = 1 / std::tan (pi * 1500 / sample_freq);
    const double sq2 = double (1.4142135f);
    const double o = 1 / (1 + g * g + sq2 * g);
    for (int lane = 0; lane < 2; ++lane)
    {
        flt.b0[lane] = float (o);
        flt.b1[lane] = float (2 * o);
        flt.b2[lane] = float (o);
        flt.a1[lane] = float (2 * (1 - g * g) * o);
        flt.a2[lane] = float ((1 + g * g - sq2 * g) * o);
    }
    // This uses the current prefilter_ at the new rate. update_param (true) below recomputes it
    // once the parameters are read.
    update_prefilter();

    max_block_len_ = std::max (max_block_len, 1);
    const int len = (max_block_len_ + 3) & ~3;
    // The length is doubled because both channels are stored interleaved.
    work_.assign (std::size_t (len) * 2, 0.0f);
    for (auto& voice : voice_arr_)
        voice.buf.assign (std::size_t (len), 0.0f);
    for (auto& chn : chn_arr_)
    {
        chn.mix.assign (std::size_t (len), 0.0f);
        chn.crossings.clear();
        // At most one crossing per sample: the list never grows while processing.
        chn.crossings.reserve (std::size_t (max_block_len_));
    }

    fol_in_.sample_freq = sample_freq_;
    fol_out_.sample_freq = sample_freq_;
    fol_in_.update_coefs();
    fol_out_.update_coefs();
    gain_end_ = 1;

    // Forces every group to be read. clear_buffers then snaps the voice ramps to their targets and
    // sets gain_beg_ to gain_end_, which is 1.
    update_param (true);
    clear_buffers();

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void DistoPwm2::update_prefilter() noexcept
{
    // Prototype (d s^2 + b s + d) / (c s^2 + e s + 1): flat for "Weak", else a band-pass
    // from 5 Hz to f.
    const double f = (prefilter_ == 2) ? 50 : 500;
    // For Weak, b = e = 2 and c = d = 1 make numerator and denominator both (s + 1)^2, a flat
    // response.
    double b = 2;
    double e = 2;
    double c = 1;
    double d = 1;
    if (prefilter_ != 0)
    {
        // Otherwise H(s) = b s / ((b s + 1)(s + 1)), with poles at f and f / b = 5 Hz and unity
        // gain between them. Mild gives b = 100 and Strong b = 10.
        b = f / 5;
        e = b + 1;
        c = b;
        d = 0;
    }
    // Bilinear transform prewarped at f. o divides through so the denominator's leading
    // coefficient is 1.
    const double g = 1 / std::tan (pi * f / double (sample_freq_));
    const double g2 = g * g;
    const double o = 1 / (1 + c * g2 + e * g);
    dsp::iir::Biquad4Simd& flt = *filter_.get();
    for (int lane = 2; lane < 4; ++lane)
    {
        flt.b0[lane] = float ((d + d * g2 + b * g) * o);
        flt.b1[lane] = float (2 * (d - d * g2) * o);
        flt.b2[lane] = float ((d + d * g2 - b * g) * o);
        flt.a1[lane] = float (2 * (1 - c * g2) * o);
        flt.a2[lane] = float ((1 + c * g2 - e * g) * o);
    }
}

void DistoPwm2::update_param (bool force) noexcept
{
    if (! (param_flag_.get_state() || force))
        return;
    param_flag_.clear();

    using D = DistoPwm2Desc;
    auto val = [this] (int index) { return params_.get_val_end_nat (index); };
    // Reads and clears a group flag. With force, every group counts as changed.
    auto take = [force] (fstb::util::NotificationFlagCascadeSingle& grp)
    {
        const bool on = force || grp.get_state();
        grp.clear();
        return on;
    };

    if (take (detect_grp_))
    {
        // The enum is rounded and clamped to 0..2, the cases update_prefilter handles.
        prefilter_ = std::clamp (int (std::lround (val (D::Param_PREFILTER))), 0, 2);
        peak_flag_ = (std::lround (val (D::Param_DETECT_METHOD)) == 1);
        thr_ = float (val (D::Param_DETECT_THR));
        update_prefilter();
    }
    if (take (env_grp_))
    {
        density_ = float (val (D::Param_DENSITY));
        sustain_ = float (val (D::Param_SUST_LVL));
        gate_ = float (val (D::Param_GATE_LVL));
    }
    for (int v = 0; v < nbr_voices; ++v)
    {
        if (! take (voice_grp_[std::size_t (v)]))
            continue;
        const int base = D::Param_STD_TYPE + v * D::VoiceParam_NBR_ELT;
        const int type = int (std::lround (val (base + D::VoiceParam_TYPE)));
        const float freq = float (val (base + D::VoiceParam_FREQ));
        // Half a period of freq in samples: 2000 Hz at 44.1 kHz gives 11.025.
        const float half_per = sample_freq_ * 0.5f / freq;
        voice_arr_[std::size_t (v)].ramp.set_target (val (base + D::VoiceParam_LVL));
        for (auto& chn : chn_arr_)
        {
            PulseVoice& osc = chn.osc[std::size_t (v)];
            osc.set_type (type);
            osc.set_period (half_per);
        }
    }
}

void DistoPwm2::clear_buffers() noexcept
{
    filter_.get()->clear_history();
    for (auto& chn : chn_arr_)
    {
        for (auto& osc : chn.osc)
            osc.set_idle();
        // Counter 0 makes the next crossing a rising one, numbered 0.
        chn.counter = 0;
        chn.prev = 0;
    }
    for (auto& voice : voice_arr_)
    {
        voice.ramp.jump_to_target();
        voice.active = false;
    }
    gain_beg_ = gain_end_;
}

void DistoPwm2::detect (Channel& chn, const float* x, int nbr_spl) noexcept
{
    chn.crossings.clear();
    const float t = thr_;
    float prev = chn.prev;
    std::uint32_t counter = chn.counter;
    for (int i = 0; i < nbr_spl; ++i)
    {
        // x is one lane of the interleaved buffer, hence the stride of 2. Even counters wait for a
        // rise to +t and odd ones for a fall to -t, so detection alternates with hysteresis.
        const float v = x[2 * i];
        float num = 0;
        float den = 0;
        bool hit = false;
        if ((counter & 1) == 0)
        {
            hit = (v >= t);
            num = v - t;
            den = v - prev;
        }
        else
        {
            hit = (v <= -t);
            num = -v - t;
            den = prev - v;
        }
        if (hit)
        {
            // A threshold change between blocks can leave the previous sample beyond the
            // threshold already: then the crossing is taken at the sample's start.
            const float frac = (den > 0) ? std::clamp (num / den, 0.0f, 0.99999f) : 0.0f;
            // frac is the part of the interval after the crossing: t 0.0001, prev -0.3 and v 0.1
            // give 0.0999 / 0.4, about 0.25. The clamp keeps it below 1.
            chn.crossings.push_back (Crossing{i, counter, frac});
            ++counter; // wraps; only its low bits count
        }
        prev = v;
    }
    // Carried over to the next block, so a crossing between two blocks is still found.
    chn.prev = prev;
    chn.counter = counter;
}

void DistoPwm2::render_voice (Channel& chn, int v, float* dst, int nbr_spl) noexcept
{
    PulseVoice& osc = chn.osc[std::size_t (v)];
    const auto& list = chn.crossings;
    const std::size_t nbr_cross = list.size();
    std::size_t ci = 0;
    int pos = 0;
    // Renders up to each crossing of voice v, then restarts the oscillator at that crossing's
    // frac, so the crossing's own sample comes from the restarted oscillator. Each pass either
    // consumes a crossing or reaches nbr_spl, so the loop ends.
    while (pos < nbr_spl)
    {
        // For Sub 1 (divider 4) only numbers with low bits 01 pass: 1, 5, 9, which is every second
        // falling crossing.
        while (ci < nbr_cross && ! is_voice_crossing (v, list[ci].number))
            ++ci;
        const int end = (ci < nbr_cross) ? list[ci].index : nbr_spl;
        osc.render (dst + pos, end - pos);
        pos = end;
        if (ci < nbr_cross)
        {
            osc.set_phase (list[ci].frac);
            ++ci;
        }
    }
}

float DistoPwm2::compute_gain (float r_in, float r_out, float d, float s, float g) noexcept
{
    // Pulls the output rms toward the input rms, floored at s and never boosted, with 1 - d as
    // exponent. d = 1 gives 1; r_in 0.01, r_out 0.1 and d 0.5 give 0.1^0.5, about 0.316.
    float gain = std::pow (std::min (1.0f, std::max (s, r_in) / r_out), 1 - d);
    // Below the gate level the gain falls by (r_in / g)^8, so half the gate level gives 1/256.
    if (g > 0 && r_in < g)
    {
        const float u = r_in / g;
        const float u2 = u * u;
        const float u4 = u2 * u2;
        gain *= u4 * u4;
    }
    // Keeps gain times r_out at or below 2.
    return std::min (gain, 2 / r_out);
}

void DistoPwm2::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl =
        std::min (EffectFrame::begin_block (evt_proc_, params_, proc), max_block_len_);
    // Parameters are read before any clear, so the cleared state uses the new targets.
    update_param (false);
    if (evt_proc_.is_clear())
        clear_buffers();
    if (nbr_spl < 1)
        return;

    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    if (nbr_chn < 1)
        return;

    // Input level.
    const bool level_on = (density_ < 1 || gate_ > 0);
    if (level_on)
    {
        const int nbr_src = proc.nbr_chn_in;
        const float inv_n = 1.0f / float (nbr_src);
        for (int i = 0; i < nbr_spl; ++i)
        {
            // A mean square over all sources. The tiny starting value keeps the levels above zero,
            // so r_out is never zero.
            float sum = 1e-30f;
            for (int c = 0; c < nbr_src; ++c)
                sum += proc.src_arr[c][i] * proc.src_arr[c][i];
            fol_in_.process (sum * inv_n);
        }
    }

    // Both channels side by side through the two filter stages (one sample of delay).
    const auto& mix = dsp::mix::aligned_kernels;
    float* work = work_.data();
    // A mono source feeds both lanes.
    const float* src_r = (nbr_chn == 2) ? proc.src_arr[1] : proc.src_arr[0];
    mix.copy_2_2i (work, proc.src_arr[0], src_r, nbr_spl);
    filter_.get()->process_block_2x2_pipelined (work, work, nbr_spl);

    for (auto& voice : voice_arr_)
    {
        voice.lvl_beg = float (voice.ramp.cur);
        voice.ramp.advance (nbr_spl);
        voice.lvl_end = float (voice.ramp.cur);
        // A voice that stays silent for the whole block is skipped: its oscillator is neither
        // rendered nor restarted at crossings.
        voice.active = (voice.lvl_beg != 0 || voice.lvl_end != 0);
    }

    for (int c = 0; c < nbr_chn; ++c)
    {
        Channel& chn = chn_arr_[std::size_t (c)];
        detect (chn, work + c, nbr_spl);
        float* dst = chn.mix.data();
        bool first = true;
        for (int v = 0; v < nbr_voices; ++v)
        {
            Voice& voice = voice_arr_[std::size_t (v)];
            if (! voice.active)
                continue;
            render_voice (chn, v, voice.buf.data(), nbr_spl);
            // The first active voice overwrites the mix and later ones add to it, each with its
            // level ramping from lvl_beg to lvl_end.
            if (first)
                mix.copy_1_1_vlrauto (dst, voice.buf.data(), nbr_spl, voice.lvl_beg, voice.lvl_end);
            else
                mix.mix_1_1_vlrauto (dst, voice.buf.data(), nbr_spl, voice.lvl_beg, voice.lvl_end);
            first = false;
        }
        if (first)
            mix.clear (dst, nbr_spl);
        mix.copy_1_1 (proc.dst_arr[c], dst, nbr_spl);
    }

    // Output gain from the input and output levels.
    if (level_on)
    {
        const float inv_n = 1.0f / float (nbr_chn);
        for (int i = 0; i < nbr_spl; ++i)
        {
            // Measured before the gain is applied, so compute_gain compares the raw voice mix with
            // the input.
            float sum = 1e-30f;
            for (int c = 0; c < nbr_chn; ++c)
                sum += proc.dst_arr[c][i] * proc.dst_arr[c][i];
            fol_out_.process (sum * inv_n);
        }
        // The followers track mean squares, so square roots give rms. Only the state at the
        // block's end sets gain_end_.
        const float r_in = std::sqrt (fol_in_.state);
        const float r_out = std::sqrt (fol_out_.state);
        gain_end_ = compute_gain (r_in, r_out, density_, sustain_, gate_);
    }
    else
    {
        gain_end_ = 1;
    }
    // After a reset event the block starts at the new gain instead of ramping from a stale one.
    if (evt_proc_.is_reset())
        gain_beg_ = gain_end_;
    if (gain_beg_ != 1 || gain_end_ != 1)
    {
        for (int c = 0; c < nbr_chn; ++c)
            mix.scale_1_vlrauto (proc.dst_arr[c], nbr_spl, gain_beg_, gain_end_);
    }
    // Copies destination 0 after scaling, so extra destinations get the same gain.
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
    gain_beg_ = gain_end_;
}

} // namespace mfx::pi::distpwm2
