#pragma once

/** The step rules every knob, list and quantised input uses to turn a normalised value 0..1 into
    one of n steps and back. No state; any thread. */

/** Nearest of n steps for x, halves going up: 0 for n <= 1, for NaN and for x <= 0; n - 1 for
    x >= 1; otherwise floor ((0.5 / (n - 1) + x) * (n - 1)) in single precision, kept in
    0..n - 1. */
int normalisedToStepIndex (float x, int n) noexcept;

/** Normalised value of step i of n: 0 for n <= 0; exactly 1.0 for the last step (an index at or
    above n counts as the last, so (0, 1) gives 1.0); 0 for step 0 and below; otherwise
    i / (n - 1). */
float stepIndexToNormalised (int i, int n) noexcept;
