/*
 * Drives the canvas's editing tools through handleCanvasCommand codes and direct press, drag and
 * release calls: the step pencil, repeated smoothing, mirror and doubling, flips, random
 * operations, the brush and the tool switches. Each test lays out a shape with setPolyline, runs a
 * command and checks the result. It either samples valueAt with the fixture's bank or compares
 * flattened segment lists. A command acts on the whole shape or, in the block editor, only on the
 * selected range.
 */
#include "CurveCanvasFixture.h"

#include "shapegen/ShapeEditState.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"

#include <cmath>

namespace curve_canvas_tools_test
{
namespace
{
using CurveCanvasTools = CurveCanvasFixture;

// Lays out each segment as x0, y0, a, b, x1, y1, so whole shapes compare as one vector.
std::vector<float> flatten (const EditShape& s)
{
    std::vector<float> v;
    for (const auto& g : s.segments)
        v.insert (v.end(), {g.x0, g.y0, g.a, g.b, g.x1, g.y1});
    return v;
}

// Code 5007 arms the step pencil. One drag event sweeping 895 pixels must still leave all 16
// columns flat, so the levels sampled at 0.2 and 0.8 of each column agree. The release then asks
// for hand-over 2.
TEST_F (CurveCanvasTools, AFastStrokeFillsEveryColumnItCrossed)
{
    canvas->gridX = 16;
    canvas->handleCanvasCommand (5007); // step pencil
    ASSERT_TRUE (canvas->pencilArmed);
    canvas->pressAt (5.0f, 300.0f);
    // 895 pixels in one event: about 30 half columns.
    canvas->dragTo (900.0f, 40.0f, 895, -260, 5.0f, 300.0f);
    canvas->releaseAt (900.0f, 40.0f, true);
    const float n = 16.0f;
    for (int c = 0; c < 16; ++c)
    {
        const float a = shape().valueAt (((float)c + 0.2f) / n, bank);
        const float b = shape().valueAt (((float)c + 0.8f) / n, bank);
        EXPECT_NEAR (a, b, 1e-4f) << "column " << c << " is not a flat step";
    }
    EXPECT_EQ (canvas->handOverRequest, 2);
}

// With snapping on and 16 vertical divisions, every level written is a whole number when
// multiplied by 16, whatever height the stroke starts at. Each stroke crosses from y to 1 - y.
TEST_F (CurveCanvasTools, SnappedStepPencilWritesOnlyGridLevels)
{
    canvas->gridX = 2;
    canvas->gridY = 16;
    canvas->snapToGrid = true;
    canvas->handleCanvasCommand (5007);
    const float h = canvas->plotHeight, w = canvas->plotWidth;
    for (const float y : {0.07f, 0.33f, 0.5f, 0.91f})
    {
        canvas->pressAt (0.2f * w, y * h);
        canvas->dragTo (0.25f * w, y * h, 1, 0, 0.2f * w, y * h);
        canvas->dragTo (0.75f * w, (1.0f - y) * h, 1, 0, 0.25f * w, y * h);
        canvas->releaseAt (0.75f * w, (1.0f - y) * h, true);
        for (const auto& s : shape().segments)
            for (const float level : {s.y0, s.y1})
            {
                const float k = level * 16.0f;
                EXPECT_NEAR (k, std::round (k), 1e-4f) << "level " << level;
            }
    }
}

// smoothingPoints(-1) is 256, and each 5030 press raises the pass count. The point count falls by
// 32 to 128, by 16 to 64, by 8 to 16, then by 4 to 8, and stays at 8. Code 5033 resets the count
// to -1.
TEST_F (CurveCanvasTools, RepeatedSmoothingUsesFewerPointsDownToEight)
{
    const int expected[] = {256, 224, 192, 160, 128, 112, 96, 80, 64, 56,
                            48,  40,  32,  24,  16,  12,  8,  8,  8};
    EXPECT_EQ (ZELM_SG_EDITOR_CURVE_GL::smoothingPoints (-1), 256);
    setPolyline ({{0.0f, 0.0f}, {0.3f, 0.9f}, {0.5f, 0.1f}, {1.0f, 0.6f}});
    for (int i = 0; i < 19; ++i)
    {
        canvas->handleCanvasCommand (5030);
        EXPECT_EQ (ZELM_SG_EDITOR_CURVE_GL::smoothingPoints (canvas->smoothPassCount), expected[i])
            << "press " << i + 1;
    }
    canvas->handleCanvasCommand (5033);
    EXPECT_EQ (canvas->smoothPassCount, -1);
}

TEST_F (CurveCanvasTools, MirrorAndDoubleLeaveLargeShapesAlone)
{
    std::vector<std::pair<float, float>> points;
    // 131 points make 130 segments; at that size 5034, 5031 and 5032 leave every field as it was.
    for (int i = 0; i <= 130; ++i)
        points.push_back ({(float)i / 130.0f, (i % 3) / 2.0f});
    for (const int code : {5034, 5031, 5032})
    {
        setPolyline (points);
        shape().normalise (false);
        const auto before = flatten (shape());
        canvas->handleCanvasCommand (code);
        EXPECT_EQ (flatten (shape()), before) << code;
    }
    // A small shape is changed by both.
    for (const int code : {5034, 5031})
    {
        setPolyline ({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.2f}});
        const auto before = flatten (shape());
        canvas->handleCanvasCommand (code);
        EXPECT_NE (flatten (shape()), before) << code;
    }
}

// 5036 turns the rising line upside down, so 0.25 reads 0.75. In the block editor with the range
// 0.5 .. 1, only that half flips: 0.75 reads 0.25 and 0.25 stays 0.25. Smoothing the range 0.3 ..
// 0.7 leaves 0.15 and 0.85 untouched and keeps the end levels within 0.02.
TEST_F (CurveCanvasTools, OperationsTakeTheWholeShapeOrTheBlockRange)
{
    // Outside the block editor: the whole rising line flips.
    setPolyline ({{0.0f, 0.0f}, {1.0f, 1.0f}});
    canvas->handleCanvasCommand (5036);
    EXPECT_NEAR (shape().valueAt (0.25f, bank), 0.75f, 1e-3f);
    EXPECT_NEAR (shape().valueAt (0.75f, bank), 0.25f, 1e-3f);

    // In the block editor only the range 0.5 .. 1 flips.
    setPolyline ({{0.0f, 0.0f}, {1.0f, 1.0f}});
    canvas->selectMode = true;
    canvas->toolMode = 4;
    canvas->selectionStart = 0.5f;
    canvas->selectionEnd = 1.0f;
    canvas->handleCanvasCommand (5036);
    EXPECT_NEAR (shape().valueAt (0.25f, bank), 0.25f, 1e-3f);
    EXPECT_NEAR (shape().valueAt (0.75f, bank), 0.25f, 1e-3f);

    // Smoothing in the range joins the neighbours: the levels at the range's ends stay.
    setPolyline ({{0.0f, 0.2f},
                  {0.3f, 0.2f},
                  {0.4f, 0.9f},
                  {0.5f, 0.1f},
                  {0.6f, 0.8f},
                  {0.7f, 0.5f},
                  {1.0f, 0.5f}});
    canvas->selectionStart = 0.3f;
    canvas->selectionEnd = 0.7f;
    canvas->handleCanvasCommand (5030);
    EXPECT_NEAR (shape().valueAt (0.15f, bank), 0.2f, 1e-3f);
    EXPECT_NEAR (shape().valueAt (0.85f, bank), 0.5f, 1e-3f);
    EXPECT_NEAR (shape().valueAt (0.3f, bank), 0.2f, 0.02f);
    EXPECT_NEAR (shape().valueAt (0.7f - 0.0001f, bank), 0.5f, 0.02f);
}

TEST_F (CurveCanvasTools, TheSameRandomOperationTwiceGivesTwoResults)
{
    // Eight distinct segments: a shuffle (5044, and 5047 when it picks one) repeats the same
    // order with a chance of about 1 in 40320; with four it was 1 in 24.
    for (const int code : {5044, 5045, 5046, 5047})
    {
        std::vector<std::vector<float>> results;
        for (int press = 0; press < 2; ++press)
        {
            setPolyline ({{0.0f, 0.0f},
                          {0.1f, 0.7f},
                          {0.2f, 0.3f},
                          {0.35f, 1.0f},
                          {0.5f, 0.1f},
                          {0.6f, 0.9f},
                          {0.7f, 0.4f},
                          {0.85f, 0.6f},
                          {1.0f, 0.2f}});
            canvas->handleCanvasCommand (code);
            results.push_back (flatten (shape()));
            // Every random result must keep its x positions within 0 .. 1.
            for (const auto& s : shape().segments)
            {
                EXPECT_GE (s.x0, 0.0f);
                EXPECT_LE (s.x1, 1.0f);
            }
        }
        EXPECT_NE (results[0], results[1]) << code;
    }
}

// After randomSteps, the brush's widths and wrap read as they were set before the call.
TEST_F (CurveCanvasTools, RandomStepsRestoreTheBrush)
{
    auto& brush = *canvas->brushState;
    brush.riseWidth = 0.3f;
    brush.fallWidth = 0.6f;
    brush.wrap = false;
    canvas->randomSteps (shape(), 1);
    EXPECT_FLOAT_EQ (brush.riseWidth, 0.3f);
    EXPECT_FLOAT_EQ (brush.fallWidth, 0.6f);
    EXPECT_FALSE (brush.wrap);
}

TEST_F (CurveCanvasTools, BarSyncedRandomCurveStaysInsideTheCycle)
{
    // A bar-synced generator at a low rate asks for 64 columns; a doubling must not reach 128.
    ShapeGenerator g;
    canvas->loadGenerator (&g);
    g.params->SGC_GUI_CURRENT_IN[SGI_SYNC] = 0.25f;
    g.params->SGC_GUI_CURRENT_IN[SGI_RATE] = 0.0f;
    for (int press = 0; press < 12; ++press)
    {
        canvas->handleCanvasCommand (5046);
        for (const auto& s : shape().segments)
        {
            EXPECT_LE (s.x0, 1.0f);
            EXPECT_LE (s.x1, 1.0f);
        }
        // Each press leaves gridX at 16.
        EXPECT_EQ (canvas->gridX, 16);
    }
}

// One tool command, the tool it should set, whether the pencil ends armed and whether the 0.2 ..
// 0.4 range is cleared.
struct CommandCase
{
    int code;
    int toolMode;
    bool armed;
    bool rangeCleared;
};

// 5006, 5007 and 5005 clear the range, and 5008 keeps it; only 5006, 5007 and 5008 arm the pencil.
// 5010 enters the block editor (tool 4), so its range is not checked. 5011 and 5012 write 1 and 0
// to the generator's SG_GRID_SNAP.
TEST_F (CurveCanvasTools, ToolCommandsSetTheToolThePencilAndTheRange)
{
    ShapeGenerator g;
    canvas->loadGenerator (&g);
    const CommandCase cases[] = {
        {5006, 1, true, true},  {5007, 3, true, true},   {5008, 2, true, false},
        {5005, 0, false, true}, {5010, 4, false, false},
    };
    for (const auto& c : cases)
    {
        canvas->selectionStart = 0.2f;
        canvas->selectionEnd = 0.4f;
        canvas->handleCanvasCommand (c.code);
        EXPECT_EQ (canvas->toolMode, c.toolMode) << c.code;
        EXPECT_EQ (canvas->pencilArmed, c.armed) << c.code;
        // 5010 is the only command here that turns selectMode on.
        if (c.code != 5010)
        {
            EXPECT_EQ (canvas->selectionStart == 0.0f && canvas->selectionEnd == 0.0f,
                       c.rangeCleared)
                << c.code;
            EXPECT_FALSE (canvas->selectMode) << c.code;
        }
        else
            EXPECT_TRUE (canvas->selectMode);
    }
    // A tool already chosen, or any tool while dragging, is ignored.
    canvas->handleCanvasCommand (5005);
    canvas->dragging = true;
    canvas->handleCanvasCommand (5006);
    EXPECT_EQ (canvas->toolMode, 0);
    canvas->dragging = false;

    canvas->handleCanvasCommand (5011);
    EXPECT_EQ (g.params->SG_GRID_SNAP, 1);
    canvas->handleCanvasCommand (5012);
    EXPECT_EQ (g.params->SG_GRID_SNAP, 0);
}
} // namespace
} // namespace curve_canvas_tools_test
