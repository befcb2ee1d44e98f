/*
 * Runs a swept all-pass phaser. Each channel feeds its saturated input plus feedback through a
 * chain of first-order all-pass stages that share one coefficient, then crossfades the chain
 * output with the dry input. An LFO value maps, on a log-frequency scale between Freq min and Freq
 * max, to that coefficient, which ramps linearly over each sub-block. The coefficient is stored
 * back into the stages at the end of the host block, where the next block reads it. reset must run
 * before process_block, because it sizes scratch_ and forces every group.
 */
#include "mfx/pi/phase2/Phaser2.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mfx::pi::phase2
{

using dsp::fast_exp2;
using dsp::fast_log2;

Phaser2::Phaser2 (piapi::HostInterface& host)
    : host_ (&host), evt_proc_ (params_), log2_fmin_ (std::log2 (350.0f)),
      log2_fmax_ (std::log2 (2000.0f))
{
    EffectFrame::setup_kernels();
    const ParamDescSet& ds = desc_.use_desc_set();
    params_.init (ds);
    using P = Phaser2Desc;
    constexpr int lb = P::Param_LFO_BASE;
    params_.set_val_nat (ds, P::Param_SPEED, 1);
    params_.set_val_nat (ds, P::Param_PHASE_MIX, 0.5);
    params_.set_val_nat (ds, P::Param_FDBK_LEVEL, 0);
    params_.set_val_nat (ds, P::Param_NBR_STAGES, 2);
    params_.set_val_nat (ds, P::Param_FREQ_MIN, 320);
    params_.set_val_nat (ds, P::Param_FREQ_MAX, 2560);
    params_.set_val_nat (ds, P::Param_FDBK_SRC, 4);
    LfoParamGroups::set_defaults (params_, ds, lb, 1);

    for (int p : {P::Param_FREQ_MIN, P::Param_FREQ_MAX})
        params_.add_observer (p, grp_range_);
    for (int p : {P::Param_PHASE_MIX, P::Param_FDBK_LEVEL, P::Param_NBR_STAGES, P::Param_FDBK_SRC})
        params_.add_observer (p, grp_chain_);
    params_.add_observer (P::Param_SPEED, grp_speed_);
    // A speed change also raises the LFO group, which is the only group update_params tests before
    // touching the LFO.
    grp_speed_.add_observer (grp_lfo_);
    lfo_grps_.subscribe (params_, lb, grp_lfo_);
    for (auto* g : {&grp_range_, &grp_chain_, &grp_lfo_})
        g->add_observer (flag_);
    // Phase mix ramps over 0.01 s, so the crossfades change smoothly.
    params_.set_ramp_time (P::Param_PHASE_MIX, 0.01);

    for (auto& c : chain_)
    {
        // Reserving max_nbr_cells here lets resize_chains grow the chains on the audio thread
        // without allocating.
        c.stage_arr.reserve (max_nbr_cells);
        c.stage_arr.resize (std::size_t (nbr_cells_));
    }
}

double Phaser2::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Phaser2::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_fs_ = 1.0f / sample_freq_;
    EffectFrame::reset_params (params_, sample_freq);
    lfo_.set_sample_freq (double (sample_freq_));
    // scratch_ holds one sub-block of wet samples, rounded up to a multiple of 4.
    scratch_.assign (std::size_t ((std::max (max_block_len, 0) + 3) & ~3), 0.0f);
    grp_range_.set();
    grp_chain_.set();
    grp_speed_.set();
    lfo_grps_.set_all();
    // A forced update makes every field hold the current parameters before the first block.
    update_params (true);
    clear_buffers();
    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void Phaser2::clear_buffers() noexcept
{
    lfo_.clear_buffers();
    for (auto& c : chain_)
    {
        c.mem_x = 0;
        c.mem_fdbk = 0;
        for (auto& s : c.stage_arr)
            s.mem = 0;
    }
}

void Phaser2::set_ap_coef (float c) noexcept
{
    for (auto& ch : chain_)
        for (auto& s : ch.stage_arr)
            s.coef = c;
}

void Phaser2::set_fdbk_tap (int n) noexcept
{
    // A tap of 0 or below feeds back the saturated input; tap t feeds back the memory of stage t,
    // and the clamp keeps t within the chain.
    fdbk_src_ = std::min (n, nbr_cells_);
}

float Phaser2::ap_coef_from_freq (float f_hz) const noexcept
{
    // With t = cot(pi f / fs), the coefficient is c = (1 - t) / (1 + t): f = fs / 4 gives t = 1
    // and c = 0, and lower frequencies give negative coefficients.
    const float t = dsp::iir::approx_cot_pi (f_hz * inv_fs_);
    return (1 - t) * dsp::rcp_nr (1 + t);
}

void Phaser2::resize_chains (int nbr_cells) noexcept
{
    // Within the reserved room: appending never allocates.
    nbr_cells = std::clamp (nbr_cells, 0, max_nbr_cells);
    nbr_cells_ = nbr_cells;
    for (auto& c : chain_)
        if (int (c.stage_arr.size()) != nbr_cells)
            c.stage_arr.resize (std::size_t (nbr_cells));
}

void Phaser2::update_params (bool force) noexcept
{
    if (! flag_.get_state() && ! force)
        return;
    flag_.clear();
    using P = Phaser2Desc;
    const auto cur = [this] (int p) { return float (params_.get_val_end_nat (p)); };
    const auto tgt = [this] (int p) { return params_.get_val_tgt_nat (p); };
    if (grp_chain_.get_state() || force)
    {
        grp_chain_.clear();
        mix_ = cur (P::Param_PHASE_MIX);
        fdbk_ = cur (P::Param_FDBK_LEVEL);
        // The stages parameter counts pairs, so 2 gives 4 cells; resizing comes before setting the
        // tap, so the tap is clamped to the new length.
        resize_chains (2 * int (std::lround (tgt (P::Param_NBR_STAGES))));
        set_fdbk_tap (int (std::lround (tgt (P::Param_FDBK_SRC))));
    }
    if (grp_range_.get_state() || force)
    {
        grp_range_.clear();
        log2_fmin_ = fast_log2 (cur (P::Param_FREQ_MIN));
        log2_fmax_ = fast_log2 (cur (P::Param_FREQ_MAX));
    }
    // The LFO settings are revisited only when a speed or LFO parameter has changed.
    if (! grp_lfo_.get_state() && ! force)
        return;
    grp_lfo_.clear();
    if (grp_speed_.get_state() || force)
    {
        grp_speed_.clear();
        lfo_.set_period (1.0 / tgt (P::Param_SPEED));
    }
    lfo_grps_.update (lfo_, params_, P::Param_LFO_BASE, force);
}

void Phaser2::process_block (piapi::ProcInfo& proc) noexcept
{
    evt_proc_.handle_events (proc);
    const int nbr_spl = std::max (proc.nbr_spl, 0);
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    const auto& k = dsp::mix::aligned_kernels;
    // The ramp starts from the coefficient the previous block ended on; with no stages it starts
    // at 0.
    float coef_cur = chain_[0].stage_arr.empty() ? 0.0f : chain_[0].stage_arr[0].coef;

    for (int pos = 0; pos < nbr_spl; pos += max_sub_block)
    {
        const int n = std::min (max_sub_block, nbr_spl - pos);
        // The mix is read before the update, so the crossfade runs from the old value to the new
        // one.
        const float mix_prev = mix_;
        params_.process_block (n);
        update_params (false);
        if (pos == 0 && evt_proc_.is_clear())
            clear_buffers();
        lfo_.tick (n);
        const float v = float (lfo_.get_val());

        // An LFO value of -1 maps to Freq min and 1 maps to Freq max, linearly in octaves: for 320
        // to 2560 Hz, v = 0 gives 320 * 2^1.5, about 905 Hz.
        const float l = log2_fmin_ + (v + 1) * 0.5f * (log2_fmax_ - log2_fmin_);
        const float coef_new = ap_coef_from_freq (fast_exp2 (l));
        const float inc = (coef_new - coef_cur) / float (n);
        const int tap = fdbk_src_;
        // Up to |feedback| = loop_gain_max / sat_gain_max (0.777) the feedback stays untouched.
        const float fdbk_abs = std::abs (fdbk_);
        // With no feedback, the limit falls back to sat_gain_max.
        const float lim = (fdbk_abs > 0) ? loop_gain_max / fdbk_abs : sat_gain_max;

        for (int c = 0; c < nbr_chn; ++c)
        {
            ApChain& ch = chain_[std::size_t (c)];
            const float* src = proc.src_arr[c] + pos;
            // Each channel replays the same coefficient ramp, starting from coef_cur.
            float coef = coef_cur;
            for (int j = 0; j < n; ++j)
            {
                const float fb = contain_feedback (ch.mem_fdbk * fdbk_, lim);
                // Feedback, input and a 0.1 offset are clamped to the range -1.875 to 1.875 before
                // saturation.
                const float u = std::clamp (fb + src[j] + 0.1f, -1.875f, 1.875f);
                float s = saturate (u);
                if (! ch.stage_arr.empty())
                {
                    float prev = ch.mem_x;
                    ch.mem_x = s;
                    for (auto& st : ch.stage_arr)
                    {
                        const float y = (s - st.mem) * coef + prev;
                        prev = st.mem;
                        st.mem = y;
                        s = y;
                    }
                }
                scratch_[std::size_t (j)] = s;
                // The tap's state from this sample feeds the next one, which puts a one-sample
                // delay in the loop.
                ch.mem_fdbk = (tap > 0) ? ch.stage_arr[std::size_t (tap - 1)].mem : ch.mem_x;
                coef += inc;
            }
            // The output crossfades between dry and wet, with the wet gain going from mix_prev to
            // mix_.
            k.copy_xfade_2_1_vlrauto (proc.dst_arr[c] + pos, src, scratch_.data(), n, mix_prev,
                                      mix_);
        }
        coef_cur += float (n) * inc;
    }
    // Storing the final coefficient in every stage lets the next call read coef_cur back from the
    // first stage.
    set_ap_coef (coef_cur);
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::phase2
