/*
 * Turns the main view's drawing records into named shader uniforms: each setter takes one record
 * type and pushes its values into a UniformSink by name, mostly through calls to s.set. Colours go
 * through channel to become 0..1 floats. resolution sends a Frame's W and H as iResolution. Many
 * 0..1 controls are remapped by fixed scales and offsets into the ranges each shader reads.
 * Helpers in the anonymous namespaces let pairs of setters share their code and differ in one
 * value: screw and rivet, bar row and column, line and marker line, plain and gradient superform.
 */
#include "gui/mainview/MainViewSetters.h"

#include <algorithm>
#include <cmath>

// Builds a colour from four floats, each truncated toward zero and clamped to 0..255: 127.9 gives
// 127, -3 gives 0 and 300 gives 255.
juce::Colour boxColour (const float* rgba) noexcept
{
    auto component = [] (float v)
    {
        // NaN and both infinities become 0, so +infinity gives 0 rather than 255.
        const float t = std::isfinite (v) ? std::trunc (v) : 0.0f;
        return (juce::uint8)std::clamp (t, 0.0f, 255.0f);
    };
    return juce::Colour (component (rgba[0]), component (rgba[1]), component (rgba[2]),
                         component (rgba[3]));
}

namespace MainViewUniforms
{
namespace
{
float channel (juce::uint8 v) noexcept
{
    // Maps a byte to 0..1, so 255 gives 1 and 128 gives about 0.502.
    return (float)v / 255.0f;
}

void colour3 (UniformSink& s, const char* name, juce::Colour c)
{
    s.set (name, channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()));
}

void colour4 (UniformSink& s, const char* name, juce::Colour c)
{
    s.set (name, channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()),
           channel (c.getAlpha()));
}

// Sends the frame size that most setters pass first. Grid and button work out their own
// iResolution, while fill and plaque interior send none.
void resolution (UniformSink& s, const Frame& f)
{
    s.set ("iResolution", f.W, f.H);
}
} // namespace

// Passes r1 and r3 unchanged, while r2 is scaled by 0.2 and r4 by 4, so r4 = 0.5 gives 2.
void backgroundSetter (UniformSink& s, const Background& v)
{
    resolution (s, v);
    colour3 (s, "backcolor", v.colour);
    s.set ("rparam1", v.r1);
    s.set ("rparam2", v.r2 * 0.2f);
    s.set ("rparam3", v.r3);
    s.set ("rparam4", v.r4 * 4.0f);
}

void starSetter (UniformSink& s, const Star& v)
{
    resolution (s, v);
    s.set ("centerx", v.cx);
    s.set ("centery", v.cy);
    // The frame's aspect ratio, so 800 x 400 gives 2.
    s.set ("xyres", v.W / v.H);
    s.set ("size", v.size);
    s.set ("inside", v.inside);
    s.set ("angle", v.angle);
    colour3 (s, "starcolor", v.colour);
    // starcolor carries only three components, so the alpha byte is sent on its own as a 0..1
    // float.
    s.set ("alpha", channel (v.colour.getAlpha()));
}

void fillSetter (UniformSink& s, const Fill& v)
{
    colour4 (s, "fillcolor", v.colour);
}

void discSetter (UniformSink& s, const Disc& v)
{
    resolution (s, v);
    s.set ("location", v.x, v.y);
    s.set ("ray", v.ray);
    s.set ("aa", v.aa);
    colour4 (s, "color", v.colour);
}

namespace
{
// Shared by screw and rivet. Without shine, screwshine is still set, to transparent black, so the
// uniform never keeps another record's value.
void screwUniforms (UniformSink& s, const Screw& v, bool withShine)
{
    resolution (s, v);
    colour4 (s, "screwcolor", v.ring);
    colour4 (s, "screwinside", v.head);
    if (withShine)
        colour4 (s, "screwshine", v.shine);
    else
        s.set ("screwshine", 0.0f, 0.0f, 0.0f, 0.0f);
    s.set ("location", v.x, v.y);
    s.set ("size", v.size);
    s.set ("screw1", v.screw1);
    s.set ("screw2", v.screw2);
    s.set ("thick", v.thick);
    s.set ("rad", v.rad);
    s.set ("aa2", v.aa2);
}
} // namespace

void screwSetter (UniformSink& s, const Screw& v)
{
    screwUniforms (s, v, true);
}

void rivetSetter (UniformSink& s, const Screw& v)
{
    screwUniforms (s, v, false);
}

void plaqueSetter (UniformSink& s, const Plaque& v)
{
    resolution (s, v);
    colour4 (s, "outercolor", v.outer);
    colour4 (s, "backglowcolor", v.glow);
    s.set ("xypos", v.cx, v.cy);
    s.set ("zoomx", v.zx);
    s.set ("zoomy", v.zy);
    // The plaque's controls are scaled here. With expandValue 1 and zooms 2 and 3, expand is
    // (0.005 + 0.0001) * 10 * 2 = 0.102. At expandValue 0 the 0.0001 still leaves 0.001 times the
    // smaller zoom.
    s.set ("round", v.roundValue * 0.05f);
    s.set ("expand", (v.expandValue * 0.005f + 0.0001f) * 10.0f * std::min (v.zx, v.zy));
    s.set ("thickness", v.thicknessValue * 0.02f);
}

// Sets only the thickness, to 0, and gives no other uniform.
void plaqueInteriorSetter (UniformSink& s)
{
    s.set ("thickness", 0.0f);
}

namespace
{
// The caller chooses the radius. A row uses factor * 0.5 * w, so factor 1 and w 40 give 20, and a
// column uses the height in its place.
void barUniforms (UniformSink& s, const Bar& v, float radius)
{
    resolution (s, v);
    s.set ("location", v.x, v.y);
    s.set ("size", v.w, v.h);
    s.set ("rectAlpha", channel (v.colour.getAlpha()));
    s.set ("radius", radius);
    colour3 (s, "color", v.colour);
}
} // namespace

void barRowSetter (UniformSink& s, const Bar& v)
{
    barUniforms (s, v, v.factor * 0.5f * v.w);
}

void barColumnSetter (UniformSink& s, const Bar& v)
{
    barUniforms (s, v, v.factor * 0.5f * v.h);
}

// Unlike a bar, the alpha here comes from its own field instead of the colour, and the radius is
// factor times the full height, not half.
void curveBoxSetter (UniformSink& s, const CurveBox& v)
{
    resolution (s, v);
    s.set ("location", v.x, v.y);
    s.set ("size", v.w, v.h);
    s.set ("rectAlpha", v.alpha);
    s.set ("radius", v.factor * v.h);
    colour3 (s, "color", v.colour);
}

// The radius here is factor times the full width.
void levelBarSetter (UniformSink& s, const LevelBar& v)
{
    resolution (s, v);
    s.set ("location", v.x, v.y);
    s.set ("size", v.w, v.h);
    s.set ("rectAlpha", v.alpha);
    s.set ("radius", v.factor * v.w);
    colour3 (s, "color", v.colour);
}

// Works from the area rectangle rather than a Frame: its size becomes iResolution and its top-left
// becomes ustart.
void gridSetter (UniformSink& s, const Grid& v)
{
    s.set ("iResolution", (float)v.area.getWidth(), (float)v.area.getHeight());
    s.set ("ustart", (float)v.area.getX(), (float)v.area.getY());
    colour3 (s, "backcolor", v.back);
    colour3 (s, "gridcolor", v.line);
    s.set ("gridXY", v.gx, v.gy);
    s.set ("gridalpha", v.alpha);
    s.set ("gradientbottom", v.darkening);
}

namespace
{
void lineUniforms (UniformSink& s, const Line& v, float width)
{
    resolution (s, v);
    s.set ("location", v.x, v.y);
    s.set ("linealpha", v.alpha);
    s.set ("linewidth", width);
    colour3 (s, "color", v.colour);
}
} // namespace

void lineSetter (UniformSink& s, const Line& v)
{
    lineUniforms (s, v, v.width);
}

// Unlike lineSetter, the width is fixed at 3 whatever the record holds.
void markerLineSetter (UniformSink& s, const Line& v)
{
    lineUniforms (s, v, 3.0f);
}

namespace
{
// The three two-component points that pencil and segment both send last.
void curveTail (UniformSink& s, const Curve& v)
{
    s.set ("P1", v.P1[0], v.P1[1]);
    s.set ("PC", v.PC[0], v.PC[1]);
    s.set ("P2", v.P2[0], v.P2[1]);
}
} // namespace

// The fill, pen and line colours are passed as raw floats, not through channel. The pencil size of
// 0.7 and tail size of 2 are fixed, and time01 follows playX.
void pencilSetter (UniformSink& s, const Curve& v)
{
    s.set ("colorUnder", v.fill[0], v.fill[1], v.fill[2], v.fill[3]);
    s.set ("color_Out", v.pen[0], v.pen[1], v.pen[2], v.pen[3]);
    s.set ("LineColor", v.line[0], v.line[1], v.line[2]);
    s.set ("pencilsizetime", 0.7f);
    resolution (s, v);
    s.set ("time01", v.playX);
    s.set ("tailsize", 2.0f);
    s.set ("gradient1", v.g1);
    s.set ("gradient2", v.g2);
    s.set ("gradientmult", v.gMult);
    s.set ("gradientadd", v.gAdd);
    s.set ("linealpha", v.lineAlpha);
    curveTail (s, v);
}

// l moves each line component toward 1 as c * (1 - l) + l, so c = 0.2 and l = 0.5 give 0.6. The
// same l thickens psize and sets a floor under linealpha.
void segmentSetter (UniformSink& s, const Curve& v)
{
    s.set ("colorUnder", v.fill[0], v.fill[1], v.fill[2], v.fill[3]);
    s.set ("LineColor", v.line[0] * (1.0f - v.l) + v.l, v.line[1] * (1.0f - v.l) + v.l,
           v.line[2] * (1.0f - v.l) + v.l);
    resolution (s, v);
    s.set ("psize", v.thickness + v.l);
    s.set ("gradient1", v.g1);
    s.set ("gradient2", v.g2);
    s.set ("gradientmult", v.gMult);
    s.set ("gradientadd", v.gAdd);
    s.set ("linealpha", std::max (v.l, v.lineAlpha));
    curveTail (s, v);
}

// Strength is scaled by the frame width and clamped: W 1000 and strength 0.5 give 0.5, while W
// 3000 gives 1.5, held to 1.
void vignetteSetter (UniformSink& s, const Vignette& v)
{
    resolution (s, v);
    s.set ("size", (float)v.area.getWidth(), (float)v.area.getHeight());
    s.set ("location", (float)v.area.getX(), (float)v.area.getY());
    s.set ("vignetteAlpha", 1.0f - v.sharpness);
    s.set ("vignette", std::clamp (v.W * v.strength * 0.001f, 0.0f, 1.0f));
}

// The pitch is multiplied by the display scale before it is sent.
void lcdSetter (UniformSink& s, const Lcd& v)
{
    resolution (s, v);
    s.set ("rparam1", v.darkness);
    s.set ("rparam2", v.pitch * v.scale);
}

// The grain colour's alpha is ignored and always sent as 1.
void grainSetter (UniformSink& s, const Grain& v)
{
    s.set ("backcolor", channel (v.colour.getRed()), channel (v.colour.getGreen()),
           channel (v.colour.getBlue()), 1.0f);
    resolution (s, v);
    s.set ("rparam1", v.r1);
    s.set ("rparam2", v.r2);
    s.set ("rparam3", v.r3);
    s.set ("rparam4", v.r4);
    s.set ("Time", v.time);
}

namespace
{
// Reads a[4]..a[23] and maps each through an affine or power curve. For example, a[4] = 0.5 gives
// a decal x of 0, and a[20] = 0.5 gives curveG = 0.0625 * 1000 + 0.1 = 62.6. The small offsets
// keep redux, deform and the curve terms above zero for inputs of 0.
void superformCommon (UniformSink& s, const Superform& v)
{
    const auto& a = v.a;
    resolution (s, v);
    s.set ("sym", a[6], a[7]);
    s.set ("decal", a[4] * 8.0f - 4.0f, a[5] * 8.0f - 4.0f);
    s.set ("deform", a[8] * 5.0f + 0.1f, a[9] * 5.0f + 0.1f);
    s.set ("redux", a[10] * a[10] * a[10] * a[10] + 0.0001f);
    s.set ("thin", a[11]);
    s.set ("curveA", a[14] * 0.15f + 0.01f);
    s.set ("curveB", a[15] * 0.15f + 0.01f);
    s.set ("curveC", 1.0f - a[16]);
    s.set ("curveD", 1.0f - a[17]);
    s.set ("curveE", a[18] * 100.0f + 1.0f);
    s.set ("curveF", a[19] * 100.0f + 1.0f);
    s.set ("curveG", a[20] * a[20] * a[20] * a[20] * 1000.0f + 0.1f);
    s.set ("curveH", a[21] * 10.0f + 0.1f);
    s.set ("curveI", a[22] * 10.0f + 0.1f);
    s.set ("curveJ", a[23] * 10.0f + 0.1f);
    s.set ("TIM1", a[12] * 0.064f);
    s.set ("RAD", a[13] * 10.05f);
}
} // namespace

void superformSetter (UniformSink& s, const Superform& v)
{
    superformCommon (s, v);
    colour4 (s, "Cmain", v.c0);
    colour4 (s, "Caround", v.c1);
    colour4 (s, "Cout", v.c2);
}

// Also reads a[25]..a[28], so the array must hold at least 29 entries. grangle scales a[28] by
// 6.28, so 1 gives 6.28.
void superformGradientSetter (UniformSink& s, const Superform& v)
{
    superformCommon (s, v);
    colour4 (s, "Cmain1", v.c0);
    colour4 (s, "Caround", v.c1);
    colour4 (s, "Cout", v.c2);
    colour4 (s, "Cmain2", v.c3);
    s.set ("grcenter", v.a[26], v.a[27]);
    s.set ("grexp", v.a[25] * 10.0f + 0.01f);
    s.set ("grangle", v.a[28] * 6.28f);
}

// sizeangle is 28.274311 / (6 * ndiv), so ndiv 10 gives about 0.471.
void knobScaleSetter (UniformSink& s, const KnobScale& v)
{
    resolution (s, v);
    colour4 (s, "linecolor", v.colour);
    s.set ("xypos", v.cx, v.cy);
    s.set ("zoom", v.zoom);
    s.set ("ndiv", v.ndiv);
    s.set ("startangle", -0.785398f);
    // No tick count gives one tick at the start: the step between ticks does not matter then.
    s.set ("sizeangle", v.ndiv > 0.0f ? 28.274311f / (v.ndiv * 6.0f) : 0.0f);
    s.set ("thin", v.thin * 0.2f);
    s.set ("aa", 0.015f);
    s.set ("sizeext", v.outer * 3.0f);
    s.set ("sizeint", v.inner * 3.0f);
}

void knobShadowSetter (UniformSink& s, const KnobShadow& v)
{
    resolution (s, v);
    s.set ("xypos", v.cx, v.cy);
    // falloff 1 gives -2 and falloff 0 gives -102.
    s.set ("rparam8", -2.0f - (1.0f - v.falloff) * 100.0f);
    s.set ("zoom", v.zoom);
    s.set ("alphashadow", v.alpha);
}

// rparam2 is about the reciprocal of rparam1, and its 0.001 keeps b0 = 0 at 1000 instead of
// dividing by zero. N is a whole number from 2 upward: b8 = 0.5 gives floor(27) = 27. rparam7
// grows slightly with the frame height.
void knobBodySetter (UniformSink& s, const KnobBody& v)
{
    resolution (s, v);
    s.set ("xypos", v.cx, v.cy);
    s.set ("rparam1", v.b0 * 4.0f);
    s.set ("rparam2", 1.0f / (v.b0 * 4.0f + 0.001f));
    s.set ("rparam3", v.b1 * v.b1 * 50.0f + 0.001f);
    s.set ("rparam4", v.b2 * v.b2 * 0.1f);
    s.set ("rparam5", v.b3);
    s.set ("rparam6", v.b4 * 0.34f);
    s.set ("rparam7", (v.b15 * v.b15 * 4.0f + v.H * 0.001f) * 0.015f);
    s.set ("rparam9", v.b7 * 2.0f - 1.0f);
    s.set ("rparamA", (1.0f - v.b9) * 0.5f);
    s.set ("rparamB", (1.0f - v.b5) * 1.5f);
    s.set ("rparamF", v.b6);
    s.set ("rparamK", v.b28 * 0.15f);
    s.set ("rparamL", v.b29);
    s.set ("rparamM", v.b30);
    s.set ("rparamN", v.b31);
    s.set ("av", v.av);
    s.set ("N", std::floor (v.b8 * 50.0f + 2.0f));
    s.set ("Cupmetallike", v.b11 * 2.0f);
    s.set ("zoom", v.zoom);
    s.set ("black", v.black);
    colour3 (s, "CranColor", v.c1);
    colour3 (s, "CupColor", v.c2);
    colour3 (s, "AroundCupColor", v.c3);
}

void knobCapSetter (UniformSink& s, const KnobCap& v)
{
    resolution (s, v);
    colour4 (s, "aroundcolor", v.around);
    colour4 (s, "cupcolor", v.cup);
    colour4 (s, "brushcolor", v.brush);
    colour4 (s, "LineColor", v.line);
    s.set ("xypos", v.cx, v.cy);
    s.set ("zoom", v.scale * v.zoom);
    s.set ("CRANNUM", v.notches);
    s.set ("CRANSHAPE", v.shape);
    // Sent alongside shape so the shader gets its reciprocal precomputed. A shape of 0 gives
    // infinity.
    s.set ("CRANSHAPEINV", 1.0f / v.shape);
    s.set ("CRANSIZE", v.depth);
    // Maps value 0..1 linearly from 2.3561945 down to -2.3561945, so 0.5 gives 0. avADD follows
    // the same mapping.
    s.set ("av", -(v.value * 4.712389f - 2.3561945f));
    s.set ("avADD", -(v.addValue * 4.712389f - 2.3561945f));
    s.set ("brush1", 10.0f);
    s.set ("brush2", 1.0f);
    s.set ("brush3", 0.2f);
    s.set ("brush4", 1.1f);
    s.set ("brush5", 32.0f);
    s.set ("brushsize", v.brushSize);
    s.set ("shineY", v.shineY);
    s.set ("shineness", v.shine);
    s.set ("shinesmooth", v.smooth);
    s.set ("aa", v.aaValue);
    s.set ("rparamC", v.k12 * -0.5f);
    s.set ("rparamD", v.k13 * -0.5f);
    s.set ("rparamE", (v.k14 + 0.3f) * 0.05f);
    s.set ("Edge", v.edge * 0.1f + 0.01f);
}

// Reads everything but the noise pair from the shared record through v.record, up to index 30, so
// the record must hold at least 31 values.
void knobGlowSetter (UniformSink& s, const KnobGlow& v)
{
    const auto& r = *v.record;
    resolution (s, v);
    s.set ("xypos", r[0], r[1]);
    s.set ("UnderColor", r[25], r[26], r[27]);
    s.set ("GlowColor", r[28], r[29], r[30]);
    s.set ("zoom", r[2]);
    s.set ("black", r[5]);
    s.set ("rparam7", r[6]);
    s.set ("rparam8", r[7]);
    s.set ("lightshadow", r[12]);
    s.set ("VALUE01", r[13]);
    s.set ("NUMPARTICLES", r[14]);
    s.set ("RADIUS", r[15]);
    s.set ("RADIUSCURSOR", r[16]);
    s.set ("GLOW", r[17]);
    s.set ("GAMMA", r[18]);
    s.set ("TONEMAPPING", r[19]);
    s.set ("KNREFLECT", r[20]);
    s.set ("noiserandom", v.rand1, v.rand2);
    s.set ("showline", r[21]);
    s.set ("ONELIGHT", r[22]);
    s.set ("BILIGHT", r[23]);
    s.set ("LIGHTSIZE", r[24]);
}

void knobNeedleSetter (UniformSink& s, const KnobNeedle& v)
{
    // Reads up to index 33 of the record, so it needs at least 34 values. zoom is r[3] times r[2].
    const auto& r = *v.record;
    resolution (s, v);
    s.set ("xypos", r[0], r[1]);
    s.set ("zoom", r[3] * r[2]);
    s.set ("rparam7", r[6]);
    s.set ("rparamC", r[8]);
    s.set ("rparamD", r[9]);
    s.set ("rparamE", r[10]);
    s.set ("av", r[11]);
    s.set ("LineColor", r[31], r[32], r[33]);
}

void buttonSetter (UniformSink& s, const Button& v)
{
    // The height is derived from the aspect ratio, so W 300 and aspect 1.5 give 200.
    s.set ("iResolution", v.W, v.W / v.aspect);
    colour4 (s, "unpressedcolor", v.face);
    s.set ("xypos", v.cx, v.cy);
    s.set ("zoomx", v.zx);
    s.set ("zoomy", v.zy);
    s.set ("round", v.roundValue * 2.0f * std::min (v.zx, v.zy));
    // shadowValue 1 gives 0 and shadowValue 0 gives 200. shadowValue 0.0625 gives 200 - 0.5 * 200
    // = 100.
    s.set ("shadow", 200.0f - std::pow (v.shadowValue, 0.25f) * 200.0f);
    s.set ("AA", v.aaValue * 10.0f + 0.1f);
    s.set ("mainalpha", v.alpha);
}

void buttonGlowSetter (UniformSink& s, const ButtonGlow& v)
{
    // Reads record indices 0..13 but skips 12, so the record must hold at least 14 values.
    const auto& r = *v.record;
    resolution (s, v);
    s.set ("xypos", r[0], r[1]);
    s.set ("lightcolor", r[4], r[5], r[6]);
    s.set ("backglowcolor", r[7], r[8], r[9]);
    s.set ("zoomx", r[2]);
    s.set ("zoomy", r[3]);
    s.set ("round", r[10]);
    s.set ("glowsize", r[11]);
    s.set ("mainalpha", r[13]);
}

void glowPointSetter (UniformSink& s, const GlowPoint& v)
{
    resolution (s, v);
    s.set ("location", v.x, v.y);
    s.set ("time", v.time);
    s.set ("selalpha", 1.0f);
    s.set ("glowsize", 1.0f);
    // size 2 gives 13, size 1 gives 68 and size 0 gives 123. selalpha and glowsize are fixed at 1.
    s.set ("pointsize", (2.0f - v.size) * 55.0f + 13.0f);
}
} // namespace MainViewUniforms
