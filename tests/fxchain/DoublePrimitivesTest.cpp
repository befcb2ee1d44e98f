#include "fxchain/ButterworthLowpass.h"
#include "fxchain/DoubleDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace double_primitives_test
{
TEST (ButterworthLowpass, CoefficientsAtFiveKilohertz)
{
    const ButterworthLowpass filter (5000.0, 44100.0);
    // The expected values are given to six decimals: half a unit in the last place.
    EXPECT_NEAR (filter.getC(), 2.68775, 5e-6);
    EXPECT_NEAR (filter.getA0(), 0.083160, 5e-7);
    EXPECT_DOUBLE_EQ (filter.getA1(), 2.0 * filter.getA0());
    EXPECT_DOUBLE_EQ (filter.getA2(), filter.getA0());
    EXPECT_NEAR (filter.getB1(), -1.035171, 5e-7);
    EXPECT_NEAR (filter.getB2(), 0.367811, 5e-7);
}

TEST (ButterworthLowpass, PassesDcAndItsMirrorPassesHalfTheRate)
{
    ButterworthLowpass plain (5000.0, 44100.0), mirrored (5000.0, 44100.0);
    ButterworthLowpass mirroredDc (5000.0, 44100.0);
    double y = 0.0, z = 0.0, d = 0.0;
    for (int n = 0; n < 2000; ++n)
    {
        y = plain.process (1.0);
        z = mirrored.processMirrored (n % 2 == 0 ? 1.0 : -1.0);
        d = mirroredDc.processMirrored (1.0);
    }
    // Poles of radius about 0.6 leave nothing of the transient after 2000 samples; what remains
    // is rounding of a few double operations per sample.
    EXPECT_NEAR (y, 1.0, 1e-9);
    EXPECT_NEAR (std::abs (z), 1.0, 1e-9);
    EXPECT_NEAR (d, 0.0, 1e-9);
}

TEST (ButterworthLowpass, NotANumberGivesZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ButterworthLowpass plain (5000.0, 44100.0);
    for (int n = 0; n < 10; ++n)
        plain.process (0.5);
    // The NaN stays in the input history for two more samples.
    EXPECT_EQ (plain.process (nan), 0.0);
    EXPECT_EQ (plain.process (0.5), 0.0);
    EXPECT_EQ (plain.process (0.5), 0.0);
    const double next = plain.process (0.5);
    EXPECT_TRUE (std::isfinite (next));
    EXPECT_NE (next, 0.0);

    // The mirrored form starts again from a cleared state.
    ButterworthLowpass mirrored (5000.0, 44100.0), fresh (5000.0, 44100.0);
    for (int n = 0; n < 10; ++n)
        mirrored.processMirrored (0.5);
    EXPECT_EQ (mirrored.processMirrored (nan), 0.0);
    fresh.processMirrored (0.0);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ (mirrored.processMirrored (0.25 * n), fresh.processMirrored (0.25 * n)) << n;
}

TEST (DoubleDelayTap, AnImpulseComesBackAfterTheDelay)
{
    DoubleDelayTap tap (0.9, 0.9, 100);
    for (int n = 0; n < 300; ++n)
    {
        const double y = tap.process (n == 0 ? 1.0 : 0.0);
        EXPECT_EQ (y, n == 0 || n == 100 ? 0.9 : 0.0) << n;
    }
}

TEST (DoubleDelayTap, ARingLengthOfDelayReadsTheCurrentSample)
{
    DoubleDelayTap tap (0.9, 0.5, DoubleDelay::ringSize);
    EXPECT_EQ (tap.process (1.0), 1.4);
    EXPECT_EQ (tap.process (0.0), 0.0);
}

TEST (DoubleAllpass, ZeroDelayFeedsBackOneSampleLate)
{
    const double g = 0.7071;
    DoubleAllpass allpass (g, 0);
    EXPECT_DOUBLE_EQ (allpass.process (1.0), 1.0 - g);       // v = 1
    EXPECT_DOUBLE_EQ (allpass.process (0.0), (1.0 - g) * g); // v = g x the last v

    allpass.clear();
    EXPECT_EQ (allpass.getLastOutput(), 0.0);
    EXPECT_DOUBLE_EQ (allpass.process (1.0), 1.0 - g);
}
} // namespace double_primitives_test
