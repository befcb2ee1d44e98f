#pragma once

#include "shapegen/ShapeSegment.h"

#include <array>
#include <memory>
#include <vector>

class CurveBank;
class EditShape;

/** A drawn curve over x in 0..1: a chain of segments in x order. Well formed, the segments are
    contiguous from x = 0 to x = 1 and every value lies in 0..1; a shape without segments is legal
    and evaluates to 0.5 everywhere. Copies are deep. Not shared between threads: the processor
    and the editor exchange copies.

    `LI` links the ends while editing, `ST` and `SP` are the start phase and speed factor the
    generator applies. `bandData` carries a band shape's display values (final gain, raw gain,
    peak) from the product module to the editor; nothing here reads it. */
class Shape
{
public:
    Shape() = default;

    /** Deep copy, `bandData` included. */
    Shape (const Shape& other) = default;

    /** Deep copy of the segments, `LI`, `ST` and `SP`; `bandData` keeps its own values. */
    void assign (const Shape& other);

    Shape& operator= (const Shape&) = delete;

    /** The compact copy of an edit shape: its six floats per segment, `LI`, `ST`, `SP`. */
    explicit Shape (const EditShape& edit);

    /** Rebuilds the segments from an edit shape and copies `LI`, `ST`, `SP`; `bandData` stays. */
    void assignFrom (const EditShape& edit);

    /** Replaces the target's segments by clamped copies of this shape's and copies `LI`, `ST`,
        `SP`; a null target is left alone. */
    void toEditShape (EditShape* target) const;

    /** Drops every segment; the shape then evaluates as empty. */
    void freeSegments() noexcept;

    int segmentCount() const noexcept { return static_cast<int> (segments.size()); }
    bool isEmpty() const noexcept { return segments.empty(); }

    /** Index of the segment with x0 <= x < x1, searched from the start; 0 for x <= 0, the last
        index for x >= 1, -1 when there is no segment or none holds x. Repairs the chain's ends
        first: a first x0 above 0 becomes 0, a last x1 below 1 becomes 1. */
    int segmentIndexAt (float x) noexcept;

    /** The shape's value at x (clamped to 0..1): the first y0 at 0, the last y1 at 1, the value
        of the segment holding x otherwise, 0.5 for an empty shape or when no segment holds x.
        Uses (and may repair) `segmentIndexAt`. Real-time safe. */
    float valueAt (float x, const CurveBank& bank) noexcept;

    /** `valueAt` that also reports the segment used; `index` is left alone when the result is
        0.5 for want of a segment. */
    float valueAndIndexAt (float x, int& index, const CurveBank& bank) noexcept;

    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    /** (x0, y0) of every segment, then (x1, y1) of the last: count + 1 points; empty for a shape
        without segments. */
    std::vector<Point> breakPoints() const;

    /** Rebuilds the shape on `steps` equal x steps (at least 1), keeping break points within
        1e-5 of a grid point with their exact values; each new segment bends towards the value
        measured halfway between its ends. A shape without segments is left alone. */
    void resample (int steps, const CurveBank& bank);

    /** Replaces the segments by curves through the given break points, segment k bending towards
        mid point k (one mid point fewer than break points; a missing mid point gives a straight
        segment). Coordinates are clamped to 0..1 and each segment's x bounds ordered. */
    void setFromPoints (const std::vector<Point>& breaks, const std::vector<Point>& mids);

    std::vector<ShapeSegment> segments;
    bool LI = false;
    float ST = 0.0f;
    float SP = 1.0f;
    std::array<float, 3> bandData{0.0f, 0.0f, 0.0f};
};

/** Rebuilds `shape` on `steps` equal x steps (at least 1) and turns a change of more than 1/256
    between a grid point and just before it into a vertical jump. Allocates the new segments. */
void resampleShapeUniform (Shape& shape, int steps, const CurveBank& bank);

/** Builds a band shape from 64 analysis values into `shape`, unless `shape` still holds a shape
    nobody has taken. Point j sits at x = j / 63 with y = 2 * values[j] + 0.5 (clamped); points
    where the slope does not turn are merged away. Without `fromValues` the shape is the flat line
    at 0.5. The new shape's `bandData` is `bandInfo`. Audio thread (allocates the shape). */
void buildShapeFromTable64 (const float (&values)[64], const std::array<float, 3>& bandInfo,
                            std::unique_ptr<Shape>& shape, bool fromValues);

/** The same band shape written into `out`, whatever it held, reusing its storage: once `out` has
    room for 63 segments, nothing is allocated. */
void fillShapeFromTable64 (const float (&values)[64], const std::array<float, 3>& bandInfo,
                           Shape& out, bool fromValues);
