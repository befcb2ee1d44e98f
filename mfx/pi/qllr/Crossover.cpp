#include "mfx/pi/qllr/Crossover.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace mfx::pi::qllr
{

namespace
{

// Direct form, y = b0 (x - y[n-2]) + b1 (x[n-1] - y[n-1]) + x[n-2]: numerator and denominator
// share their coefficients, so the section stays an exact all-pass whatever the rounding of b0
// and b1.
//
// Difference form of the same recursion, with d = x - y and v[n] = d[n] - d[n-1]:
//     v[n] = v[n-1] + q (x[n] - x[n-2] - v[n-1]) - p d[n-1],    d[n] = d[n-1] + v[n].
// For a corner far below the sample rate (k = cot (pi fc / fs) large) b0 and -b1 sit close to 1
// and 2, and the direct form amplifies the rounding of each output by up to 1 / |1 + b1 + b0|,
// about k^2 / 4 (6e4 for 125 Hz at 192 kHz). Here the small coefficients p (about 4 / k^2) and
// q (about 2 (c + d) / k) are held to full relative precision and the states are differences,
// so a rounding reaches the output amplified by about q / p = (c + d) k / 2 at most. With exact
// p and q the transfer function is the direct form's, and it is an all-pass for any p and q.
template <class C, class S> inline float ap2 (S& s, const C& c, float x) noexcept
{
    if (c.diff)
    {
        const float v = s.s2 + (c.q * ((x - s.x2) - s.s2) - c.p * s.s1);
        const float d = s.s1 + v;
        s.x2 = s.x1;
        s.x1 = x;
        s.s1 = d;
        s.s2 = v;
        return x - d;
    }

    const float y = c.b0 * (x - s.s2) + c.b1 * (s.x1 - s.s1) + s.x2;
    s.x2 = s.x1;
    s.x1 = x;
    s.s2 = s.s1;
    s.s1 = y;
    return y;
}

template <class S> inline float ap1 (S& s, float a1, float x) noexcept
{
    const float y = a1 * (x - s.y1) + s.x1;
    s.x1 = x;
    s.y1 = y;
    return y;
}

inline void flush (float& v) noexcept
{
    if (std::fabs (v) < FLT_MIN)
        v = 0;
}

/** Coefficients b0 and b1 with their differences from the double pole at z = 1. The difference
    form is used only where q = 1 - b0 and p = (1 + b1) + b0 are exact in single precision, so
    that both forms have the same response: by Sterbenz's lemma a - b is exact for b / 2 <= a <=
    2 b, which holds for each of the three subtractions when b0 and -b1 lie in [0.5, 2] and b0
    within a factor of 2 of -(1 + b1). */
template <class C> void set_ap2 (C& c, float b0, float b1) noexcept
{
    c.b0 = b0;
    c.b1 = b1;
    c.q = 1.0f - b0;
    c.p = (1.0f + b1) + b0;
    const float m = -(1.0f + b1);
    c.diff =
        b0 >= 0.5f && b0 <= 2.0f && b1 >= -2.0f && b1 <= -0.5f && b0 >= 0.5f * m && b0 <= 2.0f * m;
}

} // namespace

double Crossover::design (double probe_freq, double sample_freq, float c, float d) noexcept
{
    const float inv_fs = float (1.0 / sample_freq);
    for (int i = 0; i < nbr_stages; ++i)
    {
        const float x = float (corner_freq (i)) * inv_fs;
        const float k = dsp::iir::approx_cot_pi (x); // bilinear pre-warping of the corner
        const float k2 = k * k;
        StageCoef& cf = coef_[i];

        cf.a1 = (1 - k) * dsp::rcp_nr (1 + k);

        const float da = k2 + 1 + c * k;
        const float ra = dsp::rcp_nr (da);
        set_ap2 (cf.a, (k2 + 1 - c * k) * ra, 2 * (1 - k2) * ra);

        const float cd = c + d;
        const float db = k2 + 1 + cd * k;
        const float rb = dsp::rcp_nr (db);
        set_ap2 (cf.b, (k2 + 1 - cd * k) * rb, 2 * (1 - k2) * rb);
    }

    if (probe_freq < 0)
        return 0;

    // The band sum is the seven B sections in cascade: add up their group delays.
    const double w = 2 * M_PI * probe_freq / sample_freq;
    const double cw = std::cos (w);
    const double c2w = std::cos (2 * w);
    double sum = 0;
    for (const auto& cf : coef_)
    {
        const double b0 = cf.b.b0;
        const double b1 = cf.b.b1;
        const double dw = 1 + b1 * b1 + b0 * b0 + 2 * b1 * (1 + b0) * cw + 2 * b0 * c2w;
        const double tau = ((b0 + 3) * b1 * cw + 2 * b0 * c2w + b1 * b1 + 2) / dw -
                           ((3 * b0 + 1) * b1 * cw + 2 * b0 * c2w + b1 * b1 + 2 * b0 * b0) / dw;
        sum += tau;
    }
    return std::max (0.0, sum);
}

inline void Crossover::split (int stage, float u, float& lo, float& hi) noexcept
{
    const StageCoef& cf = coef_[stage];
    SplitState& st = split_[stage];
    const float b = ap2 (st.b, cf.b, u);
    const float a = ap1 (st.f, cf.a1, ap2 (st.a, cf.a, u));
    lo = b + a;
    hi = b - a;
}

inline float Crossover::compensate (Ap2State& s, int stage, float u) noexcept
{
    return ap2 (s, coef_[stage].b, u);
}

void Crossover::split_block (const float* src, int nbr_spl) noexcept
{
    if (nbr_spl < 1)
        return;

    float* const b0 = band_ptr_[0];
    float* const b1 = band_ptr_[1];
    float* const b2 = band_ptr_[2];
    float* const b3 = band_ptr_[3];
    float* const b4 = band_ptr_[4];
    float* const b5 = band_ptr_[5];
    float* const b6 = band_ptr_[6];
    float* const b7 = band_ptr_[7];

    for (int n = 0; n < nbr_spl; ++n)
    {
        const float x = std::min (std::max (src[n], -max_input), max_input);

        // Three unhalved split levels: 2^-3 restores unity gain.
        const float u = 0.125f * x;

        float l;
        float h;
        split (3, u, l, h);
        l = compensate (comp_l_[0], 4, l);
        l = compensate (comp_l_[1], 6, l);
        l = compensate (comp_l_[2], 5, l);
        h = compensate (comp_h_[0], 0, h);
        h = compensate (comp_h_[1], 2, h);
        h = compensate (comp_h_[2], 1, h);

        float ll;
        float lh;
        float hl;
        float hh;
        split (1, l, ll, lh);
        split (5, h, hl, hh);
        ll = compensate (comp_q_[0], 2, ll);
        lh = compensate (comp_q_[1], 0, lh);
        hl = compensate (comp_q_[2], 6, hl);
        hh = compensate (comp_q_[3], 4, hh);

        split (0, ll, b0[n], b1[n]);
        split (2, lh, b2[n], b3[n]);
        split (4, hl, b4[n], b5[n]);
        split (6, hh, b6[n], b7[n]);
    }

    // A decaying tail would otherwise linger in subnormal numbers, which are slow.
    flush_denormals();
}

void Crossover::clear_buffers() noexcept
{
    for (auto& s : split_)
        s = SplitState{};
    for (auto& s : comp_l_)
        s = Ap2State{};
    for (auto& s : comp_h_)
        s = Ap2State{};
    for (auto& s : comp_q_)
        s = Ap2State{};
}

void Crossover::flush_denormals() noexcept
{
    auto flush_ap2 = [] (Ap2State& s) noexcept
    {
        flush (s.x1);
        flush (s.x2);
        flush (s.s1);
        flush (s.s2);
    };
    for (auto& s : split_)
    {
        flush_ap2 (s.b);
        flush_ap2 (s.a);
        flush (s.f.x1);
        flush (s.f.y1);
    }
    for (auto& s : comp_l_)
        flush_ap2 (s);
    for (auto& s : comp_h_)
        flush_ap2 (s);
    for (auto& s : comp_q_)
        flush_ap2 (s);
}

} // namespace mfx::pi::qllr
