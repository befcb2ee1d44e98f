/*
 * Checks the half-band coefficient designer in three ways: its output against stored coefficient
 * sets, the magnitude response those coefficients give, and its phase-delay helpers. The
 * parameterised suite compares derive_coefs element by element with known values. half_band_db
 * rebuilds the filter in the complex z domain from the coefficients, so the sweep tests can check
 * the pass band for flatness and the stop band for depth. The last tests call phase_delay_at on
 * both designs and on degenerate counts, and pass out-of-range transition widths to derive_coefs.
 */
#include "mfx/dsp/iir/HalfBandDesigner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace half_band_designer_test
{
namespace
{

using mfx::dsp::iir::HalfBandDesigner;

// One design request: the transition width passed to derive_coefs and the coefficients it must
// produce; the length of expected also sets how many coefficients are requested.
struct DesignCase
{
    double transition;
    std::vector<double> expected;
};

// Lets the test framework label each parameter by its size and transition instead of dumping raw
// bytes.
void PrintTo (const DesignCase& c, std::ostream* os)
{
    *os << c.expected.size() << " coefficients, transition " << c.transition;
}

class HalfBandDesign : public testing::TestWithParam<DesignCase>
{
};

TEST_P (HalfBandDesign, DerivesTheKnownCoefficients)
{
    const DesignCase& c = GetParam();
    std::vector<double> coef (c.expected.size());
    HalfBandDesigner::derive_coefs (coef.data(), int (coef.size()), c.transition);
    for (size_t i = 0; i < coef.size(); ++i)
    {
        // The index streamed after the check names the coefficient that failed.
        EXPECT_NEAR (coef[i], c.expected[i], 5e-6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Sets, HalfBandDesign,
                          testing::Values (DesignCase{0.225513, {0.0751347, 0.298677, 0.695974}},
                                           DesignCase{0.0159287,
                                                      {0.0636691, 0.225264, 0.422155, 0.602449,
                                                       0.743571, 0.845472, 0.918193, 0.974253}}));

// Magnitude (dB) of the half-band filter made of the two paths, the odd path delayed by one
// sample at the higher rate; f relative to that rate.
double half_band_db (const std::vector<double>& coef, double f)
{
    // A unit-modulus number at angle -2πf, so it evaluates z^-1 on the unit circle.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * M_PI * f); // z^-1
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> path[2] = {1.0, 1.0};
    for (size_t i = 0; i < coef.size(); ++i)
    {
        // Each coefficient c is a first-order all-pass in z^-2, (c + z^-2) / (1 + c z^-2); i & 1
        // sends even indices to path 0 and odd ones to path 1, so three coefficients give path 0 =
        // c0·c2 and path 1 = c1.
        path[i & 1] *= (coef[i] + z2) / (1.0 + coef[i] * z2);
    }
    // At f = 0, z2 = 1 and every section is (c + 1) / (1 + c) = 1, so 0.5·(1 + 1) gives 0 dB.
    return 20.0 * std::log10 (std::abs (0.5 * (path[0] + path[1] * z1)));
}

TEST (HalfBandDesigner, EightCoefficientSetIsFlatThenStops)
{
    std::vector<double> coef (8);
    HalfBandDesigner::derive_coefs (coef.data(), 8, 0.0159287);
    // At a quarter of the rate the two paths are in quadrature and half the power passes:
    // 10·log10(0.5) = -3.0103 dB.
    EXPECT_NEAR (half_band_db (coef, 0.25), -3.0103, 1e-3);
    // The pass band ends at 0.242 and the stop band starts at 0.258, which places 0.25 ± 0.008
    // around the transition width of 0.0159287.
    for (double f = 0.0; f <= 0.2420; f += 0.002)
    {
        ASSERT_NEAR (half_band_db (coef, f), 0.0, 1e-6) << f;
    }
    for (double f = 0.2580; f <= 0.5; f += 0.002)
    {
        ASSERT_LE (half_band_db (coef, f), -77.0) << f;
    }
}

TEST (HalfBandDesigner, ThreeCoefficientSetIsFlatThenStops)
{
    std::vector<double> coef (3);
    HalfBandDesigner::derive_coefs (coef.data(), 3, 0.225513);
    // The same placement with the wider transition: 0.25 ± 0.1128 gives edges at 0.1372 and
    // 0.3628.
    for (double f = 0.0; f <= 0.1372; f += 0.002)
    {
        ASSERT_NEAR (half_band_db (coef, f), 0.0, 1e-6) << f;
    }
    for (double f = 0.3628; f <= 0.5; f += 0.002)
    {
        ASSERT_LE (half_band_db (coef, f), -82.9) << f;
    }
}

TEST (HalfBandDesigner, PhaseDelayOfThePaths)
{
    std::vector<double> c8 (8);
    std::vector<double> c3 (3);
    HalfBandDesigner::derive_coefs (c8.data(), 8, 0.0159287);
    HalfBandDesigner::derive_coefs (c3.data(), 3, 0.225513);
    // Frequency arguments are 1 kHz at 44.1 kHz, expressed relative to twice that rate for the
    // eight-coefficient stage (× 0.5) and four times that rate for the three-coefficient stage (×
    // 0.25).
    EXPECT_NEAR (HalfBandDesigner::phase_delay_at (c8.data(), 8, 1000.0 / 44100 * 0.5, 0), 2.96,
                 0.01);
    EXPECT_NEAR (HalfBandDesigner::phase_delay_at (c3.data(), 3, 1000.0 / 44100 * 0.25, 0), 2.08,
                 0.01);
    // With zero sections the delay is exactly zero.
    EXPECT_EQ (HalfBandDesigner::phase_delay_at (c8.data(), 0, 0.1, 0), 0.0);
    // With one section the total must equal that section's own delay.
    EXPECT_EQ (HalfBandDesigner::phase_delay_at (c8.data(), 1, 0.1, 1),
               HalfBandDesigner::section_delay (c8[0], 0.1, 1));
}

TEST (HalfBandDesigner, InvalidTransitionEndsInsteadOfHanging)
{
    double coef[3];
    // Both widths lie outside the range 0 to 0.5; the test passes only if these calls return.
    HalfBandDesigner::derive_coefs (coef, 3, 0.7);
    HalfBandDesigner::derive_coefs (coef, 3, -0.1);
    SUCCEED();
}

} // namespace
} // namespace half_band_designer_test
