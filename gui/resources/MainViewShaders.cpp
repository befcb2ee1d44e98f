/*
 * Each text is a standalone GLSL fragment main() that colours one pixel of the main view from its
 * uniforms and pixelPos. The knob and button layers work in aspect space, where both axes are
 * measured in target heights and offset by xypos. Knob layers are also scaled by zoom, so the
 * layers of one knob line up over a shared centre. The curve texts use a plot space four units
 * tall. Shapes come from distance functions such as seg, box, a rounded box or a superformula
 * radius, turned into coverage by smoothstep, clamping or exponential falloff.
 */
#include "gui/resources/MainViewShaders.h"

// Helpers (hash12, seg, box, aspect space, the curve walk, the superformula shape) are copied into
// each program that uses them: every text stands alone. A segment of no length has the distance
// to its point rather than 0 / 0.

namespace MainViewShaders
{
const char* const fill = R"(
uniform vec4 fillcolor;
void main() { gl_FragColor = fillcolor; }
)";

// v is measured in target heights from location, which is given in fractions of the target.
// smoothstep (d, d + aa, ray) is 0 for ray ≤ d and 1 for ray ≥ d + aa, so the edge softens inward:
// with ray 0.1 and aa 0.01, a pixel at d = 0.095 gets 0.5.
const char* const disc = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform float ray;
uniform float aa;
uniform vec4 color;
void main()
{
    vec2 v = pixelPos / iResolution - location;
    v.x *= iResolution.x / iResolution.y;
    float d = length (v);
    float c = smoothstep (d, d + aa, ray);
    gl_FragColor = vec4 (color.rgb, color.a * c);
}
)";

// location is the top-left corner and size the extent, both in pixels. The clamped distance gives
// a one-pixel edge, and the whole colour, alpha included, is scaled by coverage.
const char* const roundedBox = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform vec2 size;
uniform float radius;
uniform vec3 color;
uniform float rectAlpha;
float roundedBoxSDF (vec2 c, vec2 s, float r)
{
    return length (max (abs (c) - s + r, 0.0)) - r;
}
void main()
{
    float e = clamp (roundedBoxSDF (pixelPos - location - size / 2.0, size / 2.0, radius), 0.0, 1.0);
    gl_FragColor = vec4 (color, rectAlpha) * (1.0 - e);
}
)";

// y is the signed distance in heights from a line at location.y, counted from the bottom, and
// colour and alpha fade together over linewidth pixels.
const char* const horizontalLine = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform vec3 color;
uniform float linealpha;
uniform float linewidth;
void main()
{
    float y = pixelPos.y / iResolution.y - (1.0 - location.y);
    float a = clamp (smoothstep (0.0, linewidth / iResolution.y, abs (y)), 0.0, 1.0);
    gl_FragColor = vec4 (color, linealpha) * (1.0 - a);
}
)";

// x is the horizontal distance in heights from location.x, a width fraction, so linewidth stays in
// pixels.
const char* const verticalLine = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform vec3 color;
uniform float linealpha;
uniform float linewidth;
void main()
{
    float x = (pixelPos.x - location.x * iResolution.x) / iResolution.y;
    float a = clamp (smoothstep (0.0, linewidth / iResolution.y, abs (x)), 0.0, 1.0);
    gl_FragColor = vec4 (color, linealpha) * (1.0 - a);
}
)";

// The bright ring sits 0.1 / pointsize heights from location. A per-pixel hash moved by time
// varies the divisor between 10 and 13.1 so the glow flickers, and selalpha scales the result.
const char* const glowPoint = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform float pointsize;
uniform float selalpha;
uniform float glowsize;
uniform float time;

float hash12 (vec2 p)
{
    vec3 q = fract (vec3 (p.x, p.y, p.x) * 0.1031);
    q += dot (q, q.yzx + 33.33);
    return fract ((q.x + q.y) * q.z);
}

void main()
{
    float d = length (pixelPos / iResolution.y
                      - vec2 (location.x * iResolution.x / iResolution.y, location.y));
    float a = clamp (1.0 / ((10.0 + 3.1 * hash12 (pixelPos + vec2 (time, time)))
                            * abs (d * pointsize - 0.1)), 0.0, 1.0) * selalpha;
    gl_FragColor = vec4 (1.0, 1.0, 1.0, a);
}
)";

// r maps location..location + size onto -1..1, so b is 1 on the box edge and 0 at its middle. k
// rises from 0.15 at the edge toward 1 inside, faster as vignetteAlpha grows. The black alpha is
// vignette (1 - k), so with vignette 1 the edge is 85% black.
const char* const vignette = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform vec2 size;
uniform float vignette;
uniform float vignetteAlpha;
void main()
{
    vec2 r = 2.0 * (pixelPos - location) / size - 1.0;
    float b = max (abs (r.x), abs (r.y));
    float k = 0.15 + 0.85 * (1.0 - exp (-(1.0 - b) * (vignetteAlpha + 0.01) * 30.0));
    gl_FragColor = vec4 (0.0, 0.0, 0.0, 1.0 - mix (1.0, k, vignette));
}
)";

// q is centred on the target in half-height units, offset by the centre (centerx scaled by xyres),
// rotated by angle and divided by size. The mirror in x and the reflections about the unit vectors
// k1 and k2 fold the plane into one wedge where a single distance v serves. The star is a band of
// half-width inside around v = 0, softened over two pixels (px is one pixel), with colour
// premultiplied by al.
const char* const star = R"(
uniform vec2 iResolution;
uniform float centerx;
uniform float centery;
uniform float xyres;
uniform float size;
uniform float inside;
uniform float angle;
uniform vec3 starcolor;
uniform float alpha;
void main()
{
    float px = 2.0 / iResolution.y;
    vec2 q = (2.0 * pixelPos - iResolution) / iResolution.y
             - vec2 ((centerx - 0.5) * 2.0 * xyres, (centery - 0.5) * 2.0);
    float c = cos (angle);
    float s = sin (angle);
    q = vec2 (q.x * c - q.y * s, q.x * s + q.y * c) / size;
    vec2 p = vec2 (abs (q.x), q.y);
    vec2 k1 = vec2 (0.809017, -0.58779);
    vec2 k2 = vec2 (-0.809017, -0.58779);
    p -= 2.0 * max (dot (k1, p), 0.0) * k1;
    p -= 2.0 * max (dot (k2, p), 0.0) * k2;
    float v = dot (vec2 (abs (p.x) - 0.3, p.y), vec2 (0.951057, 0.309017));
    float al = 1.0 - smoothstep (inside, inside + 2.0 * px / size, abs (v));
    gl_FragColor = vec4 (starcolor * al, al * alpha);
}
)";

// The base is backcolor times rparam1 plus hash noise of amplitude rparam2, clamped. s spans
// -1..1, so at full rparam3 and rparam4 the shading factor is 0.5 at the centre and 0 in the
// corners, where |s|² = 2. The output is opaque.
const char* const background = R"(
uniform vec2 iResolution;
uniform vec3 backcolor;
uniform float rparam1;
uniform float rparam2;
uniform float rparam3;
uniform float rparam4;

float hash12 (vec2 p)
{
    vec3 q = fract (vec3 (p.x, p.y, p.x) * 0.1031);
    q += dot (q, q.yzx + 33.33);
    return fract ((q.x + q.y) * q.z);
}

void main()
{
    vec3 col = clamp (backcolor * rparam1 + (hash12 (pixelPos + vec2 (rparam2, rparam2)) - 0.5) * rparam2,
                      0.0, 1.0);
    vec2 s = 2.0 * pixelPos / iResolution - 1.0;
    col *= mix (1.0, 0.5 - 0.25 * rparam4 * (s.x * s.x + s.y * s.y), rparam3);
    gl_FragColor = vec4 (col, 1.0);
}
)";

// t = 100 fract (Time) moves the noise as Time changes. The colour is backcolor.rgb times rparam4
// plus noise of amplitude rparam2, drawn at alpha rparam3.
const char* const grain = R"(
uniform vec2 iResolution;
uniform vec4 backcolor;
uniform float rparam1;
uniform float rparam2;
uniform float rparam3;
uniform float rparam4;
uniform float Time;

float hash12 (vec2 p)
{
    vec3 q = fract (vec3 (p.x, p.y, p.x) * 0.1031);
    q += dot (q, q.yzx + 33.33);
    return fract ((q.x + q.y) * q.z);
}

void main()
{
    float t = 100.0 * fract (Time);
    vec3 col = backcolor.rgb * rparam4 + (hash12 (pixelPos + vec2 (t, t)) - 0.5) * rparam2;
    gl_FragColor = vec4 (col, rparam3);
}
)";

// g is 1 on multiples of cell and 0 one pixel away, then it is scaled by gridalpha and clamped.
// shade grows from 0 at ustart to gradientbottom one target height further down, darkening the
// background toward black. The result is opaque.
const char* const grid = R"(
uniform vec2 iResolution;
uniform vec2 ustart;
uniform vec3 backcolor;
uniform vec3 gridcolor;
uniform vec2 gridXY;
uniform float gridalpha;
uniform float gradientbottom;
void main()
{
    vec2 U = pixelPos - ustart - 0.5;
    float shade = gradientbottom * clamp (U.y / iResolution.y, 0.0, 1.0);
    vec2 cell = (iResolution - 1.0) / gridXY;
    float g = 1.0 - min (abs (mod (U.x + 1.0, cell.x) - 1.0), abs (mod (U.y + 1.0, cell.y) - 1.0));
    g = clamp (g * gridalpha, 0.0, 1.0);
    gl_FragColor = vec4 (mix (mix (backcolor, vec3 (0.0), shade), gridcolor, g), 1.0);
}
)";

// n runs from 2 pixels at rparam2 = 0 to 7 at rparam2 = 1. Every n-th row and column is painted
// near-black at alpha rparam1, and all other pixels are fully transparent.
const char* const lcd = R"(
uniform vec2 iResolution;
uniform float rparam1;
uniform float rparam2;
void main()
{
    float n = 2.0 + floor (5.0 * rparam2);
    if (int (mod (pixelPos.y, n)) == 0 || int (mod (pixelPos.x, n)) == 0)
        gl_FragColor = vec4 (0.00001, 0.00001, 0.00001, rparam1);
    else
        gl_FragColor = vec4 (1.0, 1.0, 1.0, 0.0);
}
)";

// p is plot space, 4 units tall with y up and 4 W / H wide, and PC places the control point per
// axis between the ends. A rising curve is mirrored in x with its end heights swapped, so
// curveWalk only meets falling curves, and pixels more than 0.1 outside the ends return
// transparent at once. curveWalk samples int (length + 20) points, whose weights sum to 1. It
// marks a pixel below when a piece lies above-right of it or a flat piece lies above it, and
// nothing left of A is filled. Here px is one pixel.
const char* const curveSegment = R"(
uniform vec2 iResolution;
uniform vec2 P1;
uniform vec2 PC;
uniform vec2 P2;
uniform float psize;
uniform vec3 LineColor;
uniform float linealpha;
uniform vec4 colorUnder;
uniform float gradient1;
uniform float gradient2;
uniform float gradientmult;
uniform float gradientadd;

void curveWalk (vec2 p, vec2 A, vec2 B, vec2 C, out float dist, out bool below)
{
    int n = int (length (B - A) + 20.0);
    dist = 1.0e10;
    below = false;
    vec2 prev = A;
    for (int i = 1; i < n; ++i)
    {
        float t = float (i) / float (n - 1);
        float s = 1.0 - t;
        vec2 b = A * s * s * s + 3.0 * C * s * t + B * t * t * t;
        vec2 pa = p - prev;
        vec2 ba = b - prev;
        float bb = dot (ba, ba);
        float h = bb > 0.0 ? clamp (dot (pa, ba) / bb, 0.0, 1.0) : 0.0;
        vec2 l = pa - ba * h;
        dist = min (dist, length (l));
        if (abs (prev.y - b.y) < 0.000001)
        {
            if (p.y < prev.y)
                below = true;
        }
        else if (l.y <= 0.0 && l.x * l.y > 1e-22)
        {
            below = true;
        }
        prev = b;
    }
    below = below && p.x >= A.x;
}

void main()
{
    float aspect = iResolution.x / iResolution.y;
    vec2 p = 4.0 * vec2 (pixelPos.x, iResolution.y - pixelPos.y) / iResolution.y;
    float px = 4.0 / iResolution.y;
    vec4 fillColour = colorUnder;
    fillColour.a *= mix (gradient2, gradient1, (pixelPos.y - gradientadd) * gradientmult);
    vec2 A = 4.0 * P1;
    vec2 B = 4.0 * P2;
    vec2 C = mix (A, B, PC);
    A.x *= aspect;
    B.x *= aspect;
    C.x *= aspect;
    if (B.y > A.y)
    {
        float t = A.y;
        A.y = B.y;
        B.y = t;
        C.x = A.x + (B.x - C.x);
        p.x = A.x + B.x - p.x;
    }
    if (p.x < A.x - 0.1 || p.x > B.x + 0.1)
    {
        gl_FragColor = vec4 (0.0);
        return;
    }
    float dist;
    bool below;
    curveWalk (p, A, B, C, dist, below);
    vec4 col = below ? fillColour : vec4 (0.0);
    col = mix (col, vec4 (LineColor, linealpha * clamp (10.6 * psize, 0.0, 1.0)),
               1.0 - smoothstep (0.003, 0.003 + 1.5 * psize * px, dist));
    gl_FragColor = col;
}
)";

// Works like curveSegment, plus a pen that widens the line near the cursor at 4 aspect time01.
// delta is taken before any mirroring, so the pen falls from pst + 1 to 1 over tailsize behind the
// cursor and over 0.05 ahead of it. For every pixel in the target with delta ≥ 0.05 the else
// branch holds, since delta - 4 aspect ≤ -4 aspect time01, so the tail wraps in from the right
// edge. The fill stops right of time01.
const char* const curvePencil = R"(
uniform vec2 iResolution;
uniform vec2 P1;
uniform vec2 PC;
uniform vec2 P2;
uniform vec3 LineColor;
uniform float linealpha;
uniform vec4 colorUnder;
uniform vec4 color_Out;
uniform float gradient1;
uniform float gradient2;
uniform float gradientmult;
uniform float gradientadd;
uniform float time01;
uniform float pencilsizetime;
uniform float tailsize;

void curveWalk (vec2 p, vec2 A, vec2 B, vec2 C, out float dist, out bool below)
{
    int n = int (length (B - A) + 20.0);
    dist = 1.0e10;
    below = false;
    vec2 prev = A;
    for (int i = 1; i < n; ++i)
    {
        float t = float (i) / float (n - 1);
        float s = 1.0 - t;
        vec2 b = A * s * s * s + 3.0 * C * s * t + B * t * t * t;
        vec2 pa = p - prev;
        vec2 ba = b - prev;
        float bb = dot (ba, ba);
        float h = bb > 0.0 ? clamp (dot (pa, ba) / bb, 0.0, 1.0) : 0.0;
        vec2 l = pa - ba * h;
        dist = min (dist, length (l));
        if (abs (prev.y - b.y) < 0.000001)
        {
            if (p.y < prev.y)
                below = true;
        }
        else if (l.y <= 0.0 && l.x * l.y > 1e-22)
        {
            below = true;
        }
        prev = b;
    }
    below = below && p.x >= A.x;
}

float penSize (float d, float pst)
{
    if (d < 0.0)
        return (1.0 - clamp (abs (d / tailsize), 0.0, 1.0)) * pst + 1.0;
    return (1.0 - clamp (20.0 * abs (d), 0.0, 1.0)) * pst + 1.0;
}
void main()
{
    float aspect = iResolution.x / iResolution.y;
    vec2 p = 4.0 * vec2 (pixelPos.x, iResolution.y - pixelPos.y) / iResolution.y;
    float px = 4.0 / iResolution.y;
    float pst = pencilsizetime * iResolution.y * 0.001;
    float delta = p.x - 4.0 * aspect * time01;
    float pen = 1.0;
    if (delta < 0.05)
        pen = penSize (delta, pst);
    else if (delta - 4.0 * aspect < 0.05)
        pen = penSize (delta - 4.0 * aspect, pst);
    vec4 fillColour = colorUnder;
    fillColour.a *= mix (gradient2, gradient1, (pixelPos.y - gradientadd) * gradientmult);
    vec2 A = 4.0 * P1;
    vec2 B = 4.0 * P2;
    vec2 C = mix (A, B, PC);
    A.x *= aspect;
    B.x *= aspect;
    C.x *= aspect;
    if (B.y > A.y)
    {
        float t = A.y;
        A.y = B.y;
        B.y = t;
        C.x = A.x + (B.x - C.x);
        p.x = A.x + B.x - p.x;
    }
    if (p.x < A.x - 0.1 || p.x > B.x + 0.1)
    {
        gl_FragColor = vec4 (0.0);
        return;
    }
    float dist;
    bool below;
    curveWalk (p, A, B, C, dist, below);
    vec4 col = (below && pixelPos.x / iResolution.x <= time01) ? fillColour : vec4 (0.0);
    col = mix (col, vec4 (LineColor, linealpha * clamp (0.6 * pen, 0.0, 1.0)),
               1.0 - smoothstep (0.003, 0.003 + 1.5 * pen * px, dist));
    gl_FragColor = col;
}
)";

// v is offset by 0.021 from the zoomed knob centre, so the shadow sits off-centre. Within L² ≤
// 0.2, e is 0.995 and the alpha is the full alphashadow. Beyond that only a negative rparam8 fades
// it: rparam8 = -10 at L² = 0.3 gives e ≈ 0.366 and about 0.38 alphashadow.
const char* const knobShadow = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform float rparam8;
uniform float alphashadow;

vec2 aspectSpace()
{
    vec2 u = pixelPos / iResolution;
    u.x *= iResolution.x / iResolution.y;
    return u;
}

void main()
{
    vec2 v = (aspectSpace() - xypos) * zoom - vec2 (0.021, 0.021);
    float L = length (v);
    float e = clamp (0.995 * exp (max (L * L - 0.2, 0.0) * rparam8), 0.0, 1.0);
    gl_FragColor = vec4 (0.0, 0.0, 0.0, alphashadow * (1.0 - clamp (0.99 - e, 0.0, 1.0)));
}
)";

// Only the ring sizeint < l < sizeext is drawn. Tick q runs from 0 to min (ndiv, 100) inclusive,
// so there are at most 101 ticks, each a segment from the centre at angle startangle + q
// sizeangle. sin is negated so that angles turn counter-clockwise on screen. Tick coverages add,
// and linecolor is scaled by their sum.
const char* const knobScale = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform vec4 linecolor;
uniform float ndiv;
uniform float startangle;
uniform float sizeangle;
uniform float thin;
uniform float aa;
uniform float sizeext;
uniform float sizeint;

vec2 aspectSpace()
{
    vec2 u = pixelPos / iResolution;
    u.x *= iResolution.x / iResolution.y;
    return u;
}

float seg (vec2 p, vec2 a, vec2 b)
{
    vec2 pa = p - a;
    vec2 ba = b - a;
    float bb = dot (ba, ba);
    float h = bb > 0.0 ? clamp (dot (pa, ba) / bb, 0.0, 1.0) : 0.0;
    return length (pa - ba * h);
}

void main()
{
    vec2 v = (aspectSpace() - xypos) * zoom;
    float l = length (v);
    if (! (sizeint < l && l < sizeext))
    {
        gl_FragColor = vec4 (0.0);
        return;
    }
    float d = 0.0;
    float last = min (ndiv, 100.0);
    for (float q = 0.0; q <= last; q += 1.0)
    {
        float th = startangle + q * sizeangle;
        d += smoothstep (aa, 0.001, seg (v, vec2 (0.0), sizeext * vec2 (cos (th), -sin (th))) - thin);
    }
    gl_FragColor = linecolor * d;
}
)";

// Pixels 0.76 or more from the zoomed centre are transparent. f places the angle, rotated by av +
// avADD, within one of CRANNUM periods per turn. d, which is sin (π f CRANSHAPEINV) up to
// CRANSHAPE and 0 beyond, scales the rim radius 0.62 (n1) and the inner edge 0.62 - Edge (n2) by 1
// - d CRANSIZE. The layers, back to front, are: the rim, the cup lit by h, a black disc of radius
// brushsize + 0.02, and the brushed centre.
const char* const knobCap = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform vec4 aroundcolor;
uniform vec4 cupcolor;
uniform vec4 brushcolor;
uniform vec4 LineColor;
uniform float CRANNUM;
uniform float CRANSHAPE;
uniform float CRANSHAPEINV;
uniform float CRANSIZE;
uniform float av;
uniform float avADD;
uniform float Edge;
uniform float shineY;
uniform float shineness;
uniform float shinesmooth;
uniform float brushsize;
uniform float brush1;
uniform float brush2;
uniform float brush3;
uniform float brush4;
uniform float brush5;
uniform float aa;
uniform float rparamC;
uniform float rparamD;
uniform float rparamE;

vec2 aspectSpace()
{
    vec2 u = pixelPos / iResolution;
    u.x *= iResolution.x / iResolution.y;
    return u;
}

void main()
{
    vec2 v = (aspectSpace() - xypos) * zoom;
    float l = length (v);
    if (l >= 0.76)
    {
        gl_FragColor = vec4 (0.0);
        return;
    }
    float a = atan (v.y, v.x);
    float f = fract ((a + av + avADD) / 3.14159 * CRANNUM / 2.0 + 2.0 * 3.14159 * CRANSHAPEINV);
    float d = f <= CRANSHAPE ? sin (f * 3.14159 * CRANSHAPEINV) : 0.0;
    float n1 = (1.0 - d * CRANSIZE) * 0.62 - l;
    float n2 = (1.0 - d * CRANSIZE) * (0.62 - Edge) - l;
    float h = smoothstep (0.04, shinesmooth, 1.25 - length (v - vec2 (0.0, -shineY))) * shineness
              + 0.01 * smoothstep (0.40, 0.7, l);
    vec4 col = vec4 (0.0);
    col = mix (col, aroundcolor, smoothstep (0.01, aa, n1));
    col = mix (col, vec4 (cupcolor.rgb + h, cupcolor.a), smoothstep (0.001, aa, n2));
    col = mix (col, vec4 (0.0, 0.0, 0.0, 1.0), smoothstep (0.001, aa, brushsize + 0.02 - l));
    float k = 0.44 + pow (abs (sin (a)), brush1) * (0.1 + l * brush2)
              + pow (abs (sin (a + brush4)), 4.0) * 0.2 + abs (sin (l * brush5) + 0.5) * 0.025;
    col = mix (col, brushcolor * vec4 (k, k, k, 1.0), smoothstep (0.001, 0.5 * aa, brushsize - l));
    gl_FragColor = col;
}
)";

// l is 1.05 times the distance from the centre, and aa is an edge width of 200 rparam7 pixels at
// any size or zoom. The crown is a notched circle of radius 0.5 in w space, filled by capA. capB
// is a band just inside its outline, 2 (0.01 + rparam6) wide, and it confines the notch darkening
// sCran. A positive black lays a black disc beneath, and rparamK adds grain whose seed moves with
// av. The cup is drawn only while rparamA < 0.5 and shrinks as rparamA grows.
const char* const knobBody = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform float N;
uniform float rparam1;
uniform float rparam2;
uniform float rparam3;
uniform float rparam4;
uniform float rparam5;
uniform float rparam6;
uniform float rparam7;
uniform float rparam9;
uniform float rparamA;
uniform float rparamB;
uniform float rparamF;
uniform float rparamK;
uniform float rparamL;
uniform float rparamM;
uniform float rparamN;
uniform float av;
uniform float black;
uniform float Cupmetallike;
uniform vec3 CranColor;
uniform vec3 CupColor;
uniform vec3 AroundCupColor;

vec2 aspectSpace()
{
    vec2 u = pixelPos / iResolution;
    u.x *= iResolution.x / iResolution.y;
    return u;
}

float hash12 (vec2 p)
{
    vec3 q = fract (vec3 (p.x, p.y, p.x) * 0.1031);
    q += dot (q, q.yzx + 33.33);
    return fract ((q.x + q.y) * q.z);
}

void main()
{
    const float PI = 3.141592653589793;
    vec2 v = (aspectSpace() - xypos) * zoom;
    float a = atan (v.y, v.x);
    float l = 1.05 * length (v);
    float aa = zoom * rparam7 / (0.005 * iResolution.y);
    float g = 2.0 * smoothstep (0.5, -0.5, v.y) - 1.0;
    vec2 w = v * (1.05 + rparamB);
    float f = fract (-((atan (w.y, w.x) + av + rparam5) / PI * N / 2.0 - 2.0 * PI * rparam1));
    float d = f <= rparam1 ? sin (PI * f * rparam2) : 0.0;
    float sCap = (1.0 - pow (max (d, 0.0), rparam3) * rparam4) * 0.5 - length (w);
    float sCran = 7.0 * rparam4 * d;
    float capA = smoothstep (0.0, aa, sCap);
    float capB = smoothstep (0.0, aa, (0.01 + rparam6) - abs (sCap - 0.01 - rparam6));
    sCran *= clamp (capB, 0.0, 1.0);
    vec4 col = vec4 (0.0);
    if (black > 0.0)
        col = mix (col, vec4 (0.0, 0.0, 0.0, 1.0), smoothstep (aa, 0.0, l - 0.37 - 0.2 * black));
    vec3 crown = CranColor * (0.70 + g * (0.002 + rparam9)) + capB * g * rparamF;
    if (rparamK > 0.0)
        crown += (hash12 (pixelPos + vec2 (rparamK + 10.0 * av)) - 0.5) * rparamK;
    col = mix (col, vec4 (crown, 1.0), capA);
    col = mix (col, vec4 (0.0, 0.0, 0.0, 1.0), clamp (sCran, 0.0, 1.0));
    if (rparamA < 0.5)
    {
        vec3 cup = CupColor * (1.0 + sin (2.0 * a) * Cupmetallike) + 0.04 * g;
        if (rparamM > 0.0)
            cup -= rparamM * (l * (2.0 + 1.8 * rparamM * rparamM) - (1.0 - 0.2 * rparamM));
        col = mix (col, vec4 (cup, 1.0), smoothstep (aa, 0.0, l - 0.45 + rparamA));
        if (rparamN > 0.0)
            col = mix (col, vec4 (AroundCupColor + 2.0 * g * (rparamL - 0.5), 1.0),
                       smoothstep (4.0 * aa, 0.0, abs (length (v * (9.1 - 9.0 * rparamN)) - 1.0)));
    }
    gl_FragColor = clamp (col, 0.0, 1.0);
}
)";

// orb lights a point on the circle of radius 0.463 - LIGHTSIZE at angle th, measured clockwise
// from straight up on screen, with strength (r / distance)^(1 / GLOW); glowV must be set before
// any call. The mask m spans l from 0.27 + 0.4 black to 0.47. BILIGHT spreads NUMPARTICLES
// |VALUE01 - 0.5| orbs from the top out to 1.5 π (VALUE01 - 0.5), so at VALUE01 0.75 they reach
// 0.375 π. ONELIGHT draws a single orb, and the default fills the sweep from -0.75 π, with o
// fading small values in. Each loop stops at 152 orbs.
const char* const knobGlow = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform float rparam7;
uniform float rparam8;
uniform float black;
uniform float lightshadow;
uniform float VALUE01;
uniform float NUMPARTICLES;
uniform float RADIUS;
uniform float RADIUSCURSOR;
uniform float GLOW;
uniform float GAMMA;
uniform float TONEMAPPING;
uniform float KNREFLECT;
uniform float ONELIGHT;
uniform float BILIGHT;
uniform float LIGHTSIZE;
uniform float showline;
uniform vec2 noiserandom;
uniform vec3 UnderColor;
uniform vec3 GlowColor;

vec2 aspectSpace()
{
    vec2 u = pixelPos / iResolution;
    u.x *= iResolution.x / iResolution.y;
    return u;
}

float hash12 (vec2 p)
{
    vec3 q = fract (vec3 (p.x, p.y, p.x) * 0.1031);
    q += dot (q, q.yzx + 33.33);
    return fract ((q.x + q.y) * q.z);
}

vec2 glowV;
float orb (float r, float th)
{
    float S = 0.463 - LIGHTSIZE;
    return pow (r / length (glowV - S * vec2 (sin (th), -cos (th))), 1.0 / GLOW);
}
void main()
{
    const float PI = 3.141592653589793;
    const float maxOrbs = 152.0;
    vec2 v = (aspectSpace() - xypos) * zoom;
    glowV = v;
    float l = 1.05 * length (v);
    float aa = zoom * rparam7 / (0.005 * iResolution.y);
    float sd = 0.0;
    if (lightshadow > 0.0)
    {
        float q = l / (lightshadow + 0.01);
        sd = lightshadow * 0.995 * exp (max (q * q - 0.2, 0.0) * rparam8);
    }
    float m = clamp (smoothstep (aa, 0.0, l - 0.47) - smoothstep (aa, 0.0, l - 0.27 - 0.4 * black),
                     0.0, 1.0);
    float P = 0.0;
    float o = 1.0;
    if (BILIGHT > 0.5)
    {
        float k = VALUE01 - 0.5;
        float E;
        float n;
        if (k > 0.0)
        {
            E = 1.5 * PI * k;
            n = NUMPARTICLES * k;
        }
        else
        {
            E = -1.5 * PI * (0.5 - VALUE01);
            n = NUMPARTICLES * (0.5 - VALUE01);
        }
        for (float i = 1.0; i <= n && i <= maxOrbs; i += 1.0)
            P += orb (RADIUS, E * i / n);
        P += orb (RADIUS + RADIUSCURSOR, E);
    }
    else if (ONELIGHT > 0.5)
    {
        P = orb (RADIUS + RADIUSCURSOR, -0.75 * PI + 1.5 * PI * VALUE01);
    }
    else if (RADIUS > 0.01 && VALUE01 > 0.0)
    {
        o = clamp (0.5 * VALUE01 * NUMPARTICLES, 0.0, 1.0);
        float rc = (RADIUS + RADIUSCURSOR) * o;
        float n = NUMPARTICLES * VALUE01;
        for (float i = 1.0; i <= n && i <= maxOrbs; i += 1.0)
            P += orb (RADIUS, -0.75 * PI + 1.5 * PI * VALUE01 * i / n);
        if (rc > 0.0)
        {
            P += orb (rc, -0.75 * PI + 1.5 * PI * VALUE01);
            P += orb (RADIUS * o, -0.75 * PI);
        }
    }
    if (P < 1.0)
        P = P + (hash12 (pixelPos + noiserandom) - 0.5) * (1.0 - P) * P * 0.3;
    P = max (P, 0.0);
    vec4 Rf = clamp (P * KNREFLECT * vec4 (GlowColor, 1.0), 0.0, 1.0);
    Rf.a = m;
    Rf *= m;
    float t = 1.0 - exp (-P * TONEMAPPING);
    if (GAMMA < 1.0)
        t = pow (t, GAMMA);
    t = clamp (t - sd, 0.0, 1.0);
    vec4 G = mix (vec4 (UnderColor, 0.0), vec4 (GlowColor, 1.0), clamp (o * t, 0.0, 1.0));
    gl_FragColor = clamp (mix (G, Rf, m), 0.0, 1.0);
}
)";

// The needle is the segment from rparamC to rparamD along (sin av, cos av), which points down on
// screen at av = 0. Its edge width w is 0.6 of knobBody's aa, its coverage comes from the distance
// against rparamE, and the result is scaled by 0.98.
const char* const knobNeedle = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoom;
uniform float av;
uniform float rparamC;
uniform float rparamD;
uniform float rparamE;
uniform float rparam7;
uniform vec3 LineColor;

vec2 aspectSpace()
{
    vec2 u = pixelPos / iResolution;
    u.x *= iResolution.x / iResolution.y;
    return u;
}

float seg (vec2 p, vec2 a, vec2 b)
{
    vec2 pa = p - a;
    vec2 ba = b - a;
    float bb = dot (ba, ba);
    float h = bb > 0.0 ? clamp (dot (pa, ba) / bb, 0.0, 1.0) : 0.0;
    return length (pa - ba * h);
}

void main()
{
    vec2 v = (aspectSpace() - xypos) * zoom;
    float w = 0.6 * zoom * rparam7 / (0.005 * iResolution.y);
    vec2 dir = vec2 (sin (av), cos (av));
    float d = seg (v, rparamC * dir, rparamD * dir);
    gl_FragColor = clamp (vec4 (LineColor, 1.0) * 0.98 * smoothstep (rparamE, rparamE - w, d), 0.0, 1.0);
}
)";

// w is the offset from location in heights, rotated by rad. r is 0 on the circle of pixel radius
// 0.22 / 0.19 size, about 1.16 size, where light peaks; light values under 0.3 are raised to the
// fourth power to sharpen the rim. The slots rotate with w. Inside r < 0, screwinside shows under
// the rim colour, blended toward screwshine near a point 2.4 pixels above the centre in unrotated
// v.
const char* const screw = R"(
uniform vec2 iResolution;
uniform vec2 location;
uniform float size;
uniform vec4 screwcolor;
uniform vec4 screwinside;
uniform vec4 screwshine;
uniform float screw1;
uniform float screw2;
uniform float thick;
uniform float aa2;
uniform float rad;

float seg (vec2 p, vec2 a, vec2 b)
{
    vec2 pa = p - a;
    vec2 ba = b - a;
    float bb = dot (ba, ba);
    float h = bb > 0.0 ? clamp (dot (pa, ba) / bb, 0.0, 1.0) : 0.0;
    return length (pa - ba * h);
}

void main()
{
    float aspect = iResolution.x / iResolution.y;
    vec2 v = pixelPos / iResolution.y - vec2 (location.x * aspect, location.y);
    float c = cos (rad);
    float s = sin (rad);
    vec2 w = vec2 (v.x * c + v.y * s, -v.x * s + v.y * c);
    float r = length (w) * 0.19 * iResolution.y / size - 0.22;
    float light = clamp (1.0 / (12.0 * size * abs (r)), 0.0, 1.0);
    if (light < 0.3)
        light = light * light * light * light;
    float h1 = 0.002 * size * screw1;
    float h2 = 0.002 * size * screw2;
    light = mix (light, 1.0, 4.0 * smoothstep (thick, thick - aa2, seg (w, vec2 (0.0, -h1), vec2 (0.0, h1))));
    light = mix (light, 1.0, 4.0 * smoothstep (thick, thick - aa2, seg (w, vec2 (-h2, 0.0), vec2 (h2, 0.0))));
    vec4 col = vec4 (screwcolor.rgb, screwcolor.a * light);
    if (r < 0.0 && screwinside.a > 0.0)
    {
        vec4 head = screwinside;
        if (screwshine.a > 0.0)
        {
            float k = smoothstep (0.081, 0.0, pow (length (v - vec2 (0.0, -2.4 / iResolution.y)) + 0.001, 0.69))
                      * screwshine.a;
            head = mix (screwinside, screwshine, k);
        }
        col = mix (col, head, 1.0 - col.a);
    }
    gl_FragColor = col;
}
)";

// box is the signed distance to a box of half-size b, negative inside. Shrinking the half-size by
// round and then subtracting round rounds the corners while keeping the outline at zoomx by zoomy.
// e is the outside distance clamped to 0..1 and gives the shadow exp (-shadow e). cover selects
// unpressedcolor on the button, with an edge of AA pixels, since AA / H is AA pixels in height
// units.
const char* const button = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoomx;
uniform float zoomy;
uniform float round;
uniform vec4 unpressedcolor;
uniform float shadow;
uniform float AA;
uniform float mainalpha;

vec2 aspectSpace()
{
    vec2 u = pixelPos / iResolution;
    u.x *= iResolution.x / iResolution.y;
    return u;
}

float box (vec2 p, vec2 b)
{
    vec2 d = abs (p) - b;
    return min (max (d.x, d.y), 0.0) + length (max (d, 0.0));
}

void main()
{
    vec2 v = aspectSpace() - xypos;
    float e = clamp (box (v, vec2 (zoomx - round, zoomy - round)) - round, 0.0, 1.0);
    float sh = clamp (exp (-shadow * e), 0.0, 1.0);
    float cover = smoothstep (AA / iResolution.y, 0.0, e);
    gl_FragColor = clamp (mix (vec4 (0.0, 0.0, 0.0, sh * mainalpha), unpressedcolor * mainalpha, cover),
                          0.0, 1.0);
}
)";

// Uses the same rounded box as button. g = exp (-glowsize e) is 1 on the button and falls off
// outside: glowsize 20 at e = 0.05 heights gives about 0.37. The colour moves from backglowcolor
// to lightcolor as g rises, and the alpha is mainalpha g.
const char* const buttonGlow = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoomx;
uniform float zoomy;
uniform float round;
uniform vec3 lightcolor;
uniform vec3 backglowcolor;
uniform float glowsize;
uniform float mainalpha;

vec2 aspectSpace()
{
    vec2 u = pixelPos / iResolution;
    u.x *= iResolution.x / iResolution.y;
    return u;
}

float box (vec2 p, vec2 b)
{
    vec2 d = abs (p) - b;
    return min (max (d.x, d.y), 0.0) + length (max (d, 0.0));
}

void main()
{
    vec2 v = aspectSpace() - xypos;
    float e = clamp (box (v, vec2 (zoomx - round, zoomy - round)) - round, 0.0, 1.0);
    float g = clamp (exp (-glowsize * e), 0.0, 1.0);
    gl_FragColor = clamp (vec4 (mix (backglowcolor, lightcolor, g), mainalpha * g), 0.0, 1.0);
}
)";

// With thickness at or below 0.001, the whole area is backglowcolor times its own alpha, alpha
// included. Otherwise the box grows by expand, with corner radius round (1 + 10 expand). o marks a
// frame band near distance thickness, painted outercolor, and backglowcolor's alpha fills the box
// itself where s < 0.01.
const char* const plaqueFrame = R"(
uniform vec2 iResolution;
uniform vec2 xypos;
uniform float zoomx;
uniform float zoomy;
uniform float round;
uniform float expand;
uniform float thickness;
uniform vec4 outercolor;
uniform vec4 backglowcolor;

vec2 aspectSpace()
{
    vec2 u = pixelPos / iResolution;
    u.x *= iResolution.x / iResolution.y;
    return u;
}

float box (vec2 p, vec2 b)
{
    vec2 d = abs (p) - b;
    return min (max (d.x, d.y), 0.0) + length (max (d, 0.0));
}

void main()
{
    if (thickness > 0.001)
    {
        vec2 v = aspectSpace() - xypos;
        float nr = round * (1.0 + 10.0 * expand);
        float s = box (v, vec2 (zoomx - nr + expand, zoomy - nr + expand)) - nr;
        float fillAmount = s < 0.01 ? backglowcolor.a : 0.0;
        float o = smoothstep (thickness, thickness - 0.01, 2.0 * abs (s - thickness));
        gl_FragColor = mix (mix (vec4 (0.0), backglowcolor, o + fillAmount), outercolor, o);
    }
    else
    {
        gl_FragColor = backglowcolor * backglowcolor.a;
    }
}
)";

// superShape centres the pixel in aspect-correct space, moves it by decal, rotates it by RAD and
// mirrors it into one quadrant offset by sym. It then wobbles it by deform over time T = 10 TIM1
// and scales it by redux twice. rho is the superformula radius at phi, with m, e1, e2 and e3
// swinging around 7 by curveG to curveJ. o and o2 cover the shape and a copy shrunk by thin + 1,
// each antialiased to about a pixel by fwidth, and band is the rim between them.
const char* const superform = R"(
uniform vec2 iResolution;
uniform vec2 decal;
uniform float RAD;
uniform float redux;
uniform vec2 sym;
uniform vec2 deform;
uniform float curveA;
uniform float curveB;
uniform float curveC;
uniform float curveD;
uniform float curveE;
uniform float curveF;
uniform float curveG;
uniform float curveH;
uniform float curveI;
uniform float curveJ;
uniform float TIM1;
uniform float thin;
uniform vec4 Cout;
uniform vec4 Caround;

uniform vec4 Cmain;

void superShape (out float o2, out float band)
{
    float T = 10.0 * TIM1;
    vec2 v = 2.0 * pixelPos / iResolution - 1.0;
    v.x *= iResolution.x / iResolution.y;
    v -= decal;
    float c = cos (RAD);
    float s = sin (RAD);
    v = vec2 (v.x * c + v.y * s, -v.x * s + v.y * c) * redux;
    v = abs (v) - sym;
    v = v + deform * (sin (v.x * curveE + T) + sin (v.y * curveF + T));
    v *= redux;
    float phi = atan (v.y * curveC, v.x * curveD);
    float m = 7.0 + curveG * sin (0.2 * T);
    float e1 = 7.0 + curveH * sin (0.3 * T + 1.0);
    float e2 = 7.0 + curveI * sin (0.4 * T + 2.0);
    float e3 = 7.0 + curveJ * sin (0.5 * T + 3.0);
    float rho = pow (pow (abs (cos (m * phi / 4.0)) / curveA, e2)
                     + pow (abs (sin (m * phi / 4.0)) / curveB, e3), -1.0 / e1);
    float o = clamp (rho - length (v), -1.0, 1.0);
    o2 = clamp (rho - length (v) * (thin + 1.0), -1.0, 1.0);
    o = clamp (o / fwidth (o), 0.0, 1.0);
    o2 = clamp (o2 / fwidth (o2), 0.0, 1.0);
    band = clamp (abs (o - o2), 0.0, 1.0);
}

void main()
{
    float o2;
    float band;
    superShape (o2, band);
    gl_FragColor = mix (mix (Cout, Caround, band), Cmain, o2);
}
)";

const char* const superformGradient = R"(
uniform vec2 iResolution;
uniform vec2 decal;
uniform float RAD;
uniform float redux;
uniform vec2 sym;
uniform vec2 deform;
uniform float curveA;
uniform float curveB;
uniform float curveC;
uniform float curveD;
uniform float curveE;
uniform float curveF;
uniform float curveG;
uniform float curveH;
uniform float curveI;
uniform float curveJ;
uniform float TIM1;
uniform float thin;
uniform vec4 Cout;
uniform vec4 Caround;

uniform vec4 Cmain1;
uniform vec4 Cmain2;
uniform vec2 grcenter;
uniform float grexp;
uniform float grangle;

void superShape (out float o2, out float band)
{
    float T = 10.0 * TIM1;
    vec2 v = 2.0 * pixelPos / iResolution - 1.0;
    v.x *= iResolution.x / iResolution.y;
    v -= decal;
    float c = cos (RAD);
    float s = sin (RAD);
    v = vec2 (v.x * c + v.y * s, -v.x * s + v.y * c) * redux;
    v = abs (v) - sym;
    v = v + deform * (sin (v.x * curveE + T) + sin (v.y * curveF + T));
    v *= redux;
    float phi = atan (v.y * curveC, v.x * curveD);
    float m = 7.0 + curveG * sin (0.2 * T);
    float e1 = 7.0 + curveH * sin (0.3 * T + 1.0);
    float e2 = 7.0 + curveI * sin (0.4 * T + 2.0);
    float e3 = 7.0 + curveJ * sin (0.5 * T + 3.0);
    float rho = pow (pow (abs (cos (m * phi / 4.0)) / curveA, e2)
                     + pow (abs (sin (m * phi / 4.0)) / curveB, e3), -1.0 / e1);
    float o = clamp (rho - length (v), -1.0, 1.0);
    o2 = clamp (rho - length (v) * (thin + 1.0), -1.0, 1.0);
    o = clamp (o / fwidth (o), 0.0, 1.0);
    o2 = clamp (o2 / fwidth (o2), 0.0, 1.0);
    band = clamp (abs (o - o2), 0.0, 1.0);
}

void main()
{
    float o2;
    float band;
    superShape (o2, band);
    vec2 U = pixelPos / iResolution - grcenter;
    vec4 inside = mix (Cmain1, Cmain2,
                       smoothstep (0.0, 1.0, 0.5 + length (U) * grexp * cos (atan (U.y, -U.x) + grangle)));
    gl_FragColor = mix (mix (Cout, Caround, band), inside, o2);
}
)";
} // namespace MainViewShaders
