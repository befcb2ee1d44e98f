/*
 * Tests of ShapeGenerator's morphing and of the helpers around it, written with googletest. Most
 * tests fill the morph set with flat shapes, write a morph position into params, and read the
 * blended level back through currentShape, cachedCurrentShape or currentShapeIndex. A flat shape
 * makes the blend a single number, so the expected value can be worked out by hand. Other tests
 * cover segment matching between shapes with different segment counts, the cache's change flag,
 * replaceShape, copying, driven-target records and template placement. The lock-group rule is
 * checked against a table of cases.
 */
#include "ShapeTestHelpers.h"

#include "shapegen/ShapeGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace shape_generator_test
{
namespace
{
// Replaces the morph set with one flat shape per level, in order. rebuildMorphPairs runs
// afterwards so that pairFrom and pairTo are built from the new set and not from the one that was
// cleared.
void setMorphSet (ShapeGenerator& g, const std::vector<float>& levels)
{
    g.clearShapes();
    for (float level : levels)
        g.shapes.push_back (makeFlatShape (level));
    g.rebuildMorphPairs();
}

// A flat shape has the same y everywhere, so the first segment's start stands for the whole shape.
// segments.at throws on a shape with no segments, so a wrong result fails the test instead of
// reading out of bounds.
float levelOf (const Shape& s)
{
    return s.segments.at (0).y0;
}
} // namespace

TEST (ShapeGenerator, NewGeneratorHoldsTheRisingLine)
{
    ShapeGenerator g;
    ASSERT_EQ (g.shapeCount(), 1);
    const auto& seg = g.shapes[0]->segments.at (0);
    EXPECT_EQ (seg.x0, 0.0f);
    EXPECT_EQ (seg.y0, 0.0f);
    EXPECT_EQ (seg.x1, 1.0f);
    EXPECT_EQ (seg.y1, 1.0f);

    ASSERT_NE (g.currentShapeCache, nullptr);
    EXPECT_EQ (g.currentShapeCache->segmentCount(), 1);
    EXPECT_EQ (g.currentShapeCache->segments[0].y1, 1.0f);

    // These are the defaults a freshly constructed generator's params must carry. -1 appears in
    // several fields, such as the lock and the master GUI x.
    const auto& p = *g.params;
    EXPECT_EQ (p.SG_MODE, 1);
    EXPECT_EQ (p.SG_SHAPE_MORPH_MODE, 1);
    EXPECT_EQ (p.SG_GRID_X, 16);
    EXPECT_EQ (p.SG_SYNC_BAR_IN_SECOND, 4.0);
    EXPECT_EQ (p.SG_VPG[ZELM_VPG_LOCK], -1);
    EXPECT_EQ (p.SG_MASTER_GUI_X, -1.0f);
    EXPECT_EQ (p.SGC_GUI_CURRENT_IN[SGI_RATE], 0.81f);
    EXPECT_EQ (p.SGC_GUI_FOLLOW_OUT[SGI_MIXER], 0.5f);
    EXPECT_EQ (p.SGC_P[SGI_PROC], -1);
    EXPECT_TRUE (p.SG_STICK_SECOND_LFO_TO_HOST);
    EXPECT_EQ (g.displayValues[63], 0.5f);
}

// Each level gives one flat shape, spread evenly over positions 0 to 1. With three shapes they sit
// at 0, 0.5 and 1, so expectedLevel can be worked out by hand from position and morphMode.
struct MorphCase
{
    const char* name;
    std::vector<float> levels; // one flat shape per level
    int morphMode;
    float position;
    float expectedLevel;
};

class MorphSelection : public testing::TestWithParam<MorphCase>
{
};

TEST_P (MorphSelection, PicksPairAndFraction)
{
    const auto& c = GetParam();
    ShapeGenerator g;
    setMorphSet (g, c.levels);
    g.params->SG_SHAPE_MORPH_MODE = c.morphMode;
    g.params->SGC_GUI_FOLLOW_OUT[SGI_MORPH] = c.position;

    // Reads SGC_GUI_FOLLOW_OUT[SGI_MORPH], the position set just above. The test then checks the
    // level of the blended shape.
    const auto shape = g.currentShape();
    ASSERT_NE (shape, nullptr);
    ASSERT_FALSE (shape->isEmpty());
    EXPECT_NEAR (levelOf (*shape), c.expectedLevel, 1e-6f);
}

// Computes the level that morph mode 1 should give between two shapes: a sine ease of t, eased
// again, then blended 45/55. Example: t = 0.25 gives e1 ≈ 0.146 and e2 ≈ 0.052, so the result is ≈
// 0.104. At t = 0.5 both stages stay at 0.5.
float eased (float t)
{
    constexpr float pi = 3.1415927f;
    const float e1 = (std::sin (pi * t - pi / 2.0f) + 1.0f) / 2.0f;
    const float e2 = (std::sin (pi * e1 - pi / 2.0f) + 1.0f) / 2.0f;
    return 0.45f * e2 + 0.55f * e1;
}

// Mode 2 interpolates linearly, mode 1 uses eased(), and mode 0 snaps to the nearest shape. Worked
// example: with {0, 0.4, 1}, position 0.75 lies halfway between shapes 1 and 2, giving 0.4 + 0.5 *
// 0.6 = 0.7. Positions above 1 clamp to the last shape. Positions below 0, and NaN, clamp to the
// first. A single shape is returned whatever the position.
INSTANTIATE_TEST_SUITE_P (
    Positions, MorphSelection,
    testing::Values (
        // Nearest shape 0 lies below 0.25: pair 0 at t = 0.25.
        MorphCase{"twoShapesLinear", {0.0f, 1.0f}, 2, 0.25f, 0.25f},
        // Nearest shape 1 (at 0.5) lies above 0.25: still pair 0, at t = 0.5.
        MorphCase{"threeShapesLinear", {0.0f, 0.4f, 1.0f}, 2, 0.25f, 0.2f},
        MorphCase{"threeShapesUpperPair", {0.0f, 0.4f, 1.0f}, 2, 0.75f, 0.7f},
        MorphCase{"modeZeroTakesNearest", {0.0f, 0.4f, 1.0f}, 0, 0.3f, 0.4f},
        MorphCase{"onAShape", {0.0f, 0.4f, 1.0f}, 1, 0.5f, 0.4f},
        MorphCase{"easedHalfStaysHalf", {0.0f, 1.0f}, 1, 0.5f, 0.5f},
        MorphCase{"easedQuarter", {0.0f, 1.0f}, 1, 0.25f, eased (0.25f)},
        MorphCase{"aboveOneIsTheLastShape", {0.0f, 0.4f, 1.0f}, 2, 1.5f, 1.0f},
        MorphCase{"belowZeroIsTheFirstShape", {0.2f, 0.4f, 1.0f}, 2, -0.5f, 0.2f},
        MorphCase{"nanIsTheFirstShape",
                  {0.2f, 0.4f, 1.0f},
                  2,
                  std::numeric_limits<float>::quiet_NaN(),
                  0.2f},
        MorphCase{"singleShape", {0.3f}, 2, 0.7f, 0.3f}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ShapeGenerator, EasedQuarterIsTheDoubleSine)
{
    // e1 is the single sine ease at t = 0.25, ≈ 0.146. The double-eased value (≈ 0.104) must fall
    // between 0 and this.
    const float e1 = (std::sin (-3.1415927f / 4.0f) + 1.0f) / 2.0f;
    EXPECT_GT (eased (0.25f), 0.0f);
    EXPECT_LT (eased (0.25f), e1); // easing pulls a quarter further towards the shape
}

TEST (ShapeGenerator, OneSegmentMatchedToFourGetsThreeZeroLengthSegments)
{
    const auto a = makeShape ({{0.0f, 0.0f}, {1.0f, 1.0f}});
    const auto b =
        makeShape ({{0.0f, 0.0f}, {0.2f, 0.9f}, {0.5f, 0.1f}, {0.7f, 0.6f}, {1.0f, 1.0f}});
    // The one-segment shape is padded with zero-length segments until it has as many segments as
    // b, four here. The last real segment still ends at (1, 1).
    const auto m = ShapeGenerator::matchSegments (*a, *b);
    ASSERT_EQ (m->segmentCount(), 4);
    int zeroLength = 0;
    for (const auto& s : m->segments)
        zeroLength += s.x0 == s.x1 && s.y0 == s.y1 ? 1 : 0;
    EXPECT_EQ (zeroLength, 3);
    EXPECT_EQ (m->segments.back().x1, 1.0f);
    EXPECT_EQ (m->segments.back().y1, 1.0f);
}

TEST (ShapeGenerator, MatchedBreakPointsStayInPlace)
{
    // The point (0.5, 0.4) exists in both: the extra segments land on either side of it.
    const auto a = makeShape ({{0.0f, 0.0f}, {0.5f, 0.4f}, {1.0f, 1.0f}});
    const auto b =
        makeShape ({{0.0f, 0.0f}, {0.25f, 0.9f}, {0.5f, 0.4f}, {0.75f, 0.1f}, {1.0f, 1.0f}});
    // The matched shape's breakpoints 0, 0, 0.5, 0.5, 1 show one zero-length segment at x = 0 and
    // another at x = 0.5. Each of a's two segments is therefore paired with two of b's, and the
    // shared point at 0.5 does not move.
    const auto m = ShapeGenerator::matchSegments (*a, *b);
    ASSERT_EQ (m->segmentCount(), 4);
    const auto p = m->breakPoints();
    EXPECT_EQ (p[0].x, 0.0f);
    EXPECT_EQ (p[1].x, 0.0f);
    EXPECT_EQ (p[2].x, 0.5f);
    EXPECT_EQ (p[3].x, 0.5f);
    EXPECT_EQ (p[4].x, 1.0f);
}

TEST (ShapeGenerator, PairsAlignSegmentCounts)
{
    ShapeGenerator g;
    g.clearShapes();
    g.shapes.push_back (makeShape ({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    g.shapes.push_back (makeShape ({{0.0f, 1.0f}, {0.3f, 0.2f}, {1.0f, 0.5f}}));
    g.shapes.push_back (makeShape ({{0.0f, 0.5f}, {1.0f, 0.5f}}));
    g.rebuildMorphPairs();

    // Three shapes make two neighbouring pairs, 0-1 and 1-2. Within each pair both sides are
    // brought to the same segment count.
    ASSERT_EQ (g.pairFrom.size(), 2u);
    ASSERT_EQ (g.pairTo.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
        EXPECT_EQ (g.pairFrom[k]->segmentCount(), g.pairTo[k]->segmentCount());
    EXPECT_TRUE (g.morphSetChanged);

    // The position steps through the whole range. Every blended shape must pass the helper's range
    // check.
    for (float p = 0.0f; p <= 1.0f; p += 0.05f)
    {
        g.params->SGC_GUI_FOLLOW_OUT[SGI_MORPH] = p;
        expectShapeInRange (*g.currentShape());
    }
    // At 0.25 and 0.75 the position is halfway inside a pair. Each pair matches a one-segment
    // shape with the two-segment shape 1, so the blend has two segments.
    for (float p : {0.25f, 0.75f})
    {
        g.params->SGC_GUI_FOLLOW_OUT[SGI_MORPH] = p;
        EXPECT_EQ (g.currentShape()->segmentCount(), 2) << p;
    }
}

TEST (ShapeGenerator, CacheFollowsPositionAndSetSize)
{
    ShapeGenerator g;
    setMorphSet (g, {0.1f, 0.9f});

    // The first call reports a change and consumes morphSetChanged. A second call with nothing
    // altered returns the same pointer and reports no change.
    bool changed = false;
    const Shape* first = g.cachedCurrentShape (changed);
    EXPECT_TRUE (changed);
    EXPECT_FALSE (g.morphSetChanged);

    changed = false;
    EXPECT_EQ (g.cachedCurrentShape (changed), first);
    EXPECT_FALSE (changed);

    // Only the set size changes, the morph position stays at 0.
    g.shapes.push_back (makeFlatShape (0.5f));
    // The set grows to three shapes without rebuildMorphPairs. The change in count alone makes the
    // cache report a change.
    g.cachedCurrentShape (changed);
    EXPECT_TRUE (changed);

    changed = false;
    g.params->SGC_GUI_FOLLOW_OUT[SGI_MORPH] = 0.25f;
    EXPECT_EQ (g.cachedCurrentShape (changed), first); // rebuilt in place
    EXPECT_TRUE (changed);
    // With three shapes at 0, 0.5 and 1, position 0.25 lies halfway through pair 0, between levels
    // 0.1 and 0.9. The cached shape is refilled, not reallocated, so the old pointer now reads the
    // new level.
    EXPECT_NEAR (levelOf (*first), 0.5f * 0.1f + 0.5f * 0.9f, 1e-6f); // pair 0 at t = 0.5
}

TEST (ShapeGenerator, ReplaceShapeClampsTheIndexAndFillsAnEmptySet)
{
    ShapeGenerator g;
    setMorphSet (g, {0.1f, 0.2f, 0.3f});
    g.morphSetChanged = false;
    // Index 7 is past the end of a three-shape set. It is clamped to the last index, 2, so the set
    // keeps its size.
    g.replaceShape (makeFlatShape (0.9f), 7);
    ASSERT_EQ (g.shapeCount(), 3);
    EXPECT_EQ (levelOf (*g.shapes[2]), 0.9f);
    EXPECT_TRUE (g.morphSetChanged);

    g.clearShapes();
    // On an empty set, any index appends the shape, leaving exactly one.
    g.replaceShape (makeFlatShape (0.6f), 4);
    ASSERT_EQ (g.shapeCount(), 1);
    EXPECT_EQ (levelOf (*g.shapes[0]), 0.6f);
}

// With no shapes and therefore no pairs, every way of getting a shape still returns the
// one-segment rising line, never null. Index 0 and morphShapes on indices that do not exist return
// it too.
TEST (ShapeGenerator, EmptyMorphSetEvaluatesAsTheDefaultLine)
{
    ShapeGenerator g;
    g.clearShapes();
    g.rebuildMorphPairs();
    EXPECT_TRUE (g.pairFrom.empty());

    const auto current = g.currentShape();
    const auto first = g.firstShapeOrDefault();
    for (const auto* shape : {current.get(), first.get()})
    {
        ASSERT_EQ (shape->segmentCount(), 1);
        EXPECT_EQ (shape->segments[0].y1, 1.0f);
    }
    bool changed = false;
    ASSERT_NE (g.cachedCurrentShape (changed), nullptr);
    EXPECT_EQ (g.currentShapeIndex(), 0);
    EXPECT_EQ (g.morphShapes (0, 1, 0.5f, 2)->segmentCount(), 1);
}

// The empty shape is paired with a flat line at 1 that has two segments, and the blend takes those
// two segments. At t = 0.5 the value 0.75 at x = 0.75 means the empty shape counts as 0.5 there:
// 0.5 * 0.5 + 0.5 * 1 = 0.75.
TEST (ShapeGenerator, ShapesWithoutSegmentsMorphAsTheFlatLine)
{
    ShapeGenerator g;
    g.clearShapes();
    g.shapes.push_back (std::make_unique<Shape>());
    g.shapes.push_back (makeShape ({{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}}));
    g.rebuildMorphPairs();
    g.params->SG_SHAPE_MORPH_MODE = 2;
    g.params->SGC_GUI_FOLLOW_OUT[SGI_MORPH] = 0.5f;
    const auto s = g.currentShape();
    ASSERT_EQ (s->segmentCount(), 2);
    EXPECT_NEAR (s->valueAt (0.75f, testBank()), 0.75f, 1e-6f);
}

TEST (ShapeGenerator, CopyIsDeepAndBuildsItsOwnCurrentShape)
{
    ShapeGenerator original;
    setMorphSet (original, {0.2f, 0.8f});
    original.params->SGC_GUI_FOLLOW_OUT[SGI_MORPH] = 1.0f;
    bool changed = false;
    original.cachedCurrentShape (changed);
    original.appendSixIntRecord (1, 2, 3, 4, 5, 6);
    original.rackMark = true;
    original.displayValues[3] = 0.1f;
    original.shapes[0]->bandData = {1.0f, 2.0f, 3.0f};

    // Copying duplicates the shapes as separate objects and keeps rackMark and the params' morph
    // position. It drops driven targets and resets the display values to the default 0.5. Pairs
    // are rebuilt for the copy, one pair for two shapes.
    ShapeGenerator copy (original);
    EXPECT_TRUE (copy.drivenTargets.empty());
    EXPECT_TRUE (copy.rackMark);
    EXPECT_EQ (copy.displayValues[3], 0.5f);
    ASSERT_EQ (copy.shapeCount(), 2);
    EXPECT_NE (copy.shapes[0].get(), original.shapes[0].get());
    EXPECT_EQ (copy.shapes[0]->bandData, original.shapes[0]->bandData);
    EXPECT_EQ (copy.pairFrom.size(), 1u);

    changed = false;
    // The copy has its own cache, so its first call reports a change. At morph position 1 it
    // yields the last shape's level, 0.8.
    const Shape* current = copy.cachedCurrentShape (changed);
    EXPECT_TRUE (changed);
    EXPECT_EQ (levelOf (*current), 0.8f);
}

TEST (ShapeGenerator, DrivenTargetRecordsKeepTheirOrder)
{
    ShapeGenerator g;
    // The fourth argument is stored as slot and the fifth as place. The other fields take the
    // arguments in the order given.
    g.appendSixIntRecord (1, 2, 3, -1, 77, 1);
    ASSERT_EQ (g.drivenTargets.size(), 1u);
    const auto& r = g.drivenTargets[0];
    EXPECT_EQ (r.level, 1);
    EXPECT_EQ (r.fx, 2);
    EXPECT_EQ (r.generator, 3);
    EXPECT_EQ (r.place, 77);
    EXPECT_EQ (r.flag, 1);
    EXPECT_EQ (r.slot, -1);
}

TEST (ShapeGenerator, FileCurrentShapeIsNearestToTheMorphInput)
{
    ShapeGenerator g;
    setMorphSet (g, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f});
    // The five shapes sit at 0, 0.25, 0.5, 0.75 and 1. For example, 0.6 is nearest 0.5 (index 2)
    // and 0.7 is nearest 0.75 (index 3). Out-of-range inputs clamp to an end, and NaN gives 0.
    const std::pair<float, int> cases[] = {{0.6f, 2},
                                           {0.7f, 3},
                                           {1.0f, 4},
                                           {2.0f, 4},
                                           {0.0f, 0},
                                           {-1.0f, 0},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [p, index] : cases)
    {
        // currentShapeIndex reads SGC_GUI_CURRENT_IN, not the SGC_GUI_FOLLOW_OUT input that the
        // morph tests above use.
        g.params->SGC_GUI_CURRENT_IN[SGI_MORPH] = p;
        EXPECT_EQ (g.currentShapeIndex(), index) << p;
    }
}

struct TemplateCase
{
    int kind;
    float x, w;
};

class TemplatePlace : public testing::TestWithParam<TemplateCase>
{
};

TEST_P (TemplatePlace, StepsFromTheTemplate)
{
    ShapeGenerator templ;
    templ.params->SG_GUI_X = 0.5f;
    templ.params->SG_GUI_Y = 0.25f;
    templ.params->SG_GUI_W = 0.2f;
    templ.params->SG_GUI_H = 1.0f;

    ShapeGenerator g;
    // The template sits at x 0.5 with width 0.2. The kind decides where the new generator lands; y
    // is copied unchanged in every case.
    g.initFromTemplate (templ, GetParam().kind, 10.0f);
    EXPECT_NEAR (g.params->SG_GUI_X, GetParam().x, 1e-6f);
    EXPECT_NEAR (g.params->SG_GUI_W, GetParam().w, 1e-6f);
    EXPECT_EQ (g.params->SG_GUI_Y, 0.25f);
}

// Kind 11 keeps the template's x and width. Kinds 0, 2, 3 and 5 halve the width to 0.1 and move x
// to 0.4, 0.2, 0.7 and 0.9 respectively.
INSTANTIATE_TEST_SUITE_P (Kinds, TemplatePlace,
                          testing::Values (TemplateCase{0, 0.4f, 0.1f}, TemplateCase{2, 0.2f, 0.1f},
                                           TemplateCase{3, 0.7f, 0.1f}, TemplateCase{5, 0.9f, 0.1f},
                                           TemplateCase{11, 0.5f, 0.2f}),
                          [] (const auto& info)
                          { return "kind" + std::to_string (info.param.kind); });

struct LockCase
{
    int lockSet;
    int group;
    bool locked;
};

// Parameterised test names may hold only letters, digits and underscores, so a minus sign is
// spelled out.
std::string signedName (int v)
{
    return v < 0 ? "minus" + std::to_string (-v) : std::to_string (v);
}

class LockRule : public testing::TestWithParam<LockCase>
{
};

TEST_P (LockRule, SetContainsGroup)
{
    EXPECT_EQ (isLockedUnderGroup (GetParam().lockSet, GetParam().group), GetParam().locked);
}

// As tested: lock sets 0, 1 and 2 each hold only their own group, 3 holds groups 0 and 1, 4 holds
// 0 and 2, and 6 holds 0, 1 and 2. Set 5 holds group 2 but not group 0. A negative group is never
// locked, and sets -1 and 7 lock nothing.
INSTANTIATE_TEST_SUITE_P (
    Sets, LockRule,
    testing::Values (LockCase{3, 0, true}, LockCase{3, 1, true}, LockCase{3, 2, false},
                     LockCase{3, -1, false}, LockCase{0, 0, true}, LockCase{0, 1, false},
                     LockCase{1, 1, true}, LockCase{2, 2, true}, LockCase{4, 0, true},
                     LockCase{4, 1, false}, LockCase{4, 2, true}, LockCase{5, 0, false},
                     LockCase{5, 2, true}, LockCase{6, 0, true}, LockCase{6, 1, true},
                     LockCase{6, 2, true}, LockCase{6, 3, false}, LockCase{-1, 0, false},
                     LockCase{7, 0, false}, LockCase{7, 2, false}),
    [] (const auto& info)
    { return "set" + signedName (info.param.lockSet) + "group" + signedName (info.param.group); });
} // namespace shape_generator_test
