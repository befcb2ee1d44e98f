/*
 * Runs a four-pole ladder at four times the sample rate on up to two channels: each main input is
 * upsampled, filtered, DC-blocked and downsampled, and an optional side chain is upsampled
 * alongside it as cutoff modulation. Parameter changes raise three notification groups (mode and
 * variant, tone, FM), which update_param reads at the start of each block, so reset must run
 * before process_block. Each block is cut into sub-blocks of at most 64 base samples. Each
 * sub-block takes one of three routes: both ladders in block form for plain stereo LP4, both
 * channels per sample side by side, or one channel at a time. The per-sample routes mix the
 * ladder's taps by mode and feed the DC-blocked output back as cutoff modulation.
 */
#include "mfx/pi/moog1/MoogLpf.h"

#include "mfx/dsp/iir/BilinearXform.h"
#include "mfx/dsp/iir/HalfBandTables.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::moog1
{

namespace
{

// A double-precision biquad (direct form I) whose histories are held in locals; same recurrence
// as dsp::iir::BiquadDouble.
struct BqRegs
{
    // Copies both coefficients and histories into members so the loop works on locals. Only the
    // histories go back through store, so coefficient changes made to bq while this object lives
    // are not seen.
    explicit BqRegs (const dsp::iir::BiquadDouble& bq) noexcept
        : b0 (bq.b[0]), b1 (bq.b[1]), b2 (bq.b[2]), a1 (bq.a[1]), a2 (bq.a[2]), x1 (bq.x1),
          x2 (bq.x2), y1 (bq.y1), y2 (bq.y2)
    {
    }
    inline float tick (float x) noexcept
    {
        const double xd = x;
        // y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2], with a0 taken as 1. The
        // float input is widened so that poles close to z = 1 keep their precision.
        const double y = b0 * xd + b1 * x1 + b2 * x2 - (a1 * y1 + a2 * y2);
        x2 = x1;
        x1 = xd;
        y2 = y1;
        y1 = y;
        return float (y);
    }
    // Writes back the four histories only; the coefficients in bq stay as update_param designed
    // them.
    void store (dsp::iir::BiquadDouble& bq) const noexcept
    {
        bq.x1 = x1;
        bq.x2 = x2;
        bq.y1 = y1;
        bq.y2 = y2;
    }
    double b0, b1, b2, a1, a2, x1, x2, y1, y2;
};

/** One channel's chain around the ladder in the per-sample modes: its own output fed back through
    two low-passes as cutoff modulation, the tap mix and the DC blocker. The state stays in
    registers over a sub-block. */
class PerSampleChain
{
public:
    // Loads both self-FM low-passes, the feedback memory and the DC blocker state for one
    // sub-block. store must run before the ChannelFilters is read or reused, or the sub-block's
    // state is lost.
    explicit PerSampleChain (const ChannelFilters& chn) noexcept
        : lp0_ (chn.self_fm_lpf[0]), lp1_ (chn.self_fm_lpf[1]), e_ (chn.self_fm_mem),
          x1_ (chn.dc_x1), y1_ (chn.dc_y1), b0_ (chn.dc_b0), b1_ (chn.dc_b1), a1_ (chn.dc_a1)
    {
    }

    /** The ladder's modulation for the next sample: side chain plus the scaled, filtered
        feedback of the previous output. */
    inline float mod (float a, float sc) noexcept
    {
        // e_ holds the previous DC-blocked output. With a = 0, the low-passes still run, but on
        // zero input, so only their own decaying histories come out.
        e_ *= a;
        e_ = lp0_.tick (e_);
        e_ = lp1_.tick (e_);
        // The sum is clamped to plus or minus 1: sc 0.7 with filtered feedback 0.5 gives 1.
        return std::clamp (sc + e_, -1.0f, 1.0f);
    }

    /** Mixes the ladder's taps, blocks DC, and keeps the result as the next feedback. */
    inline float out (float y4, const float taps[4], const float mix[5]) noexcept
    {
        // The mode_mix row weights the four taps and then the final output; for LP4 this leaves y4
        // alone.
        const float mixed =
            mix[0] * taps[0] + mix[1] * taps[1] + mix[2] * taps[2] + mix[3] * taps[3] + mix[4] * y4;
        // First-order high-pass with the coefficients set in reset: y[n] = b0 x[n] + b1 x[n-1] -
        // a1 y[n-1].
        const float y = b0_ * mixed + b1_ * x1_ - a1_ * y1_;
        x1_ = mixed;
        y1_ = y;
        // The high-passed output is what the next mod call scales and filters, so the self-FM
        // feedback carries the DC-blocked signal rather than the raw tap mix.
        e_ = y;
        return y;
    }

    // The DC coefficients are const copies and are not written back.
    void store (ChannelFilters& chn) const noexcept
    {
        lp0_.store (chn.self_fm_lpf[0]);
        lp1_.store (chn.self_fm_lpf[1]);
        chn.self_fm_mem = e_;
        chn.dc_x1 = x1_;
        chn.dc_y1 = y1_;
    }

private:
    BqRegs lp0_;
    BqRegs lp1_;
    float e_;
    float x1_;
    float y1_;
    const float b0_;
    const float b1_;
    const float a1_;
};

// The same high-pass as PerSampleChain::out, for the block routes that don't need the output per
// sample. The state goes back to chn, so both routes continue from the same memories.
void run_dc_blocker (ChannelFilters& chn, float buf[], int n) noexcept
{
    float x1 = chn.dc_x1;
    float y1 = chn.dc_y1;
    for (int i = 0; i < n; ++i)
    {
        const float x = buf[i];
        const float y = chn.dc_b0 * x + chn.dc_b1 * x1 - chn.dc_a1 * y1;
        x1 = x;
        y1 = y;
        buf[i] = y;
    }
    chn.dc_x1 = x1;
    chn.dc_y1 = y1;
}

} // namespace

// Weights of taps 0 to 3 and of the ladder output, one row per mode in the order of the Mode
// enumeration. The HP4 and HP2 rows are the binomial coefficients of (1 - x)^4 and (1 - x)^2.
const float MoogLpf::mode_mix[nbr_modes][5] = {
    {0, 0, 0, 0, 1},                // LP4
    {0, 0, 1, 0, 0},                // LP2
    {0, 0, 4, -8, 4},               // BP4
    {0, 2, -2, 0, 0},               // BP2
    {1, -4, 6, -4, 1},              // HP4
    {1, -2, 1, 0, 0},               // HP2
    {1, -4, 8, -8, 4},              // N4
    {1, -2, 2, 0, 0},               // N2
    {1, -4, 10.25f, -12.5f, 6.25f}, // N2X
    {1, 0, 0, 0, 0},                // PK
};

// chn_arr_ gets max_nbr_chn channels here, so processing only indexes it.
MoogLpf::MoogLpf (piapi::HostInterface& host)
    : host_ (&host), evt_proc_ (params_), chn_arr_ (max_nbr_chn)
{
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, MoogLpfDesc::Param_MODE, 0);
    params_.set_val_nat (desc_set, MoogLpfDesc::Param_VARIANT, 0);
    params_.set_val_nat (desc_set, MoogLpfDesc::Param_CUTOFF_FREQ, 20480);
    params_.set_val_nat (desc_set, MoogLpfDesc::Param_RESO, 0);
    params_.set_val_nat (desc_set, MoogLpfDesc::Param_GAIN_COMP, 0.5);
    params_.set_val_nat (desc_set, MoogLpfDesc::Param_SC_FM, 0);
    params_.set_val_nat (desc_set, MoogLpfDesc::Param_SC_FM_AMP, 0);
    params_.set_val_nat (desc_set, MoogLpfDesc::Param_SELF_FM, 0);
    params_.set_val_nat (desc_set, MoogLpfDesc::Param_SELF_FM_AMP, 0);
    params_.set_val_nat (desc_set, MoogLpfDesc::Param_SELF_FM_LPF_FREQ, 20480);
    params_.set_ramp_time (MoogLpfDesc::Param_SC_FM_AMP, 0.01);
    params_.set_ramp_time (MoogLpfDesc::Param_SELF_FM_AMP, 0.01);

    params_.add_observer (MoogLpfDesc::Param_MODE, mode_grp_);
    params_.add_observer (MoogLpfDesc::Param_VARIANT, mode_grp_);
    // Both loops rely on the descriptor's parameter order: cutoff to gain compensation, and
    // side-chain FM to the self-FM LPF frequency, must each be contiguous.
    for (int i = MoogLpfDesc::Param_CUTOFF_FREQ; i <= MoogLpfDesc::Param_GAIN_COMP; ++i)
        params_.add_observer (i, tone_grp_);
    for (int i = MoogLpfDesc::Param_SC_FM; i <= MoogLpfDesc::Param_SELF_FM_LPF_FREQ; ++i)
        params_.add_observer (i, fm_grp_);
    // Each group also raises param_flag_, which lets update_param skip every check when nothing
    // changed.
    mode_grp_.add_observer (param_flag_);
    tone_grp_.add_observer (param_flag_);
    fm_grp_.add_observer (param_flag_);

    const auto& hb = dsp::iir::use_half_band_sharp();
    for (auto& chn : chn_arr_)
    {
        // Each resampler gets the 2x-to-4x and 1x-to-2x half-band coefficient sets.
        chn.us.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        chn.us_sc.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        chn.ds.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
    }
    // Each buffer holds one sub-block at the four-times rate: 64 * 4 = 256 floats.
    for (auto& b : buf_arr_)
        b.assign (sub_block_len * 4, 0.0f);
}

double MoogLpf::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int MoogLpf::compute_latency (double sample_freq) noexcept
{
    // Round-trip delay of the half-band chain, evaluated at 1000 Hz and rounded to whole samples.
    const double delay = dsp::iir::use_half_band_sharp().get_round_trip_delay (1000, sample_freq);
    return int (std::lround (delay));
}

int MoogLpf::reset (double sample_freq, int /*max_block_len*/, int& latency)
{
    sample_freq_ = float (sample_freq);
    inv_fs_ = 1 / sample_freq_;
    inv_fs4_ = 1 / (4 * sample_freq_);
    EffectFrame::reset_params (params_, sample_freq);

    for (auto& b : buf_arr_)
        std::fill (b.begin(), b.end(), 0.0f);

    // The DC blocker is the bilinear transform of s / (s + 1) at 5 Hz on the four-times rate. At
    // 48 kHz, w = 5 / 192000 and k is about 12223, so b0 is about 0.99992 and a1 about -0.99984.
    const float w = 5 * inv_fs4_;
    const float k = dsp::iir::approx_cot_pi (w);
    for (auto& chn : chn_arr_)
    {
        chn.flt->set_sample_freq (4 * sample_freq_, 0.6f * sample_freq_, 0.125f);
        chn.dc_b0 = k / (1 + k);
        chn.dc_b1 = -k / (1 + k);
        chn.dc_a1 = (1 - k) / (1 + k);
    }
    latency = compute_latency (sample_freq);

    // All groups are raised and update_param is forced, so mode, tone and FM are recomputed for
    // the new rate before clear_buffers zeroes the memories.
    mode_grp_.set();
    tone_grp_.set();
    fm_grp_.set();
    update_param (true);
    evt_proc_.request_reset();
    clear_buffers();
    state_ = State_ACTIVE;
    return 0;
}

void MoogLpf::update_param (bool force) noexcept
{
    // param_flag_ is raised by any of the three groups. When it is down and force is false,
    // nothing is read.
    if (param_flag_.get_state())
        param_flag_.clear();
    else if (! force)
        return;

    if (mode_grp_.get_state() || force)
    {
        mode_grp_.clear();
        // Target values are rounded and clamped: 8.6 becomes 9, and a stray 12 also becomes 9.
        mode_ = std::clamp (int (std::lround (params_.get_val_tgt_nat (MoogLpfDesc::Param_MODE))),
                            0, nbr_modes - 1);
        std::copy (std::begin (mode_mix[mode_]), std::end (mode_mix[mode_]), mix_);
        const int var = std::clamp (
            int (std::lround (params_.get_val_tgt_nat (MoogLpfDesc::Param_VARIANT))), 0, 2);
        // On a switch, the old ladder's data (settings, coefficients and memories) is copied into
        // the new variant before the pointer moves, so the filter carries on without a reset.
        if (var != variant_)
        {
            for (auto& chn : chn_arr_)
            {
                FltInterface& nf = chn.use_variant (var);
                nf.get_filter() = chn.flt->get_filter();
                chn.flt = &nf;
            }
            variant_ = var;
        }
    }
    if (tone_grp_.get_state() || force)
    {
        tone_grp_.clear();
        // The same f, r and gc go to each channel's active ladder. Inactive variants get them only
        // through the copy on a switch.
        const float f = float (params_.get_val_end_nat (MoogLpfDesc::Param_CUTOFF_FREQ));
        const float r = float (params_.get_val_end_nat (MoogLpfDesc::Param_RESO));
        const float gc = float (params_.get_val_end_nat (MoogLpfDesc::Param_GAIN_COMP));
        for (auto& chn : chn_arr_)
            chn.flt->set_param (f, r, gc);
    }
    if (fm_grp_.get_state() || force)
    {
        fm_grp_.clear();
        // Enumeration choices 0 and 1 are read as off and on through a 0.5 threshold.
        sc_fm_ = (params_.get_val_end_nat (MoogLpfDesc::Param_SC_FM) >= 0.5);
        // Ramp targets are eight times the natural amplitude: side-chain FM at its maximum of 10
        // gives 80.
        sc_ramp_.set_target (8 * float (params_.get_val_end_nat (MoogLpfDesc::Param_SC_FM_AMP)));
        self_fm_ = (params_.get_val_end_nat (MoogLpfDesc::Param_SELF_FM) >= 0.5);
        // Clearing the memory when self-FM is off stops a stale output from reaching the
        // modulation when self-FM comes back.
        if (! self_fm_)
        {
            for (auto& chn : chn_arr_)
                chn.self_fm_mem = 0;
        }
        self_ramp_.set_target (8 *
                               float (params_.get_val_end_nat (MoogLpfDesc::Param_SELF_FM_AMP)));

        // Butterworth low-pass 1 / (s^2 + sqrt (2) s + 1) at four times the rate.
        const double f = params_.get_val_end_nat (MoogLpfDesc::Param_SELF_FM_LPF_FREQ);
        // Both sections get the same coefficients, so together they form a fourth-order cascade.
        // For example, 20 Hz at 48 kHz gives f / (4 fs) of about 1.04e-4.
        const double k = dsp::iir::approx_cot_pi_dbl (f / (4 * double (sample_freq_)));
        const double s_b[3] = {1, 0, 0};
        const double s_a[3] = {1, 1.4142135, 1};
        for (auto& chn : chn_arr_)
            for (auto& bq : chn.self_fm_lpf)
                dsp::iir::BilinearXform::xform_2nd_order (bq.b, bq.a, s_b, s_a, k);
    }
}

void MoogLpf::clear_buffers() noexcept
{
    // Zeroes the resampler, ladder and DC blocker memories and both self-FM low-pass histories.
    for (auto& chn : chn_arr_)
    {
        chn.us.clear_buffers();
        chn.us_sc.clear_buffers();
        chn.ds.clear_buffers();
        chn.self_fm_mem = 0;
        chn.flt->clear_buffers();
        chn.dc_x1 = 0;
        chn.dc_y1 = 0;
        for (auto& bq : chn.self_fm_lpf)
            bq.clear_buffers();
    }
    // The ramps jump to their targets, so no glide follows a clear.
    sc_ramp_.finish();
    self_ramp_.finish();
}

void MoogLpf::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);
    // update_param runs before the clear check, so a clear also zeroes a ladder that update_param
    // has just switched in.
    update_param (false);
    if (evt_proc_.is_clear())
        clear_buffers();
    // sub_cnt_ is reset before the early return, so an empty block reports no sub-blocks.
    sub_cnt_ = 0;
    if (nbr_spl < 1)
        return;

    // Each ramp spans one whole host block. For example, an amplitude going from 0 to 1 over 128
    // samples gives a target of 8 and a step of 8 / 128 = 0.0625 per base sample, so two
    // sub-blocks reach 4 and then 8.
    if (nbr_spl != sc_ramp_.len)
        sc_ramp_.set_len (nbr_spl);
    if (nbr_spl != self_ramp_.len)
        self_ramp_.set_len (nbr_spl);

    const auto& k = dsp::mix::aligned_kernels;
    const int nbr_src = proc.nbr_chn_in;
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    float* work = buf_arr_[0].data();
    float* work_sc = buf_arr_[1].data();
    // "LP4" without FM on two channels: both ladders run side by side.
    const bool pair = (nbr_chn == 2 && ! self_fm_ && ! sc_fm_ && mode_ == 0);
    // The modes that need the ladder's taps or its output per sample, on two channels.
    const bool pair_per_sample = (nbr_chn == 2 && (self_fm_ || mode_ != 0));
    for (int pos = 0; pos < nbr_spl; pos += sub_block_len)
    {
        // For example, 150 samples run as 64, 64 and 22, with l4 of 256, 256 and 88 at the
        // four-times rate.
        const int l = std::min (sub_block_len, nbr_spl - pos);
        const int l4 = l * 4;
        // Only the first eight lengths are logged; the count keeps going past them.
        if (sub_cnt_ < int (sub_log_.size()))
            sub_log_[std::size_t (sub_cnt_)] = l;
        ++sub_cnt_;
        sc_ramp_.tick (l);
        self_ramp_.tick (l);

        if (pair)
        {
            float* work1 = work_sc; // the side-chain buffer is free without side-chain FM
            ChannelFilters& c0 = chn_arr_[0];
            ChannelFilters& c1 = chn_arr_[1];
            c0.us.process_block (work, proc.src_arr[0] + pos, l);
            c1.us.process_block (work1, proc.src_arr[1] + pos, l);
            // The pair call runs both ladders in place over the whole sub-block. LP4 uses only the
            // ladder output, so no per-sample mix is needed.
            c0.flt->process_block_pair (*c1.flt, work, work1, l4);
            for (int c = 0; c < 2; ++c)
            {
                ChannelFilters& chn = chn_arr_[std::size_t (c)];
                float* buf = (c == 0) ? work : work1;
                run_dc_blocker (chn, buf, l4);
                chn.ds.process_block (proc.dst_arr[c] + pos, buf, l);
            }
            continue;
        }
        if (pair_per_sample)
        {
            // Both channels' per-sample chains side by side, so that they overlap.
            ChannelFilters& c0 = chn_arr_[0];
            ChannelFilters& c1 = chn_arr_[1];
            // Channel 1 uses buf_arr_[2] and buf_arr_[3], so all four buffers are live at once.
            float* w[2] = {work, buf_arr_[2].data()};
            float* sc[2] = {work_sc, buf_arr_[3].data()};
            for (int c = 0; c < 2; ++c)
            {
                ChannelFilters& chn = chn_arr_[std::size_t (c)];
                chn.us.process_block (w[c], proc.src_arr[c] + pos, l);
                if (sc_fm_)
                {
                    // Side chain c is read from source nbr_src + c, after all the main inputs.
                    chn.us_sc.process_block (sc[c], proc.src_arr[nbr_src + c] + pos, l);
                    // The side chain is scaled using the side-chain ramp's start and current
                    // values for this sub-block.
                    k.scale_1_vlrauto (sc[c], l4, sc_ramp_.beg, sc_ramp_.cur);
                }
            }
            // The self-FM amount starts at the ramp's value at the start of the sub-block and
            // rises by a quarter of the base step per four-times sample, so after l4 samples it
            // reaches about the ramp's current value. Without self-FM it stays 0.
            float a = self_fm_ ? self_ramp_.beg : 0.0f;
            const float da = self_fm_ ? self_ramp_.step * 0.25f : 0.0f;
            PerSampleChain chain0 (c0);
            PerSampleChain chain1 (c1);
            float taps0[4];
            float taps1[4];
            float x[2];
            float m[2];
            float y[2];
            for (int i = 0; i < l4; ++i)
            {
                // Both modulations come from the previous outputs before either ladder runs, so
                // the order of the two channels doesn't change the result.
                m[0] = chain0.mod (a, sc_fm_ ? sc[0][i] : 0.0f);
                m[1] = chain1.mod (a, sc_fm_ ? sc[1][i] : 0.0f);
                x[0] = w[0][i];
                x[1] = w[1][i];
                c0.flt->process_sample_pair (*c1.flt, x, m, taps0, taps1, y);
                w[0][i] = chain0.out (y[0], taps0, mix_);
                w[1][i] = chain1.out (y[1], taps1, mix_);
                a += da;
            }
            // The state goes back to the channels before downsampling; the next sub-block loads it
            // again.
            chain0.store (c0);
            chain1.store (c1);
            for (int c = 0; c < 2; ++c)
                chn_arr_[std::size_t (c)].ds.process_block (proc.dst_arr[c] + pos, w[c], l);
            continue;
        }
        // The channel-at-a-time route handles mono in any mode, and two channels in LP4 with
        // side-chain FM on and self-FM off.
        for (int c = 0; c < nbr_chn; ++c)
        {
            ChannelFilters& chn = chn_arr_[std::size_t (c)];
            chn.us.process_block (work, proc.src_arr[c] + pos, l);
            if (sc_fm_)
            {
                chn.us_sc.process_block (work_sc, proc.src_arr[nbr_src + c] + pos, l);
                k.scale_1_vlrauto (work_sc, l4, sc_ramp_.beg, sc_ramp_.cur);
            }

            // LP4 without self-FM needs only the ladder output, so it runs in block form. When
            // side-chain FM is on, the side-chain buffer serves as the modulation; the DC blocker
            // runs afterwards.
            if (! self_fm_ && mode_ == 0)
            {
                if (sc_fm_)
                    chn.flt->process_block_mod (work, work, work_sc, l4);
                else
                    chn.flt->process_block (work, work, l4);
                run_dc_blocker (chn, work, l4);
            }
            else
            {
                float a = self_fm_ ? self_ramp_.beg : 0.0f;
                const float da = self_fm_ ? self_ramp_.step * 0.25f : 0.0f;
                PerSampleChain chain (chn);
                float taps[4];
                for (int i = 0; i < l4; ++i)
                {
                    const float m = chain.mod (a, sc_fm_ ? work_sc[i] : 0.0f);
                    // process_sample fills taps, and out reads them inside its body, after both
                    // arguments have been evaluated.
                    work[i] = chain.out (chn.flt->process_sample (work[i], m, taps), taps, mix_);
                    a += da;
                }
                chain.store (chn);
            }
            chn.ds.process_block (proc.dst_arr[c] + pos, work, l);
        }
    }

    // Destinations beyond nbr_chn receive a copy of destination 0.
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::moog1
