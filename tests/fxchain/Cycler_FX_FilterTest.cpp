#include "fxchain/Cycler_FX_Filter.h"

#include "support/FxTestSlices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace cycler_fx_filter_test
{
namespace
{
using FxTestSlices::constant;
using FxTestSlices::sine;
using FxTestSlices::Slice;

// The update's polynomial for 2 sin (pi c / fs), written out again from its definition.
float expectedCoefficient (float cutoff, float rate)
{
    const float x = 3.141f * std::min (cutoff / rate, 0.25f);
    return 2.0f * x * (1.0f + x * x * (0.00761f * x * x - 0.16605f));
}

struct Knobs
{
    float cutoff = 0.5f, resonance = 0.5f, type = 0.0f, lr = 0.5f, dryWet = 1.0f;
};

void runSlice (Cycler_FX_Filter& filter, Slice& left, Slice& right, const Knobs& k, bool on = true)
{
    const auto cutoff = constant (k.cutoff), resonance = constant (k.resonance),
               type = constant (k.type), lr = constant (k.lr), dryWet = constant (k.dryWet);
    filter.process (left.data(), right.data(), cutoff.data(), 0, resonance.data(), type.data(), 0,
                    lr.data(), 0, dryWet.data(), 0, on, 64);
}
} // namespace

struct CutoffCase
{
    float cutoff, lr;
    double rate;
    float requestedLeft, clampedLeft, requestedRight, clampedRight;
};

class FilterCutoff : public testing::TestWithParam<CutoffCase>
{
};

TEST_P (FilterCutoff, KnobToHz)
{
    const auto c = GetParam();
    Cycler_FX_Filter filter (c.rate);
    Knobs k;
    k.cutoff = c.cutoff;
    k.lr = c.lr;
    auto l = sine (0.1f), r = sine (0.2f);
    runSlice (filter, l, r, k);

    // knob x 2891 + 9 in single precision: a few ulp of 2900 at most.
    const float tol = 1e-3f;
    EXPECT_NEAR (filter.getLeftFilter().getRequestedCutoff(), c.requestedLeft, tol);
    EXPECT_NEAR (filter.getLeftFilter().getClampedCutoff(), c.clampedLeft, tol);
    EXPECT_NEAR (filter.getRightFilter().getRequestedCutoff(), c.requestedRight, tol);
    EXPECT_NEAR (filter.getRightFilter().getClampedCutoff(), c.clampedRight, tol);
}

// Knob 0 asks for 9 Hz and runs at the 41 Hz floor; knob 1 asks for 2900 Hz, below 0.2 x rate
// at every rate the processor runs. "L/R" 0 moves the left cutoff up and the right one down by
// half the knob range, the right one to the 1e-4 floor.
INSTANTIATE_TEST_SUITE_P (
    Filter, FilterCutoff,
    testing::Values (CutoffCase{0.0f, 0.5f, 44100.0, 9.0f, 41.0f, 9.0f, 41.0f},
                     CutoffCase{1.0f, 0.5f, 44100.0, 2900.0f, 2900.0f, 2900.0f, 2900.0f},
                     CutoffCase{1.0f, 0.5f, 96000.0, 2900.0f, 2900.0f, 2900.0f, 2900.0f},
                     CutoffCase{0.5f, 0.0f, 48000.0, 2900.0f, 2900.0f, 9.2891f, 41.0f}));

struct ResonanceCase
{
    float knob, damping;
};

class FilterResonance : public testing::TestWithParam<ResonanceCase>
{
};

TEST_P (FilterResonance, Damping)
{
    const auto c = GetParam();
    Cycler_FX_Filter filter (44100.0);
    Knobs k;
    k.cutoff = 0.0f; // 41 Hz: the damping's 2/f - f/2 limit lies far above 2
    k.resonance = c.knob;
    auto l = sine (0.1f), r = sine (0.2f);
    runSlice (filter, l, r, k);
    // 2 (1 - r^0.25) through libm's powf (within a few ulp of a value near 1), doubled: well
    // inside 1e-5.
    EXPECT_NEAR (filter.getLeftFilter().getDamping(), c.damping, 1e-5f);
    EXPECT_NEAR (filter.getRightFilter().getDamping(), c.damping, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P (Filter, FilterResonance,
                          // 2 (1 - 0.95^0.25) = 0.0254829, "about 0.0255".
                          testing::Values (ResonanceCase{0.0f, 1.8f},
                                           ResonanceCase{1.0f, 0.0254829f},
                                           ResonanceCase{2.0f, 0.0254829f}));

TEST (Filter, ConstructionSetsTheFiltersUpAtTheirFloor)
{
    Cycler_FX_Filter filter (44100.0);
    const auto& f = filter.getLeftFilter();
    EXPECT_EQ (f.getClampedCutoff(), 41.0f);
    EXPECT_EQ (f.getDamping(), 2.0f);
    EXPECT_EQ (f.getOversampling(), 1);
    EXPECT_EQ (filter.getFadeGain(), 0.0f);
}

TEST (Filter, DryWetZeroUnmodulatedGivesTheInputExactly)
{
    Cycler_FX_Filter filter (44100.0);
    Knobs k;
    k.dryWet = 0.0f;
    k.resonance = 1.0f;
    for (int n = 0; n < 3; ++n)
    {
        auto l = sine (0.3f), r = sine (0.7f);
        const auto inL = l, inR = r;
        runSlice (filter, l, r, k);
        EXPECT_EQ (l, inL);
        EXPECT_EQ (r, inR);
    }
    EXPECT_EQ (filter.getFadeGain(), 0.0f); // the fade does not move either
}

TEST (Filter, FadesInOver200SamplesAndOutAgain)
{
    Cycler_FX_Filter filter (44100.0);
    Knobs k;
    auto l = sine (0.3f), r = sine (0.7f);
    runSlice (filter, l, r, k);
    // From 0.005, one step per sample.
    EXPECT_NEAR (filter.getFadeGain(), 0.005f * 65.0f, 1e-5f);
    for (int n = 0; n < 3; ++n)
        runSlice (filter, l, r, k);
    EXPECT_EQ (filter.getFadeGain(), 1.0f);

    for (int n = 0; n < 4; ++n)
        runSlice (filter, l, r, k, false);
    EXPECT_EQ (filter.getFadeGain(), 0.0f);
    auto quietL = sine (0.3f), quietR = sine (0.7f);
    const auto inL = quietL;
    runSlice (filter, quietL, quietR, k, false);
    EXPECT_EQ (quietL, inL);
}

TEST (Filter, TypeQuarterIsHalfLowPassHalfBandPass)
{
    StateVariableFilter blended, twin;
    blended.setParameters (1000.0f, 0.5f, 44100.0f);
    twin.setParameters (1000.0f, 0.5f, 44100.0f);

    auto samples = sine (0.2f);
    const auto input = samples;
    const float cutoff = 1000.0f, type = 0.25f, mix = 1.0f;
    blended.processBlock (samples.data(), &cutoff, 0, &type, 0, &mix, 0, 0.5f, 44100.0f, 64);

    for (size_t i = 0; i < 64; ++i)
    {
        twin.tick (input[i]);
        // Same steps on the same numbers; the tolerance only allows for contracted
        // multiply-adds in the weighting (a few ulp of values below 2).
        EXPECT_NEAR (samples[i], 0.5f * twin.getLow() + 0.5f * twin.getBand(), 1e-6f);
    }
}

TEST (Filter, NaNInputResetsTheFilterWithinTheSample)
{
    StateVariableFilter filter;
    filter.setParameters (500.0f, 0.9f, 44100.0f);
    for (int i = 0; i < 50; ++i)
        filter.tick (0.5f * std::sin (0.1f * static_cast<float> (i)));
    const float f = filter.getFrequencyCoefficient();

    filter.tick (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (filter.getLow(), 0.0f);
    EXPECT_EQ (filter.getBand(), 0.0f);
    EXPECT_EQ (filter.getHigh(), 0.0f);
    EXPECT_EQ (filter.getNotch(), 0.0f);
    EXPECT_EQ (filter.getFrequencyCoefficient(), f); // rebuilt from the same cutoff

    // Through the whole effect: the samples after the NaN are finite again.
    Cycler_FX_Filter effect (44100.0);
    Knobs k;
    auto l = sine (0.3f), r = sine (0.7f);
    for (int n = 0; n < 4; ++n)
        runSlice (effect, l, r, k);
    l = sine (0.3f);
    r = sine (0.7f);
    l[10] = std::numeric_limits<float>::quiet_NaN();
    r[20] = std::numeric_limits<float>::infinity();
    runSlice (effect, l, r, k);
    for (size_t i = 21; i < 64; ++i)
    {
        EXPECT_TRUE (std::isfinite (l[i])) << i;
        EXPECT_TRUE (std::isfinite (r[i])) << i;
    }
}

TEST (Filter, RateChangeRebuildsTheCoefficientsBeforeTheNextSlice)
{
    Cycler_FX_Filter filter (44100.0);
    Knobs k;
    auto l = sine (0.3f), r = sine (0.7f);
    for (int n = 0; n < 4; ++n)
        runSlice (filter, l, r, k);
    const float cutoff = filter.getLeftFilter().getRequestedCutoff();

    const float band = filter.getLeftFilter().getBand();
    filter.setSampleRate (44100.0); // same rate: nothing changes
    EXPECT_NE (band, 0.0f);
    EXPECT_EQ (filter.getLeftFilter().getBand(), band);

    filter.setSampleRate (96000.0);
    for (const auto* f : {&filter.getLeftFilter(), &filter.getRightFilter()})
    {
        EXPECT_EQ (f->getBand(), 0.0f);
        // The same single-precision steps as the update: a few ulp.
        EXPECT_NEAR (f->getFrequencyCoefficient(), expectedCoefficient (cutoff, 96000.0f), 1e-6f);
        EXPECT_EQ (f->getOversampling(), 1);
    }
    EXPECT_EQ (filter.getFadeGain(), 1.0f);

    // A cutoff moving within the next slice updates only at sample 3; the samples before it run
    // on the rebuilt coefficient and stay in the range of the input.
    Slice sweep{};
    for (size_t i = 0; i < 64; ++i)
        sweep[i] = 0.2f + 0.01f * static_cast<float> (i);
    const auto resonance = constant (0.5f), type = constant (0.0f), lr = constant (0.5f),
               dryWet = constant (1.0f);
    auto loud = constant (1.0f), loudR = constant (-1.0f);
    filter.process (loud.data(), loudR.data(), sweep.data(), 1, resonance.data(), type.data(), 0,
                    lr.data(), 0, dryWet.data(), 0, true, 64);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_LT (std::fabs (loud[i]), 2.0f) << i;
        EXPECT_LT (std::fabs (loudR[i]), 2.0f) << i;
    }
}

TEST (Filter, ResetStateIsAFiniteFilter)
{
    StateVariableFilter filter;
    EXPECT_EQ (filter.getClampedCutoff(), 4422.0f);
    EXPECT_EQ (filter.getRequestedCutoff(), 256.0f);
    EXPECT_EQ (filter.getOversampling(), 2);
    EXPECT_LT (filter.getFrequencyCoefficient(), 1.5f);
    for (int i = 0; i < 3; ++i)
    {
        filter.tick (1.0f);
        EXPECT_TRUE (std::isfinite (filter.getLow()));
        EXPECT_LT (std::fabs (filter.getBand()), 10.0f);
    }
}

TEST (Filter, VaryingCutoffUpdatesEveryFourthSampleEndingOnTheLast)
{
    StateVariableFilter filter;
    filter.setParameters (100.0f, 0.5f, 44100.0f);
    Slice cutoff{};
    for (size_t i = 0; i < 64; ++i)
        cutoff[i] = 100.0f + 10.0f * static_cast<float> (i);
    auto samples = sine (0.2f);
    const float type = 0.0f, mix = 1.0f;

    // Ten samples: updates before samples 1, 5 and 9 (count - 1 - i a multiple of 4).
    filter.processBlock (samples.data(), cutoff.data(), 1, &type, 0, &mix, 0, 0.5f, 44100.0f, 10);
    EXPECT_EQ (filter.getRequestedCutoff(), cutoff[9]);
}
} // namespace cycler_fx_filter_test
