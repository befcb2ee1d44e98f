/*
 * Drives two FlanchoChn channels from the host. Parameter changes flow through per-group
 * notification flags into update_param, which passes only the changed groups on to the channels.
 * process_block renders each destination in sub-blocks of at most 64 samples and cross-fades wet
 * with dry. When oversampling is on, the source is upsampled four times, processed and cross-faded
 * at that rate, then downsampled. reset prepares the lines for both rates, so toggling
 * oversampling later only re-rates them.
 */
#include "mfx/pi/flancho/Flancho.h"

#include "mfx/dsp/iir/HalfBandTables.h"
#include "mfx/dsp/mix/GenericKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::flancho
{

Flancho::Flancho (piapi::HostInterface& host)
    : host_ (&host), evt_proc_ (params_), chn_arr_ (max_nbr_chn),
      buf_rd_ (std::size_t (buf_len), 0.0f), buf_voice_ (std::size_t (buf_len), 0.0f)
{
    EffectFrame::setup_kernels();
    dsp::mix::ensure_generic_setup();

    // Designed once per process behind a thread-safe guard, shared read-only.
    const auto& hb = dsp::iir::use_half_band_light();
    for (auto& rec : chn_arr_)
    {
        // Both records share the one interpolator and the two 1024-sample scratch buffers. This
        // holds because the records are rendered one after the other within a sub-block.
        rec.chn = std::make_shared<FlanchoChn> (interp_hermite_, buf_rd_.data(), buf_len,
                                                buf_voice_.data(), buf_len);
        rec.chn->set_phase_offset (0);
        rec.us.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        rec.ds.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
    }

    using P = FlanchoDesc;
    const ParamDescSet& ds = desc_.use_desc_set();
    params_.init (ds);
    params_.set_val_nat (ds, P::Param_SPEED, 0.5);
    params_.set_val_nat (ds, P::Param_DEPTH, 0.5);
    params_.set_val_nat (ds, P::Param_DELAY, 0.004);
    params_.set_val_nat (ds, P::Param_FDBK, 0);
    params_.set_val_nat (ds, P::Param_WF_TYPE, 0);
    params_.set_val_nat (ds, P::Param_WF_SHAPE, 0);
    params_.set_val_nat (ds, P::Param_NBR_VOICES, 1);
    params_.set_val_nat (ds, P::Param_PHASE_SET, 0);
    params_.set_val_nat (ds, P::Param_MIX, 0.5);
    params_.set_val_nat (ds, P::Param_MIX_MODE, 0);
    params_.set_val_nat (ds, P::Param_OVRSPL, 0);

    params_.add_observer (P::Param_DEPTH, grp_depth_fdbk_);
    params_.add_observer (P::Param_FDBK, grp_depth_fdbk_);
    params_.add_observer (P::Param_WF_TYPE, grp_wf_);
    params_.add_observer (P::Param_WF_SHAPE, grp_wf_);
    params_.add_observer (P::Param_SPEED, grp_speed_);
    params_.add_observer (P::Param_DELAY, grp_delay_);
    params_.add_observer (P::Param_NBR_VOICES, grp_voices_);
    params_.add_observer (P::Param_PHASE_SET, grp_phase_set_);
    params_.add_observer (P::Param_MIX, grp_mix_);
    params_.add_observer (P::Param_MIX_MODE, grp_mix_);
    params_.add_observer (P::Param_OVRSPL, grp_ovrspl_);
    // Each group also raises param_flag_, so update_param can return at once when no parameter
    // moved.
    for (auto* g : {&grp_depth_fdbk_, &grp_wf_, &grp_speed_, &grp_delay_, &grp_voices_,
                    &grp_phase_set_, &grp_mix_, &grp_ovrspl_})
        g->add_observer (param_flag_);
}

double Flancho::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Flancho::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = sample_freq;
    EffectFrame::reset_params (params_, sample_freq);

    // Sub-blocks never exceed 64 samples, whatever the block length.
    (void)max_block_len;
    // 4 * 64 = 256 samples, one sub-block at the oversampled rate.
    buf_ovr_in_.assign (std::size_t (4 * max_sub_block), 0.0f);
    buf_ovr_wet_.assign (std::size_t (4 * max_sub_block), 0.0f);

    grp_depth_fdbk_.set();
    grp_wf_.set();
    grp_speed_.set();
    grp_delay_.set();
    grp_voices_.set();
    grp_phase_set_.set();

    // The four-times rate first, so the lines already hold the room oversampling needs and
    // switching it on later allocates nothing.
    for (auto& rec : chn_arr_)
    {
        rec.chn->set_sample_freq (4 * sample_freq, true, interp_lerp_);
        rec.chn->set_sample_freq (sample_freq, false, interp_hermite_);
    }
    // These now match the plain-rate lines set just above. The forced update_param below re-rates
    // the lines to four times if the parameter asks for it.
    nbr_chn_in_ = 0;
    nbr_chn_out_ = 0;
    ovrspl_flag_ = false;
    ovrspl_ratio_ = 1;

    update_param (true);
    // Called after update_param, so each reader restarts at the delay the new settings give.
    clear_buffers();
    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void Flancho::update_param (bool force) noexcept
{
    if (! param_flag_.get_state() && ! force)
        return;
    param_flag_.clear();

    using P = FlanchoDesc;
    // Target values, so the channels receive the value each parameter is heading to.
    const auto val = [this] (int p) { return params_.get_val_tgt_nat (p); };
    // Reads and clears one group's flag; with force, every group counts as changed.
    const auto take = [force] (fstb::util::NotificationFlagCascadeSingle& g)
    {
        const bool on = g.get_state() || force;
        g.clear();
        return on;
    };

    if (take (grp_ovrspl_))
    {
        const bool on = (val (P::Param_OVRSPL) >= 0.5);
        // Only an actual switch re-rates the lines. For example, switching on turns 44100 Hz into
        // 176400 Hz with the linear interpolator.
        if (on != ovrspl_flag_)
        {
            ovrspl_flag_ = on;
            ovrspl_ratio_ = on ? 4 : 1;
            const float fs = float (sample_freq_) * float (ovrspl_ratio_);
            auto& interp = on ? static_cast<dsp::rspl::InterpolatorInterface&> (interp_lerp_)
                              : static_cast<dsp::rspl::InterpolatorInterface&> (interp_hermite_);
            // Within the room reset prepared: no allocation here.
            for (auto& rec : chn_arr_)
                rec.chn->set_sample_freq (double (fs), true, interp);
        }
    }
    if (take (grp_speed_))
    {
        const double hz = val (P::Param_SPEED);
        for (auto& rec : chn_arr_)
            rec.chn->set_speed (hz);
    }
    if (take (grp_delay_))
    {
        const double t = val (P::Param_DELAY);
        for (auto& rec : chn_arr_)
            rec.chn->set_delay (t);
    }
    if (take (grp_depth_fdbk_))
    {
        const double depth = val (P::Param_DEPTH);
        const double fdbk = val (P::Param_FDBK);
        chn_arr_[0].chn->set_depth (depth);
        // The second record sweeps with three quarters of the depth; for example, 0.5 becomes
        // 0.375.
        chn_arr_[1].chn->set_depth (0.75 * depth);
        for (auto& rec : chn_arr_)
            rec.chn->set_feedback (fdbk);
    }
    if (take (grp_wf_))
    {
        // Rounded to the nearest waveform index; for example, 2.6 gives 3.
        const int wf = int (std::lround (val (P::Param_WF_TYPE)));
        const double shape = val (P::Param_WF_SHAPE);
        for (auto& rec : chn_arr_)
        {
            rec.chn->set_waveform (wf);
            rec.chn->set_shape (shape);
        }
    }
    if (take (grp_voices_))
    {
        const int n = int (std::lround (val (P::Param_NBR_VOICES)));
        for (auto& rec : chn_arr_)
            rec.chn->set_nbr_voices (n);
    }
    if (take (grp_phase_set_))
    {
        // A full period of 1 is held at 0.999.
        const double p = std::min (0.999, val (P::Param_PHASE_SET));
        for (auto& rec : chn_arr_)
            rec.chn->set_phase_set (p);
    }
    if (take (grp_mix_))
    {
        mix_ = float (val (P::Param_MIX));
        sub_flag_ = (val (P::Param_MIX_MODE) >= 0.5);
        for (auto& rec : chn_arr_)
            rec.chn->set_mix_mode (sub_flag_);
    }
}

void Flancho::clear_buffers() noexcept
{
    for (auto& rec : chn_arr_)
    {
        rec.chn->clear_buffers();
        rec.us.clear_buffers();
        rec.ds.clear_buffers();
    }
}

void Flancho::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = std::max (proc.nbr_spl, 0);
    const int nbr_src = std::max (proc.nbr_chn_in, 0);
    // Without a source there is nothing to render from.
    const int nbr_dst = (nbr_src > 0) ? std::clamp (proc.nbr_chn_out, 0, max_nbr_chn) : 0;

    if (nbr_dst != nbr_chn_out_)
    {
        for (int i = 0; i < nbr_dst; ++i)
            chn_arr_[std::size_t (i)].chn->set_phase_offset (
                (nbr_dst < 2) ? 0.0 : i * 0.25 / (nbr_dst - 1));
    }
    nbr_chn_out_ = nbr_dst;
    nbr_chn_in_ = nbr_src;

    evt_proc_.handle_events (proc);

    const auto& kern = dsp::mix::generic_kernels;
    float* const w_in = buf_ovr_in_.data();
    float* const w_wet = buf_ovr_wet_.data();
    for (int pos = 0; pos < nbr_spl; pos += max_sub_block)
    {
        const int len = std::min (max_sub_block, nbr_spl - pos);
        // Taken before update_param, so a new mix value ramps from the old one across this
        // sub-block.
        const float mix0 = mix_;
        params_.process_block (len);
        update_param (false);
        // Only on the first sub-block, once the event processor reports a clear.
        if (pos == 0 && evt_proc_.is_clear())
            clear_buffers();

        int src_up = -1; // source whose upsampled form w_in holds
        for (int c = 0; c < nbr_dst; ++c)
        {
            ChnRecord& rec = chn_arr_[std::size_t (c)];
            // With 1 or 2 sources and 2 destinations, both records read source 0. Only with more
            // sources than destinations does record c read source c, for example 3 sources and 2
            // destinations.
            const int s = (nbr_src > nbr_dst) ? c : 0;
            const float* src = proc.src_arr[s] + pos;
            float* dst = proc.dst_arr[c] + pos;
            if (! ovrspl_flag_)
            {
                rec.chn->process_block (dst, src, len);
                // Cross-fades the wet dst with the dry src in place, with the amount ramping from
                // mix0 to mix_.
                kern.copy_xfade_2_1_vlrauto (dst, src, dst, len, mix0, mix_);
            }
            else
            {
                const int len4 = len * 4;
                // Records that read the same source reuse w_in, so each source is upsampled once
                // per sub-block.
                if (s != src_up)
                {
                    rec.us.process_block (w_in, src, len);
                    src_up = s;
                }
                // len4 is at most 256 samples, the size reset gave both scratch buffers.
                rec.chn->process_block (w_wet, w_in, len4);
                kern.copy_xfade_2_1_vlrauto (w_wet, w_in, w_wet, len4, mix0, mix_);
                // Brings the cross-faded signal back to len samples at the host rate.
                rec.ds.process_block (dst, w_wet, len);
            }
        }
    }
    // Destinations past nbr_dst are handed to copy_extra_dst; with no source, nothing is written.
    if (nbr_dst > 0)
        EffectFrame::copy_extra_dst (proc, nbr_dst, nbr_spl);
}

} // namespace mfx::pi::flancho
