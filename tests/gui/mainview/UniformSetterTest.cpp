/*
 * Calls each setter of MainViewUniforms on a RecordingSink and checks the values it records.
 * Indexing a sink by a uniform name gives that call's floats, and calls lists every call in order
 * with its name and values. Values computed from the inputs are compared within eps, values passed
 * straight through are compared exactly.
 */
#include "support/GLProbe.h"
#include "gui/mainview/MainViewSetters.h"

#include <cmath>

namespace uniform_setter_test
{
using namespace MainViewUniforms;

namespace
{
// Single float operations on the inputs: a few ulps of relative error at most.
constexpr float eps = 1e-5f;

// One division spreads three quarters of a turn, 3π/2 ≈ 4.712385, starting at -π/4. Zero or
// negative counts must yield a step of exactly 0.
TEST (UniformSetters, KnobScaleStepCoversThreeQuartersOfATurn)
{
    KnobScale in{};
    in.ndiv = 1.0f;
    RecordingSink one;
    knobScaleSetter (one, in);
    EXPECT_NEAR (one["sizeangle"][0], 4.712385f, eps);
    EXPECT_NEAR (one["startangle"][0], -0.785398f, eps);

    // No ticks: one tick at the start, and a finite step (not 28.27 / 0).
    for (const float ndiv : {0.0f, -3.0f})
    {
        in.ndiv = ndiv;
        RecordingSink none;
        knobScaleSetter (none, in);
        EXPECT_EQ (none["sizeangle"][0], 0.0f) << ndiv;
    }
}

TEST (UniformSetters, GlowPointSizeMapsToTheRingRadius)
{
    // Two sizes pin the mapping to the ring radius at two points, 2 → 13 and 0.2275 → 110.4875,
    // each within 0.001.
    for (const auto [size, expected] : {std::pair<float, float>{2.0f, 13.0f}, {0.2275f, 110.4875f}})
    {
        RecordingSink s;
        glowPointSetter (s, {{100.0f, 50.0f}, 0.1f, 0.2f, 3.0f, size});
        EXPECT_NEAR (s["pointsize"][0], expected, 1e-3f) << size;
        EXPECT_EQ (s["selalpha"][0], 1.0f);
    }
}

TEST (UniformSetters, StarSendsTheFrameAspect)
{
    RecordingSink s;
    starSetter (s, {{1514.0f, 232.0f}, 0.5f, 0.5f, 0.2f, 0.05f, 1.0f, juce::Colours::red});
    // xyres is width over height, 1514 / 232 ≈ 6.526, while iResolution carries both sizes
    // unchanged.
    EXPECT_NEAR (s["xyres"][0], 1514.0f / 232.0f, eps);
    EXPECT_EQ (s["iResolution"], (std::vector<float>{1514.0f, 232.0f}));
}

TEST (UniformSetters, PlaqueInteriorSetsOnlyTheThickness)
{
    RecordingSink s;
    plaqueInteriorSetter (s);
    ASSERT_EQ (s.calls.size(), 1u);
    EXPECT_EQ (s.calls[0].name, "thickness");
    EXPECT_EQ (s.calls[0].values, (std::vector<float>{0.0f}));
}

TEST (UniformSetters, ButtonResolutionUsesItsAspect)
{
    Button in{};
    in.W = 1000.0f;
    in.H = 300.0f;
    in.aspect = 4.0f;
    in.zx = 0.2f;
    in.zy = 0.1f;
    in.roundValue = 0.5f;
    in.shadowValue = 1.0f;
    RecordingSink s;
    buttonSetter (s, in);
    // The resolution's height comes from width and aspect, 1000 / 4 = 250, not from H = 300.
    EXPECT_EQ (s["iResolution"], (std::vector<float>{1000.0f, 250.0f}));
    EXPECT_NEAR (s["round"][0], 0.1f, eps);
    EXPECT_NEAR (s["shadow"][0], 0.0f, 1e-4f);
}

TEST (UniformSetters, ColoursAreSentInSteps)
{
    // Each channel is clamped to 0..255 and truncated: 300 → 255, 127.9 → 127 and -4 → 0.
    // fillcolor then sends each channel divided by 255.
    const float raw[4] = {300.0f, 127.9f, -4.0f, 255.0f};
    const auto c = boxColour (raw);
    EXPECT_EQ (c.getRed(), 255);
    EXPECT_EQ (c.getGreen(), 127);
    EXPECT_EQ (c.getBlue(), 0);
    RecordingSink s;
    fillSetter (s, {c});
    EXPECT_EQ (s["fillcolor"], (std::vector<float>{1.0f, 127.0f / 255.0f, 0.0f, 1.0f}));
}

TEST (UniformSetters, BarsTakeAlphaFromTheColourAndCurveBoxesFromAStyleValue)
{
    Bar bar{};
    bar.w = 10.0f;
    bar.h = 4.0f;
    bar.factor = 1.0f;
    bar.colour = juce::Colours::white.withAlpha ((juce::uint8)51);
    RecordingSink row, column;
    barRowSetter (row, bar);
    barColumnSetter (column, bar);
    // Alpha 51 of 255 gives 0.2.
    EXPECT_NEAR (row["rectAlpha"][0], 0.2f, eps);
    EXPECT_EQ (row["radius"][0], 5.0f);
    EXPECT_EQ (column["radius"][0], 2.0f);

    CurveBox box{};
    box.alpha = 0.7f;
    box.h = 10.0f;
    box.factor = 0.3f;
    box.colour = juce::Colours::white.withAlpha ((juce::uint8)0);
    RecordingSink s;
    curveBoxSetter (s, box);
    // For a curve box rectAlpha comes from alpha, 0.7, even though the colour is fully
    // transparent. The radius of 3 equals h 10 × factor 0.3.
    EXPECT_EQ (s["rectAlpha"][0], 0.7f);
    EXPECT_NEAR (s["radius"][0], 3.0f, eps);
}

TEST (UniformSetters, NeedleZoomShrinksWithTheCap)
{
    KnobDrawRecord r{};
    r[2] = 2.0f;
    r[3] = 1.45f;
    RecordingSink s;
    knobNeedleSetter (s, {{}, &r});
    // A zoom of 2.9 equals r[2] × r[3], that is 2 × 1.45.
    EXPECT_NEAR (s["zoom"][0], 2.9f, eps);
}
} // namespace
} // namespace uniform_setter_test
