#pragma once

#include "shapegen/CurveBank.h"
#include "shapegen/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

/** One bank for the whole test run; building it takes a moment. */
inline const CurveBank& testBank()
{
    static const CurveBank bank = []
    {
        CurveBank b;
        b.build();
        return b;
    }();
    return bank;
}

/** A straight-segment shape through the given (x, y) break points. */
inline std::unique_ptr<Shape> makeShape (std::initializer_list<Shape::Point> points)
{
    auto s = std::make_unique<Shape>();
    const Shape::Point* previous = nullptr;
    for (const auto& p : points)
    {
        if (previous != nullptr)
            s->segments.push_back ({previous->x, previous->y, 0.5f, 0.5f, p.x, p.y});
        previous = &p;
    }
    return s;
}

inline std::unique_ptr<Shape> makeFlatShape (float level)
{
    return makeShape ({{0.0f, level}, {1.0f, level}});
}

inline bool inUnitRange (float v)
{
    return v >= 0.0f && v <= 1.0f;
}

/** Every coordinate and curve parameter lies in 0..1 (no NaN). */
inline void expectShapeInRange (const Shape& shape)
{
    for (const auto& s : shape.segments)
    {
        EXPECT_TRUE (inUnitRange (s.x0) && inUnitRange (s.y0) && inUnitRange (s.a) &&
                     inUnitRange (s.b) && inUnitRange (s.x1) && inUnitRange (s.y1));
    }
}
