// The point editor driven by scripted mouse events.

#include "CurveCanvasFixture.h"

namespace curve_canvas_mouse_test
{
using CurveCanvasMouse = CurveCanvasFixture;

namespace
{
// Three points: (0, 0), (0.5, 1), (1, 0).
const std::vector<std::pair<float, float>> peak{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
} // namespace

TEST_F (CurveCanvasMouse, ClickOnAnUnselectedPointErasesIt)
{
    // The peak gives two segments whose shared point is (0.5, 1); clicking it while unselected
    // removes it, leaving one segment from (0, 0) to (1, 0).
    setPolyline (peak);
    clickAt (0.5f, 1.0f);
    EXPECT_EQ (shape().segmentCount(), 1);
    // justRemoved marks the removal, and the double-click below relies on it.
    EXPECT_TRUE (canvas->justRemoved);

    // The double-click that follows the click selects nothing.
    const auto at = canvasAt (px (0.5f), py (1.0f));
    // The double-click that follows a click-removal selects nothing on the segment that is left.
    canvas->mouseDoubleClick (mouse (at, at, left(), 2, false));
    EXPECT_FALSE (shape().segment (0).startSelected);
    EXPECT_FALSE (shape().segment (0).endSelected);
}

TEST_F (CurveCanvasMouse, ClickOnASelectedPointKeepsTheSelection)
{
    setPolyline (peak);
    // The start of segment 1 is the peak point itself.
    shape().segment (1).startSelected = true;
    clickAt (0.5f, 1.0f);
    // A click on a selected point neither removes it nor clears the selection.
    EXPECT_EQ (shape().segmentCount(), 2);
    EXPECT_TRUE (shape().segment (1).startSelected);
    EXPECT_FALSE (canvas->justRemoved);
}

TEST_F (CurveCanvasMouse, ClickOnTheCurveInsertsAPointThatSurvives)
{
    setPolyline (peak);
    // On the rising line, away from its handle at its middle.
    clickAt (0.1f, 0.2f);
    // The new point splits the first segment and becomes the start of segment 1, at x about 0.1.
    ASSERT_EQ (shape().segmentCount(), 3);
    EXPECT_NEAR (shape().segment (1).x0, 0.1f, 0.01f);
    // After the release nothing is left grabbed and no inserted index is held.
    EXPECT_EQ (canvas->insertedIndex, -1);
    EXPECT_FALSE (canvas->pointGrabbed);
}

/** How the press that inserted a point on the curve ends. */
enum class InsertEnds
{
    inPlace,            // released where it was pressed
    afterDrag,          // the new point dragged 40 pixels, then released
    withTheRightButton, // the right button joined in: the release only asks for the tool again
};

// Gives each parameter a name made only of letters, as gtest needs for instance names. The empty
// string covers values outside the enumerators.
const char* insertEndsName (InsertEnds e)
{
    switch (e)
    {
    case InsertEnds::inPlace:
        return "InPlace";
    case InsertEnds::afterDrag:
        return "AfterDrag";
    case InsertEnds::withTheRightButton:
        return "WithTheRightButton";
    }
    return "";
}

class CurveCanvasInsertedPoint : public CurveCanvasFixture,
                                 public testing::WithParamInterface<InsertEnds>
{
};

// Only the press that inserted a point keeps it from being erased: however that press ends, the
// next click on the point erases it like any other.
TEST_P (CurveCanvasInsertedPoint, FallsToTheNextClickWhateverEndedItsPress)
{
    setPolyline (peak);
    // The same spot as in the click-insert test: on the rising line and away from its handle.
    const auto down = canvasAt (px (0.1f), py (0.2f));
    // The press alone inserts the point; the assertion below checks this before any release.
    press (down);
    ASSERT_EQ (shape().segmentCount(), 3);
    switch (GetParam())
    {
    case InsertEnds::inPlace:
        release (down, down, false);
        break;
    case InsertEnds::afterDrag:
        dragTo (down, down + juce::Point<float> (40.0f, -20.0f));
        release (down, down + juce::Point<float> (40.0f, -20.0f), true);
        break;
    case InsertEnds::withTheRightButton:
        // The release carries both buttons' flags, which is the withTheRightButton ending.
        canvas->mouseUp (mouse (
            down, down, left().withFlags (juce::ModifierKeys::rightButtonModifier), 1, false));
        break;
    }
    ASSERT_EQ (shape().segmentCount(), 3) << "the press keeps the point it inserted";

    const auto& inserted = shape().segment (1);
    // clickAt takes x0 and y0 by value, so they are read from the reference before the click
    // removes the point it refers to.
    clickAt (inserted.x0, inserted.y0);
    EXPECT_EQ (shape().segmentCount(), 2);
    EXPECT_TRUE (canvas->justRemoved);
}

// The lambda names each instance after its ending, for example
// Ends/CurveCanvasInsertedPoint.FallsToTheNextClickWhateverEndedItsPress/InPlace.
INSTANTIATE_TEST_SUITE_P (Ends, CurveCanvasInsertedPoint,
                          testing::Values (InsertEnds::inPlace, InsertEnds::afterDrag,
                                           InsertEnds::withTheRightButton),
                          [] (const testing::TestParamInfo<InsertEnds>& info)
                          { return std::string (insertEndsName (info.param)); });

TEST_F (CurveCanvasMouse, RectangleSelectsOnlyPastSevenPixels)
{
    setPolyline (peak);
    // Ten pixels above the peak at x 0.4 is off the curve and off every point, so the press only
    // arms a rectangle.
    const auto down = canvasAt (px (0.4f), py (1.0f) - 10.0f);
    press (down);
    EXPECT_TRUE (canvas->rectArmed);

    // Seven pixels sideways and far down: nothing.
    dragTo (down, down + juce::Point<float> (7.0f, 200.0f));
    // Seven pixels sideways does not start the rectangle, however far the drag goes down.
    EXPECT_FALSE (canvas->rectSelecting);
    EXPECT_FALSE (shape().segment (1).startSelected);

    // A fifth of the plot sideways crosses x 0.5, and 200 pixels down covers the peak, so the peak
    // point becomes selected.
    dragTo (down, down + juce::Point<float> (0.2f * canvas->plotWidth, 200.0f));
    EXPECT_TRUE (canvas->rectSelecting);
    EXPECT_TRUE (shape().segment (1).startSelected);
    EXPECT_TRUE (canvas->moveIndividually);
    release (down, down + juce::Point<float> (0.2f * canvas->plotWidth, 200.0f), true);
    // The release ends the rectangle and disarms it.
    EXPECT_FALSE (canvas->rectSelecting);
    EXPECT_FALSE (canvas->rectArmed);
}

TEST_F (CurveCanvasMouse, HeldXAndTheWiggleOfSeveralPoints)
{
    // The two middle points sit at level 0.5, at x 0.25 and x 0.5.
    setPolyline ({{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.0f}});
    shape().segment (1).startSelected = true;
    shape().segment (2).startSelected = true;
    const auto down = canvasAt (px (0.25f), py (0.5f));
    // The press lands on a selected point, so it grabs the point and sets xHoldState to 3.
    press (down);
    ASSERT_TRUE (canvas->pointGrabbed);
    EXPECT_EQ (canvas->xHoldState, 3);

    // A vertical wiggle under 8 pixels moves nothing; 7 pixels sideways keep x.
    dragTo (down, down + juce::Point<float> (7.0f, 7.0f));
    // Exact equality holds because nothing has moved yet.
    EXPECT_EQ (shape().segment (1).x0, 0.25f);
    EXPECT_EQ (shape().segment (1).y0, 0.5f);
    EXPECT_EQ (shape().segment (2).x0, 0.5f);

    // Past the limits both move.
    dragTo (down, down + juce::Point<float> (20.0f, 20.0f));
    // Moving down on screen lowers the level, so y0 falls below 0.5 while x0 grows.
    EXPECT_GT (shape().segment (1).x0, 0.25f);
    EXPECT_LT (shape().segment (1).y0, 0.5f);
}

TEST_F (CurveCanvasMouse, AShakeTogglesTheHoldOnceInTwoSeconds)
{
    setPolyline (peak);
    const auto down = canvasAt (px (0.5f), py (1.0f));
    press (down);
    ASSERT_EQ (canvas->xHoldState, 3);

    // Two reversals 10 ms apart at 2 pixels per ms.
    const auto shake = [&]
    {
        // The positions 20, 0 and 20 go right, back and right again, which is two reversals; 20
        // pixels in 10 ms is 2 pixels per ms.
        for (float dx : {20.0f, 0.0f, 20.0f})
        {
            clock.advance (10);
            dragTo (down, down + juce::Point<float> (dx, 0.0f));
        }
    };
    shake();
    // The first shake toggles the hold off and sets startMark on segment 0 to 3.
    EXPECT_EQ (canvas->xHoldState, 0);
    EXPECT_EQ (shape().segment (0).startMark, 3.0f);

    // The second shake comes about 530 ms after the first, within two seconds, and leaves the
    // state as it is.
    clock.advance (500);
    shake();
    EXPECT_EQ (canvas->xHoldState, 0);

    // 2100 ms later the two seconds are over, so this shake toggles the hold back on.
    clock.advance (2100);
    shake();
    EXPECT_EQ (canvas->xHoldState, 3);
}

TEST_F (CurveCanvasMouse, WheelStepsShapesAndZoomsWithShift)
{
    const auto at = canvasAt (px (0.5f), py (0.5f));
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.25f;
    canvas->mouseWheelMove (mouse (at, at, {}, 0, false), wheel);
    wheel.deltaY = -0.25f;
    canvas->mouseWheelMove (mouse (at, at, {}, 0, false), wheel);
    // isReversed flips the sign of the -0.25 step, so the third message is the same as the first.
    wheel.isReversed = true;
    canvas->mouseWheelMove (mouse (at, at, {}, 0, false), wheel);
    EXPECT_EQ (parent.take(), (std::vector<int>{5019, 5020, 5019}));
    EXPECT_EQ (canvas->wheelAccumulator, 0.5f);

    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    // Resetting the details clears isReversed before the zoom steps.
    wheel = {};
    wheel.deltaY = -1.0f;
    // With SHIFT the wheel zooms, and -1 brings zoom down to 0.6. The plot is 0.946 of the width
    // times the zoom, so at zoom 1 it is 946 pixels wide with a 27-pixel margin.
    canvas->mouseWheelMove (mouse (at, at, shift, 0, false), wheel);
    EXPECT_EQ (canvas->zoom, 0.6f);
    EXPECT_NEAR (canvas->plotWidth, 1000.0f * 0.946f * 0.6f, 1e-3f);
    // A delta of only 0.01 still moves the zoom from 0.6 to 0.68.
    wheel.deltaY = 0.01f;
    canvas->mouseWheelMove (mouse (at, at, shift, 0, false), wheel);
    EXPECT_NEAR (canvas->zoom, 0.68f, 1e-6f);
    wheel.deltaY = 1.0f;
    // A delta of +1 stops the zoom at 1.0.
    canvas->mouseWheelMove (mouse (at, at, shift, 0, false), wheel);
    EXPECT_EQ (canvas->zoom, 1.0f);
    // Zoom steps post no messages to the parent.
    EXPECT_TRUE (parent.take().empty());
}

TEST_F (CurveCanvasMouse, MessagesOfAGesture)
{
    setPolyline (peak);
    const auto at = canvasAt (px (0.5f), py (1.0f));

    // Right button: only 5001 at the release.
    canvas->mouseDown (mouse (at, at, right(), 1, false));
    canvas->mouseUp (mouse (at, at, right(), 1, false));
    EXPECT_EQ (parent.take(), (std::vector<int>{5001}));
    // The right-button release also shows the right-click hint at full alpha.
    EXPECT_EQ (canvas->rightClickHintAlpha, 1.0f);

    press (at);
    // A left drag of the peak posts each of the four codes exactly once.
    dragTo (at, at + juce::Point<float> (20.0f, 20.0f));
    release (at, at + juce::Point<float> (20.0f, 20.0f), true);
    const auto codes = parent.take();
    EXPECT_EQ (countOf (codes, 5086), 1);
    EXPECT_EQ (countOf (codes, 5089), 1);
    EXPECT_EQ (countOf (codes, 5087), 1);
    EXPECT_EQ (countOf (codes, 5090), 1); // the drag hint
    // After the drag the hint is index 2, whose first line HintTable shows is "SHIFT for GRID
    // SNAP".
    EXPECT_EQ (canvas->hintIndex, 2);
    EXPECT_EQ (canvas->handOverRequest, 2);
}

// Each case gives a hover position, the hint index expected there and the first line of that
// hint's text.
struct HoverCase
{
    float x, level;
    int hint;
    const char* text;
};

class CurveCanvasHover : public CurveCanvasFixture, public testing::WithParamInterface<HoverCase>
{
};

TEST_P (CurveCanvasHover, HintOfWhatLiesUnderTheMouse)
{
    setPolyline (peak);
    shape().segment (1).handleSelected = false;
    hover (canvasAt (px (GetParam().x), py (GetParam().level)));
    EXPECT_EQ (canvas->hintIndex, GetParam().hint);
    // hintTexts gives the lines of a hint; [0] is its first line.
    EXPECT_EQ (ZELM_SG_EDITOR_CURVE_GL::hintTexts (canvas->hintIndex)[0], GetParam().text);
    EXPECT_GE (countOf (parent.take(), 5090), 1);
}

// The peak point, the rising line at x 0.1, the middle (0.25, 0.5) of the first straight segment,
// where its handle lies, and empty area above that middle.
INSTANTIATE_TEST_SUITE_P (Cases, CurveCanvasHover,
                          testing::Values (HoverCase{0.5f, 1.0f, 0, "DRAG Point(s)"},
                                           HoverCase{0.1f, 0.2f, 4, "ADD Point"},
                                           HoverCase{0.25f, 0.5f, 6, "DRAG Cage Point"},
                                           HoverCase{0.25f, 0.9f, 5, "SELECT Points"}));

TEST_F (CurveCanvasMouse, HintTable)
{
    EXPECT_EQ (ZELM_SG_EDITOR_CURVE_GL::hintTexts (2),
               (juce::StringArray{"SHIFT for GRID SNAP", "(Shake to un-SNAP)"}));
    EXPECT_EQ (ZELM_SG_EDITOR_CURVE_GL::hintTexts (20),
               (juce::StringArray{"Set START", "(SHIFT=UNSNAP)"}));
    // Indices outside the table, such as 21 and -1, give empty arrays.
    EXPECT_TRUE (ZELM_SG_EDITOR_CURVE_GL::hintTexts (21).isEmpty());
    EXPECT_TRUE (ZELM_SG_EDITOR_CURVE_GL::hintTexts (-1).isEmpty());
}

TEST_F (CurveCanvasMouse, DoubleClicks)
{
    // On a curve handle: the curve goes back to straight.
    setPolyline (peak);
    // setCurve moves a and b away from the 0.5, 0.5 that setPolyline gives a straight segment.
    shape().segment (0).setCurve (0.9f, 0.1f);
    const auto& s = shape().segment (0);
    // The handle position is computed from s before the double-click changes the segment.
    const auto handle = canvasAt (px (s.controlX()), py (s.controlY()));
    canvas->mouseDoubleClick (mouse (handle, handle, left(), 2, false));
    // The double-click on the handle puts a and b back at 0.5.
    EXPECT_EQ (shape().segment (0).a, 0.5f);
    EXPECT_EQ (shape().segment (0).b, 0.5f);

    // On the final end point of two segments: nothing changes.
    const auto end = canvasAt (px (1.0f), py (0.0f));
    // The final end point (1, 0) cannot be removed, so the count stays at 2.
    canvas->mouseDoubleClick (mouse (end, end, left(), 2, false));
    EXPECT_EQ (shape().segmentCount(), 2);

    // On empty area: every point is selected.
    const auto empty = canvasAt (px (0.25f), py (0.9f));
    // A double-click on empty area selects every point, the peak included.
    canvas->mouseDoubleClick (mouse (empty, empty, left(), 2, false));
    EXPECT_TRUE (shape().segment (1).startSelected);
}
} // namespace curve_canvas_mouse_test
