#pragma once

#include "gui/UniformSink.h"

#include <juce_opengl/juce_opengl.h>

#include <array>

/** A box colour (red, green, blue, alpha floats 0..255) as a `juce::Colour`, each component
    truncated and limited to 0..255. */
juce::Colour boxColour (const float* rgba) noexcept;

/** The inputs of the main view's uniform setters. W and H are the frame's size in pixels (the
    clip bounds of its graphics context). Each setter sends every uniform it names, in a fixed
    order, also those a program does not declare. */
namespace MainViewUniforms
{
struct Frame
{
    float W = 1.0f, H = 1.0f;
};

struct Background : Frame
{
    float r1, r2, r3, r4;
    juce::Colour colour;
};
void backgroundSetter (UniformSink&, const Background&);

struct Star : Frame
{
    float cx, cy, size, inside, angle;
    juce::Colour colour;
};
void starSetter (UniformSink&, const Star&);

struct Fill
{
    juce::Colour colour;
};
void fillSetter (UniformSink&, const Fill&);

struct Disc : Frame
{
    float x, y, ray, aa;
    juce::Colour colour;
};
void discSetter (UniformSink&, const Disc&);

struct Screw : Frame
{
    float x, y, size, screw1, screw2, thick, rad, aa2;
    juce::Colour ring, head, shine;
};
void screwSetter (UniformSink&, const Screw&);
/** As `screwSetter` with no shine. */
void rivetSetter (UniformSink&, const Screw&);

struct Plaque : Frame
{
    float cx, cy, zx, zy;
    juce::Colour outer, glow;
    float roundValue, thicknessValue, expandValue;
};
void plaqueSetter (UniformSink&, const Plaque&);
/** Only switches the outline off; every other uniform keeps its value. */
void plaqueInteriorSetter (UniformSink&);

struct Bar : Frame
{
    float x, y, w, h; ///< pixels
    juce::Colour colour;
    float factor;
};
void barRowSetter (UniformSink&, const Bar&);
void barColumnSetter (UniformSink&, const Bar&);

struct CurveBox : Frame
{
    float x, y, w, h, alpha, factor;
    juce::Colour colour;
};
void curveBoxSetter (UniformSink&, const CurveBox&);

struct LevelBar : Frame
{
    float x, y, w, h;
    juce::Colour colour;
    float alpha, factor;
};
void levelBarSetter (UniformSink&, const LevelBar&);

struct Grid
{
    float gx, gy;
    juce::Colour line, back;
    juce::Rectangle<int> area;
    float alpha, darkening;
};
void gridSetter (UniformSink&, const Grid&);

struct Line : Frame
{
    float x, y, alpha, width;
    juce::Colour colour;
};
void lineSetter (UniformSink&, const Line&);
/** A line of width 3. */
void markerLineSetter (UniformSink&, const Line&);

struct Curve : Frame
{
    float playX = 0.0f; ///< pencil only
    float l = 0.0f;     ///< flash, segment only
    float P1[2], PC[2], P2[2];
    float fill[4], line[3];
    float g1, g2, gMult, gAdd, lineAlpha;
    float pen[4];           ///< pencil only
    float thickness = 1.0f; ///< segment only
};
void pencilSetter (UniformSink&, const Curve&);
void segmentSetter (UniformSink&, const Curve&);

struct Vignette : Frame
{
    juce::Rectangle<int> area;
    float strength, sharpness;
};
void vignetteSetter (UniformSink&, const Vignette&);

struct Lcd : Frame
{
    float scale, darkness, pitch;
};
void lcdSetter (UniformSink&, const Lcd&);

struct Grain : Frame
{
    float r1, r2, r3, r4, time;
    juce::Colour colour;
};
void grainSetter (UniformSink&, const Grain&);

struct Superform : Frame
{
    std::array<float, 29> a{}; ///< a[4] .. a[28]: the box's style values of those numbers
    juce::Colour c0, c1, c2, c3;
};
void superformSetter (UniformSink&, const Superform&);
void superformGradientSetter (UniformSink&, const Superform&);

struct KnobScale : Frame
{
    juce::Colour colour;
    float cx, cy, zoom, ndiv, thin, outer, inner;
};
/** A tick count of 0 or less sends a zero tick step: one tick at the start angle. */
void knobScaleSetter (UniformSink&, const KnobScale&);

struct KnobShadow : Frame
{
    float falloff, cx, cy, zoom, alpha;
};
void knobShadowSetter (UniformSink&, const KnobShadow&);

struct KnobBody : Frame
{
    float b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b11, b15, b28, b29, b30, b31;
    juce::Colour c1, c2, c3;
    float cx, cy, zoom, black, av;
};
void knobBodySetter (UniformSink&, const KnobBody&);

struct KnobCap : Frame
{
    juce::Colour around, cup, brush, line;
    float cx, cy, zoom, edge, notches, scale, shape, depth, value, addValue, shine, brushSize,
        shineY, aaValue, smooth, k12, k13, k14;
};
void knobCapSetter (UniformSink&, const KnobCap&);

/** The 42 floats a knob leaves for its glow and needle passes. */
using KnobDrawRecord = std::array<float, 42>;
/** The 18 floats a lit button leaves for its glow pass. */
using ButtonGlowRecord = std::array<float, 18>;

struct KnobGlow : Frame
{
    const KnobDrawRecord* record;
    float rand1, rand2;
};
void knobGlowSetter (UniformSink&, const KnobGlow&);

struct KnobNeedle : Frame
{
    const KnobDrawRecord* record;
};
void knobNeedleSetter (UniformSink&, const KnobNeedle&);

struct Button : Frame
{
    float cx, cy, zx, zy, aspect;
    juce::Colour face;
    float roundValue, shadowValue, aaValue, alpha;
};
void buttonSetter (UniformSink&, const Button&);

struct ButtonGlow : Frame
{
    const ButtonGlowRecord* record;
};
void buttonGlowSetter (UniformSink&, const ButtonGlow&);

struct GlowPoint : Frame
{
    float x, y, time, size;
};
void glowPointSetter (UniformSink&, const GlowPoint&);
} // namespace MainViewUniforms
