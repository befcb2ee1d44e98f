#include "mfx/pi/dly1/DelayChn.h"
#include "mfx/dsp/rspl/InterpolatorHermite43.h"

#include "../../support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace delay_chn_test
{
namespace
{

using mfx::pi::dly1::DelayChn;

constexpr double fs = 44100;

// Magnitude of the biquad at f, dB, evaluated in double from its coefficients.
template <class Biquad> double gain_db (const Biquad& bq, double f)
{
    const std::complex<double> z1 = std::polar (1.0, -2 * M_PI * f / fs);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num =
        double (bq.b[0]) + double (bq.b[1]) * z1 + double (bq.b[2]) * z2;
    const std::complex<double> den = 1.0 + double (bq.a[1]) * z1 + double (bq.a[2]) * z2;
    return 20 * std::log10 (std::abs (num / den));
}

class DelayChnTest : public testing::Test
{
protected:
    explicit DelayChnTest (int tmp_len = 64) : scratch (size_t (tmp_len))
    {
        chn.set_interpolator (herm, scratch.data(), tmp_len);
        chn.set_sample_freq (fs);
        chn.set_band (5, 20000);
        chn.set_delay_time (0.01);
        chn.clear_buffers();
    }

    // Processes n samples of x in chunks of at most the allowed length, with no feedback.
    std::vector<float> run (const std::vector<float>& x)
    {
        std::vector<float> y (x.size());
        const int total = int (x.size());
        for (int pos = 0; pos < total;)
        {
            const int n = std::min (chn.get_max_block_len(), total - pos);
            chn.read_block (y.data() + pos, n);
            chn.write_block (x.data() + pos, y.data() + pos, 0, 0, n);
            pos += n;
        }
        return y;
    }

    mfx::dsp::rspl::InterpolatorHermite43 herm;
    std::vector<float> scratch;
    DelayChn chn;
};

TEST_F (DelayChnTest, BandPassesTheMidsAndIsThreeDbDownAtTheCorners)
{
    const auto& bq = chn.get_filter();
    EXPECT_EQ (bq.b[1], 0.0f);
    EXPECT_EQ (bq.b[2], -bq.b[0]);

    // At 1 kHz the two corners together take 0.0006 dB off.
    EXPECT_NEAR (gain_db (bq, 1000), 0.0, 0.001);

    // The corners are exact apart from two things. The fast cotangent at the centre (316 Hz)
    // uses a reciprocal estimate within 1.5 x 2^-12 (3.7e-4), which scales every warped
    // frequency by that much; a first-order slope at its corner is 4.34 dB per neper, so
    // 0.0016 dB. The float coefficients a1, a2 (magnitude <= 1) carry a few roundings, about
    // 2e-7, against 1 + a1 + a2 = 1.2e-3 near the low corner: 1.6e-4 relative, 0.0014 dB.
    // The other corner adds less than 1e-6 dB. 0.01 dB bounds the sum with room.
    const double minus3 = -10 * std::log10 (2.0);
    EXPECT_NEAR (gain_db (bq, 5), minus3, 0.01);
    EXPECT_NEAR (gain_db (bq, 20000), minus3, 0.01);
}

// The loop filter's two poles are those of its corners, (1 - tan (pi f / fs)) / (1 + tan (pi f
// / fs)). With the 5 Hz corner and a low-pass a few octaves above it both lie within 1e-3 of z =
// 1; in float the pair could not be told apart so finely, and at 176.4 kHz and above the low
// one landed on or past the unit circle. Here they must keep their places to 1e-4 of their
// distance from 1 (the corners' cotangent polynomial is within 1e-8 at these corners).
TEST (DelayChnFilter, PolesSitAtTheCornersAtEveryRate)
{
    mfx::dsp::rspl::InterpolatorHermite43 herm;
    std::vector<float> scratch (64);
    for (double rate : {44100.0, 96000.0, 176400.0, 192000.0})
    {
        DelayChn chn;
        chn.set_interpolator (herm, scratch.data(), 64);
        chn.set_sample_freq (rate);
        for (double lp = 20; lp < 200; lp *= 1.01)
        {
            chn.set_band (5, lp);
            const auto& bq = chn.get_filter();
            const double a1 = bq.a[1];
            const double a2 = bq.a[2];
            const std::complex<double> d = std::sqrt (std::complex<double> (a1 * a1 - 4 * a2));
            std::complex<double> p_hi = (-a1 + d) / 2.0;
            std::complex<double> p_lo = (-a1 - d) / 2.0;
            if (std::abs (p_lo) > std::abs (p_hi))
                std::swap (p_lo, p_hi);
            const auto pole = [rate] (double f)
            {
                const double t = std::tan (M_PI * f / rate);
                return (1 - t) / (1 + t);
            };
            const double want_hi = pole (5);
            const double want_lo = pole (lp);
            ASSERT_NEAR (p_hi.real(), want_hi, 1e-4 * (1 - want_hi)) << rate << " " << lp;
            ASSERT_NEAR (p_lo.real(), want_lo, 1e-4 * (1 - want_lo)) << rate << " " << lp;
            ASSERT_LT (std::abs (p_hi), 1.0) << rate << " " << lp;
        }
    }
}

TEST_F (DelayChnTest, ImpulseComesBackAfterTheDelayThroughTheFilter)
{
    std::vector<float> x (1000, 0.0f);
    x[0] = 1;
    const std::vector<float> y = run (x);
    for (int k = 0; k < 441; ++k)
    {
        ASSERT_EQ (y[size_t (k)], 0.0f) << k;
    }
    // The filter's first impulse-response sample is b0, rounded to the output's float; the tap
    // itself is exact (integer delay, Hermite at fraction 0 or 1).
    EXPECT_EQ (y[441], float (chn.get_filter().b[0]));
}

TEST_F (DelayChnTest, DelayChangeCrossFadesOver256AndAQueuedOneFollows)
{
    std::vector<float> x (512, 0.25f);
    run (x);
    const auto& reader = chn.get_reader();
    chn.set_delay_time (0.02);
    EXPECT_TRUE (reader.is_crossfading());
    EXPECT_EQ (reader.get_trans_len(), 256);

    std::vector<float> y (255);
    for (int pos = 0; pos < 255; pos += 51)
    {
        chn.read_block (y.data() + pos, 51);
        chn.write_block (x.data(), y.data() + pos, 0.5f, 0.5f, 51);
    }
    chn.set_delay_time (0.03); // Waits for the running cross-fade.
    EXPECT_TRUE (reader.is_queued());
    EXPECT_EQ (reader.get_delay_cur(), 0.01);

    chn.read_block (y.data(), 1);
    chn.write_block (x.data(), y.data(), 0.5f, 0.5f, 1);
    EXPECT_EQ (reader.get_delay_cur(), 0.02);
    EXPECT_FALSE (reader.is_queued());
    EXPECT_TRUE (reader.is_crossfading()); // Now towards 0.03 s.
    EXPECT_EQ (reader.get_trans_len(), 256);
}

struct BlockCase
{
    double dly_spl;
    int expected;
};

class DelayChnBlockLen : public DelayChnTest, public testing::WithParamInterface<BlockCase>
{
};

TEST_P (DelayChnBlockLen, LimitedByScratchAndByTheDelay)
{
    chn.set_delay_time (GetParam().dly_spl / fs);
    EXPECT_EQ (chn.get_max_block_len(), GetParam().expected);
    EXPECT_LE (chn.get_max_block_len(), 64);
    EXPECT_LE (chn.get_max_block_len(), GetParam().dly_spl - 3);
}

INSTANTIATE_TEST_SUITE_P (Delays, DelayChnBlockLen,
                          testing::Values (BlockCase{44100, 64}, BlockCase{67, 64},
                                           BlockCase{66, 63}, BlockCase{10, 7}, BlockCase{4, 1}));

TEST_F (DelayChnTest, NoAllocationWhileProcessing)
{
    if (! mfx_test::AllocationCounter::is_available())
    {
        GTEST_SKIP() << "allocations are not counted in this build";
    }
    std::vector<float> x (64, 0.1f);
    std::vector<float> y (64);
    const mfx_test::AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
    {
        if (i % 10 == 0)
        {
            chn.set_delay_time (0.01 + 0.001 * i);
            chn.set_band (5 + i, 20000);
        }
        const int n = std::min (64, chn.get_max_block_len());
        chn.read_block (y.data(), n);
        chn.write_block (x.data(), y.data(), 0.5f, 0.4f, n);
    }
    chn.clear_buffers();
    EXPECT_EQ (counter.get_count(), 0);
}

} // namespace
} // namespace delay_chn_test
