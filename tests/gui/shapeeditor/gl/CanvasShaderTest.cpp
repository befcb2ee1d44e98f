#include "gui/resources/CurveCanvasShaders.h"
#include "gui/shapeeditor/CurveCanvasSetters.h"
#include "support/GLProbe.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace canvas_shader_test
{
using namespace CurveCanvasUniforms;

namespace
{
std::vector<ShaderCase> shaderCases()
{
    namespace S = CurveCanvasShaders;
    return {
        {"grid", S::grid, [] (UniformSink& s) { gridSetter (s, {}); }},
        {"tiltedLine", S::tiltedLine,
         [] (UniformSink& s)
         {
             angledLineSetter (s, {});
             horizontalLineSetter (s, {});
             verticalAngledLineSetter (s, {});
         }},
        {"verticalLine", S::verticalLine,
         [] (UniformSink& s)
         {
             guide2Setter (s, {});
             guide15Setter (s, {});
             guideAtColourAlphaSetter (s, {});
         }},
        {"arrow", S::arrow,
         [] (UniformSink& s)
         {
             notchSetter (s, {});
             spreadNotchSetter (s, {});
             verticalNotchSetter (s, {});
             verticalNotchFlippedSetter (s, {});
         }},
        {"cross", S::cross, [] (UniformSink& s) { crossSetter (s, {}); }},
        {"segment", S::segment, [] (UniformSink& s) { segmentSetter (s, {}); }},
        {"segmentPhase", S::segmentPhase, [] (UniformSink& s) { segmentPlayFillSetter (s, {}); }},
        {"roundedBox", S::roundedBox, [] (UniformSink& s) { roundedBoxSetter (s, {}); }},
        {"rainbow", S::rainbow, [] (UniformSink& s) { rainbowSetter (s, {}); }},
        {"fill", S::fill,
         [] (UniformSink& s)
         {
             fillAtAlphaSetter (s, {});
             fillAtColourAlphaSetter (s, {});
         }},
        {"pointGlow", S::pointGlow, [] (UniformSink& s) { pointSetter (s, {}); }},
        {"sparkle", S::sparkle, [] (UniformSink& s) { flickerPointSetter (s, {}); }},
        {"ring", S::ring, [] (UniformSink& s) { pointSetter (s, {}); }},
        {"startMarker", S::startMarker, [] (UniformSink& s) { markerSetter (s, {}); }},
    };
}

class CanvasShaders : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display with GLX";
        probe = std::make_unique<GLProbe> (120, 80);
    }

    void TearDown() override { probe.reset(); }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<GLProbe> probe;
};

TEST_F (CanvasShaders, EveryProgramCompilesAndLinksAndItsSettersFeedEachActiveUniform)
{
    const auto cases = shaderCases();
    ASSERT_EQ (cases.size(), 14u);
    expectProgramsCompileAndSettersFeedThem (*probe, cases);
}

//==================================================================================================
// Pixel probes. The read-back has 8 bits per component: a value that should be 0 reads below
// half a step plus the GPU's float error on a few operations, 2 / 255.

constexpr float tolerance = 2.0f / 255.0f;
const juce::Rectangle<int> whole{0, 0, 120, 80};

TEST_F (CanvasShaders, GridWithHorizontalReductionShowsVerticalLinesOnly)
{
    juce::OpenGLGraphicsContextCustomShader shader (CurveCanvasShaders::grid);
    for (const float hreduce : {0.0f, 10.0f})
    {
        Grid in;
        in.area = whole;
        in.gx = 4.0f;
        in.gy = 4.0f;
        in.line = juce::Colours::white;
        in.back = juce::Colours::black;
        in.hreduce = hreduce;
        ASSERT_TRUE (probe->shade (
            shader, [&] (UniformSink& s) { gridSetter (s, in); }, whole));
        // Cells of (119 / 4, 79 / 4) pixels: a column line at x = 29 (U.x = 29.25 - 29.75 + 1
        // wraps to 0.x), a row line near y = 19. The line reaches 1 - 0.001 H = 0.92 of the
        // background only: 0.08 of white.
        int columnHits = 0, rowHits = 0;
        for (int y = 5; y < 75; ++y)
            columnHits += probe->at (29, y, 0) > 0.05f ? 1 : 0;
        for (int x = 5; x < 25; ++x)
            rowHits += probe->at (x, 20, 0) > 0.05f || probe->at (x, 19, 0) > 0.05f ? 1 : 0;
        EXPECT_EQ (columnHits, 70) << "hreduce " << hreduce;
        EXPECT_EQ (rowHits, hreduce == 0.0f ? 20 : 0) << "hreduce " << hreduce;
        EXPECT_NEAR (probe->at (10, 10, 0), 0.0f, tolerance);
        EXPECT_NEAR (probe->at (10, 10, 3), 1.0f, tolerance);
    }
}

TEST_F (CanvasShaders, TiltedLineRunsHorizontallyAtQuarterTurnAndVerticallyAtZero)
{
    juce::OpenGLGraphicsContextCustomShader shader (CurveCanvasShaders::tiltedLine);
    Line in;
    in.W = 120.0f;
    in.H = 80.0f;
    in.x = 0.25f; // column 30
    in.y = 0.75f; // row 20 from the top
    in.alpha = 1.0f;
    in.colour = juce::Colours::white;
    for (const float rad : {quarterTurn, 0.0f})
    {
        in.angle = quarterTurn - rad; // "rad" = pi/2 - angle
        ASSERT_TRUE (probe->shade (
            shader, [&] (UniformSink& s) { angledLineSetter (s, in); }, whole));
        const bool horizontal = rad != 0.0f;
        // On the line's pixel row or column the distance is below half a pixel of a 1.5-pixel
        // soft edge: clearly visible; four pixels away nothing.
        for (int t = 3; t < 117; t += 7)
        {
            const int x = horizontal ? t : 30, y = horizontal ? 20 : std::min (t, 79);
            EXPECT_GT (probe->at (x, y, 3), 0.3f) << rad << " at " << x << "," << y;
            const int fx = horizontal ? t : 34, fy = horizontal ? 24 : std::min (t, 79);
            EXPECT_NEAR (probe->at (fx, fy, 3), 0.0f, tolerance) << rad;
        }
    }
}

namespace
{
Segment risingSegment (float time)
{
    Segment in;
    in.W = 120.0f;
    in.H = 80.0f;
    in.time = time;
    in.P1[0] = 0.1f;
    in.P1[1] = 0.2f;
    in.PC[0] = 0.5f;
    in.PC[1] = 0.5f;
    in.P2[0] = 0.9f;
    in.P2[1] = 0.8f;
    in.fill[0] = 0.0f;
    in.fill[1] = 1.0f;
    in.fill[2] = 0.0f;
    in.fill[3] = 1.0f;
    in.line[0] = 1.0f;
    in.line[1] = 0.0f;
    in.line[2] = 0.0f;
    in.gradient1 = 1.0f;
    in.gradient2 = 1.0f;
    in.gradientMult = 1.0f / 80.0f;
    in.lineAlpha = 1.0f;
    in.cage = 1.0f;
    return in;
}
} // namespace

TEST_F (CanvasShaders, SegmentPhaseAtTimeZeroDrawsLineAndCageButNoFill)
{
    for (const auto* source : {CurveCanvasShaders::segment, CurveCanvasShaders::segmentPhase})
    {
        const bool phase = source == CurveCanvasShaders::segmentPhase;
        juce::OpenGLGraphicsContextCustomShader shader (source);
        const auto in = risingSegment (0.0f);
        ASSERT_TRUE (probe->shade (
            shader, [&] (UniformSink& s) { segmentPlayFillSetter (s, in); }, whole));
        // Below the middle of the straight line from (12, 64) to (108, 16): the fill's green.
        const float fillGreen = probe->at (60, 60, 1);
        if (phase)
            EXPECT_NEAR (fillGreen, 0.0f, tolerance);
        else
            EXPECT_GT (fillGreen, 0.9f);
        // Above the line nothing; on it the red line.
        EXPECT_NEAR (probe->at (60, 20, 3), 0.0f, tolerance);
        float lineRed = 0.0f;
        for (int y = 36; y <= 44; ++y)
            lineRed = std::max (lineRed, probe->at (60, y, 0) * probe->at (60, y, 3));
        EXPECT_GT (lineRed, 0.3f) << (phase ? "phase" : "plain");
        // The cage: the control point mix((12, 64), (108, 16), 0.5) = (60, 40) lies on the line;
        // the cage lines run along it, so they add white only near it: the far corners stay clear.
        EXPECT_NEAR (probe->at (5, 5, 3), 0.0f, tolerance);
    }
}

TEST_F (CanvasShaders, PointGlowWithoutSelectionHasNoRing)
{
    juce::OpenGLGraphicsContextCustomShader shader (CurveCanvasShaders::pointGlow);
    Point in;
    in.W = 120.0f;
    in.H = 80.0f;
    in.x = 0.5f;
    in.y = 0.5f;
    in.alpha = 1.0f;
    // The ring of sel s lies where 15.1 r = 0.22 s (r in heights). Pixel (62, 40) has its centre
    // 2.55 pixels from the point, r = 0.0319, which is on the ring for s = 2.19. The plain glow
    // 1 / (10000 (23 r - 0.1)^4) is 0.0007 there.
    const auto ringAlpha = [&] (float sel)
    {
        in.sel = sel;
        EXPECT_TRUE (probe->shade (
            shader, [&] (UniformSink& s) { pointSetter (s, in); }, whole));
        float best = 0.0f;
        for (int y = 39; y <= 40; ++y)
            for (int x = 62; x <= 63; ++x)
                best = std::max (best, probe->at (x, y, 3));
        return best;
    };
    EXPECT_GT (ringAlpha (2.19f), 0.5f);
    EXPECT_LT (ringAlpha (0.0f), 0.1f);
}
} // namespace
} // namespace canvas_shader_test
