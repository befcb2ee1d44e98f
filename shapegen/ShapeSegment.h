#pragma once

/** One piece of a shape: the curve from (x0, y0) to (x1, y1), bent through the control point
    (x0 + a * (x1 - x0), y0 + b * (y1 - y0)). Every field lies in 0..1; a == b is a straight line
    and a = b = 0.5 the neutral straight segment. A zero-width segment (x0 == x1) is a jump from
    y0 to y1. Plain data, any thread. */
struct ShapeSegment
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float a = 0.5f;
    float b = 0.5f;
    float x1 = 1.0f;
    float y1 = 1.0f;

    /** The segment at morph fraction t between A (t = 0) and B (t = 1): ends mixed linearly, the
        two absolute control points mixed the same way and re-expressed in the new box. */
    static ShapeSegment morph (const ShapeSegment& A, const ShapeSegment& B, float t) noexcept;
};

/** Curve parameters of a box whose control point sits at the absolute point (px, py). */
struct ControlPoint
{
    float a = 0.5f;
    float b = 0.5f;
};

/** The control point through (px, py) for the box x0..x1, y0..y1, clamped into the box and
    expressed as fractions of it; the result lies in 0..1. In a box of zero width `a` is px
    itself, in one of zero height `b` is py itself (both then clamped to 0..1). */
ControlPoint controlFromPoint (float x0, float y0, float x1, float y1, float px, float py) noexcept;

/** Clamps a coordinate or curve parameter read from outside to 0..1; NaN becomes 0.5. */
float clampShapeValue (float v) noexcept;
