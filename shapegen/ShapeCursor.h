#pragma once

#include "shapegen/CurveBank.h"
#include "shapegen/Shape.h"

#include <algorithm>
#include <cmath>

#if defined(__GNUC__)
#define QUELLAR_ALWAYS_INLINE inline __attribute__ ((always_inline))
#else
#define QUELLAR_ALWAYS_INLINE inline
#endif

/** Reads one shape at many positions that mostly move forward a little (a phase running through
    the shape): it keeps the segment of the last position and its curve cell, so a run of
    positions inside one segment costs one comparison and the curve lookup each. The values and
    segment indices are exactly those of `Shape::valueAndIndexAt`; a shape whose segments are
    not in x order is read through `Shape::valueAndIndexAt` itself.

    Holds pointers into the shape: call `begin` again whenever the shape may have changed (every
    slice). No allocation; one thread. */
class ShapeCursor
{
public:
    /** Starts reading `shape` through `bank`. Repairs the chain's ends as
        `Shape::segmentIndexAt` would. */
    inline void begin (Shape& shape, const CurveBank& bank) noexcept;

    /** `Shape::valueAndIndexAt` (x, index). */
    QUELLAR_ALWAYS_INLINE float valueAndIndexAt (float x, int& index) noexcept
    {
        x = std::min (std::max (x, 0.0f), 1.0f);
        if (! ordered)
            return shape->valueAndIndexAt (x, index, *bank);
        if (count == 0)
            return 0.5f;
        if (x == 0.0f)
        {
            index = 0;
            return segments[0].y0;
        }
        if (x == 1.0f)
        {
            index = count - 1;
            return segments[count - 1].y1;
        }
        if (! (current >= 0 && x0 <= x && x < x1) && ! seek (x))
            return 0.5f;

        index = current;
        float h = (x - x0) / dx;
        if (! (h >= 0.0f))
            h = 0.0f;
        else if (h > 1.0f)
            h = 1.0f;
        if (linear)
            return (1.0f - h) * y0 + h * y1;
        return CurveBank::cellValue (cell, h) * dy + y0;
    }

    QUELLAR_ALWAYS_INLINE float valueAt (float x) noexcept
    {
        int index = 0;
        return valueAndIndexAt (x, index);
    }

private:
    inline bool seek (float x) noexcept;
    inline void enter (int i) noexcept;

    Shape* shape = nullptr; // only for shapes out of x order
    const CurveBank* bank = nullptr;
    const ShapeSegment* segments = nullptr;
    int count = 0;
    bool ordered = false;

    // The segment of the last position.
    int current = -1;
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
    float dx = 1.0f;
    float dy = 0.0f;
    bool linear = true;
    CurveBank::Cell cell;
};

// Inline, so that a cursor local to an evaluation loop can live in registers.

inline void ShapeCursor::begin (Shape& s, const CurveBank& b) noexcept
{
    shape = &s;
    bank = &b;
    count = s.segmentCount();
    segments = s.segments.data();
    current = -1;

    if (count > 0)
    {
        // The same repair `Shape::segmentIndexAt` makes before every search.
        auto& front = s.segments.front();
        auto& back = s.segments.back();
        if (front.x0 > 0.0f)
            front.x0 = 0.0f;
        if (back.x1 < 1.0f)
            back.x1 = 1.0f;
    }

    // In x order (each segment starts where the one before ended or later, none runs
    // backwards, no NaN) at most one segment holds a position, so the first match of a search
    // from the start is the one found from anywhere.
    ordered = true;
    for (int i = 0; i < count && ordered; ++i)
    {
        const auto& g = segments[i];
        ordered = g.x0 <= g.x1 && (i == 0 || g.x0 >= segments[i - 1].x1);
    }
}

inline void ShapeCursor::enter (int i) noexcept
{
    const auto& g = segments[i];
    current = i;
    x0 = g.x0;
    x1 = g.x1;
    y0 = g.y0;
    y1 = g.y1;
    dx = g.x1 - g.x0;
    dy = g.y1 - g.y0;
    // The straight-line shortcut of `CurveBank::segmentValue`.
    linear = dx > 1e-4f && std::abs (g.a - g.b) < 1e-4f;
    if (! linear)
        cell = bank->cellFor (g.a, g.b);
}

inline bool ShapeCursor::seek (float x) noexcept
{
    // Forward from the last segment when x lies beyond it, backward otherwise. The first
    // segment ending after x is the only one that can hold it.
    if (current >= 0 && x >= x1)
    {
        for (int i = current + 1; i < count; ++i)
            if (x < segments[i].x1)
            {
                if (segments[i].x0 <= x)
                {
                    enter (i);
                    return true;
                }
                return false;
            }
        return false;
    }

    // Every segment before the first one starting at or before x ends at or before that start,
    // so that one holds x or none does.
    const int start = current >= 0 ? current - 1 : count - 1;
    for (int i = start; i >= 0; --i)
        if (x >= segments[i].x0)
        {
            if (x < segments[i].x1)
            {
                enter (i);
                return true;
            }
            return false;
        }
    return false;
}
