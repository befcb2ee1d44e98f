/*
 * Checks the uniform setters of the curve canvas shaders. Each test fills an input struct (box,
 * line, notch, fill or grid) and calls one or more setters with a RecordingSink. It then reads
 * back the floats recorded under each uniform name, which pins down the fields passed through and
 * the constants and small formulas each setter applies.
 */
#include "gui/shapeeditor/CurveCanvasSetters.h"
#include "support/GLProbe.h"

namespace curve_canvas_setter_test
{
using namespace CurveCanvasUniforms;

namespace
{
// 0.007 of the 500 pixel height gives the single radius 3.5, and the width only reaches
// iResolution.
TEST (CurveCanvasSetters, RoundedBoxRadiusIsSevenTenthsOfAPercentOfTheTargetHeight)
{
    RecordingSink s;
    Box in;
    in.W = 800.0f;
    in.H = 500.0f;
    roundedBoxSetter (s, in);
    ASSERT_EQ (s["radius"].size(), 1u);
    EXPECT_FLOAT_EQ (s["radius"][0], 3.5f);
    EXPECT_EQ (s["iResolution"], (std::vector<float>{800.0f, 500.0f}));
}

// The alpha byte 0x80 reaches linealpha as 128/255. For each angle the angled setter sends pi/2
// minus it (0.3 gives about 1.2708), the vertical one sends 0 and the horizontal one pi/2.
TEST (CurveCanvasSetters, AngledLineTurnsItsAngleAndTheVerticalKindAlwaysSendsZero)
{
    Line in;
    in.colour = juce::Colour (0x80ff0000);
    for (const float angle : {0.0f, 0.3f, -1.0f})
    {
        in.angle = angle;
        RecordingSink angled, vertical, horizontal;
        angledLineSetter (angled, in);
        verticalAngledLineSetter (vertical, in);
        horizontalLineSetter (horizontal, in);
        EXPECT_FLOAT_EQ (angled["rad"][0], 1.5707964f - angle);
        EXPECT_EQ (vertical["rad"], (std::vector<float>{0.0f}));
        EXPECT_EQ (horizontal["rad"], (std::vector<float>{1.5707964f}));
        EXPECT_FLOAT_EQ (vertical["linealpha"][0], 128.0f / 255.0f);
        EXPECT_FLOAT_EQ (angled["linewidth"][0], 1.5f);
        EXPECT_FLOAT_EQ (vertical["linewidth"][0], 2.0f);
    }
}

TEST (CurveCanvasSetters, FlippedVerticalNotchMirrorsItsHeight)
{
    Notch in;
    in.x = 0.4f;
    in.y = 0.25f;
    in.reduce = 2.0f;
    in.distance = 0.3f;
    RecordingSink flipped, plain;
    verticalNotchFlippedSetter (flipped, in);
    verticalNotchSetter (plain, in);
    EXPECT_EQ (flipped["pos"], (std::vector<float>{0.4f, 0.75f}));
    EXPECT_EQ (plain["pos"], (std::vector<float>{0.4f, 0.25f}));
    EXPECT_FLOAT_EQ (flipped["angle"][0], 1.5707964f);
    EXPECT_FLOAT_EQ (flipped["c_dist"][0], 0.3f);
    EXPECT_FLOAT_EQ (flipped["aa"][0], 2.0f * 0.005f + 0.01f);
}

// 51, 102 and 153 over 255 give 0.2, 0.4 and 0.6. The first setter uses the given 0.5 as alpha;
// the second ignores the given 0 and takes the colour's own opaque alpha.
TEST (CurveCanvasSetters, FillAtAlphaAndAtTheColoursAlpha)
{
    const juce::Colour c (51, 102, 153);
    RecordingSink atAlpha, atColour;
    fillAtAlphaSetter (atAlpha, {0.5f, c});
    fillAtColourAlphaSetter (atColour, {0.0f, c});
    EXPECT_EQ (atAlpha["fillcolor"], (std::vector<float>{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_EQ (atColour["fillcolor"], (std::vector<float>{0.2f, 0.4f, 0.6f, 1.0f}));
}

// The line colour's alpha 0x10 and the background's alpha 0 both reach the shader as 1.
TEST (CurveCanvasSetters, GridIsOpaqueAndSizedByItsRectangle)
{
    Grid in;
    in.area = {10, 20, 300, 200};
    in.line = juce::Colour (0x10ffffff);
    in.back = juce::Colour (0x00000000);
    RecordingSink s;
    gridSetter (s, in);
    EXPECT_EQ (s["iResolution"], (std::vector<float>{300.0f, 200.0f}));
    EXPECT_EQ (s["ustart"], (std::vector<float>{10.0f, 20.0f}));
    EXPECT_FLOAT_EQ (s["gridcolor"][3], 1.0f);
    EXPECT_FLOAT_EQ (s["backcolor"][3], 1.0f);
}

// Spread 0.5 maps to c_dist 0.5 * 0.18 + 0.031 = 0.121, while the plain notch sends 0.55 for the
// same input.
TEST (CurveCanvasSetters, NotchKindsCarryTheirFixedGeometry)
{
    Notch in;
    in.spread = 0.5f;
    in.reduce = 1.0f;
    RecordingSink n, sp;
    notchSetter (n, in);
    spreadNotchSetter (sp, in);
    EXPECT_FLOAT_EQ (n["c_dist"][0], 0.55f);
    EXPECT_FLOAT_EQ (n["notchSize"][0], 0.045f);
    EXPECT_FLOAT_EQ (n["skew"][0], 1.53f);
    EXPECT_FLOAT_EQ (sp["c_dist"][0], 0.5f * 0.18f + 0.031f);
    EXPECT_FLOAT_EQ (sp["notchSize"][0], 0.01f);
    EXPECT_FLOAT_EQ (sp["skew"][0], 0.8f);
}
} // namespace
} // namespace curve_canvas_setter_test
