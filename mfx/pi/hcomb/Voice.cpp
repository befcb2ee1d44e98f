#include "mfx/pi/hcomb/Voice.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/GenericKernels.h"

#include <algorithm>
#include <array>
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
        // The first block glides from here to loop_gain.
        comb.gain = fb;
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

    const float g = decay_gain (freq, duration);
    fb = negative ? -g : g;

    // Strong feedback raises the level of the loop: take the input down with it.
    const float s = std::sqrt (1 - g * g);
    in_gain = (1 - s) * 0.09375f + s;
    update_loop_gain();
    pitch_dirty = false;
}

float Voice::decay_gain (float f, float seconds) noexcept
{
    // A recirculating impulse falls by 2^-10 (about 60 dB) over f x seconds periods.
    return dsp::fast_exp2 (std::max (-10.0f, -10 / (f * seconds)));
}

void Voice::update_loop_gain() noexcept
{
    // Computed as fb is: from a duration of ring_floor or more, c is fb's own magnitude, and a
    // filter at or below unity keeps fb. A peak that is not a number (a design outside the
    // rates the filter is made for) keeps fb too.
    const float c = decay_gain (freq, std::max (ring_floor, duration));
    if (! (double (std::abs (fb)) * loop_peak > double (c)))
    {
        loop_gain = fb;
        loop_scaled = false;
        return;
    }
    loop_scaled = true;
    // The fast power of two decides which loops are brought down, as it always has, but over
    // the exponents c can have (-0.05 to 0: freq >= 20 Hz, T >= 10 s) its parabola runs above
    // 2^x, and its logarithm falls short of the exponent by up to 3.8 %: a loop brought to c
    // falls by 2^-10 only after up to 1.04 T. Brought to the exact power, which is below c, it
    // falls in T.
    const double ce = std::exp2 (
        std::max (-10.0, -10 / (double (freq) * double (std::max (ring_floor, duration)))));
    // ce / peak, rounded towards zero where rounding to nearest would leave it above ce.
    float g = float (ce / loop_peak);
    if (double (g) * loop_peak > ce)
        g = std::nextafter (g, 0.0f);
    loop_gain = (fb < 0) ? -g : g;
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

    c.peak = max_loop_filter_gain (c, double (k));
    return c;
}

double Voice::max_loop_filter_gain (const FilterCoefs& c, double k) noexcept
{
    // At z = e^(j phi), with s = sin^2 (phi / 2):
    //   |c0 + c1 z^-1 + c2 z^-2|^2 = (c0 + c1 + c2)^2 - 4 s (c0 c1 + c1 c2 + 4 c0 c2)
    //                                + 16 s^2 c0 c2,
    //   |c0 + c1 z^-1|^2 = (c0 + c1)^2 - 4 s c0 c1.
    // The squared gain is a ratio of polynomials in s, no trigonometry needed. Their
    // coefficients come out of the float coefficients in double with little or no rounding
    // (sums of floats and products of two floats are exact there), and they keep their
    // precision where s is tiny, which is where low filter frequencies put the peak.
    const double b0 = c.b[0];
    const double b1 = c.b[1];
    const double b2 = c.b[2];
    const double a1 = c.a[1];
    const double a2 = c.a[2];
    const double nb = b0 + b1 + b2;
    const double db = 1 + a1 + a2;
    const double n0 = nb * nb;
    const double n1 = 4 * (b0 * b1 + b1 * b2 + 4 * b0 * b2);
    const double n2 = 16 * b0 * b2;
    const double d0 = db * db;
    const double d1 = 4 * (a1 + a1 * a2 + 4 * a2);
    const double d2 = 16 * a2;
    const double ne = double (c.e0) + double (c.e1);
    const double de = 1 + double (c.f1);
    const double m0 = ne * ne;
    const double m1 = 4 * double (c.e0) * double (c.e1);
    const double q0 = de * de;
    const double q1 = 4 * double (c.f1);

    // Squared gain at s as a numerator and a (positive) denominator, compared crosswise.
    struct Gain
    {
        double num;
        double den;
    };
    const auto gain_at = [&] (double s)
    {
        return Gain{(n0 - s * (n1 - s * n2)) * (m0 - s * m1),
                    (d0 - s * (d1 - s * d2)) * (q0 - s * q1)};
    };
    const auto above = [] (const Gain& x, const Gain& y) { return x.num * y.den > y.num * x.den; };

    // The sections are bilinear transforms with the constant k: the analog frequency w (in
    // units of the filter frequency) sits at s = w^2 / (w^2 + k^2). The peak section peaks
    // near w = 1 and the shelf falls from 1 towards o above it. A grid of 1/20 decade from
    // w = 1e-4 to 3 finds the largest point; golden-section refinement between its neighbours
    // then finds the top: 32 sections narrow the bracket to 2e-7 of its width, which leaves the
    // gain within about 1e-12 of the top even on the sharpest peak (Q 4).
    constexpr int nbr_pts = 96;
    // w^2 from (1e-4 / 10^(1/20))^2 to (1e-4 x 10^(96/20))^2: the grid and one point beyond
    // each end, for the bracket.
    using Grid = std::array<double, nbr_pts + 2>;
    static const Grid w2_arr = []
    {
        Grid g{};
        for (int i = 0; i < nbr_pts + 2; ++i)
            g[std::size_t (i)] = 1e-8 * std::pow (10.0, double (i - 1) / 10);
        return g;
    }();
    const double k2 = k * k;
    // Plain loops over arrays, which the compiler can run on vectors.
    Grid s_arr;
    for (std::size_t i = 0; i < s_arr.size(); ++i)
        s_arr[i] = w2_arr[i] / (w2_arr[i] + k2);
    Grid num;
    Grid den;
    for (std::size_t i = 0; i < s_arr.size(); ++i)
    {
        const Gain g = gain_at (s_arr[i]);
        num[i] = g.num;
        den[i] = g.den;
    }
    std::size_t best = 1;
    for (std::size_t i = 2; i <= nbr_pts; ++i)
    {
        if (above ({num[i], den[i]}, {num[best], den[best]}))
            best = i;
    }
    const Gain best_g{num[best], den[best]};
    double lo = s_arr[best - 1];
    double hi = s_arr[best + 1];
    constexpr double inv_phi = 0.6180339887498949;
    double x1 = hi - inv_phi * (hi - lo);
    double x2 = lo + inv_phi * (hi - lo);
    Gain g1 = gain_at (x1);
    Gain g2 = gain_at (x2);
    for (int it = 0; it < 32; ++it)
    {
        if (above (g2, g1))
        {
            lo = x1;
            x1 = x2;
            g1 = g2;
            x2 = lo + inv_phi * (hi - lo);
            g2 = gain_at (x2);
        }
        else
        {
            hi = x2;
            x2 = x1;
            g2 = g1;
            x1 = hi - inv_phi * (hi - lo);
            g1 = gain_at (x1);
        }
    }
    // At w = 0 both sections have their DC gain.
    const Gain dc = gain_at (0);
    const auto ratio_of = [] (const Gain& g) { return g.num / g.den; };
    return std::sqrt (std::max ({ratio_of (best_g), ratio_of (g1), ratio_of (g2), ratio_of (dc)}));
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
    loop_peak = c.peak;
    update_loop_gain();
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
    const float gain = loop_gain;
    const bool glide = (gain != fb_old || freq != freq_old);
    const float inv_len = 1.0f / float (nbr_spl);
    for (int c = 0; c < nbr_chn_proc; ++c)
    {
        k.copy_1_1_vlrauto (shared_buf, src[c], nbr_spl, in_gain_old, in_gain);
        Comb& comb = comb_arr[std::size_t (c)];
        comb.set_precise (loop_scaled);
        float* const dst = scratch[c];
        if (! glide)
        {
            comb.process_block (dst, shared_buf, nbr_spl);
        }
        else if (comb.freq == freq)
        {
            // The gain alone moves (the loop filter changed): the delay and its interpolation
            // stay.
            comb.process_block_gain_change (dst, shared_buf, nbr_spl, comb.gain,
                                            (gain - comb.gain) * inv_len);
            comb.gain = gain;
            comb.update_delay();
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
        comb.clear_loop();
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
