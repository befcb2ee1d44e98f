#include "../EffectRig.h"

#include "mfx/pi/distpwm/DistoPwm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace disto_pwm_test
{
namespace
{

using mfx::pi::distpwm::DistoPwm;
using mfx::pi::distpwm::DistoPwmDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

using PulseGen = DistoPwm::PulseGen;

// Runs a fresh generator over in.
std::vector<float> run_gen (std::vector<float> in, float width, PulseGen gen = PulseGen{})
{
    gen.process_block (in.data(), int (in.size()), width);
    return in;
}

TEST (DistoPwm, ReportsNoLatencyAndSizesItsWorkBufferInFours)
{
    struct Case
    {
        int max_block_len;
        int work_len;
    };
    for (const Case& c : {Case{61, 64}, Case{64, 64}, Case{1, 4}, Case{65, 68}})
    {
        for (double fs : {44100.0, 96000.0})
        {
            mfx::PluginPoolHostMini host;
            DistoPwm fx (host);
            int latency = -1;
            EXPECT_EQ (fx.reset (fs, c.max_block_len, latency), 0);
            EXPECT_EQ (latency, 0);
            EXPECT_EQ (fx.get_work_len(), c.work_len);
        }
    }
}

TEST (DistoPwmPulse, StartsWithOnePulseThenRests)
{
    // Width 11.025 samples (0.25 ms at 44.1 kHz): +0.125 while the position is below the
    // width, the falling edge at position 12 (0.975 of the sample past the width), then rest.
    const auto out = run_gen (std::vector<float> (40, 0.0f), 11.025f);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (out[std::size_t (i)], 0.125f) << i;
    // c - (c + 0.125) x 0.975 with c = 0.125; 12 - 11.025 rounds in float (ulp 1e-6).
    EXPECT_NEAR (out[12], 0.125f - 0.25f * 0.975f, 1e-6f);
    for (std::size_t i = 13; i < out.size(); ++i)
        EXPECT_EQ (out[i], -0.125f) << i;
}

TEST (DistoPwmPulse, InputWithinTheThresholdNeverTriggers)
{
    const float t = DistoPwm::threshold;
    std::vector<float> in (200);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = (i % 3 == 0) ? t : ((i % 3 == 1) ? -t : 0.5f * t);
    const auto out = run_gen (in, 5);
    for (std::size_t i = 6; i < out.size(); ++i)
        ASSERT_EQ (out[i], -0.125f) << i;
}

TEST (DistoPwmPulse, BothEdgesInOneSample)
{
    struct Case
    {
        float d; // wanted part of the sample after the crossing
        float width;
    };
    for (const Case& c : {Case{0.8f, 0.5f}, Case{0.5f, 0.25f}, Case{0.9f, 0.0f}, Case{0.3f, 0.3f}})
    {
        // Two silent samples let the start-up pulse end (width < 1); then a crossing from 0.
        const float b = DistoPwm::threshold / (1 - c.d);
        const auto out = run_gen ({0, 0, 0, b}, c.width);
        // The generator's own fraction, from the same float operations.
        const float d = (b - DistoPwm::threshold) / b;
        const float expected = 0.25f * d - 0.125f - 0.25f * d * (d - c.width);
        // A few roundings on values below 0.25: well under 1e-7.
        EXPECT_NEAR (out[3], expected, 1e-7f) << c.d << " " << c.width;
        EXPECT_EQ (out[2], -0.125f);
    }
}

TEST (DistoPwmPulse, ARisingCrossingRestartsARunningPulse)
{
    // Width 10; a crossing at 0 (start-up), a dip below -T at 3 re-arms, a crossing at 5.
    std::vector<float> in (30, 0.0f);
    in[3] = -1;
    in[5] = 1;
    const auto out = run_gen (in, 10);
    // 1 - T over 1 - 0 of the sample at 5 lies after the crossing.
    const float d = (1 - DistoPwm::threshold) / 1;
    EXPECT_NEAR (out[5], 0.25f * d - 0.125f, 1e-7f);
    for (int i = 6; i <= 14; ++i)
        EXPECT_EQ (out[std::size_t (i)], 0.125f) << i;
    EXPECT_EQ (out[16], -0.125f);
}

TEST (DistoPwm, ResetAndClearStartWithOnePulseOfTheWidth)
{
    EffectRig<DistoPwm> rig;
    rig.reset (48000);
    rig.queue_param_nat (DistoPwmDesc::Param_PULSE_WIDTH, 0.001);
    rig.run_silence (64); // the start-up pulse of the default width
    rig.queue_clear();
    const auto out = rig.process ({}, 4800)[0];
    // 48 samples high from a cleared high-pass: +0.125, sagging by about 2 pi 30 / 48000 per
    // sample (0.4 %), so above 0.1 at the end; then a step of -0.25 and a slow decay to 0.
    EXPECT_FLOAT_EQ (rig.fx->get_width(), 48);
    for (int i = 0; i < 48; ++i)
        EXPECT_GT (out[std::size_t (i)], 0.1f) << i;
    for (std::size_t i = 49; i < out.size(); ++i)
    {
        EXPECT_LT (out[i], 0.0f) << i;
        EXPECT_GT (out[i], -0.25f) << i;
    }
}

TEST (DistoPwm, OnePulsePerPeriodOfASine)
{
    // 100 Hz at 48 kHz: 480 samples per period, pulses of 0.25 ms (12 samples). Behind the
    // high-pass the rest sits near 0 and each pulse about 0.25 above it: the upward crossings
    // of 0.1 count the pulses.
    EffectRig<DistoPwm> rig (1, 2);
    rig.reset (48000);
    const Signal in = mfx_test::make_sine (100, 48000, 48000, 0.5);
    const auto out = rig.process ({in}, 48000);
    int rises = 0;
    for (std::size_t i = 1; i < out[0].size(); ++i)
        if (out[0][i] >= 0.1f && out[0][i - 1] < 0.1f)
            ++rises;
    // 100 crossings; the start-up pulse may merge with the first one.
    EXPECT_GE (rises, 99);
    EXPECT_LE (rises, 101);
    EXPECT_EQ (out[1], out[0]); // the extra destination copies destination 0
    EXPECT_EQ (rig.alloc_count, 0);
}

TEST (DistoPwm, FullScaleNoiseStaysFiniteWithoutAllocating)
{
    for (int block : {1, 13, 64})
    {
        EffectRig<DistoPwm> rig;
        rig.reset (44100);
        rig.queue_param_nat (DistoPwmDesc::Param_PULSE_WIDTH, 0.0025);
        const Signal l = mfx_test::make_noise (22050, 5);
        const Signal r = mfx_test::make_noise (22050, 6);
        const auto out = rig.process ({l, r}, 22050, block);
        for (const auto& ch : out)
            for (float v : ch)
                ASSERT_TRUE (std::isfinite (v) && std::fabs (v) < 0.5f);
        EXPECT_EQ (rig.alloc_count, 0);
    }
}

} // namespace
} // namespace disto_pwm_test
