#include "../EffectRig.h"

#include "mfx/pi/distpwm2/DistoPwm2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace disto_pwm2_test
{
namespace
{

using mfx::pi::distpwm2::DistoPwm2;
using mfx::pi::distpwm2::DistoPwm2Desc;
using mfx::pi::distpwm2::PulseVoice;
using mfx_test::EffectRig;
using mfx_test::Signal;

constexpr int level_param (int voice)
{
    return DistoPwm2Desc::Param_STD_LVL + voice * DistoPwm2Desc::VoiceParam_NBR_ELT;
}

constexpr int type_param (int voice)
{
    return DistoPwm2Desc::Param_STD_TYPE + voice * DistoPwm2Desc::VoiceParam_NBR_ELT;
}

TEST (DistoPwm2, ReportsNoLatency)
{
    for (double fs : {44100.0, 48000.0, 96000.0})
    {
        EffectRig<DistoPwm2> rig;
        EXPECT_EQ (rig.reset (fs), 0);
    }
}

// The rectangle of the "Standard" voice restarted at fraction f, k samples later (L > 1).
float rect_at (float f, int k, float half_per)
{
    const float a = 0.125f;
    if (k == 0)
        return a * (2 * f - 1);
    const float b = f + float (k) - half_per;
    if (b < 0)
        return a;
    if (b <= 1)
        return (1 - 2 * b) * a;
    return -a;
}

TEST (DistoPwm2, DefaultsStartAPulseAtEveryRisingCrossing)
{
    // 200 Hz at 44.1 kHz, well above the gate: the output gain is 1 and the output is the
    // "Standard" voice alone, a +0.125 pulse of 0.25 ms (11.025 samples) from each rising
    // crossing, -0.125 between pulses.
    const double fs = 44100;
    const float half_per = float (fs * 0.5 / 2000);
    EffectRig<DistoPwm2> rig;
    rig.reset (fs);
    const Signal in = mfx_test::make_sine (200, fs, 64 * 200, 0.5);
    Signal out;
    std::vector<std::pair<int, float>> rising; // global index, fraction
    bool gain_settled = false;
    int first_checked = -1;
    for (int blk = 0; blk < 200; ++blk)
    {
        const Signal part (in.begin() + blk * 64, in.begin() + (blk + 1) * 64);
        const auto o = rig.process ({part, part}, 64)[0];
        const bool unity = (rig.fx->get_gain() == 1.0f);
        if (gain_settled && unity && first_checked < 0)
            first_checked = blk * 64;
        gain_settled = unity;
        out.insert (out.end(), o.begin(), o.end());
        for (const auto& c : rig.fx->use_crossings (0))
            if ((c.number & 1) == 0)
                rising.emplace_back (blk * 64 + c.index, c.frac);
    }
    ASSERT_GE (first_checked, 0) << "the gain never settled at 1";
    ASSERT_GE (rising.size(), std::size_t (55));

    // The reference, from the recorded crossings: each one restarts the rectangle.
    Signal ref (out.size(), -0.125f);
    for (std::size_t r = 0; r < rising.size(); ++r)
    {
        const int beg = rising[r].first;
        const int end = (r + 1 < rising.size()) ? rising[r + 1].first : int (out.size());
        for (int i = beg; i < end; ++i)
            ref[std::size_t (i)] = rect_at (rising[r].second, i - beg, half_per);
    }
    // Both sides run the same float operations but for the position sums (a few ulps of 11).
    for (std::size_t i = std::size_t (std::max (first_checked, rising[0].first)); i < out.size();
         ++i)
        ASSERT_NEAR (out[i], ref[i], 1e-5f) << i;

    // The crossings are those of the filtered input through 1e-4: one rising per period.
    EXPECT_NEAR (double (rising.size()), 64 * 200 * 200 / fs, 1.0);
    EXPECT_EQ (rig.alloc_count, 0);
}

TEST (DistoPwm2, GateAndLimitOfTheOutputGain)
{
    struct Case
    {
        float r_in;
        float r_out;
        float density;
        float sustain;
        float gate;
        float gain;
    };
    // Density 1: no level following; below the gate (r_in / G)^8; never above 2 / r_out.
    const Case cases[] = {{1e-5f, 0.125f, 1, 0, 1e-4f, 1e-8f},
                          {5e-5f, 0.125f, 1, 0, 1e-4f, 0.00390625f},
                          {0.3f, 0.1f, 1, 0, 1e-4f, 1},
                          {0.5f, 4, 1, 0, 1e-4f, 0.5f},
                          {0.05f, 0.1f, 0, 0, 0, 0.5f},
                          {0.01f, 0.1f, 0, 0.05f, 0, 0.5f},
                          {0.01f, 0.1f, 0.5f, 0, 0, std::sqrt (0.1f)}};
    for (const auto& c : cases)
    {
        // pow, a quotient and three squarings: a few ulps, 1e-6 relative at most.
        EXPECT_NEAR (DistoPwm2::compute_gain (c.r_in, c.r_out, c.density, c.sustain, c.gate),
                     c.gain, c.gain * 1e-6f)
            << c.r_in << " " << c.r_out;
    }
}

TEST (DistoPwm2, QuietInputIsGatedByTheEighthPower)
{
    // A constant 1e-5 (-100 dB) on both inputs: too small to cross the threshold, so the
    // voice rests at -0.125, and the follower settles on the mean square 1e-10: gain
    // (1e-5 / 1e-4)^8 = 1e-8. The follower stops where coef x (x - state) rounds away: within
    // ulp / (2 coef), about 22 ulps (3e-6) at 44.1 kHz; the eighth power makes that 3e-5.
    EffectRig<DistoPwm2> rig;
    rig.reset (44100);
    const Signal in (44100, 1e-5f);
    const auto out = rig.process ({in, in}, 44100);
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (out[std::size_t (c)].back(), -0.125 * 1e-8, 0.125 * 1e-8 * 1e-4) << c;
}

TEST (DistoPwm2, AllVoicesSilentGiveSilence)
{
    EffectRig<DistoPwm2> rig;
    rig.reset (48000);
    rig.queue_param_nat (level_param (0), 0);
    const Signal l = mfx_test::make_noise (9600, 7, 0.5f);
    const Signal r = mfx_test::make_noise (9600, 8, 0.5f);
    const auto out = rig.process ({l, r}, 9600);
    // The level ramp takes 4410 samples; from there on nothing sounds.
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 4416; i < out[std::size_t (c)].size(); ++i)
            ASSERT_EQ (out[std::size_t (c)][i], 0.0f) << c << " " << i;
}

TEST (DistoPwm2, LevelChangeRampsOver4410SamplesAtAnyRate)
{
    for (double fs : {22050.0, 44100.0, 96000.0})
    {
        EffectRig<DistoPwm2> rig;
        rig.reset (fs);
        rig.queue_param_nat (level_param (1), 1);
        rig.run_silence (64 * 68);
        // 4352 of 4410 samples: 0.98685; one more block reaches the target.
        EXPECT_NEAR (rig.fx->get_voice_level (1), 4352.0 / 4410, 1e-9) << fs;
        rig.run_silence (64);
        EXPECT_EQ (rig.fx->get_voice_level (1), 1.0) << fs;
    }
}

TEST (DistoPwm2, CrossingCounterWrapsWithoutDisturbingTheVoices)
{
    // All four voices on: their dividers read the low three bits of the crossing numbers.
    // One effect's counter is moved to just below 2^32 with the same low bits; both must sound
    // the same while it wraps.
    EffectRig<DistoPwm2> a;
    EffectRig<DistoPwm2> b;
    for (auto* rig : {&a, &b})
    {
        rig->reset (44100);
        for (int v = 0; v < 4; ++v)
        {
            rig->queue_param_nat (level_param (v), 1);
            rig->queue_param_nat (type_param (v), v);
        }
        rig->run_silence (4480);
    }
    const Signal in = mfx_test::make_sine (300, 44100, 44100, 0.5);
    a.process ({in, in}, 640);
    b.process ({in, in}, 640);
    for (int c = 0; c < 2; ++c)
    {
        const std::uint32_t n = b.fx->get_crossing_count (c);
        b.fx->set_crossing_count (c, (n & 7u) + 0xFFFFFFF0u);
    }
    const auto out_a = a.process ({in, in}, 44100);
    const auto out_b = b.process ({in, in}, 44100);
    EXPECT_LT (b.fx->get_crossing_count (0), 1000u); // it wrapped
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < out_a[0].size(); ++i)
            ASSERT_EQ (out_a[std::size_t (c)][i], out_b[std::size_t (c)][i]) << c << " " << i;
}

TEST (DistoPwm2, CrossingListsNeverGrow)
{
    EffectRig<DistoPwm2> rig;
    rig.reset (44100);
    rig.queue_param_nat (DistoPwm2Desc::Param_DETECT_THR, 1e-6);
    rig.queue_param_nat (DistoPwm2Desc::Param_PREFILTER, 0);
    const std::size_t cap = rig.fx->use_crossings (0).capacity();
    EXPECT_GE (cap, std::size_t (64));
    // Nyquist-rate input through the flat pre-filter: a crossing nearly every sample.
    Signal in (8192);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = (i & 1) ? -1.0f : 1.0f;
    rig.process ({in, in}, 8192);
    EXPECT_EQ (rig.fx->use_crossings (0).capacity(), cap);
    EXPECT_EQ (rig.alloc_count, 0);
}

TEST (DistoPwm2, SingleSourceIsCopiedToTheSecondDestination)
{
    EffectRig<DistoPwm2> rig (1, 2);
    rig.reset (44100);
    const Signal in = mfx_test::make_sine (150, 44100, 8192, 0.3);
    const auto out = rig.process ({in}, 8192, 64, 0.7f);
    EXPECT_EQ (out[1], out[0]);
}

TEST (DistoPwm2, EveryWaveformStaysFiniteOnFullScaleNoise)
{
    for (int type = 0; type < PulseVoice::Type_NBR_ELT; ++type)
    {
        for (int block : {1, 29, 64})
        {
            EffectRig<DistoPwm2> rig;
            rig.reset (48000);
            for (int v = 0; v < 4; ++v)
            {
                rig.queue_param_nat (level_param (v), 1);
                rig.queue_param_nat (type_param (v), type);
            }
            rig.queue_param_nat (DistoPwm2Desc::Param_DENSITY, 0.3);
            const Signal l = mfx_test::make_noise (12000, 9);
            const Signal r = mfx_test::make_noise (12000, 10);
            const auto out = rig.process ({l, r}, 12000, block);
            for (const auto& ch : out)
                for (float v : ch)
                    ASSERT_TRUE (std::isfinite (v)) << type << " " << block;
            EXPECT_EQ (rig.alloc_count, 0);
        }
    }
}

struct WaveCase
{
    int type;
    float pos;
    float value;
};

class PulseVoiceShape : public testing::TestWithParam<WaveCase>
{
};

TEST_P (PulseVoiceShape, ValueAtAPosition)
{
    // Half period 10, amplitude 0.125.
    const auto& c = GetParam();
    PulseVoice osc;
    osc.set_period (10);
    osc.set_type (c.type);
    osc.set_phase (c.pos);
    float v = 0;
    osc.render (&v, 1);
    // Smoothstep polynomials and envelopes on values near 1: a few ulps of 0.125.
    EXPECT_NEAR (v, c.value, 1e-7f);
}

// Q (u) = 6u^5 - 15u^4 + 10u^3: Q (0.5) = 0.5, Q (0.2) = 0.05792.
INSTANTIATE_TEST_SUITE_P (Waves, PulseVoiceShape,
                          testing::Values (WaveCase{0, 5, 0.125f}, WaveCase{0, 25, -0.125f},
                                           WaveCase{1, 5, -0.0625f}, WaveCase{1, 15, 0.0625f},
                                           WaveCase{1, 25, -0.125f}, WaveCase{2, 2.5f, 0.0625f},
                                           WaveCase{2, 10, 0}, WaveCase{2, 17.5f, -0.0625f},
                                           WaveCase{2, 20, 0}, WaveCase{3, 2.5f, 0.0625f * 0.995f},
                                           WaveCase{3, 25, 0.125f * 0.95f}, WaveCase{3, 600, 0},
                                           WaveCase{4, 5, -0.0625f * 0.99f}, WaveCase{4, 1000, 0},
                                           WaveCase{2, 1, 0.125f * 0.05792f}));

} // namespace
} // namespace disto_pwm2_test
