#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

/** The table through which every curved segment is evaluated: 11 x 11 curves of 1001 points,
    curve (i, j) being the segment curve with a = i / 10 and b = j / 10 over x = k / 1000. A
    curve with other (a, b) is a bilinear blend of the four curves around it.

    A lookup writes the small cell cache, so one bank serves one thread: the processor's bank the
    audio thread, the editor's copy the message thread. `build` allocates nothing; the constructor
    allocates the table. */
class CurveBank
{
public:
    static constexpr int cellsPerAxis = 11;
    static constexpr int pointsPerCurve = 1001;

    /** An unfilled (all zero) table; call `build` before use. */
    CurveBank();

    /** Copies the 121 curves; the copy's cache starts empty. */
    CurveBank (const CurveBank& other);
    CurveBank& operator= (const CurveBank& other);

    /** Fills the table. Message thread, once, before any evaluation. */
    void build() noexcept;

    /** Value of the segment (x0, y0, a, b, x1, y1) at x, with dx = x1 - x0 and dy = y1 - y0 as
        the caller computed them from the segment. A zero-width segment gives y1, an x outside
        [x0, x1] gives 0.5. Curve parameters outside 0..1 (or NaN) are clamped before they address
        the table. Real-time safe. */
    float segmentValue (float x, float x0, float x1, float y0, float y1, float a, float b, float dx,
                        float dy) const noexcept;

    /** The four table curves around a curve (a, b) and their weights in the blend. */
    struct Cell
    {
        const float* LL = nullptr;
        const float* LH = nullptr;
        const float* HL = nullptr;
        const float* HH = nullptr;
        float wLL = 0.0f;
        float wLH = 0.0f;
        float wHL = 0.0f;
        float wHH = 0.0f;
    };

    /** The cell of curve parameters (a, b); values outside 0..1 (or NaN) are clamped first. */
    Cell cellFor (float a, float b) const noexcept;

    /** Normalised value (0..1 from the segment's start to its end) of a cell's curve at
        h in 0..1. Real-time safe. */
#if defined(__GNUC__)
    __attribute__ ((always_inline))
#endif
    static inline float
    cellValue (const Cell& c, float h) noexcept
    {
        const float p = h * 1000.0f;
        const int k0 = std::min (static_cast<int> (p), 1000); // h >= 0: truncation is floor
        const float f = p - static_cast<float> (k0);

        const auto blend = [&c] (int k)
        { return (c.wLL * c.LL[k] + c.wLH * c.LH[k]) + (c.wHL * c.HL[k] + c.wHH * c.HH[k]); };
        const float v0 = blend (k0);
        if (f == 0.0f)
            return v0;
        return v0 * (1.0f - f) + blend (std::min (k0 + 1, 1000)) * f;
    }

    /** Entry k (0..1000) of curve (i, j) (0..10 each). */
    float curvePoint (int i, int j, int k) const noexcept
    {
        return curves[static_cast<std::size_t> ((i * cellsPerAxis + j) * pointsPerCurve + k)];
    }

private:
    const float* curve (int i, int j) const noexcept
    {
        return curves.data() + (i * cellsPerAxis + j) * pointsPerCurve;
    }

    void resetCache() noexcept;

    std::vector<float> curves;

    // Cell of the last (a, b) pair; evaluating one segment many times computes it once.
    mutable float lastA = -1.0f;
    mutable float lastB = -1.0f;
    mutable Cell lastCell;
};
