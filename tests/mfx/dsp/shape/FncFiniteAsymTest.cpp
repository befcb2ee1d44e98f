#include "mfx/dsp/shape/FncFiniteAsym.h"
#include "mfx/dsp/shape/ShapingFunctions.h"
#include "mfx/pi/cdsp/ShaperBag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace fnc_finite_asym_test
{
namespace
{

using Bag = mfx::pi::cdsp::ShaperBag;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

template <class F> std::vector<float> run (const std::vector<float>& in)
{
    std::vector<float> out (in.size(), -99.0f);
    F::process_block (out.data(), in.data(), int (in.size()));
    return out;
}

struct EndCase
{
    float x;
    float expected;
};

// Outside its range a shaper holds the value of the function at the nearer end; NaN reads as
// the value at MIN. Blocks of 5 exercise the four-sample groups and the scalar tail alike.
TEST (FncFiniteAsym, TanhEnds)
{
    const float t8 = float (std::tanh (8.0));
    const EndCase cases[] = {{8.0f, t8}, {8.25f, t8},     {100.0f, t8},  {1e30f, t8},
                             {inf, t8},  {-8.0001f, -t8}, {-1e30f, -t8}, {-inf, -t8},
                             {nan, -t8}, {-nan, -t8}};
    std::vector<float> in;
    for (const auto& c : cases)
    {
        in.push_back (c.x);
    }
    const std::vector<float> out = run<Bag::ShaperTanh> (in);
    for (size_t i = 0; i < in.size(); ++i)
    {
        EXPECT_EQ (out[i], cases[i].expected) << "x = " << in[i];
        EXPECT_EQ (Bag::ShaperTanh::process_sample (in[i]), cases[i].expected) << in[i];
    }
    const auto& table = Bag::ShaperTanh::build_table();
    EXPECT_TRUE (table.built);
    EXPECT_EQ (table.val_max, t8);
    EXPECT_EQ (table.val_min, -t8);
}

TEST (FncFiniteAsym, Asym2HoldsItsValueAtEightAbove)
{
    const float at8 = float (mfx::dsp::shape::WsAsym2() (8.0));
    const std::vector<float> in = {8.0f, 8.5f, 9.0f, 256.0f, 1e20f, inf};
    for (float y : run<Bag::ShaperAsym2> (in))
    {
        EXPECT_EQ (y, at8);
    }
    // And the other end is the value at -256.
    EXPECT_EQ (Bag::ShaperAsym2::process_sample (-300.0f),
               float (mfx::dsp::shape::WsAsym2() (-256.0)));
}

TEST (FncFiniteAsym, RowsAreTheHermiteSegmentsInAbsoluteInput)
{
    // Row i evaluated at its own grid point x_i is f(x_i); at x_i + 1/RES it is f(x_(i+1)).
    // Computed in double from the float coefficients, the error is the coefficients' rounding:
    // 2^-24 times the sum of |c_k x^k|.
    using T = Bag::ShaperTanh;
    const mfx::dsp::shape::WsTanh f;
    for (int i = 0; i < T::N; ++i)
    {
        const auto& r = T::get_row (i);
        for (double x : {-8.0 + i / 4.0, -8.0 + (i + 1) / 4.0})
        {
            const double y = ((double (r[3]) * x + r[2]) * x + r[1]) * x + r[0];
            const double mag = std::abs (r[0]) + std::abs (r[1] * x) + std::abs (r[2] * x * x) +
                               std::abs (r[3] * x * x * x);
            ASSERT_NEAR (y, f (x), mag * 2e-7 + 1e-12) << "row " << i << " x " << x;
        }
    }
    // The row past MAX ends flat at the value at MAX.
    const auto& last = T::get_row (T::N);
    const double x = 8.25;
    EXPECT_NEAR (((double (last[3]) * x + last[2]) * x + last[1]) * x + last[0], std::tanh (8.0),
                 1e-4);
}

// Inside the range the table follows the function. Hermite interpolation with exact slopes
// errs by at most h^4 / 384 max |f''''| (h = 1 / RES; the central-difference slopes add
// nothing visible): tanh has |f''''| < 4.1, giving 4.2e-5 at RES 4; the atan curve
// (2 / pi) atan (a x), a = pi / 2, has |f''''| = a^3 |g'''| < 3.88 * 4.7 with g = 1 / (1 + y^2),
// giving 3e-3 at RES 2. The float evaluation adds the rounding of the stored coefficients and
// of the Horner chain: at most 4 * 2^-24 * sum |c_k x^k| of the row used.
template <class T, class F, int MIN, int RES> void check_accuracy (double interp_err)
{
    const F f;
    std::vector<float> in;
    for (double x = MIN; x < -MIN; x += 0.01)
    {
        in.push_back (float (x));
    }
    const std::vector<float> out = run<T> (in);
    for (size_t k = 0; k < in.size(); ++k)
    {
        const double x = in[k];
        const auto& r = T::get_row (int (std::floor ((x - MIN) * RES)));
        const double mag = std::abs (r[0]) + std::abs (r[1] * x) + std::abs (r[2] * x * x) +
                           std::abs (r[3] * x * x * x);
        ASSERT_NEAR (out[k], f (x), interp_err + 4 * mag / 16777216.0) << "x = " << x;
    }
}

TEST (FncFiniteAsym, FollowsTheFunctionInsideTheRange)
{
    check_accuracy<Bag::ShaperTanh, mfx::dsp::shape::WsTanh, -8, 4> (4.2e-5);
    check_accuracy<Bag::ShaperAtan, mfx::dsp::shape::WsAtan, -20, 2> (3e-3);
}

TEST (FncFiniteAsym, Avx2BodyMatchesTheSseBodyBitForBit)
{
    if (! mfx::dsp::shape::detail::has_avx2())
    {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    // Both run the same float operations in the same order (no fused multiply-add), so they
    // agree exactly, the tail after the last group of eight included.
    std::vector<float> in;
    for (int i = 0; i < 1003; ++i)
    {
        in.push_back (float (300.0 * std::sin (0.013 * i) * std::sin (0.0007 * i * i)));
    }
    in[17] = nan;
    in[18] = inf;
    in[19] = -inf;
    const int n = int (in.size());
    std::vector<float> a (in.size());
    std::vector<float> b (in.size());
    Bag::ShaperAsym2::process_block_sse (a.data(), in.data(), n);
    Bag::ShaperAsym2::process_block_avx2 (b.data(), in.data(), n);
    EXPECT_EQ (a, b);
    Bag::ShaperSmartE1::process_block_sse (a.data(), in.data(), n);
    Bag::ShaperSmartE1::process_block_avx2 (b.data(), in.data(), n);
    EXPECT_EQ (a, b);
}

// Inputs where the AVX2 body's row choice could part from the SSE body's: around both ends of
// the range (the clamp bound MIN - 1 / (2 RES) included), on and next to grid points, signed
// zeros, far out and non-finite. Every block length is run in place and out of place, so the
// groups of eight, the chunks of 64 and the scalar tail all meet them.
uint32_t bits (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

template <class F> void check_avx2_against_sse_at_edges (double lo, double hi, int res)
{
    std::vector<float> edges = {0.0f, -0.0f, nan, -nan, inf, -inf, 1e30f, -1e30f};
    for (double e : {lo, hi})
    {
        for (double d : {-1.0, -0.5 / res, -0.25 / res, 0.0, 0.25 / res, 0.5 / res, 1.0})
        {
            const float x = float (e + d);
            edges.insert (edges.end(), {x, std::nextafter (x, -inf), std::nextafter (x, inf)});
        }
    }
    for (int k = int (lo * res); k <= int (hi * res); ++k)
    {
        const float g = float (double (k) / res);
        edges.insert (edges.end(), {g, std::nextafter (g, -inf), std::nextafter (g, inf)});
    }
    std::vector<float> in;
    for (int rep = 0; rep < 3; ++rep)
    {
        in.insert (in.end(), edges.begin(), edges.end());
    }
    for (int n : {0, 1, 7, 8, 9, 63, 64, 65, 129, int (in.size())})
    {
        std::vector<float> a (in.begin(), in.begin() + n);
        std::vector<float> b (in.begin(), in.begin() + n);
        std::vector<float> c (static_cast<size_t> (n));
        F::process_block_sse (a.data(), a.data(), n);
        F::process_block_avx2 (c.data(), b.data(), n);
        F::process_block_avx2 (b.data(), b.data(), n);
        for (int i = 0; i < n; ++i)
        {
            // Bit patterns, so a sign of zero would count too.
            ASSERT_EQ (bits (a[i]), bits (b[i])) << "in place, n = " << n << ", x = " << in[i];
            ASSERT_EQ (bits (a[i]), bits (c[i])) << "n = " << n << ", x = " << in[i];
        }
    }
}

// A resolution that is not a power of two: neither the grid nor the clamp bound is exact.
using TanhRes3 = mfx::dsp::shape::FncFiniteAsym<-3, 2, mfx::dsp::shape::WsTanh, 3>;

TEST (FncFiniteAsym, Avx2BodyMatchesTheSseBodyAtTheEdges)
{
    if (! mfx::dsp::shape::detail::has_avx2())
    {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    check_avx2_against_sse_at_edges<Bag::ShaperTanh> (-8, 8, 4);
    check_avx2_against_sse_at_edges<Bag::ShaperAsinh> (-256, 256, 1);
    check_avx2_against_sse_at_edges<Bag::ShaperAsym2> (-256, 8, 2);
    check_avx2_against_sse_at_edges<TanhRes3> (-3, 2, 3);
}

TEST (ShaperBag, BuildsEveryTableOnce)
{
    const Bag& a = Bag::use();
    const Bag& b = Bag::use();
    EXPECT_EQ (&a, &b);
    EXPECT_TRUE (Bag::ShaperTanh::build_table().built);
    EXPECT_TRUE (Bag::ShaperAsinh::build_table().built);
    EXPECT_TRUE (Bag::ShaperAsym2::build_table().built);
    EXPECT_EQ (Bag::ShaperAsinh::N, 512);
    EXPECT_EQ (Bag::ShaperAsym2::N, 528);
    EXPECT_EQ (Bag::ShaperSmartE1::N, 128);
}

TEST (ShaperBag, PuncherTablesClampTheirArgument)
{
    // |x| is clamped to 20 inside the function: the value at 20 is sign(x) sin (u + k u^2)
    // with u = ln 21, which lands on the curve's end (+/-1 by construction of k).
    const float v = Bag::ShaperPuncherB0::process_sample (25.0f);
    EXPECT_NEAR (v, float (mfx::dsp::shape::WsPuncherB<0>() (20.0)), 1e-6f);
    EXPECT_NEAR (std::abs (mfx::dsp::shape::WsPuncherB<0>() (20.0)), 1.0, 1e-12);
    EXPECT_NEAR (std::abs (mfx::dsp::shape::WsPuncherB<1>() (-20.0)), 1.0, 1e-12);
}

} // namespace
} // namespace fnc_finite_asym_test
