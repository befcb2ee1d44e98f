#include "rsplold/InterpKernel.h"
#include "rsplold/InterpPack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace interp_pack_test
{
namespace
{

struct KernelCase
{
    int taps;
    double peak;
    // A frequency (cycles per table sample) in the kernel's stop band.
    double stop_freq;
};

class InterpKernel : public testing::TestWithParam<KernelCase>
{
};

TEST_P (InterpKernel, LengthCentreSymmetryAndGain)
{
    const KernelCase c = GetParam();
    const std::vector<double> h = rsplold::make_interp_kernel (c.taps, c.peak);
    const int centre = c.taps * 32;
    ASSERT_EQ (h.size(), size_t (c.taps * 64));
    EXPECT_EQ (h[0], 0.0);
    // Every value is computed from its distance to the centre and scaled per phase with
    // mirror-equal sums: the symmetry is exact.
    for (int k = 1; k < centre; ++k)
    {
        ASSERT_EQ (h[size_t (centre + k)], h[size_t (centre - k)]) << k;
    }
    // The cut-off search converges to double rounding; 1e-9 leaves room for libm's sin/cos.
    EXPECT_NEAR (h[size_t (centre)], c.peak, 1e-9);

    double total = 0.0;
    for (int p = 0; p < 64; ++p)
    {
        double sum = 0.0;
        for (int t = 0; t < c.taps; ++t)
        {
            sum += h[size_t (64 * t + p)];
        }
        // Normalised phase by phase: a sum of c.taps doubles near 1 carries a few ulps.
        EXPECT_NEAR (sum, 1.0, 1e-12) << "phase " << p;
        total += sum;
    }
    EXPECT_NEAR (total, 64.0, 1e-10);

    // Low-pass: the continuous response (sum of h e^-j2pi f u, u in table samples, over 64)
    // at a stop-band frequency is small. A Blackman window keeps side lobes near -58 dB
    // (0.0013); 0.01 leaves room for the transition band's tail.
    double re = 0.0;
    double im = 0.0;
    for (size_t i = 0; i < h.size(); ++i)
    {
        const double u = (double (i) - centre) / 64.0;
        re += h[i] * std::cos (2 * M_PI * c.stop_freq * u);
        im += h[i] * std::sin (2 * M_PI * c.stop_freq * u);
    }
    EXPECT_LT (std::hypot (re, im) / 64.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Both, InterpKernel,
                          testing::Values (KernelCase{24, 0.96494, 0.75},
                                           KernelCase{12, 1.159897, 1.0}));

TEST (InterpFlt, TableFollowsTheImpulseResponse)
{
    const std::vector<double> h = rsplold::make_interp_kernel (12, 1.159897);
    rsplold::InterpFlt<1> interp;
    interp.set_impulse (h);
    // value[p][t] = h[64 (T - 1 - t) + p], delta = next entry minus it, h past its end 0.
    for (int p : {0, 1, 31, 63})
    {
        for (int t : {0, 5, 11})
        {
            const size_t i = size_t (64 * (11 - t) + p);
            const double next = (i + 1 < h.size()) ? h[i + 1] : 0.0;
            EXPECT_EQ (interp.get_val (p, t), float (h[i]));
            EXPECT_EQ (interp.get_dif (p, t), float (next - h[i]));
        }
    }
}

TEST (InterpFlt, ConstantAndLinearTablesAreReproduced)
{
    const rsplold::InterpPack pack;
    std::vector<float> ramp (64);
    std::vector<float> ones (64, 1.0f);
    for (size_t i = 0; i < ramp.size(); ++i)
    {
        ramp[i] = float (i);
    }
    for (uint32_t frac : {0u, 0x40000000u, 0x80000000u, 0xC1234567u})
    {
        const double x = 32.0 + frac / 4294967296.0;
        // Each phase sums to 1, so a constant comes out as itself up to float rounding of
        // 24 products and sums (24 * 2^-24 relative); the 26-bit blend between phases moves
        // the sum by at most the stored deltas' rounding.
        EXPECT_NEAR (pack.use_interp_24().interpolate (ones.data() + 32, frac), 1.0f, 1e-5);
        EXPECT_NEAR (pack.use_interp_12().interpolate (ones.data() + 32, frac), 1.0f, 1e-5);
        // A ramp: normalising each phase fixes the gain but not the first moment, which
        // matches the fractional position only up to the kernel's leakage at the table's
        // sampling frequency; the Blackman side lobes keep that near 1e-3 of a sample. Float
        // sums of 24 products near 32 add about 6e-5.
        EXPECT_NEAR (pack.use_interp_24().interpolate (ramp.data() + 32, frac), x, 2e-3);
        EXPECT_NEAR (pack.use_interp_12().interpolate (ramp.data() + 32, frac), x, 2e-3);
    }
}

} // namespace
} // namespace interp_pack_test
