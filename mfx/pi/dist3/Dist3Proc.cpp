/*
 * Runs the distortion's per-channel chain: an input shelf merged with a DC blocker, a bias level
 * taken from the input or from a ring of past output, 4x up-sampling, slew limiting and a
 * high-pass, class A or push-pull class B shaping, a second slew limiter, an optional supply-rail
 * model, down-sampling and a low-pass merged with the same DC blocker. reset sizes the shared work
 * buffers and the ring and designs the rate-dependent filters. Setters either change targets or
 * redesign coefficients; input-shelf changes wait for the dirty flag at the next sub-block. With
 * the feedback source, process_block cuts the work into sub-blocks of at most 16 samples, so every
 * ring read finds output already written. The four ramps begin once per sub-block and are shared
 * by both channels.
 */
#include "mfx/pi/dist3/Dist3Proc.h"

#include "mfx/dsp/dly/RingBufVectorizer.h"
#include "mfx/dsp/iir/BilinearXform.h"
#include "mfx/dsp/iir/HalfBandTables.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/inv_int.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/dist3/soft_knee.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mfx::pi::dist3
{

namespace
{

// A first-order section b0 + b1 z^-1 over 1 + a1 z^-1, cascaded with the DC blocker into one
// biquad.
void cascade_with_dc (dsp::iir::BiquadDouble& bq, double b0, double b1, double a1, double dc_b0,
                      double dc_b1, double dc_a1) noexcept
{
    // Multiplies the two numerators and the two denominators as polynomials in z^-1. Since the DC
    // blocker has b1 = -b0, the product keeps a zero at z = 1, so both filters built this way
    // block DC.
    bq.b[0] = b0 * dc_b0;
    bq.b[1] = b0 * dc_b1 + b1 * dc_b0;
    bq.b[2] = b1 * dc_b1;
    bq.a[1] = a1 + dc_a1;
    bq.a[2] = a1 * dc_a1;
}

// Second-order Butterworth section at the warped corner k: the low-pass 1 / (s^2 + sqrt (2) s
// + 1), or the high-pass with s^2 on top.
void design_butterworth (dsp::iir::BiquadDouble& bq, double k, bool high_pass) noexcept
{
    const double s_b_lp[3] = {1, 0, 0};
    const double s_b_hp[3] = {0, 0, 1};
    const double s_a[3] = {1, 1.4142135, 1};
    dsp::iir::BilinearXform::xform_2nd_order (bq.b, bq.a, high_pass ? s_b_hp : s_b_lp, s_a, k);
}

} // namespace

void Dist3Proc::Ramp::begin_block (int nbr_spl) noexcept
{
    // The new ramp starts where the last one ended, so a target change glides instead of stepping.
    // Example: end 1 and target 3 over 16 samples give start 1, end 3, step 0.125.
    start = end;
    end = target;
    step = (end - start) * dsp::inv_int_float (nbr_spl);
}

void Dist3Proc::Ramp::jump_to_target() noexcept
{
    // Collapses the ramp so the next block holds the target flat, with no glide from stale values
    // after a clear.
    start = target;
    end = target;
    step = 0;
}

void Dist3Proc::Psu::update_coefs() noexcept
{
    // coef is set before the guard, so it is updated even when the rest is skipped; it shrinks as
    // the rate grows. Example: rate 176400 gives 1 / (10.584 + 0.501), about 0.090, while very low
    // rates clamp it to 1.
    coef = std::min (1.0f, 1.0f / (0.2f * 0.0003f * rate + 0.501f));
    if (rate <= 0 || decay <= 0 || freq <= 0)
        return;
    // The charge decays by `decay` over each half period of the supply.
    const double d = std::exp (std::log (double (decay)) / (double (rate) * 0.5 / freq));
    // d is the per-sample factor that leaves `decay` after rate * 0.5 / freq samples. Example:
    // rate 176400, freq 50, decay 0.5 give 1764 samples, d about 0.999607, leak about 0.000393 and
    // charge_scale about 2545.
    leak = float (1 - d);
    charge_scale = 1 / leak;
    // The accumulator's increment is freq / rate of a full 2^32 turn: 50 Hz at 176400 gives about
    // 1217395. The mask keeps the low 32 bits.
    phase_step =
        std::uint32_t (std::llround (double (freq) * 4294967296.0 / double (rate)) & 0xFFFFFFFFll);
}

void Dist3Proc::Psu::clear_buffers() noexcept
{
    for (auto& r : rail)
        r = Rail{};
    phase = 0;
}

float Dist3Proc::Psu::process_rail (Rail& rl, float v, float r) const noexcept
{
    // While the ripple r is above the held level, the rail charges and the output is only limited.
    if (r > rl.held)
    {
        // The ripple recharges the rail.
        rl.smoothed += (r - rl.smoothed) * coef;
        // held follows smoothed with the same coef, which gives a two-stage glide toward r.
        rl.held += (rl.smoothed - rl.held) * coef;
        // Stores the charge that leak maps back to held (charge * leak = held), so the draining
        // branch starts from the current level.
        rl.charge = rl.held * charge_scale;
        return soft_knee (v, rl.held);
    }

    // Below the ripple, the sample is first limited at the held rail. Only a positive result draws
    // charge.
    v = soft_knee (v, rl.held);
    if (v > 0)
    {
        // The output drains the charge; the rail sags at once and recovers smoothly.
        rl.charge -= v;
        // e is the rail level that the remaining charge still supports.
        float e = rl.charge * leak;
        // A drop is applied at once and pulls smoothed down with it, while a rise goes through
        // both smoothing stages. Example: held 1 and v 0.5 give e = 1 - 0.5 x leak, about 0.9998,
        // which becomes held immediately.
        if (rl.held > e)
        {
            rl.smoothed = e;
        }
        else
        {
            rl.smoothed += (e - rl.smoothed) * coef;
            e = rl.held + (rl.smoothed - rl.held) * coef;
        }
        rl.held = e;
    }
    return v;
}

void Dist3Proc::Psu::process_block (float* buf, int nbr_spl) noexcept
{
    for (int i = 0; i < nbr_spl; ++i)
    {
        // The phase wraps at 2^32, one turn of the supply waveform.
        phase += phase_step;
        // Signed phase in [-0.5, 0.5), then a parabolic sine approximation.
        const float u = float (std::int32_t (phase)) * (1.0f / 4294967296.0f);
        // A parabola through 0, 1, 0 and -1 at u = 0, 0.25, +-0.5 and -0.25.
        float s = 8 * u - 16 * u * std::fabs (u);
        // This second pass keeps 0 and +-1 fixed and bends the curve in between. For example, s =
        // 0.5 becomes about 0.444.
        s = (std::fabs (s) * s - s) * 0.224008f + s;
        // The absolute value full-wave rectifies the ripple, so it peaks twice per turn, matching
        // the half-period decay in update_coefs. The peak is inv_load.
        const float r = std::fabs (s * inv_load);

        // The upper rail limits the positive side. The lower rail then sees the negated sample, so
        // the negative side sags the same way.
        float v = process_rail (rail[0], buf[i], r);
        v = -process_rail (rail[1], -v, r);
        buf[i] = v;
    }
}

// Both channels are built here, so processing never allocates channel state.
Dist3Proc::Dist3Proc() : chn_arr_ (max_nbr_chn)
{
    dsp::mix::ensure_aligned_setup();
    // Shared read-only tables, designed once per process behind a thread-safe guard.
    const auto& hb = dsp::iir::use_half_band_light();
    for (auto& chn : chn_arr_)
    {
        // Both converters of every channel read the same shared half-band tables.
        chn.us.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        chn.ds.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        // Slew rates start at 1000 units per second until the setters change them.
        chn.srl_in.set_rates (1000);
        chn.srl_out.set_rates (1000);
    }
}

double Dist3Proc::warp (double f) const noexcept
{
    // The ratio is capped at 0.49 so the cotangent stays positive near Nyquist. At 44100 Hz, 30000
    // Hz would give 0.68; it is clamped instead, giving k = cot (0.49 pi), about 0.031.
    const double w = std::min (f / double (sample_freq_), 0.49);
    return dsp::iir::approx_cot_pi_dbl (w);
}

double Dist3Proc::reset (double sample_freq, int max_block_len)
{
    sample_freq_ = float (sample_freq);
    inv_fs_ = float (1.0 / sample_freq);

    // The shapers and the rectifier work in groups of four.
    const int len = (std::max (max_block_len, 1) + 3) & ~3;
    // len is max_block_len rounded up to a multiple of four (13 gives 16, 0 gives 4). get_work_len
    // reports len, so a block may be up to len samples long.
    work_.assign (std::size_t (len), 0.0f);
    bias_.assign (std::size_t (len), 0.0f);
    // over_ and bias4x_ hold the four-times-rate signal and bias.
    over_.assign (std::size_t (len) * 4, 0.0f);
    bias4x_.assign (std::size_t (len) * 4, 0.0f);

    // 5 Hz DC blocker.
    const double k_dc = warp (5);
    // With these values, the gain at Nyquist is (b0 - b1) / (1 - a1) = 1 exactly. They must be set
    // before update_output_filter and update_filter_coefs, which cascade them.
    dc_b0_ = k_dc / (k_dc + 1);
    dc_b1_ = -k_dc / (k_dc + 1);
    dc_a1_ = (1 - k_dc) / (1 + k_dc);

    // Room for a block plus the feedback delay, a power of two.
    int ring_len = 32;
    // Finds the smallest power of two from 32 that holds a block plus 15 past samples. For
    // example, max_block_len 64 needs 79, which gives 128; the mask then replaces the modulo.
    while (ring_len < max_block_len + fdbk_delay - 1)
        ring_len *= 2;
    ring_len_ = ring_len;
    ring_mask_ = ring_len - 1;

    const float rate4 = sample_freq_ * 4;
    for (auto& chn : chn_arr_)
    {
        // 10 Hz Butterworth high-pass, designed at the base rate, run at four times the rate.
        design_butterworth (chn.hpf4x, warp (10), true);
        // Everything between up-sampling and down-sampling runs at rate4.
        chn.srl_in.set_sample_freq (rate4);
        chn.srl_out.set_sample_freq (rate4);
        for (auto& s : chn.shaper)
            s.set_sample_freq (rate4);
        chn.psu.rate = rate4;
        chn.psu.update_coefs();
        // assign refills the resized ring with zeros.
        chn.ring.assign (std::size_t (ring_len), 0.0f);
        // Keeps the index inside the new length; clear_buffers below resets it to 0 anyway.
        chn.write_pos &= ring_mask_;
    }
    // Both filters depend on the DC coefficients and the rate just set. The input shelf waits for
    // dirty_ on the next sub-block.
    update_output_filter();
    update_bias_lpf();
    dirty_ = true;

    clear_buffers();

    // The reported latency is the round trip of the half-band converters only.
    return dsp::iir::use_half_band_light().get_round_trip_delay (1000, sample_freq);
}

void Dist3Proc::clear_buffers() noexcept
{
    for (auto& chn : chn_arr_)
    {
        chn.in_filter.clear_buffers();
        chn.bias_lpf.clear_buffers();
        chn.srl_in.clear_buffers();
        chn.hpf4x.clear_buffers();
        chn.bias_last = 0;
        chn.us.clear_buffers();
        for (auto& s : chn.shaper)
            s.clear_buffers();
        chn.ds.clear_buffers();
        chn.psu.clear_buffers();
        chn.srl_out.clear_buffers();
        chn.out_filter.clear_buffers();
        // The feedback bias starts from silence after a clear.
        std::fill (chn.ring.begin(), chn.ring.end(), 0.0f);
        chn.write_pos = 0;
    }
    // Ramps land on their targets so the first block does not glide, and dirty_ forces the shelf
    // to be redesigned.
    gain8_.jump_to_target();
    gain_comp_.jump_to_target();
    bias_static_.jump_to_target();
    bias_dyn_.jump_to_target();
    dirty_ = true;
}

void Dist3Proc::set_hpf_freq (float f) noexcept
{
    // The redesign is deferred because the shelf also depends on the gain; it happens at most once
    // per sub-block.
    hpf_freq_ = f;
    dirty_ = true;
}

void Dist3Proc::set_lpf_freq (float f) noexcept
{
    // The output filter does not depend on any ramp, so it is redesigned at once.
    lpf_freq_ = f;
    update_output_filter();
}

void Dist3Proc::set_bias_lpf_freq (float f) noexcept
{
    bias_lpf_freq_ = f;
    update_bias_lpf();
}

void Dist3Proc::set_slew_rate_in (float r) noexcept
{
    for (auto& chn : chn_arr_)
        chn.srl_in.set_rates (r);
}

void Dist3Proc::set_slew_rate_out (float r) noexcept
{
    for (auto& chn : chn_arr_)
        chn.srl_out.set_rates (r);
}

void Dist3Proc::set_gain (float g) noexcept
{
    // g = 0.5 gives 4 in and 0.25 out, a net of 1 below clipping; g = 2 gives 16 and 0.125, a net
    // of 2. The shelf's DC gain is 1 / max (1, 8 g), so g = 2 cuts DC to 1/16, undoing the 16x
    // gain there.
    gain8_.target = 8 * g;
    gain_comp_.target = (g < 1 ? 1 / g : 1.0f) * 0.125f;
    dirty_ = true;
}

void Dist3Proc::set_psu_load (float load) noexcept
{
    for (auto& chn : chn_arr_)
    {
        // The ripple peak follows 1 / load; for example, load 4 gives 0.25.
        chn.psu.inv_load = 1 / load;
        chn.psu.update_coefs();
    }
}

void Dist3Proc::set_psu_freq (float f) noexcept
{
    for (auto& chn : chn_arr_)
    {
        chn.psu.freq = f;
        chn.psu.update_coefs();
    }
}

void Dist3Proc::set_type (int type) noexcept
{
    // The same type goes to every unit, so class A and both class B halves match.
    for (auto& chn : chn_arr_)
        for (auto& s : chn.shaper)
            s.set_type (type);
}

void Dist3Proc::update_filter_coefs() noexcept
{
    double b0;
    double b1;
    double a1;
    // Uses the target rather than the ramp, so the shelf coefficients jump once when a change is
    // picked up while the gain itself glides.
    design_shelf (warp (hpf_freq_), double (gain8_.target), b0, b1, a1);
    for (auto& chn : chn_arr_)
        cascade_with_dc (chn.in_filter, b0, b1, a1, dc_b0_, dc_b1_, dc_a1_);
}

void Dist3Proc::update_output_filter() noexcept
{
    // One-pole low-pass with b0 = b1 = 1 / (1 + k): unity at DC before the DC blocker, zero at
    // Nyquist.
    const double k = warp (lpf_freq_);
    const double inv_k1 = 1 / (1 + k);
    for (auto& chn : chn_arr_)
        cascade_with_dc (chn.out_filter, inv_k1, inv_k1, (1 - k) * inv_k1, dc_b0_, dc_b1_, dc_a1_);
}

void Dist3Proc::update_bias_lpf() noexcept
{
    // Low-passes the rectified level, so the bias follows the envelope rather than the waveform.
    const double k = warp (bias_lpf_freq_);
    for (auto& chn : chn_arr_)
        design_butterworth (chn.bias_lpf, k, false);
}

void Dist3Proc::expand_bias (float* dst4, const float* src, int nbr_spl, float& last) noexcept
{
    // Example: last 0 and src {1, 1} give 0.25, 0.5, 0.75, 1, then 1, 1, 1, 1.
    float p = last;
    for (int j = 0; j < nbr_spl; ++j)
    {
        const float b = src[j];
        const float d = b - p;
        dst4[4 * j] = p + d * 0.25f;
        dst4[4 * j + 1] = p + d * 0.5f;
        dst4[4 * j + 2] = p + d * 0.75f;
        dst4[4 * j + 3] = b;
        p = b;
    }
    last = p;
}

void Dist3Proc::process_block (float* const dst[], const float* const src[], int nbr_spl,
                               int nbr_chn) noexcept
{
    nbr_spl = std::min (nbr_spl, get_work_len());
    nbr_chn = std::clamp (nbr_chn, 0, max_nbr_chn);
    // An empty block or no channels returns without touching any state.
    if (nbr_spl < 1 || nbr_chn < 1)
        return;

    // The direct source reads nothing from the ring, so the whole block runs at once.
    if (! bias_feedback_)
    {
        process_sub_block (dst, src, nbr_spl, nbr_chn);
        return;
    }

    // The feedback bias reads the output 16 samples back: never run further ahead than that.
    float* dst_sub[max_nbr_chn] = {};
    const float* src_sub[max_nbr_chn] = {};
    // Example: 40 samples run as 16, 16 and 8. Each sub-block reads 16 behind the write position,
    // which earlier sub-blocks have already filled.
    for (int pos = 0; pos < nbr_spl; pos += fdbk_delay)
    {
        const int n = std::min (fdbk_delay, nbr_spl - pos);
        for (int c = 0; c < nbr_chn; ++c)
        {
            dst_sub[c] = dst[c] + pos;
            src_sub[c] = src[c] + pos;
        }
        process_sub_block (dst_sub, src_sub, n, nbr_chn);
    }
}

void Dist3Proc::read_ring (Channel& chn, float* dst, int nbr_spl) noexcept
{
    dsp::dly::RingBufVectorizer v (ring_len_);
    // Reading starts 16 samples back: ring 32 and write_pos 4 give 20.
    const int pos0 = (chn.write_pos - fdbk_delay) & ring_mask_;
    int done = 0;
    // Copies each contiguous stretch the vectorizer reports, so the wrap needs no per-sample mask.
    for (int n = v.begin_block (nbr_spl, pos0); n > 0; n = v.next_segment())
    {
        std::memcpy (dst + done, chn.ring.data() + v.get_pos (0), std::size_t (n) * sizeof (float));
        done += n;
    }
}

void Dist3Proc::write_ring (Channel& chn, const float* src, int nbr_spl) noexcept
{
    dsp::dly::RingBufVectorizer v (ring_len_);
    int done = 0;
    for (int n = v.begin_block (nbr_spl, chn.write_pos); n > 0; n = v.next_segment())
    {
        std::memcpy (chn.ring.data() + v.get_pos (0), src + done, std::size_t (n) * sizeof (float));
        done += n;
    }
    // The write position advances by the block and wraps through the mask.
    chn.write_pos = (chn.write_pos + nbr_spl) & ring_mask_;
}

void Dist3Proc::compute_bias (Channel& chn, float* bias, const float* det, int nbr_spl) noexcept
{
    // This also works in place when det is bias, because each sample is read before it is written.
    for (int i = 0; i < nbr_spl; ++i)
        bias[i] = std::fabs (det[i]);
    chn.bias_lpf.process_block (bias, bias, nbr_spl);

    // The level's weight: the gain in class B, 4 x the gain in class A with the direct source,
    // 16 in class A with the feedback source (its output is already gain-compensated).
    float k0 = 16;
    float k1 = 16;
    if (class_b_ || ! bias_feedback_)
    {
        const float scale = class_b_ ? 1.0f : 4.0f;
        k0 = gain8_.start * scale;
        k1 = gain8_.end * scale;
    }
    // The weight is negative, so a louder level pulls the bias down. Example in class B: gain8 8,
    // dyn 0.5, static 0.2 and level 0.1 give m = -4 and bias 0.2 - 0.4 = -0.2.
    float m = -bias_dyn_.start * k0;
    const float m_step = (-bias_dyn_.end * k1 - m) * dsp::inv_int_float (nbr_spl);
    float g = bias_static_.start;
    const float g_step = bias_static_.step;
    for (int i = 0; i < nbr_spl; ++i)
    {
        bias[i] = bias[i] * m + g;
        m += m_step;
        g += g_step;
    }
}

void Dist3Proc::distort (Channel& chn, float* over, float* bias4x, int nbr_spl4) noexcept
{
    // Class A: the bias is added to the signal and one shaper unit runs.
    if (! class_b_)
    {
        for (int i = 0; i < nbr_spl4; ++i)
            over[i] += bias4x[i];
        chn.shaper[0].process_block (over, over, nbr_spl4);
        return;
    }

    // Push-pull: P = bias + x and Q = bias - x, each soft-rectified; the negated Q and P are
    // shaped by their own units and summed. With no bias, small signals sum back to x.
    float* p = bias4x;
    float* q = over;
    for (int i = 0; i < nbr_spl4; ++i)
    {
        const float x = over[i];
        const float b = bias4x[i];
        p[i] = rectify (b + x);
        q[i] = -rectify (b - x);
    }
    // q and p go through separate units so each keeps its own filter state.
    chn.shaper[0].process_block (q, q, nbr_spl4);
    chn.shaper[1].process_block (p, p, nbr_spl4);
    for (int i = 0; i < nbr_spl4; ++i)
        over[i] = q[i] + p[i];
}

void Dist3Proc::process_sub_block (float* const dst[], const float* const src[], int nbr_spl,
                                   int nbr_chn) noexcept
{
    // The checks are repeated because this method can also be called directly.
    nbr_spl = std::min (nbr_spl, get_work_len());
    nbr_chn = std::clamp (nbr_chn, 0, max_nbr_chn);
    if (nbr_spl < 1 || nbr_chn < 1)
        return;

    // Ramps start once per sub-block, before the shelf update, and every channel uses the same
    // values.
    gain8_.begin_block (nbr_spl);
    gain_comp_.begin_block (nbr_spl);
    bias_static_.begin_block (nbr_spl);
    bias_dyn_.begin_block (nbr_spl);
    if (dirty_)
    {
        update_filter_coefs();
        dirty_ = false;
    }

    const auto& mix = dsp::mix::aligned_kernels;
    float* work = work_.data();
    float* bias = bias_.data();
    float* over = over_.data();
    float* bias4x = bias4x_.data();
    const int nbr_spl4 = nbr_spl * 4;
    for (int c = 0; c < nbr_chn; ++c)
    {
        Channel& chn = chn_arr_[std::size_t (c)];

        // in_filter consumes src before anything writes dst, which is why dst may alias src.
        chn.in_filter.process_block (work, src[c], nbr_spl);
        if (bias_feedback_)
        {
            // The ring holds the gain-compensated output before the low-pass, 16 samples back.
            read_ring (chn, bias, nbr_spl);
            compute_bias (chn, bias, bias, nbr_spl);
        }
        else
        {
            compute_bias (chn, bias, work, nbr_spl);
        }

        // The gain comes after the bias detector has read work, so the direct bias follows the
        // shelved level, not the amplified one.
        mix.scale_1_vlrauto (work, nbr_spl, gain8_.start, gain8_.end);
        // over receives 4 x nbr_spl samples.
        chn.us.process_block (over, work, nbr_spl);
        expand_bias (bias4x, bias, nbr_spl, chn.bias_last);

        chn.srl_in.process_block (over, over, nbr_spl4);
        chn.hpf4x.process_block (over, over, nbr_spl4);
        distort (chn, over, bias4x, nbr_spl4);
        chn.srl_out.process_block (over, over, nbr_spl4);
        // When disabled, the supply model's state stays frozen.
        if (psu_overload_)
            chn.psu.process_block (over, nbr_spl4);

        chn.ds.process_block (work, over, nbr_spl);
        mix.scale_1_vlrauto (work, nbr_spl, gain_comp_.start, gain_comp_.end);
        // The output is stored before the output filter, matching the fixed weight of 16 in
        // compute_bias.
        if (bias_feedback_)
            write_ring (chn, work, nbr_spl);
        chn.out_filter.process_block (dst[c], work, nbr_spl);
    }
}

} // namespace mfx::pi::dist3
