/*
 * Draws each main-view shader program into a 96 x 64 GLProbe target and checks it in two ways. The
 * first test hands a table pairing each shader source with the setters that feed it to a shared
 * helper, which compiles the programs and runs their setters. The pixel probes then draw one
 * program with chosen inputs through probe->shade and compare components read back through
 * probe->at, as 0..1 values, with the same formula evaluated on the CPU. Each test gets a fresh
 * probe in SetUp.
 */
#include "support/GLProbe.h"
#include "gui/mainview/MainViewSetters.h"
#include "gui/resources/MainViewShaders.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace shader_set_test
{
using namespace MainViewUniforms;

namespace
{
// One case per shader source. A program that serves several kinds of draw gets a lambda calling
// every setter that drives it: roundedBox is fed by the bar row, bar column, curve box and level
// bar setters. The helper then sees all the uniforms those setters send.
std::vector<ShaderCase> shaderCases()
{
    namespace S = MainViewShaders;
    // The glow and needle setters take a pointer to a record. The lambdas run after shaderCases
    // returns, so the records are static and live as long as the program. They are
    // default-initialised.
    static const KnobDrawRecord knobRecord{};
    static const ButtonGlowRecord buttonRecord{};
    return {
        {"disc", S::disc, [] (UniformSink& s) { discSetter (s, {}); }},
        {"star", S::star, [] (UniformSink& s) { starSetter (s, {}); }},
        {"grid", S::grid, [] (UniformSink& s) { gridSetter (s, {}); }},
        {"curveSegment", S::curveSegment, [] (UniformSink& s) { segmentSetter (s, {}); }},
        {"curvePencil", S::curvePencil, [] (UniformSink& s) { pencilSetter (s, {}); }},
        {"roundedBox", S::roundedBox,
         [] (UniformSink& s)
         {
             barRowSetter (s, {});
             barColumnSetter (s, {});
             curveBoxSetter (s, {});
             levelBarSetter (s, {});
         }},
        {"fill", S::fill, [] (UniformSink& s) { fillSetter (s, {}); }},
        {"lcd", S::lcd, [] (UniformSink& s) { lcdSetter (s, {}); }},
        {"grain", S::grain, [] (UniformSink& s) { grainSetter (s, {}); }},
        {"screw", S::screw,
         [] (UniformSink& s)
         {
             screwSetter (s, {});
             rivetSetter (s, {});
         }},
        {"background", S::background, [] (UniformSink& s) { backgroundSetter (s, {}); }},
        {"knobScale", S::knobScale, [] (UniformSink& s) { knobScaleSetter (s, {}); }},
        {"knobCap", S::knobCap, [] (UniformSink& s) { knobCapSetter (s, {}); }},
        {"knobShadow", S::knobShadow, [] (UniformSink& s) { knobShadowSetter (s, {}); }},
        {"buttonGlow", S::buttonGlow,
         [] (UniformSink& s) {
             buttonGlowSetter (s, {{}, &buttonRecord});
         }},
        {"button", S::button, [] (UniformSink& s) { buttonSetter (s, {}); }},
        {"knobBody", S::knobBody, [] (UniformSink& s) { knobBodySetter (s, {}); }},
        {"knobGlow", S::knobGlow,
         [] (UniformSink& s) {
             knobGlowSetter (s, {{}, &knobRecord, 0.0f, 0.0f});
         }},
        {"knobNeedle", S::knobNeedle,
         [] (UniformSink& s) {
             knobNeedleSetter (s, {{}, &knobRecord});
         }},
        {"superform", S::superform, [] (UniformSink& s) { superformSetter (s, {}); }},
        {"superformGradient", S::superformGradient,
         [] (UniformSink& s) { superformGradientSetter (s, {}); }},
        {"plaqueFrame", S::plaqueFrame,
         [] (UniformSink& s)
         {
             plaqueSetter (s, {});
             plaqueInteriorSetter (s);
         }},
        {"horizontalLine", S::horizontalLine, [] (UniformSink& s) { lineSetter (s, {}); }},
        {"verticalLine", S::verticalLine,
         [] (UniformSink& s)
         {
             lineSetter (s, {});
             markerLineSetter (s, {});
         }},
        {"glowPoint", S::glowPoint, [] (UniformSink& s) { glowPointSetter (s, {}); }},
        {"vignette", S::vignette, [] (UniformSink& s) { vignetteSetter (s, {}); }},
    };
}

// gui is declared before probe, so JUCE's GUI is initialised before any probe exists and torn down
// after it.
class ShaderSet : public testing::Test
{
protected:
    // GLProbe needs an X display with GLX, so the test is skipped rather than failed when DISPLAY
    // is unset.
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display with GLX";
        // Every pixel probe below assumes this 96 x 64 size: the aspect factor 1.5, the centre at
        // (48, 32) and the bottom row 63.
        probe = std::make_unique<GLProbe> (96, 64);
    }

    void TearDown() override { probe.reset(); }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<GLProbe> probe;
};

TEST_F (ShaderSet, EverySourceCompilesAndEachActiveUniformIsOneItsSettersSend)
{
    const auto cases = shaderCases();
    // The count pins the table to 26 programs, so adding or removing a shader source means
    // updating both the table and this number.
    ASSERT_EQ (cases.size(), 26u);
    expectProgramsCompileAndSettersFeedThem (*probe, cases);
}

//==================================================================================================
// Pixel probes: the program's output at sample pixels against the formula evaluated here. The
// read-back is 8 bits per component, so a value matches within half a step plus the GPU's float
// error on these few operations: 2 / 255.

constexpr float tolerance = 2.0f / 255.0f;

// Mirrors GLSL smoothstep: clamp the position to 0..1, then apply 3t^2 - 2t^3. For example, t =
// 0.5 gives 0.5.
float smoothstepCpu (float a, float b, float x)
{
    const float t = std::clamp ((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

TEST_F (ShaderSet, DiscCoverageFollowsItsRadius)
{
    juce::OpenGLGraphicsContextCustomShader shader (MainViewShaders::disc);
    const Disc in{{96.0f, 64.0f}, 0.5f, 0.5f, 0.3f, 0.05f, juce::Colour (255, 0, 0)};
    ASSERT_TRUE (
        probe->shade (shader, [&] (UniformSink& s) { discSetter (s, in); }, {0, 0, 96, 64}));
    for (const int x : {48, 60, 66, 68, 70, 80})
    {
        // Samples are taken at pixel centres, so 0.5 is added to x and y.
        const float px = x + 0.5f, py = 32.5f;
        float vx = px / 96.0f - 0.5f, vy = py / 64.0f - 0.5f;
        // Centring the coordinates and scaling x by 96 / 64 puts distances in units of the
        // target's height, matching the disc's radius of 0.3.
        vx *= 96.0f / 64.0f;
        const float d = std::hypot (vx, vy);
        // Coverage is 1 up to d = 0.25 and 0 from d = 0.3. For x = 66, d is about 0.289, so t =
        // (0.3 - 0.289) / 0.05 is about 0.216 and c is about 0.12.
        const float c = smoothstepCpu (d, d + 0.05f, 0.3f);
        EXPECT_NEAR (probe->at (x, 32, 3), c, tolerance) << "x " << x;
        // Red stays full even where alpha is 0, so the shader applies coverage to alpha only.
        EXPECT_NEAR (probe->at (x, 32, 0), 1.0f, tolerance);
    }
}

TEST_F (ShaderSet, LcdPitchSetsTheGridPeriod)
{
    juce::OpenGLGraphicsContextCustomShader shader (MainViewShaders::lcd);
    // A pitch of 0 should give grid lines every 2 columns, and a pitch of 1 every 7.
    for (const auto [pitch, period] : {std::pair<float, int>{0.0f, 2}, {1.0f, 7}})
    {
        const Lcd in{{96.0f, 64.0f}, 1.0f, 0.5f, pitch};
        ASSERT_TRUE (
            probe->shade (shader, [&] (UniformSink& s) { lcdSetter (s, in); }, {0, 0, 96, 64}));
        for (int x = 1; x < 20; ++x)
        {
            // Along row 1, columns that are multiples of the period expect alpha 0.5 and the
            // columns between them expect 0.
            const bool line = x % period == 0;
            EXPECT_NEAR (probe->at (x, 1, 3), line ? 0.5f : 0.0f, tolerance) << x;
        }
    }
}

TEST_F (ShaderSet, LinesAtZeroRunAlongTheBottomAndLeftEdges)
{
    juce::OpenGLGraphicsContextCustomShader horizontal (MainViewShaders::horizontalLine);
    const Line in{{96.0f, 64.0f}, 0.0f, 0.0f, 1.0f, 3.0f, juce::Colours::white};
    ASSERT_TRUE (
        probe->shade (horizontal, [&] (UniformSink& s) { lineSetter (s, in); }, {0, 0, 96, 64}));
    // Row 63 is the target's bottom row, where the horizontal line at 0 lies. Row 10 is well away
    // from it.
    EXPECT_GT (probe->at (40, 63, 3), 0.5f);
    EXPECT_NEAR (probe->at (40, 10, 3), 0.0f, tolerance);
    juce::OpenGLGraphicsContextCustomShader vertical (MainViewShaders::verticalLine);
    ASSERT_TRUE (
        probe->shade (vertical, [&] (UniformSink& s) { lineSetter (s, in); }, {0, 0, 96, 64}));
    // Column 0 is the left edge, where the vertical line at 0 lies. Column 20 is clear of it.
    EXPECT_GT (probe->at (0, 30, 3), 0.5f);
    EXPECT_NEAR (probe->at (20, 30, 3), 0.0f, tolerance);
}

TEST_F (ShaderSet, KnobScaleWithoutTicksDrawsOneAtTheStartAngle)
{
    juce::OpenGLGraphicsContextCustomShader shader (MainViewShaders::knobScale);
    KnobScale in{};
    in.W = 96.0f;
    in.H = 64.0f;
    in.colour = juce::Colours::white;
    in.cx = 0.75f; // the centre of the 96 x 64 target in aspect space
    in.cy = 0.5f;
    in.zoom = 1.0f;
    in.ndiv = 0.0f;
    in.thin = 0.1f;
    in.outer = 0.15f;
    in.inner = 0.05f;
    ASSERT_TRUE (
        probe->shade (shader, [&] (UniformSink& s) { knobScaleSetter (s, in); }, {0, 0, 96, 64}));
    // The tick at -pi/4 points right and down on screen (y grows downwards): at radius 0.3 height
    // units that is 0.212 units right and below the centre.
    const int cx = 48, cy = 32;
    // d = (int)(0.3 * 0.7071 * 64) = 13, so the lit probe is at (61, 45). The two mirror probes
    // are expected dark, which checks both that there is a single tick and which way it points.
    const int d = (int)(0.3f * 0.7071f * 64.0f);
    EXPECT_GT (probe->at (cx + d, cy + d, 3), 0.5f);
    EXPECT_NEAR (probe->at (cx - d, cy + d, 3), 0.0f, tolerance);
    EXPECT_NEAR (probe->at (cx + d, cy - d, 3), 0.0f, tolerance);
}

TEST_F (ShaderSet, PlaqueWithoutOutlineFillsWithItsPremultipliedGlow)
{
    juce::OpenGLGraphicsContextCustomShader shader (MainViewShaders::plaqueFrame);
    Plaque in{};
    in.W = 96.0f;
    in.H = 64.0f;
    in.glow = juce::Colour ((juce::uint8)200, (juce::uint8)100, (juce::uint8)50, (juce::uint8)128);
    in.thicknessValue = 0.0f;
    ASSERT_TRUE (
        probe->shade (shader, [&] (UniformSink& s) { plaqueSetter (s, in); }, {10, 10, 20, 20}));
    // The shader premultiplies the glow and also multiplies alpha by a. With a = 128 / 255, about
    // 0.502, red is about 0.394 and alpha about 0.252.
    const float a = 128.0f / 255.0f;
    EXPECT_NEAR (probe->at (15, 15, 0), 200.0f / 255.0f * a, tolerance);
    EXPECT_NEAR (probe->at (15, 15, 1), 100.0f / 255.0f * a, tolerance);
    EXPECT_NEAR (probe->at (15, 15, 3), a * a, tolerance);
    // (15, 15) lies inside the shaded area {10, 10, 20, 20}, and (50, 50) lies outside it.
    EXPECT_NEAR (probe->at (50, 50, 3), 0.0f, tolerance);
}

TEST_F (ShaderSet, KnobGlowAtZeroShowsNoOrbs)
{
    juce::OpenGLGraphicsContextCustomShader shader (MainViewShaders::knobGlow);
    KnobDrawRecord record{};
    record[0] = 0.75f;
    record[1] = 0.5f;
    record[2] = 1.0f;
    record[6] = 0.01f;
    record[13] = 0.0f; // value
    record[14] = 50.0f;
    record[15] = 0.05f;
    record[17] = 0.5f;
    record[18] = 1.0f;
    record[19] = 1.0f;
    record[25] = 0.2f;
    record[26] = 0.4f;
    record[27] = 0.6f;
    record[28] = 1.0f;
    const KnobGlow in{{96.0f, 64.0f}, &record, 0.0f, 0.0f};
    ASSERT_TRUE (
        probe->shade (shader, [&] (UniformSink& s) { knobGlowSetter (s, in); }, {0, 0, 96, 64}));
    // Outside the rim (beyond 0.47 / 1.05 units from the centre): the under colour, transparent.
    EXPECT_NEAR (probe->at (2, 2, 3), 0.0f, tolerance);
    // The corner's red and blue equal record[25] and record[27], while its alpha is 0.
    EXPECT_NEAR (probe->at (2, 2, 0), 0.2f, tolerance);
    EXPECT_NEAR (probe->at (2, 2, 2), 0.6f, tolerance);
}

TEST_F (ShaderSet, RoundedBoxFadesOverOnePixelOutsideItsEdge)
{
    juce::OpenGLGraphicsContextCustomShader shader (MainViewShaders::roundedBox);
    Bar in{};
    in.W = 96.0f;
    in.H = 64.0f;
    in.x = 10.0f;
    in.y = 10.0f;
    in.w = 40.0f;
    in.h = 20.0f;
    in.colour = juce::Colour ((juce::uint8)0, (juce::uint8)255, (juce::uint8)0, (juce::uint8)255);
    in.factor = 0.0f;
    ASSERT_TRUE (
        probe->shade (shader, [&] (UniformSink& s) { barRowSetter (s, in); }, {0, 0, 96, 64}));
    // The box spans x 10 to 50 and y 10 to 30, so (30, 20) is well inside it and fully green and
    // opaque.
    EXPECT_NEAR (probe->at (30, 20, 1), 1.0f, tolerance);
    EXPECT_NEAR (probe->at (30, 20, 3), 1.0f, tolerance);
    // Pixel 50 has its centre half a pixel outside the right edge.
    EXPECT_NEAR (probe->at (50, 20, 3), 0.5f, tolerance);
    // Pixel 52's centre lies 2.5 pixels outside the edge, past the one-pixel fade, so it is
    // expected to be fully transparent.
    EXPECT_NEAR (probe->at (52, 20, 3), 0.0f, tolerance);
}
} // namespace
} // namespace shader_set_test
