#include "../EffectRig.h"
#include "mfx/pi/dly1/Delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace delay_test
{
namespace
{

using mfx::pi::dly1::Delay;
using mfx::pi::dly1::DelayDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

constexpr double fs = 48000;
constexpr int echo = 18000; // 375 ms at 48 kHz

float peak_in (const Signal& x, int beg, int end)
{
    float p = 0;
    for (int i = beg; i < end; ++i)
        p = std::max (p, std::abs (x[std::size_t (i)]));
    return p;
}

TEST (Delay, ImpulseEchoesEvery375MsAtHalfTheLevel)
{
    EffectRig<Delay> rig;
    rig.reset (fs);
    const int len = 4 * echo + 1000;
    const auto out = rig.process ({mfx_test::make_impulse (len, 0), Signal()}, len);

    // Input level 0 dB: the pseudo-logarithmic map gives 1 back within float rounding.
    EXPECT_NEAR (out[0][0], 1, 1e-5);
    for (int k = 1; k <= 3; ++k)
    {
        const int beg = k * echo - 100;
        const int end = k * echo + 100;
        Signal win (out[0].begin() + beg, out[0].begin() + end);
        EXPECT_EQ (mfx_test::find_peak (win) + beg, k * echo) << k;
        EXPECT_LT (peak_in (out[0], echo * (k - 1) + 100, beg), 0.01f) << k;
    }
    // Nothing crosses to the right with the ping-pong at 0.
    EXPECT_EQ (peak_in (out[1], 0, len), 0.0f);
}

TEST (Delay, EchoLevelsHalveAtEveryPass)
{
    // A 1 kHz burst shorter than the delay; its echoes measured by single-bin DFTs. The loop's
    // band filter (5 Hz to 23 kHz) passes 1 kHz within 1e-3 (the low-pass droop, plus the
    // 4e-4 of the fast reciprocal in its normalisation), three passes within 0.5 %.
    const int win = 4800;
    const double f = mfx_test::snap_to_bin (1000, fs, win);
    EffectRig<Delay> rig;
    rig.reset (fs);
    Signal in = mfx_test::make_sine (f, fs, 12000);
    const int len = 4 * echo;
    const auto out = rig.process ({in, in}, len);
    const double lvl0 = std::abs (mfx_test::dft_bin (out[0], 3000, win, f, fs));
    EXPECT_NEAR (lvl0, 1, 1e-4);
    double expect = 0.5;
    for (int k = 1; k <= 3; ++k)
    {
        for (int c = 0; c < 2; ++c)
        {
            const double lvl =
                std::abs (mfx_test::dft_bin (out[std::size_t (c)], k * echo + 3000, win, f, fs));
            EXPECT_NEAR (lvl / expect, 1, 0.005) << k << " " << c;
        }
        expect *= 0.5;
    }
}

TEST (Delay, PingPongAlternatesTheEchoBetweenChannels)
{
    EffectRig<Delay> rig;
    rig.reset (fs);
    rig.queue_param_nat (DelayDesc::Param_PINGPONG, 1);
    rig.run_silence (256);
    const int len = 4 * echo + 200;
    const auto out = rig.process ({mfx_test::make_impulse (len, 0), Signal()}, len);
    for (int k = 1; k <= 3; ++k)
    {
        // The full swap leaves the other tap times 1 - p, p within float rounding of 1 after
        // the map's round trip: below 1e-7 of an echo under 1.
        const int on = (k % 2 == 1) ? 1 : 0;
        const int beg = k * echo - 100;
        const int end = k * echo + 100;
        EXPECT_GT (peak_in (out[std::size_t (on)], beg, end), 0.05f) << k;
        EXPECT_LT (peak_in (out[std::size_t (1 - on)], beg, end), 1e-7f) << k;
    }
}

struct BandCase
{
    double m;
    double rate;
    double hp;
    double lp;
};

class DelayBand : public testing::TestWithParam<BandCase>
{
};

TEST_P (DelayBand, CornersFollowTheFilterValue)
{
    const BandCase& c = GetParam();
    double hp = 0, lp = 0;
    Delay::compute_band (hp, lp, c.m, c.rate);
    // Exact where the power of two has no fraction; else the float rounding of t (2^-24
    // relative) through the curves, far below 1e-3 Hz at these corners.
    EXPECT_NEAR (hp, c.hp, 1e-3);
    EXPECT_NEAR (lp, c.lp, 1e-3);
}

INSTANTIATE_TEST_SUITE_P (
    Curve, DelayBand,
    testing::Values (BandCase{-1, 44100, 5, 20}, BandCase{1, 44100, 20480, 21168},
                     BandCase{0, 48000, 5, 23040}, BandCase{1, 48000, 20480, 23040},
                     // Below 42.7 kHz the upper corners stay under 0.48 x the rate.
                     BandCase{1, 32000, 15360, 15360}));

TEST (Delay, LowPassFilterValueDarkensTheEchoes)
{
    const int win = 4800;
    const double f = mfx_test::snap_to_bin (1000, fs, win);
    double lvl[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        EffectRig<Delay> rig;
        rig.reset (fs);
        rig.queue_param_nat (DelayDesc::Param_FLT_L, i == 0 ? -1 : 1);
        rig.run_silence (64);
        const auto out = rig.process ({mfx_test::make_sine (f, fs, 12000)}, 2 * echo);
        lvl[i] = std::abs (mfx_test::dft_bin (out[0], echo + 3000, win, f, fs));
    }
    // 20 Hz low-pass at 1 kHz: 20 / 1000 of the level; 20480 Hz high-pass: about 1000 / 20480.
    EXPECT_LT (lvl[0], 0.5 * 0.03);
    EXPECT_LT (lvl[1], 0.5 * 0.06);
}

TEST (Delay, TimeChangeCrossFadesOver256Samples)
{
    EffectRig<Delay> rig;
    rig.reset (fs);
    const Signal a = mfx_test::make_noise (fs, 7);
    rig.process ({a, a}, 4096);
    rig.queue_param_nat (DelayDesc::Param_TIME_L, 1.0);
    rig.process ({a, a}, 64);
    for (int c = 0; c < 2; ++c)
    {
        const auto& rd = rig.fx->use_chn (c).get_reader();
        EXPECT_TRUE (rd.is_crossfading());
        EXPECT_EQ (rd.get_trans_len(), 256);
        EXPECT_EQ (rd.get_trans_pos(), 64);
    }
    rig.process ({a, a}, 192);
    for (int c = 0; c < 2; ++c)
    {
        const auto& rd = rig.fx->use_chn (c).get_reader();
        EXPECT_FALSE (rd.is_in_transition());
        // The logarithmic map gives 1 s back within double rounding.
        EXPECT_NEAR (rd.get_delay_cur(), 1.0, 1e-9);
    }
    EXPECT_EQ (rig.alloc_count, 0);
}

TEST (Delay, ClearRequestSilencesTheTailsWithoutAParameterChange)
{
    EffectRig<Delay> rig;
    rig.reset (fs);
    rig.process ({mfx_test::make_impulse (1024, 0), Signal()}, 1024);
    rig.queue_clear();
    const auto out = rig.process ({}, 2 * echo);
    EXPECT_EQ (peak_in (out[0], 0, 2 * echo), 0.0f);
    EXPECT_EQ (peak_in (out[1], 0, 2 * echo), 0.0f);
}

TEST (Delay, LinkOnIgnoresTheRightChannelParameters)
{
    const Signal a = mfx_test::make_noise (3 * echo, 8);
    const Signal b = mfx_test::make_noise (3 * echo, 9);
    std::vector<Signal> out[3];
    for (int i = 0; i < 3; ++i)
    {
        EffectRig<Delay> rig;
        rig.reset (fs);
        if (i > 0)
        {
            rig.queue_param_nat (DelayDesc::Param_TIME_R, 0.1);
            rig.queue_param_nat (DelayDesc::Param_FDBK_R, 0.9);
            rig.queue_param_nat (DelayDesc::Param_FLT_R, 0.5);
        }
        if (i == 2)
            rig.queue_param_nat (DelayDesc::Param_LINK, 0);
        out[i] = rig.process ({a, b}, int (a.size()));
    }
    EXPECT_EQ (out[0], out[1]);
    EXPECT_EQ (out[0][0], out[2][0]);
    EXPECT_NE (out[0][1], out[2][1]);
}

} // namespace
} // namespace delay_test
