#include "../EffectRig.h"

#include "mfx/pi/distapf/DistApf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dist_apf_test
{
namespace
{

using mfx::pi::distapf::DistApf;
using mfx::pi::distapf::DistApfDesc;
using mfx_test::EffectRig;

class DistApfOversampling : public testing::TestWithParam<int>
{
};

TEST_P (DistApfOversampling, NoLatencyAndSilenceGivesSilence)
{
    EffectRig<DistApf> rig;
    rig.queue_param_nat (DistApfDesc::Param_OVRSPL, GetParam());
    EXPECT_EQ (rig.reset (44100), 0);
    rig.run_silence (64);
    EXPECT_EQ (rig.fx->is_oversampling(), GetParam() == 1);
    // The reset keeps the latency at 0 with either rate.
    int latency = -1;
    rig.fx->reset (48000, 64, latency);
    EXPECT_EQ (latency, 0);
    const auto out = rig.process ({}, 1000, 64, 3.0f);
    for (const auto& chn : out)
        for (float v : chn)
            ASSERT_EQ (v, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Rates, DistApfOversampling, testing::Values (0, 1));

struct RangeCase
{
    bool oversampling;
    double fs;
};

class DistApfRange : public testing::TestWithParam<RangeCase>
{
};

TEST_P (DistApfRange, BreakFrequencyStaysWithin500To21550Hz)
{
    const auto c = GetParam();
    EffectRig<DistApf> rig;
    rig.reset (c.fs);
    rig.queue_param_nat (DistApfDesc::Param_OVRSPL, c.oversampling ? 1 : 0);
    rig.run_silence (64);
    const double rate = c.oversampling ? 4 * c.fs : c.fs;
    EXPECT_FLOAT_EQ (rig.fx->get_inv_rate(), float (1 / rate));
    // v = mod x slope + offset = pi f / rate - pi / 4, f = 11025 + 21050 mod.
    for (float mod : {-0.5f, 0.0f, 0.5f})
    {
        const double v = double (mod * rig.fx->get_freq_slope() + rig.fx->get_freq_offset());
        const double f = (v + M_PI / 4) * rate / M_PI;
        // A few float roundings in v (below 1e-6 relative to pi / 4) scaled by rate / pi.
        EXPECT_NEAR (f, 11025 + 21050 * double (mod), 1e-6 * rate) << mod;
    }
    // The polynomial tan agrees with tan up to the truncation of its series: below 1e-4 for
    // |v| <= 0.79 (evaluated in double), plus float rounding of a value below 1.
    for (double f : {500.0, 11025.0, 21550.0})
    {
        const double v = M_PI * f / rate - M_PI / 4;
        EXPECT_NEAR (DistApf::compute_coef (float (v)), std::tan (v), 1e-4 + 1e-6) << f;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, DistApfRange,
                          testing::Values (RangeCase{false, 44100}, RangeCase{true, 44100},
                                           RangeCase{false, 48000}, RangeCase{true, 96000}));

TEST (DistApf, SlewLimitFollowsTheRate)
{
    EffectRig<DistApf> rig;
    rig.reset (48000);
    rig.queue_param_nat (DistApfDesc::Param_SRL, 4000);
    rig.run_silence (64);
    EXPECT_FLOAT_EQ (rig.fx->get_max_step(), 4000.0f / 48000);
    rig.queue_param_nat (DistApfDesc::Param_OVRSPL, 1);
    rig.run_silence (64);
    EXPECT_FLOAT_EQ (rig.fx->get_max_step(), 4000.0f / (4 * 48000));
}

TEST (DistApf, LoudNoiseStaysFiniteWithoutAllocating)
{
    for (int ovr = 0; ovr < 2; ++ovr)
    {
        EffectRig<DistApf> rig (2, 3);
        rig.reset (44100);
        rig.queue_param_nat (DistApfDesc::Param_GAIN, 1024);
        rig.queue_param_nat (DistApfDesc::Param_SRL, 16000);
        rig.queue_param_nat (DistApfDesc::Param_OVRSPL, ovr);
        const auto in = mfx_test::make_noise (20000, unsigned (ovr), 1);
        const auto out = rig.process ({in, in}, 20000, 41);
        for (float v : out[0])
            ASSERT_TRUE (std::isfinite (v) && std::fabs (v) < 10);
        EXPECT_EQ (out[2], out[0]);
        EXPECT_EQ (rig.alloc_count, 0);
    }
}

TEST (DistApf, QuietSignalSeesAnAllPass)
{
    // At gain 1 and a small input the coefficient hardly moves: the output keeps the input's
    // level at every frequency (all-pass), here within 1 % at 1 kHz.
    EffectRig<DistApf> rig;
    rig.reset (44100);
    const double f = mfx_test::snap_to_bin (1000, 44100, 4096);
    const auto in = mfx_test::make_sine (f, 44100, 8192, 1e-3);
    const auto out = rig.process ({in, in}, 8192)[0];
    const double amp = std::abs (mfx_test::dft_bin (out, 4096, 4096, f, 44100)) / 1e-3;
    EXPECT_NEAR (amp, 1.0, 0.01);
}

} // namespace
} // namespace dist_apf_test
