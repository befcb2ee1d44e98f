/*
 * Builds the editor's pencil brush from the rise and fall settings and paints it into grid steps
 * of an EditShape. makeEnvelopeShape places the brush's two breaks and reloadShape converts the
 * result into brush. paintGridStep copies brush, bends it and raises it to the requested level,
 * then pastes it once, as repeats, or split across the shape's ends when wrapping.
 */
#include "shapegen/ShapeEditState.h"

#include "shapegen/CurveBank.h"
#include "shapegen/Shape.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<Shape> makeEnvelopeShape (const ShapeEditState& state, std::unique_ptr<Shape> reuse)
{
    // A reused shape keeps its y values and its third segment's curve; only the breaks and the
    // first two curves are set.
    if (reuse == nullptr || reuse->segmentCount() != 3)
    {
        reuse = std::make_unique<Shape>();
        reuse->segments = {{0.0f, 0.0f, 0.5f, 0.5f, 0.25f, 1.0f},
                           {0.25f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f},
                           {0.5f, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f}};
    }

    float rise = state.riseWidth;
    float fall = state.fallWidth;
    const float sum = rise + fall;
    // Example: a rise of 0.6 and a fall of 0.6 sum to 1.2 and become 0.5 and 0.5. The breaks then
    // land at 0.5 and 1, and the tail has zero width.
    if (sum >= 1.0f)
    {
        rise /= sum;
        fall /= sum;
    }
    const float p1 = clampShapeValue (rise);
    const float p2 = clampShapeValue (rise + fall);

    auto& s = reuse->segments;
    // min keeps the first break from lying after the second.
    s[0].x1 = s[1].x0 = std::min (p1, p2);
    s[1].x1 = s[2].x0 = p2;
    s[0].a = clampShapeValue (state.riseA);
    s[0].b = clampShapeValue (state.riseB);
    s[1].a = clampShapeValue (state.fallA);
    s[1].b = clampShapeValue (state.fallB);
    return reuse;
}

ShapeEditState::ShapeEditState()
{
    reloadShape();
}

void ShapeEditState::reloadShape()
{
    const auto shape = makeEnvelopeShape (*this, std::make_unique<Shape>());
    shape->toEditShape (&brush);
}

void ShapeEditState::paintGridStep (int step, float level, float c1x, float c1y, float c2x,
                                    float c2y, const CurveBank& bank, float repeats,
                                    float levelStep, EditShape& target, int steps) const
{
    if (brush.segmentCount() < 2 || target.segmentCount() == 0)
        return;

    // Example: steps 8 and step 3 give t = 0.375 and u = 0.5, while steps 0 or 1 use two halves.
    const int n = steps <= 1 ? 2 : std::min (steps, 64);
    // Steps beyond the grid actually used would paint past x = 1.
    step = std::clamp (step, 0, n - 1);
    level = clampShapeValue (level);
    const float nf = static_cast<float> (n);
    float t = static_cast<float> (step) / nf;
    float u = static_cast<float> (step + 1) / nf;

    if (riseWidth + fallWidth <= 0.0f)
    {
        target.flattenRange (t, u, level, bank);
        return;
    }

    EditShape b (brush);
    // Each control point moves by its offset from 0.5, so (0.5, 0.5) leaves the brush's curve as
    // it is; a negative coordinate skips the bend.
    const auto bend = [] (EditSegment& s, float cx, float cy)
    {
        if (cx >= 0.0f && cy >= 0.0f)
        {
            s.a = clampShapeValue (cx - 0.5f + s.a);
            s.b = clampShapeValue (cy - 0.5f + s.b);
        }
    };
    bend (b.segment (0), c1x, c1y);
    bend (b.segment (1), c2x, c2y);
    b.segment (0).y1 = level;
    b.segment (1).y0 = level;
    b.renormaliseAll();

    // The step shifts left by the peak's position. With n = 8 and the rise ending at 0.5 the shift
    // is 0.0625, so step 0 spans -0.0625..0.0625.
    if (wrap)
    {
        const float v = b.segment (0).x1 / nf;
        t -= v;
        u -= v;
        if (u > 1.0f)
        {
            t -= 1.0f;
            u -= 1.0f;
        }
        if (t < 0.0f && u < 0.0f)
            return;
        if (t < 0.0f && b.segmentCount() >= 3)
        {
            // The rise lands before x = 0: it is painted at the end of the shape.
            EditShape rise;
            EditSegment r (b.segment (0), false, false);
            r.x1 = 1.0f;
            r.normalise();
            rise.segments.push_back (r);
            target.segmentIndexAt (t + 1.0f, bank);
            target.pasteScaled (rise, t + 1.0f, 1.0f, true);
            target.normalise (true);

            // The fall and the tail are shifted to start at 0 and stretched so the tail ends at 1.
            // They are then pasted over 0..(K + 1e-5) / nf, which in the example above ends at
            // about 0.0625.
            EditSegment F (b.segment (1), false, false);
            EditSegment H (b.segment (2), false, false);
            const float I = F.x0;
            F.x0 -= I;
            F.x1 -= I;
            H.x0 -= I;
            H.x1 -= I;
            const float K = H.x1;
            if (K <= 0.0f)
                return;
            H.x1 = 1.0f;
            F.x1 = H.x0 = H.x0 / K;
            F.normalise();
            H.normalise();
            EditShape tail;
            tail.segments.push_back (F);
            tail.segments.push_back (H);
            const float end = (K + 1e-5f) / nf;
            target.segmentIndexAt (end, bank);
            target.pasteScaled (tail, 0.0f, end, true);
            target.normalise (true);
            return;
        }
    }

    // NaN, infinite values and values below 2 all paint a single brush.
    if (! (repeats >= 2.0f) || ! std::isfinite (repeats))
    {
        target.segmentIndexAt (t, bank);
        target.segmentIndexAt (u, bank);
        target.pasteScaled (b, t, u, true);
        target.normalise (true);
        return;
    }

    const int parts = static_cast<int> (std::floor (repeats));
    // Example: repeats 3.7 gives 3 brushes, each (u - t) / 3 wide. The last one ends exactly at u,
    // so rounding leaves no gap.
    const float width = (u - t) / static_cast<float> (parts);
    for (int k = 0; k < parts; ++k)
    {
        const float from = t + width * static_cast<float> (k);
        const float to = k == parts - 1 ? u : from + width;
        // The peaks are reset on each pass because level climbs by levelStep each time, clamped to
        // 0..1.
        b.segment (0).y1 = level;
        b.segment (1).y0 = level;
        b.renormaliseAll();
        target.segmentIndexAt (from, bank);
        target.segmentIndexAt (to, bank);
        target.pasteScaled (b, from, to, true);
        target.normalise (true);
        level = clampShapeValue (level + levelStep);
    }
}
