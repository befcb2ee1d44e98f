#pragma once

#include "gui/UniformSink.h"

/** The uniform setters of the curve canvas's passes, one per kind of pass. Each one sends every
    uniform it names (a name the program does not declare changes nothing). W and H are the size of
    the target the pass draws into (the clip bounds of its graphics context); positions x, y are
    fractions of it as each pass prepares them. Render thread; nothing is allocated. */
namespace CurveCanvasUniforms
{
constexpr float quarterTurn = 1.5707964f;

struct Frame
{
    float W = 1.0f, H = 1.0f;
};

struct Grid
{
    juce::Rectangle<int> area; ///< the plot, pixels
    float gx = 16.0f, gy = 16.0f;
    juce::Colour line, back;
    float pixelSize = 1.0f;
    float hreduce = 0.0f; ///< 0 shows the horizontal lines, 10 hides them
};
/** Opaque colours; "iResolution" is the grid rectangle's size. */
void gridSetter (UniformSink&, const Grid&);

struct Line : Frame
{
    float x = 0.0f, y = 0.0f, alpha = 0.0f;
    float angle = 0.0f; ///< angled line only: 0 is horizontal
    juce::Colour colour;
};
/** Angled line: "rad" = pi/2 - angle, width 1.5. */
void angledLineSetter (UniformSink&, const Line&);
/** Angled-line program as a horizontal line at the colour's alpha, width 2. */
void horizontalLineSetter (UniformSink&, const Line&);
/** Angled-line program as a vertical line ("rad" 0) at the colour's alpha, width 2. */
void verticalAngledLineSetter (UniformSink&, const Line&);
/** Vertical-line program, width 2 and 1.5, and width 2 at the colour's alpha. */
void guide2Setter (UniformSink&, const Line&);
void guide15Setter (UniformSink&, const Line&);
void guideAtColourAlphaSetter (UniformSink&, const Line&);

struct Notch : Frame
{
    float x = 0.0f, y = 0.0f; ///< y from the bottom
    juce::Colour colour;
    float angle = 0.0f;
    float reduce = 1.0f;
    float spread = 0.0f;   ///< spread notch only
    float distance = 0.0f; ///< vertical notches only ("c_dist")
};
void notchSetter (UniformSink&, const Notch&);
void spreadNotchSetter (UniformSink&, const Notch&);
void verticalNotchSetter (UniformSink&, const Notch&);
/** As `verticalNotchSetter` with "pos" y = 1 - y. */
void verticalNotchFlippedSetter (UniformSink&, const Notch&);

struct Box : Frame
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f; ///< pixels, top-left corner
    float alpha = 0.0f;
    juce::Colour colour;
};
/** Corner radius 0.7 % of H. */
void roundedBoxSetter (UniformSink&, const Box&);

struct Cross : Frame
{
    float u = 0.0f, v = 0.0f; ///< centre, v from the top
    juce::Colour colour;
    float length = 0.0f, thickness = 0.0f;
};
void crossSetter (UniformSink&, const Cross&);

struct Segment : Frame
{
    float time = 0.0f;
    float P1[2] = {0.0f, 0.0f}, PC[2] = {0.5f, 0.5f}, P2[2] = {1.0f, 1.0f};
    float fill[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float line[3] = {1.0f, 1.0f, 1.0f};
    float gradient1 = 0.0f, gradient2 = 0.0f, gradientMult = 0.0f, gradientAdd = 0.0f;
    float lineAlpha = 1.0f, cage = 0.0f;
    float outside[4] = {0.0f, 0.0f, 0.0f, 0.0f}; ///< play-fill kind only
};
void segmentSetter (UniformSink&, const Segment&);
/** `segmentSetter` and "color_Out". */
void segmentPlayFillSetter (UniformSink&, const Segment&);

struct Point : Frame
{
    float x = 0.0f, y = 0.0f; ///< y from the top
    float sel = 0.0f, alpha = 0.0f;
    float time = 0.0f; ///< flicker point only
};
/** Point glow and ring programs. */
void pointSetter (UniformSink&, const Point&);
/** Flickering point: "selalpha" = alpha. */
void flickerPointSetter (UniformSink&, const Point&);

struct Fill
{
    float alpha = 1.0f; ///< fill at alpha only
    juce::Colour colour;
};
void fillAtAlphaSetter (UniformSink&, const Fill&);
void fillAtColourAlphaSetter (UniformSink&, const Fill&);

struct Rainbow : Frame
{
    float alpha = 0.0f;
    juce::Colour colour;
    float phase = 2.5f;
};
void rainbowSetter (UniformSink&, const Rainbow&);

struct Marker : Frame
{
    float position = 0.0f, glow = 1.5f, blue = 0.0f, alpha = 0.0f;
};
void markerSetter (UniformSink&, const Marker&);
} // namespace CurveCanvasUniforms
