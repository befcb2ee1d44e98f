/*
 * Fills the global aligned_kernels table of mixing function pointers. The SSE bodies are used when
 * the build targets SSE and the processor reports it; otherwise the table is a copy of the generic
 * set. Each SSE body processes whole vectors of four with aligned loads and stores. The remaining
 * samples go to a scalar loop or to the matching generic_kernels body, so the generic set must be
 * set up first. ensure_aligned_setup runs setup_aligned once, through a static initialiser, and
 * returns the done flag.
 */
#include "mfx/dsp/mix/AlignedKernels.h"

#include "fstb/CpuFeatures.h"
#include "mfx/dsp/mix/GenericKernels.h"

#include <cstring>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
// Without this macro only the generic copy is compiled, and make_aligned_kernels ignores use_sse.
#define MFX_MIX_HAS_SSE 1
#endif

namespace mfx::dsp::mix
{

// Replaced as a whole by setup_aligned.
AlignedKernels aligned_kernels;

namespace
{

constexpr int ramp_table_len = 1024;

// Table of 4 / n, the share of a ramp covered by one vector of four samples. Example: n = 64 gives
// 0.0625, so each vector advances the gain by 1/16 of the total change.
constexpr std::array<float, ramp_table_len + 1> make_ramp_step_table()
{
    std::array<float, ramp_table_len + 1> table{};
    // Index 0 holds 4 instead of an infinite value. With n = 0 no vector is processed anyway.
    table[0] = 4.0f;
    for (int n = 1; n <= ramp_table_len; ++n)
    {
        table[n] = 4.0f / float (n);
    }
    return table;
}

} // namespace

// 1025 entries, so that index ramp_table_len (1024) is valid.
const std::array<float, 1025> ramp_step_table = make_ramp_step_table();

namespace
{

// Copies each generic pointer into the aligned table. It lists the same members as sse_set, so a
// new kernel must be added to both.
AlignedKernels from_generic() noexcept
{
    const GenericKernels& g = generic_kernels;
    AlignedKernels a;
    a.copy_1_1 = g.copy_1_1;
    a.copy_1_1_v = g.copy_1_1_v;
    a.copy_1_1_vlr = g.copy_1_1_vlr;
    a.copy_1_1_vlrauto = g.copy_1_1_vlrauto;
    a.copy_2_1 = g.copy_2_1;
    a.copy_2_2_vlrauto = g.copy_2_2_vlrauto;
    a.copy_2_2i = g.copy_2_2i;
    a.copy_mat_2_2_vlrauto = g.copy_mat_2_2_vlrauto;
    a.copy_xfade_2_1_vlrauto = g.copy_xfade_2_1_vlrauto;
    a.mix_1_1 = g.mix_1_1;
    a.mix_1_1_v = g.mix_1_1_v;
    a.mix_1_1_vlrauto = g.mix_1_1_vlrauto;
    a.mix_2_1 = g.mix_2_1;
    a.mix_mat_2_2 = g.mix_mat_2_2;
    a.scale_1_v = g.scale_1_v;
    a.scale_1_vlr = g.scale_1_vlr;
    a.scale_1_vlrauto = g.scale_1_vlrauto;
    a.scale_2_v = g.scale_2_v;
    a.scale_2_vlr = g.scale_2_vlr;
    a.clear = g.clear;
    a.add_sub_2_ip = g.add_sub_2_ip;
    a.sum_square_n_1 = g.sum_square_n_1;
    a.sum_square_n_1_v = g.sum_square_n_1_v;
    return a;
}

#if defined(MFX_MIX_HAS_SSE)

// Every buffer handed to these bodies starts on a 16-byte boundary: aligned loads and stores
// throughout, no alignment tests. Full vectors first, then the nbr_spl mod 4 samples through
// the scalar formula. Gains 0 and 1 are tested once, before the loop.

inline __m128 ld (const float* p) noexcept
{
    // _mm_load_ps requires a 16-byte aligned address.
    return _mm_load_ps (p);
}

inline void st (float* p, __m128 v) noexcept
{
    _mm_store_ps (p, v);
}

inline __m128 add (__m128 a, __m128 b) noexcept
{
    return _mm_add_ps (a, b);
}

inline __m128 sub (__m128 a, __m128 b) noexcept
{
    return _mm_sub_ps (a, b);
}

inline __m128 mul (__m128 a, __m128 b) noexcept
{
    return _mm_mul_ps (a, b);
}

inline int vec_end (int nbr_spl) noexcept
{
    // Clears the low two bits. Example: 13 gives 12, leaving 1 sample for the scalar tail.
    return nbr_spl & ~3;
}

// Linear ramp across the vectors of a block: lane l of the first vector gets
// beg + l / 4 of the per-vector change, and every vector adds the change to all lanes. The
// factor 4 / nbr_spl comes from the table, without a division, for blocks up to 1024 samples.
class RampVec
{
public:
    // Example: n = 10, beg 0, end 1. f = 0.4, so each vector adds 0.4. The first vector's lanes
    // hold 0, 0.1, 0.2, 0.3, the second 0.4 to 0.7, and lane 0 then reads 0.8, where the 2-sample
    // tail starts.
    RampVec (int nbr_spl, float beg, float end) noexcept
    {
        // Blocks longer than the table divide directly.
        const float f = (nbr_spl <= ramp_table_len) ? ramp_step_table[size_t (nbr_spl)]
                                                    : 4.0f / float (nbr_spl);
        const float s4 = f * (end - beg);
        step = _mm_set1_ps (s4);
        // The lane offsets of a quarter of the vector step make adjacent lanes one per-sample step
        // apart.
        gain = add (_mm_set1_ps (beg), mul (_mm_setr_ps (0.0f, 0.25f, 0.5f, 0.75f), step));
    }

    __m128 get() const noexcept { return gain; }
    void next() noexcept { gain = add (gain, step); }

    // Lane 0: the gain of the first sample after the full vectors.
    float lane0() const noexcept { return _mm_cvtss_f32 (gain); }

private:
    __m128 gain;
    __m128 step;
};

// The _vlrauto rule: the ramp body when the gains differ, else the constant-gain body. p are
// the arguments before the gains.
template <auto VLR, auto V, class... P>
inline void ramp_or_const (float g_beg, float g_end, P... p) noexcept
{
    // Exact float comparison. Equal gains take the constant body, with its shortcuts for 0 and 1.
    if (g_beg != g_end)
    {
        VLR (p..., g_beg, g_end);
    }
    else
    {
        V (p..., g_beg);
    }
}

// --- copy_1_1 -------------------------------------------------------------------------------

void copy_1_1 (float* d, const float* a, int n) noexcept
{
    // Nothing is done when the buffers are the same. memcpy needs them to be either identical or
    // disjoint.
    if (d != a)
    {
        std::memcpy (d, a, sizeof (*d) * size_t (n));
    }
}

void copy_1_1_mul (float* d, const float* a, int n, float g) noexcept
{
    const __m128 gv = _mm_set1_ps (g);
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        st (d + k, mul (ld (a + k), gv));
    }
    for (int k = ve; k < n; ++k)
    {
        d[k] = g * a[k];
    }
}

void copy_1_1_v (float* d, const float* a, int n, float g) noexcept
{
    // Gain 0 writes zeros without reading a, and gain 1 is a plain copy.
    if (g == 0.0f)
    {
        std::memset (d, 0, sizeof (*d) * size_t (n));
    }
    else if (g == 1.0f)
    {
        copy_1_1 (d, a, n);
    }
    else
    {
        copy_1_1_mul (d, a, n, g);
    }
}

void copy_1_1_vlr (float* d, const float* a, int n, float g_beg, float g_end) noexcept
{
    RampVec r (n, g_beg, g_end);
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        st (d + k, mul (ld (a + k), r.get()));
        r.next();
    }
    if (ve < n)
    {
        // The generic body continues the ramp from its current lane-0 gain to g_end over the
        // remaining samples.
        generic_kernels.copy_1_1_vlr (d + ve, a + ve, n - ve, r.lane0(), g_end);
    }
}

void copy_1_1_vlrauto (float* d, const float* a, int n, float g_beg, float g_end) noexcept
{
    ramp_or_const<copy_1_1_vlr, copy_1_1_v> (g_beg, g_end, d, a, n);
}

// --- copy_2_1, mix_1_1, mix_2_1 ----------------------------------------------------------------

void copy_2_1 (float* d, const float* a, const float* b, int n) noexcept
{
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        // d = a + b, sample by sample.
        st (d + k, add (ld (a + k), ld (b + k)));
    }
    for (int k = ve; k < n; ++k)
    {
        d[k] = a[k] + b[k];
    }
}

void mix_1_1 (float* d, const float* a, int n) noexcept
{
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        // Adds a into d in place.
        st (d + k, add (ld (d + k), ld (a + k)));
    }
    for (int k = ve; k < n; ++k)
    {
        d[k] += a[k];
    }
}

void mix_2_1 (float* d, const float* a, const float* b, int n) noexcept
{
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        // Adds a + b into d in place.
        st (d + k, add (ld (d + k), add (ld (a + k), ld (b + k))));
    }
    for (int k = ve; k < n; ++k)
    {
        d[k] += a[k] + b[k];
    }
}

// --- mix_1_1 with gains -------------------------------------------------------------------------

void mix_1_1_v (float* d, const float* a, int n, float g) noexcept
{
    // Gain 0 leaves d unchanged, and gain 1 skips the multiply.
    if (g == 0.0f)
    {
        return;
    }
    if (g == 1.0f)
    {
        mix_1_1 (d, a, n);
        return;
    }
    const __m128 gv = _mm_set1_ps (g);
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        st (d + k, add (ld (d + k), mul (ld (a + k), gv)));
    }
    for (int k = ve; k < n; ++k)
    {
        d[k] += g * a[k];
    }
}

void mix_1_1_vlr (float* d, const float* a, int n, float g_beg, float g_end) noexcept
{
    RampVec r (n, g_beg, g_end);
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        st (d + k, add (ld (d + k), mul (ld (a + k), r.get())));
        r.next();
    }
    if (ve < n)
    {
        // The tail continues the ramp from the current gain to g_end.
        generic_kernels.mix_1_1_vlr (d + ve, a + ve, n - ve, r.lane0(), g_end);
    }
}

void mix_1_1_vlrauto (float* d, const float* a, int n, float g_beg, float g_end) noexcept
{
    ramp_or_const<mix_1_1_vlr, mix_1_1_v> (g_beg, g_end, d, a, n);
}

// --- copy_2_2_vlrauto -----------------------------------------------------------------------

void copy_2_2_vlrauto (float* d1, float* d2, const float* a, const float* b, int n, float g_beg,
                       float g_end) noexcept
{
    const int ve = vec_end (n);
    // One ramp drives both channels, so they share the same gain at every sample.
    if (g_beg != g_end)
    {
        RampVec r (n, g_beg, g_end);
        for (int k = 0; k < ve; k += 4)
        {
            const __m128 g = r.get();
            st (d1 + k, mul (ld (a + k), g));
            st (d2 + k, mul (ld (b + k), g));
            r.next();
        }
        if (ve < n)
        {
            generic_kernels.copy_2_2_vlr (d1 + ve, d2 + ve, a + ve, b + ve, n - ve, r.lane0(),
                                          g_end);
        }
    }
    else if (g_beg == 0.0f)
    {
        std::memset (d1, 0, sizeof (*d1) * size_t (n));
        std::memset (d2, 0, sizeof (*d2) * size_t (n));
    }
    else if (g_beg == 1.0f)
    {
        copy_1_1 (d1, a, n);
        copy_1_1 (d2, b, n);
    }
    else
    {
        copy_1_1_mul (d1, a, n, g_beg);
        copy_1_1_mul (d2, b, n, g_beg);
    }
}

// --- copy_2_2i ------------------------------------------------------------------------------

void copy_2_2i (float* d, const float* a, const float* b, int n) noexcept
{
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        const __m128 va = ld (a + k);
        const __m128 vb = ld (b + k);
        // unpacklo gives a0 b0 a1 b1 and unpackhi gives a2 b2 a3 b3. d holds 2 n floats, and d +
        // 2k stays aligned because k is a multiple of 4.
        st (d + k * 2, _mm_unpacklo_ps (va, vb));
        st (d + k * 2 + 4, _mm_unpackhi_ps (va, vb));
    }
    for (int k = ve; k < n; ++k)
    {
        // Tail samples are interleaved the same way: a at even indices, b at odd indices.
        d[k * 2] = a[k];
        d[k * 2 + 1] = b[k];
    }
}

// --- matrices -------------------------------------------------------------------------------

void mix_mat_2_2 (float* d1, float* d2, const float* a, const float* b, int n,
                  const float mat[4]) noexcept
{
    // Layout: d1 gets mat[0] a + mat[2] b and d2 gets mat[1] a + mat[3] b. Example: {1, 0, 0, 1}
    // passes a to d1 and b to d2; mix_mat_2_2 adds these sums to d1 and d2.
    const __m128 m0 = _mm_set1_ps (mat[0]);
    const __m128 m1 = _mm_set1_ps (mat[1]);
    const __m128 m2 = _mm_set1_ps (mat[2]);
    const __m128 m3 = _mm_set1_ps (mat[3]);
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        const __m128 va = ld (a + k);
        const __m128 vb = ld (b + k);
        st (d1 + k, add (ld (d1 + k), add (mul (m0, va), mul (m2, vb))));
        st (d2 + k, add (ld (d2 + k), add (mul (m1, va), mul (m3, vb))));
    }
    if (ve < n)
    {
        generic_kernels.mix_mat_2_2 (d1 + ve, d2 + ve, a + ve, b + ve, n - ve, mat);
    }
}

// Same matrix layout as mix_mat_2_2, but the outputs are overwritten.
void copy_mat_2_2 (float* d1, float* d2, const float* a, const float* b, int n,
                   const float mat[4]) noexcept
{
    const __m128 m0 = _mm_set1_ps (mat[0]);
    const __m128 m1 = _mm_set1_ps (mat[1]);
    const __m128 m2 = _mm_set1_ps (mat[2]);
    const __m128 m3 = _mm_set1_ps (mat[3]);
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        const __m128 va = ld (a + k);
        const __m128 vb = ld (b + k);
        st (d1 + k, add (mul (m0, va), mul (m2, vb)));
        st (d2 + k, add (mul (m1, va), mul (m3, vb)));
    }
    if (ve < n)
    {
        generic_kernels.copy_mat_2_2 (d1 + ve, d2 + ve, a + ve, b + ve, n - ve, mat);
    }
}

void copy_mat_2_2_vlrauto (float* d1, float* d2, const float* a, const float* b, int n,
                           const float mat_beg[4], const float mat_end[4]) noexcept
{
    // A constant matrix uses the non-ramped body.
    if (mat_beg[0] == mat_end[0] && mat_beg[1] == mat_end[1] && mat_beg[2] == mat_end[2] &&
        mat_beg[3] == mat_end[3])
    {
        copy_mat_2_2 (d1, d2, a, b, n, mat_beg);
        return;
    }

    // Each coefficient ramps on its own, the per-vector step computed directly.
    const float f = 4.0f / float (n);
    const __m128 lane_pos = _mm_setr_ps (0.0f, 0.25f, 0.5f, 0.75f);
    __m128 m[4];
    __m128 s[4];
    for (int i = 0; i < 4; ++i)
    {
        s[i] = _mm_set1_ps ((mat_end[i] - mat_beg[i]) * f);
        m[i] = add (_mm_set1_ps (mat_beg[i]), mul (lane_pos, s[i]));
    }

    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        const __m128 va = ld (a + k);
        const __m128 vb = ld (b + k);
        st (d1 + k, add (mul (m[0], va), mul (m[2], vb)));
        st (d2 + k, add (mul (m[1], va), mul (m[3], vb)));
        for (int i = 0; i < 4; ++i)
        {
            // All four coefficients advance together, once per vector.
            m[i] = add (m[i], s[i]);
        }
    }
    if (ve < n)
    {
        // Lane 0 of each ramped coefficient is the current matrix, the start of the tail's ramp to
        // mat_end.
        const float mat_cur[4] = {_mm_cvtss_f32 (m[0]), _mm_cvtss_f32 (m[1]), _mm_cvtss_f32 (m[2]),
                                  _mm_cvtss_f32 (m[3])};
        generic_kernels.copy_mat_2_2_vlr (d1 + ve, d2 + ve, a + ve, b + ve, n - ve, mat_cur,
                                          mat_end);
    }
}

// --- cross-fade -----------------------------------------------------------------------------

void copy_xfade_2_1_vlrauto (float* d, const float* a, const float* b, int n, float xf_beg,
                             float xf_end) noexcept
{
    const int ve = vec_end (n);
    // d = a + (b - a) x, so x = 0 gives a and x = 1 gives b. Example: a = 0, b = 4, x = 0.25 gives
    // 1.
    if (xf_beg != xf_end)
    {
        RampVec r (n, xf_beg, xf_end);
        for (int k = 0; k < ve; k += 4)
        {
            const __m128 va = ld (a + k);
            st (d + k, add (va, mul (sub (ld (b + k), va), r.get())));
            r.next();
        }
        if (ve < n)
        {
            generic_kernels.copy_xfade_2_1_vlr (d + ve, a + ve, b + ve, n - ve, r.lane0(), xf_end);
        }
    }
    else
    {
        // A constant fade has no 0 or 1 shortcut; the full formula runs.
        const __m128 g = _mm_set1_ps (xf_beg);
        for (int k = 0; k < ve; k += 4)
        {
            const __m128 va = ld (a + k);
            st (d + k, add (va, mul (sub (ld (b + k), va), g)));
        }
        if (ve < n)
        {
            generic_kernels.copy_xfade_2_1_v (d + ve, a + ve, b + ve, n - ve, xf_beg);
        }
    }
}

// --- scale ----------------------------------------------------------------------------------

void scale_1_mul (float* d, int n, float g) noexcept
{
    const __m128 gv = _mm_set1_ps (g);
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        st (d + k, mul (ld (d + k), gv));
    }
    for (int k = ve; k < n; ++k)
    {
        d[k] *= g;
    }
}

// Gain 1 leaves d untouched, and gain 0 clears it.
void scale_1_v (float* d, int n, float g) noexcept
{
    if (g == 0.0f)
    {
        std::memset (d, 0, sizeof (*d) * size_t (n));
    }
    else if (g != 1.0f)
    {
        scale_1_mul (d, n, g);
    }
}

void scale_1_vlr (float* d, int n, float g_beg, float g_end) noexcept
{
    RampVec r (n, g_beg, g_end);
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        st (d + k, mul (ld (d + k), r.get()));
        r.next();
    }
    if (ve < n)
    {
        // The remaining samples ramp from the current gain to g_end.
        generic_kernels.scale_1_vlr (d + ve, n - ve, r.lane0(), g_end);
    }
}

void scale_1_vlrauto (float* d, int n, float g_beg, float g_end) noexcept
{
    ramp_or_const<scale_1_vlr, scale_1_v> (g_beg, g_end, d, n);
}

void scale_2_v (float* d1, float* d2, int n, float g) noexcept
{
    if (g == 0.0f)
    {
        std::memset (d1, 0, sizeof (*d1) * size_t (n));
        std::memset (d2, 0, sizeof (*d2) * size_t (n));
    }
    else if (g != 1.0f)
    {
        // Both buffers in one pass: half the loop overhead of two scale_1 passes.
        const __m128 gv = _mm_set1_ps (g);
        const int ve = vec_end (n);
        for (int k = 0; k < ve; k += 4)
        {
            st (d1 + k, mul (ld (d1 + k), gv));
            st (d2 + k, mul (ld (d2 + k), gv));
        }
        for (int k = ve; k < n; ++k)
        {
            d1[k] *= g;
            d2[k] *= g;
        }
    }
}

void scale_2_vlr (float* d1, float* d2, int n, float g_beg, float g_end) noexcept
{
    // Both channels share one ramp.
    RampVec r (n, g_beg, g_end);
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        const __m128 g = r.get();
        st (d1 + k, mul (ld (d1 + k), g));
        st (d2 + k, mul (ld (d2 + k), g));
        r.next();
    }
    if (ve < n)
    {
        generic_kernels.scale_2_vlr (d1 + ve, d2 + ve, n - ve, r.lane0(), g_end);
    }
}

// --- clear, add_sub -------------------------------------------------------------------------

void clear (float* d, int n) noexcept
{
    // All n floats are set to zero bytes, which is 0.0f.
    std::memset (d, 0, sizeof (*d) * size_t (n));
}

// Replaces d1 by d1 + d2 and d2 by d1 - d2. Example: 3 and 1 become 4 and 2.
void add_sub_2_ip (float* d1, float* d2, int n) noexcept
{
    const int ve = vec_end (n);
    for (int k = 0; k < ve; k += 4)
    {
        const __m128 a = ld (d1 + k);
        const __m128 b = ld (d2 + k);
        // Both vectors are loaded before either store, so d2 gets the original d1.
        st (d1 + k, add (a, b));
        st (d2 + k, sub (a, b));
    }
    if (ve < n)
    {
        generic_kernels.add_sub_2_ip (d1 + ve, d2 + ve, n - ve);
    }
}

// --- sums of squares ------------------------------------------------------------------------

// Eight samples (two vectors) per step. The additions run in the order of the scalar body:
// bias, then channel 0, channel 1...
template <bool SCALE>
void sum_square (float* d, const float* const src_arr[], int n, int nbr_chn, float bias,
                 float scale) noexcept
{
    // Each sum starts at bias, before any squares are added.
    const __m128 bv = _mm_set1_ps (bias);
    const __m128 sv = _mm_set1_ps (scale);
    // The scale multiply is chosen at compile time. It is applied only when SCALE is true.
    const auto finish = [sv] (__m128 x) noexcept
    {
        if constexpr (SCALE)
        {
            return mul (x, sv);
        }
        else
        {
            (void)sv;
            return x;
        }
    };

    // Rounds down to a multiple of 8. Example: n = 13 leaves 5 samples for the scalar loop.
    const int ve = n & ~7;
    // One and two channels are written out without an inner channel loop.
    if (nbr_chn == 1)
    {
        const float* a = src_arr[0];
        for (int k = 0; k < ve; k += 8)
        {
            const __m128 a0 = ld (a + k);
            const __m128 a1 = ld (a + k + 4);
            st (d + k, finish (add (bv, mul (a0, a0))));
            st (d + k + 4, finish (add (bv, mul (a1, a1))));
        }
    }
    else if (nbr_chn == 2)
    {
        const float* a = src_arr[0];
        const float* b = src_arr[1];
        for (int k = 0; k < ve; k += 8)
        {
            const __m128 a0 = ld (a + k);
            const __m128 a1 = ld (a + k + 4);
            const __m128 b0 = ld (b + k);
            const __m128 b1 = ld (b + k + 4);
            st (d + k, finish (add (add (bv, mul (a0, a0)), mul (b0, b0))));
            st (d + k + 4, finish (add (add (bv, mul (a1, a1)), mul (b1, b1))));
        }
    }
    else
    {
        // Three or more channels, and also zero, for which every output is the bias (scaled when
        // SCALE is true).
        for (int k = 0; k < ve; k += 8)
        {
            __m128 s0 = bv;
            __m128 s1 = bv;
            for (int c = 0; c < nbr_chn; ++c)
            {
                const __m128 x0 = ld (src_arr[c] + k);
                const __m128 x1 = ld (src_arr[c] + k + 4);
                s0 = add (s0, mul (x0, x0));
                s1 = add (s1, mul (x1, x1));
            }
            st (d + k, finish (s0));
            st (d + k + 4, finish (s1));
        }
    }

    // The last nbr_spl mod 8 samples, sample by sample, without a channel pointer list, so any
    // channel count works.
    for (int k = ve; k < n; ++k)
    {
        float s = bias;
        for (int c = 0; c < nbr_chn; ++c)
        {
            const float x = src_arr[c][k];
            s += x * x;
        }
        if constexpr (SCALE)
        {
            // The same placement as finish: scale is applied after the full sum, bias included.
            s *= scale;
        }
        d[k] = s;
    }
}

void sum_square_n_1 (float* d, const float* const src_arr[], int n, int nbr_chn,
                     float bias) noexcept
{
    // The 1.0f is never used because SCALE is false.
    sum_square<false> (d, src_arr, n, nbr_chn, bias, 1.0f);
}

void sum_square_n_1_v (float* d, const float* const src_arr[], int n, int nbr_chn, float bias,
                       float scale) noexcept
{
    sum_square<true> (d, src_arr, n, nbr_chn, bias, scale);
}

// Same member list as from_generic, pointing to the SSE bodies.
AlignedKernels sse_set() noexcept
{
    AlignedKernels a;
    a.copy_1_1 = copy_1_1;
    a.copy_1_1_v = copy_1_1_v;
    a.copy_1_1_vlr = copy_1_1_vlr;
    a.copy_1_1_vlrauto = copy_1_1_vlrauto;
    a.copy_2_1 = copy_2_1;
    a.copy_2_2_vlrauto = copy_2_2_vlrauto;
    a.copy_2_2i = copy_2_2i;
    a.copy_mat_2_2_vlrauto = copy_mat_2_2_vlrauto;
    a.copy_xfade_2_1_vlrauto = copy_xfade_2_1_vlrauto;
    a.mix_1_1 = mix_1_1;
    a.mix_1_1_v = mix_1_1_v;
    a.mix_1_1_vlrauto = mix_1_1_vlrauto;
    a.mix_2_1 = mix_2_1;
    a.mix_mat_2_2 = mix_mat_2_2;
    a.scale_1_v = scale_1_v;
    a.scale_1_vlr = scale_1_vlr;
    a.scale_1_vlrauto = scale_1_vlrauto;
    a.scale_2_v = scale_2_v;
    a.scale_2_vlr = scale_2_vlr;
    a.clear = clear;
    a.add_sub_2_ip = add_sub_2_ip;
    a.sum_square_n_1 = sum_square_n_1;
    a.sum_square_n_1_v = sum_square_n_1_v;
    return a;
}

#endif // MFX_MIX_HAS_SSE

} // namespace

AlignedKernels make_aligned_kernels (bool use_sse) noexcept
{
    // The SSE bodies hand their last samples to the generic set.
    ensure_generic_setup();
#if defined(MFX_MIX_HAS_SSE)
    // The SSE set is used only when both the build and the processor provide SSE.
    if (use_sse)
    {
        return sse_set();
    }
#else
    (void)use_sse;
#endif
    return from_generic();
}

void setup_aligned (int& flag) noexcept
{
    // A flag of 1 means the table is already built, so the call returns early.
    if (flag == 1)
    {
        return;
    }
    // CpuFeatures supplies the runtime SSE flag.
    const fstb::CpuFeatures cpu;
    aligned_kernels = make_aligned_kernels (cpu.sse);
    flag = 1;
}

int& ensure_aligned_setup() noexcept
{
    static int flag = 0;
    // The static initialiser runs setup_aligned once, even when several threads call at the same
    // time. Later calls return the same flag.
    static const bool done = (setup_aligned (flag), true);
    (void)done;
    return flag;
}

} // namespace mfx::dsp::mix
