/*
 * Each text is a standalone GLSL fragment main() that colours one pixel of the curve canvas from
 * its uniforms and pixelPos. Most map pixelPos into a space of their own, either target fractions
 * or target heights so that circles stay round. They then turn a distance to a line, box, point or
 * sampled curve into coverage. Both segment texts share one body and differ only in two macros
 * placed in front of it.
 */
#include "gui/resources/CurveCanvasShaders.h"

// Every text stands alone: helpers are repeated where they are used. `smoothstep` is written out
// (`ramp`) wherever its first edge may lie above the second, which GLSL leaves undefined.

#include <string>

namespace CurveCanvasShaders
{
const char* const fill = R"(
uniform vec4 fillcolor;
void main() { gl_FragColor = fillcolor; }
)";

// mod (U + 1, cell) - 1 is 0 on multiples of cell and 1 one pixel away, so each line is one pixel
// wide. hreduce is added to the row distance alone, which fades the horizontal lines. lowest
// floors the mix factor: at a 300-pixel height a line pixel is only 30% gridcolor, and from 1000
// pixels up it is full gridcolor.
const char* const grid = R"(
uniform vec4 backcolor;
uniform vec4 gridcolor;
uniform vec2 iResolution;
uniform vec2 ustart;
uniform vec2 gridXY;
uniform float hreduce;
void main()
{
    vec2 U = pixelPos - ustart - 0.5;
    vec2 cell = (iResolution - 1.0) / gridXY;
    float d = min (abs (mod (U.x + 1.0, cell.x) - 1.0), abs (mod (U.y + 1.0, cell.y) - 1.0) + hreduce);
    float lowest = 1.0 - clamp (0.001 * iResolution.y, 0.0, 1.0);
    gl_FragColor = mix (gridcolor, backcolor, clamp (d, lowest, 1.0));
}
)";

// u and v are measured in target heights from location, whose x is a width fraction and whose y is
// a height fraction counted from the bottom. e is the signed distance to the line through that
// point with normal (cos rad, sin rad), and the colour fades out over linewidth pixels.
const char* const tiltedLine = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform float rad;
uniform float linealpha;
uniform float linewidth;
uniform vec3 color;
void main()
{
    float lw = linewidth / iResolution.y;
    float u = (pixelPos.x - location.x * iResolution.x) / iResolution.y;
    float v = pixelPos.y / iResolution.y - 1.0 + location.y;
    float e = cos (rad) * u + sin (rad) * v;
    float a = clamp (smoothstep (0.0, lw, abs (e)), 0.0, 1.0);
    gl_FragColor = mix (vec4 (color, linealpha), vec4 (0.0), a);
}
)";

const char* const verticalLine = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform float linealpha;
uniform float linewidth;
uniform vec3 color;
void main()
{
    float lw = linewidth / iResolution.y;
    float e = (pixelPos.x - location.x * iResolution.x) / iResolution.y;
    float a = clamp (smoothstep (0.0, lw, abs (e)), 0.0, 1.0);
    gl_FragColor = mix (vec4 (color, linealpha), vec4 (0.0), a);
}
)";

// notch rotates uv by th, shifts it c_dist along the new y, widens x from a factor of 1 at uv.y =
// -notchSize to skew at +notchSize, and squeezes y 2.75-fold. It then ramps the box distance from
// 0.01 to aa, so for aa above 0.01 it gives 1 on the box and 0 at aa away. The alpha is the sum of
// two notches half a turn apart, and a larger reduce shrinks both.
const char* const arrow = R"(
uniform vec2 iResolution;
uniform vec4 arrow_color;
uniform vec2 pos;
uniform float c_dist;
uniform float notchSize;
uniform float skew;
uniform float reduce;
uniform float aa;
uniform float angle;
float ramp (float e0, float e1, float x)
{
    float t = clamp ((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
float notch (vec2 uv, float th)
{
    float c = cos (th), s = sin (th);
    uv = vec2 (uv.x * c - uv.y * s, uv.x * s + uv.y * c);
    uv.y += c_dist;
    uv.x /= ((uv.y + notchSize) / (2.0 * notchSize)) * (skew - 1.0) + 1.0;
    uv.y /= 2.75;
    return ramp (aa, 0.01, length (max (abs (uv) - notchSize, 0.0)));
}
void main()
{
    vec2 uv = (2.0 * pixelPos - iResolution) / iResolution.y;
    uv.x -= (2.0 * pos.x - 1.0) * iResolution.x / iResolution.y;
    uv.y += 2.0 * pos.y - 1.0;
    uv *= reduce;
    float v = notch (uv, angle) + notch (uv, angle + 3.14159265);
    gl_FragColor = vec4 (arrow_color.rgb, arrow_color.a * v);
}
)";

// t is the bar half-thickness in pixels (at least 1) and len is the arm length. At 400 by 200 with
// lengthUV 0.1 and thick 0.05, t = 2 and len = 20. A justvertical of t or more keeps d.y +
// justvertical from passing the test, leaving only the vertical bar.
const char* const cross = R"(
uniform vec2 iResolution;
uniform vec2 centerUV;
uniform float lengthUV;
uniform float justvertical;
uniform float thick;
uniform vec4 color;
void main()
{
    float t = max (max (iResolution.x * lengthUV * thick, iResolution.y * lengthUV * thick), 1.0);
    vec2 d = abs (centerUV - pixelPos / iResolution) * iResolution;
    float len = min (lengthUV * iResolution.x, lengthUV * iResolution.y);
    bool inside = min (d.x, d.y + justvertical) < t && max (d.x, d.y) < len;
    gl_FragColor = inside ? color : vec4 (0.0);
}
)";

// The curve segment: the fill under the curve, the control cage and the line, thicker near the
// time position. LINE_K sets the line's strength, PHASE_FILL keeps the fill left of the time.
namespace
{
// p is plot space, 4 units tall with y up and 4 W / H wide, and PC places the control point per
// axis between the ends. A rising curve is mirrored in x with its end heights swapped, so
// underTest only meets falling curves, while q still uses the unmirrored x. The curve is sampled
// at int (length) + 20 points with weights u³, 3ut and t³, which sum to 1 for every t; under is 0
// once any piece finds the pixel below it. px is half a pixel in plot units. s peaks at pst + 1 at
// the cursor T, and its tail wraps in from the right edge.
const char* const segmentBody = R"(
uniform vec4 colorUnder;
uniform vec3 LineColor;
uniform float pencilsizetime;
uniform vec2 iResolution;
uniform float time01;
uniform float tailsize;
uniform float gradientmult;
uniform float gradientadd;
uniform float gradient1;
uniform float gradient2;
uniform float linealpha;
uniform float cage;
uniform vec2 P1;
uniform vec2 PC;
uniform vec2 P2;
float pieceDistance (vec2 p, vec2 a, vec2 b)
{
    vec2 pa = p - a, ba = b - a;
    float dd = dot (ba, ba);
    float h = dd > 0.0 ? clamp (dot (pa, ba) / dd, 0.0, 1.0) : 0.0;
    return length (pa - ba * h);
}
float underTest (vec2 p, vec2 a, vec2 b)
{
    vec2 ba = b - a;
    float dd = dot (ba, ba);
    float h = dd > 0.0 ? clamp (dot (p - a, ba) / dd, 0.0, 1.0) : 0.0;
    if (abs (a.y - b.y) < 0.000001 && p.y < a.y)
        return 0.0;
    vec2 l = (p - a) - ba * h;
    if (l.y > 0.0)
        return 1.0;
    if (l.y * l.x > 1e-22)
        return 0.0;
    return 1.0;
}
float thickness (float q, float pst, out bool found)
{
    found = true;
    if (q < 0.0)
        return (1.0 - clamp (abs (q / tailsize), 0.0, 1.0)) * pst + 1.0;
    if (q < 0.05)
        return (1.0 - clamp (20.0 * abs (q), 0.0, 1.0)) * pst + 1.0;
    found = false;
    return 1.0;
}
void main()
{
    float W = iResolution.x, H = iResolution.y;
    vec2 f = vec2 (pixelPos.x, H - pixelPos.y);
    vec4 g = colorUnder;
    g.a *= mix (gradient2, gradient1, (pixelPos.y - gradientadd) * gradientmult);

    float prop = W / H;
    vec2 p0 = 4.0 * P1;
    vec2 p3 = 4.0 * P2;
    vec2 p1 = mix (p0, p3, PC);
    p0.x *= prop;
    p1.x *= prop;
    p3.x *= prop;
    float pst = pencilsizetime * H * 0.001;
    vec2 p = 4.0 * f / H;
    float px = 2.0 / H;

    bool mirrored = p3.y > p0.y;
    if (mirrored)
    {
        float d = p3.x - p1.x;
        float y = p0.y;
        p0.y = p3.y;
        p3.y = y;
        p1.x = p0.x + d;
        p.x = p3.x + p0.x - p.x;
    }

    float span = 4.0 * prop;
    float T = time01 * span;
    float q = mirrored ? -(p.x - p0.x + span - p3.x - (1.0 - time01) * span) : p.x - T;
    bool found;
    float s = thickness (q, pst, found);
    if (! found)
    {
        q = mirrored ? -((p.x + span) - p0.x + span - p3.x - (1.0 - time01) * span)
                     : (p.x - span) - T;
        s = thickness (q, pst, found);
    }

    float curve = 1.0;
    float under = 1.0;
    if (! (p.x < p0.x - 0.1 || p.x > p3.x + 0.1))
    {
        int n = int (length (p3 - p0)) + 20;
        curve = 1e9;
        vec2 a = p0;
        for (int i = 1; i < 256; ++i)
        {
            if (i > n - 1)
                break;
            float t = float (i) / float (n - 1);
            float u = 1.0 - t;
            vec2 b = p0 * (u * u * u) + 3.0 * p1 * (u * t) + p3 * (t * t * t);
            curve = min (curve, pieceDistance (p, a, b));
            under = min (under, underTest (p, a, b));
            a = b;
        }
        if (p.x < p0.x)
            under = 1.0;
    }

    if (PHASE_FILL && pixelPos.x / W > time01)
        g = vec4 (0.0);
    vec4 c = mix (vec4 (0.0), g, 1.0 - under);
    if (cage > 0.0)
    {
        float e = 1.0 - smoothstep (0.003, 0.003 + 2.0 * px, pieceDistance (p, p0, p1));
        c = mix (c, vec4 (1.0), cage * 0.35 * e);
        e = 1.0 - smoothstep (0.003, 0.003 + 2.0 * px, pieceDistance (p, p1, p3));
        c = mix (c, vec4 (1.0), cage * 0.35 * e);
    }
    vec4 line = vec4 (LineColor, linealpha * clamp (s * LINE_K, 0.0, 1.0));
    c = mix (c, line, 1.0 - smoothstep (0.003, 0.003 + 3.0 * px * s, curve));
    gl_FragColor = c;
}
)";

// With LINE_K 10.6 the line alpha is saturated at every thickness, since s is at least 1, and
// PHASE_FILL false keeps the whole fill. The leading newline starts each #define on its own line.
const std::string segmentText =
    std::string ("\n#define LINE_K 10.6\n#define PHASE_FILL false\n") + segmentBody;
// LINE_K 0.6 ties the line alpha to the pen: 0.6 at s = 1 and full from s ≈ 1.67. PHASE_FILL true
// clears the fill right of time01.
const std::string segmentPhaseText =
    std::string ("\n#define LINE_K 0.6\n#define PHASE_FILL true\n") + segmentBody;
} // namespace

// Both pointers point into the namespace-scope strings, which are constructed earlier in this file
// and never changed afterwards.
const char* const segment = segmentText.c_str();
const char* const segmentPhase = segmentPhaseText.c_str();

// location is the box's top-left corner and size its extent, both in pixels. The clamped
// rounded-box distance gives a one-pixel edge, so a pixel 0.5 outside gets half coverage. Mixing
// with transparent black scales the colour as well as the alpha.
const char* const roundedBox = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform vec2 size;
uniform float rectAlpha;
uniform float radius;
uniform vec3 color;
float boxDistance (vec2 q, vec2 halfSize, float r)
{
    return length (max (abs (q) - halfSize + r, 0.0)) - r;
}
void main()
{
    float d = clamp (boxDistance (pixelPos - location - size / 2.0, size / 2.0, radius), 0.0, 1.0);
    gl_FragColor = mix (vec4 (0.0), vec4 (color, rectAlpha), 1.0 - d);
}
)";

const char* const rainbow = R"(
uniform vec2 iResolution;
uniform float rectAlpha;
uniform float gradientcolor;
void main()
{
    vec2 uv = pixelPos / iResolution;
    vec3 rgb = 0.5 + 0.5 * cos (gradientcolor + vec3 (uv.x, uv.y, uv.x) + vec3 (0.0, 2.0, 4.0));
    gl_FragColor = vec4 (rgb, rectAlpha);
}
)";

// r is in target heights. The core term 1 / (10000 (23 r - 0.1)^4) is exactly 1 at r = 0 and
// unbounded on r = 0.1 / 23 until clamped. A positive sel adds a ring at r = 0.22 sel / 15.1 whose
// term turns negative beyond e = 0.125.
const char* const pointGlow = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform float sel;
uniform float alpha;
void main()
{
    vec2 uv = pixelPos / iResolution.y;
    vec2 c = vec2 (location.x * iResolution.x / iResolution.y, location.y);
    float r = distance (uv, c);
    float q = 23.0 * r - 0.1;
    q *= q;
    float I = 1.0 / (10000.0 * q * q);
    if (sel > 0.0)
    {
        float e = abs (15.1 * r - 0.22 * sel);
        I += 1.0 / (80.0 * e) - 0.8 * e;
    }
    gl_FragColor = vec4 (1.0, 1.0, 1.0, alpha * clamp (I, 0.0, 1.0));
}
)";

// The per-pixel hash, moved by time, varies the core's divisor between 10 and 13.1, so the glow
// flickers. Its falloff 1 / |23 r - 0.1| reaches wider than pointGlow's, and the selection ring
// here is a sharp quartic spike.
const char* const sparkle = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform float time;
uniform float sel;
uniform float selalpha;
float hash (vec2 p)
{
    vec3 q = fract (vec3 (p.x, p.y, p.x) * 0.1031);
    q += dot (q, q.yzx + 33.33);
    return fract ((q.x + q.y) * q.z);
}
void main()
{
    vec2 uv = pixelPos / iResolution.y;
    vec2 c = vec2 (location.x * iResolution.x / iResolution.y, location.y);
    float r = distance (uv, c);
    float I = 1.0 / ((10.0 + 3.1 * hash (pixelPos + time)) * abs (23.0 * r - 0.1));
    if (sel > 0.0)
    {
        float e = 15.1 * r - 0.22 * sel;
        e *= e;
        I += 1.0 / (8000.0 * e * e);
    }
    gl_FragColor = vec4 (1.0, 1.0, 1.0, clamp (I, 0.0, 1.0) * selalpha);
}
)";

// Draws only pointGlow's selection ring, in a fixed pinkish colour at 80% of alpha; at sel = 0 it
// shrinks to a glow on location itself.
const char* const ring = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform float sel;
uniform float alpha;
void main()
{
    vec2 uv = pixelPos / iResolution.y;
    vec2 c = vec2 (location.x * iResolution.x / iResolution.y, location.y);
    float r = distance (uv, c);
    float e = abs (15.1 * r - 0.22 * sel);
    float I = clamp (1.0 / (80.0 * e) - 0.8 * e, 0.0, 1.0);
    gl_FragColor = vec4 (0.8, 0.6, 0.6, alpha * I * 0.8);
}
)";

// A triangle of circumradius s = 1/76 height points toward +x, centred at x = (location + 0.35 s)
// W and pixelPos.y = 0.02 H. m is the least distance to edges AB and BC, counted as 1 where the
// pixel does not project onto them, and to the whole line through C and A; m becomes 1 past 0.005.
// k = 1.5 / 2^(500 m glow) gives 1.5 at m = 0.
const char* const startMarker = R"(
uniform vec2 iResolution;
uniform float location;
uniform float glow;
uniform float alpha;
uniform float is_negative_blue;
float inside (vec2 p, vec2 a, vec2 b)
{
    vec2 ba = b - a;
    float h = dot (p - a, ba) / dot (ba, ba);
    if (h < 0.0 || h > 1.0)
        return 1.0;
    return length (p - a - ba * h);
}
float lineDistance (vec2 p, vec2 a, vec2 b)
{
    vec2 ba = b - a;
    vec2 pa = p - a;
    return abs (pa.x * ba.y - pa.y * ba.x) / length (ba);
}
void main()
{
    float s = 1.0 / 76.0;
    vec2 uv = (pixelPos - iResolution / 2.0) / iResolution.y;
    uv.x += (0.5 - location - 0.35 * s) * iResolution.x / iResolution.y;
    uv.y += 0.48;
    vec2 A = s * vec2 (-0.5, -0.866);
    vec2 B = s * vec2 (1.0, 0.0);
    vec2 C = s * vec2 (-0.5, 0.866);
    float m = min (min (inside (uv, A, B), inside (uv, B, C)), lineDistance (uv, C, A));
    if (m > 0.005)
        m = 1.0;
    m = clamp (m, 0.0, 1.0);
    float k = 1.5 / exp2 (500.0 * m * glow);
    vec4 g = is_negative_blue > 0.5 ? vec4 (0.0, 0.667 * k, k, alpha) : vec4 (k, 0.667 * k, 0.0, alpha);
    gl_FragColor = mix (g, vec4 (0.0), m);
}
)";
} // namespace CurveCanvasShaders
