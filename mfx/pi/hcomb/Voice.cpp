#include "mfx/pi/hcomb/Voice.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/GenericKernels.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::hcomb
{

namespace
{

// Loop limiter: level 0.125 on the running RMS, about 30 ms of smoothing.
constexpr float limiter_level = 0.125f;

} // namespace

Voice::Voice()
{
    dsp::mix::ensure_generic_setup();
}

void Voice::reset (float sample_freq_new, int max_block_len_new, float* buf)
{
    sample_freq = sample_freq_new;
    max_block_len = max_block_len_new;
    shared_buf = buf;
    inv_fs = 1 / sample_freq;

    const float lim_coef = std::min (1.0f, 1 / (0.03f * sample_freq + 0.501f));
    for (Comb& comb : comb_arr)
    {
        comb.sample_freq = sample_freq;
        comb.freq_min = freq_min;
        comb.update_max_delay();
        comb.limiter.set_threshold (limiter_level);
        comb.limiter.coef = lim_coef;
    }

    update_pitch();
    update_filter();
    for (Comb& comb : comb_arr)
    {
        comb.gain = comb_gain();
        comb.freq = freq;
        comb.update_delay();
    }
    clear_buffers();
}

void Voice::update_pitch() noexcept
{
    float f = 440 * dsp::fast_exp2 ((pitch - 69) * (1.0f / 12));
    if (negative)
        f *= 2;
    freq = std::clamp (f, freq_min, freq_max);

    // Loop gain that lets a recirculating impulse fall by 2^-10 (about 60 dB) within the
    // duration.
    const float g = dsp::fast_exp2 (std::max (-10.0f, -10 / (freq * duration)));
    fb = negative ? -g : g;

    // Strong feedback raises the level of the loop: take the input down with it.
    const float s = std::sqrt (1 - g * g);
    in_gain = (1 - s) * 0.09375f + s;
    pitch_dirty = false;
}

Voice::FilterCoefs Voice::compute_filter (float f, float r, float d, float ifs) noexcept
{
    const float t = dsp::fast_exp2 (-2 * r * r); // 1 / Q of the peak
    const float d2 = d * d;
    const float o = 1 - d2 * d2;
    const float a = std::min (1.0f, std::sqrt (t * std::sqrt (2 / (o * o + 1))));

    const float k = dsp::iir::approx_cot_pi (f * ifs);
    const float k2 = k * k;

    FilterCoefs c;
    // Peak: a (s^2 + s + 1) / (s^2 + t s + 1).
    const float inv_d = dsp::rcp_nr (k2 + t * k + 1);
    c.b[0] = a * (k2 + k + 1) * inv_d;
    c.b[1] = 2 * a * (1 - k2) * inv_d;
    c.b[2] = a * (k2 - k + 1) * inv_d;
    c.a[0] = 1;
    c.a[1] = 2 * (1 - k2) * inv_d;
    c.a[2] = (k2 - t * k + 1) * inv_d;

    // Damping shelf: (o s + 1) / (s + 1).
    const float inv_s = dsp::rcp_nr (1 + k);
    c.e0 = (1 + o * k) * inv_s;
    c.e1 = (1 - o * k) * inv_s;
    c.f1 = (1 - k) * inv_s;

    // Without resonance the sections are flat at a <= 1 and the shelf falls from 1, give or
    // take their rounding (a few 1e-7): those are left alone. The loop gain the duration gives
    // stays below 1 - 3e-6 (1000 s at 2000 Hz), so 1e-6 of filter gain cannot lift it to 1.
    const double peak = max_loop_filter_gain (c, double (k));
    if (peak > 1 + 1e-6)
        c.loop_scale = float (1 / peak);
    return c;
}

double Voice::max_loop_filter_gain (const FilterCoefs& c, double k) noexcept
{
    // The sections are bilinear transforms with the constant k: the analog frequency w (in
    // units of the filter frequency) sits at z = e^(j 2 atan (w / k)). The peak section peaks
    // near w = 1 and the shelf falls from 1 towards o above it, so the largest gain lies in
    // w <= 1 give or take the rounding; the response is evaluated from the float coefficients
    // themselves, in double, so their rounding is accounted for.
    const auto gain_sq = [&c, k] (double lw)
    {
        const double phi = 2 * std::atan (std::exp (lw) / k);
        const double c1 = std::cos (phi);
        const double s1 = std::sin (phi);
        const double c2 = std::cos (2 * phi);
        const double s2 = std::sin (2 * phi);
        // |b0 + b1 z^-1 + b2 z^-2|^2 / |1 + a1 z^-1 + a2 z^-2|^2, z^-1 = c1 - j s1.
        const double nr = c.b[0] + c.b[1] * c1 + c.b[2] * c2;
        const double ni = c.b[1] * s1 + c.b[2] * s2;
        const double dr = 1 + c.a[1] * c1 + c.a[2] * c2;
        const double di = c.a[1] * s1 + c.a[2] * s2;
        const double er = c.e0 + c.e1 * c1;
        const double ei = c.e1 * s1;
        const double fr = 1 + c.f1 * c1;
        const double fi = c.f1 * s1;
        return (nr * nr + ni * ni) * (er * er + ei * ei) /
               ((dr * dr + di * di) * (fr * fr + fi * fi));
    };

    // A grid of 1/20 decade from w = 1e-4 to 3, then golden-section refinement around the
    // largest point.
    constexpr double step = 0.05 * 2.302585092994046;
    constexpr double lw_lo = -4 * 2.302585092994046;
    constexpr int nbr_pts = 96;
    int best = 0;
    double best_g = 0;
    for (int i = 0; i < nbr_pts; ++i)
    {
        const double g = gain_sq (lw_lo + i * step);
        if (g > best_g)
        {
            best_g = g;
            best = i;
        }
    }
    double lo = lw_lo + (best - 1) * step;
    double hi = lw_lo + (best + 1) * step;
    constexpr double inv_phi = 0.6180339887498949;
    double x1 = hi - inv_phi * (hi - lo);
    double x2 = lo + inv_phi * (hi - lo);
    double g1 = gain_sq (x1);
    double g2 = gain_sq (x2);
    for (int it = 0; it < 48; ++it)
    {
        if (g1 < g2)
        {
            lo = x1;
            x1 = x2;
            g1 = g2;
            x2 = lo + inv_phi * (hi - lo);
            g2 = gain_sq (x2);
        }
        else
        {
            hi = x2;
            x2 = x1;
            g2 = g1;
            x1 = hi - inv_phi * (hi - lo);
            g1 = gain_sq (x1);
        }
    }
    // Towards w = 0 both sections approach their DC gain.
    const double dc = gain_sq (-60);
    return std::sqrt (std::max ({best_g, g1, g2, dc}));
}

void Voice::set_filter_coefs (const FilterCoefs& c) noexcept
{
    for (Comb& comb : comb_arr)
    {
        for (int i = 0; i < 3; ++i)
        {
            comb.filter.b[i] = c.b[i];
            comb.filter.a[i] = c.a[i];
        }
        comb.one_pole.b0 = c.e0;
        comb.one_pole.b1 = c.e1;
        comb.one_pole.a1 = c.f1;
    }
    loop_scale = c.loop_scale;
}

void Voice::update_filter() noexcept
{
    set_filter_coefs (compute_filter (flt_freq, flt_reso, flt_damp, inv_fs));
    filter_dirty = false;
}

void Voice::process_block (float* const scratch[], const float* const src[], int nbr_chn_proc,
                           int nbr_spl) noexcept
{
    if (pitch_dirty)
        update_pitch();
    if (filter_dirty)
        update_filter();

    const auto& k = dsp::mix::generic_kernels;
    const float gain = comb_gain();
    const bool glide = (gain != fb_old || freq != freq_old);
    const float inv_len = 1.0f / float (nbr_spl);
    for (int c = 0; c < nbr_chn_proc; ++c)
    {
        k.copy_1_1_vlrauto (shared_buf, src[c], nbr_spl, in_gain_old, in_gain);
        Comb& comb = comb_arr[std::size_t (c)];
        float* const dst = scratch[c];
        if (! glide)
        {
            comb.process_block (dst, shared_buf, nbr_spl);
        }
        else
        {
            // Gain and delay length move linearly over the block, sample by sample.
            Comb::Ramp r;
            r.gain_val = comb.gain;
            r.gain_step = (gain - comb.gain) * inv_len;
            r.period_val = comb.period;
            r.period_step = (sample_freq / freq + 1 - comb.period) * inv_len;
            for (int i = 0; i < nbr_spl; ++i)
                dst[i] = comb.process_block_delay_change (r, shared_buf[i]);
            comb.freq = freq;
            comb.gain = gain;
            comb.update_delay();
        }
    }
    in_gain_old = in_gain;
    fb_old = gain;
    freq_old = freq;

    out_gain_beg = out_gain;
    if (ramp_left > 0)
    {
        ramp_left -= nbr_spl;
        out_gain += float (nbr_spl) * out_gain_step;
        if (ramp_left <= 0)
        {
            ramp_left = 0;
            out_gain = out_gain_tgt;
            out_gain_step = 0;
        }
    }
}

void Voice::clear_buffers() noexcept
{
    for (Comb& comb : comb_arr)
    {
        comb.clear_delay();
        comb.filter.clear_buffers();
        comb.one_pole.clear_buffers();
        comb.limiter.clear_buffers();
    }
    in_gain_old = in_gain;
    // The combs' own gain: the loop filter may have changed since they took it, and the next
    // block then glides to the new one.
    fb_old = comb_arr[0].gain;
    freq_old = freq;
    out_gain_beg = out_gain_tgt;
    out_gain = out_gain_tgt;
    ramp_left = 0;
    out_gain_step = 0;
}

void Voice::set_out_gain (float target) noexcept
{
    out_gain_tgt = target;
    ramp_left = ramp_len;
    out_gain_step = (target - out_gain) * ramp_inv_len;
}

} // namespace mfx::pi::hcomb
