#include "../EffectRig.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/pi/hcomb/HyperComb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ostream>
#include <vector>

namespace hyper_comb_test
{
namespace
{

using mfx::dsp::fast_exp2;
using mfx::pi::hcomb::HyperComb;
using mfx::pi::hcomb::HyperCombDesc;
using mfx::pi::hcomb::Voice;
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

/** A voice whose loop filter lifts a band above unity: rate, Duration, filter frequency,
    resonance, damping, voice 0's polarity (1 "Pos", 2 "Neg"). */
struct LoopCase
{
    double rate;
    double duration;
    double flt_freq;
    double reso;
    double damp;
    int polarity;
};

std::ostream& operator<< (std::ostream& os, const LoopCase& c)
{
    return os << c.rate << " Hz, " << c.duration << " s, filter " << c.flt_freq << " Hz reso "
              << c.reso << " damp " << c.damp << ", polarity " << c.polarity;
}

class HyperCombLoop : public testing::TestWithParam<LoopCase>
{
};

// Full-scale noise, then silence: with a loop filter peak above 1 the harmonic on it used to
// grow until the loop limiter held it (at an RMS of 0.125 in the loop) and ring for good.
TEST_P (HyperCombLoop, DiesAwayWithinItsDurationOnceTheInputIsSilent)
{
    const auto& c = GetParam();
    EffectRig<HyperComb> rig (1, 1);
    rig.reset (c.rate);
    rig.queue_param_nat (HyperCombDesc::Param_DURATION, c.duration);
    rig.queue_param_nat (HyperCombDesc::Param_FLT_FREQ, c.flt_freq);
    rig.queue_param_nat (HyperCombDesc::Param_FLT_RESO, c.reso);
    rig.queue_param_nat (HyperCombDesc::Param_FLT_DAMP, c.damp);
    rig.queue_param_nat (voice_param (0, HyperCombDesc::VoiceParam_POLARITY), c.polarity);
    const int noise_len = int (0.5 * c.rate);
    rig.process ({mfx_test::make_noise (noise_len, 11, 1.0f)}, noise_len);

    // The input gain makes up for the loop's noise gain 1 / sqrt (1 - g^2), so the loop holds
    // noise of about unity RMS, peaks under 10. Every harmonic then falls by 60 dB (2^-10)
    // per duration at most: 1.5 durations later, below 10 x 2^-15 = 3e-4. 1e-3 leaves room
    // for the limiter's release and the glide of the first block.
    const int wait = int (1.5 * c.duration * c.rate);
    rig.process ({}, wait);
    const int window = int (0.1 * c.rate);
    const auto out = rig.process ({}, window);
    float peak = 0;
    for (float x : out.front())
    {
        ASSERT_TRUE (std::isfinite (x));
        peak = std::max (peak, std::abs (x));
    }
    EXPECT_LT (peak, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P (PeakAboveUnity, HyperCombLoop,
                          testing::Values (LoopCase{48000, 3, 4000, 0.3, 0.5, 1},
                                           LoopCase{44100, 8, 300, 0.6, 1, 1},
                                           LoopCase{192000, 3, 1000, 1, 0, 2},
                                           LoopCase{96000, 2, 20, 1, 0.5, 1}));

struct FilterCase
{
    double rate;
    float freq;
    float reso;
    float damp;
};

std::ostream& operator<< (std::ostream& os, const FilterCase& c)
{
    return os << c.rate << " Hz, filter " << c.freq << " Hz reso " << c.reso << " damp " << c.damp;
}

class HyperCombFilterPeak : public testing::TestWithParam<FilterCase>
{
};

// The loop scale brings the largest gain of the loop filter, found on a dense grid of
// frequencies, to 1 at most; where the gain stays at or below 1 the feedback is untouched.
TEST_P (HyperCombFilterPeak, ScaleBringsTheLargestLoopGainToUnity)
{
    const auto& c = GetParam();
    const float ifs = float (1 / c.rate);
    const Voice::FilterCoefs k = Voice::compute_filter (c.freq, c.reso, c.damp, ifs);
    const auto gain = [&k] (double w)
    {
        const std::complex<double> z1 = std::polar (1.0, -w);
        const auto peak = (double (k.b[0]) + z1 * (double (k.b[1]) + z1 * double (k.b[2]))) /
                          (1.0 + z1 * (double (k.a[1]) + z1 * double (k.a[2])));
        const auto shelf = (double (k.e0) + z1 * double (k.e1)) / (1.0 + z1 * double (k.f1));
        return std::abs (peak * shelf);
    };
    // 2^16 frequencies up to half the rate, and 2^16 up to 4 times the filter frequency,
    // where the largest gain lies: the resonance's bandwidth (f / 4 at least) spans over 4000
    // of those, so the grid misses the top by well under 1e-5 relative.
    constexpr int n = 1 << 16;
    constexpr double pi = 3.141592653589793;
    const double w_top = std::min (pi, 4 * 2 * pi * double (c.freq) / c.rate);
    double largest = 0;
    for (int i = 0; i <= n; ++i)
        largest = std::max ({largest, gain (pi * i / n), gain (w_top * i / n)});
    // Gains within 1e-6 of unity are left alone; the scale is rounded to float (6e-8).
    EXPECT_LE (largest * double (k.loop_scale), 1 + 1.1e-6);
    // Within 1e-6 of unity (flat sections' rounding) the loop is left alone; the grid misses
    // the top by under 1e-5.
    if (largest > 1 + 1e-5)
        EXPECT_NEAR (largest * double (k.loop_scale), 1, 2e-5);
    else if (largest < 1)
        EXPECT_EQ (k.loop_scale, 1.0f);
}

INSTANTIATE_TEST_SUITE_P (
    Settings, HyperCombFilterPeak,
    testing::Values (FilterCase{44100, 4000, 0, 0.5f}, FilterCase{44100, 4000, 0, 0},
                     FilterCase{48000, 4000, 0.3f, 0.5f}, FilterCase{44100, 300, 0.6f, 1},
                     FilterCase{192000, 20, 1, 0}, FilterCase{192000, 20480, 1, 0.5f},
                     FilterCase{44100, 20480, 0.5f, 0}, FilterCase{96000, 1000, 0.1f, 0.9f}));

// Resonance 0 leaves the loop filter at or below unity (the flat gain a <= 1 and a shelf
// from 1 down): the feedback stays the one the duration gives.
TEST (HyperComb, WithoutResonanceTheCombGainIsTheFeedback)
{
    EffectRig<HyperComb> rig;
    rig.reset (44100);
    rig.queue_param_nat (HyperCombDesc::Param_FLT_RESO, 0);
    rig.queue_param_nat (HyperCombDesc::Param_DURATION, 3);
    rig.process ({}, 256);
    const auto& v = rig.fx->use_voice (0);
    EXPECT_EQ (v.loop_scale, 1.0f);
    EXPECT_EQ (v.comb_arr[0].gain, v.fb);
}

} // namespace
} // namespace hyper_comb_test
