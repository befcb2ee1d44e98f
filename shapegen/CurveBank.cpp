/*
 * Precomputes a grid of normalised segment curves and evaluates segments through it. build samples
 * each grid curve once. segmentValue turns x into a fraction h of the segment, and cellValue
 * blends the four curves around (a, b) with the bilinear weights from cellFor. The last cell is
 * cached, so evaluating one segment repeatedly computes its weights once.
 */
#include "shapegen/CurveBank.h"

#include "shapegen/ShapeSegment.h"

#include <algorithm>
#include <cmath>

CurveBank::CurveBank() : curves (static_cast<size_t> (cellsPerAxis * cellsPerAxis * pointsPerCurve))
{
}

// Only the curves are copied; the cache fields take their default -1, so the first lookup refills
// the cache.
CurveBank::CurveBank (const CurveBank& other) : curves (other.curves) {}

CurveBank& CurveBank::operator= (const CurveBank& other)
{
    if (this != &other)
    {
        curves = other.curves;
        // The cached cell points into this bank's storage, which the assignment may reallocate.
        resetCache();
    }
    return *this;
}

void CurveBank::resetCache() noexcept
{
    lastA = lastB = -1.0f;
    lastCell = Cell{};
}

void CurveBank::build() noexcept
{
    // Walk the Bezier parameter in small float steps and store y each time x passes the next
    // thousandth, so no cubic has to be solved at evaluation time.
    for (int i = 0; i < cellsPerAxis; ++i)
    {
        for (int j = 0; j < cellsPerAxis; ++j)
        {
            float* c = curves.data() + (i * cellsPerAxis + j) * pointsPerCurve;
            // i = 5 gives cx = 1.5. X and Y share one form, so with i = j the stored curve is y =
            // x.
            const float cx = (static_cast<float> (i) / 10.0f) * 3.0f;
            const float cy = (static_cast<float> (j) / 10.0f) * 3.0f;

            c[0] = 0.0f;
            float t = 0.0f;
            int k = 0;
            // t advances by 1/16000; each time X crosses the next thousandth, the current Y goes
            // into slot k.
            while (k < 1000)
            {
                const float X = ((1.0f - t) * cx) * t + (t * t) * t;
                const float Y = ((1.0f - t) * cy) * t + (t * t) * t;
                if (std::floor (X * 1000.0f) > static_cast<float> (k))
                {
                    ++k;
                    c[k] = Y;
                }
                t += 6.25e-5f;
            }
            // The last slot is pinned to 1, so every curve ends on the segment's end value.
            c[1000] = 1.0f;
        }
    }
    resetCache();
}

float CurveBank::segmentValue (float x, float x0, float x1, float y0, float y1, float a, float b,
                               float dx, float dy) const noexcept
{
    if (x0 == x1)
        return y1;
    if (x < x0 || x > x1)
        return 0.5f;

    float h = (x - x0) / dx;
    if (! (h >= 0.0f)) // NaN too
        h = 0.0f;
    else if (h > 1.0f)
        h = 1.0f;

    // Near-equal a and b over a real width is a straight line: x0 0, x1 1, y0 0.2, y1 0.6 and x
    // 0.5 give 0.4.
    if (x1 - x0 > 1e-4f && std::abs (a - b) < 1e-4f)
        return (1.0f - h) * y0 + h * y1;

    a = clampShapeValue (a);
    b = clampShapeValue (b);

    // The cache lives in mutable fields written from a const method, which is why one bank serves
    // one thread.
    if (a != lastA || b != lastB)
    {
        lastCell = cellFor (a, b);
        lastA = a;
        lastB = b;
    }

    const float c = cellValue (lastCell, h);
    return c * dy + y0;
}

CurveBank::Cell CurveBank::cellFor (float a, float b) const noexcept
{
    a = clampShapeValue (a);
    b = clampShapeValue (b);

    // a and b lie in 0..1 here: truncation is floor.
    float A = a * 10.0f;
    // a = 1 would give i = 10 and read past the last curve; the cap keeps i at 9 with fracA just
    // below 1. a = 0.37 gives i = 3 and fracA 0.7.
    if (A >= 10.0f)
        A = 9.999999f;
    const int i = static_cast<int> (A);

    float B = b * 10.0f;
    if (B >= 10.0f)
        B = 9.999999f;
    const int j = static_cast<int> (B);

    const float fracA = A - static_cast<float> (i);
    const float fracB = B - static_cast<float> (j);

    Cell c;
    // The weights sum to 1: fracA 0.7 and fracB 0.2 give 0.24, 0.06, 0.56 and 0.14.
    c.wLL = (1.0f - fracB) * (1.0f - fracA);
    c.wLH = fracB * (1.0f - fracA);
    c.wHL = (1.0f - fracB) * fracA;
    c.wHH = fracB * fracA;
    c.LL = curve (i, j);
    c.LH = curve (i, j + 1);
    c.HL = curve (i + 1, j);
    c.HH = curve (i + 1, j + 1);
    return c;
}
