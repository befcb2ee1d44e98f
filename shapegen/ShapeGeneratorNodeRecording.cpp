// LFO recording: a phase-mode generator writes the moving value of its LfoRec input into a table
// indexed by its phase and, once the input has been still for a moment, turns the table into a
// smooth shape that replaces the one at the morph position.

#include "shapegen/ShapeGeneratorNode.h"

#include "base/StepRules.h"
#include "shapegen/CurveBank.h"
#include "shapegen/EditShape.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeCursor.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorNodeSlice.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int bins = ShapeGeneratorNode::recordBinCount;
constexpr int morphSetLimit = 10;

// Slices a take keeps counting after the last movement: 75 at 44.1 kHz (about 109 ms), 5 while
// the host holds a gesture open.
int32_t countdownSlices (double sampleRate, int32_t at44k) noexcept
{
    const auto rate = static_cast<int64_t> (std::floor (sampleRate));
    return static_cast<int32_t> (rate * at44k / 44100);
}

float shapePosition (double p, ShapeCursor* retime) noexcept
{
    float x = static_cast<float> (p - std::floor (p));
    x = std::clamp (x, 0.0f, 1.0f);
    if (retime != nullptr)
        x = retime->valueAt (x);
    return x;
}

} // namespace

int ShapeGeneratorNode::recordSmoothingPasses (double phaseStep) noexcept
{
    if (phaseStep > 2e-5)
        return 5;
    if (phaseStep > 1e-5)
        return 4;
    if (phaseStep > 5e-6)
        return 3;
    if (phaseStep < 2.5e-6)
        return 2;
    return 1;
}

namespace
{
void resampleEdit (EditShape& e, int steps, const CurveBank& bank)
{
    Shape compact (e);
    resampleShapeUniform (compact, steps, bank);
    compact.toEditShape (&e);
}

int emptyBinAt (float x) noexcept
{
    return std::clamp (static_cast<int> (std::floor (x * 512.0f - 0.5f)), 0, bins - 1);
}
} // namespace

bool ShapeGeneratorNode::recordAndCountDown (const Slice& slice, ShapeGeneratorParams& P, float ST,
                                             float SP, ShapeCursor* retime, bool selected) noexcept
{
    const ShapeGeneratorNode* o =
        unconnected[SGI_LFO_REC] ? constantInputs[SGI_LFO_REC] : inputs[SGI_LFO_REC];
    if (o == nullptr || recordBins == nullptr || recordMovedBins == nullptr)
        return false;
    if (! unconnected[SGI_LFO_REC])
        P.SGC_GUI_FOLLOW_OUT[SGI_LFO_REC] = o->follow;

    const int count = slice.count;
    const bool moving = o->perSample != 0;
    const bool hostForced = o->generator != nullptr && o->generator->params->hostForced;

    // The recording step.
    bool record = true;
    float r = lastRecordedValue;
    if (moving)
    {
        followConsumer = false;
        // The slice's own last value: a shorter slice leaves older values behind it.
        r = o->values[count - 1];
    }
    else if (recordCountdown >= 0)
    {
        if (followConsumer && consumer != nullptr)
            r = consumer->follow;
    }
    else if (hostForced)
    {
        followConsumer = true;
        if (consumer != nullptr)
            r = consumer->follow;
    }
    else
    {
        record = false;
    }

    if (record)
    {
        double p = static_cast<double> (ST) + P.phase + 1.0;
        if (p < 0.0)
            p += 4.0 - std::floor (p);
        const float x = shapePosition (p, retime);
        const int bin = std::clamp (static_cast<int> (std::floor (x * 512.0f)), 0, bins - 1);

        float* table = recordBins.get();
        bool* moved = recordMovedBins.get();
        if (recordCountdown == -1)
        {
            std::fill (table, table + bins, -1.0f);
            std::fill (moved, moved + bins, false);
            recordLastBin = recordMoveEndBin = bin;
        }

        // The value held after the last movement only fills bins the knob has not swept in
        // this take; where the phase has come round again, what was recorded stands.
        const bool held = ! (moving || touchRecording);
        auto write = [table, moved, held, r] (int j) noexcept
        {
            if (held && moved[j])
                return;
            table[j] = r;
            moved[j] = ! held;
        };
        write (bin);
        // Bins the phase skipped since the last slice take the value too, forward through the
        // wrap.
        const int last = std::clamp (static_cast<int> (recordLastBin), 0, bins - 1);
        if (last != bin)
            for (int j = (last + 1) % bins; j != bin; j = (j + 1) % bins)
                write (j);

        recordLastBin = bin;
        if (! held)
            recordMoveEndBin = bin;
        lastRecordedValue = r;

        if (hostForced)
        {
            touchRecording = true;
            recordCountdown = countdownSlices (sampleRate, 5);
        }
        if (moving)
            recordCountdown = countdownSlices (sampleRate, touchRecording ? 5 : 75);
    }

    // The countdown.
    if (recordCountdown < 0)
        return false;
    --recordCountdown;
    if (recordCountdown < 0)
    {
        try
        {
            finishTake (slice, P);
        }
        catch (...)
        {
            // Out of memory while building the shape: the take is lost, the old shape stays.
        }
        recordCountdown = -1;
        touchRecording = false;
        return false;
    }
    if (followConsumer)
        return false;

    passThrough (slice, P, *o, ST, SP, retime, selected);
    return true;
}

void ShapeGeneratorNode::passThrough (const Slice& slice, ShapeGeneratorParams& P,
                                      const ShapeGeneratorNode& o, float ST, float SP,
                                      ShapeCursor* retime, bool selected) noexcept
{
    const int n = slice.count;
    const double base = static_cast<double> (ST) + 1.0;
    double phase = std::isfinite (P.phase) ? P.phase : 0.0;
    double barLocked = std::isfinite (P.barLockedPhase) ? P.barLockedPhase : 0.0;
    const double speedStep = static_cast<double> (SP) * P.phaseStep;

    if (o.perSample == 0)
    {
        values[0] = o.values[0];
        perSample = 0;
        phase = wrapGeneratorPhase (phase + speedStep * n);
        barLocked = wrapGeneratorPhase (barLocked + P.phaseStep * n);
        in = shapePosition (base + phase, retime);
        out = follow = lastRecordedValue;
    }
    else
    {
        for (int i = 0; i <= n; ++i)
        {
            startIn = shapePosition (base + phase, retime);
            startOut = startFollow = values[i] = o.values[i];
            if (i == n - 1)
            {
                in = startIn;
                out = startOut;
                follow = startFollow;
            }
            phase += speedStep;
            barLocked += P.phaseStep;
        }
        phase = wrapGeneratorPhase (phase - speedStep);
        barLocked = wrapGeneratorPhase (barLocked - P.phaseStep);
        perSample = 1;
        follow = out;
    }

    P.phase = phase;
    P.barLockedPhase = barLocked;
    writePositions (P, slice.context, selected);
}

void ShapeGeneratorNode::finishTake (const Slice& slice, ShapeGeneratorParams& P)
{
    auto& g = *generator;
    const int n = g.shapeCount();
    if (n >= morphSetLimit)
        return;

    const auto& bank = *curveBank;
    float* table = recordBins.get();
    const bool* moved = recordMovedBins.get();

    // What was held after the last movement is not kept, the last held bin included: left
    // alone it would stand as a lone spike where the old shape should come back. Bins the take
    // recorded while moving stay, also where the held stretch ran on over them.
    int d = recordLastBin - recordMoveEndBin;
    if (d < 0)
        d += bins;
    if (d >= 3 && d <= 255)
        for (int j = (recordMoveEndBin + 1) % bins;; j = (j + 1) % bins)
        {
            if (! moved[j])
                table[j] = -1.0f;
            if (j == recordLastBin)
                break;
        }

    const int k = normalisedToStepIndex (P.SGC_GUI_FOLLOW_OUT[SGI_MORPH], n);

    auto B = std::make_unique<Shape>();
    B->segments.push_back ({0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f});
    const Shape Z (*B);

    resampleShapeUniform (*B, bins, bank);
    bool complete = true;
    if (B->segmentCount() >= bins)
    {
        auto& segments = B->segments;
        for (int j = 0; j < bins; ++j)
        {
            const float v = table[j];
            if (! (v >= 0.0f))
            {
                complete = false;
                continue;
            }
            const float y = std::min (v, 1.0f);
            segments[static_cast<size_t> (j)].y0 = y;
            segments[static_cast<size_t> (j == 0 ? bins - 1 : j - 1)].y1 = y;
        }
    }
    else
    {
        complete = std::all_of (table, table + bins, [] (float v) { return v >= 0.0f; });
    }

    EditShape E;
    B->toEditShape (&E);
    E.normalise (false);
    float lo = 0.0f, hi = 1.0f;
    E.yRange (lo, hi);

    resampleEdit (E, bins, bank);
    E.normalise (false);

    static constexpr int passSizes[] = {256, 224, 192, 160, 128};
    const int passes = recordSmoothingPasses (P.phaseStep);
    for (int i = 0; i < passes; ++i)
    {
        const int size = passSizes[i];
        resampleEdit (E, size, bank);
        E.normalise (false);
        E.subdivide();
        resampleEdit (E, size, bank);
        E.normalise (false);
        E.simplify (0.02f);
        E.rescaleY (lo, hi);
        E.normalise (false);
    }

    resampleEdit (E, 64, bank);

    // Where nothing was recorded the shape falls to 0, to be filled from the old shape.
    Shape zero (Z);
    for (auto& s : E.segments)
        if (table[emptyBinAt (s.x0)] < 0.0f && table[emptyBinAt (s.x1)] < 0.0f)
        {
            s.y0 = std::clamp (zero.valueAt (s.x0, bank), 0.0f, 1.0f);
            s.y1 = std::clamp (zero.valueAt (s.x1, bank), 0.0f, 1.0f);
            s.normalise();
        }

    if (complete)
    {
        E.mergeFlatRuns();
    }
    else if (n > 0)
    {
        EditShape old;
        g.shapes[static_cast<size_t> (k)]->toEditShape (&old);
        E.fillZeroRunsFrom (old, bank);
    }

    E.normalise (true);
    E.tidy (false, false);
    B->assignFrom (E);
    g.replaceShape (std::move (B), k);
    g.morphSetChanged = true;
    P.shapeChanged = true;
    P.valuesChanged = true;

    // The morph selector lands exactly on the new shape.
    if (P.SGC_P[SGI_MORPH] != -1 && g.shapeCount() > 1)
        if (auto* selector =
                findGenerator (slice.generators, P.ID_RK, P.ID_LV, P.ID_FX, P.SGC_P[SGI_MORPH]);
            selector != nullptr && selector->params->SG_IS_CONNECTED_TO_MASTER)
        {
            const float v = stepIndexToNormalised (k, g.shapeCount());
            auto& S = *selector->params;
            S.SG_GUI_POS_CURRENT_IN = S.SG_GUI_POS_CURRENT_OUT = S.SG_GUI_POS_FOLLOW_OUT = v;
            P.SGC_GUI_CURRENT_IN[SGI_MORPH] = P.SGC_GUI_CURRENT_OUT[SGI_MORPH] =
                P.SGC_GUI_FOLLOW_OUT[SGI_MORPH] = v;
        }

    if (P.SG_SHAPE_MORPH_MODE > 0)
        g.rebuildMorphPairs();
}
