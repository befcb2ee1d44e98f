#include "mfx/pi/qllr/Crossover.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define MFX_QLLR_XOVER_LANES 1
#endif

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
//
// The sections run on a float, or on SIMD lanes (see Crossover::Pair) with the same operations.

// One step of the difference form from the states s: returns y[n] and gives v[n] and d[n].
template <class T, class C, class S>
inline T diff_step (const S& s, const C& c, T x, T& v, T& d) noexcept
{
    v = s.s2 + (c.q * ((x - s.x2) - s.s2) - c.p * s.s1);
    d = s.s1 + v;
    return x - d;
}

// One step of the direct form from the states s: returns y[n].
template <class T, class C, class S> inline T direct_step (const S& s, const C& c, T x) noexcept
{
    return c.b0 * (x - s.s2) + c.b1 * (s.x1 - s.s1) + s.x2;
}

template <class T, class C, class S> inline T ap2 (S& s, const C& c, T x) noexcept
{
    if (c.diff)
    {
        T v;
        T d;
        const T y = diff_step (s, c, x, v, d);
        s.x2 = s.x1;
        s.x1 = x;
        s.s1 = d;
        s.s2 = v;
        return y;
    }

    const T y = direct_step (s, c, x);
    s.x2 = s.x1;
    s.x1 = x;
    s.s2 = s.s1;
    s.s1 = y;
    return y;
}

template <class T, class S> inline T ap1 (S& s, T a1, T x) noexcept
{
    const T y = a1 * (x - s.y1) + s.x1;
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

#if defined(MFX_QLLR_XOVER_LANES)

namespace
{

// Four SIMD lanes. Each operator is the single-precision operation of the scalar code, lane by
// lane, so every lane gets exactly the value the scalar code computes.
struct Lanes
{
    __m128 v;
};

inline Lanes operator+ (Lanes a, Lanes b) noexcept
{
    return {_mm_add_ps (a.v, b.v)};
}

inline Lanes operator- (Lanes a, Lanes b) noexcept
{
    return {_mm_sub_ps (a.v, b.v)};
}

inline Lanes operator* (Lanes a, Lanes b) noexcept
{
    return {_mm_mul_ps (a.v, b.v)};
}

inline Lanes select (__m128 mask, Lanes a, Lanes b) noexcept
{
    return {_mm_or_ps (_mm_and_ps (mask, a.v), _mm_andnot_ps (mask, b.v))};
}

/** Lanes 0 and 1 repeated above: (q0, q1, q0, q1). */
inline Lanes low_twice (Lanes q) noexcept
{
    return {_mm_movelh_ps (q.v, q.v)};
}

/** Lanes 2 and 3 repeated below: (q2, q3, q2, q3). */
inline Lanes high_twice (Lanes q) noexcept
{
    return {_mm_movehl_ps (q.v, q.v)};
}

} // namespace

/** Both channels of a pair of crossovers with the same design, with two sections side by side:
    lanes 0 and 1 hold the left and right channel of one section, lanes 2 and 3 those of another
    section that does not depend on it. Every split runs its A and B sections together, the
    compensations of the two halves and of the quarters in pairs, and each split's outputs land
    as (low left, low right, high left, high right), the layout the next level takes in. */
class Crossover::Pair
{
public:
    static void split_block (Crossover& l, const float* src_l, Crossover& r, const float* src_r,
                             int nbr_spl) noexcept;

private:
    struct Ap2State
    {
        Lanes x1;
        Lanes x2;
        Lanes s1;
        Lanes s2;
    };

    struct Ap1State
    {
        Lanes x1;
        Lanes y1;
    };

    /** A pair of sections; where they differ in form (mixed), diff_lanes marks the lanes of
        the difference form. */
    struct Ap2Coef
    {
        Lanes b0;
        Lanes b1;
        Lanes p;
        Lanes q;
        bool diff;
        bool mixed;
        __m128 diff_lanes;
    };

    struct SplitState
    {
        Ap2State ab; // A in lanes 0 and 1, B in lanes 2 and 3
        Ap1State f;  // lanes 0 and 1
    };

    struct SplitCoef
    {
        Ap2Coef ab;
        Lanes a1; // 0 in lanes 2 and 3, which only carry B along
    };

    struct State
    {
        SplitState split[nbr_stages];
        Ap2State halves[3];   // low half in lanes 0 and 1, high half in 2 and 3
        Ap2State quarters[2]; // lower two quarters, upper two quarters
    };

    struct Coef
    {
        SplitCoef split[nbr_stages];
        Ap2Coef halves[3];
        Ap2Coef quarters[2];
    };

    static inline Lanes ap2_pair (Ap2State& s, const Ap2Coef& c, Lanes x) noexcept;
    static inline Lanes split (SplitState& st, const SplitCoef& c, Lanes u) noexcept;
    static void load (Coef& cf, State& st, const Crossover& l, const Crossover& r) noexcept;
    static void store (Crossover& l, Crossover& r, const State& st) noexcept;
};

inline Lanes Crossover::Pair::ap2_pair (Ap2State& s, const Ap2Coef& c, Lanes x) noexcept
{
    if (! c.mixed)
        return ap2 (s, c, x);

    // Each section in its own form: both forms are computed, each lane keeps its own.
    Lanes v;
    Lanes d;
    const Lanes y_diff = diff_step (s, c, x, v, d);
    const Lanes y_direct = direct_step (s, c, x);
    const Lanes s1 = s.s1;
    s.x2 = s.x1;
    s.x1 = x;
    s.s1 = select (c.diff_lanes, d, y_direct);
    s.s2 = select (c.diff_lanes, v, s1);
    return select (c.diff_lanes, y_diff, y_direct);
}

inline Lanes Crossover::Pair::split (SplitState& st, const SplitCoef& c, Lanes u) noexcept
{
    const Lanes ab = ap2_pair (st.ab, c.ab, u);
    const Lanes a = ap1 (st.f, c.a1, ab);
    // lo = b + a below, hi = b - a above: adding -a is the same operation as subtracting a.
    const __m128 sign_high = _mm_setr_ps (0.0f, 0.0f, -0.0f, -0.0f);
    return {
        _mm_add_ps (_mm_movehl_ps (ab.v, ab.v), _mm_xor_ps (_mm_movelh_ps (a.v, a.v), sign_high))};
}

void Crossover::Pair::load (Coef& cf, State& st, const Crossover& l, const Crossover& r) noexcept
{
    auto lanes = [] (float a, float b, float c, float d) noexcept
    { return Lanes{_mm_setr_ps (a, b, c, d)}; };
    auto coef = [&lanes] (const Crossover::Ap2Coef& lo, const Crossover::Ap2Coef& hi) noexcept
    {
        Ap2Coef c;
        c.b0 = lanes (lo.b0, lo.b0, hi.b0, hi.b0);
        c.b1 = lanes (lo.b1, lo.b1, hi.b1, hi.b1);
        c.p = lanes (lo.p, lo.p, hi.p, hi.p);
        c.q = lanes (lo.q, lo.q, hi.q, hi.q);
        c.diff = lo.diff;
        c.mixed = lo.diff != hi.diff;
        const int m_lo = lo.diff ? -1 : 0;
        const int m_hi = hi.diff ? -1 : 0;
        c.diff_lanes = _mm_castsi128_ps (_mm_setr_epi32 (m_lo, m_lo, m_hi, m_hi));
        return c;
    };
    // Lanes: lo section left and right, hi section left and right.
    auto state = [&lanes] (Ap2State& q, const Crossover::Ap2State& lo_l,
                           const Crossover::Ap2State& lo_r, const Crossover::Ap2State& hi_l,
                           const Crossover::Ap2State& hi_r) noexcept
    {
        q.x1 = lanes (lo_l.x1, lo_r.x1, hi_l.x1, hi_r.x1);
        q.x2 = lanes (lo_l.x2, lo_r.x2, hi_l.x2, hi_r.x2);
        q.s1 = lanes (lo_l.s1, lo_r.s1, hi_l.s1, hi_r.s1);
        q.s2 = lanes (lo_l.s2, lo_r.s2, hi_l.s2, hi_r.s2);
    };

    // The design is the same in both: the coefficients come from l.
    const auto& k = l.coef_;
    for (int i = 0; i < nbr_stages; ++i)
    {
        cf.split[i].ab = coef (k[i].a, k[i].b);
        cf.split[i].a1 = lanes (k[i].a1, k[i].a1, 0.0f, 0.0f);

        const auto& sl = l.split_[i];
        const auto& sr = r.split_[i];
        state (st.split[i].ab, sl.a, sr.a, sl.b, sr.b);
        st.split[i].f.x1 = lanes (sl.f.x1, sr.f.x1, 0.0f, 0.0f);
        st.split[i].f.y1 = lanes (sl.f.y1, sr.f.y1, 0.0f, 0.0f);
    }

    // The stages of the scalar tree's compensations (see Crossover::split_block).
    cf.halves[0] = coef (k[4].b, k[0].b);
    cf.halves[1] = coef (k[6].b, k[2].b);
    cf.halves[2] = coef (k[5].b, k[1].b);
    cf.quarters[0] = coef (k[2].b, k[0].b);
    cf.quarters[1] = coef (k[6].b, k[4].b);
    for (int i = 0; i < 3; ++i)
        state (st.halves[i], l.comp_l_[i], r.comp_l_[i], l.comp_h_[i], r.comp_h_[i]);
    state (st.quarters[0], l.comp_q_[0], r.comp_q_[0], l.comp_q_[1], r.comp_q_[1]);
    state (st.quarters[1], l.comp_q_[2], r.comp_q_[2], l.comp_q_[3], r.comp_q_[3]);
}

void Crossover::Pair::store (Crossover& l, Crossover& r, const State& st) noexcept
{
    auto state = [] (const Ap2State& q, Crossover::Ap2State& lo_l, Crossover::Ap2State& lo_r,
                     Crossover::Ap2State* hi_l, Crossover::Ap2State* hi_r) noexcept
    {
        alignas (16) float v[4][4];
        _mm_store_ps (v[0], q.x1.v);
        _mm_store_ps (v[1], q.x2.v);
        _mm_store_ps (v[2], q.s1.v);
        _mm_store_ps (v[3], q.s2.v);
        Crossover::Ap2State* const dst[4] = {&lo_l, &lo_r, hi_l, hi_r};
        for (int lane = 0; lane < 4; ++lane)
            if (dst[lane] != nullptr)
                *dst[lane] = Crossover::Ap2State{v[0][lane], v[1][lane], v[2][lane], v[3][lane]};
    };

    for (int i = 0; i < nbr_stages; ++i)
    {
        auto& sl = l.split_[i];
        auto& sr = r.split_[i];
        state (st.split[i].ab, sl.a, sr.a, &sl.b, &sr.b);
        alignas (16) float x1[4];
        alignas (16) float y1[4];
        _mm_store_ps (x1, st.split[i].f.x1.v);
        _mm_store_ps (y1, st.split[i].f.y1.v);
        sl.f = Crossover::Ap1State{x1[0], y1[0]};
        sr.f = Crossover::Ap1State{x1[1], y1[1]};
    }
    for (int i = 0; i < 3; ++i)
        state (st.halves[i], l.comp_l_[i], r.comp_l_[i], &l.comp_h_[i], &r.comp_h_[i]);
    state (st.quarters[0], l.comp_q_[0], r.comp_q_[0], &l.comp_q_[1], &r.comp_q_[1]);
    state (st.quarters[1], l.comp_q_[2], r.comp_q_[2], &l.comp_q_[3], &r.comp_q_[3]);
}

void Crossover::Pair::split_block (Crossover& l, const float* src_l, Crossover& r,
                                   const float* src_r, int nbr_spl) noexcept
{
    Coef cf;
    State st;
    load (cf, st, l, r);

    float* const band_l[nbr_bands] = {l.band_ptr_[0], l.band_ptr_[1], l.band_ptr_[2],
                                      l.band_ptr_[3], l.band_ptr_[4], l.band_ptr_[5],
                                      l.band_ptr_[6], l.band_ptr_[7]};
    float* const band_r[nbr_bands] = {r.band_ptr_[0], r.band_ptr_[1], r.band_ptr_[2],
                                      r.band_ptr_[3], r.band_ptr_[4], r.band_ptr_[5],
                                      r.band_ptr_[6], r.band_ptr_[7]};

    // std::min (std::max (x, -m), m) as the scalar code has it, NaN passing through as there.
    const __m128 lo_lim = _mm_set1_ps (-max_input);
    const __m128 hi_lim = _mm_set1_ps (max_input);
    const __m128 eighth = _mm_set1_ps (0.125f);

    // The tree runs as a pipeline of four steps, each on another sample: while one sample's
    // final splits run, the next one's quarters, the one after's last two half compensations
    // and the following one's first split do too. The steps do not depend on each other, so the
    // processor overlaps them instead of waiting for each result in turn; every section still
    // takes its samples in order, so nothing but the timing changes.
    Lanes first = {_mm_setzero_ps()};  // after the first split and compensation, for step two
    Lanes halves = {_mm_setzero_ps()}; // after every half compensation, for step three
    Lanes lower = {_mm_setzero_ps()};  // the two lower quarters, compensated, for the last step
    Lanes upper = {_mm_setzero_ps()};  // the two upper quarters
    for (int i = 0; i < nbr_spl + 3; ++i)
    {
        if (i >= 3)
        {
            const int n = i - 3;
            const Lanes out[4] = {split (st.split[0], cf.split[0], low_twice (lower)),
                                  split (st.split[2], cf.split[2], high_twice (lower)),
                                  split (st.split[4], cf.split[4], low_twice (upper)),
                                  split (st.split[6], cf.split[6], high_twice (upper))};
            for (int k = 0; k < 4; ++k)
            {
                const __m128 o = out[k].v;
                _mm_store_ss (band_l[2 * k] + n, o);
                _mm_store_ss (band_r[2 * k] + n, _mm_shuffle_ps (o, o, _MM_SHUFFLE (1, 1, 1, 1)));
                _mm_store_ss (band_l[2 * k + 1] + n, _mm_movehl_ps (o, o));
                _mm_store_ss (band_r[2 * k + 1] + n,
                              _mm_shuffle_ps (o, o, _MM_SHUFFLE (3, 3, 3, 3)));
            }
        }
        if (i >= 2 && i - 2 < nbr_spl)
        {
            lower = ap2_pair (st.quarters[0], cf.quarters[0],
                              split (st.split[1], cf.split[1], low_twice (halves)));
            upper = ap2_pair (st.quarters[1], cf.quarters[1],
                              split (st.split[5], cf.split[5], high_twice (halves)));
        }
        if (i >= 1 && i - 1 < nbr_spl)
            halves =
                ap2_pair (st.halves[2], cf.halves[2], ap2_pair (st.halves[1], cf.halves[1], first));
        if (i < nbr_spl)
        {
            const __m128 in = _mm_unpacklo_ps (_mm_load_ss (src_l + i), _mm_load_ss (src_r + i));
            const __m128 x = _mm_min_ps (hi_lim, _mm_max_ps (lo_lim, _mm_movelh_ps (in, in)));
            const Lanes u = {_mm_mul_ps (eighth, x)};
            first = ap2_pair (st.halves[0], cf.halves[0], split (st.split[3], cf.split[3], u));
        }
    }

    store (l, r, st);
}

#endif

void Crossover::split_block_pair (Crossover& l, const float* src_l, Crossover& r,
                                  const float* src_r, int nbr_spl) noexcept
{
    if (nbr_spl < 1)
        return;

#if defined(MFX_QLLR_XOVER_LANES)
    if (&l != &r && l.same_design (r))
    {
        Pair::split_block (l, src_l, r, src_r, nbr_spl);
        // A decaying tail would otherwise linger in subnormal numbers, which are slow.
        l.flush_denormals();
        r.flush_denormals();
        return;
    }
#endif

    l.split_block (src_l, nbr_spl);
    r.split_block (src_r, nbr_spl);
}

bool Crossover::same_design (const Crossover& other) const noexcept
{
    // Bit for bit: -0 and +0, or two NaNs, need not give the same results.
    auto same = [] (float a, float b) noexcept
    {
        std::uint32_t x;
        std::uint32_t y;
        std::memcpy (&x, &a, sizeof (x));
        std::memcpy (&y, &b, sizeof (y));
        return x == y;
    };
    auto same_ap2 = [&same] (const Ap2Coef& a, const Ap2Coef& b) noexcept
    {
        return same (a.b0, b.b0) && same (a.b1, b.b1) && same (a.p, b.p) && same (a.q, b.q) &&
               a.diff == b.diff;
    };
    for (int i = 0; i < nbr_stages; ++i)
    {
        const auto& a = coef_[i];
        const auto& b = other.coef_[i];
        if (! same (a.a1, b.a1) || ! same_ap2 (a.a, b.a) || ! same_ap2 (a.b, b.b))
            return false;
    }
    return true;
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
