#pragma once

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace mfx::dsp::shape
{

namespace detail
{
/** The processor runs the AVX2 bodies (checked once). */
bool has_avx2() noexcept;

/** The row at base plus the signed byte offset held in the low 32 bits of ofs. */
inline __m128 load_row (const char* base, uint64_t ofs) noexcept
{
    return _mm_load_ps (reinterpret_cast<const float*> (base + int32_t (uint32_t (ofs))));
}
} // namespace detail

/** Table waveshaper over the finite input range [MIN, MAX] with RES grid points per unit: a
    piecewise cubic (Hermite through the shaping function S and its slope) inside the range and
    the end values outside it. NaN reads as the value at MIN.

    The table of an instance is shared by all its objects and built once per process, on first
    use, under a thread-safe one-time guard; reading it afterwards is lock-free. The objects hold
    nothing: the virtual destructor only lets a bag keep different instances side by side. */
template <int MIN, int MAX, class S, int RES> class FncFiniteAsym
{
    static_assert (MIN < MAX && RES > 0, "empty range");

public:
    /** Intervals over the range. */
    static constexpr int N = (MAX - MIN) * RES;

    /** One cubic c0 + c1 x + c2 x^2 + c3 x^3 in the absolute input x. */
    using Row = std::array<float, 4>;

    struct Table
    {
        /** rows[0]: the constant value at MIN; rows[1 + i]: the cubic on
            [MIN + i / RES, MIN + (i + 1) / RES) for i = 0 .. N - 1; rows[N + 1]: the constant
            value at MAX. Rows of four floats, so a row is one vector load. */
        alignas (16) std::array<Row, N + 2> rows;
        /** The Hermite row past MAX (from MAX to MAX + 1 / RES, ending flat at the value at MAX).
            Kept for completeness; reading never uses it. */
        Row row_end;
        float val_min;
        float val_max;
        bool built;
    };

    virtual ~FncFiniteAsym() = default;

    /** Builds the table on the first call (any thread; concurrent first callers wait for one
        build) and returns it. */
    static const Table& build_table() noexcept;

    /** Row i (0 .. N) of the Hermite table, row N being the one past MAX. */
    static const Row& get_row (int i) noexcept;

    /** Shapes one sample. */
    static float process_sample (float x) noexcept;

    /** Shapes nbr_spl samples (nothing below 1). dst may equal src; no alignment needed.
        Audio thread. Runs the AVX2 body where the processor has it. */
    static void process_block (float* dst, const float* src, int nbr_spl) noexcept
    {
        if (detail::has_avx2())
        {
            process_block_avx2 (dst, src, nbr_spl);
        }
        else
        {
            process_block_sse (dst, src, nbr_spl);
        }
    }

    /** The two bodies, bit-identical: four samples at a time with SSE2, eight with AVX2 (only
        where the processor has it). */
    static void process_block_sse (float* dst, const float* src, int nbr_spl) noexcept;
    static void process_block_avx2 (float* dst, const float* src, int nbr_spl) noexcept;

private:
    static Table make_table() noexcept;
};

template <int MIN, int MAX, class S, int RES>
const typename FncFiniteAsym<MIN, MAX, S, RES>::Table&
FncFiniteAsym<MIN, MAX, S, RES>::build_table() noexcept
{
    static const Table table = make_table();
    return table;
}

template <int MIN, int MAX, class S, int RES>
const typename FncFiniteAsym<MIN, MAX, S, RES>::Row&
FncFiniteAsym<MIN, MAX, S, RES>::get_row (int i) noexcept
{
    const Table& t = build_table();
    return (i >= N) ? t.row_end : t.rows[size_t (i + 1)];
}

template <int MIN, int MAX, class S, int RES>
typename FncFiniteAsym<MIN, MAX, S, RES>::Table
FncFiniteAsym<MIN, MAX, S, RES>::make_table() noexcept
{
    const S fnc{};
    const double res = RES;
    // Central difference with h = 1 / (2048 RES).
    const double h = 1.0 / (2048.0 * res);

    std::array<double, N + 2> y{};
    std::array<double, N + 2> d{};
    for (int i = 0; i <= N; ++i)
    {
        const double x = MIN + double (i) / res;
        y[size_t (i)] = fnc (x);
        d[size_t (i)] = (fnc (x + h) - fnc (x - h)) / (2.0 * h);
    }
    y[N + 1] = y[N];
    d[N + 1] = 0.0;

    Table t{};
    for (int i = 0; i <= N; ++i)
    {
        const double y0 = y[size_t (i)];
        const double d0 = d[size_t (i)];
        const double d1 = d[size_t (i + 1)];
        const double delta = y[size_t (i + 1)] - y0;
        const double s = MIN + double (i) / res;
        // Hermite segment y0 + d0 t + g t^2 + k t^3 in t = x - s, re-expanded in x.
        const double g = 3.0 * delta * res * res - (2.0 * d0 + d1) * res;
        const double k = (d0 + d1) * res * res - 2.0 * delta * res * res * res;
        const Row row = {float (y0 - d0 * s + g * s * s - k * s * s * s),
                         float (d0 - 2.0 * g * s + 3.0 * k * s * s), float (g - 3.0 * k * s),
                         float (k)};
        if (i < N)
        {
            t.rows[size_t (i + 1)] = row;
        }
        else
        {
            t.row_end = row;
        }
    }
    t.val_min = float (y[0]);
    t.val_max = float (y[N]);
    t.rows[0] = {t.val_min, 0.0f, 0.0f, 0.0f};
    t.rows[N + 1] = {t.val_max, 0.0f, 0.0f, 0.0f};
    t.built = true;
    return t;
}

template <int MIN, int MAX, class S, int RES>
float FncFiniteAsym<MIN, MAX, S, RES>::process_sample (float x) noexcept
{
    float tmp_src[4] = {x, 0.0f, 0.0f, 0.0f};
    float tmp_dst[4];
    process_block (tmp_dst, tmp_src, 4);
    return tmp_dst[0];
}

template <int MIN, int MAX, class S, int RES>
void FncFiniteAsym<MIN, MAX, S, RES>::process_block_sse (float* dst, const float* src,
                                                         int nbr_spl) noexcept
{
    const Table& t = build_table();
    const Row* const rows = t.rows.data();

    // Row selection: i = floor ((x - MIN) RES), found as the nearest integer to
    // ((x - MIN) RES) 2 - 0.5 halved. That value is first clamped to [-2, 2N] so that any input
    // below the range (NaN included: maxps returns its second operand then) lands on the
    // constant row at MIN and any input at or above MAX on the constant row at MAX. The input of
    // the Horner chain is clamped to the range too, so the constant rows give their value
    // exactly even for infinite inputs; inside the range it is unchanged.
    const __m128 v_min = _mm_set1_ps (float (MIN));
    const __m128 v_max = _mm_set1_ps (float (MAX));
    const __m128 v_res2 = _mm_set1_ps (float (RES) * 2.0f);
    const __m128 v_half = _mm_set1_ps (0.5f);
    const __m128 v_tlo = _mm_set1_ps (-2.0f);
    const __m128 v_thi = _mm_set1_ps (float (2 * N));
    const __m128i v_one = _mm_set1_epi32 (1);

    auto row_idx = [&] (__m128 x) noexcept
    {
        __m128 tv = _mm_sub_ps (_mm_mul_ps (_mm_sub_ps (x, v_min), v_res2), v_half);
        tv = _mm_min_ps (_mm_max_ps (tv, v_tlo), v_thi);
        return _mm_add_epi32 (_mm_srai_epi32 (_mm_cvtps_epi32 (tv), 1), v_one);
    };
    auto clamp_x = [&] (__m128 x) noexcept { return _mm_min_ps (_mm_max_ps (x, v_min), v_max); };

    // Four samples: their rows are fetched with one load each (the indices leave the vector
    // register two at a time) and transposed, so the Horner chain runs on four lanes.
    auto process4 = [&] (const float* s, float* d) noexcept
    {
        const __m128 x = _mm_loadu_ps (s);
        const __m128i iv = row_idx (x);
        const int64_t lo = _mm_cvtsi128_si64 (iv);
        const int64_t hi = _mm_cvtsi128_si64 (_mm_unpackhi_epi64 (iv, iv));
        __m128 r0 = _mm_load_ps (rows[int32_t (lo)].data());
        __m128 r1 = _mm_load_ps (rows[int32_t (lo >> 32)].data());
        __m128 r2 = _mm_load_ps (rows[int32_t (hi)].data());
        __m128 r3 = _mm_load_ps (rows[int32_t (hi >> 32)].data());
        // After the transpose r0..r3 hold c0..c3 of the four samples.
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        const __m128 xc = clamp_x (x);
        __m128 y = _mm_add_ps (_mm_mul_ps (r3, xc), r2);
        y = _mm_add_ps (_mm_mul_ps (y, xc), r1);
        y = _mm_add_ps (_mm_mul_ps (y, xc), r0);
        _mm_storeu_ps (d, y);
    };

    int pos = 0;
    const int vec8_end = nbr_spl & ~7;
    for (; pos < vec8_end; pos += 8)
    {
        process4 (src + pos, dst + pos);
        process4 (src + pos + 4, dst + pos + 4);
    }
    if (pos + 4 <= nbr_spl)
    {
        process4 (src + pos, dst + pos);
        pos += 4;
    }
    for (; pos < nbr_spl; ++pos)
    {
        const __m128 x = _mm_set_ss (src[pos]);
        const int i = _mm_cvtsi128_si32 (row_idx (x));
        const float xc = _mm_cvtss_f32 (clamp_x (x));
        const Row& r = rows[i];
        dst[pos] = ((r[3] * xc + r[2]) * xc + r[1]) * xc + r[0];
    }
}

template <int MIN, int MAX, class S, int RES>
__attribute__ ((target ("avx2"))) void
FncFiniteAsym<MIN, MAX, S, RES>::process_block_avx2 (float* dst, const float* src,
                                                     int nbr_spl) noexcept
{
    // Two passes over chunks of up to 64 samples. The first turns each input into the byte
    // offset of its row; the second fetches the rows and runs the Horner chain. Done in one pass,
    // each group of eight waits on a long chain (input, index, move to the integer side, row
    // load, transpose, Horner) and few groups fit in flight; split, the row addresses are ready
    // in memory before the lookups need them.
    //
    // Rows and results are those of the SSE body. The input is first clamped to
    // [MIN - 1 / (2 RES), MAX] (NaN takes the low end: maxps returns its second operand then).
    // floor ((xc - MIN) RES), computed with the same two roundings as the SSE body, then lies in
    // -1 .. N without a clamp of its own: -1 (the constant row at MIN) for anything below MIN,
    // N (the constant row at MAX, the base being row 1) for MAX and above. Inside the range xc
    // is the input itself; on the constant rows any finite xc gives their value exactly.
    const Table& t = build_table();
    const char* const base = reinterpret_cast<const char*> (t.rows[1].data());
    const __m256 v_lo = _mm256_set1_ps (float (MIN) - 0.5f / float (RES));
    const __m256 v_hi = _mm256_set1_ps (float (MAX));
    const __m256 v_min = _mm256_set1_ps (float (MIN));
    const __m256 v_res = _mm256_set1_ps (float (RES));
    constexpr int chunk_len = 64;
    alignas (32) int32_t ofs[chunk_len];

    int pos = 0;
    const int vec8_end = nbr_spl & ~7;
    while (pos < vec8_end)
    {
        const int len = std::min (vec8_end - pos, chunk_len);
        for (int k = 0; k < len; k += 8)
        {
            const __m256 xc =
                _mm256_min_ps (_mm256_max_ps (_mm256_loadu_ps (src + pos + k), v_lo), v_hi);
            const __m256 u = _mm256_mul_ps (_mm256_sub_ps (xc, v_min), v_res);
            const __m256i i = _mm256_cvttps_epi32 (_mm256_floor_ps (u));
            _mm256_store_si256 (reinterpret_cast<__m256i*> (ofs + k), _mm256_slli_epi32 (i, 4));
        }
        for (int k = 0; k < len; k += 8)
        {
            // The offsets are read two at a time: half the loads.
            uint64_t pair[4];
            std::memcpy (pair, ofs + k, sizeof (pair));
            // Rows of samples j and j + 4 share a register, one per 128-bit half.
            const __m256 r0 =
                _mm256_insertf128_ps (_mm256_castps128_ps256 (detail::load_row (base, pair[0])),
                                      detail::load_row (base, pair[2]), 1);
            const __m256 r1 = _mm256_insertf128_ps (
                _mm256_castps128_ps256 (detail::load_row (base, pair[0] >> 32)),
                detail::load_row (base, pair[2] >> 32), 1);
            const __m256 r2 =
                _mm256_insertf128_ps (_mm256_castps128_ps256 (detail::load_row (base, pair[1])),
                                      detail::load_row (base, pair[3]), 1);
            const __m256 r3 = _mm256_insertf128_ps (
                _mm256_castps128_ps256 (detail::load_row (base, pair[1] >> 32)),
                detail::load_row (base, pair[3] >> 32), 1);
            // 4 x 4 transposes in both halves: c0..c3 of the eight samples.
            const __m256 t0 = _mm256_unpacklo_ps (r0, r1);
            const __m256 t1 = _mm256_unpackhi_ps (r0, r1);
            const __m256 t2 = _mm256_unpacklo_ps (r2, r3);
            const __m256 t3 = _mm256_unpackhi_ps (r2, r3);
            const __m256 c0 = _mm256_shuffle_ps (t0, t2, 0x44);
            const __m256 c1 = _mm256_shuffle_ps (t0, t2, 0xEE);
            const __m256 c2 = _mm256_shuffle_ps (t1, t3, 0x44);
            const __m256 c3 = _mm256_shuffle_ps (t1, t3, 0xEE);
            const __m256 xc =
                _mm256_min_ps (_mm256_max_ps (_mm256_loadu_ps (src + pos + k), v_lo), v_hi);
            __m256 y = _mm256_add_ps (_mm256_mul_ps (c3, xc), c2);
            y = _mm256_add_ps (_mm256_mul_ps (y, xc), c1);
            y = _mm256_add_ps (_mm256_mul_ps (y, xc), c0);
            _mm256_storeu_ps (dst + pos + k, y);
        }
        pos += len;
    }
    if (pos < nbr_spl)
    {
        process_block_sse (dst + pos, src + pos, nbr_spl - pos);
    }
}

} // namespace mfx::dsp::shape
