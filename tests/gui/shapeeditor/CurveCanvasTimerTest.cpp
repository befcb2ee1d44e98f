// The canvas's tick: the shape hand-over, the drawing copy, the length readout, the fades and the
// hand-shake with the render thread.

#include "CurveCanvasFixture.h"

#include "gui/shapeeditor/ShapePreviewMath.h"

#include "shapegen/Shape.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"

#include <atomic>
#include <thread>

namespace curve_canvas_timer_test
{
using CurveCanvasTimer = CurveCanvasFixture;

namespace
{
// Compares the drawing copy with the edited shape field by field using exact equality, so any
// rounding in the copy fails the test.
void expectSameSegments (const DisplayShape& d, const EditShape& e)
{
    ASSERT_EQ (d.segmentCount(), e.segmentCount());
    for (int i = 0; i < e.segmentCount(); ++i)
    {
        const auto& a = d.segments[(size_t)i];
        const auto& b = e.segment (i);
        EXPECT_EQ (a.x0, b.x0);
        EXPECT_EQ (a.y0, b.y0);
        EXPECT_EQ (a.a, b.a);
        EXPECT_EQ (a.b, b.b);
        EXPECT_EQ (a.x1, b.x1);
        EXPECT_EQ (a.y1, b.y1);
    }
}
} // namespace

// A press on the peak and two drags raise a hand-over. One tick sends code 5004 to the parent
// exactly once, clears handOverRequest and refreshes the drawing copy; the next tick sends
// nothing.
TEST_F (CurveCanvasTimer, OneTickHandsAnEditOverOnce)
{
    setPolyline ({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    const auto at = canvasAt (px (0.5f), py (1.0f));
    press (at);
    dragTo (at, at + juce::Point<float> (0.0f, 40.0f));
    dragTo (at, at + juce::Point<float> (0.0f, 60.0f));
    // Drops the codes the press and drags sent, so only the tick's codes are counted.
    parent.take();

    tickAfter (3);
    auto codes = parent.take();
    EXPECT_EQ (countOf (codes, 5004), 1);
    EXPECT_EQ (canvas->handOverRequest, 0);
    expectSameSegments (*canvas->displayShape, shape());

    tickAfter (3);
    EXPECT_EQ (countOf (parent.take(), 5004), 0);
}

// A kept preview is what the drawing copy shows until the pointer moves over the canvas. After the
// hover, the copy shows the edited shape again, and clearing the overlay resets both preview
// flags.
TEST_F (CurveCanvasTimer, PreviewIsPublishedUntilTheMouseMoves)
{
    EditShape e;
    e.appendSegment (EditSegment (0.0f, 0.3f, 0.5f, 0.5f, 1.0f, 0.3f));
    const Shape preview (e);
    canvas->setOverlayShape (&preview, true);
    EXPECT_TRUE (canvas->previewKept);
    tickAfter (3);
    expectSameSegments (*canvas->displayShape, *canvas->previewShape);
    EXPECT_EQ (canvas->displayShape->segments[0].y0, 0.3f);

    hover (canvasAt (px (0.5f), py (0.9f)));
    tickAfter (3);
    expectSameSegments (*canvas->displayShape, shape());

    canvas->setOverlayShape (nullptr, false);
    EXPECT_FALSE (canvas->showPreview);
    EXPECT_FALSE (canvas->previewKept);
}

// A grid of 4 from the generator reaches both x tables in one tick: 0.75 appears in each, while
// 0.125, which is off the quarter grid, does not.
TEST_F (CurveCanvasTimer, GridChangeRebuildsBothXTablesWithinATick)
{
    ShapeGenerator g;
    canvas->loadGenerator (&g);
    g.params->SG_GRID_X = 4;
    canvas->selectionStart = 0.1f;
    canvas->selectionEnd = 0.3f;
    tickAfter (3);
    EXPECT_EQ (canvas->gridX, 4);
    const auto has = [] (const ZELM_SG_EDITOR_CURVE_GL::SnapTable& t, float v)
    { return std::find (t.begin(), t.end(), v) != t.end(); };
    EXPECT_TRUE (has (*canvas->xSnapTable, 0.75f));
    EXPECT_TRUE (has (*canvas->blockSnapTable, 0.75f));
    EXPECT_FALSE (has (*canvas->xSnapTable, 0.125f));
}

// Half the width, 0.25 .. 0.75, reads as 8 steps, so 16 steps span the whole width here. While a
// range is drawn only 5088 goes out, and once the drag is over no code goes out at all.
TEST_F (CurveCanvasTimer, LengthReadoutWhileDragging)
{
    // A drag without range: 5089 on every tick.
    canvas->dragging = true;
    tickAfter (3);
    tickAfter (3);
    EXPECT_EQ (countOf (parent.take(), 5089), 2);

    // A range being drawn: its length in grid steps.
    canvas->rectArmed = true;
    canvas->selectionStart = 0.25f;
    canvas->selectionEnd = 0.75f;
    tickAfter (3);
    EXPECT_EQ (canvas->lengthInSteps, 8.0f);
    EXPECT_EQ (parent.take(), (std::vector<int>{5088}));

    canvas->dragging = false;
    tickAfter (3);
    EXPECT_TRUE (parent.take().empty());
}

// The help fades in at 4.9 per second and the range flash fades out at the same rate. 0.1 s gives
// 0.49 and 1 - 0.49 = 0.51, another 0.05 s gives 0.735, and 1 s clamps them at 1 and 0.
TEST_F (CurveCanvasTimer, FadesFollowTheElapsedTime)
{
    canvas->toolHelpFlag = true;
    canvas->rangeFlashAlpha = 1.0f;
    tickAfter (100);
    // 4.9 per second over 0.1 s, one float product and sum.
    EXPECT_NEAR (canvas->toolHelpAlpha, 0.49f, 1e-6f);
    EXPECT_NEAR (canvas->rangeFlashAlpha, 0.51f, 1e-6f);
    tickAfter (50);
    EXPECT_NEAR (canvas->toolHelpAlpha, 0.735f, 1e-6f);
    tickAfter (1000);
    EXPECT_EQ (canvas->toolHelpAlpha, 1.0f);
    EXPECT_EQ (canvas->rangeFlashAlpha, 0.0f);

    // Hidden, or in a disabled parent: nothing moves and the time of the last tick stays.
    canvas->toolHelpFlag = false;
    canvas->setVisible (false);
    // lastTick is kept, so the first tick once the canvas is shown again covers the whole gap.
    const uint32_t last = canvas->lastTick;
    tickAfter (100);
    EXPECT_EQ (canvas->toolHelpAlpha, 1.0f);
    EXPECT_EQ (canvas->lastTick, last);

    canvas->setVisible (true);
    parent.setEnabled (false);
    tickAfter (100);
    EXPECT_EQ (canvas->toolHelpAlpha, 1.0f);
    EXPECT_EQ (canvas->lastTick, last);

    // Inside a hidden parent the canvas is hidden too; shown again, the tick covers the time.
    parent.setEnabled (true);
    parent.setVisible (false);
    tickAfter (100);
    EXPECT_EQ (canvas->lastTick, last);
    parent.setVisible (true);
    tickAfter (100);
    EXPECT_EQ (canvas->lastTick, clock.now());
    // 0.4 s at 4.9 per second takes it to 0.
    EXPECT_EQ (canvas->toolHelpAlpha, 0.0f);
}

// With scheme 5, slot 3 of SG_COLOR feeds the curve colour. A zero there counts as unset and falls
// back to generatorColour of the default index, which sets builtInColours again.
TEST_F (CurveCanvasTimer, ColoursFromTheGeneratorOrItsDefaultColour)
{
    ShapeGenerator g;
    canvas->loadGenerator (&g);

    // Any scheme but 5: the fixed set.
    g.params->SG_GUI_SHOWS_AS = 0;
    g.params->SG_COLOR[3] = 0xff123456;
    tickAfter (3);
    EXPECT_EQ (canvas->curveColour, juce::Colour (0xff2e8b57));
    EXPECT_EQ (canvas->backgroundColour, juce::Colour (0xff0d0d0d));
    EXPECT_TRUE (canvas->builtInColours);

    // Scheme 5: the generator's own colours, unset ones from its default-colour index.
    g.params->SG_GUI_SHOWS_AS = 5;
    g.params->SG_COLOR_DEFAULT = 12;
    tickAfter (3);
    EXPECT_EQ (canvas->curveColour, juce::Colour (0xff123456));
    EXPECT_FALSE (canvas->builtInColours);
    EXPECT_EQ (canvas->gridColour, generatorColour (12));
    EXPECT_EQ (canvas->curveColourSelect, generatorColour (12));
    EXPECT_EQ (canvas->backgroundColour, juce::Colour (0xff000000));
    EXPECT_EQ (canvas->lineColour, juce::Colour (0xffdddddd));
    EXPECT_EQ (canvas->levelBarColour, juce::Colour (0x80555555));

    g.params->SG_COLOR[3] = 0;
    g.params->SG_COLOR_DEFAULT = 3;
    tickAfter (3);
    EXPECT_EQ (canvas->curveColour, generatorColour (3));
    EXPECT_NE (generatorColour (3), generatorColour (12));
    EXPECT_TRUE (canvas->builtInColours);
}

// The pass count survives while the flash is still running after 1 s. It drops to -1 once the
// flash reaches 0, which here happens by 1.4 s.
TEST_F (CurveCanvasTimer, SmoothFlashEndsThePassCount)
{
    canvas->smoothPassCount = 3;
    canvas->smoothFlash = 1.0f;
    tickAfter (1000);
    EXPECT_EQ (canvas->smoothPassCount, 3);
    tickAfter (400);
    EXPECT_EQ (canvas->smoothFlash, 0.0f);
    EXPECT_EQ (canvas->smoothPassCount, -1);
}

// beginTick and beginFrame exclude each other, so each fails while the other is held. A tick
// during a frame leaves handOverRequest at 2 and sends no 5004; once endFrame runs, the next tick
// sends it.
TEST_F (CurveCanvasTimer, ATickAndAFrameExcludeEachOther)
{
    ASSERT_TRUE (canvas->beginTick());
    EXPECT_FALSE (canvas->beginFrame());
    canvas->endTick();
    ASSERT_TRUE (canvas->beginFrame());

    // A frame that holds on: the tick gives up and keeps the hand-over for the next one.
    canvas->handOverRequest = 2;
    tickAfter (3);
    EXPECT_EQ (canvas->handOverRequest, 2);
    EXPECT_EQ (countOf (parent.take(), 5004), 0);
    canvas->endFrame();
    tickAfter (3);
    EXPECT_EQ (canvas->handOverRequest, 0);
    EXPECT_EQ (countOf (parent.take(), 5004), 1);
}

// A render thread copies the drawing shape and reads a field between beginFrame and endFrame,
// while the test thread drags and ticks 200 times. After the thread stops, one tick must leave the
// copy equal to the edited shape.
TEST_F (CurveCanvasTimer, RenderThreadReadsWhileTheTimerEdits)
{
    setPolyline ({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread render (
        [&]
        {
            DisplayShape copy;
            while (! stop.load())
            {
                if (canvas->beginFrame())
                {
                    canvas->copyDisplayShape (copy);
                    // Fields a frame reads without the lock are read between the flags.
                    volatile float alpha = canvas->toolHelpAlpha;
                    (void)alpha;
                    canvas->endFrame();
                    frames.fetch_add (1);
                }
                std::this_thread::yield();
            }
        });

    const auto at = canvasAt (px (0.5f), py (1.0f));
    press (at);
    for (int i = 0; i < 200; ++i)
    {
        dragTo (at, at + juce::Point<float> ((float)(i % 40), (float)(i % 30)));
        canvas->toolHelpFlag = (i % 2) == 0;
        tickAfter (3);
    }
    release (at, at, true);
    // Waits until the reader has completed at least five frames before stopping it.
    while (frames.load() < 5)
        std::this_thread::yield();
    stop.store (true);
    render.join();
    // One more tick after the thread ends brings the copy up to date.
    tickAfter (3);
    expectSameSegments (*canvas->displayShape, shape());
}
} // namespace curve_canvas_timer_test
