#include "../EffectRig.h"
#include "mfx/dsp/iir/HalfBandTables.h"
#include "mfx/pi/dist2/BandSplitter.h"
#include "mfx/pi/dist2/Disto2x.h"
#include "mfx/pi/dist2/TransientDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace disto2x_test
{
namespace
{

using mfx::pi::dist2::BandSplitter;
using mfx::pi::dist2::Disto2x;
using mfx::pi::dist2::Disto2xDesc;
using mfx::pi::dist2::TransientDetector;
using mfx_test::EffectRig;
using mfx_test::Signal;

double rms (const Signal& x, std::size_t from)
{
    double s = 0;
    for (std::size_t i = from; i < x.size(); ++i)
        s += double (x[i]) * x[i];
    return std::sqrt (s / double (x.size() - from));
}

double peak (const Signal& x)
{
    double p = 0;
    for (float v : x)
        p = std::max (p, double (std::abs (v)));
    return p;
}

TEST (Disto2x, ReportsTheStagesDelayAtEveryReset)
{
    EffectRig<Disto2x> rig;
    EXPECT_EQ (rig.reset (44100), 8);
    EXPECT_EQ (rig.reset (48000), 8);
    const double d96 = 2 * mfx::dsp::iir::use_half_band_light().get_round_trip_delay (1000, 96000);
    EXPECT_EQ (rig.reset (96000), int (std::lround (d96)));
    EXPECT_EQ (rig.reset (44100), 8);
}

// Bursts of noise over a quiet sine: plenty of attacks and sustain for the detector.
Signal make_bursts (int len, float amp)
{
    Signal x = mfx_test::make_noise (len, 11, amp);
    for (int i = 0; i < len; ++i)
        x[std::size_t (i)] *= float (std::exp (-double (i % 4410) / 300.0));
    return x;
}

Signal add (const Signal& a, const Signal& b)
{
    Signal s (a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        s[i] = a[i] + b[i];
    return s;
}

// Both stages hard-clip, far below the clip: the whole effect is linear unless the transient
// shaper acts, and a linear effect adds up: fx (a + b) = fx (a) + fx (b).
Signal run_linear (const Signal& in, double attack_gain)
{
    EffectRig<Disto2x> rig (1, 1);
    rig.reset (44100);
    rig.queue_param_nat (Disto2xDesc::Param_S1_TYPE, 6);
    rig.queue_param_nat (Disto2xDesc::Param_S2_TYPE, 6);
    rig.queue_param_nat (Disto2xDesc::Param_ATK_GAIN, attack_gain);
    rig.queue_clear();
    rig.run_block (0);
    return rig.process ({in}, int (in.size()))[0];
}

TEST (Disto2x, UnitAttackAndSustainGainsLeaveTheDetectorWithoutEffect)
{
    const int len = 44100;
    const Signal a = make_bursts (len, 0.03f);
    const Signal b = mfx_test::make_sine (220, 44100, len, 0.02);
    const Signal ab = add (a, b);

    // The differences are float roundings of a linear chain of filters, of the order of 1e-7
    // of the peak per stage; a transient gain of a few percent would show as 1e-2 of the peak.
    const Signal sum = add (run_linear (a, 1), run_linear (b, 1));
    const Signal both = run_linear (ab, 1);
    double err = 0;
    for (std::size_t i = 0; i < both.size(); ++i)
        err = std::max (err, double (std::abs (both[i] - sum[i])));
    EXPECT_LT (err, 1e-4 * peak (both));

    // The same check fails once the attacks are boosted.
    const Signal sum4 = add (run_linear (a, 4), run_linear (b, 4));
    const Signal both4 = run_linear (ab, 4);
    double err4 = 0;
    for (std::size_t i = 0; i < both4.size(); ++i)
        err4 = std::max (err4, double (std::abs (both4[i] - sum4[i])));
    EXPECT_GT (err4, 1e-2 * peak (both4));
}

TEST (Disto2x, LowBandMixOfOneOutputsTheLowBandOnly)
{
    EffectRig<Disto2x> rig (2, 2);
    rig.reset (44100);
    rig.queue_param_nat (Disto2xDesc::Param_LB_MIX, 1);
    rig.queue_param_nat (Disto2xDesc::Param_S1_GAIN, 100);
    rig.run_silence (4096); // past the ramp
    rig.queue_clear();
    rig.run_block (0);

    const int len = 8192;
    const Signal l = mfx_test::make_noise (len, 1);
    const Signal r = mfx_test::make_noise (len, 2);
    const auto out = rig.process ({l, r}, len, 37);

    const float xover =
        float (rig.fx->use_desc()
                   .use_desc_set()
                   .get_param_info (0, Disto2xDesc::Param_XOVER_FREQ)
                   .conv_nrm_to_nat (rig.to_nrm (Disto2xDesc::Param_XOVER_FREQ, 30)));
    // Same splitter, same input: only the crossfade's rounding (an ulp of the larger band,
    // below 1e-6 for these levels) and an s-curve end that might miss 1 by an ulp remain.
    for (int c = 0; c < 2; ++c)
    {
        BandSplitter bs;
        bs.set_sample_freq (44100);
        bs.set_split_freq (xover);
        const Signal& in = (c == 0) ? l : r;
        Signal low (std::size_t (len), 0.0f);
        Signal high (std::size_t (len), 0.0f);
        bs.process_block (low.data(), high.data(), in.data(), len);
        for (int i = 0; i < len; ++i)
            ASSERT_NEAR (out[std::size_t (c)][std::size_t (i)], low[std::size_t (i)], 1e-5)
                << "channel " << c << " sample " << i;
    }
}

TEST (Disto2x, DensityOneNeverRunsTheFollowers)
{
    EffectRig<Disto2x> rig;
    rig.reset (48000);
    rig.queue_param_nat (Disto2xDesc::Param_S1_GAIN, 1000);
    const int len = 48000;
    rig.process ({mfx_test::make_noise (len, 3), mfx_test::make_noise (len, 4)}, len);
    EXPECT_EQ (rig.fx->get_env_in(), 0.0f);
    EXPECT_EQ (rig.fx->get_env_out(), 0.0f);
    EXPECT_EQ (rig.fx->get_density_gain(), 1.0f);
}

TEST (Disto2x, DensityZeroPullsTheLevelBackButNeverBeyondTwiceTheOutputRms)
{
    const int len = 48000;
    const Signal l = mfx_test::make_noise (len, 3, 0.01f);
    const Signal r = mfx_test::make_noise (len, 4, 0.01f);

    auto run = [&] (double density)
    {
        EffectRig<Disto2x> rig;
        rig.reset (48000);
        rig.queue_param_nat (Disto2xDesc::Param_S1_GAIN, 1000);
        rig.queue_param_nat (Disto2xDesc::Param_DENSITY, density);
        rig.queue_clear();
        rig.run_block (0);
        std::vector<Signal> out (2, Signal (std::size_t (len), 0.0f));
        for (int pos = 0; pos < len; pos += 64)
        {
            const auto o = rig.process ({Signal (l.begin() + pos, l.begin() + pos + 64),
                                         Signal (r.begin() + pos, r.begin() + pos + 64)},
                                        64);
            for (int c = 0; c < 2; ++c)
                std::copy (o[std::size_t (c)].begin(), o[std::size_t (c)].end(),
                           out[std::size_t (c)].begin() + pos);
            const float g = rig.fx->get_density_gain();
            EXPECT_LE (g, 1.0f);
            if (density < 1)
                EXPECT_LE (g, 2 / std::sqrt (rig.fx->get_env_out()));
        }
        return out;
    };

    const double in_rms = rms (l, 24000);
    const auto loud = run (1);
    const auto dense = run (0);
    // At density 1 the stage raises the level some 30 times; at 0 the output follows the
    // input's level. The followers see mean squares through different time constants, so
    // the match is loose: within a factor of 2.
    EXPECT_GT (rms (loud[0], 24000), 10 * in_rms);
    EXPECT_GT (rms (dense[0], 24000), 0.5 * in_rms);
    EXPECT_LT (rms (dense[0], 24000), 2 * in_rms);
}

TEST (Disto2x, SilenceKeepsTheDensityGainFinite)
{
    EffectRig<Disto2x> rig;
    rig.reset (44100);
    rig.queue_param_nat (Disto2xDesc::Param_DENSITY, 0);
    rig.queue_param_nat (Disto2xDesc::Param_THRESHOLD, 0.5);
    rig.run_silence (8192);
    EXPECT_TRUE (std::isfinite (rig.fx->get_density_gain()));
    const auto out = rig.process ({}, 256);
    for (float v : out[0])
        ASSERT_TRUE (std::isfinite (v));
}

TEST (Disto2x, OneChannelIsCopiedToTheSecondDestination)
{
    EffectRig<Disto2x> rig (1, 2);
    rig.reset (44100);
    const int len = 4096;
    const auto out = rig.process ({mfx_test::make_noise (len, 8)}, len, 64, 7.0f);
    EXPECT_EQ (out[1], out[0]);
    EXPECT_NE (out[0], Signal (std::size_t (len), 7.0f));
}

// The detector rectifies: one channel is followed through |x|, and two channels through the
// mean of their magnitudes, so a copy or a negated copy changes nothing.
TEST (TransientDetector, FollowsTheMagnitude)
{
    const int len = 4410;
    const Signal x = make_bursts (len, 0.5f);
    Signal neg (x.size());
    std::transform (x.begin(), x.end(), neg.begin(), [] (float v) { return -v; });

    auto run = [&] (std::vector<const float*> chn)
    {
        TransientDetector d;
        d.reset (44100, 64);
        std::vector<float> atk (std::size_t (len), 0.0f);
        std::vector<float> sus (std::size_t (len), 0.0f);
        for (int pos = 0; pos < len; pos += 64)
        {
            const int n = std::min (64, len - pos);
            std::vector<const float*> p;
            for (const float* c : chn)
                p.push_back (c + pos);
            d.process_block (atk.data() + pos, sus.data() + pos, p.data(), int (p.size()), n);
        }
        atk.insert (atk.end(), sus.begin(), sus.end());
        return atk;
    };

    const std::vector<float> one = run ({x.data()});
    EXPECT_EQ (run ({neg.data()}), one);
    EXPECT_EQ (run ({x.data(), x.data()}), one);
    EXPECT_EQ (run ({x.data(), neg.data()}), one);
    // It does see the bursts: attacks at their starts, sustain in their tails.
    EXPECT_GT (*std::max_element (one.begin(), one.begin() + len), 1.0f);
    EXPECT_GT (*std::max_element (one.begin() + len, one.end()), 0.05f);
}

TEST (Disto2x, EveryTypePairStaysFiniteWithoutAllocating)
{
    for (double fs : {44100.0, 96000.0})
    {
        EffectRig<Disto2x> rig;
        rig.reset (fs);
        rig.queue_param_nat (Disto2xDesc::Param_DENSITY, 0.5);
        rig.queue_param_nat (Disto2xDesc::Param_ATK_GAIN, 16);
        rig.queue_param_nat (Disto2xDesc::Param_SUS_GAIN, 0.0625);
        for (int t = 0; t < 30; ++t)
        {
            rig.queue_param_nat (Disto2xDesc::Param_S1_TYPE, t);
            rig.queue_param_nat (Disto2xDesc::Param_S2_TYPE, 29 - t);
            rig.queue_param_nat (Disto2xDesc::Param_S1_GAIN, (t % 2 == 0) ? 1000 : 0.1);
            rig.queue_param_nat (Disto2xDesc::Param_S2_BIAS, (t % 3) - 1);
            const auto out = rig.process (
                {mfx_test::make_noise (2048, unsigned (t)), mfx_test::make_noise (2048, 99)}, 2048,
                61);
            for (const Signal& s : out)
                for (float v : s)
                    ASSERT_TRUE (std::isfinite (v)) << "types " << t << ", " << 29 - t;
        }
        EXPECT_EQ (rig.alloc_count, 0);
    }
}

} // namespace

namespace
{

// The lowest crossover at high rates: both all-pass paths keep their poles inside the unit
// circle, so the bands of an impulse die away.
TEST (BandSplitter, LowestCrossoverStaysStableAtHighRates)
{
    for (float fs : {96000.0f, 192000.0f})
    {
        BandSplitter bs;
        bs.set_sample_freq (fs);
        bs.set_split_freq (5);
        const int len = int (fs) * 4;
        Signal x (std::size_t (len), 0.0f);
        x[0] = 1;
        Signal low (std::size_t (len), 0.0f);
        Signal high (std::size_t (len), 0.0f);
        bs.process_block (low.data(), high.data(), x.data(), len);
        double tail = 0;
        for (int i = len / 2; i < len; ++i)
            tail = std::max ({tail, double (std::abs (low[std::size_t (i)])),
                              double (std::abs (high[std::size_t (i)]))});
        EXPECT_LT (tail, 0.01) << fs;
    }
}

} // namespace
} // namespace disto2x_test
