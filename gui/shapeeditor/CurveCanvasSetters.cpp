/*
 * Turns each curve-canvas pass's parameter struct into named uniforms on a UniformSink, with one
 * setter for each kind of pass. Small helpers convert colours to 0..1 channels and send
 * resolution, line and notch values. The line setters share one helper and differ only in width,
 * where the alpha comes from and the "rad" rotation. The notch setters likewise share one helper
 * and pass different distance, size, skew and angle constants. The setters keep no state between
 * calls.
 */
#include "gui/shapeeditor/CurveCanvasSetters.h"

namespace CurveCanvasUniforms
{
namespace
{
// Maps an 8-bit channel to 0..1: 255 gives 1.0 and 128 gives about 0.502.
float channel (juce::uint8 v) noexcept
{
    return (float)v / 255.0f;
}

void colour3 (UniformSink& s, const char* name, juce::Colour c)
{
    s.set (name, channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()));
}

// The alpha is sent as given rather than taken from the colour, so a caller can override the
// colour's own opacity.
void colour4 (UniformSink& s, const char* name, juce::Colour c, float alpha)
{
    s.set (name, channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), alpha);
}

// Sends the colour's own alpha, so an alpha of 51 goes out as 0.2.
void colour4 (UniformSink& s, const char* name, juce::Colour c)
{
    colour4 (s, name, c, channel (c.getAlpha()));
}

// Sends the frame's W and H, the size of the target. The grid sends its own rectangle's size
// instead.
void resolution (UniformSink& s, const Frame& f)
{
    s.set ("iResolution", f.W, f.H);
}

// Every line setter goes through here, choosing the alpha source and width. The angled setters
// then add "rad".
void lineUniforms (UniformSink& s, const Line& v, float alpha, float width)
{
    resolution (s, v);
    s.set ("location", v.x, v.y);
    s.set ("linealpha", alpha);
    s.set ("linewidth", width);
    colour3 (s, "color", v.colour);
}

// y is a separate argument so the flipped vertical notch can send 1 - y. "aa" grows with reduce:
// reduce 0 gives 0.01 and reduce 1 gives 0.015.
void notchUniforms (UniformSink& s, const Notch& v, float y, float cDist, float size, float skew,
                    float angle)
{
    resolution (s, v);
    colour4 (s, "arrow_color", v.colour);
    s.set ("pos", v.x, y);
    s.set ("c_dist", cDist);
    s.set ("notchSize", size);
    s.set ("skew", skew);
    s.set ("reduce", v.reduce);
    s.set ("aa", v.reduce * 0.005f + 0.01f);
    s.set ("angle", angle);
}
} // namespace

void gridSetter (UniformSink& s, const Grid& v)
{
    // Both colours are sent opaque, whatever their own alpha.
    colour4 (s, "backcolor", v.back, 1.0f);
    colour4 (s, "gridcolor", v.line, 1.0f);
    // Resolution and "ustart" are the plot rectangle's size and top-left corner in pixels, not the
    // frame's W and H.
    s.set ("iResolution", (float)v.area.getWidth(), (float)v.area.getHeight());
    s.set ("ustart", (float)v.area.getX(), (float)v.area.getY());
    s.set ("gridXY", v.gx, v.gy);
    s.set ("pixsize", v.pixelSize);
    s.set ("hreduce", v.hreduce);
}

void angledLineSetter (UniformSink& s, const Line& v)
{
    lineUniforms (s, v, v.alpha, 1.5f);
    // Angle 0 (horizontal) sends pi/2, and angle pi/2 sends 0, the value the vertical setter uses.
    s.set ("rad", quarterTurn - v.angle);
}

void horizontalLineSetter (UniformSink& s, const Line& v)
{
    lineUniforms (s, v, channel (v.colour.getAlpha()), 2.0f);
    s.set ("rad", quarterTurn);
}

void verticalAngledLineSetter (UniformSink& s, const Line& v)
{
    lineUniforms (s, v, channel (v.colour.getAlpha()), 2.0f);
    s.set ("rad", 0.0f);
}

void guide2Setter (UniformSink& s, const Line& v)
{
    lineUniforms (s, v, v.alpha, 2.0f);
}

void guide15Setter (UniformSink& s, const Line& v)
{
    lineUniforms (s, v, v.alpha, 1.5f);
}

void guideAtColourAlphaSetter (UniformSink& s, const Line& v)
{
    lineUniforms (s, v, channel (v.colour.getAlpha()), 2.0f);
}

void notchSetter (UniformSink& s, const Notch& v)
{
    notchUniforms (s, v, v.y, 0.55f, 0.045f, 1.53f, v.angle);
}

void spreadNotchSetter (UniformSink& s, const Notch& v)
{
    // c_dist grows with spread: spread 0 gives 0.031 and spread 1 gives 0.211. This notch is also
    // smaller and less skewed than the plain one.
    notchUniforms (s, v, v.y, v.spread * 0.18f + 0.031f, 0.01f, 0.8f, v.angle);
}

void verticalNotchSetter (UniformSink& s, const Notch& v)
{
    notchUniforms (s, v, v.y, v.distance, 0.045f, 1.53f, quarterTurn);
}

void verticalNotchFlippedSetter (UniformSink& s, const Notch& v)
{
    // Mirrors the position vertically, so y 0.2 is sent as 0.8.
    notchUniforms (s, v, 1.0f - v.y, v.distance, 0.045f, 1.53f, quarterTurn);
}

void roundedBoxSetter (UniformSink& s, const Box& v)
{
    resolution (s, v);
    s.set ("location", v.x, v.y);
    s.set ("size", v.w, v.h);
    s.set ("rectAlpha", v.alpha);
    // The radius follows the target height, not the box: H 500 gives 3.5.
    s.set ("radius", v.H * 0.007f);
    colour3 (s, "color", v.colour);
}

void crossSetter (UniformSink& s, const Cross& v)
{
    resolution (s, v);
    s.set ("centerUV", v.u, v.v);
    s.set ("lengthUV", v.length);
    // Sent as 0 on every call, and no Cross field changes it.
    s.set ("justvertical", 0.0f);
    s.set ("thick", v.thickness);
    colour4 (s, "color", v.colour);
}

void segmentSetter (UniformSink& s, const Segment& v)
{
    // The segment's colours are already 0..1 float arrays, so they skip the channel conversion.
    // Pencil size and tail size are fixed.
    s.set ("colorUnder", v.fill[0], v.fill[1], v.fill[2], v.fill[3]);
    s.set ("LineColor", v.line[0], v.line[1], v.line[2]);
    s.set ("pencilsizetime", 0.7f);
    resolution (s, v);
    s.set ("time01", v.time);
    s.set ("tailsize", 2.0f);
    s.set ("gradientmult", v.gradientMult);
    s.set ("gradientadd", v.gradientAdd);
    s.set ("gradient1", v.gradient1);
    s.set ("gradient2", v.gradient2);
    s.set ("linealpha", v.lineAlpha);
    s.set ("cage", v.cage);
    s.set ("P1", v.P1[0], v.P1[1]);
    s.set ("PC", v.PC[0], v.PC[1]);
    s.set ("P2", v.P2[0], v.P2[1]);
}

void segmentPlayFillSetter (UniformSink& s, const Segment& v)
{
    segmentSetter (s, v);
    s.set ("color_Out", v.outside[0], v.outside[1], v.outside[2], v.outside[3]);
}

void pointSetter (UniformSink& s, const Point& v)
{
    resolution (s, v);
    s.set ("location", v.x, v.y);
    s.set ("sel", v.sel);
    s.set ("alpha", v.alpha);
}

void flickerPointSetter (UniformSink& s, const Point& v)
{
    resolution (s, v);
    s.set ("location", v.x, v.y);
    s.set ("time", v.time);
    s.set ("sel", v.sel);
    // Unlike pointSetter, the alpha goes out under "selalpha", and time is added.
    s.set ("selalpha", v.alpha);
}

void fillAtAlphaSetter (UniformSink& s, const Fill& v)
{
    // The alpha comes from the struct, not the colour. The fill setters send no "iResolution".
    colour4 (s, "fillcolor", v.colour, v.alpha);
}

void fillAtColourAlphaSetter (UniformSink& s, const Fill& v)
{
    colour4 (s, "fillcolor", v.colour);
}

void rainbowSetter (UniformSink& s, const Rainbow& v)
{
    resolution (s, v);
    s.set ("rectAlpha", v.alpha);
    colour3 (s, "color", v.colour);
    // The phase goes out under the name "gradientcolor".
    s.set ("gradientcolor", v.phase);
}

void markerSetter (UniformSink& s, const Marker& v)
{
    resolution (s, v);
    s.set ("location", v.position);
    s.set ("glow", v.glow);
    s.set ("alpha", v.alpha);
    s.set ("is_negative_blue", v.blue);
}
} // namespace CurveCanvasUniforms
