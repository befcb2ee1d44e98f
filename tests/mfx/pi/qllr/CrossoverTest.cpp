#include "mfx/pi/qllr/Crossover.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace crossover_test
{
namespace
{

using mfx::pi::qllr::Crossover;

constexpr int nb = Crossover::nbr_bands;

/** A crossover with its own band buffers. */
class XoverRig
{
public:
    explicit XoverRig (double fs, double probe = -1)
    {
        for (int b = 0; b < nb; ++b)
        {
            band[std::size_t (b)].assign (max_len, 0.0f);
            xo.set_band_ptr (b, band[std::size_t (b)].data());
        }
        latency = xo.design (probe, fs, 0.5f, 1.0f);
        xo.clear_buffers();
    }

    /** Splits src in blocks of 64; bands[b] gets the whole band signal. */
    std::array<std::vector<float>, nb> split (const std::vector<float>& src, int block = 64)
    {
        std::array<std::vector<float>, nb> out;
        for (auto& o : out)
            o.resize (src.size());
        for (std::size_t pos = 0; pos < src.size(); pos += std::size_t (block))
        {
            const int n = int (std::min (src.size() - pos, std::size_t (block)));
            xo.split_block (src.data() + pos, n);
            for (int b = 0; b < nb; ++b)
                std::copy (band[std::size_t (b)].begin(), band[std::size_t (b)].begin() + n,
                           out[std::size_t (b)].begin() + long (pos));
        }
        return out;
    }

    /** The band sum, added in double so that the measurement adds no rounding of its own. */
    std::vector<double> sum (const std::vector<float>& src)
    {
        const auto bands = split (src);
        std::vector<double> s (src.size(), 0.0);
        for (const auto& b : bands)
            for (std::size_t i = 0; i < s.size(); ++i)
                s[i] += double (b[i]);
        return s;
    }

    static constexpr int max_len = 256;
    Crossover xo;
    std::array<std::vector<float>, nb> band;
    double latency = 0;
};

std::complex<double> dtft (const std::vector<double>& h, double f, double fs)
{
    std::complex<double> acc = 0;
    const double w = 2 * M_PI * f / fs;
    for (std::size_t n = 0; n < h.size(); ++n)
        acc += h[n] * std::polar (1.0, -w * double (n));
    return acc;
}

class CrossoverFlat : public testing::TestWithParam<double>
{
};

TEST_P (CrossoverFlat, BandSumIsAllPass)
{
    const double fs = GetParam();
    XoverRig rig (fs);
    std::vector<float> imp (32768, 0.0f);
    imp[0] = 1;
    const auto h = rig.sum (imp);
    // The tail has died out long before the end.
    double tail = 0;
    for (std::size_t i = h.size() - 1024; i < h.size(); ++i)
        tail = std::max (tail, std::fabs (h[i]));
    EXPECT_LT (tail, 1e-6);

    // In exact arithmetic the band sum is the cascade of the seven B sections, each an all-pass
    // whatever its coefficients (numerator and denominator share them), so the coefficients'
    // last bits (the hardware reciprocal estimate differs between processors) cannot bend it;
    // only the rounding of the section states does. A rounding of relative size u = 2^-24 in a
    // section reaches the output amplified by the gain from that section's state to its output.
    // The sections with low corners dominate: k = cot (pi fc / fs) is about 490 for 125 Hz at
    // 192 kHz. Run in the direct form the gain would be up to 1 / (1 + b1 + b0) = k^2 / 4, about
    // 6e4: some 4e-3 (0.03 dB) per rounding, just what that form showed (0.012 to 0.036 dB at 88.2
    // to 192 kHz, depending on the processor's reciprocal estimate). The difference form these
    // sections run in has a gain of at most (c + d) k / 2 = 0.75 k, about 370: a rounding moves
    // the sum by 370 u = 2.2e-5 (0.0002 dB). Allowing a few roundings per section for each of the
    // fourteen section instances on a band path, all adding up in the same direction, gives
    // 14 x 4 x 2.2e-5 = 1.2e-3, 0.011 dB, at 192 kHz (less at lower rates, as k falls with fs):
    // the 0.02 dB the product allows holds on any processor with IEEE single precision. The
    // measurement adds nothing of that size (band sum in double, libm's sin and cos to 1e-16).
    const double tolerance_db = 0.02;
    const int nbr_freq = 240;
    for (int i = 0; i <= nbr_freq; ++i)
    {
        const double f = 20 * std::pow (1000.0, double (i) / nbr_freq); // 20 Hz to 20 kHz
        const double db = 20 * std::log10 (std::abs (dtft (h, f, fs)));
        ASSERT_NEAR (db, 0.0, tolerance_db) << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, CrossoverFlat,
                          testing::Values (44100.0, 48000.0, 88200.0, 96000.0, 192000.0));

class CrossoverAtRate : public testing::TestWithParam<double>
{
};

TEST_P (CrossoverAtRate, DcEndsInBandZeroAndNyquistInBandSeven)
{
    const double fs = GetParam();
    const std::size_t len = 40000;
    {
        XoverRig rig (fs);
        const auto bands = rig.split (std::vector<float> (len, 0.5f));
        // At DC a rounding in a section reaches the band by at most 0.75 k (see the band-sum
        // bound above): 2.2e-5 relative at 192 kHz, 1.2e-3 for fourteen sections of four
        // roundings each all in one direction, 6e-4 at this level.
        EXPECT_NEAR (bands[0].back(), 0.5f, 1e-3);
        for (int b = 1; b < nb; ++b)
            EXPECT_NEAR (bands[std::size_t (b)].back(), 0.0f, 1e-3) << b;
    }
    {
        XoverRig rig (fs);
        std::vector<float> nyq (len);
        for (std::size_t i = 0; i < len; ++i)
            nyq[i] = (i % 2 == 0) ? 0.5f : -0.5f;
        const auto bands = rig.split (nyq);
        // An all-pass turns Nyquist into +/- itself.
        EXPECT_NEAR (std::fabs (bands[7].back()), 0.5f, 1e-3);
        for (int b = 0; b < nb - 1; ++b)
            EXPECT_NEAR (bands[std::size_t (b)].back(), 0.0f, 1e-3) << b;
    }
}

TEST_P (CrossoverAtRate, LatencyFigureIsTheMeasuredGroupDelay)
{
    const double fs = GetParam();
    XoverRig rig (fs, 700);
    std::vector<float> imp (32768, 0.0f);
    imp[0] = 1;
    const auto h = rig.sum (imp);
    // -d(phase)/dw by a central difference at 700 Hz.
    const double df = 0.5;
    const double p1 = std::arg (dtft (h, 700 + df, fs));
    const double p0 = std::arg (dtft (h, 700 - df, fs));
    double dp = p1 - p0;
    while (dp > M_PI)
        dp -= 2 * M_PI;
    while (dp < -M_PI)
        dp += 2 * M_PI;
    const double gd = -dp / (2 * M_PI * 2 * df / fs);
    EXPECT_NEAR (rig.latency, gd, 0.05);
}

INSTANTIATE_TEST_SUITE_P (Rates, CrossoverAtRate,
                          testing::Values (44100.0, 48000.0, 96000.0, 192000.0));

struct LatencyCase
{
    double fs;
    double figure;
};

class CrossoverLatency : public testing::TestWithParam<LatencyCase>
{
};

// The figures with an exact reciprocal in the pre-warping are 82.367, 89.722 and 180.019. The
// hardware estimate used there errs by at most 1.5 x 2^-12 of 1 / x on any processor, which
// moves the figure by at most 0.002, 0.003 and 0.015 samples (the seven k worked out at either
// end of that bound): within 0.05 of the figures given on every processor.
TEST_P (CrossoverLatency, FigureAt700Hz)
{
    const auto& c = GetParam();
    Crossover xo;
    EXPECT_NEAR (xo.design (700, c.fs, 0.5f, 1.0f), c.figure, 0.05);
    EXPECT_EQ (xo.design (-1, c.fs, 0.5f, 1.0f), 0.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, CrossoverLatency,
                          testing::Values (LatencyCase{44100, 82.37}, LatencyCase{48000, 89.7},
                                           LatencyCase{96000, 180.0}));

TEST (Crossover, EachBandHoldsItsOctave)
{
    const double fs = 48000;
    // Geometric centres of the bands (band 0 from 30 Hz, band 7 up to 16 kHz).
    const double centre[nb] = {61, 177, 354, 707, 1414, 2828, 5657, 11314};
    for (int b = 0; b < nb; ++b)
    {
        XoverRig rig (fs);
        std::vector<float> x (24000);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = float (std::sin (2 * M_PI * centre[b] * double (i) / fs));
        const auto bands = rig.split (x);
        double pw[nb] = {};
        double total = 0;
        for (int k = 0; k < nb; ++k)
        {
            for (std::size_t i = x.size() / 2; i < x.size(); ++i)
                pw[k] += double (bands[std::size_t (k)][i]) * bands[std::size_t (k)][i];
            total += pw[k];
        }
        EXPECT_GT (pw[b] / total, 0.8) << "band " << b;
    }
}

TEST (Crossover, EmptyBlockChangesNothing)
{
    XoverRig a (44100);
    XoverRig b (44100);
    std::vector<float> x (200);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = float (std::sin (0.1 * double (i)));
    a.xo.split_block (x.data(), 64);
    b.xo.split_block (x.data(), 64);
    for (auto& band : b.band)
        band.assign (band.size(), 7.0f);
    b.xo.split_block (x.data() + 64, 0);
    for (const auto& band : b.band)
        EXPECT_EQ (band[0], 7.0f);
    a.xo.split_block (x.data() + 64, 33);
    b.xo.split_block (x.data() + 64, 33);
    for (int k = 0; k < nb; ++k)
        for (int i = 0; i < 33; ++i)
            ASSERT_EQ (a.band[std::size_t (k)][std::size_t (i)],
                       b.band[std::size_t (k)][std::size_t (i)]);
}

TEST (Crossover, BlockLengthDoesNotMatter)
{
    std::vector<float> x (1000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = float (std::sin (0.37 * double (i)) + 0.3 * std::cos (0.011 * double (i)));
    XoverRig a (48000);
    XoverRig b (48000);
    const auto ba = a.split (x, 64);
    const auto bb = b.split (x, 7);
    for (int k = 0; k < nb; ++k)
        EXPECT_EQ (ba[std::size_t (k)], bb[std::size_t (k)]) << k;
}

TEST (Crossover, HugeInputStaysFinite)
{
    XoverRig rig (44100);
    std::vector<float> x (4096);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = (i % 3 == 0) ? 3e38f : -3e38f;
    const auto bands = rig.split (x);
    for (const auto& b : bands)
        for (float v : b)
            ASSERT_TRUE (std::isfinite (v));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Two channels side by side

struct PairCase
{
    double fs_l;
    double fs_r; // a design of its own: the pair cannot share lanes
};

std::ostream& operator<< (std::ostream& os, const PairCase& c)
{
    return os << c.fs_l << " Hz and " << c.fs_r << " Hz";
}

class CrossoverPair : public testing::TestWithParam<PairCase>
{
};

/** Bits of a float: two results are the same only if these are. Every NaN counts as one
    (which NaN an operation returns depends on the order of its operands). */
std::uint32_t bits (float v)
{
    if (std::isnan (v))
        return 0x7fc00000u;
    std::uint32_t b;
    std::memcpy (&b, &v, sizeof (b));
    return b;
}

// The pair must give each channel exactly what its crossover alone gives (bit for bit), block
// after block, at every rate (where the sections switch between their two forms) and over
// inputs that reach the clamp, decay into subnormal numbers or are not numbers.
TEST_P (CrossoverPair, EachChannelAsItsOwnCrossoverGivesIt)
{
    const auto& c = GetParam();
    XoverRig pair_l (c.fs_l);
    XoverRig pair_r (c.fs_r);
    XoverRig ref_l (c.fs_l);
    XoverRig ref_r (c.fs_r);

    const std::size_t len = 6000;
    std::vector<float> xl (len);
    std::vector<float> xr (len);
    std::mt19937 gen (77);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (std::size_t i = 0; i < len; ++i)
    {
        xl[i] = 0.5f * noise (gen) + float (0.4 * std::sin (0.013 * double (i)));
        xr[i] = 0.3f * noise (gen) + float (0.6 * std::sin (0.21 * double (i)));
    }
    for (std::size_t i = 1000; i < 1100; ++i)
    {
        xl[i] = (i % 2 == 0) ? 3e38f : -2e15f; // beyond the clamp
        xr[i] = (i % 3 == 0) ? -3e38f : 1e10f;
    }
    for (std::size_t i = 1100; i < 1200; ++i)
        xl[i] = 0; // the states' remainder of the huge input dies out
    for (std::size_t i = 3000; i < len; ++i)
    {
        xl[i] = 0; // long silence: tails into subnormal range, flushed between blocks
        xr[i] = (i < 3010) ? 1e-30f : 0.0f;
    }
    xr[len - 20] = std::numeric_limits<float>::quiet_NaN(); // passes the clamp into the states

    const int blocks[] = {1, 64, 7, 256, 33, 2, 128, 255, 3};
    std::size_t pos = 0;
    for (int k = 0; pos < len; ++k)
    {
        const int n = int (std::min<std::size_t> (std::size_t (blocks[k % 9]), len - pos));
        Crossover::split_block_pair (pair_l.xo, xl.data() + pos, pair_r.xo, xr.data() + pos, n);
        ref_l.xo.split_block (xl.data() + pos, n);
        ref_r.xo.split_block (xr.data() + pos, n);
        for (int b = 0; b < nb; ++b)
            for (int i = 0; i < n; ++i)
            {
                const auto ub = std::size_t (b);
                const auto ui = std::size_t (i);
                ASSERT_EQ (bits (pair_l.band[ub][ui]), bits (ref_l.band[ub][ui]))
                    << "left band " << b << " sample " << pos + ui;
                ASSERT_EQ (bits (pair_r.band[ub][ui]), bits (ref_r.band[ub][ui]))
                    << "right band " << b << " sample " << pos + ui;
            }
        pos += std::size_t (n);
    }
}

// 44.1 to 192 kHz cover every mix of the two section forms the product uses (the A and B
// sections of the 4 and 8 kHz stages change form between 44.1 and 96 kHz); 22.05 kHz has
// direct-form sections lower down.
INSTANTIATE_TEST_SUITE_P (Rates, CrossoverPair,
                          testing::Values (PairCase{22050, 22050}, PairCase{44100, 44100},
                                           PairCase{48000, 48000}, PairCase{88200, 88200},
                                           PairCase{96000, 96000}, PairCase{192000, 192000},
                                           PairCase{48000, 44100}));

TEST (Crossover, PairWithoutSamplesChangesNothing)
{
    XoverRig l (48000);
    XoverRig r (48000);
    for (auto* rig : {&l, &r})
        for (auto& band : rig->band)
            band.assign (band.size(), 7.0f);
    const float x[1] = {0.5f};
    Crossover::split_block_pair (l.xo, x, r.xo, x, 0);
    for (auto* rig : {&l, &r})
        for (const auto& band : rig->band)
            EXPECT_EQ (band[0], 7.0f);
}
} // namespace crossover_test
