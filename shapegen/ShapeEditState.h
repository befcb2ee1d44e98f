#pragma once

#include "shapegen/EditShape.h"

#include <memory>

class CurveBank;
class Shape;

/** The shape editor's pencil: the brush settings and the brush they build, a rise to the peak, a
    fall back to 0 and a flat tail. The shape editor owns one. Message thread. */
class ShapeEditState
{
public:
    /** Default settings (no rise, a fall over the whole step) and the brush built from them. */
    ShapeEditState();

    /** Rebuilds `brush` from the settings. */
    void reloadShape();

    /** Paints the brush into grid step `step` of `steps` (2..64) of `target` with its peak at
        `level`. (c1x, c1y) and (c2x, c2y) move the rise's and the fall's control points when both
        are >= 0; with `repeats` >= 2 the step holds that many brushes, each `levelStep` higher.
        With `wrap` the brush's peak lands on the step's start. Without rise and fall the step is
        flattened at `level`. */
    void paintGridStep (int step, float level, float c1x, float c1y, float c2x, float c2y,
                        const CurveBank& bank, float repeats, float levelStep, EditShape& target,
                        int steps) const;

    bool wrap = false;
    float riseWidth = 0.0f; // end of the rise, as a fraction of the step
    float riseA = 0.5f;
    float riseB = 0.5f;
    float fallWidth = 1.0f; // length of the fall, as a fraction of the step
    float fallA = 0.5f;
    float fallB = 0.5f;
    EditShape brush;
};

/** The three-segment brush shape of `state`: `reuse` when it already has three segments (else a
    new shape), its breaks moved to the rise end and the fall end (both scaled down when they add
    up to 1 or more) and its first two segments bent by the rise's and the fall's curve. */
std::unique_ptr<Shape> makeEnvelopeShape (const ShapeEditState& state,
                                          std::unique_ptr<Shape> reuse);
