#include "../EffectRig.h"
#include "mfx/pi/freqsh/FrequencyShifter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace frequency_shifter_test
{
namespace
{

using mfx::pi::freqsh::FreqShiftDesc;
using mfx::pi::freqsh::FrequencyShifter;
using mfx_test::EffectRig;

TEST (FrequencyShifter, LatencyIsTheNetworkDelayAt1000Hz)
{
    EffectRig<FrequencyShifter> rig;
    EXPECT_EQ (rig.reset (44100), 13);
    EXPECT_EQ (rig.reset (48000), 14);
}

TEST (FrequencyShifter, NormalisedFrequencyMapsLinearlyAroundZero)
{
    EffectRig<FrequencyShifter> rig;
    rig.reset (44100);
    rig.run_block (64);
    EXPECT_EQ (rig.fx->use_dsp().get_freq(), 0.0f);
    rig.queue_param (FreqShiftDesc::Param_FREQ, 0.45f);
    rig.run_silence (44100 / 10); // the 0.01 s ramp ends
    // The descriptor's linear segment: -20 + 40 (0.45 - 0.4) / 0.2; float rounding of 0.45.
    EXPECT_NEAR (rig.fx->use_dsp().get_freq(), -10.0, 1e-3);
}

struct ShiftCase
{
    double shift;
    double expected;
};

class FrequencyShifterShift : public testing::TestWithParam<ShiftCase>
{
};

TEST_P (FrequencyShifterShift, SineMovesByTheShift)
{
    const ShiftCase& c = GetParam();
    const double fs = 44100;
    EffectRig<FrequencyShifter> rig;
    rig.reset (fs);
    rig.queue_param_nat (FreqShiftDesc::Param_FREQ, c.shift);
    const int len = 44100;
    const int settle = 8192;
    const double f_in = 1000;
    const auto x = mfx_test::make_sine (f_in, fs, settle + len, 0.5);
    const auto out = rig.process ({x, x}, settle + len);
    const float f = rig.fx->use_dsp().get_freq();
    EXPECT_NEAR (f, c.shift, 1e-3 * std::abs (c.shift));
    for (const auto& o : out)
    {
        // Whole periods of every frequency over one second: no leakage between bins.
        const double wanted = std::abs (mfx_test::dft_bin (o, settle, len, f_in + f, fs));
        const double image = std::abs (mfx_test::dft_bin (o, settle, len, f_in - f, fs));
        const double orig = std::abs (mfx_test::dft_bin (o, settle, len, f_in, fs));
        // The high-pass passes 1000 Hz at unity within 1 %; the 8-coefficient network's
        // quadrature error (under 0.6 degree) leaves an image below 0.5 sin (0.3 degree).
        EXPECT_NEAR (wanted, 0.5, 0.01);
        EXPECT_LT (image, 0.005);
        EXPECT_LT (orig, 0.005);
    }
    EXPECT_NEAR (f_in + f, c.expected, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Shifts, FrequencyShifterShift,
                          testing::Values (ShiftCase{100, 1100}, ShiftCase{-100, 900}));

TEST (FrequencyShifter, DownwardShiftHighPassesAtTheShift)
{
    const double fs = 44100;
    EffectRig<FrequencyShifter> rig;
    rig.reset (fs);
    rig.queue_param_nat (FreqShiftDesc::Param_FREQ, -100);
    rig.run_silence (4410);
    const auto& hpf = rig.fx->use_aligned_hpf (0);
    // Butterworth: -3 dB at the cut-off. The fast cotangent is within 1e-3 relative at
    // 100 / 44100, which moves the gain by less than that.
    const double w = 2 * M_PI * -rig.fx->use_dsp().get_freq() / fs;
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const auto h = (double (hpf.b[0]) + double (hpf.b[1]) * z1 + double (hpf.b[2]) * z2) /
                   (1.0 + double (hpf.a[1]) * z1 + double (hpf.a[2]) * z2);
    EXPECT_NEAR (std::abs (h), std::sqrt (0.5), 2e-3);
    EXPECT_NEAR (rig.fx->use_dsp().get_freq(), -100.0, 0.1);
}

TEST (FrequencyShifter, OscillatorContinuesAcrossOddBlocks)
{
    mfx::pi::cdsp::FreqShift fsh;
    int latency = 0;
    fsh.set_sample_freq (48000, 64, latency);
    EXPECT_EQ (fsh.get_work_len(), 64);
    fsh.set_freq (1234.5f);
    const double step = fsh.get_step();
    float c[256];
    float s[256];
    int pos = 0;
    for (int n : {63, 1, 2, 3, 64, 5, 7, 37})
    {
        fsh.gen_quadrature_osc (c + pos, s + pos, n);
        pos += n;
    }
    // Each four-sample rotation (three shears in float) adds a few ulps of error: 46
    // rotations stay below 46 x 4 x 2^-24 < 2e-5; the seeding of the lanes adds less.
    for (int i = 0; i < pos; ++i)
    {
        ASSERT_NEAR (c[i], std::cos (i * step), 2e-5) << i;
        ASSERT_NEAR (s[i], std::sin (i * step), 2e-5) << i;
    }
}

TEST (FrequencyShifter, WorkVectorsHoldWholeGroupsOfFour)
{
    mfx::pi::cdsp::FreqShift fsh;
    int latency = 0;
    fsh.set_sample_freq (44100, 61, latency);
    EXPECT_EQ (fsh.get_work_len(), 64);
}

TEST (FrequencyShifter, SilenceStaysSilentAndNoiseStaysFiniteWithoutAllocating)
{
    EffectRig<FrequencyShifter> rig (2, 3);
    rig.reset (48000);
    const auto quiet = rig.process ({}, 1000, 63);
    for (const auto& o : quiet)
        for (float v : o)
            ASSERT_EQ (v, 0.0f);
    rig.queue_param (FreqShiftDesc::Param_FREQ, 0.9f);
    const auto n0 = mfx_test::make_noise (48000, 1);
    const auto n1 = mfx_test::make_noise (48000, 2);
    const auto out = rig.process ({n0, n1}, 48000, 61);
    for (const auto& o : out)
        for (float v : o)
            ASSERT_TRUE (std::isfinite (v));
    EXPECT_EQ (out[2], out[0]); // a third destination copies the first
    EXPECT_EQ (rig.alloc_count, 0);
}

} // namespace
} // namespace frequency_shifter_test
