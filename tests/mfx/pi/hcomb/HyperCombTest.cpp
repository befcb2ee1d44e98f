#include "../EffectRig.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/pi/hcomb/HyperComb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace hyper_comb_test
{
namespace
{

using mfx::dsp::fast_exp2;
using mfx::pi::hcomb::HyperComb;
using mfx::pi::hcomb::HyperCombDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

int voice_param (int voice, int p)
{
    return HyperCombDesc::get_voice_base (voice) + p;
}

TEST (HyperComb, ReportsNoLatency)
{
    EffectRig<HyperComb> rig;
    EXPECT_EQ (rig.reset (44100), 0);
    EXPECT_EQ (rig.reset (96000), 0);
}

TEST (HyperComb, ByDefaultOnlyVoiceZeroSoundsAtNote48WithOneSecondDecay)
{
    EffectRig<HyperComb> rig;
    rig.reset (44100);
    rig.run_block (64);
    const auto& v = rig.fx->use_voice (0);
    EXPECT_TRUE (v.active);
    EXPECT_FALSE (v.negative);
    EXPECT_EQ (v.pitch, 48.0f);
    EXPECT_EQ (v.duration, 1.0f);
    // 440 x fast_exp2 (-1.75) = 110 x 1.1875 = 130.625 Hz.
    EXPECT_EQ (v.freq, 440 * fast_exp2 (-1.75f));
    EXPECT_NEAR (v.freq, 130.625f, 1e-4f);
    EXPECT_EQ (v.fb, fast_exp2 (-10 / v.freq));
    EXPECT_GT (v.fb, 0.0f);
    for (int i = 1; i < HyperComb::nbr_voices; ++i)
        EXPECT_FALSE (rig.fx->use_voice (i).active) << i;
}

TEST (HyperComb, ImpulseReturnsOnePeriodLater)
{
    EffectRig<HyperComb> rig (1, 1);
    rig.reset (44100);
    const auto out = rig.process ({mfx_test::make_impulse (2048)}, 2048);
    EXPECT_EQ (rig.alloc_count, 0);
    // The first echo: 44100 / 130.625 = 337.6 samples, give or take the loop filters' delay.
    const auto begin = out.front().begin() + 100;
    const auto peak =
        std::max_element (begin, out.front().begin() + 600,
                          [] (float a, float b) { return std::abs (a) < std::abs (b); });
    EXPECT_NEAR (double (peak - out.front().begin()), 337.6, 2.0);
    EXPECT_GT (*peak, 0.1f);
}

TEST (HyperComb, NegativePolarityDoublesTheLoopFrequencyAndInvertsTheFeedback)
{
    EffectRig<HyperComb> rig;
    rig.reset (44100);
    rig.queue_param_nat (voice_param (0, HyperCombDesc::VoiceParam_POLARITY), 2);
    rig.run_silence (64);
    const auto& v = rig.fx->use_voice (0);
    EXPECT_TRUE (v.active);
    EXPECT_TRUE (v.negative);
    EXPECT_EQ (v.freq, 2 * 440 * fast_exp2 (-1.75f));
    EXPECT_EQ (v.fb, -fast_exp2 (-10 / v.freq));
}

struct ClampCase
{
    double note;
    double tune;
    double finetune;
    float freq;
};

class HyperCombClamp : public testing::TestWithParam<ClampCase>
{
};

TEST_P (HyperCombClamp, LoopFrequencyStaysBetween20And2000Hz)
{
    const auto& c = GetParam();
    EffectRig<HyperComb> rig;
    rig.reset (48000);
    rig.queue_param_nat (HyperCombDesc::Param_TUNE, c.tune);
    rig.queue_param_nat (voice_param (0, HyperCombDesc::VoiceParam_NOTE), c.note);
    rig.queue_param_nat (voice_param (0, HyperCombDesc::VoiceParam_FINETUNE), c.finetune);
    rig.run_silence (64);
    EXPECT_EQ (rig.fx->use_voice (0).freq, c.freq);
}

INSTANTIATE_TEST_SUITE_P (Ends, HyperCombClamp,
                          testing::Values (ClampCase{92, 12, 1, 2000.0f},
                                           ClampCase{12, -12, 0, 20.0f}));

TEST (HyperComb, ShortDurationClampsTheLoopGainAt2ToTheMinus10)
{
    EffectRig<HyperComb> rig;
    rig.reset (44100);
    rig.queue_param_nat (HyperCombDesc::Param_DURATION, 0.01);
    rig.queue_param_nat (voice_param (0, HyperCombDesc::VoiceParam_NOTE), 12);
    rig.run_silence (64);
    const auto& v = rig.fx->use_voice (0);
    EXPECT_EQ (v.freq, 20.0f); // note 12 is 16.4 Hz
    // -10 / (20 x 0.01) = -50, held at -10; fast_exp2 is exact at integers.
    EXPECT_EQ (v.fb, 1.0f / 1024);
}

TEST (HyperComb, EveryVoiceOffGivesSilence)
{
    EffectRig<HyperComb> rig;
    rig.reset (44100);
    for (int v = 0; v < HyperComb::nbr_voices; ++v)
        rig.queue_param_nat (voice_param (v, HyperCombDesc::VoiceParam_POLARITY), 0);
    const auto x = mfx_test::make_noise (1024, 1, 1.0f);
    // Destinations start filled with 1: silence is written, not left alone.
    const auto out = rig.process ({x, x}, 1024, 64, 1.0f);
    for (const auto& o : out)
        EXPECT_TRUE (std::all_of (o.begin(), o.end(), [] (float s) { return s == 0.0f; }));
}

TEST (HyperComb, VolumeChangeRampsOver64Samples)
{
    EffectRig<HyperComb> rig;
    rig.reset (44100);
    rig.run_silence (64);
    rig.queue_param_nat (HyperCombDesc::Param_VOLUME, 0.5);
    const auto& v = rig.fx->use_voice (0);
    // Blocks of 16: a quarter of the way each. The volume passes the descriptor's map and
    // back (1e-7 relative); each step adds one float rounding.
    for (int b = 1; b <= 4; ++b)
    {
        rig.process ({}, 16, 16);
        EXPECT_NEAR (v.out_gain, 1 - 0.5f * float (b) / 4, 1e-6f) << b;
        EXPECT_NEAR (v.out_gain_beg, 1 - 0.5f * float (b - 1) / 4, 1e-6f) << b;
    }
    EXPECT_EQ (v.ramp_left, 0);
    rig.process ({}, 16, 16);
    EXPECT_EQ (v.out_gain, v.out_gain_beg);
}

TEST (HyperComb, OneSourceGivesDestinationOneACopy)
{
    EffectRig<HyperComb> rig (1, 2);
    rig.reset (48000);
    const auto x = mfx_test::make_noise (2048, 2, 0.5f);
    const auto out = rig.process ({x}, 2048);
    EXPECT_EQ (out[1], out[0]);
    EXPECT_NE (out[0], x);
}

TEST (HyperComb, PitchChangeGlidesForOneBlockThenRunsSteady)
{
    EffectRig<HyperComb> rig;
    rig.reset (44100);
    const auto x = mfx_test::make_noise (64 * 40, 3, 0.5f);
    rig.queue_param_nat (voice_param (0, HyperCombDesc::VoiceParam_NOTE), 60);
    rig.queue_param_nat (voice_param (1, HyperCombDesc::VoiceParam_POLARITY), 2);
    const auto out = rig.process ({x, x}, int (x.size()), 32);
    const auto& v = rig.fx->use_voice (0);
    EXPECT_EQ (v.comb_arr[0].freq, v.freq);
    EXPECT_EQ (v.comb_arr[1].gain, v.fb);
    EXPECT_EQ (v.freq_old, v.freq);
    for (const auto& o : out)
        EXPECT_TRUE (std::all_of (o.begin(), o.end(), [] (float s) { return std::isfinite (s); }));
    EXPECT_EQ (rig.alloc_count, 0);
}

} // namespace
} // namespace hyper_comb_test
