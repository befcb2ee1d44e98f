#include "../EffectRig.h"

#include "mfx/PluginPoolHostMini.h"
#include "mfx/dsp/iir/HalfBandDesigner.h"
#include "mfx/pi/dclip/DiodeClipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace diode_clipper_test
{
namespace
{

using mfx::pi::dclip::DcBlocker;
using mfx::pi::dclip::DiodeClipper;
using mfx::pi::dclip::DiodeClipperDesc;
using mfx::pi::dclip::PreClipper;
using mfx_test::EffectRig;
using mfx_test::Signal;

class DiodeClipperRate : public testing::TestWithParam<double>
{
};

TEST_P (DiodeClipperRate, ReportsTheOverSamplingAndPreClipperDelay)
{
    const double fs = GetParam();
    // The formula, from the designer itself: both stages at 1 kHz, up and down, plus the
    // pre-clipper's three samples at four times the rate.
    std::vector<double> c3 (3);
    std::vector<double> c8 (8);
    mfx::dsp::iir::HalfBandDesigner::derive_coefs (c3.data(), 3, 0.255);
    mfx::dsp::iir::HalfBandDesigner::derive_coefs (c8.data(), 8, 0.01);
    const double d8 = mfx::dsp::iir::HalfBandDesigner::phase_delay_at (c8.data(), 8, 500 / fs, 0);
    const double d3 = mfx::dsp::iir::HalfBandDesigner::phase_delay_at (c3.data(), 3, 250 / fs, 0);
    const long expected = std::lround (2 * (0.5 * d8 + 0.25 * d3) + 0.75);

    EffectRig<DiodeClipper> rig;
    const int latency = rig.reset (fs);
    EXPECT_EQ (latency, expected);
    EXPECT_EQ (latency, 5);
}

INSTANTIATE_TEST_SUITE_P (Rates, DiodeClipperRate, testing::Values (44100.0, 48000.0));

Signal peak_run (double gain, float in_amp)
{
    EffectRig<DiodeClipper> rig;
    rig.reset (44100);
    rig.queue_param_nat (DiodeClipperDesc::Param_GAIN, gain);
    rig.run_silence (4096);
    const auto in = mfx_test::make_sine (441, 44100, 4096, in_amp);
    return rig.process ({in, in}, 4096)[0];
}

TEST (DiodeClipper, GainBelowOneIsCompensatedByItsReciprocal)
{
    // Input x 8 x gain reaches the clipping stages in both runs; the output gains are
    // 0.125 / 0.1 = 1.25 and 0.125, so the first output is ten times the second. Both runs
    // share every float operation but the two input and output gain products (a few ulps),
    // amplified at most by the slope of the clipper: 1e-4 of full scale covers it.
    const Signal a = peak_run (0.1, 3.0f);
    const Signal b = peak_run (1.0, 0.3f);
    float peak = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_NEAR (a[i], 10 * b[i], 1e-4f) << i;
        peak = std::max (peak, std::fabs (b[i]));
    }
    // The diodes clip 2.4 V well below its level: the stage has acted.
    EXPECT_LT (peak, 0.3f * 0.9f);
    EXPECT_GT (peak, 0.01f);
}

struct SmallSignalCase
{
    double gain;
    double expected; // 8 g x (1 / g when g < 1, else 1) x 0.125
};

class DiodeClipperSmallSignal : public testing::TestWithParam<SmallSignalCase>
{
};

TEST_P (DiodeClipperSmallSignal, LinearRegionGain)
{
    const auto c = GetParam();
    EffectRig<DiodeClipper> rig;
    rig.reset (44100);
    rig.queue_param_nat (DiodeClipperDesc::Param_GAIN, c.gain);
    rig.run_silence (4096);
    const double f = mfx_test::snap_to_bin (1000, 44100, 4096);
    const auto in = mfx_test::make_sine (f, 44100, 8192, 1e-3);
    const auto out = rig.process ({in, in}, 8192)[0];
    // The 20480 Hz RC low-pass costs 0.12 % at 1 kHz, the half-band pass bands far less and
    // the diodes draw no current at a few mV: 1 % covers it.
    const double amp = std::abs (mfx_test::dft_bin (out, 4096, 4096, f, 44100)) / 1e-3;
    EXPECT_NEAR (amp, c.expected, 0.01 * c.expected);
}

INSTANTIATE_TEST_SUITE_P (Gains, DiodeClipperSmallSignal,
                          testing::Values (SmallSignalCase{0.1, 1}, SmallSignalCase{0.5, 1},
                                           SmallSignalCase{1, 1}, SmallSignalCase{4, 4}));

TEST (DiodeClipper, BlockLengthChangeRestartsTheRunningRamp)
{
    EffectRig<DiodeClipper> rig;
    rig.reset (44100);
    ASSERT_EQ (rig.fx->get_ramp_len(), 64);
    rig.queue_param_nat (DiodeClipperDesc::Param_GAIN, 10);
    rig.run_block (32);
    // The ramp started over 64 samples was restarted over 32: done at the block's end.
    EXPECT_EQ (rig.fx->get_ramp_len(), 32);
    EXPECT_EQ (rig.fx->get_ramp_rem(), 0);
    EXPECT_EQ (rig.fx->get_gain_step(), 0.0f);
    EXPECT_GT (rig.fx->get_gain_cur(), 1.0f);
}

TEST (DiodeClipper, LongBlockRunsAsSubBlocksOf64)
{
    // One call of 150 samples works through its 64-sample scratch buffers as 64, 64 and 22:
    // without a running ramp it gives exactly what three host blocks of that size give.
    const int len = 150;
    const auto in_l = mfx_test::make_noise (len, 21, 0.7f);
    const auto in_r = mfx_test::make_noise (len, 22, 0.7f);

    EffectRig<DiodeClipper> rig;
    rig.reset (44100);
    const auto ref = rig.process ({in_l, in_r}, len, 64);

    mfx::PluginPoolHostMini host;
    DiodeClipper fx (host);
    int latency = 0;
    fx.reset (44100, 64, latency);
    const auto out = mfx_test::process_direct (fx, {in_l, in_r}, 2);
    for (int i = 0; i < len; ++i)
    {
        ASSERT_EQ (out[0][std::size_t (i)], ref[0][std::size_t (i)]) << i;
        ASSERT_EQ (out[1][std::size_t (i)], ref[1][std::size_t (i)]) << i;
    }
}

TEST (DcBlocker, FirstOrderHighPassAtFiveHz)
{
    // Impulse response, transformed in double. The pole sits about 7e-4 inside the unit
    // circle at 44.1 kHz, so 2^17 samples leave nothing of the tail. Error budget on the
    // magnitude: the reciprocal estimate of 1 / x (12 bits, at most 3.7e-4 relative) moves the
    // corner by as much and the magnitude at the corner by 0.35 times that; rounding a1 to
    // float moves the corner by about 1e-4. 1e-3 covers both.
    const double fs = 44100;
    const int len = 1 << 17;
    DcBlocker dcb;
    dcb.set_sample_freq (float (fs));
    mfx_test::Signal h (std::size_t (len), 0.0f);
    h[0] = 1;
    dcb.process_block (h.data(), h.data(), len);
    const auto mag = [&] (double f)
    {
        std::complex<double> acc = 0;
        for (int n = 0; n < len; ++n)
            acc += double (h[std::size_t (n)]) * std::polar (1.0, -2 * M_PI * f * n / fs);
        return std::abs (acc);
    };
    EXPECT_NEAR (mag (5), std::sqrt (0.5), 1e-3);
    EXPECT_NEAR (mag (0), 0.0, 1e-3);
    EXPECT_NEAR (mag (1000), 1 / std::sqrt (1 + 25.0 / 1e6), 1e-3);
}

TEST (DiodeClipper, ExtraDestinationCopiesTheFirst)
{
    EffectRig<DiodeClipper> rig (1, 2);
    rig.reset (48000);
    const auto in = mfx_test::make_noise (1000, 3, 0.5f);
    const auto out = rig.process ({in}, 1000, 64, 7.0f);
    EXPECT_EQ (out[0], out[1]);
    EXPECT_EQ (rig.alloc_count, 0);
}

TEST (DiodeClipper, FullScaleNoiseStaysFiniteInEveryShape)
{
    for (int shape = 0; shape < 4; ++shape)
    {
        EffectRig<DiodeClipper> rig;
        rig.reset (44100);
        rig.queue_param_nat (DiodeClipperDesc::Param_SHAPE, shape);
        rig.queue_param_nat (DiodeClipperDesc::Param_GAIN, 1000);
        rig.queue_param_nat (DiodeClipperDesc::Param_PRECLIP, 1);
        const auto in = mfx_test::make_noise (20000, unsigned (shape), 1);
        const auto out = rig.process ({in, in}, 20000, 37);
        for (float v : out[0])
            ASSERT_TRUE (std::isfinite (v) && std::fabs (v) < 10) << shape;
        EXPECT_EQ (rig.alloc_count, 0);
    }
}

TEST (PreClipper, LevelOneLimitsTheSignal)
{
    PreClipper pc;
    pc.set_level (1);
    float peak = 0;
    // An input 8 times the level, as gain 1 gives. Beyond the hard limit, a sample only moves
    // by the band-limited corner corrections: one crossing per corner at this rate, each
    // moving a sample by at most its slope (8 x 2 pi x 1000 / 176400) times the largest
    // correction weight (7/30, at d = 0).
    const double w = 2 * M_PI * 1000 / 176400.0;
    const float bound = 1 + float (8 * w * 7 / 30);
    for (int i = 0; i < 20000; ++i)
    {
        const float x = 8 * float (std::sin (w * i));
        const float y = pc.process_sample (x);
        ASSERT_LE (std::fabs (y), bound) << i;
        peak = std::max (peak, std::fabs (y));
    }
    EXPECT_GT (peak, 0.99f);
}

TEST (PreClipper, SignalsBelowTheLevelPassDelayedByThreeSamples)
{
    PreClipper pc;
    pc.set_level (1);
    const auto in = mfx_test::make_noise (500, 11, 0.5f);
    for (int i = 0; i < 500; ++i)
    {
        const float y = pc.process_sample (in[std::size_t (i)]);
        EXPECT_EQ (y, (i >= 3) ? in[std::size_t (i - 3)] : 0.0f) << i;
    }
}

TEST (PreClipper, CrossingsCrowdingOneSlotAreAllKept)
{
    // A slot takes the crossings of its own sample's parabola at or after the sample and those
    // of the next one before it. These four inputs put three of the first kind and two of the
    // second into the slot of the third sample (ring position 2): five crossings, more than
    // four, all kept.
    PreClipper pc;
    pc.set_level (1);
    for (float x : {45.348901f, 5.6491391f, 1.0324713f, 28.894550f})
        pc.process_sample (x);
    EXPECT_EQ (pc.get_nbr_entries (2), 5);

    // Wild input, with many crossings per sample, stays finite.
    const auto in = mfx_test::make_noise (100000, 5, 50);
    for (float x : in)
    {
        const float y = pc.process_sample (x);
        ASSERT_TRUE (std::isfinite (y));
        for (int s = 0; s < PreClipper::nbr_slots; ++s)
            ASSERT_LE (pc.get_nbr_entries (s), PreClipper::max_entries);
    }
}

} // namespace
} // namespace diode_clipper_test
