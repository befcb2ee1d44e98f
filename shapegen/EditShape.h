#pragma once

#include <memory>
#include <vector>

class CurveBank;

/** Where a point may go while it is dragged. */
struct EditBox
{
    float xmin = 0.0f;
    float xmax = 1.0f;
    float ymin = 0.0f;
    float ymax = 1.0f;
};

/** `v` limited to [lo, hi], the lower bound tested first (a NaN stays NaN only when both tests
    fail). */
float clampLowFirst (float v, float lo, float hi) noexcept;

/** Moves `value` onto the nearest of n grid lines (k / n) that lies in [lo, hi], then clamps it
    into [lo, hi]; n < 2 leaves it alone. */
void snapToGrid (float& value, float lo, float hi, int n) noexcept;

/** The working form of one shape segment: the six floats of a `ShapeSegment` plus cached width
    and height, selection, drag state and marks. Plain data owned by its `EditShape`. */
class EditSegment
{
public:
    EditSegment() { normalise(); }

    /** Each value clamped to 0..1 (NaN to 0.5). */
    EditSegment (float x0, float y0, float a, float b, float x1, float y1) noexcept;

    /** The six values as given, with the two point marks. */
    EditSegment (float x0, float y0, float a, float b, float x1, float y1, float startMark,
                 float endMark) noexcept;

    /** Copy of `other`, turned a quarter turn inside the unit square with `rotate`; selection and
        glows kept only with `keepSelection`; `mark` cleared. */
    EditSegment (const EditSegment& other, bool rotate, bool keepSelection) noexcept;

    EditSegment (const EditSegment&) = default;
    EditSegment& operator= (const EditSegment&) = default;

    /** The geometry of `other` (quarter-turned with `rotate`), then `normalise`. */
    void copyGeometry (const EditSegment& other, bool rotate) noexcept;

    /** Orders the x values, recomputes `dx`, `dy` and `valid`. */
    void normalise() noexcept;

    void setCurve (float newA, float newB) noexcept;

    /** Curve parameters whose control point sits at (px, py), within the segment's box. */
    void setCurveFromPoint (float px, float py) noexcept;

    /** Sets the start point (non-finite coordinates keep the old ones), snaps it to the grid and
        clamps it into the box; then `normalise`. */
    void setStart (float x, float y, const EditBox& box, int gridX, int gridY) noexcept;
    void setStart (float x, float y) noexcept { setStart (x, y, EditBox{}, 0, 0); }
    void setEnd (float x, float y, const EditBox& box, int gridX, int gridY) noexcept;
    void setEnd (float x, float y) noexcept { setEnd (x, y, EditBox{}, 0, 0); }

    /** How far (0..1) the curve has risen from y0 towards y1 at x; y0 for an x outside
        [x0, x1) or a segment without width. Replaces non-finite curve parameters by 0.5. */
    float curveFraction (const CurveBank& bank, float x) noexcept;

    /** `curveFraction` for the hit test: -1 outside [x0, x1). */
    float curveFractionOrMinus (const CurveBank& bank, float x) const noexcept;

    /** The curve's tangent at the curve point nearest to (px, py). Always true. */
    bool tangentNear (float px, float py, float& tx, float& ty) const noexcept;

    float controlX() const noexcept { return x0 + a * dx; }
    float controlY() const noexcept { return y0 + b * dy; }

    float x0 = 0.0f;
    float y0 = 0.0f;
    float a = 0.5f;
    float b = 0.5f;
    float x1 = 1.0f;
    float y1 = 1.0f;
    float dx = 1.0f;
    float dy = 1.0f;
    bool valid = true;
    bool mark = false;
    bool editorFlag = false;
    float startMark = 0.0f;
    float endMark = 0.0f;
    bool startGrabbed = false;
    bool endGrabbed = false;
    bool handleGrabbed = false;
    float savedStartX = 0.0f;
    float savedStartY = 0.0f;
    float savedEndX = 0.0f;
    float savedEndY = 0.0f;
    float savedA = 0.0f;
    float savedB = 0.0f;
    float xPerPixel = 1.0f;
    float yPerPixel = 1.0f;
    EditBox startBox;
    EditBox endBox;
    int prevLink = -1;
    bool startSelected = false;
    bool handleSelected = false;
    bool endSelected = false;
    float startGlow = 0.0f;
    float handleGlow = 0.0f;
    float endGlow = 0.0f;
};

/** t of the sampled curve point nearest to (px, py); (cx, cy) is the absolute control point.
    The samples skip t = 0 and the first nearest one wins. */
float bezierNearestParameter (const EditSegment& segment, float px, float py, float cx,
                              float cy) noexcept;

/** A rectangle in shape x and screen y (y downwards, 1 - shape y). */
struct ShapeRect
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

/** The editable form of a shape: a chain of `EditSegment`s with selection and drag state. It
    keeps the invariants of a well-formed `Shape` only after `normalise`; while it is edited the
    segments may overlap, leave gaps or hold stale widths. No lock: the caller owns it. The
    editor works on it on the message thread; LFO recording smooths a take with it on the audio
    thread, where its operations allocate. */
class EditShape
{
public:
    EditShape() = default;

    /** Copies the segments with selection and glows, `selectedIndex`, `LI`, `ST`, `SP`; the grab
        state starts over. */
    EditShape (const EditShape& other);
    EditShape& operator= (const EditShape&) = delete;
    EditShape (EditShape&&) = default;
    EditShape& operator= (EditShape&&) = default;

    /** A copy reversed in time. */
    static std::unique_ptr<EditShape> mirroredCopy (const EditShape& other);

    /** Replaces the segments by copies of the other's (selection, glows and marks cleared) and
        copies `LI`, `ST`, `SP`. */
    void assign (const EditShape& other);

    /** The source segments lying wholly within [from, to], stretched to 0..1, without zero-width
        segments at either end. `ok` is false when from >= to (the whole range is taken then) or
        when nothing is left. */
    static std::unique_ptr<EditShape> extractRange (const EditShape& source, float from, float to,
                                                    bool& ok);

    void clearSegments() noexcept { segments.clear(); }
    void clearSelection() noexcept;
    void appendSegment (const EditSegment& segment) { segments.push_back (segment); }
    void insertSegment (const EditSegment& segment, int index);
    void renormaliseAll() noexcept;

    int segmentCount() const noexcept { return static_cast<int> (segments.size()); }
    EditSegment& segment (int i) noexcept { return segments[static_cast<size_t> (i)]; }
    const EditSegment& segment (int i) const noexcept { return segments[static_cast<size_t> (i)]; }

    //==============================================================================================
    // Structural operations

    /** Value at x (clamped to 0..1); -1 without segments, 0.5 where no segment holds x. */
    float valueAt (float x, const CurveBank& bank) const noexcept;

    /** Index of the segment holding x (x0 <= x < x1; the first for x <= 0, the last for x >= 1),
        -1 when none. */
    int findSegment (float x) const noexcept;

    /** Index of the segment that starts at x, splitting the segment holding x on its curve when
        none does; -1 without segments or when no segment holds x. */
    int segmentIndexAt (float x, const CurveBank& bank);

    /** Inserts the point (x, y) into segment `index`, bending both halves to follow the old
        curve; with `markNew` the new point gets start mark 1. */
    void splitSegment (int index, float x, float y, bool markNew);

    /** Merges segment `index` into the one before it, keeping the control point of the longer of
        the two. Never removes the first point. True when the removed point was selected. */
    bool removePoint (int index);

    /** Removes near-duplicate and (with `dropVerticals`) zero-width segments, and with
        `mergeStraight` joins neighbouring straight segments of equal slope; then closes the
        chain from 0 to 1. */
    void tidy (bool mergeStraight, bool dropVerticals);

    /** Clamps every value into 0..1, orders x, closes the chain from 0 to 1 and, with
        `removeDegenerate`, drops points, duplicates and triple jumps. Returns the count then. */
    int normalise (bool removeDegenerate);

    /** Removes zero-width segments lying at level 0 (except the first segment). */
    void removeZeroWidth();

    /** `removeZeroWidth`, then merges neighbouring flat segments at the same level. */
    void mergeFlatRuns();

    /** Flat stretches at level 0 take the corresponding part of `source`, cut out of it at the
        stretch's ends. */
    void fillZeroRunsFrom (const EditShape& source, const CurveBank& bank);

    /** Pastes `source` squeezed into [from, to] (reversed in time when from > to), joining it to
        the own segments left and right of the range; segments straddling the ends are dropped.
        With `markPasted` the pasted and joining points carry mark 1. */
    void pasteScaled (const EditShape& source, float from, float to, bool markPasted);

    /** Replaces the inner break points by the midpoints of the segments. */
    void subdivide();

    /** Drops the break points where the slope turns by less than `tolerance` (radians) and that
        are no peaks or valleys; the kept segments bend through the dropped middle. */
    void simplify (float tolerance);

    /** Lowest and highest value of the break points; (0, 1) when empty or spanning 0..1. */
    void yRange (float& low, float& high) const noexcept;

    /** Stretches the values from their present range onto [low, high]; a flat shape, an empty one
        or one spanning 0..1 is left alone. */
    void rescaleY (float low, float high) noexcept;

    //==============================================================================================
    // Interactive editing (the shape editor, message thread)

    int selectionKindAt (int index) const noexcept;
    void selectedXRange (float& lo, float& hi) const noexcept;
    int selectionStats (float& lo, float& hi, bool& allSelected, bool& noneSelected) const noexcept;

    /** True while a drag is in progress (a point or handle is grabbed). */
    bool hasSelection() const noexcept;

    float grabbedValue (bool wantX) const noexcept;
    void markRange (float from, float to, float weight) noexcept;
    void toggleLinkEnds (bool locked) noexcept;
    void reverse();

    /** The shape twice, each squeezed into half the width; refused (false) above 128 segments. */
    bool doublePeriod (const CurveBank& bank);

    void flattenRange (float from, float to, float level, const CurveBank& bank);
    void tiltTo (float startLevel, float endLevel) noexcept;
    void deleteSelectedPoints();

    /** Selects the points inside `rect`; returns the number of segments with a selected point. */
    int selectInRect (const ShapeRect& rect, bool withHandles, bool adjustEdges, bool add) noexcept;

    void grabSegmentStart (int index, int width, int height) noexcept;
    void grabSegmentEnd (int index, int width, int height) noexcept;
    void grabCurvature (int index, int width, int height) noexcept;

    /** Moves the grabbed points by the mouse movement in pixels: directly, or (not `direct`) by
        stretching [lo, hi] around the grabbed point with optional tilt and power warp. */
    void dragGrabbedPoints (int dxPixels, int dyPixels, int gridX, int gridY, bool direct, float lo,
                            float hi, float tilt, float power) noexcept;

    /** 0 nothing, 2 a start point, 3 a control handle, 4 the last end point near (x, screen y). */
    int hitTestPoints (float x, float y, float aspect, float& outX, float& outY, int& outIndex,
                       bool pointsOnly) const noexcept;

    /** `hitTestPoints`, else 1 when (x, screen y) lies on the curve, else 0. */
    int hitTest (float x, float y, int width, int height, float& outX, float& outY, int& outIndex,
                 const CurveBank& bank, bool pointsOnly) const noexcept;

    void straightenRange (float from, float to, float pivotX, float level, const CurveBank& bank);
    void rotateCyclic (bool backwards);

    //==============================================================================================

    int selectedIndex = -1;
    int grabIndex = 0;
    bool grabAtEnd = false;
    float grabX = 0.0f;
    float grabY = 0.0f;
    bool LI = false;
    float ST = 0.0f;
    float SP = 1.0f;
    std::vector<EditSegment> segments;

private:
    // The split of `splitSegment`: S becomes the left half, R the right one. False (nothing
    // changed) when x lies outside S.
    static bool splitInto (EditSegment& S, float x, float y, bool markNew, EditSegment& R);
    void setUpStartGrab (int index, int width, int height) noexcept;
    void setUpEndGrab (int width, int height) noexcept;
    void followSelection (int width, int height) noexcept;
};
