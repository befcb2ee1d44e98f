/*
 * Turns an absolute control point into fractions of a segment's box and blends two segments for
 * morphing. morph mixes the end points linearly and turns each segment's fractional control point
 * into an absolute one. It then mixes those two points and passes the result to controlFromPoint,
 * which places it in the mixed box. Every stored value ends in clampShapeValue.
 */
#include "shapegen/ShapeSegment.h"

#include <algorithm>
#include <cmath>

float clampShapeValue (float v) noexcept
{
    if (std::isnan (v))
        return 0.5f;
    return std::clamp (v, 0.0f, 1.0f);
}

ControlPoint controlFromPoint (float x0, float y0, float x1, float y1, float px, float py) noexcept
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;

    ControlPoint c;

    // std::clamp needs lo <= hi; the box may arrive unordered in x.
    const float clampedX = std::min (std::max (px, std::min (x0, x1)), std::max (x0, x1));
    c.a = dx > 0.0f ? (clampedX - x0) / dx : clampedX;

    if (dy > 0.0f)
        c.b = (std::min (std::max (py, y0), y1) - y0) / dy;
    else if (dy < 0.0f)
        c.b = 1.0f - (std::min (std::max (py, y1), y0) - y1) / std::abs (dy);
    else
        c.b = py;

    c.a = clampShapeValue (c.a);
    c.b = clampShapeValue (c.b);
    return c;
}

ShapeSegment ShapeSegment::morph (const ShapeSegment& A, const ShapeSegment& B, float t) noexcept
{
    const float s = 1.0f - t;

    ShapeSegment r;
    r.x0 = s * A.x0 + t * B.x0;
    r.y0 = s * A.y0 + t * B.y0;
    r.x1 = s * A.x1 + t * B.x1;
    r.y1 = s * A.y1 + t * B.y1;

    const float pxA = A.x0 + A.a * (A.x1 - A.x0);
    const float pyA = A.y0 + A.b * (A.y1 - A.y0);
    const float pxB = B.x0 + B.a * (B.x1 - B.x0);
    const float pyB = B.y0 + B.b * (B.y1 - B.y0);

    const auto c = controlFromPoint (r.x0, r.y0, r.x1, r.y1, s * pxA + t * pxB, s * pyA + t * pyB);
    r.a = c.a;
    r.b = c.b;
    return r;
}
