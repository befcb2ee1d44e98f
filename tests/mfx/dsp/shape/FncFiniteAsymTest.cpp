#include "mfx/dsp/shape/FncFiniteAsym.h"
#include "mfx/dsp/shape/ShapingFunctions.h"
#include "mfx/pi/cdsp/ShaperBag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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
