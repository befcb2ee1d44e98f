#include "mfx/pi/hcomb/Comb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace comb_test
{
namespace
{

using mfx::pi::hcomb::Comb;

TEST (Comb, ConstructedFor441HzWithARingFor50Hz)
{
    Comb comb;
    EXPECT_EQ (comb.max_period, 884); // 2 + 44100 / 50.
    EXPECT_EQ (comb.buf.len, 1024);
    EXPECT_EQ (comb.buf.data.size(), size_t (1024 + 3));
    EXPECT_EQ (comb.period, 101.0f);
    EXPECT_EQ (comb.dly_int, 101);
    EXPECT_EQ (comb.dly_int_copy, 101);
    const float h[4] = {0, 1, 0, 0};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (comb.h[k], h[k]) << k;
        EXPECT_EQ (comb.hg[k], 0.5f * h[k]) << k;
    }
}

struct ImpulseCase
{
    float sample_freq;
    float gain;
    float loop_filter_gain; // b0 of the biquad; 1 = identity.
};

class CombImpulse : public testing::TestWithParam<ImpulseCase>
{
};

TEST_P (CombImpulse, ReturnsEveryHundredSamplesScaledByTheLoopGain)
{
    const ImpulseCase& c = GetParam();
    Comb comb;
    comb.sample_freq = c.sample_freq;
    comb.freq = c.sample_freq / 100; // A period of exactly 100 samples: weights (0, 1, 0, 0).
    comb.gain = c.gain;
    comb.filter.b[0] = c.loop_filter_gain;
    comb.update_max_delay();
    comb.update_delay();

    std::vector<float> x (350, 0.0f);
    x[0] = 1;
    std::vector<float> y (350);
    comb.process_block (y.data(), x.data(), 13); // Odd block sizes: the state carries over.
    comb.process_block (y.data() + 13, x.data() + 13, 337);

    // Weights of exactly 0 and 1 and gains of few bits: every product is exact, and the
    // limiter stays idle (its smoothed power stays far below 1).
    const float g = c.gain * c.loop_filter_gain;
    for (int k = 0; k < 350; ++k)
    {
        const float expected = (k == 0)     ? 1.0f
                               : (k == 100) ? g
                               : (k == 200) ? g * g
                               : (k == 300) ? g * g * g
                                            : 0.0f;
        ASSERT_EQ (y[size_t (k)], expected) << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, CombImpulse,
                          testing::Values (ImpulseCase{44100, 0.5f, 1},
                                           ImpulseCase{48000, 0.75f, 1},
                                           ImpulseCase{96000, -0.5f, 1},
                                           ImpulseCase{44100, 0.5f, 0.5f}));

TEST (Comb, LagrangeWeightsAddUpToOne)
{
    // Each weight takes three products and a scaling of values below 3 (a few ulps of 1 at
    // most); four of them: 1e-6 is about 8 ulps of 1.
    Comb comb;
    for (float x = 0; x <= 1.0f; x += 0.0625f / 4)
    {
        comb.compute_lagrange (x);
        EXPECT_NEAR (comb.h[0] + comb.h[1] + comb.h[2] + comb.h[3], 1.0f, 1e-6f) << x;
    }
    for (float freq : {100.0f, 441.7f, 1234.5f, 3000.0f})
    {
        comb.freq = freq;
        comb.update_delay();
        EXPECT_NEAR (comb.h[0] + comb.h[1] + comb.h[2] + comb.h[3], 1.0f, 1e-6f) << freq;
        EXPECT_NEAR (comb.hg[0] + comb.hg[1] + comb.hg[2] + comb.hg[3], comb.gain, 1e-6f) << freq;
    }
}

TEST (Comb, InterpolatedPeriodIsFractional)
{
    // A period of 100.5 samples: an impulse comes back split over samples 99 .. 102 with the
    // Lagrange weights of the half-way point, -1/16, 9/16, 9/16, -1/16. The frequency and the
    // period each take a rounded division: the period is off by at most 2 x 101.5 x 2^-24
    // (1.2e-5) samples, and no weight changes faster than 1.5 per sample, so 1e-4 holds.
    Comb comb;
    comb.freq = comb.sample_freq / 100.5f;
    comb.gain = 1;
    comb.update_delay();
    std::vector<float> x (110, 0.0f);
    x[0] = 1;
    std::vector<float> y (110);
    comb.process_block (y.data(), x.data(), 110);
    EXPECT_NEAR (y[99], -1.0f / 16, 1e-4);
    EXPECT_NEAR (y[100], 9.0f / 16, 1e-4);
    EXPECT_NEAR (y[101], 9.0f / 16, 1e-4);
    EXPECT_NEAR (y[102], -1.0f / 16, 1e-4);
    EXPECT_EQ (y[98], 0.0f);
    EXPECT_EQ (y[103], 0.0f);
}

TEST (Comb, LoopGainAboveOneIsHeldByTheLimiter)
{
    Comb comb;
    comb.gain = 1.5f;
    comb.update_delay();
    std::mt19937 gen (3);
    std::uniform_real_distribution<float> dist (-0.1f, 0.1f);
    const int len = 44100 * 2;
    std::vector<float> x (static_cast<size_t> (len));
    for (auto& v : x)
    {
        v = dist (gen);
    }
    std::vector<float> y (static_cast<size_t> (len));
    for (int pos = 0; pos < len; pos += 64)
    {
        comb.process_block (y.data() + pos, x.data() + pos, std::min (64, len - pos));
    }

    // Without the limiter the loop would grow by 1.5 every 100 samples (to about 1e260). With
    // it the smoothed power of the feedback settles at the threshold (1): its RMS over the last
    // 0.1 s stays near 1, and no sample gets far above it.
    double sum_sq = 0;
    float peak = 0;
    for (int k = len - 4410; k < len; ++k)
    {
        const float c = y[size_t (k)] - x[size_t (k)];
        sum_sq += double (c) * c;
        peak = std::max (peak, std::abs (y[size_t (k)]));
    }
    const double rms = std::sqrt (sum_sq / 4410);
    EXPECT_GT (rms, 0.5);
    EXPECT_LT (rms, 1.5);
    EXPECT_LT (peak, 5.0f);
}

/** Loop filters with their poles well inside the unit circle (radius 0.45 and 0.1), so that
    their histories count: at most 0.84 in series, at DC. */
void set_some_filter (Comb& c)
{
    c.filter.b[0] = 0.5f;
    c.filter.b[1] = 0.2f;
    c.filter.b[2] = 0.1f;
    c.filter.a[1] = -0.3f;
    c.filter.a[2] = 0.2f;
    c.one_pole.b0 = 0.8f;
    c.one_pole.b1 = 0.05f;
    c.one_pole.a1 = -0.1f;
}

/** A comb at 523.25 Hz with a loop gain of 0.9 and the loop filters of set_some_filter. */
void set_up_with_some_filter (Comb& c)
{
    c.freq = 523.25f;
    c.gain = 0.9f;
    c.update_delay();
    set_some_filter (c);
}

// In float and with the filters in double: the per-sample path keeps the histories between its
// calls as the block path keeps them within a block.
TEST (Comb, GlideWithoutStepsMatchesTheBlockPath)
{
    for (const bool precise : {false, true})
    {
        SCOPED_TRACE (precise ? "double" : "float");
        Comb a;
        Comb b;
        for (Comb* c : {&a, &b})
        {
            set_up_with_some_filter (*c);
            c->set_precise (precise);
        }
        Comb::Ramp r;
        r.gain_val = b.gain;
        r.period_val = b.period;

        std::mt19937 gen (5);
        std::uniform_real_distribution<float> dist (-1, 1);
        for (int k = 0; k < 1000; ++k)
        {
            const float x = dist (gen);
            float ya = 0;
            a.process_block (&ya, &x, 1);
            // Same weights, same products, same order: identical samples.
            ASSERT_EQ (b.process_block_delay_change (r, x), ya) << k;
        }
    }
}

// A gain ramp at a steady period: the block form gives the per-sample glide's samples, and the
// state it leaves carries on alike, in float and with the filters in double.
TEST (Comb, GainRampMatchesTheGlideWithoutPeriodSteps)
{
    for (const bool precise : {false, true})
    {
        SCOPED_TRACE (precise ? "double" : "float");
        Comb a;
        Comb b;
        for (Comb* c : {&a, &b})
        {
            set_up_with_some_filter (*c);
            c->set_precise (precise);
        }
        std::mt19937 gen (7);
        std::uniform_real_distribution<float> dist (-1, 1);
        std::vector<float> x (64);
        std::vector<float> ya (64);
        for (int blk = 0; blk < 40; ++blk)
        {
            for (float& v : x)
                v = (blk < 20) ? dist (gen) : 0.0f;
            // Up and down by steps that do not add up exactly in float.
            const float target = (blk % 2 == 0) ? 0.97f : 0.83f;
            const float step = (target - a.gain) / 64;
            a.process_block_gain_change (ya.data(), x.data(), 64, a.gain, step);
            Comb::Ramp r;
            r.gain_val = b.gain;
            r.gain_step = step;
            r.period_val = b.period;
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (b.process_block_delay_change (r, x[std::size_t (i)]),
                           ya[std::size_t (i)])
                    << blk << ", " << i;
            a.gain = target;
            b.gain = target;
            a.update_delay();
            b.update_delay();
        }
    }
}

// Switched between float and double every 16 samples, a comb runs on as one that stays in
// float, apart from rounding: the filters' histories carry over both ways. Input in [-1, 1] and
// a loop gain of at most 0.9 x 0.84 = 0.76 keep every value under 1 / (1 - 0.76) = 4.1. The
// float filters round about 15 times a sample, each by at most 2^-24 of a term under about
// 6 (5.5e-6 in all); their recursions raise that by at most 1 / (1 - 0.3 - 0.2) = 2, the loop
// by 4.1 again: the two combs stay within 4.5e-5 of each other, under the 1e-4 checked.
// Histories lost or taken from the wrong sample would put differences the size of the signal.
TEST (Comb, SwitchingTheFiltersToDoubleAndBackCarriesTheirHistories)
{
    Comb a;
    Comb b;
    for (Comb* c : {&a, &b})
        set_up_with_some_filter (*c);
    std::mt19937 gen (9);
    std::uniform_real_distribution<float> dist (-1, 1);
    std::vector<float> x (16);
    std::vector<float> ya (16);
    std::vector<float> yb (16);
    float largest = 0;
    for (int blk = 0; blk < 100; ++blk)
    {
        for (float& v : x)
            v = dist (gen);
        b.set_precise (blk % 2 == 1);
        a.process_block (ya.data(), x.data(), 16);
        b.process_block (yb.data(), x.data(), 16);
        for (int i = 0; i < 16; ++i)
        {
            ASSERT_NEAR (yb[std::size_t (i)], ya[std::size_t (i)], 1e-4f) << blk << ", " << i;
            largest = std::max (largest, std::abs (ya[std::size_t (i)]));
        }
    }
    // The comparison above means something: the signal is far larger than the tolerance.
    EXPECT_GT (largest, 1.0f);
}

TEST (Comb, GlideStepsTheGainAndThePeriod)
{
    Comb comb;
    Comb::Ramp r;
    r.gain_val = 0.5f;
    r.gain_step = 0.25f;
    r.period_val = 101;
    r.period_step = -0.5f;
    comb.process_block_delay_change (r, 1.0f);
    comb.process_block_delay_change (r, 0.0f);
    EXPECT_EQ (r.gain_val, 1.0f);
    EXPECT_EQ (r.period_val, 100.0f);
}

} // namespace
} // namespace comb_test
