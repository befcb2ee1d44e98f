// The block editor driven by scripted mouse events.

#include "CurveCanvasFixture.h"

#include "shapegen/Shape.h"


namespace curve_canvas_block_test
{
namespace
{
// Values on the curve pass through the curve table and its interpolation; shapes rebuilt from
// the same snapshot agree to float rounding of a few operations on values in 0..1.
constexpr float levelTolerance = 1e-4f;
} // namespace

/** The block editor on, a step shape: level 0.2 on 0..0.25, 0.8 on 0.25..0.5, 0.2 after. */
class CurveCanvasBlock : public CurveCanvasFixture
{
protected:
    // When the base fixture skips for lack of a display, canvas stays null and the shape setup is
    // skipped too.
    void SetUp() override
    {
        CurveCanvasFixture::SetUp();
        if (canvas == nullptr)
            return;
        // The repeated x values 0.25 and 0.5 give vertical jumps, so the polyline is a step rather
        // than a ramp.
        setPolyline (
            {{0.0f, 0.2f}, {0.25f, 0.2f}, {0.25f, 0.8f}, {0.5f, 0.8f}, {0.5f, 0.2f}, {1.0f, 0.2f}});
        shape().normalise (true);
        canvas->chooseBlockTool (false);
        // Drains and drops the messages posted during setup, so each test sees only those its own
        // actions post.
        parent.take();
    }

    void setRange (float from, float to)
    {
        // Sets the selection ends and the rectangle ends to the same values so that
        // selectPointsInRange works on the range under test.
        canvas->selectionStart = canvas->rectX0 = from;
        canvas->selectionEnd = canvas->rectX1 = to;
        canvas->selectPointsInRange();
    }

    // Evaluates the edited shape through the fixture's built curve bank.
    float level (float x) { return shape().valueAt (x, bank); }

    /** Hover, press at the handle position (x, screen y) and drag by dx pixels. */
    juce::Point<float> grabHandle (float x, float screenY, int expectedHandle)
    {
        // screenY is a fraction of the plot height measured from the top, so 0.875 lands seven
        // eighths of the way down. canvasAt then adds the plot margin.
        const auto at = canvasAt (px (x), screenY * canvas->plotHeight);
        hover (at);
        // The hover is what picks the handle, so this check makes sure the press below acts on the
        // intended one.
        EXPECT_EQ (canvas->blockHandle, expectedHandle);
        press (at);
        return at;
    }

    void dragBy (juce::Point<float> at, float dx)
    {
        // Every call measures from the press point, not from the last position, so dragBy (at, 0)
        // brings the drag back to its start.
        dragTo (at, at + juce::Point<float> (dx, 0.0f));
    }

    std::vector<float> levels()
    {
        std::vector<float> v;
        // Samples 50 points from 0.01 to 0.99, each 0.01 away from the step edges at 0.25 and 0.5.
        for (float x = 0.01f; x < 1.0f; x += 0.02f)
            v.push_back (level (x));
        return v;
    }

    void expectLevels (const std::vector<float>& expected)
    {
        const auto got = levels();
        // The assertion stops the test before the loop could index past the shorter vector.
        ASSERT_EQ (got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR (got[i], expected[i], levelTolerance)
                << "at x " << 0.01f + 0.02f * (float)i;
    }
};

TEST_F (CurveCanvasBlock, ClickClearsTheRangeAndFlashesIt)
{
    setRange (0.2f, 0.6f);
    // clickAt takes a level, so level 0.7 is screen y 1 - 0.7 = 0.3.
    clickAt (0.4f, 0.7f); // screen y 0.3: inside the range, no band
    EXPECT_EQ (canvas->selectionStart, 0.0f);
    EXPECT_EQ (canvas->selectionEnd, 0.0f);
    // The flash keeps the bounds of the range that was just cleared and starts at full alpha.
    EXPECT_EQ (canvas->rangeFlashAlpha, 1.0f);
    EXPECT_EQ (canvas->rangeFlashFrom, 0.2f);
    EXPECT_EQ (canvas->rangeFlashTo, 0.6f);
    EXPECT_GE (countOf (parent.take(), 5084), 1);
}

TEST_F (CurveCanvasBlock, DragLeavesANewRangeSnappedToTheGrid)
{
    // The press lands on empty area right of a range that is empty, so the drag draws a new range.
    const auto at = canvasAt (px (0.6f), py (0.5f));
    hover (at);
    press (at);
    // The drag covers 0.2 of the plot plus 3 pixels, from 0.6 to about 0.803. The expected ends,
    // 10/16 and 13/16, are the sixteenths nearest to 0.6 and 0.803.
    const auto to = at + juce::Point<float> (0.2f * canvas->plotWidth + 3.0f, 0.0f);
    dragTo (at, to);
    release (at, to, true);
    EXPECT_NEAR (canvas->selectionStart, 0.625f, 1e-6f);
    EXPECT_NEAR (canvas->selectionEnd, 0.8125f, 1e-6f);
    EXPECT_TRUE (canvas->selectMode);
}

TEST_F (CurveCanvasBlock, MovingBackRestoresMovingAwayLeavesLevelZero)
{
    setRange (0.25f, 0.5f);
    const auto before = levels();
    // Near the bottom of the plot and in the middle of the range, the hover finds the move handle.
    const auto at = grabHandle (0.375f, 0.875f, ZELM_SG_EDITOR_CURVE_GL::handleMoveBand);
    ASSERT_EQ (canvas->blockDragKind, ZELM_SG_EDITOR_CURVE_GL::handleMoveBand);

    // A quarter of the plot moves the range 0.25..0.5 to 0.5..0.75. The area it left reads 0, and
    // its 0.8 now lies at 0.625.
    dragBy (at, 0.25f * canvas->plotWidth);
    EXPECT_NEAR (canvas->selectionStart, 0.5f, 1e-6f);
    EXPECT_NEAR (level (0.375f), 0.0f, levelTolerance);
    EXPECT_NEAR (level (0.625f), 0.8f, levelTolerance);

    // Back at offset zero every sample equals its value before the drag, so the move is rebuilt
    // from the state at the press and not applied step by step.
    dragBy (at, 0.0f);
    EXPECT_NEAR (canvas->selectionStart, 0.25f, 1e-6f);
    expectLevels (before);
    release (at, at, true);
    // The release ends the drag and sets the kind back to 0.
    EXPECT_EQ (canvas->blockDragKind, 0);
}

TEST_F (CurveCanvasBlock, CopyKeepsTheContent)
{
    setRange (0.25f, 0.5f);
    // Near the top of the plot the same x picks the copy handle instead of the move handle.
    const auto at = grabHandle (0.375f, 0.125f, ZELM_SG_EDITOR_CURVE_GL::handleCopyBand);
    dragBy (at, 0.25f * canvas->plotWidth);
    // The source at 0.375 keeps its 0.8 and the copy at 0.625 has it too, while 0.9, past the
    // copy, stays at 0.2.
    EXPECT_NEAR (level (0.375f), 0.8f, levelTolerance);
    EXPECT_NEAR (level (0.625f), 0.8f, levelTolerance);
    EXPECT_NEAR (level (0.9f), 0.2f, levelTolerance);
}

TEST_F (CurveCanvasBlock, StretchesNeverNarrowerThanTheMinimum)
{
    setRange (0.25f, 0.5f);
    // Just right of the range's end and near the bottom lies the stretch-right handle.
    auto at = grabHandle (0.53f, 0.95f, ZELM_SG_EDITOR_CURVE_GL::handleStretchRight);
    // A whole plot width to the left would take the end past the start; the width stops at 0.01
    // instead.
    dragBy (at, -canvas->plotWidth);
    EXPECT_NEAR (canvas->selectionEnd - canvas->selectionStart, 0.01f, 1e-6f);
    // From the same press a quarter plot to the right puts the end at 0.75, so the 0.8 level now
    // covers 0.7.
    dragBy (at, 0.25f * canvas->plotWidth);
    EXPECT_NEAR (canvas->selectionEnd, 0.75f, 1e-6f);
    EXPECT_NEAR (level (0.7f), 0.8f, levelTolerance);
    release (at, at, true);

    setRange (0.25f, 0.5f);
    // 0.22 is just left of the range's start, near the bottom, where the stretch-left handle lies.
    at = grabHandle (0.22f, 0.95f, ZELM_SG_EDITOR_CURVE_GL::handleStretchLeft);
    // The range now lies inside one segment of the stretched shape.
    EXPECT_EQ (canvas->blockDragKind, ZELM_SG_EDITOR_CURVE_GL::handleStretchLeft);
    // A whole plot width to the right would push the start past the end; again the width stops at
    // 0.01.
    dragBy (at, canvas->plotWidth);
    EXPECT_NEAR (canvas->selectionEnd - canvas->selectionStart, 0.01f, 1e-6f);
}

TEST_F (CurveCanvasBlock, RepeatFillsAndRestores)
{
    setRange (0.25f, 0.5f);
    const auto before = levels();
    // Near the top, just right of the range, lies the repeat-right handle.
    const auto at = grabHandle (0.53f, 0.05f, ZELM_SG_EDITOR_CURVE_GL::handleRepeatRight);
    ASSERT_EQ (canvas->blockDragKind, ZELM_SG_EDITOR_CURVE_GL::handleRepeatRight);

    // Half a plot extends the end from 0.5 to 1.0. The range's content is all 0.8, so every copy
    // of it reads 0.8 as well.
    dragBy (at, 0.5f * canvas->plotWidth);
    EXPECT_NEAR (canvas->selectionEnd, 1.0f, 1e-6f);
    for (float x : {0.3f, 0.6f, 0.9f})
        EXPECT_NEAR (level (x), 0.8f, levelTolerance) << x;
    // The repeat mark at the current index lights up at full alpha.
    EXPECT_EQ (canvas->repeatMarkAlpha[(size_t)canvas->repeatMarkIndex], 1.0f);

    // Dragging back to offset zero takes out every repeat and restores all the samples.
    dragBy (at, 0.0f);
    expectLevels (before);
}

TEST_F (CurveCanvasBlock, RepeatToTheLeft)
{
    setRange (0.25f, 0.5f);
    const auto at = grabHandle (0.22f, 0.05f, ZELM_SG_EDITOR_CURVE_GL::handleRepeatLeft);
    // A quarter plot to the left takes the start from 0.25 to 0, so 0.1 gets the 0.8 and 0.7 keeps
    // its 0.2.
    dragBy (at, -0.25f * canvas->plotWidth);
    EXPECT_NEAR (canvas->selectionStart, 0.0f, 1e-6f);
    EXPECT_NEAR (level (0.1f), 0.8f, levelTolerance);
    EXPECT_NEAR (level (0.7f), 0.2f, levelTolerance);
}

TEST_F (CurveCanvasBlock, ANearlyEmptyRangeRepeatsNothing)
{
    setRange (0.5f, 0.5f + 1e-6f);
    // The handle is set directly, without a hover.
    canvas->blockHandle = ZELM_SG_EDITOR_CURVE_GL::handleRepeatRight;
    const int segmentsBefore = shape().segmentCount();
    const auto levelsBefore = levels();
    // The canvas's own pressAt and dragTo take plot coordinates, so no margin is added here,
    // unlike the fixture helpers.
    canvas->pressAt (px (0.53f), 0.05f * canvas->plotHeight);
    canvas->dragTo (px (0.9f), 0.05f * canvas->plotHeight, (int)px (0.37f), 0, px (0.53f),
                    0.05f * canvas->plotHeight);
    // The range's two ends may cut a segment each; a round per 1e-6 of the drag would have added
    // hundreds of thousands of segments.
    EXPECT_LE (shape().segmentCount(), segmentsBefore + 2);
    expectLevels (levelsBefore);
    // The mark stays at zero alpha because no repeat round was made.
    EXPECT_EQ (canvas->repeatMarkAlpha[(size_t)canvas->repeatMarkIndex], 0.0f);
}

TEST_F (CurveCanvasBlock, VerticalDragTiltsOnlyPastTheDeadZone)
{
    setRange (0.2f, 0.6f);
    // The selected point at (0.25, 0.8).
    const auto at = canvasAt (px (0.25f), py (0.8f));
    hover (at);
    press (at);
    ASSERT_TRUE (canvas->pointGrabbed);
    // Thirty pixels straight down on a grabbed point set axisLock to 2.
    dragTo (at, at + juce::Point<float> (0.0f, 30.0f));
    EXPECT_EQ (canvas->axisLock, 2);

    dragTo (at, at + juce::Point<float> (17.0f, 30.0f)); // 13 x 17 = 221 <= 230.5
    // Inside the dead zone the hint changes to index 10 while the bend stays at zero.
    EXPECT_EQ (canvas->hintIndex, 10);
    EXPECT_EQ (canvas->bendAmount, 0.0f);
    dragTo (at, at + juce::Point<float> (18.0f, 30.0f)); // 13 x 18 = 234
    EXPECT_NE (canvas->bendAmount, 0.0f);
    EXPECT_LT (canvas->bendAmount, 0.0f);
    // The release resets the bend to zero.
    release (at, at + juce::Point<float> (18.0f, 30.0f), true);
    EXPECT_EQ (canvas->bendAmount, 0.0f);
}

TEST_F (CurveCanvasBlock, CopyAndPasteTheRange)
{
    setRange (0.25f, 0.5f);
    // The copy of the range is a Shape of its own and is evaluated with the same bank.
    auto copy = canvas->copySelection();
    ASSERT_NE (copy, nullptr);
    EXPECT_NEAR (copy->valueAt (0.5f, bank), 0.8f, levelTolerance);

    setRange (0.6f, 0.8f);
    // The copy is pasted into 0.6..0.8, so 0.7 reads 0.8 while 0.9, past the paste, keeps 0.2.
    canvas->pasteIntoSelection (Shape (*copy));
    EXPECT_NEAR (level (0.7f), 0.8f, levelTolerance);
    EXPECT_NEAR (level (0.9f), 0.2f, levelTolerance);
    EXPECT_EQ (canvas->handOverRequest, 2);

    // No range in the block editor: neither does anything.
    setRange (0.0f, 0.0f);
    // With an empty range copySelection gives null.
    EXPECT_EQ (canvas->copySelection(), nullptr);
}

TEST_F (CurveCanvasBlock, DoubleClickSelectsAllThenClears)
{
    setRange (0.0f, 0.0f);
    const auto at = canvasAt (px (0.7f), py (0.6f));
    // A double-click on empty area with no range selects the whole 0..1 along with its points.
    canvas->mouseDoubleClick (mouse (at, at, left(), 2, false));
    EXPECT_EQ (canvas->selectionStart, 0.0f);
    EXPECT_EQ (canvas->selectionEnd, 1.0f);
    EXPECT_TRUE (shape().segment (1).startSelected);

    // A second double-click clears that range and starts the flash.
    canvas->mouseDoubleClick (mouse (at, at, left(), 2, false));
    EXPECT_EQ (canvas->selectionEnd, 0.0f);
    EXPECT_EQ (canvas->rangeFlashAlpha, 1.0f);
}

TEST_F (CurveCanvasBlock, ShiftFollowsTheMouseWithoutSnapping)
{
    setRange (0.25f, 0.5f);
    // The canvas reads SHIFT through FakeKeys, because the fixture set canvas->keys to the fake.
    keys.shift = true;
    const auto at = grabHandle (0.375f, 0.875f, ZELM_SG_EDITOR_CURVE_GL::handleMoveBand);
    // Without snapping, a tenth of the plot takes the start from 0.25 to 0.35.
    dragBy (at, 0.1f * canvas->plotWidth);
    // dx is whole pixels: the start follows to a pixel.
    EXPECT_NEAR (canvas->selectionStart, 0.35f, 1.0f / canvas->plotWidth);
}
} // namespace curve_canvas_block_test
