#include "../EffectRig.h"
#include "mfx/pi/flancho/Flancho.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace flancho_test
{
namespace
{

using mfx::pi::flancho::Flancho;
using mfx::pi::flancho::FlanchoDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

double frac (double x)
{
    return x - std::floor (x);
}

// Distance between two phases on the unit circle of periods.
double phase_dist (double a, double b)
{
    const double d = frac (a - b);
    return std::min (d, 1 - d);
}

/** Delay (samples) and gain of the wet path seen by impulses every spacing samples: the wet
    part of the output is 2 (out - in / 2) at mix 0.5; its first moment over the window that
    follows each impulse is the delay, because the 4-point interpolator reproduces straight
    lines exactly (its taps sum to 1 and their first moment is the fractional position). */
struct DelayTrack
{
    std::vector<double> dly;
    std::vector<double> gain;
};

DelayTrack track_delays (const Signal& in, const Signal& out, int spacing, int count)
{
    DelayTrack t;
    for (int i = 0; i < count; ++i)
    {
        const int at = i * spacing;
        double s = 0;
        double m = 0;
        for (int k = 0; k < spacing; ++k)
        {
            const double w = 2 * (out[std::size_t (at + k)] - 0.5 * in[std::size_t (at + k)]);
            s += w;
            m += w * k;
        }
        t.gain.push_back (s);
        t.dly.push_back (m / s);
    }
    return t;
}

TEST (Flancho, DefaultsSweepLeftTwoToSixMsAndRightAQuarterPeriodAhead)
{
    constexpr double fs = 48000;
    constexpr int spacing = 2000; // 48 impulses over the 2 s period
    constexpr int count = 96;     // two periods
    EffectRig<Flancho> rig;
    rig.reset (fs);

    Signal in (std::size_t (spacing * count), 0.0f);
    for (int i = 0; i < count; ++i)
        in[std::size_t (i * spacing)] = 1;
    const auto out = rig.process ({in, Signal()}, int (in.size()));

    const DelayTrack l = track_delays (in, out[0], spacing, count);
    const DelayTrack r = track_delays (in, out[1], spacing, count);

    // The wet path has unity gain (one voice) but for the Doppler factor of the moving read
    // position, whose speed reaches depth x delay x 2 pi / period = 0.5 x 4 ms x pi / s =
    // 0.63 % (left). The delays reach within 4 x (1 - cos (pi / 48)) / 2 ms = 4e-3 ms of both
    // ends with 48 points per period.
    const double ms = fs / 1000;
    double l_lo = 1e9, l_hi = 0, r_lo = 1e9, r_hi = 0;
    for (int i = 0; i < count; ++i)
    {
        EXPECT_NEAR (l.gain[std::size_t (i)], 1, 0.0065);
        EXPECT_NEAR (r.gain[std::size_t (i)], 1, 0.0065);
        l_lo = std::min (l_lo, l.dly[std::size_t (i)]);
        l_hi = std::max (l_hi, l.dly[std::size_t (i)]);
        r_lo = std::min (r_lo, r.dly[std::size_t (i)]);
        r_hi = std::max (r_hi, r.dly[std::size_t (i)]);
    }
    const double tol = 0.01 * ms;
    EXPECT_NEAR (l_lo, 2 * ms, tol);
    EXPECT_NEAR (l_hi, 6 * ms, tol);
    EXPECT_NEAR (r_lo, 2.5 * ms, tol);
    EXPECT_NEAR (r_hi, 5.5 * ms, tol);

    // Fundamental of each delay track over the second period: right leads by 90 degrees.
    std::complex<double> fl, fr;
    for (int i = 48; i < 96; ++i)
    {
        const std::complex<double> e = std::polar (1.0, -2 * M_PI * i / 48.0);
        fl += l.dly[std::size_t (i)] * e;
        fr += r.dly[std::size_t (i)] * e;
    }
    EXPECT_NEAR (std::abs (fr) / std::abs (fl), 0.75, 0.01);
    const double lead = std::arg (fr / fl);
    EXPECT_NEAR (lead, M_PI / 2, 0.02);
}

TEST (Flancho, BothOutputsComeFromSourceZero)
{
    EffectRig<Flancho> rig;
    rig.reset (44100);
    const Signal a = mfx_test::make_noise (8192, 1);
    const Signal b = mfx_test::make_noise (8192, 2);
    const auto out_ab = rig.process ({a, b}, 8192);

    EffectRig<Flancho> ref;
    ref.reset (44100);
    const auto out_a0 = ref.process ({a, Signal()}, 8192);
    EXPECT_EQ (out_ab[0], out_a0[0]);
    EXPECT_EQ (out_ab[1], out_a0[1]);
    EXPECT_NE (out_ab[0], out_ab[1]); // the two records sweep differently
}

TEST (Flancho, MixZeroPassesSourceZeroAndSubNegatesTheWetSignal)
{
    const Signal a = mfx_test::make_noise (4096, 3);
    const Signal b = mfx_test::make_noise (4096, 4);

    EffectRig<Flancho> dry;
    dry.reset (48000);
    dry.queue_param_nat (FlanchoDesc::Param_MIX, 0);
    const auto out = dry.process ({a, b}, 4096);
    // The first block glides from the default mix; from the second on d = a + (b - a) 0 = a.
    for (std::size_t i = 64; i < 4096; ++i)
    {
        ASSERT_EQ (out[0][i], a[i]) << i;
        ASSERT_EQ (out[1][i], a[i]) << i;
    }

    Signal results[2][2];
    for (int sub = 0; sub < 2; ++sub)
    {
        EffectRig<Flancho> rig;
        rig.reset (48000);
        rig.queue_param_nat (FlanchoDesc::Param_MIX, 1);
        rig.queue_param_nat (FlanchoDesc::Param_MIX_MODE, sub);
        rig.queue_param_nat (FlanchoDesc::Param_FDBK, 0.5);
        const auto o = rig.process ({a, b}, 4096);
        results[sub][0] = o[0];
        results[sub][1] = o[1];
    }
    // At mix 1 the cross-fade gives a + (w - a): w up to one rounding of the sum of two values
    // of magnitude below 4, 2^-21 (the feedback loop holds the wet signal under 1 / (1 - 0.5)
    // x the input's bound of 1).
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 64; i < 4096; ++i)
            ASSERT_NEAR (results[1][c][i], -results[0][c][i], 1e-6) << c << " " << i;
}

struct VoiceGainCase
{
    int nbr_voices;
    double gain;
};

class FlanchoVoiceGain : public testing::TestWithParam<VoiceGainCase>
{
};

TEST_P (FlanchoVoiceGain, IsTheRootOfTwoOverVoicesPlusOne)
{
    EffectRig<Flancho> rig;
    rig.reset (48000);
    rig.queue_param_nat (FlanchoDesc::Param_NBR_VOICES, GetParam().nbr_voices);
    rig.run_silence (64);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (rig.fx->use_chn (c).get_nbr_voices(), GetParam().nbr_voices);
        EXPECT_NEAR (rig.fx->use_chn (c).get_voice_gain(), GetParam().gain, 5e-5);
    }
}

INSTANTIATE_TEST_SUITE_P (OneToFour, FlanchoVoiceGain,
                          testing::Values (VoiceGainCase{1, 1}, VoiceGainCase{2, 0.8165},
                                           VoiceGainCase{3, 0.7071}, VoiceGainCase{4, 0.6325}));

TEST (Flancho, VoicesJoinInStepWithVoiceZero)
{
    EffectRig<Flancho> rig;
    rig.reset (48000);
    rig.queue_param_nat (FlanchoDesc::Param_SPEED, 3.7);
    rig.run_silence (64 * 37); // voice 0 somewhere inside its period
    rig.queue_param_nat (FlanchoDesc::Param_NBR_VOICES, 3);
    rig.run_silence (64 * 5);
    for (int c = 0; c < 2; ++c)
    {
        const auto& chn = rig.fx->use_chn (c);
        const double p0 = chn.use_voice (0).lfo.get_phase();
        // All voices tick the same spans: the offsets stay as they were set, up to the
        // rounding of a few hundred phase steps in double precision.
        EXPECT_NEAR (phase_dist (chn.use_voice (1).lfo.get_phase() - p0, 0.428571), 0, 1e-6);
        EXPECT_NEAR (phase_dist (chn.use_voice (2).lfo.get_phase() - p0, 0.020408), 0, 1e-6);
    }
}

TEST (Flancho, PhaseSetOneIsHeldBelowAFullPeriod)
{
    EffectRig<Flancho> rig;
    rig.reset (48000);
    rig.queue_param_nat (FlanchoDesc::Param_SPEED, 0.01);
    rig.queue_param_nat (FlanchoDesc::Param_PHASE_SET, 1);
    rig.run_silence (64);
    // Set to 0.999 (left) and 0.249 (right, a quarter ahead), then one block of 64 samples at
    // 0.01 Hz: 64 / 4.8e6 = 1.3e-5 periods later.
    EXPECT_NEAR (rig.fx->use_chn (0).use_voice (0).lfo.get_phase(), 0.999, 2e-5);
    EXPECT_NEAR (rig.fx->use_chn (1).use_voice (0).lfo.get_phase(), 0.249, 2e-5);
}

TEST (Flancho, LfoTickLengthFollowsTheSpeed)
{
    EffectRig<Flancho> rig;
    rig.reset (48000);
    rig.queue_param_nat (FlanchoDesc::Param_SPEED, 1000);
    rig.run_silence (64);
    EXPECT_EQ (rig.fx->use_chn (0).get_tick_len(), 2);
    rig.queue_param_nat (FlanchoDesc::Param_SPEED, 0.01);
    rig.run_silence (64);
    EXPECT_EQ (rig.fx->use_chn (0).get_tick_len(), 256);
}

class FlanchoShortestDelay : public testing::TestWithParam<double>
{
};

TEST_P (FlanchoShortestDelay, RunsInOneSampleChunks)
{
    const double fs = GetParam();
    EffectRig<Flancho> rig;
    rig.reset (fs);
    rig.queue_param_nat (FlanchoDesc::Param_DELAY, 0.0002);
    rig.queue_param_nat (FlanchoDesc::Param_DEPTH, 1);
    rig.queue_param_nat (FlanchoDesc::Param_FDBK, 0.9);
    rig.queue_param_nat (FlanchoDesc::Param_SPEED, 5);
    const Signal a = mfx_test::make_noise (int (fs / 2), 5);
    const auto out = rig.process ({a, a}, int (a.size()));
    EXPECT_EQ (rig.fx->use_chn (0).get_max_chunk_len(), 1);
    for (const auto& o : out)
        for (float v : o)
            ASSERT_TRUE (std::isfinite (v));
}

INSTANTIATE_TEST_SUITE_P (Rates, FlanchoShortestDelay,
                          testing::Values (44100.0, 47999.0, 48000.0, 176000.0));

TEST (Flancho, SwitchingOversamplingAllocatesNothing)
{
    EffectRig<Flancho> rig;
    rig.reset (96000);
    const Signal a = mfx_test::make_noise (4096, 6);
    rig.queue_param_nat (FlanchoDesc::Param_NBR_VOICES, 4);
    rig.queue_param_nat (FlanchoDesc::Param_DELAY, 0.04);
    rig.queue_param_nat (FlanchoDesc::Param_DEPTH, 1);
    rig.process ({a, a}, 4096);
    for (int on : {1, 0, 1})
    {
        rig.queue_param_nat (FlanchoDesc::Param_OVRSPL, on);
        const auto out = rig.process ({a, a}, 4096);
        EXPECT_EQ (rig.fx->is_oversampling(), on == 1);
        EXPECT_DOUBLE_EQ (rig.fx->use_chn (0).get_sample_freq(), 96000.0 * (on ? 4 : 1));
        for (float v : out[0])
            ASSERT_TRUE (std::isfinite (v));
    }
    rig.queue_clear();
    rig.process ({a, a}, 256);
    EXPECT_EQ (rig.alloc_count, 0);
}

TEST (Flancho, OversampledOutputFollowsTheBaseRateOutput)
{
    // A slow, mild chorus of a 500 Hz sine at x1 and x4: the half-band filters pass 500 Hz
    // nearly unchanged, so both outputs carry about the same level.
    constexpr double fs = 48000;
    const double f = mfx_test::snap_to_bin (500, fs, 4800);
    const Signal s = mfx_test::make_sine (f, fs, 48000, 0.5);
    double level[2] = {};
    for (int on = 0; on < 2; ++on)
    {
        EffectRig<Flancho> rig;
        rig.reset (fs);
        rig.queue_param_nat (FlanchoDesc::Param_MIX, 0);
        rig.queue_param_nat (FlanchoDesc::Param_OVRSPL, on);
        const auto out = rig.process ({s}, 48000);
        level[on] = std::abs (mfx_test::dft_bin (out[0], 43200, 4800, f, fs));
    }
    // Dry only: the x4 path's cross-fade passes the upsampled input and the pair of
    // half-band filters is flat within 0.1 dB at 500 Hz.
    EXPECT_NEAR (level[0], 0.5, 1e-4);
    EXPECT_NEAR (level[1], 0.5, 0.006);
}

} // namespace
} // namespace flancho_test
