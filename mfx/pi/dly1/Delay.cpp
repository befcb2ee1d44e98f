/*
 * Runs a two-line feedback delay. Host events update the parameter set. Each parameter raises one
 * of four group flags (filter, level, time, link), and every group raises param_flag_, so
 * update_param() recomputes only what changed and hands it to the two DelayChn lines and the gain
 * ramps. process_block() cuts the block into 64-sample steps while parameters move, and into
 * chunks no longer than either line allows. render_chunk() reads both delayed taps, cross-feeds
 * them, writes input plus feedback back into the lines and mixes the dry and delayed signals into
 * the outputs. reset() sets the rate everywhere and clears the lines.
 */
#include "mfx/pi/dly1/Delay.h"

#include "mfx/dsp/mix/GenericKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dly1
{

namespace
{

// 2^w from the integer part and a quadratic on the fraction (exact at whole numbers).
double approx_exp2 (double w) noexcept
{
    // The quadratic on the fraction gives 1 at f 0 and 2 at f 1, so the result stays continuous
    // across whole numbers: w 10.5 gives 1024 x 1.4167 = 1450.7 against 1448.2.
    const double i = std::floor (w);
    const double f = w - i;
    return std::ldexp (1 + f * (2.0 / 3 + f / 3), int (i));
}

} // namespace

Delay::Delay (piapi::HostInterface& host)
    : host_ (&host), evt_proc_ (params_), buf_tmp_ (std::size_t (buf_len), 0.0f)
{
    EffectFrame::setup_kernels();
    dsp::mix::ensure_generic_setup();

    using P = DelayDesc;
    const ParamDescSet& ds = desc_.use_desc_set();
    params_.init (ds);
    params_.set_val_nat (ds, P::Param_MIX_IN, 1);
    params_.set_val_nat (ds, P::Param_MIX_DLY, 0.5);
    params_.set_val_nat (ds, P::Param_TIME_L, 0.375);
    params_.set_val_nat (ds, P::Param_FDBK_L, 0.5);
    params_.set_val_nat (ds, P::Param_FLT_L, 0);
    params_.set_val_nat (ds, P::Param_LINK, 1);
    params_.set_val_nat (ds, P::Param_TIME_R, 0.375);
    params_.set_val_nat (ds, P::Param_FDBK_R, 0.5);
    params_.set_val_nat (ds, P::Param_FLT_R, 0);
    params_.set_val_nat (ds, P::Param_PINGPONG, 0);

    for (int p : {P::Param_FLT_L, P::Param_FLT_R})
        params_.add_observer (p, grp_filter_);
    for (int p :
         {P::Param_MIX_IN, P::Param_MIX_DLY, P::Param_FDBK_L, P::Param_FDBK_R, P::Param_PINGPONG})
        params_.add_observer (p, grp_level_);
    for (int p : {P::Param_TIME_L, P::Param_TIME_R})
        params_.add_observer (p, grp_time_);
    params_.add_observer (P::Param_LINK, grp_link_);
    for (auto* g : {&grp_filter_, &grp_level_, &grp_time_, &grp_link_})
        g->add_observer (param_flag_);

    for (auto& r : ramp_arr_)
        r.set_time (ramp_time);

    for (auto& b : buf_tap_arr_)
        b.assign (std::size_t (buf_len), 0.0f);
    for (auto& c : chn_arr_)
    {
        // Both channels share interp_ and the buf_len-sample buf_tmp_ as scratch, so no chunk
        // passed to them exceeds buf_len.
        c = std::make_shared<DelayChn>();
        c->set_interpolator (interp_, buf_tmp_.data(), buf_len);
    }
}

double Delay::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Delay::reset (double sample_freq, int /*max_block_len*/, int& latency)
{
    latency = 0;
    sample_freq_ = sample_freq;
    // Rates reach the ramps and lines before update_param(true), because set_band() designs the
    // filter from the channel's rate and set_sample_freq() does not redesign it.
    EffectFrame::reset_params (params_, sample_freq);
    for (auto& r : ramp_arr_)
        r.set_sample_freq (sample_freq);
    for (auto& c : chn_arr_)
        c->set_sample_freq (sample_freq);
    update_param (true);
    clear_buffers();
    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void Delay::compute_band (double& hp, double& lp, double m, double sample_freq) noexcept
{
    // t keeps the ends at full reach: m ±1 gives t ±1, and m 0.5 gives t 0.2656 and hp about 71.8
    // Hz. Below -0.1, lp sweeps exponentially from 20 Hz to 20480 Hz, then rises linearly to
    // lp_max at 0. Above 0, hp rises linearly from 5 Hz to 20 Hz by 0.1, then exponentially to
    // 20480 Hz at 1.
    const auto t = double (float (0.5 * m * (1 + m * m * m * m)));
    const double lp_max = 0.48 * sample_freq;
    hp = 5;
    lp = lp_max;
    if (t < -0.1)
        lp = 20 * approx_exp2 (10 * (t + 1) / 0.9);
    else if (t < 0)
        lp = 20480 + (lp_max - 20480) * (t + 0.1) / 0.1;
    else if (t < 0.1)
        hp = 5 + 15 * t / 0.1;
    else
        hp = 20 * approx_exp2 (10 * (t - 0.1) / 0.9);

    // Below about 42.7 kHz the upper corners pass 0.48 x the rate, where the bilinear
    // transform folds them over and the loop filter stops being a band filter.
    lp = std::min (lp, lp_max);
    // At 32 kHz lp_max is 15360 Hz, so t 1 asks hp for 20480 Hz and gets 15360 Hz, never above lp.
    hp = std::min (hp, lp);
}

void Delay::update_param (bool force) noexcept
{
    if (! param_flag_.get_state() && ! force)
        return;
    param_flag_.clear();

    using P = DelayDesc;
    const auto val = [this] (int p) { return params_.get_val_tgt_nat (p); };
    // take() clears a group flag as it reads it; force makes every group count as changed.
    const auto take = [force] (fstb::util::NotificationFlagCascadeSingle& g)
    {
        const bool on = g.get_state() || force;
        g.clear();
        return on;
    };

    // The link goes first because it changes which parameters feed the right line, so it raises
    // the three other groups to be recomputed in this same call.
    if (take (grp_link_))
    {
        link_flag_ = (val (P::Param_LINK) >= 0.5);
        grp_filter_.set();
        grp_level_.set();
        grp_time_.set();
    }
    if (take (grp_filter_))
    {
        for (int c = 0; c < max_nbr_chn; ++c)
        {
            const double m = val ((c == 0 || link_flag_) ? P::Param_FLT_L : P::Param_FLT_R);
            double hp = 5;
            double lp = 20000;
            compute_band (hp, lp, m, sample_freq_);
            chn_arr_[std::size_t (c)]->set_band (hp, lp);
        }
    }
    if (take (grp_level_))
    {
        const double fdbk_l = val (P::Param_FDBK_L);
        const double fdbk_r = link_flag_ ? fdbk_l : val (P::Param_FDBK_R);
        ramp_arr_[Ramp_FDBK_L].set_target (double (float (fdbk_l)));
        ramp_arr_[Ramp_FDBK_R].set_target (double (float (fdbk_r)));
        ramp_arr_[Ramp_PINGPONG].set_target (double (float (val (P::Param_PINGPONG))));
        ramp_arr_[Ramp_MIX_IN].set_target (double (float (val (P::Param_MIX_IN))));
        ramp_arr_[Ramp_MIX_DLY].set_target (double (float (val (P::Param_MIX_DLY))));
    }
    if (take (grp_time_))
    {
        time_l_ = float (val (P::Param_TIME_L));
        time_r_ = float (val (P::Param_TIME_R));
        chn_arr_[0]->set_delay_time (double (time_l_));
        chn_arr_[1]->set_delay_time (double (link_flag_ ? time_l_ : time_r_));
    }
}

void Delay::clear_buffers() noexcept
{
    for (auto& r : ramp_arr_)
        r.jump_to_target();
    for (auto& c : chn_arr_)
        c->clear_buffers();
}

void Delay::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = std::max (proc.nbr_spl, 0);
    const int nbr_dst = std::max (proc.nbr_chn_out, 0);
    // A change in the output count switches render_chunk() between its mixes, so everything is
    // recomputed and the lines are emptied.
    if (nbr_dst != nbr_chn_out_)
    {
        nbr_chn_out_ = nbr_dst;
        update_param (true);
        clear_buffers();
    }
    nbr_chn_in_ = std::max (proc.nbr_chn_in, 0);
    evt_proc_.handle_events (proc);

    // Without a source or a destination there is nothing to read or to render into.
    if (nbr_chn_in_ == 0 || nbr_dst == 0)
        return;

    bool clear_flag = evt_proc_.is_clear();
    for (int pos = 0; pos < nbr_spl;)
    {
        int span = nbr_spl - pos;
        // While parameters move, steps of at most 64 samples let the smoothed values advance and
        // reach the lines and ramps between steps; otherwise the rest of the block goes at once.
        if (param_flag_.get_state())
        {
            span = std::min (span, max_sub_block);
            params_.process_block (span);
            update_param (false);
        }
        // Once per block, after the first update, also in a block that changes no parameter:
        // a clear request (a transport jump) must silence the tails whatever else happens.
        if (clear_flag)
        {
            clear_buffers();
            clear_flag = false;
        }
        for (int done = 0; done < span;)
        {
            // Each chunk is bounded by the shorter line limit and the scratch length, with a floor
            // of 1 so the loop always advances; this way a read never needs samples still to be
            // written.
            const int lim =
                std::min (chn_arr_[0]->get_max_block_len(), chn_arr_[1]->get_max_block_len());
            const int n = std::min ({span - done, buf_len, std::max (lim, 1)});
            render_chunk (proc, pos + done, n);
            done += n;
        }
        pos += span;
    }
}

void Delay::render_chunk (piapi::ProcInfo& proc, int pos, int nbr_spl) noexcept
{
    const auto& kern = dsp::mix::generic_kernels;

    // r0 and r1 hold each ramp's value at the start and end of the chunk; the gains ramp between
    // them across the chunk.
    float r0[Ramp_NBR_ELT];
    float r1[Ramp_NBR_ELT];
    for (int r = 0; r < Ramp_NBR_ELT; ++r)
    {
        ParamRamp& ramp = ramp_arr_[std::size_t (r)];
        r0[r] = float (ramp.cur);
        ramp.advance (nbr_spl);
        r1[r] = float (ramp.cur);
    }

    const int nbr_src = nbr_chn_in_;
    const int nbr_dst = nbr_chn_out_;
    // Missing input channels fall back to channel 0, so a mono input feeds both lines.
    const auto src_of = [&proc, nbr_src, pos] (int c)
    { return proc.src_arr[(c < nbr_src) ? c : 0] + pos; };
    float* const tap0 = buf_tap_arr_[0].data();
    float* const tap1 = buf_tap_arr_[1].data();

    // One destination with the link on: both lines would carry the same signal, so the
    // left one stands for both at half the level.
    if (nbr_dst == 1 && link_flag_)
    {
        chn_arr_[0]->read_block (tap0, nbr_spl);
        chn_arr_[0]->write_block (src_of (0), tap0, r0[Ramp_FDBK_L], r1[Ramp_FDBK_L], nbr_spl);
        float* const d = proc.dst_arr[0] + pos;
        kern.copy_1_1_vlrauto (d, src_of (0), nbr_spl, r0[Ramp_MIX_IN], r1[Ramp_MIX_IN]);
        kern.mix_1_1_vlrauto (d, tap0, nbr_spl, 0.5f * r0[Ramp_MIX_DLY], 0.5f * r1[Ramp_MIX_DLY]);
        return;
    }

    chn_arr_[0]->read_block (tap0, nbr_spl);
    chn_arr_[1]->read_block (tap1, nbr_spl);

    // The symmetric matrix cross-feeds the taps in place: p 0 leaves them as they are, p 1 swaps
    // them, and p 0.5 gives both their mean. The crossed taps then go both into the feedback and
    // to the outputs.
    const float p0 = r0[Ramp_PINGPONG];
    const float p1 = r1[Ramp_PINGPONG];
    const float mat_beg[4] = {1 - p0, p0, p0, 1 - p0};
    const float mat_end[4] = {1 - p1, p1, p1, 1 - p1};
    kern.copy_mat_2_2_vlrauto (tap0, tap1, tap0, tap1, nbr_spl, mat_beg, mat_end);

    const float* const src0 = src_of (0);
    const float* const src1 = src_of (1);
    chn_arr_[0]->write_block (src0, tap0, r0[Ramp_FDBK_L], r1[Ramp_FDBK_L], nbr_spl);
    chn_arr_[1]->write_block (src1, tap1, r0[Ramp_FDBK_R], r1[Ramp_FDBK_R], nbr_spl);

    if (nbr_dst == 2)
    {
        float* const d0 = proc.dst_arr[0] + pos;
        float* const d1 = proc.dst_arr[1] + pos;
        kern.copy_2_2_vlrauto (d0, d1, src0, src1, nbr_spl, r0[Ramp_MIX_IN], r1[Ramp_MIX_IN]);
        kern.mix_2_2_vlrauto (d0, d1, tap0, tap1, nbr_spl, r0[Ramp_MIX_DLY], r1[Ramp_MIX_DLY]);
        return;
    }

    // One unlinked destination, or more than two: each destination gets its own dry input, and
    // destination 0 gets the left tap. The right tap goes to destination 1, or also to destination
    // 0 when there is only one; any further destinations stay dry.
    for (int c = 0; c < nbr_dst; ++c)
        kern.copy_1_1_vlrauto (proc.dst_arr[c] + pos, src_of (c), nbr_spl, r0[Ramp_MIX_IN],
                               r1[Ramp_MIX_IN]);
    float* const d1 = proc.dst_arr[(nbr_dst > 1) ? 1 : 0] + pos;
    kern.mix_1_1_vlrauto (proc.dst_arr[0] + pos, tap0, nbr_spl, r0[Ramp_MIX_DLY], r1[Ramp_MIX_DLY]);
    kern.mix_1_1_vlrauto (d1, tap1, nbr_spl, r0[Ramp_MIX_DLY], r1[Ramp_MIX_DLY]);
}

} // namespace mfx::pi::dly1
