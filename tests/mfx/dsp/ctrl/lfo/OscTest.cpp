/*
 * Unit tests for the LFO building blocks: the sine approximation, phase distortion, the chaos
 * phase generator, each waveform oscillator, and the filtered noise. Tests that reach into public
 * fields such as seed, interval, count and alpha check the internal state directly, not only the
 * output.
 */
#include "mfx/dsp/ctrl/lfo/ChaosPhaseGen.h"
#include "mfx/dsp/ctrl/lfo/OscNPhase.h"
#include "mfx/dsp/ctrl/lfo/OscNoiseFlt.h"
#include "mfx/dsp/ctrl/lfo/OscPhaseGenBase.h"
#include "mfx/dsp/ctrl/lfo/PhaseDist.h"
#include "mfx/dsp/ctrl/lfo/sine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace osc_test
{
namespace
{

using namespace mfx::dsp::ctrl;

TEST (LfoSine, ExactAtQuartersAndCloseElsewhere)
{
    EXPECT_EQ (lfo::sine (0.0f), 0.0f);
    EXPECT_EQ (lfo::sine (0.25f), 1.0f);
    EXPECT_EQ (lfo::sine (0.5f), 0.0f);
    EXPECT_EQ (lfo::sine (0.75f), -1.0f);
    // The loop includes both ends of the cycle, p = 0 and p = 1.
    for (int i = 0; i <= 1000; ++i)
    {
        const double p = i / 1000.0;
        ASSERT_NEAR (lfo::sine (float (p)), std::sin (2 * M_PI * p), 1e-3) << p;
    }
}

TEST (PhaseDist, PointMovesToHalfEndsStay)
{
    lfo::PhaseDist pd;
    for (double point : {0.5, 0.50004, 0.49996})
    {
        pd.set_point (point);
        // Points within 4e-5 of a half count as a half, so the phase passes through unchanged, bit
        // for bit.
        EXPECT_EQ (pd.process (0.3), 0.3) << point;
    }
    pd.set_point (0.25);
    // The distortion point itself maps to a half, while the cycle's ends stay fixed.
    EXPECT_DOUBLE_EQ (pd.process (0.25), 0.5);
    EXPECT_DOUBLE_EQ (pd.process (0.0), 0.0);
    EXPECT_NEAR (pd.process (0.999999), 0.999999, 1e-6);
    // Both extreme points still give finite results: point 0 sends phase 0 to a half, and point 1
    // sends a half to a quarter.
    pd.set_point (0.0);
    EXPECT_DOUBLE_EQ (pd.process (0.0), 0.5);
    pd.set_point (1.0);
    EXPECT_DOUBLE_EQ (pd.process (0.5), 0.25);
}

TEST (ChaosPhaseGen, NoChaosDrawsNothing)
{
    lfo::ChaosPhaseGen g;
    g.set_sample_freq (44100);
    g.set_period (0.01);
    g.set_chaos (0);
    for (int i = 0; i < 1000; ++i)
    {
        g.tick (37);
        // With no chaos, the effective phase is the inner generator's phase, and the seed never
        // advances from 1.
        ASSERT_EQ (g.get_phase(), g.phase_gen.phase);
    }
    EXPECT_EQ (g.seed, 1u);
}

TEST (ChaosPhaseGen, FirstEventAfterTwoThirdsOfAPeriod)
{
    lfo::ChaosPhaseGen g;
    g.set_sample_freq (44100);
    g.set_period (0.01); // 441 samples: the pause is 294
    g.set_chaos (1);
    EXPECT_EQ (g.amount, 256);
    EXPECT_EQ (g.interval, 294);
    // Ticking one sample at a time, ticks 1 to 293 stay quiet. The 294th starts the first event
    // and draws from the generator.
    for (int i = 1; i < 294; ++i)
    {
        g.tick (1);
        ASSERT_FALSE (g.active) << i;
    }
    g.tick (1);
    EXPECT_TRUE (g.active);
    EXPECT_NE (g.seed, 1u);
    // Events keep the effective phase inside [0, 1).
    for (int i = 0; i < 20000; ++i)
    {
        // Seven-sample blocks over 140000 samples, with events repeating throughout.
        g.tick (7);
        const double p = g.get_phase();
        ASSERT_GE (p, 0.0);
        ASSERT_LT (p, 1.0);
    }
}

// One row per waveform check: a factory, the sign-inversion and unipolar flags, the phase to set,
// and the value expected there.
struct WaveCase
{
    const char* name;
    lfo::OscInterface* (*make)();
    bool inv;
    bool unipolar;
    double phase;
    double expected;
};

// Each instantiation is a plain function that fits WaveCase::make. The test takes ownership of the
// result through a unique_ptr.
template <class T> lfo::OscInterface* make_osc()
{
    return new T;
}

class LfoWave : public testing::TestWithParam<WaveCase>
{
};

TEST_P (LfoWave, ValueAtPhase)
{
    const WaveCase c = GetParam();
    std::unique_ptr<lfo::OscInterface> osc (c.make());
    osc->set_sign (c.inv);
    osc->set_polarity (c.unipolar);
    osc->set_phase (c.phase);
    // The sine and parabola pass through float; the others are exact.
    EXPECT_NEAR (osc->get_val(), c.expected, 1e-6) << c.name;
}

// For example, "saw inv uni" at phase 0.25: the saw is -1 + 2 x 0.25 = -0.5, inverted it is 0.5,
// and unipolar (v + 1) / 2 gives the expected 0.75.
INSTANTIATE_TEST_SUITE_P (
    Waves, LfoWave,
    testing::Values (WaveCase{"sine", make_osc<lfo::OscSine>, false, false, 0.25, 1.0},
                     WaveCase{"sine unipolar", make_osc<lfo::OscSine>, false, true, 0.75, 0.0},
                     WaveCase{"tri start", make_osc<lfo::OscTri>, false, false, 0.0, -1.0},
                     WaveCase{"tri peak", make_osc<lfo::OscTri>, false, false, 0.5, 1.0},
                     WaveCase{"tri inv uni", make_osc<lfo::OscTri>, true, true, 0.0, 1.0},
                     WaveCase{"square low", make_osc<lfo::OscSquare>, false, false, 0.2, -1.0},
                     WaveCase{"square uni", make_osc<lfo::OscSquare>, false, true, 0.2, 0.0},
                     WaveCase{"square inv", make_osc<lfo::OscSquare>, true, false, 0.7, -1.0},
                     WaveCase{"square inv uni", make_osc<lfo::OscSquare>, true, true, 0.2, 1.0},
                     WaveCase{"saw", make_osc<lfo::OscSaw>, false, false, 0.75, 0.5},
                     WaveCase{"saw inv uni", make_osc<lfo::OscSaw>, true, true, 0.25, 0.75},
                     WaveCase{"parabola", make_osc<lfo::OscParabola>, false, false, 0.5, 1.0},
                     WaveCase{"parabola end", make_osc<lfo::OscParabola>, false, false, 0.0, -1.0},
                     WaveCase{"varislope", make_osc<lfo::OscVariSlope>, false, false, 0.25, -0.5}));

TEST (OscVariSlope, FallThenRise)
{
    lfo::OscVariSlope osc;
    EXPECT_TRUE (osc.is_using_variation (1));
    EXPECT_FALSE (osc.is_using_variation (2));
    // With this setting the wave falls from 1 at phase 0 to -1 at 0.25. It then rises over the
    // remaining 0.75 and crosses 0 halfway up, at 0.25 + 0.375 = 0.625.
    osc.set_variation (0, 0.25);
    osc.set_phase (0.0);
    EXPECT_DOUBLE_EQ (osc.get_val(), 1.0);
    osc.set_phase (0.25);
    EXPECT_DOUBLE_EQ (osc.get_val(), -1.0);
    osc.set_phase (0.625);
    EXPECT_NEAR (osc.get_val(), 0.0, 1e-12);
}

TEST (OscNPhase, PhaseCount)
{
    lfo::OscNPhase n;
    // Variation 1 sets the phase count from 2 at 0 up to 8 at 1, with spacing 1 / 8 = 0.125. When
    // constructed with true, the count stays at 2 and the spacing takes the variation value
    // directly.
    n.set_variation (1, 0.0);
    EXPECT_EQ (n.count, 2);
    n.set_variation (1, 1.0);
    EXPECT_EQ (n.count, 8);
    EXPECT_DOUBLE_EQ (n.spacing, 0.125);
    lfo::OscNPhase two (true);
    two.set_variation (1, 0.3);
    EXPECT_EQ (two.count, 2);
    EXPECT_DOUBLE_EQ (two.spacing, 0.3);
    // var[0] = 0.5: 2^4 = 16 exactly by the approximation (f = 0).
    n.set_variation (0, 0.5);
    EXPECT_EQ (n.speed, 16.0f);
    n.set_phase (0.25);
    EXPECT_DOUBLE_EQ (n.get_phase(), 0.25);
}

// A sample rate and the draw interval, in samples, expected at a half-second period there.
struct NoiseCase
{
    double fs;
    int interval;
};

class OscNoise : public testing::TestWithParam<NoiseCase>
{
};

TEST_P (OscNoise, DrawsEveryIntervalAndRepeatsAfterClear)
{
    const NoiseCase c = GetParam();
    lfo::OscNoiseFlt<2> osc;
    osc.set_sample_freq (c.fs);
    osc.set_period (0.5);
    EXPECT_EQ (osc.interval, c.interval);

    std::vector<double> first;
    double prev = osc.get_val();
    int last_change = 0;
    // Across 50 intervals, every change of output must come exactly one interval after the
    // previous one, and the last change must fall on the final sample.
    for (int i = 1; i <= c.interval * 50; ++i)
    {
        osc.tick (1);
        const double v = osc.get_val();
        if (v != prev)
        {
            ASSERT_EQ (i - last_change, c.interval) << "sample " << i;
            last_change = i;
        }
        prev = v;
        first.push_back (v);
    }
    EXPECT_EQ (last_change, c.interval * 50);

    // Clearing restarts the random sequence, so the same values come out again sample for sample.
    osc.clear_buffers();
    for (size_t i = 0; i < first.size(); ++i)
    {
        osc.tick (1);
        ASSERT_EQ (osc.get_val(), first[i]) << i;
    }
}

// 44.1 and 48 kHz share an interval of 64, and 96 kHz doubles it to 128.
INSTANTIATE_TEST_SUITE_P (Rates, OscNoise,
                          testing::Values (NoiseCase{44100, 64}, NoiseCase{48000, 64},
                                           NoiseCase{96000, 128}));

// The one-pole coefficient at the slowest LFO periods: with 2 - cos (2 pi f / u) in float it
// rounded to 0 below f / u of about 5e-5 (0.035 Hz at 44.1 kHz), and the noise stood still.
TEST (OscNoise, SlowPeriodsStillMove)
{
    for (double fs : {44100.0, 192000.0})
    {
        for (double period : {20.0, 100.0})
        {
            lfo::OscNoiseFlt<2> osc;
            osc.set_sample_freq (fs);
            osc.set_period (period);
            // alpha = sqrt (d (d + 2)) - d with d = 1 - cos (2 pi f / u): the effect's sine
            // polynomial is within 1 % of the cosine's distance from 1 here, which moves alpha
            // by half that.
            const double u = fs / osc.interval;
            // u is the rate at which the noise filter updates, and for small d alpha is close to
            // sqrt (2 d).
            const double d = 1 - std::cos (2 * M_PI / (period * u));
            const double expected = std::sqrt (d * (d + 2)) - d;
            EXPECT_NEAR (osc.alpha, expected, expected * 0.01) << fs << " " << period;

            // A tenth of a period later the filtered noise has left its start.
            osc.tick (int (period * fs * 0.1));
            EXPECT_NE (osc.get_val(), 0.0) << fs << " " << period;
        }
    }
}

TEST (OscNoise, OneStageAlsoRepeats)
{
    // A single stage, at the default rate and period, must also replay its 100 blocks exactly
    // after a clear.
    lfo::OscNoiseFlt<1> osc;
    std::vector<double> v;
    for (int i = 0; i < 100; ++i)
    {
        osc.tick (64);
        v.push_back (osc.get_val());
    }
    osc.clear_buffers();
    for (int i = 0; i < 100; ++i)
    {
        osc.tick (64);
        ASSERT_EQ (osc.get_val(), v[size_t (i)]);
    }
}

} // namespace
} // namespace osc_test
