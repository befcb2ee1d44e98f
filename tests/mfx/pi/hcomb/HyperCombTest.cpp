#include "../EffectRig.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/pi/hcomb/HyperComb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ostream>
#include <sstream>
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
    resonance, damping, voice 0's polarity (1 "Pos", 2 "Neg") and note. Full-scale noise for
    0.5 s, or with a level given, a burst of noise that long for 0.2 s; then the silence lasts
    `rings` times T = max (10 s, Duration). */
struct LoopCase
{
    double rate;
    double duration;
    double flt_freq;
    double reso;
    double damp;
    int polarity;
    double note = 48;
    float level = 0;
    double rings = 1.5;
};

std::ostream& operator<< (std::ostream& os, const LoopCase& c)
{
    return os << c.rate << " Hz, " << c.duration << " s, filter " << c.flt_freq << " Hz reso "
              << c.reso << " damp " << c.damp << ", polarity " << c.polarity << ", note " << c.note
              << ", burst level " << c.level;
}

class HyperCombLoop : public testing::TestWithParam<LoopCase>
{
};

// Noise, then silence: with a loop filter peak above 1 the harmonic on it used to grow until
// the loop limiter held it (at an RMS of 0.125 in the loop) and ring for good, and at low filter
// frequencies the filters' round-off could hold a tone or a constant.
TEST_P (HyperCombLoop, DiesAwayWithinItsRingTimeOnceTheInputIsSilent)
{
    const auto& c = GetParam();
    EffectRig<HyperComb> rig (1, 1);
    rig.reset (c.rate);
    rig.queue_param_nat (HyperCombDesc::Param_DURATION, c.duration);
    rig.queue_param_nat (HyperCombDesc::Param_FLT_FREQ, c.flt_freq);
    rig.queue_param_nat (HyperCombDesc::Param_FLT_RESO, c.reso);
    rig.queue_param_nat (HyperCombDesc::Param_FLT_DAMP, c.damp);
    rig.queue_param_nat (voice_param (0, HyperCombDesc::VoiceParam_POLARITY), c.polarity);
    rig.queue_param_nat (voice_param (0, HyperCombDesc::VoiceParam_NOTE), c.note);
    const bool burst = (c.level > 0);
    const int noise_len = int ((burst ? 0.2 : 0.5) * c.rate);
    rig.process ({mfx_test::make_noise (noise_len, 11, burst ? c.level : 1.0f)}, noise_len);

    // Peak and RMS of a window of 0.1 s; the silence runs in such windows.
    const int window = int (0.1 * c.rate);
    struct Level
    {
        float peak = 0;
        double rms = 0;
    };
    const auto next_window = [&]
    {
        const auto out = rig.process ({}, window);
        Level l;
        double sum = 0;
        for (float x : out.front())
        {
            l.peak = std::max (l.peak, std::abs (x));
            sum += double (x) * double (x);
        }
        l.rms = std::sqrt (sum / window);
        return l;
    };
    // Full-scale noise: the window that starts rings x T after the input; a burst: the one that
    // ends there.
    const double ring = std::max (double (Voice::ring_floor), c.duration);
    const int nbr_windows = int (std::lround (c.rings * ring * 10)) + (burst ? 0 : 1);
    const Level start = next_window();
    Level end = start;
    for (int w = 1; w < nbr_windows && std::isfinite (end.rms); ++w)
        end = next_window();
    ASSERT_TRUE (std::isfinite (start.rms) && std::isfinite (end.rms));

    if (! burst)
    {
        // The input gain makes up for the loop's noise gain 1 / sqrt (1 - g^2), so the loop
        // holds noise of about unity RMS, peaks under 10. Every harmonic then falls by 60 dB
        // (2^-10) within T at most, give or take the 4 % by which the fast power of two
        // lengthens that time: 1.5 T later, below 10 x 2^-14 = 6e-4. 1e-3 leaves room for the
        // limiter's release and the glide of the first block.
        EXPECT_LT (end.peak, 1e-3f);
    }
    else
    {
        // 60 dB below the level just after the input stopped, a held constant included.
        EXPECT_LT (end.rms, 1e-3 * start.rms) << start.rms << " then " << end.rms;
    }
}

// The loops the ceiling brings down, at low filter frequencies: the last four ring for T (the
// shortest Duration at which each held a tone, grew or stuck at a constant before the filters'
// recursion ran in double) and must fall by 60 dB within 4 T. The first three do so within
// 0.7 T. The last is the slow one: its loop gain at DC is the ceiling itself (its filters peak
// there), and DC takes the 26.50-sample period and 77.7 samples of the filters' group delay at
// DC (87.7 of the damping's low-pass, -10.0 of the peak section) per pass round the loop, which
// stretches T by 104.2 / 26.5 = 3.93: DC falls by 60.2 dB x 3.9967 / 3.93 = 61.2 dB between the
// first window and the one that ends at 4 T, 1.2 dB more than asked (61.2 dB measured). The
// first window also holds faster parts, which only lower the ratio.
INSTANTIATE_TEST_SUITE_P (PeakAboveUnity, HyperCombLoop,
                          testing::Values (LoopCase{48000, 3, 4000, 0.3, 0.5, 1},
                                           LoopCase{44100, 8, 300, 0.6, 1, 1},
                                           LoopCase{192000, 3, 1000, 1, 0, 2},
                                           LoopCase{96000, 2, 20, 1, 0.5, 1},
                                           LoopCase{44100, 20, 150, 1, 0, 1},
                                           LoopCase{192000, 10, 20, 0, 0.5, 1, 92, 0.1f, 4},
                                           LoopCase{192000, 20, 80, 0, 0, 2, 48, 0.1f, 4},
                                           LoopCase{192000, 20, 20, 0, 0.5, 1, 24, 0.1f, 4},
                                           LoopCase{44100, 30, 80, 0.3, 1, 1, 92, 0.1f, 4}));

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

// The filter's peak is the largest gain of the loop filter, found here on a dense grid of
// frequencies.
TEST_P (HyperCombFilterPeak, PeakIsTheLargestGainOfTheLoopFilter)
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
    // The peak is searched up to 3 times the filter frequency: beyond, the designed response
    // is flat or falling, and only the rounding of the coefficients (a few 1e-7) can lift it.
    EXPECT_LE (largest, k.peak * (1 + 1e-6));
    EXPECT_GE (largest, k.peak * (1 - 1e-5));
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
    // The rounded sections stay within a few 1e-7 of unity here.
    EXPECT_LE (v.loop_peak, 1 + 1e-6);
    EXPECT_EQ (v.comb_arr[0].gain, v.fb);
}

/** One voice alone: rate, pitch (MIDI note), duration (s), negative polarity, filter
    frequency, resonance, damping. */
struct VoiceCase
{
    double rate;
    float pitch;
    float duration;
    bool negative;
    float flt_freq;
    float reso;
    float damp;
};

std::ostream& operator<< (std::ostream& os, const VoiceCase& c)
{
    return os << c.rate << " Hz, pitch " << c.pitch << ", " << c.duration << " s"
              << (c.negative ? " negative" : "") << ", filter " << c.flt_freq << " Hz reso "
              << c.reso << " damp " << c.damp;
}

/** Both channels of a voice over noise, a duration change (a glide) and silence, in blocks of
    64. unguarded: the combs' gain is forced to fb after every update, the loop as fb alone
    makes it. */
std::vector<float> run_voice (const VoiceCase& c, bool unguarded)
{
    mfx_test::ScopedFtzDaz ftz;
    constexpr int blk = 64;
    std::vector<float> shared (blk);
    Voice v;
    v.reset (float (c.rate), blk, shared.data());
    v.pitch = c.pitch;
    v.duration = c.duration;
    v.negative = c.negative;
    v.flt_freq = c.flt_freq;
    v.flt_reso = c.reso;
    v.flt_damp = c.damp;
    v.update_filter();
    v.update_pitch();
    if (unguarded)
        v.loop_gain = v.fb;

    const int nbr_blocks = int (0.5 * c.rate) / blk;
    const auto noise_l = mfx_test::make_noise (nbr_blocks * blk, 21, 1.0f);
    const auto noise_r = mfx_test::make_noise (nbr_blocks * blk, 22, 1.0f);
    const std::vector<float> silence (blk, 0.0f);
    std::vector<float> out_l (blk);
    std::vector<float> out_r (blk);
    float* const scratch[2] = {out_l.data(), out_r.data()};
    std::vector<float> out;
    for (int b = 0; b < 2 * nbr_blocks; ++b)
    {
        if (b == nbr_blocks / 2)
        {
            v.duration = c.duration * 0.75f;
            v.update_pitch();
            if (unguarded)
                v.loop_gain = v.fb;
        }
        const bool quiet = (b >= nbr_blocks);
        const float* const src[2] = {quiet ? silence.data() : noise_l.data() + b * blk,
                                     quiet ? silence.data() : noise_r.data() + b * blk};
        v.process_block (scratch, src, 2, blk);
        out.insert (out.end(), out_l.begin(), out_l.end());
        out.insert (out.end(), out_r.begin(), out_r.end());
    }
    return out;
}

class HyperCombStableLoop : public testing::TestWithParam<VoiceCase>
{
};

// Where |fb| x peak stays below the loop gain that falls by 60 dB within max (10 s, duration),
// the loop runs exactly as fb makes it, glide included: bit for bit.
TEST_P (HyperCombStableLoop, RunsBitForBitAsTheFeedbackMakesIt)
{
    const auto& c = GetParam();
    {
        // The case's own check. Below 10 s, with the exact power of two (the fast one lies above
        // it there); from 10 s on the ceiling is fb's own gain, and the filter must stay at or
        // below unity.
        std::vector<float> shared (64);
        Voice v;
        v.reset (float (c.rate), 64, shared.data());
        v.pitch = c.pitch;
        v.negative = c.negative;
        v.flt_freq = c.flt_freq;
        v.flt_reso = c.reso;
        v.flt_damp = c.damp;
        v.update_filter();
        for (const float d : {c.duration, c.duration * 0.75f})
        {
            v.duration = d;
            v.update_pitch();
            if (d < 10)
                ASSERT_LT (std::abs (double (v.fb)) * v.loop_peak,
                           std::exp2 (-10 / (double (v.freq) * 10)));
            else
                ASSERT_LE (v.loop_peak, 1.0);
        }
    }
    const auto out = run_voice (c, false);
    const auto ref = run_voice (c, true);
    ASSERT_EQ (out.size(), ref.size());
    std::size_t first_diff = out.size();
    for (std::size_t i = 0; i < out.size() && first_diff == out.size(); ++i)
        if (out[i] != ref[i])
            first_diff = i;
    EXPECT_EQ (first_diff, out.size()) << out[first_diff] << " against " << ref[first_diff];
}

INSTANTIATE_TEST_SUITE_P (
    BelowTheCeiling, HyperCombStableLoop,
    testing::Values (
        // Resonance 0.1 without damping: a peak of 1.0067 on the comb's 880 Hz harmonic.
        VoiceCase{44100, 81, 1, false, 880, 0.1f, 0},
        // Resonance 1: a peak of 2, under feedback below 1 / 2 (freq x duration < 10).
        VoiceCase{48000, 36, 0.1f, false, 1000, 1, 0},
        VoiceCase{96000, 60, 0.015f, true, 523, 1, 0.5f},
        VoiceCase{44100, 50, 0.05f, false, 3000, 0.5f, 0.3f},
        // A long duration under a filter below unity.
        VoiceCase{48000, 57, 30, false, 4000, 0, 0.5f},
        // A low filter frequency at a high rate: the rounded coefficients lift the peak.
        VoiceCase{192000, 45, 0.02f, true, 20, 0.3f, 0}));

// Where |fb| x peak would exceed that ceiling c = 2^(-10 / (f T)), T = max (10 s, Duration x the
// voice's multiplier), taken with the fast power of two as fb is, the voice's comb gain is
// ce / peak, ce the same power taken exactly; each voice on its own. Two voices on a
// filter of resonance 0.1 (peak 1.0067) for 1.5 s: 440 Hz stays below the ceiling, 1.66 kHz is
// brought to it; a third at 440 Hz with a multiplier of 10 rings for 15 s.
TEST (HyperComb, EachVoiceIsBroughtToItsOwnCeilingOnlyWhereItExceedsIt)
{
    EffectRig<HyperComb> rig;
    rig.reset (44100);
    rig.queue_param_nat (HyperCombDesc::Param_DURATION, 1.5);
    rig.queue_param_nat (HyperCombDesc::Param_FLT_FREQ, 2000);
    rig.queue_param_nat (HyperCombDesc::Param_FLT_RESO, 0.1);
    rig.queue_param_nat (HyperCombDesc::Param_FLT_DAMP, 0);
    rig.queue_param_nat (voice_param (0, HyperCombDesc::VoiceParam_NOTE), 69);
    rig.queue_param_nat (voice_param (1, HyperCombDesc::VoiceParam_POLARITY), 1);
    rig.queue_param_nat (voice_param (1, HyperCombDesc::VoiceParam_NOTE), 92);
    rig.queue_param_nat (voice_param (2, HyperCombDesc::VoiceParam_POLARITY), 2);
    rig.queue_param_nat (voice_param (2, HyperCombDesc::VoiceParam_NOTE), 57);
    rig.queue_param_nat (voice_param (2, HyperCombDesc::VoiceParam_DUR_MULT), 10);
    rig.process ({mfx_test::make_noise (256, 5, 0.5f), mfx_test::make_noise (256, 6, 0.5f)}, 256);

    // The filter's largest gain, from its coefficients on a dense grid (1e-5 at most below the
    // top, see above).
    const Voice::FilterCoefs k = Voice::compute_filter (2000, 0.1f, 0, float (1 / 44100.0));
    double peak = 0;
    constexpr double pi = 3.141592653589793;
    for (int i = 0; i <= 1 << 16; ++i)
    {
        const std::complex<double> z1 = std::polar (1.0, -pi * i / (1 << 16));
        const auto h = (double (k.b[0]) + z1 * (double (k.b[1]) + z1 * double (k.b[2]))) /
                       (1.0 + z1 * (double (k.a[1]) + z1 * double (k.a[2]))) *
                       (double (k.e0) + z1 * double (k.e1)) / (1.0 + z1 * double (k.f1));
        peak = std::max (peak, std::abs (h));
    }
    ASSERT_NEAR (peak, 1.0067, 1e-4);

    const auto& v0 = rig.fx->use_voice (0);
    EXPECT_LT (double (v0.fb) * peak, std::exp2 (-1 / double (v0.freq)));
    EXPECT_EQ (v0.comb_arr[0].gain, v0.fb);
    EXPECT_EQ (v0.comb_arr[1].gain, v0.fb);

    // The ceilings with the fast power of two, as fb's own, decide; the gains come from the
    // exact power, rounded to float. The two differ by 3.8 % of the exponent here (1.6e-5 and
    // 4e-5 of the gain), more than the tolerance.
    const auto& v1 = rig.fx->use_voice (1);
    const auto& v2 = rig.fx->use_voice (2);
    ASSERT_NEAR (v2.duration, 15, 1e-4);
    ASSERT_TRUE (v2.negative);
    const double c1 = double (fast_exp2 (-10 / (v1.freq * 10)));
    const double c2 = double (fast_exp2 (-10 / (v2.freq * v2.duration)));
    EXPECT_EQ (c2, double (-v2.fb));
    EXPECT_GT (double (v1.fb) * peak, c1);
    EXPECT_GT (double (-v2.fb) * peak, c2);
    const double ce1 = std::exp2 (-10 / (double (v1.freq) * 10));
    const double ce2 = std::exp2 (-10 / (double (v2.freq) * double (v2.duration)));
    for (int ch = 0; ch < 2; ++ch)
    {
        const double g1 = double (v1.comb_arr[std::size_t (ch)].gain);
        const double g2 = double (v2.comb_arr[std::size_t (ch)].gain);
        EXPECT_NEAR (g1 * peak / ce1, 1, 1.2e-5) << ch;
        EXPECT_NEAR (-g2 * peak / ce2, 1, 1.2e-5) << ch;
    }
}

/** The straightforward search for the loop filter's largest gain, in long double: the response
    evaluated on the unit circle with complex arithmetic on a grid of 1/20 decade of the analog
    frequency from 1e-4 to 3 times the filter frequency, refined by golden sections around the
    largest point, and the DC gain. */
long double straight_peak (const Voice::FilterCoefs& c, long double k)
{
    using Cx = std::complex<long double>;
    const auto gain_sq = [&c, k] (long double lw)
    {
        const Cx z1 = std::polar (1.0L, -2 * std::atan (std::exp (lw) / k));
        const Cx h = (Cx (c.b[0]) + z1 * (Cx (c.b[1]) + z1 * Cx (c.b[2]))) /
                     (1.0L + z1 * (Cx (c.a[1]) + z1 * Cx (c.a[2]))) * (Cx (c.e0) + z1 * Cx (c.e1)) /
                     (1.0L + z1 * Cx (c.f1));
        return std::norm (h);
    };
    const long double ln10 = std::log (10.0L);
    const long double step = ln10 / 20;
    const long double lw_lo = -4 * ln10;
    int best = 0;
    long double best_g = 0;
    for (int i = 0; i < 96; ++i)
    {
        const long double g = gain_sq (lw_lo + i * step);
        if (g > best_g)
        {
            best_g = g;
            best = i;
        }
    }
    long double lo = lw_lo + (best - 1) * step;
    long double hi = lw_lo + (best + 1) * step;
    const long double inv_phi = (std::sqrt (5.0L) - 1) / 2;
    long double x1 = hi - inv_phi * (hi - lo);
    long double x2 = lo + inv_phi * (hi - lo);
    long double g1 = gain_sq (x1);
    long double g2 = gain_sq (x2);
    for (int it = 0; it < 60; ++it)
    {
        if (g1 < g2)
        {
            lo = x1;
            x1 = x2;
            g1 = g2;
            x2 = lo + inv_phi * (hi - lo);
            g2 = gain_sq (x2);
        }
        else
        {
            hi = x2;
            x2 = x1;
            g2 = g1;
            x1 = hi - inv_phi * (hi - lo);
            g1 = gain_sq (x1);
        }
    }
    return std::sqrt (std::max ({best_g, g1, g2, gain_sq (-80)}));
}

// The peak search against the straightforward one over rates, filter frequencies from 20 Hz to
// 20.48 kHz, resonances and dampings. Both bracket the same grid point; the golden sections
// then bring either within about 1e-12 of the top (to 2e-7 of the bracket in the search, far
// closer here). What is left is rounding: the long double search loses about k^2 x 5e-20 (the
// cancellation in 1 + a1 z^-1 + a2 z^-2 near a low pole, k <= 3100 here), under 1e-12; the
// search on polynomials in sin^2 (phi / 2) starts from exact coefficients and loses a few
// 1e-16 times the ratio of a polynomial's terms to its value, which stays under 1e5 for these
// poles (the closest to the unit circle: Q 4 near half the rate). 1e-10 holds both; a search
// on cos and sin of the angle in double would lose k^2 x 1e-16, about 1e-9 at 20 Hz and 192 kHz.
TEST (HyperComb, PeakSearchMatchesTheStraightforwardSearch)
{
    double worst = 0;
    std::ostringstream where;
    where.precision (17);
    for (const double rate : {44100.0, 96000.0, 192000.0})
    {
        const float ifs = float (1 / rate);
        for (int fi = 0; fi <= 30; ++fi)
        {
            const float f = 20 * std::exp2 (float (fi) / 3);
            for (int ri = 0; ri <= 10; ++ri)
            {
                for (const float d : {0.0f, 0.3f, 0.7f, 1.0f})
                {
                    const float r = float (ri) / 10;
                    const Voice::FilterCoefs c = Voice::compute_filter (f, r, d, ifs);
                    const float k = mfx::dsp::iir::approx_cot_pi (f * ifs);
                    const long double ref = straight_peak (c, k);
                    const double err = double (std::abs ((c.peak - ref) / ref));
                    if (err > worst)
                    {
                        worst = err;
                        where.str ("");
                        where << rate << " Hz, filter " << f << " Hz reso " << r << " damp " << d
                              << ": " << c.peak << " against " << double (ref);
                    }
                }
            }
        }
    }
    EXPECT_LT (worst, 1e-10) << where.str();
}

} // namespace
} // namespace hyper_comb_test
