#include "../EffectRig.h"
#include "mfx/pi/psh1/PitchShift1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace pitch_shift1_test
{
namespace
{

using mfx::pi::psh1::PitchShift1;
using mfx::pi::psh1::PitchShift1Desc;
using mfx::pi::psh1::TwoTapReader;
using mfx_test::EffectRig;
using mfx_test::Signal;

constexpr double fs = 48000;

/** A rig reset at fs with the given pitch (octaves) and window (s), both taken at once. */
struct Shifter
{
    explicit Shifter (double pitch, double win = 0.1, int nbr_src = 2, int nbr_dst = 2)
        : rig (nbr_src, nbr_dst)
    {
        rig.reset (fs);
        rig.queue_param_nat (PitchShift1Desc::Param_PITCH, pitch);
        rig.queue_param_nat (PitchShift1Desc::Param_WIN_DUR, win);
    }

    const TwoTapReader& reader (int chn = 0) const { return rig.fx->use_reader (chn); }

    EffectRig<PitchShift1> rig;
};

TEST (PitchShift1, ResetReportsNoLatencyAtAnyRate)
{
    EffectRig<PitchShift1> rig;
    for (double rate : {44100.0, 48000.0, 96000.0})
        EXPECT_EQ (rig.reset (rate), 0) << rate;
}

TEST (PitchShift1, WindowIsASmoothstepOverTheWindowLength)
{
    Shifter s (0, 0.1);
    s.rig.run_block (64);
    const int n = s.rig.fx->get_win_len();
    ASSERT_EQ (n, 4800);
    const float* w = s.rig.fx->use_win();
    for (int k : {0, 1, 1200, 2400, 3600, 4799, 4800, 4802})
    {
        const double f = std::min (1.0, double (k) / n);
        // k / n from a float step: a few float ulps on f, the curve's slope is at most 1.5.
        EXPECT_NEAR (w[k], f * f * (3 - 2 * f), 1e-5) << k;
    }
}

TEST (PitchShift1, PitchZeroDelaysByTheShortestDelayWithoutCrossFades)
{
    Shifter s (0);
    const int len = 4800;
    const double freq = 200;
    const Signal in = mfx_test::make_sine (freq, fs, len, 0.5);
    const auto out = s.rig.process ({in, in}, len, 37);
    EXPECT_EQ (s.reader().get_xfade_pos(), -1);
    EXPECT_FALSE (s.reader().is_shifting());

    const double dly = 4 + 1e-6 * fs;
    EXPECT_NEAR (s.rig.fx->get_min_dly() * fs, dly, 1e-3);
    for (int i = 100; i < len; i += 97)
    {
        // The cubic Hermite interpolator's error on a sine is about (w^4 / 16) of its
        // amplitude (w = 0.026 rad per sample here): far below 1e-4.
        const double expected = 0.5 * std::sin (2 * M_PI * freq * (i - dly) / fs);
        ASSERT_NEAR (out[0][std::size_t (i)], expected, 1e-4) << i;
        ASSERT_NEAR (out[1][std::size_t (i)], expected, 1e-4) << i;
    }
}

TEST (PitchShift1, OctaveUpSwapsTapsEveryWindowFromTwoWindowsBehind)
{
    Shifter s (1, 0.1);
    const int win = 4800;
    s.rig.run_block (1); // the first swap happens at the first read
    int active = s.reader().get_active_tap();
    EXPECT_TRUE (s.reader().is_shifting());
    EXPECT_EQ (s.reader().get_xfade_pos(), 1);
    EXPECT_NEAR (s.reader().use_tap (active).dly, 0.2 - 1 / fs, 1e-6);
    s.rig.run_silence (win - 1);

    // At every window boundary the other tap takes over 0.2 s behind, the old one is halfway.
    for (int swap = 0; swap < 3; ++swap)
    {
        s.rig.run_block (1);
        const int now = s.reader().get_active_tap();
        EXPECT_NE (now, active) << swap;
        EXPECT_EQ (s.reader().get_xfade_pos(), 1) << swap;
        // Float steps of 1 / fs summed over a window: relative rounding about 1e-7 per step.
        EXPECT_NEAR (s.reader().use_tap (now).dly, 0.2 - 1 / fs, 1e-5) << swap;
        EXPECT_NEAR (s.reader().use_tap (1 - now).dly, 0.1 - 1 / fs, 1e-5) << swap;
        active = now;
        s.rig.run_silence (win / 2 - 1);
        EXPECT_EQ (s.reader().get_xfade_pos(), win / 2) << swap;
        s.rig.run_silence (win / 2);
    }
    EXPECT_EQ (s.rig.alloc_count, 0);
}

TEST (PitchShift1, OctaveDownTapsRunFromTheShortestDelayToOneWindowBehind)
{
    Shifter s (-1, 0.1);
    const int win = 4800;
    s.rig.run_block (1);
    const int first = s.reader().get_active_tap();
    const float d_min = s.rig.fx->get_min_dly();
    EXPECT_NEAR (s.reader().use_tap (first).dly, d_min + 0.5 / fs, 1e-6);
    // It travels at 0.5 / fs per sample for two windows and ends 0.1 s behind: one block
    // before the end it is one block short of there.
    s.rig.run_silence (2 * win - 65);
    const auto& tap = s.reader().use_tap (first);
    EXPECT_TRUE (tap.is_moving());
    EXPECT_EQ (tap.len - tap.pos, 64);
    EXPECT_NEAR (tap.dly_end, d_min + 0.1, 1e-5);
    EXPECT_NEAR (tap.dly, d_min + 0.1 - 32 / fs, 1e-5);
}

struct ToneCase
{
    double pitch;
    double factor;
};

class PitchShift1Tone : public testing::TestWithParam<ToneCase>
{
};

TEST_P (PitchShift1Tone, SineComesOutAtTheShiftedFrequency)
{
    const auto c = GetParam();
    Shifter s (c.pitch, 0.05);
    const int len = int (fs);
    const double f_in = mfx_test::snap_to_bin (600, fs, 24000);
    const Signal in = mfx_test::make_sine (f_in, fs, len, 0.5);
    const auto out = s.rig.process ({in, in}, len, 64);
    const double f_out = f_in * c.factor;
    const double a_out = std::abs (mfx_test::dft_bin (out[0], 24000, 24000, f_out, fs));
    const double a_in = std::abs (mfx_test::dft_bin (out[0], 24000, 24000, f_in, fs));
    // Two cross-faded taps of the same shifted tone: their phases differ, so the level dips
    // between swaps, but the shifted tone dominates and the input tone is gone.
    EXPECT_GT (a_out, 0.25) << c.pitch;
    EXPECT_LT (a_in, 0.05 * a_out) << c.pitch;
    EXPECT_EQ (s.rig.alloc_count, 0);
}

INSTANTIATE_TEST_SUITE_P (Octaves, PitchShift1Tone,
                          testing::Values (ToneCase{1, 2}, ToneCase{-1, 0.5},
                                           ToneCase{7.0 / 12, 1.4983070768766815}));

TEST (PitchShift1, SpeedsWithinOneThousandthOfOneDoNotShift)
{
    // The pitch giving speed u through the effect's 2^p: 2^floor (p) (1 + f (2/3 + f/3)),
    // solved for the fraction f. The parameter's float normalisation moves u by about 1e-7,
    // far from the 1e-4 margins here.
    const auto pitch_for = [] (double u)
    {
        const double oct = u >= 1 ? 0 : -1;
        const double q = u / std::exp2 (oct) - 1;
        return oct - 1 + std::sqrt (1 + 3 * q);
    };
    for (const auto& [u, shifting] : {std::pair{1.0009, false}, std::pair{0.9991, false},
                                      std::pair{1.0011, true}, std::pair{0.9989, true}})
    {
        Shifter s (pitch_for (u));
        s.rig.run_block (64);
        EXPECT_EQ (s.reader().is_shifting(), shifting) << u;
    }
}

TEST (PitchShift1, FreshReaderStandsWithBothTapsAtRest)
{
    const TwoTapReader r;
    EXPECT_EQ (r.get_min_delay(), -1.0f); // taken from the line at the first read
    EXPECT_EQ (r.get_max_delay(), -1.0f);
    EXPECT_EQ (r.get_delay(), 0.0f);
    EXPECT_EQ (r.get_xfade_pos(), -1);
    EXPECT_EQ (r.get_active_tap(), 0);
    EXPECT_FALSE (r.is_shifting());
    EXPECT_EQ (r.get_win_len (0), 64);
    EXPECT_EQ (r.get_win_len (1), 4096);
    for (int t = 0; t < 2; ++t)
    {
        const auto& tap = r.use_tap (t);
        EXPECT_EQ (tap.dly, 0.0f) << t;
        EXPECT_EQ (tap.dly_end, 0.0f) << t;
        EXPECT_EQ (tap.step, 0.0f) << t;
        EXPECT_EQ (tap.pos, -1) << t;
        EXPECT_EQ (tap.len, 0) << t;
        EXPECT_FALSE (tap.is_moving()) << t;
    }
}

TEST (PitchShift1, DelayChangeWithoutShiftingCrossFadesBetweenStandingTaps)
{
    // Speed 1.0008 does not shift, yet its target 2 W (u - 1) = 0.16 ms lies beyond the
    // shortest delay: the reader cross-fades from the tap standing at the shortest delay to one
    // standing at the new delay. A standing tap has no remaining travel and bounds no segment,
    // so every read advances and the cross-fade runs its window through odd-sized blocks.
    const double u = 1.0008;
    const double pitch = -1 + std::sqrt (1 + 3 * (u - 1)); // through the effect's 2^p
    Shifter s (pitch, 0.1);
    const int len = 9600;
    const int blk = 37;
    const double freq = 200;
    const Signal in = mfx_test::make_sine (freq, fs, len, 0.5);

    s.rig.process ({Signal (in.begin(), in.begin() + blk)}, blk, blk);
    EXPECT_FALSE (s.reader().is_shifting());
    EXPECT_EQ (s.reader().get_xfade_pos(), blk);
    const auto& now = s.reader().use_tap (s.reader().get_active_tap());
    const auto& old = s.reader().use_tap (1 - s.reader().get_active_tap());
    EXPECT_FALSE (now.is_moving());
    EXPECT_FALSE (old.is_moving());
    EXPECT_NEAR (old.dly, s.rig.fx->get_min_dly(), 1e-9);
    // The parameter's float normalisation moves u by about 1e-7: 2e-8 s on the target.
    const double dly = 2 * 0.1 * (u - 1);
    EXPECT_NEAR (now.dly, dly, 1e-7);

    const auto rest = s.rig.process ({Signal (in.begin() + blk, in.end())}, len - blk, blk);
    EXPECT_EQ (s.reader().get_xfade_pos(), -1); // one 4800-sample window, long over
    EXPECT_EQ (s.rig.alloc_count, 0);
    // After the cross-fade: the input delayed by the new delay. The Hermite interpolator's
    // error on this sine is far below 1e-4 (see above); 1e-7 s of delay error moves a 200 Hz
    // sine of amplitude 0.5 by at most 2 pi 200 1e-7 0.5 = 6e-5.
    for (int i = 4800; i < len - blk; i += 97)
    {
        const double t = (i + blk) - dly * fs;
        const double expected = 0.5 * std::sin (2 * M_PI * freq * t / fs);
        ASSERT_NEAR (rest[0][std::size_t (i)], expected, 3e-4) << i;
    }
}

TEST (PitchShift1, WindowChangeRescalesARunningCrossFadeWithoutAllocating)
{
    Shifter s (1, 0.1);
    s.rig.run_silence (2400);
    ASSERT_EQ (s.reader().get_xfade_pos(), 2400);
    const auto capacity = s.rig.fx->get_win_capacity();

    s.rig.queue_param_nat (PitchShift1Desc::Param_WIN_DUR, 0.2);
    s.rig.run_block (64);
    EXPECT_EQ (s.rig.fx->get_win_len(), 9600);
    EXPECT_EQ (s.reader().get_win_len (1), 9600);
    // Half way stays half way, then the block's 64 samples.
    EXPECT_EQ (s.reader().get_xfade_pos(), 4800 + 64);
    EXPECT_EQ (s.rig.fx->get_win_capacity(), capacity);

    s.rig.queue_param_nat (PitchShift1Desc::Param_WIN_DUR, 0.32);
    s.rig.run_block (64);
    EXPECT_EQ (s.rig.fx->get_win_len(), 15360);
    EXPECT_EQ (s.rig.fx->get_win_capacity(), capacity);
    EXPECT_EQ (s.rig.alloc_count, 0);
}

TEST (PitchShift1, MonoSourceGivesTheShiftedChannelOnBothOutputs)
{
    Shifter s (0.5, 0.03, 1, 2);
    const Signal in = mfx_test::make_noise (9000, 3, 0.5f);
    const auto out = s.rig.process ({in}, 9000, 64, 7.0f);
    EXPECT_EQ (out[0], out[1]);
    double energy = 0;
    for (float x : out[0])
        energy += double (x) * x;
    EXPECT_GT (energy, 100.0);
}

TEST (PitchShift1, StereoChannelsAreShiftedApart)
{
    Shifter s (-0.5, 0.05);
    const Signal a = mfx_test::make_noise (9000, 3, 0.5f);
    const Signal silent (9000, 0.0f);
    const auto out = s.rig.process ({a, silent}, 9000, 64);
    for (float x : out[1])
        ASSERT_EQ (x, 0.0f);
    double energy = 0;
    for (float x : out[0])
        energy += double (x) * x;
    EXPECT_GT (energy, 100.0);
}

TEST (PitchShift1, BackToPitchZeroTheTapsComeToRestAtTheShortestDelay)
{
    // Pitch down aims at the shortest delay too, so the target does not change on the way back;
    // the travelling taps must still be replaced by one standing there.
    Shifter s (-1, 0.1);
    s.rig.run_silence (4800 + 2400);
    s.rig.queue_param_nat (PitchShift1Desc::Param_PITCH, 0);
    s.rig.run_silence (3 * 4800);
    const auto& tap = s.reader().use_tap (s.reader().get_active_tap());
    EXPECT_FALSE (s.reader().is_shifting());
    EXPECT_EQ (s.reader().get_xfade_pos(), -1);
    EXPECT_FALSE (tap.is_moving());
    EXPECT_NEAR (tap.dly, s.rig.fx->get_min_dly(), 1e-9);
}

TEST (PitchShift1, ClearStopsTheTapsAtTheDelayInForce)
{
    Shifter s (1, 0.1);
    s.rig.run_silence (1000);
    s.rig.queue_clear();
    s.rig.queue_param_nat (PitchShift1Desc::Param_PITCH, 0);
    s.rig.run_block (64);
    // Non-shifting now: the target was taken by the clear, no swap needed.
    EXPECT_EQ (s.reader().get_xfade_pos(), -1);
    EXPECT_EQ (s.reader().get_active_tap(), 0);
    EXPECT_NEAR (s.reader().get_delay(), s.rig.fx->get_min_dly(), 1e-9);
}

TEST (PitchShift1, OddBlockLengthsMatchWholeBlocks)
{
    const Signal in = mfx_test::make_noise (12000, 5, 0.5f);
    // Pitch down: the taps stay inside the line's range, where no clamp bends their ramps.
    Shifter a (-0.3, 0.02);
    Shifter b (-0.3, 0.02);
    const auto out_a = a.rig.process ({in, in}, 12000, 64);
    const auto out_b = b.rig.process ({in, in}, 12000, 7);
    // Segment boundaries differ, so the linear delay ramps are summed in a different order:
    // the tap delays differ by float rounding (about 1e-7 relative over 0.02 s), which moves
    // the read point by ~1e-4 samples on noise of slope up to 1 per sample.
    for (std::size_t i = 0; i < out_a[0].size(); ++i)
        ASSERT_NEAR (out_a[0][i], out_b[0][i], 2e-3) << i;
}

} // namespace
} // namespace pitch_shift1_test
