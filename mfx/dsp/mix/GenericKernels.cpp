/*
 * Supplies the scalar bodies behind the generic block kernels and installs them into the
 * process-wide function-pointer table. Each channel layout is an Op struct that builds a
 * per-sample lambda and, for some layouts, block actions for gains 0 and 1. Gain turns one Op into
 * the plain, constant, ramped and auto forms, and put<MIX> decides at compile time whether a form
 * stores or adds. Layouts that fit no single-gain pattern are written as standalone loops.
 * setup_generic() must have assigned the pointers before any kernel is called;
 * ensure_generic_setup() runs it once.
 */
#include "mfx/dsp/mix/GenericKernels.h"

#include <cstddef>
#include <cstring>

namespace mfx::dsp::mix
{

// Static storage plus the null member initialisers leave every pointer null until setup_generic()
// assigns it.
GenericKernels generic_kernels;

namespace
{

// Gain of the unity forms: multiplies by nothing at all.
struct Unity
{
};

// Returning x unchanged lets the lambdas written as g * a[k] compile with no multiply when the
// gain is Unity. Because the lambdas take auto g, one make() body serves both the unity and the
// float forms.
inline float operator* (Unity, float x) noexcept
{
    return x;
}

template <class F> inline void loop_unity (int nbr_spl, F f) noexcept
{
    // Hands each sample a Unity gain, so the plain forms do no multiply at all.
    for (int k = 0; k < nbr_spl; ++k)
    {
        f (k, Unity{});
    }
}

template <class F> inline void loop_const (int nbr_spl, float g, F f) noexcept
{
    for (int k = 0; k < nbr_spl; ++k)
    {
        f (k, g);
    }
}

// The step is added once per sample in single precision, as every user of these kernels
// expects: the last sample gets vol_beg + (nbr_spl - 1) / nbr_spl of the way.
template <class F> inline void loop_ramp (int nbr_spl, float beg, float end, F f) noexcept
{
    // Worked case: beg 0, end 1, nbr_spl 4 gives step 0.25 and gains 0, 0.25, 0.5, 0.75. The ramp
    // never reaches end inside the block. Because the step is accumulated, the gains can drift by
    // float rounding on long blocks.
    const float step = (end - beg) / float (nbr_spl);
    float g = beg;
    for (int k = 0; k < nbr_spl; ++k)
    {
        f (k, g);
        g += step;
    }
}

template <bool MIX> inline void put (float& d, float v) noexcept
{
    // Chosen at compile time, so the copy and mix forms share one lambda body with no branch
    // inside the loop.
    if constexpr (MIX)
    {
        d += v;
    }
    else
    {
        d = v;
    }
}

inline void clear_block (float* dst, int nbr_spl) noexcept
{
    // All-zero bytes are 0.0f in IEEE float, which lets one memset clear a block.
    std::memset (dst, 0, sizeof (*dst) * size_t (nbr_spl));
}

inline void copy_block (float* dst, const float* src, int nbr_spl) noexcept
{
    // memmove tolerates overlapping buffers. Identical pointers are skipped because a copy onto
    // itself would change nothing.
    if (dst != src)
    {
        std::memmove (dst, src, sizeof (*dst) * size_t (nbr_spl));
    }
}

// An empty type list that carries an Op's pointer parameters to the Gain specialisation.
template <class... P> struct Pack
{
};

// ---------------------------------------------------------------------------------------------
// Single-gain families. Each Op gives the per-sample operation (make), and, when the family
// short-cuts gains 0 and 1, what those gains do (zero, unity).

template <bool MIX> struct Op_1_1
{
    using Ptrs = Pack<float*, const float*>;
    static constexpr bool shortcuts = true;
    static auto make (float* d, const float* a) noexcept
    {
        // One lambda per block, with the pointers captured by value and the sample index passed
        // in.
        return [=] (int k, auto g) noexcept { put<MIX> (d[k], g * a[k]); };
    }
    static void zero (float* d, const float*, int n) noexcept
    {
        // With mixing, gain 0 adds nothing, so the block is left untouched; only the copy form has
        // to clear.
        if constexpr (! MIX)
        {
            clear_block (d, n);
        }
    }
    static void unity (float* d, const float* a, int n) noexcept
    {
        if constexpr (MIX)
        {
            loop_unity (n, make (d, a));
        }
        else
        {
            // A unity copy is a plain block move, avoiding the per-sample loop.
            copy_block (d, a, n);
        }
    }
};

template <bool MIX> struct Op_1_2
{
    using Ptrs = Pack<float*, float*, const float*>;
    static constexpr bool shortcuts = true;
    static auto make (float* d1, float* d2, const float* a) noexcept
    {
        return [=] (int k, auto g) noexcept
        {
            // The product is formed once and written to both destinations.
            const float v = g * a[k];
            put<MIX> (d1[k], v);
            put<MIX> (d2[k], v);
        };
    }
    static void zero (float* d1, float* d2, const float*, int n) noexcept
    {
        if constexpr (! MIX)
        {
            clear_block (d1, n);
            clear_block (d2, n);
        }
    }
    static void unity (float* d1, float* d2, const float* a, int n) noexcept
    {
        if constexpr (MIX)
        {
            loop_unity (n, make (d1, d2, a));
        }
        else
        {
            copy_block (d1, a, n);
            copy_block (d2, a, n);
        }
    }
};

template <bool MIX> struct Op_2_1
{
    using Ptrs = Pack<float*, const float*, const float*>;
    static constexpr bool shortcuts = true;
    static auto make (float* d, const float* a, const float* b) noexcept
    {
        return [=] (int k, auto g) noexcept { put<MIX> (d[k], g * (a[k] + b[k])); };
    }
    static void zero (float* d, const float*, const float*, int n) noexcept
    {
        if constexpr (! MIX)
        {
            clear_block (d, n);
        }
    }
    static void unity (float* d, const float* a, const float* b, int n) noexcept
    {
        // A sum of two sources cannot be a block move, so both copy and mix run the unity loop.
        loop_unity (n, make (d, a, b));
    }
};

template <bool MIX> struct Op_2_2
{
    using Ptrs = Pack<float*, float*, const float*, const float*>;
    static constexpr bool shortcuts = true;
    static auto make (float* d1, float* d2, const float* a, const float* b) noexcept
    {
        return [=] (int k, auto g) noexcept
        {
            put<MIX> (d1[k], g * a[k]);
            put<MIX> (d2[k], g * b[k]);
        };
    }
    static void zero (float* d1, float* d2, const float*, const float*, int n) noexcept
    {
        if constexpr (! MIX)
        {
            clear_block (d1, n);
            clear_block (d2, n);
        }
    }
    static void unity (float* d1, float* d2, const float* a, const float* b, int n) noexcept
    {
        if constexpr (MIX)
        {
            loop_unity (n, make (d1, d2, a, b));
        }
        else
        {
            copy_block (d1, a, n);
            copy_block (d2, b, n);
        }
    }
};

template <bool MIX> struct Op_2i_1
{
    using Ptrs = Pack<float*, const float*>;
    // The interleaved families have no zero or unity actions, so Gain's v form always multiplies
    // for them.
    static constexpr bool shortcuts = false;
    static auto make (float* d, const float* a) noexcept
    {
        // Sums the two floats of frame k. Example: frame (0.5, 0.25) with g 2 gives 1.5.
        return [=] (int k, auto g) noexcept { put<MIX> (d[k], g * (a[k * 2] + a[k * 2 + 1])); };
    }
};

template <bool MIX> struct Op_2i_2
{
    using Ptrs = Pack<float*, float*, const float*>;
    static constexpr bool shortcuts = false;
    static auto make (float* d1, float* d2, const float* a) noexcept
    {
        return [=] (int k, auto g) noexcept
        {
            put<MIX> (d1[k], g * a[k * 2]);
            put<MIX> (d2[k], g * a[k * 2 + 1]);
        };
    }
};

template <bool MIX> struct Op_2_2i
{
    using Ptrs = Pack<float*, const float*, const float*>;
    static constexpr bool shortcuts = false;
    static auto make (float* d, const float* a, const float* b) noexcept
    {
        return [=] (int k, auto g) noexcept
        {
            // Writes frame k of the interleaved destination, lane 0 from a and lane 1 from b.
            put<MIX> (d[k * 2], g * a[k]);
            put<MIX> (d[k * 2 + 1], g * b[k]);
        };
    }
};

template <bool MIX> struct Op_1_2i
{
    using Ptrs = Pack<float*, const float*>;
    static constexpr bool shortcuts = false;
    static auto make (float* d, const float* a) noexcept
    {
        return [=] (int k, auto g) noexcept
        {
            const float v = g * a[k];
            put<MIX> (d[k * 2], v);
            put<MIX> (d[k * 2 + 1], v);
        };
    }
};

// Scaling in place, with the shortcuts of the copy family (clear for 0, nothing for 1).
struct Op_scale_1
{
    using Ptrs = Pack<float*>;
    static constexpr bool shortcuts = true;
    static auto make (float* d) noexcept
    {
        // In place: each sample is read and overwritten by the same lambda call.
        return [=] (int k, auto g) noexcept { d[k] = g * d[k]; };
    }
    static void zero (float* d, int n) noexcept { clear_block (d, n); }
    // Scaling by 1 leaves the buffer as it is, so nothing is done.
    static void unity (float*, int) noexcept {}
};

struct Op_scale_2
{
    using Ptrs = Pack<float*, float*>;
    static constexpr bool shortcuts = true;
    static auto make (float* d1, float* d2) noexcept
    {
        return [=] (int k, auto g) noexcept
        {
            d1[k] = g * d1[k];
            d2[k] = g * d2[k];
        };
    }
    static void zero (float* d1, float* d2, int n) noexcept
    {
        clear_block (d1, n);
        clear_block (d2, n);
    }
    static void unity (float*, float*, int) noexcept {}
};

// d = val: the gain is the value itself.
struct Op_fill
{
    using Ptrs = Pack<float*>;
    static constexpr bool shortcuts = false;
    static auto make (float* d) noexcept
    {
        // The float parameter makes the ramped gain itself the stored value, which is how fill_lr
        // and fill_lrauto write a linear ramp.
        return [=] (int k, float g) noexcept { d[k] = g; };
    }
};

// The second parameter defaults to the Op's Ptrs pack, so only the partial specialisation below is
// ever used.
template <class Op, class Pk = typename Op::Ptrs> struct Gain;

// Unpacking Pack<P...> gives each static member the pointer parameters first, then nbr_spl, then
// the gains. This matches the function-pointer signatures in GenericKernels.
template <class Op, class... P> struct Gain<Op, Pack<P...>>
{
    static void plain (P... p, int n) noexcept
    {
        if constexpr (Op::shortcuts)
        {
            Op::unity (p..., n);
        }
        else
        {
            loop_unity (n, Op::make (p...));
        }
    }

    static void v (P... p, int n, float g) noexcept
    {
        if constexpr (Op::shortcuts)
        {
            // Exact comparisons: only gains of exactly 0.0f or 1.0f take the short cuts, and any
            // other value goes through the multiply loop.
            if (g == 0.0f)
            {
                Op::zero (p..., n);
                return;
            }
            if (g == 1.0f)
            {
                Op::unity (p..., n);
                return;
            }
        }
        // Reached for gains other than 0 and 1, and always for Ops without short cuts.
        loop_const (n, g, Op::make (p...));
    }

    static void vlr (P... p, int n, float g_beg, float g_end) noexcept
    {
        loop_ramp (n, g_beg, g_end, Op::make (p...));
    }

    static void vlrauto (P... p, int n, float g_beg, float g_end) noexcept
    {
        // Equal end points go through v, so a constant gain of 0 or 1 still gets the short cuts.
        if (g_beg != g_end)
        {
            vlr (p..., n, g_beg, g_end);
        }
        else
        {
            v (p..., n, g_beg);
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Four-lane frames

void copy_4i_1 (float* d, const float* a, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const float* f = a + k * 4;
        // Lanes are added in order 0, 1, 2, 3, with no gain.
        d[k] = f[0] + f[1] + f[2] + f[3];
    }
}

void copy_4i_2 (float* d1, float* d2, const float* a, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        // Takes lanes 0 and 1 of each four-float frame and ignores lanes 2 and 3.
        d1[k] = a[k * 4];
        d2[k] = a[k * 4 + 1];
    }
}

void copy_4i_4 (float* d1, float* d2, float* d3, float* d4, const float* a, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const float* f = a + k * 4;
        d1[k] = f[0];
        d2[k] = f[1];
        d3[k] = f[2];
        d4[k] = f[3];
    }
}

void copy_2_4i (float* d, const float* a, const float* b, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        // Lanes 2 and 3 of each destination frame are left as they were.
        d[k * 4] = a[k];
        d[k * 4 + 1] = b[k];
    }
}

void copy_4_4i (float* d, const float* a, const float* b, const float* c, const float* e,
                int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        float* f = d + k * 4;
        f[0] = a[k];
        f[1] = b[k];
        f[2] = c[k];
        f[3] = e[k];
    }
}

// ---------------------------------------------------------------------------------------------
// Spread: two independent gains on one source

template <bool MIX>
void spread_v (float* d1, float* d2, const float* a, int n, float g1, float g2) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        put<MIX> (d1[k], g1 * a[k]);
        put<MIX> (d2[k], g2 * a[k]);
    }
}

template <bool MIX>
void spread_vlr (float* d1, float* d2, const float* a, int n, float g1_beg, float g2_beg,
                 float g1_end, float g2_end) noexcept
{
    // One reciprocal, with each step computed as a product. Rounding can therefore differ slightly
    // from loop_ramp's division.
    const float inv_n = 1.0f / float (n);
    const float step1 = (g1_end - g1_beg) * inv_n;
    const float step2 = (g2_end - g2_beg) * inv_n;
    float g1 = g1_beg;
    float g2 = g2_beg;
    for (int k = 0; k < n; ++k)
    {
        put<MIX> (d1[k], g1 * a[k]);
        put<MIX> (d2[k], g2 * a[k]);
        g1 += step1;
        g2 += step2;
    }
}

template <bool MIX>
void spread_vlrauto (float* d1, float* d2, const float* a, int n, float g1_beg, float g2_beg,
                     float g1_end, float g2_end) noexcept
{
    // If either gain moves, both go through the ramped body; a static gain simply gets a zero
    // step.
    if (g1_beg != g1_end || g2_beg != g2_end)
    {
        spread_vlr<MIX> (d1, d2, a, n, g1_beg, g2_beg, g1_end, g2_end);
    }
    else
    {
        spread_v<MIX> (d1, d2, a, n, g1_beg, g2_beg);
    }
}

// ---------------------------------------------------------------------------------------------
// 2x2 matrix: d1 = m0 a + m2 b, d2 = m1 a + m3 b

template <bool MIX>
void mat_2_2 (float* d1, float* d2, const float* a, const float* b, int n,
              const float mat[4]) noexcept
{
    // Coefficients are read per source: m0 and m1 weight a, m2 and m3 weight b. Example: {1, 0, 0,
    // 1} passes the channels through, and {0, 1, 1, 0} swaps them.
    const float m0 = mat[0];
    const float m1 = mat[1];
    const float m2 = mat[2];
    const float m3 = mat[3];
    for (int k = 0; k < n; ++k)
    {
        const float va = a[k];
        const float vb = b[k];
        put<MIX> (d1[k], m0 * va + m2 * vb);
        put<MIX> (d2[k], m1 * va + m3 * vb);
    }
}

template <bool MIX>
void mat_2_2_vlr (float* d1, float* d2, const float* a, const float* b, int n,
                  const float mat_beg[4], const float mat_end[4]) noexcept
{
    const float inv_n = 1.0f / float (n);
    float m[4];
    float step[4];
    for (int i = 0; i < 4; ++i)
    {
        m[i] = mat_beg[i];
        // Each coefficient gets its own step, so all four ramp independently over the block.
        step[i] = (mat_end[i] - mat_beg[i]) * inv_n;
    }
    for (int k = 0; k < n; ++k)
    {
        const float va = a[k];
        const float vb = b[k];
        put<MIX> (d1[k], m[0] * va + m[2] * vb);
        put<MIX> (d2[k], m[1] * va + m[3] * vb);
        for (int i = 0; i < 4; ++i)
        {
            // Stepped after the sample is written, so sample 0 uses mat_beg exactly.
            m[i] += step[i];
        }
    }
}

template <bool MIX>
void mat_2_2_vlrauto (float* d1, float* d2, const float* a, const float* b, int n,
                      const float mat_beg[4], const float mat_end[4]) noexcept
{
    // A change in any one coefficient selects the ramped body for all four.
    if (mat_beg[0] != mat_end[0] || mat_beg[1] != mat_end[1] || mat_beg[2] != mat_end[2] ||
        mat_beg[3] != mat_end[3])
    {
        mat_2_2_vlr<MIX> (d1, d2, a, b, n, mat_beg, mat_end);
    }
    else
    {
        mat_2_2<MIX> (d1, d2, a, b, n, mat_beg);
    }
}

// ---------------------------------------------------------------------------------------------
// Cross-fades: d = a + (b - a) g

void copy_xfade_2_1_v (float* d, const float* a, const float* b, int n, float xf) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        // Example: a 2, b 6, xf 0.25 gives 2 + 4 * 0.25 = 3; xf 0 gives a and xf 1 gives b.
        d[k] = a[k] + (b[k] - a[k]) * xf;
    }
}

void copy_xfade_2_1_vlr (float* d, const float* a, const float* b, int n, float xf_beg,
                         float xf_end) noexcept
{
    loop_ramp (n, xf_beg, xf_end,
               [=] (int k, float g) noexcept { d[k] = a[k] + (b[k] - a[k]) * g; });
}

void copy_xfade_2_1_vlrauto (float* d, const float* a, const float* b, int n, float xf_beg,
                             float xf_end) noexcept
{
    if (xf_beg != xf_end)
    {
        copy_xfade_2_1_vlr (d, a, b, n, xf_beg, xf_end);
    }
    else
    {
        copy_xfade_2_1_v (d, a, b, n, xf_beg);
    }
}

void copy_xfade_3_1 (float* d, const float* a, const float* b, const float* c, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        // The fade amount is read per sample from c, with no ramp and no clamp.
        d[k] = a[k] + (b[k] - a[k]) * c[k];
    }
}

// ---------------------------------------------------------------------------------------------
// Strides

void copy_nim (float* d, const float* a, int n, int dst_stride, int src_stride,
               int nbr_chn) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        // Frame k starts at k * stride floats, and the product is formed in ptrdiff_t width.
        // memmove copies nbr_chn floats per frame.
        std::memmove (d + std::ptrdiff_t (k) * dst_stride, a + std::ptrdiff_t (k) * src_stride,
                      sizeof (*d) * size_t (nbr_chn));
    }
}

void copy_from_stride (float* d, const float* a, int n, int src_stride) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        // Gathers one float per source frame into a contiguous destination.
        d[k] = a[std::ptrdiff_t (k) * src_stride];
    }
}

void mix_from_stride (float* d, const float* a, int n, int src_stride) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        d[k] += a[std::ptrdiff_t (k) * src_stride];
    }
}

void copy_to_stride (float* d, const float* a, int n, int dst_stride) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        // Scatters contiguous samples to every dst_stride-th float, leaving the floats in between
        // untouched.
        d[std::ptrdiff_t (k) * dst_stride] = a[k];
    }
}

// ---------------------------------------------------------------------------------------------
// Products and constants

void mult_ip_1_1 (float* d, const float* a, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        d[k] *= a[k];
    }
}

void mult_ip_2_1 (float* d1, float* d2, const float* a, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        d1[k] *= a[k];
        d2[k] *= a[k];
    }
}

void mult_ip_2_2 (float* d1, float* d2, const float* a, const float* b, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        d1[k] *= a[k];
        d2[k] *= b[k];
    }
}

void mult_2_1 (float* d, const float* a, const float* b, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        d[k] = a[k] * b[k];
    }
}

void add_cst_1 (float* d, int n, float val) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        d[k] += val;
    }
}

void add_cst_2 (float* d1, float* d2, int n, float val) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        d1[k] += val;
        d2[k] += val;
    }
}

void linop_cst_ip_1 (float* d, int n, float mul, float add) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        d[k] = d[k] * mul + add;
    }
}

void linop_cst_1_1 (float* d, const float* a, int n, float mul, float add) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        d[k] = a[k] * mul + add;
    }
}

void add_sub_2_ip (float* d1, float* d2, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        // Both inputs are saved first, because d2 needs the old d1. Example: (3, 1) becomes (4,
        // 2).
        const float a = d1[k];
        const float b = d2[k];
        d1[k] = a + b;
        d2[k] = a - b;
    }
}

// ---------------------------------------------------------------------------------------------
// Fills and clears

void fill (float* d, int n, float val) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        d[k] = val;
    }
}

void clear (float* d, int n) noexcept
{
    clear_block (d, n);
}

void clear_nim (float* d, int n, int nbr_chn, int gap) noexcept
{
    // With no gap the frames are contiguous, so a single memset clears all n * nbr_chn floats.
    if (gap == 0)
    {
        clear_block (d, n * nbr_chn);
        return;
    }
    // Example: nbr_chn 2, gap 2 gives frames of 4 floats. Floats 0-1, 4-5 and 8-9 are cleared, and
    // the gap floats are kept.
    const std::ptrdiff_t frame = std::ptrdiff_t (nbr_chn) + gap;
    for (int k = 0; k < n; ++k)
    {
        clear_block (d + k * frame, nbr_chn);
    }
}

// ---------------------------------------------------------------------------------------------
// Sums of squares. One and two channels read their sources directly; more channels add up
// channel by channel. The order of the additions is the same in every case.

template <bool SCALE>
void sum_square (float* d, const float* const src_arr[], int n, int nbr_chn, float bias,
                 float scale) noexcept
{
    // With SCALE false, scale is ignored and the sum is returned unmultiplied.
    const auto finish = [scale] (float s) noexcept
    {
        if constexpr (SCALE)
        {
            return s * scale;
        }
        else
        {
            (void)scale;
            return s;
        }
    };

    // One and two channels read their buffers directly instead of going through src_arr on every
    // sample.
    if (nbr_chn == 1)
    {
        const float* a = src_arr[0];
        for (int k = 0; k < n; ++k)
        {
            d[k] = finish (bias + a[k] * a[k]);
        }
    }
    else if (nbr_chn == 2)
    {
        const float* a = src_arr[0];
        const float* b = src_arr[1];
        for (int k = 0; k < n; ++k)
        {
            // Evaluated left to right as ((bias + a²) + b²), the same order as the general loop.
            d[k] = finish (bias + a[k] * a[k] + b[k] * b[k]);
        }
    }
    else
    {
        // Any other count, including 0, lands here. With 0 channels each output is just bias.
        for (int k = 0; k < n; ++k)
        {
            float s = bias;
            for (int c = 0; c < nbr_chn; ++c)
            {
                const float x = src_arr[c][k];
                s += x * x;
            }
            d[k] = finish (s);
        }
    }
}

void sum_square_n_1 (float* d, const float* const src_arr[], int n, int nbr_chn,
                     float bias) noexcept
{
    // The 1.0f scale goes unused because SCALE is false.
    sum_square<false> (d, src_arr, n, nbr_chn, bias, 1.0f);
}

void sum_square_n_1_v (float* d, const float* const src_arr[], int n, int nbr_chn, float bias,
                       float scale) noexcept
{
    sum_square<true> (d, src_arr, n, nbr_chn, bias, scale);
}

} // namespace

void setup_generic() noexcept
{
    GenericKernels& g = generic_kernels;

// Each use fills eight pointers, copy and mix in the plain, _v, _vlr and _vlrauto forms. For
// example, name 1_1 yields copy_1_1_v from Gain<Op_1_1<false>>::v.
#define MFX_MIX_GAIN_FAMILY(name, op)                                                              \
    g.copy_##name = Gain<op<false>>::plain;                                                        \
    g.copy_##name##_v = Gain<op<false>>::v;                                                        \
    g.copy_##name##_vlr = Gain<op<false>>::vlr;                                                    \
    g.copy_##name##_vlrauto = Gain<op<false>>::vlrauto;                                            \
    g.mix_##name = Gain<op<true>>::plain;                                                          \
    g.mix_##name##_v = Gain<op<true>>::v;                                                          \
    g.mix_##name##_vlr = Gain<op<true>>::vlr;                                                      \
    g.mix_##name##_vlrauto = Gain<op<true>>::vlrauto

    MFX_MIX_GAIN_FAMILY (1_1, Op_1_1);
    MFX_MIX_GAIN_FAMILY (1_2, Op_1_2);
    MFX_MIX_GAIN_FAMILY (2_1, Op_2_1);
    MFX_MIX_GAIN_FAMILY (2_2, Op_2_2);
    MFX_MIX_GAIN_FAMILY (2i_1, Op_2i_1);
    MFX_MIX_GAIN_FAMILY (2i_2, Op_2i_2);
    MFX_MIX_GAIN_FAMILY (2_2i, Op_2_2i);
    MFX_MIX_GAIN_FAMILY (1_2i, Op_1_2i);

#undef MFX_MIX_GAIN_FAMILY

    g.copy_4i_1 = copy_4i_1;
    g.copy_4i_2 = copy_4i_2;
    g.copy_4i_4 = copy_4i_4;
    g.copy_2_4i = copy_2_4i;
    g.copy_4_4i = copy_4_4i;

    g.copy_spread_1_2_v = spread_v<false>;
    g.copy_spread_1_2_vlr = spread_vlr<false>;
    g.copy_spread_1_2_vlrauto = spread_vlrauto<false>;
    g.mix_spread_1_2_v = spread_v<true>;
    g.mix_spread_1_2_vlr = spread_vlr<true>;
    g.mix_spread_1_2_vlrauto = spread_vlrauto<true>;

    g.copy_mat_2_2 = mat_2_2<false>;
    g.copy_mat_2_2_vlr = mat_2_2_vlr<false>;
    g.copy_mat_2_2_vlrauto = mat_2_2_vlrauto<false>;
    g.mix_mat_2_2 = mat_2_2<true>;
    g.mix_mat_2_2_vlr = mat_2_2_vlr<true>;
    g.mix_mat_2_2_vlrauto = mat_2_2_vlrauto<true>;

    g.copy_xfade_2_1_v = copy_xfade_2_1_v;
    g.copy_xfade_2_1_vlr = copy_xfade_2_1_vlr;
    g.copy_xfade_2_1_vlrauto = copy_xfade_2_1_vlrauto;
    g.copy_xfade_3_1 = copy_xfade_3_1;

    g.copy_nim = copy_nim;
    g.copy_from_stride = copy_from_stride;
    g.copy_to_stride = copy_to_stride;
    g.mix_from_stride = mix_from_stride;

    // The scale families have no plain form, so only v, vlr and vlrauto are assigned.
    g.scale_1_v = Gain<Op_scale_1>::v;
    g.scale_1_vlr = Gain<Op_scale_1>::vlr;
    g.scale_1_vlrauto = Gain<Op_scale_1>::vlrauto;
    g.scale_2_v = Gain<Op_scale_2>::v;
    g.scale_2_vlr = Gain<Op_scale_2>::vlr;
    g.scale_2_vlrauto = Gain<Op_scale_2>::vlrauto;

    g.mult_ip_1_1 = mult_ip_1_1;
    g.mult_ip_2_1 = mult_ip_2_1;
    g.mult_ip_2_2 = mult_ip_2_2;
    g.mult_2_1 = mult_2_1;
    g.add_cst_1 = add_cst_1;
    g.add_cst_2 = add_cst_2;
    g.linop_cst_ip_1 = linop_cst_ip_1;
    g.linop_cst_1_1 = linop_cst_1_1;
    g.add_sub_2_ip = add_sub_2_ip;

    g.fill = fill;
    // The ramp and auto forms of fill come from Op_fill, where the gain is the written value. The
    // constant form is the separate fill loop.
    g.fill_lr = Gain<Op_fill>::vlr;
    g.fill_lrauto = Gain<Op_fill>::vlrauto;
    g.clear = clear;
    g.clear_nim = clear_nim;

    g.sum_square_n_1 = sum_square_n_1;
    g.sum_square_n_1_v = sum_square_n_1_v;
}

int& ensure_generic_setup() noexcept
{
    // A function-local static is initialised once and thread-safely under the language rules. The
    // comma expression runs setup_generic() first and then stores 1, so later calls just return
    // the flag.
    static int flag = (setup_generic(), 1);
    return flag;
}

} // namespace mfx::dsp::mix
