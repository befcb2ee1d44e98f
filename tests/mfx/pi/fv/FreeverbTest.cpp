/*
 * Tests the Freeverb effect through EffectRig, covering delay lengths across sample rates, the
 * default gains, the routing set by width, freeze mode, the wet filter, mono input and clearing
 * the tail. Each test resets a rig at a rate, queues parameters, then processes signals and checks
 * either the output samples or the effect's internal state through its accessors. Where a test
 * reads state after queueing parameters, it first runs a block so those values have been applied.
 */
#include "../EffectRig.h"
#include "mfx/pi/fv/Freeverb.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace freeverb_test
{
namespace
{

using mfx::pi::fv::Freeverb;
using mfx::pi::fv::FreeverbDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

// Comb tunings in samples at the base rate; the test expects the right channel's combs to be these
// plus 23, and the all-passes to be shared by both channels.
constexpr std::array<int, 8> combs_left{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> allpasses{556, 441, 341, 225};

// Sums the squares over [from, to) in double so long windows lose no precision; an empty range
// gives 0.
double energy (const Signal& x, std::size_t from, std::size_t to)
{
    double e = 0;
    for (std::size_t i = from; i < to; ++i)
        e += double (x[i]) * x[i];
    return e;
}

// A sample rate and the whole factor its delays must be multiplied by.
struct RateCase
{
    double rate;
    int scale;
};

class FreeverbLengths : public testing::TestWithParam<RateCase>
{
};

TEST_P (FreeverbLengths, DelaysAreTheTuningTimesAWholeFactor)
{
    const auto c = GetParam();
    EffectRig<Freeverb> rig;
    EXPECT_EQ (rig.reset (c.rate), 0);
    const auto& core = rig.fx->use_core();
    for (int k = 0; k < 8; ++k)
    {
        const auto& left = core.use_chn (0).comb_arr[std::size_t (k)];
        const auto& right = core.use_chn (1).comb_arr[std::size_t (k)];
        EXPECT_EQ (left.get_delay(), c.scale * combs_left[std::size_t (k)]) << k;
        EXPECT_EQ (right.get_delay(), c.scale * (combs_left[std::size_t (k)] + 23)) << k;
        // The buffer must hold at least twice the delay, and its length must be a power of two: x
        // & (x - 1) clears the lowest set bit, leaving 0 only for a power of two.
        EXPECT_GE (left.get_buf_len(), 2 * left.get_delay());
        EXPECT_EQ (left.get_buf_len() & (left.get_buf_len() - 1), 0);
    }
    for (int k = 0; k < 4; ++k)
        for (int chn = 0; chn < 2; ++chn)
            EXPECT_EQ (core.use_chn (chn).ap_arr[std::size_t (k)].get_delay(),
                       c.scale * allpasses[std::size_t (k)]);
}

// The factor changes from 1 to 2 between 66149 and 66150 Hz; 96000 also gives 2.
INSTANTIATE_TEST_SUITE_P (Rates, FreeverbLengths,
                          testing::Values (RateCase{44100, 1}, RateCase{48000, 1},
                                           RateCase{66149, 1}, RateCase{66150, 2},
                                           RateCase{96000, 2}));

TEST (Freeverb, DefaultsGiveTheClassicGains)
{
    EffectRig<Freeverb> rig;
    rig.reset (44100);
    // Running one block makes sure the default parameters have reached the gains before they are
    // read.
    rig.run_block (64);
    const auto& fx = *rig.fx;
    // Levels go through the pseudo-log map in float: a few ulps.
    EXPECT_NEAR (fx.get_gain_dry(), 0.75f, 1e-5);
    // Together the two wet gains make the 0.75 wet level: 0.5625 + 0.1875.
    EXPECT_NEAR (fx.get_gain_wet1(), 0.5625f, 1e-5);
    EXPECT_NEAR (fx.get_gain_wet2(), 0.1875f, 1e-5);
    EXPECT_EQ (fx.get_gain_in(), 0.03f);
    const auto& comb = fx.use_core().use_chn (0).comb_arr[0];
    EXPECT_NEAR (comb.get_feedback(), 0.75f, 1e-5);
    EXPECT_NEAR (comb.get_damp(), 0.5f, 1e-5);
    EXPECT_FALSE (fx.is_filter_enabled());
}

TEST (Freeverb, ImpulseReachesTheCombsScaledAndReturnsAfterTheShortestComb)
{
    // Only the right channel's reverb: width 1 keeps it off the left output.
    EffectRig<Freeverb> rig;
    rig.reset (44100);
    rig.queue_param_nat (FreeverbDesc::Param_WIDTH, 1);
    rig.queue_param_nat (FreeverbDesc::Param_LVL_DRY, 0);
    const int len = 4000;
    const Signal impulse = mfx_test::make_impulse (len, 0);
    const Signal silent (len, 0.0f);
    const auto out = rig.process ({silent, impulse}, len);
    // Width 1 sets the cross-channel wet gain to zero, which is why the left output stays exactly
    // silent.
    EXPECT_EQ (rig.fx->get_gain_wet2(), 0.0f);
    for (float x : out[0])
        ASSERT_EQ (x, 0.0f);
    // The first echo: the shortest right comb (1139) into the all-passes, whose direct path is
    // -1 each: 0.03 x (wet 0.5 x 1.5) x (+1) at 1139; float roundings of 0.03 and of the
    // level map, a few ulps.
    for (int i = 0; i < 1139; ++i)
        ASSERT_EQ (out[1][std::size_t (i)], 0.0f) << i;
    // 0.03 x 0.75 = 0.0225.
    EXPECT_NEAR (out[1][1139], 0.03 * 0.75, 1e-7);
}

TEST (Freeverb, WidthZeroFeedsBothOutputsTheSameMix)
{
    EffectRig<Freeverb> rig;
    rig.reset (48000);
    rig.queue_param_nat (FreeverbDesc::Param_WIDTH, 0);
    rig.queue_param_nat (FreeverbDesc::Param_LVL_DRY, 0);
    const Signal a = mfx_test::make_noise (6000, 1, 0.5f);
    const Signal b = mfx_test::make_noise (6000, 2, 0.5f);
    const auto out = rig.process ({a, b}, 6000);
    // With width 0 both outputs must be bit-identical; the energy check rules out passing because
    // both are silent.
    EXPECT_EQ (out[0], out[1]);
    EXPECT_GT (energy (out[0], 0, 6000), 1e-3);
}

TEST (Freeverb, FreezeHoldsTheTailIgnoresInputAndPassesDry)
{
    EffectRig<Freeverb> rig;
    rig.reset (44100);
    const Signal noise = mfx_test::make_noise (8000, 4, 0.5f);
    rig.process ({noise, noise}, 8000);

    rig.queue_param_nat (FreeverbDesc::Param_LVL_DRY, 0);
    rig.queue_param_nat (FreeverbDesc::Param_MODE, 1);
    const int len = 44100;
    // No sources are given, so nothing new reaches the frozen tail during this run.
    const auto held = rig.process ({}, len);
    EXPECT_EQ (rig.fx->get_gain_in(), 0.0f);
    // Lossless combs and all-passes: the tail's energy stays put, window after window (the
    // per-window level varies with the pattern in the combs, not by decay).
    const double first = energy (held[0], 4410, 8820);
    const double last = energy (held[0], len - 4410, len);
    EXPECT_GT (first, 1e-3);
    EXPECT_GT (last, 0.5 * first);
    EXPECT_LT (last, 2.0 * first);

    // New input does not enter; the dry path still does.
    EffectRig<Freeverb> twin;
    twin.reset (44100);
    twin.process ({noise, noise}, 8000);
    twin.queue_param_nat (FreeverbDesc::Param_LVL_DRY, 0);
    twin.queue_param_nat (FreeverbDesc::Param_MODE, 1);
    twin.process ({}, len);
    const Signal loud = mfx_test::make_noise (4096, 9, 1.0f);
    const auto a = rig.process ({}, 4096);
    const auto b = twin.process ({loud, loud}, 4096);
    // With dry at 0, loud input on the frozen twin changes nothing in its output.
    EXPECT_EQ (a[0], b[0]);

    twin.queue_param_nat (FreeverbDesc::Param_LVL_DRY, 1);
    const auto c = twin.process ({loud, loud}, 4096);
    const auto d = rig.process ({}, 4096);
    // Once dry is 1, the difference between the two rigs is the input itself, within 1e-6.
    for (std::size_t i = 0; i < 4096; ++i)
        ASSERT_NEAR (c[0][i] - d[0][i], loud[i], 1e-6) << i;
}

TEST (Freeverb, MovingACornerInsideEngagesTheWetFilter)
{
    EffectRig<Freeverb> rig;
    rig.reset (48000);
    rig.queue_param_nat (FreeverbDesc::Param_LOCUT, 200);
    rig.run_block (64);
    EXPECT_TRUE (rig.fx->is_filter_enabled());
    rig.queue_param_nat (FreeverbDesc::Param_LOCUT, 20);
    rig.queue_param_nat (FreeverbDesc::Param_HICUT, 5000);
    rig.run_block (64);
    EXPECT_TRUE (rig.fx->is_filter_enabled());
    // queue_param takes a normalized value; 1 puts the high cut at the top of its range, and with
    // the low cut at 20 Hz the filter turns off.
    rig.queue_param (FreeverbDesc::Param_HICUT, 1);
    rig.run_block (64);
    EXPECT_FALSE (rig.fx->is_filter_enabled());
}

TEST (Freeverb, WetFilterIsABandPassBetweenTheCorners)
{
    EffectRig<Freeverb> rig;
    rig.reset (48000);
    rig.queue_param_nat (FreeverbDesc::Param_LOCUT, 200);
    rig.queue_param_nat (FreeverbDesc::Param_HICUT, 5000);
    rig.run_block (64);
    const auto& bq = rig.fx->use_filter (0);
    const auto gain_at = [&bq] (double f)
    {
        // z = e^(-j 2 pi f / fs), so the biquad's transfer function is evaluated on the unit
        // circle at f.
        const std::complex<double> z = std::polar (1.0, -2 * M_PI * f / 48000);
        const auto num = double (bq.b[0]) + double (bq.b[1]) * z + double (bq.b[2]) * z * z;
        const auto den = 1.0 + double (bq.a[1]) * z + double (bq.a[2]) * z * z;
        return std::abs (num / den);
    };
    // First-order corners 25 times apart: about -3 dB at each (the fitted cotangent is within
    // 1 % there, which moves the level by well under 0.2 dB), near 1 in between.
    EXPECT_NEAR (20 * std::log10 (gain_at (200)), -3.3, 0.4);
    EXPECT_NEAR (20 * std::log10 (gain_at (5000)), -3.3, 0.4);
    EXPECT_NEAR (gain_at (1000), 0.97, 0.03);
    EXPECT_LT (gain_at (20), 0.15);
}

TEST (Freeverb, MonoSourceFeedsBothChannelsAndNothingAllocates)
{
    // One input and two outputs; the block size of 33 on the next lines does not divide 9600, so
    // the last block is a partial one.
    EffectRig<Freeverb> rig (1, 2);
    rig.reset (48000);
    const Signal a = mfx_test::make_noise (9600, 8, 0.5f);
    const auto out = rig.process ({a}, 9600, 33);
    EXPECT_GT (energy (out[0], 0, 9600), 1.0);
    EXPECT_GT (energy (out[1], 0, 9600), 1.0);
    // No heap allocation may happen while processing.
    EXPECT_EQ (rig.alloc_count, 0);
}

TEST (Freeverb, ClearEmptiesTheTail)
{
    EffectRig<Freeverb> rig;
    rig.reset (48000);
    const Signal a = mfx_test::make_noise (9600, 8, 0.5f);
    rig.process ({a, a}, 9600);
    rig.queue_clear();
    const auto out = rig.process ({}, 4800);
    // After clear, the tail must be exactly zero, not just small.
    EXPECT_EQ (energy (out[0], 0, 4800), 0.0);
    EXPECT_EQ (energy (out[1], 0, 4800), 0.0);
}

} // namespace
} // namespace freeverb_test
