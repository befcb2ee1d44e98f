/*
 * Implements the generator model: default settings, the morph set and its aligned shape pairs,
 * morphing to the current shape behind a cache, bar-synced phase, and rack placement helpers.
 * Every change to the morph set is meant to go through rebuildMorphPairs, which fills
 * pairFrom/pairTo through buildMorphPair and matchSegments so that both shapes of a pair have
 * equal segment counts, then raises morphSetChanged and reserves the cache. cachedCurrentShape
 * compares the morph position and shape count with the values it last used, and rebuilds through
 * currentShapeInto when they or the set changed. currentShapeInto either copies one shape or picks
 * the pair around the position and blends it in morphInto.
 */
#include "shapegen/ShapeGenerator.h"

#include "base/StepRules.h"
#include "shapegen/EditShape.h"
#include "shapegen/Rates.h"
#include "shapegen/SliceRecords.h"
#include "shapegen/TransportPosition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// One default per modulation input, indexed by input number; resetInputValues writes each into the
// in, out and follow values alike.
constexpr float inputDefaults[SGI_COUNT] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.81f, 0.0f, 0.5f, 0.0f,
                                            0.0f, 0.0f, 0.1f, 0.5f, 0.2f, 0.0f,  0.0f, 0.0f, 0.5f};

std::unique_ptr<Shape> copyOf (const Shape& s)
{
    return std::make_unique<Shape> (s);
}

// A shape without segments takes part in morphing as the flat line it evaluates to.
const Shape& orFlat (const Shape& s, Shape& scratch)
{
    if (! s.isEmpty())
        return s;
    // Fields run x0, y0, a, b, x1, y1, so this is one segment from (0, 0.5) to (1, 0.5) with
    // centred controls. The returned reference may point at scratch, so scratch must outlive its
    // use.
    scratch.segments.assign (1, ShapeSegment{0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f});
    scratch.ST = s.ST;
    scratch.SP = s.SP;
    return scratch;
}
} // namespace

ShapeGenerator::ShapeGenerator() : params (std::make_unique<ShapeGeneratorParams>())
{
    init();
}

ShapeGenerator::ShapeGenerator (const ShapeGenerator& other)
    : params (std::make_unique<ShapeGeneratorParams>())
{
    // init first gives every field its default and builds a default cache; the assignment then
    // overwrites all settings at once.
    init();
    *params = *other.params;
    rackMark = other.rackMark;

    clearShapes();
    shapes.reserve (other.shapes.size());
    for (const auto& s : other.shapes)
        shapes.push_back (copyOf (*s));

    rebuildMorphPairs();
    // Drop the links and targets again so that the copy drives and links nothing, whatever the
    // copied settings say.
    clearLists();

    // The cache still holds the default shape; the raised change flag makes the first use
    // build this copy's own current shape.
    cachedMorphPosition = other.cachedMorphPosition;
    cachedShapeCount = other.cachedShapeCount;
}

ShapeGenerator::ShapeGenerator (const ShapeGenerator& other, const EditShape& shape)
    : ShapeGenerator (other)
{
    // Discards the shapes copied from other; with a single shape the rebuild leaves both pair
    // lists empty.
    clearShapes();
    shapes.push_back (std::make_unique<Shape> (shape));
    rebuildMorphPairs();
}

ShapeGenerator::~ShapeGenerator() = default;

void ShapeGenerator::setDefaultParams() noexcept
{
    auto& p = *params;
    // Zeroing first means every setting not named below starts at 0 or false; -1 marks an id or
    // link slot that names nothing.
    std::memset (&p, 0, sizeof (p));

    p.SG_MODE = 1;
    for (auto& v : p.SG_VPG)
        v = -1;
    p.hostParameterPosition = -1;
    p.CONNECTED_TO_PARENT_SG = -1;
    p.CONNECTED_TO_PARENT_LV = -1;
    p.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = -1;
    p.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = -1;
    p.CONNECTED_TO_CHILD_FX_LABEL_LV = -1;
    p.CONNECTED_TO_CHILD_FX_LABEL_FX = -1;
    p.CONNECTED_TO_CHILD_FX_LABEL_SG = -1;
    p.trailInterval = 64;

    p.SG_GUI_W = 0.1f;
    p.SG_GUI_H = 1.0f;
    p.SG_MASTER_GUI_X = -1.0f;
    p.SG_MASTER_GUI_W = 0.1f;
    p.SG_MASTER_GUI_H = 1.0f;
    p.SG_MASTER_FINAL_LABEL_X = 0.5f;
    p.SG_MASTER_FINAL_LABEL_Y = 0.5f;
    p.SG_MASTER_FINAL_LABEL_HSIZE = 0.25f;
    p.SG_MASTER_FINAL_UNIT_X = 0.5f;
    p.SG_MASTER_FINAL_UNIT_Y = 0.5f;
    p.SG_MASTER_FINAL_UNIT_HSIZE = 0.25f;
    // Same width and height as the SG_GUI defaults above.
    p.editorPlace[2] = 0.1f;
    p.editorPlace[3] = 1.0f;

    p.sampleRate = 44100.0;
    p.blockSize = 64;
    p.SG_SYNC_BAR_IN_SECOND = 4.0;
    // One sample at the default 44100 Hz rate.
    p.phaseStep = 1.0 / 44100.0;
    p.SG_STICK_SECOND_LFO_TO_HOST = true;

    p.SG_GRID_XY_LINK = 1;
    p.SG_GRID_X = 16;
    p.SG_GRID_Y = 16;
    p.SG_GUI_SHOWS_AS_FORCED = -1;
    p.SG_SHAPE_MORPH_MODE = 1;
}

void ShapeGenerator::init()
{
    setDefaultParams();
    resetInputValues();

    clearLists();
    clearShapes();
    clearMorphPairSources();
    clearMorphPairTargets();
    // Dropping the cache makes the cachedCurrentShape call below rebuild it whatever the flags
    // say; the -1 count never equals a real count, so later calls rebuild too until the values are
    // stored.
    currentShapeCache.reset();
    std::fill (std::begin (displayValues), std::end (displayValues), 0.5f);

    shapes.push_back (makeDefaultShape());
    morphSetChanged = false;
    rackMark = false;

    cachedMorphPosition = -1.0f;
    cachedShapeCount = -1;
    bool built = false;
    cachedCurrentShape (built);
}

void ShapeGenerator::resetInputValues() noexcept
{
    auto& p = *params;
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        p.SGC_GUI_CURRENT_IN[k] = inputDefaults[k];
        p.SGC_GUI_CURRENT_OUT[k] = inputDefaults[k];
        p.SGC_GUI_FOLLOW_OUT[k] = inputDefaults[k];
        // -1 is the no-source value that hasConnectedInput tests for.
        p.SGC_P[k] = -1;
    }
}

std::unique_ptr<Shape> ShapeGenerator::makeDefaultShape()
{
    auto s = std::make_unique<Shape>();
    s->segments.push_back (ShapeSegment{});
    return s;
}

void ShapeGenerator::clearShapes() noexcept
{
    shapes.clear();
}

void ShapeGenerator::clearLists() noexcept
{
    drivenTargets.clear();
    linkedGenerators.clear();
    linkedGenerators2.clear();
}

void ShapeGenerator::clearMorphPairSources() noexcept
{
    pairFrom.clear();
}

void ShapeGenerator::clearMorphPairTargets() noexcept
{
    pairTo.clear();
}

//==================================================================================================

void ShapeGenerator::rebuildMorphPairs()
{
    clearMorphPairSources();
    clearMorphPairTargets();

    const size_t n = shapes.size();
    if (n >= 2)
    {
        // n shapes give n - 1 pairs, pair k joining shapes k and k + 1; with fewer than two shapes
        // both lists stay empty and morphInto falls back to the nearest shape.
        pairFrom.resize (n - 1);
        pairTo.resize (n - 1);
        for (size_t k = 0; k + 1 < n; ++k)
            buildMorphPair (*shapes[k], *shapes[k + 1], static_cast<int> (k));
    }
    morphSetChanged = true;
    // Run after the pairs exist, so the reserve also covers their segment counts.
    reserveCurrentShape();
}

void ShapeGenerator::buildMorphPair (const Shape& A, const Shape& B, int k)
{
    // Guards indices when the pair lists were not sized for k.
    if (k < 0 || k >= static_cast<int> (pairFrom.size()) || k >= static_cast<int> (pairTo.size()))
        return;

    Shape flatA, flatB;
    const Shape& a = orFlat (A, flatA);
    const Shape& b = orFlat (B, flatB);

    const auto i = static_cast<size_t> (k);
    if (a.segmentCount() == b.segmentCount())
    {
        pairFrom[i] = copyOf (a);
        pairTo[i] = copyOf (b);
    }
    else if (a.segmentCount() < b.segmentCount())
    {
        pairFrom[i] = matchSegments (a, b);
        pairTo[i] = copyOf (b);
    }
    else
    {
        pairFrom[i] = copyOf (a);
        pairTo[i] = matchSegments (b, a);
    }
}

std::unique_ptr<Shape> ShapeGenerator::matchSegments (const Shape& shapeA, const Shape& shapeB)
{
    Shape flatA, flatB;
    const Shape& a = orFlat (shapeA, flatA);
    const Shape& b = orFlat (shapeB, flatB);

    const auto pa = a.breakPoints();
    const auto pb = b.breakPoints();
    const int Na = static_cast<int> (pa.size());
    const int Nb = static_cast<int> (pb.size());

    auto result = std::make_unique<Shape>();
    result->ST = a.ST;
    result->SP = a.SP;

    // Nothing to add when a already has at least as many points; a's segments are returned
    // unchanged.
    if (Nb <= Na)
    {
        result->segments = a.segments;
        return result;
    }

    // map[i]: the point of a that b's point i lands on.
    std::vector<int> map (static_cast<size_t> (Nb), -1);
    for (int i = 0; i < Nb; ++i)
        for (int j = 0; j < Na; ++j)
            if (pb[static_cast<size_t> (i)].x == pa[static_cast<size_t> (j)].x &&
                pb[static_cast<size_t> (i)].y == pa[static_cast<size_t> (j)].y)
            {
                map[static_cast<size_t> (i)] = j;
                break;
            }
    // The ends are pinned to a's first and last point even when no exact match was found.
    map.front() = 0;
    map.back() = Na - 1;

    const auto at = [&map] (int i) -> int& { return map[static_cast<size_t> (i)]; };

    // Spread the unmatched runs evenly between their matched neighbours. The last entry is
    // always matched, so every run ends inside the map.
    for (int i = 1; i <= Nb - 2; ++i)
    {
        if (at (i) != -1)
            continue;
        int j = i;
        while (j < Nb && at (j) == -1)
            ++j;
        const int d = at (i - 1);
        // Example: matched neighbours 1 and 5 around two unmatched entries give step (5 - 1 - 1) /
        // 2 = 1.5, so the run becomes floor(2.5 + 0.55) = 3 and floor(4 + 0.55) = 4, mapping 1, 3,
        // 4, 5.
        const double step =
            std::max (0.0, static_cast<double> (at (j) - d - 1) / static_cast<double> (j - i));
        for (int m = i; m < j; ++m)
            at (m) = static_cast<int> (std::floor (d + step * (m - i + 1) + 0.55));
    }

    // Close gaps of more than one point of a by stretching the window around them to a run of
    // consecutive points. Each pass closes the first gap; the pass count is bounded all the same.
    for (int pass = 0; pass < 4 * Nb; ++pass)
    {
        int first = -1;
        for (int i = 0; i + 1 < Nb; ++i)
            if (at (i + 1) - at (i) > 1)
            {
                first = i;
                break;
            }
        if (first < 0)
            break;

        int lo = first;
        int hi = first + 1;
        // Widens rightwards until the window's span in a fits its own length, then leftwards at
        // the right end. Example: map 0, 1, 3, 3, 3 has its first gap at 1; the window grows to
        // entries 1..3 and becomes 1, 2, 3, giving 0, 1, 2, 3, 3.
        while ((at (hi) - at (lo)) > (hi - lo) && (hi < Nb - 1 || lo > 0))
        {
            if (hi < Nb - 1)
                ++hi;
            else
                --lo;
        }
        const int base = at (lo);
        for (int m = lo; m <= hi; ++m)
            at (m) = base + (m - lo);
    }

    // Overwriting a window can leave entries out of order; sorting keeps break points
    // nondecreasing along a.
    std::sort (map.begin(), map.end());

    const int lastSegment = a.segmentCount() - 1;
    result->segments.reserve (static_cast<size_t> (Nb - 1));
    // Each neighbouring pair of map entries becomes one segment, Nb - 1 in all. Equal entries give
    // a zero-length segment with centred controls; otherwise the controls come from a's segment u,
    // clamped to its last segment.
    for (int s = 0; s + 1 < Nb; ++s)
    {
        const int u = std::clamp (at (s), 0, Na - 1);
        const int v = std::clamp (at (s + 1), 0, Na - 1);
        const auto& P = pa[static_cast<size_t> (u)];
        const auto& Q = pa[static_cast<size_t> (v)];

        ShapeSegment seg{P.x, P.y, 0.5f, 0.5f, Q.x, Q.y};
        if (u != v)
        {
            const auto& control = a.segments[static_cast<size_t> (std::min (u, lastSegment))];
            seg.a = control.a;
            seg.b = control.b;
        }
        result->segments.push_back (seg);
    }
    return result;
}

void ShapeGenerator::copyShapeInto (const Shape& source, Shape& out)
{
    out.assign (source);
    out.bandData = source.bandData;
}

void ShapeGenerator::defaultShapeInto (Shape& out)
{
    // Every field is set because out may be a reused shape holding an older result.
    out.segments.assign (1, ShapeSegment{});
    out.LI = false;
    out.ST = 0.0f;
    out.SP = 1.0f;
    out.bandData = {0.0f, 0.0f, 0.0f};
}

std::unique_ptr<Shape> ShapeGenerator::morphShapes (int k, int kNext, float t, int mode) const
{
    juce::ignoreUnused (kNext); // the pair index names both shapes
    auto result = std::make_unique<Shape>();
    morphInto (k, t, mode, *result);
    return result;
}

void ShapeGenerator::morphInto (int k, float t, int mode, Shape& out) const
{
    const bool pairExists = k >= 0 && k < static_cast<int> (pairFrom.size()) &&
                            k < static_cast<int> (pairTo.size()) &&
                            pairFrom[static_cast<size_t> (k)] && pairTo[static_cast<size_t> (k)];
    if (! pairExists)
    {
        if (shapes.empty())
            return defaultShapeInto (out);
        // Example: k = 0 with t = 0.3 copies shape 0 and t = 0.7 copies shape 1; the clamp keeps k
        // + 1 inside the set.
        const int nearest = std::clamp (t < 0.5f ? k : k + 1, 0, shapeCount() - 1);
        return copyShapeInto (*shapes[static_cast<size_t> (nearest)], out);
    }

    if (mode == 1)
    {
        constexpr float pi = 3.1415927f;
        // A sine ease applied twice and blended; it keeps 0, 0.5 and 1 fixed. Example: t = 0.25
        // gives e1 about 0.146, e2 about 0.052, so t becomes about 0.104.
        const float e1 = std::clamp ((std::sin (pi * t - pi / 2.0f) + 1.0f) / 2.0f, 0.0f, 1.0f);
        const float e2 = std::clamp ((std::sin (pi * e1 - pi / 2.0f) + 1.0f) / 2.0f, 0.0f, 1.0f);
        t = 0.45f * e2 + 0.55f * e1;
    }

    const Shape& A = *pairFrom[static_cast<size_t> (k)];
    const Shape& B = *pairTo[static_cast<size_t> (k)];

    out.segments.resize (A.segments.size());
    for (size_t i = 0; i < A.segments.size(); ++i)
    {
        // Pair shapes have equal counts from buildMorphPair; the fallback keeps A's own segment
        // only if they differ.
        const auto& other = i < B.segments.size() ? B.segments[i] : A.segments[i];
        out.segments[i] = ShapeSegment::morph (A.segments[i], other, t);
    }
    out.ST = (1.0f - t) * A.ST + t * B.ST;
    out.SP = (1.0f - t) * A.SP + t * B.SP;
    out.LI = false;
    out.bandData = {0.0f, 0.0f, 0.0f};
}

std::unique_ptr<Shape> ShapeGenerator::currentShape()
{
    auto result = std::make_unique<Shape>();
    currentShapeInto (*result);
    return result;
}

void ShapeGenerator::currentShapeInto (Shape& out)
{
    const int n = shapeCount();
    if (n == 0)
        return defaultShapeInto (out);
    if (n == 1)
        return copyShapeInto (*shapes.front(), out);

    // Positions outside 0..1 would name a pair past the ends of the set.
    float p = morphPosition();
    if (std::isnan (p))
        p = 0.0f;
    p = std::clamp (p, 0.0f, 1.0f);

    const int mode = params->SG_SHAPE_MORPH_MODE;
    // f is the shape index the position falls to and e that index's normalised position; mode 0
    // snaps to it, so no blending happens.
    const int f = normalisedToStepIndex (p, n);
    const float e = stepIndexToNormalised (f, n);
    if (mode == 0)
        p = e;
    if (p == e)
        return copyShapeInto (*shapes[static_cast<size_t> (f)], out);

    // Rebuild only when the pair count no longer fits the set size.
    if (pairFrom.size() + 1 != shapes.size() || pairTo.size() + 1 != shapes.size())
        rebuildMorphPairs();

    const float g = 1.0f / static_cast<float> (n - 1);
    const int left = e < p ? f : f - 1;
    // Example: n = 3 gives g = 0.5; for p = 0.6 with f = 1 and e = 0.5, e < p, so left = 1 and t =
    // (0.6 - 0.5) / 0.5 = 0.2.
    const float t = (p - static_cast<float> (left) * g) / g;
    morphInto (left, t, mode, out);
}

Shape* ShapeGenerator::cachedCurrentShape (bool& changed)
{
    const float p = morphPosition();
    const int n = shapeCount();
    // Position is compared exactly; any change in the float rebuilds. changed is only ever raised
    // here, so the caller clears it beforehand.
    if (! morphSetChanged && currentShapeCache != nullptr && p == cachedMorphPosition &&
        n == cachedShapeCount)
        return currentShapeCache.get();

    // Rebuilt in place: once the cache has held the largest shape, moving the morph position
    // allocates nothing.
    if (currentShapeCache == nullptr)
        currentShapeCache = std::make_unique<Shape>();
    currentShapeInto (*currentShapeCache);
    changed = true;
    morphSetChanged = false;
    cachedMorphPosition = p;
    cachedShapeCount = n;
    return currentShapeCache.get();
}

std::unique_ptr<Shape> ShapeGenerator::firstShapeOrDefault() const
{
    if (shapes.empty())
        return makeDefaultShape();
    return copyOf (*shapes.front());
}

void ShapeGenerator::replaceShape (std::unique_ptr<Shape> shape, int k)
{
    if (shape == nullptr)
        return;

    // A null shape never enters the set, and k outside the set replaces the first or last shape.
    if (shapes.empty())
        shapes.push_back (std::move (shape));
    else
        shapes[static_cast<size_t> (std::clamp (k, 0, shapeCount() - 1))] = std::move (shape);
    morphSetChanged = true;
    // Pairs are not rebuilt here; reserving keeps the cache large enough for the new shape.
    reserveCurrentShape();
}

int ShapeGenerator::currentShapeIndex() const noexcept
{
    const int count = shapeCount();
    if (count <= 1)
        return 0;

    // Uses the Morph input's current in value, whereas morphPosition reads its follow value.
    const float p = params->SGC_GUI_CURRENT_IN[SGI_MORPH];
    if (p >= 1.0f)
        return count - 1;
    if (! (p > 0.0f)) // NaN too
        return 0;

    // Example: 3 shapes with p = 0.7 give floor(1.9) = 1; p = 0.75 gives floor(2.0) = 2.
    const float index = std::floor (p * static_cast<float> (count - 1) + 0.5f);
    return std::clamp (static_cast<int> (index), 0, count - 1);
}

//==================================================================================================

int ShapeGenerator::rateDisplayType() const noexcept
{
    return rateDisplayTypeForMode (params->SG_SYNC);
}

void ShapeGenerator::updateBarSync (float x, const TransportPosition& position,
                                    double sampleRate) noexcept
{
    auto& p = *params;
    if (p.SG_SYNC == RATE_MODE_NONE)
        return;

    if (p.SG_SYNC != RATE_MODE_BAR)
    {
        p.phase = p.barLockedPhase = 0.0;
        return;
    }

    const double num = static_cast<double> (effectiveNumerator (position.timeSigNumerator));
    const double q = std::clamp (num * effectiveTempo (position.bpm) * 0.25, 5.0, 10000.0);
    // Unclamped this is 60 * num / q = 240 / bpm seconds, so 120 bpm gives a 2-second bar for any
    // numerator; the clamp on q bounds it at extreme tempos.
    const double bar = 1.0 / (q / 60.0 / num);
    p.SG_SYNC_BAR_IN_SECOND = bar;

    const double cycles = syncCyclesTable[static_cast<size_t> (normalisedToStepIndex (x, 25))];
    // Phase advance per sample: the table's cycles per bar spread over the bar's samples.
    p.phaseStep = cycles / (bar * sampleRate);
    // Phase follows the host position, for example ppq 8 in 4/4 gives 2 bars times cycles.
    p.phase = p.barLockedPhase = position.ppqPosition / num * cycles;
}

//==================================================================================================

bool ShapeGenerator::hasConnectedInput() const noexcept
{
    for (const auto id : params->SGC_P)
        if (id != -1)
            return true;
    return false;
}

bool ShapeGenerator::isPlainFollower() const noexcept
{
    const auto& p = *params;
    // A negative level id answers true before any shape test.
    if (p.ID_LV < 0)
        return true;
    if (p.SG_MODE != 0 || shapes.size() != 1)
        return false;
    for (const int k : {SGI_SLIDE_UP, SGI_SLIDE_DOWN, SGI_INERTIA})
        if (p.SGC_GUI_CURRENT_IN[k] > 0.0f)
            return false;
    if (p.CONNECTED_TO_CHILD_GUI_FOLLOW_SG != -1)
        return false;

    const auto& s = *shapes.front();
    if (s.segmentCount() != 1)
        return false;
    const auto& g = s.segments.front();
    return g.y0 == 0.0f && g.y1 == 1.0f && g.a == 0.5f && g.b == 0.5f;
}

void ShapeGenerator::registerBandRecord (bool& changed, BandRecordRegistry* list) noexcept
{
    juce::ignoreUnused (changed); // the next reader of the cache raises it when it rebuilds
    if (list == nullptr)
        return;

    // Stale rather than freed: the next reader rebuilds it in place without allocating.
    morphSetChanged = true;

    // A band record is registered only for exactly one linked generator, and only when that link
    // is set.
    if (linkedGenerators.size() == 1 && linkedGenerators.front() != nullptr)
    {
        const auto& g = *linkedGenerators.front()->params;
        list->registerBandRecord (g.ID_FX, g.ID_SG, params->ID_LV, params->ID_SG);
    }
}

void ShapeGenerator::reserveCurrentShape()
{
    // Starts at 1 so even an empty set reserves room for the one-segment default shape; entries
    // still null are skipped.
    size_t largest = 1;
    for (const auto* set : {&shapes, &pairFrom, &pairTo})
        for (const auto& s : *set)
            if (s != nullptr)
                largest = std::max (largest, s->segments.size());

    if (currentShapeCache == nullptr)
        currentShapeCache = std::make_unique<Shape>();
    currentShapeCache->segments.reserve (largest);
}

//==================================================================================================

void ShapeGenerator::appendSixIntRecord (int level, int fx, int generator, int slot, int place,
                                         int flag)
{
    // Arguments arrive as slot, place, flag but are stored in the record's field order place,
    // flag, slot.
    drivenTargets.push_back (DrivenTarget{level, fx, generator, place, flag, slot});
}

void ShapeGenerator::initFromTemplate (const ShapeGenerator& templ, int kind, float aspect) noexcept
{
    copyPanelPlace (templ);

    auto& p = *params;
    const auto width = [&p, aspect] { p.SG_GUI_W = p.SG_GUI_H / aspect; };
    const auto left = [&p] { p.SG_GUI_X = std::clamp (p.SG_GUI_X - p.SG_GUI_W, 0.0f, 1.0f); };
    const auto right = [this] { moveRight(); };

    // Kinds 0..2: width from the panel height over aspect, then kind + 1 steps left by that width,
    // each clamped to 0..1. Kind 0 sits one width left of the template.
    if (kind >= 0 && kind <= 2)
    {
        width();
        for (int i = 0; i <= kind; ++i)
            left();
    }
    else if (kind >= 3 && kind <= 10)
    {
        // Kinds 3..10 first step right by the template's width, then take the new width and step
        // right kind - 3 more times; kind 5, for example, steps right three times. Other kinds
        // keep the copied place only.
        right();
        width();
        for (int i = 3; i < kind; ++i)
            right();
    }
}

void ShapeGenerator::copyPanelPlace (const ShapeGenerator& other) noexcept
{
    params->SG_GUI_X = other.params->SG_GUI_X;
    params->SG_GUI_Y = other.params->SG_GUI_Y;
    params->SG_GUI_W = other.params->SG_GUI_W;
    params->SG_GUI_H = other.params->SG_GUI_H;
}

void ShapeGenerator::copyIds (const ShapeGenerator& other) noexcept
{
    copyRackIds (other);
    params->ID_SG = other.params->ID_SG;
}

void ShapeGenerator::copyRackIds (const ShapeGenerator& other) noexcept
{
    params->ID_RK = other.params->ID_RK;
    params->ID_LV = other.params->ID_LV;
    params->ID_FX = other.params->ID_FX;
}

float ShapeGenerator::moveRight() noexcept
{
    // Not clamped, unlike the left steps in initFromTemplate.
    params->SG_GUI_X = params->SG_GUI_X + params->SG_GUI_W;
    return params->SG_GUI_X;
}

void ShapeGenerator::requestResyncInLfoMode() noexcept
{
    if (params->SG_MODE == 1)
        params->resyncRequest = true;
}

void ShapeGenerator::setEngineRate (double sampleRate) noexcept
{
    params->sampleRate = sampleRate;
    // Block size always returns to 64, the default.
    params->blockSize = 64;
}

//==================================================================================================

bool isLockedUnderGroup (int lockSet, int lockGroup) noexcept
{
    // Bit g of entry s: lock set s contains group g.
    static constexpr int groupsOfSet[7] = {0b001, 0b010, 0b100, 0b011, 0b101, 0b110, 0b111};
    if (lockGroup < 0 || lockGroup > 2 || lockSet < 0 || lockSet > 6)
        return false;
    // Example: set 4 is 0b101, holding groups 0 and 2, so group 1 is not locked under it. Anything
    // outside 0..6 or 0..2 is never locked.
    return (groupsOfSet[lockSet] & (1 << lockGroup)) != 0;
}

void relinkParentLinks (ShapeGeneratorParams& p, int32_t oldLV, int32_t oldSG, int32_t newLV,
                        int32_t newSG) noexcept
{
    // Both ids must match before a link moves; the parent and follow links are checked separately,
    // and the FX label links are left as they are.
    if (p.CONNECTED_TO_PARENT_LV == oldLV && p.CONNECTED_TO_PARENT_SG == oldSG)
    {
        p.CONNECTED_TO_PARENT_LV = newLV;
        p.CONNECTED_TO_PARENT_SG = newSG;
    }
    if (p.CONNECTED_TO_CHILD_GUI_FOLLOW_LV == oldLV && p.CONNECTED_TO_CHILD_GUI_FOLLOW_SG == oldSG)
    {
        p.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = newLV;
        p.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = newSG;
    }
}
