/*
 * Draws small hand-built box lists in a real desktop window through ProbedView, then checks
 * read-back pixels, the frame log and the knob draw records. The fixture skips without an X
 * display and sizes a fresh view to 300 × 100 for each test. show() hands over the list and waits
 * for the window before waitFrames() counts newly drawn frames. Every pixel check follows such a
 * wait, so it sees a frame drawn with the current state.
 */
#include "support/GLProbe.h"
#include "gui/mainview/MainViewSetters.h"
#include "ProbedView.h"
#include "support/WindowOnScreen.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace frame_test
{
namespace
{
// Channels use a 0..255 scale, and alpha defaults to opaque 255.
void setColour (GuiFeedSnapshot& b, int i, float r, float g, float bl, float a = 255.0f)
{
    b.colour[i][0] = r;
    b.colour[i][1] = g;
    b.colour[i][2] = bl;
    b.colour[i][3] = a;
}

// Bounds are x, y, width and height as fractions of the view; the curve tests below place the play
// line at 0.8 W from x 0.2 plus width 0.6. A rackAspect of 3 matches the 300 × 100 view.
std::unique_ptr<GuiFeedSnapshot> makeBox (int kind, float x, float y, float w, float h)
{
    auto b = std::make_unique<GuiFeedSnapshot>();
    b->kind = kind;
    b->bounds[0] = x;
    b->bounds[1] = y;
    b->bounds[2] = w;
    b->bounds[3] = h;
    b->rackAspect = 3.0f;
    return b;
}

/** A red background panel: brightness 1, no grain, no vignette. */
std::unique_ptr<GuiFeedSnapshot> redPanel()
{
    auto b = makeBox (1, 0.0f, 0.0f, 1.0f, 1.0f);
    b->style[0] = 1.0f;
    setColour (*b, 0, 255.0f, 0.0f, 0.0f);
    return b;
}

class MainViewFrames : public testing::Test
{
protected:
    static constexpr int W = 300;
    static constexpr int H = 100;

    void SetUp() override
    {
        // Without DISPLAY no window can come up, so each test is skipped instead of waiting out
        // its timeouts.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display with GLX";
        view = std::make_unique<ProbedView>();
        view->panelFade = 0.0f;
        view->setSize (W, H);
    }

    void TearDown() override { view.reset(); }

    /** Puts the view on the desktop with the boxes; false when its window never came up. */
    bool show (std::unique_ptr<GuiFeedSnapshotList> list)
    {
        // The list goes straight into boxes rather than through setSnapshots, so a test that needs
        // a drawing copy fills boxShapes itself.
        view->boxes = std::move (list);
        view->addToDesktop (0);
        view->setVisible (true);
        return screentest::waitUntilOnScreen (*view, {W, H});
    }

    /** Pumps messages until n more frames are drawn; false after 20 s. */
    bool waitFrames (int n)
    {
        // 4000 rounds of 5 ms bound the wait at about 20 s.
        const int target = view->frames.load() + n;
        for (int i = 0; i < 4000 && view->frames.load() < target; ++i)
        {
            juce::dispatchNextMessageOnSystemQueue (true);
            juce::Thread::sleep (5);
        }
        return view->frames.load() >= target;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<ProbedView> view;
};

// After a display change exactly eight frames must be black before the red panel returns, with
// blankFrames back at -1.
TEST_F (MainViewFrames, BlackForEightFramesAfterADisplayChangeThenTheBoxes)
{
    auto list = std::make_unique<GuiFeedSnapshotList>();
    list->push_back (redPanel());
    ASSERT_TRUE (show (std::move (list)));
    ASSERT_TRUE (waitFrames (12));
    EXPECT_EQ (view->at (W / 2, H / 2, 0), 255);
    EXPECT_EQ (view->blankFrames, -1);

    // A frame that finds another display than the last frame saw, and the seven after it, are
    // black. The render thread's own copy of the signature stands for the display it drew on.
    size_t changeAt = 0;
    {
        const std::lock_guard<std::mutex> lock (view->frameLock);
        // Only frames logged from this point on can have seen the change.
        changeAt = view->log.size();
    }
    // Making the render thread's copy differ from displaySignature makes the next frame find
    // another display.
    view->renderedSignature = view->displaySignature + 1;
    ASSERT_TRUE (waitFrames (20));
    std::vector<int> reds;
    {
        const std::lock_guard<std::mutex> lock (view->frameLock);
        size_t k = changeAt;
        // A frame under way at the change may still show the boxes.
        while (k < view->log.size() && view->log[k].second != 0)
            ++k;
        for (; k < view->log.size(); ++k)
            reds.push_back (view->log[k].second);
    }
    // Eight black frames plus one red frame are needed to check both the length of the blackout
    // and its end.
    ASSERT_GE (reds.size(), 9u);
    for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ (reds[k], 0) << "frame " << k;
    EXPECT_EQ (reds[8], 255);
    EXPECT_EQ (view->blankFrames, -1);
}

// Within 14 frames of a change blankFrames must reach -1 and frameCounter must grow again, showing
// that drawing resumed.
TEST_F (MainViewFrames, BlankCountdownRunsFromSevenToMinusOne)
{
    auto list = std::make_unique<GuiFeedSnapshotList>();
    list->push_back (redPanel());
    ASSERT_TRUE (show (std::move (list)));
    ASSERT_TRUE (waitFrames (12));
    const int64_t drawnBefore = view->frameCounter;
    view->renderedSignature = view->displaySignature + 1;
    ASSERT_TRUE (waitFrames (14));
    EXPECT_EQ (view->blankFrames, -1);
    EXPECT_GT (view->frameCounter, drawnBefore);
}

TEST_F (MainViewFrames, PanelFadeAtOneKeepsTheViewBlack)
{
    auto list = std::make_unique<GuiFeedSnapshotList>();
    list->push_back (redPanel());
    // panelFade 1 keeps the centre black, yet at 0.5 the centre is back at full red, so only a
    // full fade hides the panel.
    view->panelFade = 1.0f;
    ASSERT_TRUE (show (std::move (list)));
    ASSERT_TRUE (waitFrames (12));
    EXPECT_EQ (view->at (W / 2, H / 2, 0), 0);
    view->panelFade = 0.5f;
    ASSERT_TRUE (waitFrames (8));
    EXPECT_EQ (view->at (W / 2, H / 2, 0), 255);
}

// Colour slots 0, 1 and 5 serve as face, light and glow. With currentIn 0 the centre is blue, and
// with currentIn 1 it turns green.
TEST_F (MainViewFrames, ButtonShowsItsFaceWhenOffAndItsGlowWhenOn)
{
    auto list = std::make_unique<GuiFeedSnapshotList>();
    auto button = makeBox (21, 0.4f, 0.2f, 0.2f, 0.6f);
    setColour (*button, 0, 0.0f, 0.0f, 255.0f); // face
    setColour (*button, 1, 0.0f, 255.0f, 0.0f); // light
    setColour (*button, 5, 0.0f, 255.0f, 0.0f); // glow
    list->push_back (std::move (button));
    ASSERT_TRUE (show (std::move (list)));
    ASSERT_TRUE (waitFrames (12));
    EXPECT_GT (view->at (W / 2, H / 2, 2), 200);
    EXPECT_LT (view->at (W / 2, H / 2, 1), 30);

    (*view->boxes)[0]->currentIn = 1.0f;
    ASSERT_TRUE (waitFrames (8));
    EXPECT_GT (view->at (W / 2, H / 2, 1), 200);
    EXPECT_LT (view->at (W / 2, H / 2, 2), 30);
}

// The plain knob records its follow value 0.3 in slot 13, 1.45 in slot 3 and 1 in slot 21. The
// tagged knob, with bandState[3] set, takes slot 13 from bandState[3][2] = 0.7 instead of
// followOut. Its cap of 0.5 gives slot 3 = 0.5 × 7.8, and its slot 21 is 0.
TEST_F (MainViewFrames, KnobRecordsFollowCapAndBandTag)
{
    auto list = std::make_unique<GuiFeedSnapshotList>();
    auto knob = makeBox (15, 0.1f, 0.1f, 0.2f, 0.8f);
    knob->followOut = 0.3f;
    list->push_back (std::move (knob));
    auto tagged = makeBox (15, 0.5f, 0.1f, 0.2f, 0.8f);
    std::strcpy (tagged->label, "Gain:WTSAL3:x");
    tagged->style[17] = 0.5f;
    tagged->style[38] = 0.5f; // with a cap
    tagged->followOut = 0.3f;
    list->push_back (std::move (tagged));
    view->bandState[3] = {0.25f, 0.0f, 0.7f};
    ASSERT_TRUE (show (std::move (list)));
    ASSERT_TRUE (waitFrames (12));

    const auto& plain = *view->knobDrawRecords[0];
    EXPECT_EQ (plain[3], 1.45f);
    EXPECT_EQ (plain[21], 1.0f);
    EXPECT_EQ (plain[13], 0.3f);
    const auto& band = *view->knobDrawRecords[1];
    EXPECT_EQ (band[13], 0.7f);
    EXPECT_FLOAT_EQ (band[3], 0.5f * 7.8f);
    EXPECT_EQ (band[21], 0.0f);
    // s17 becomes 0.75: (0.2 e + 0.1) s17 + 0.01 with e = 0 for an unstepped knob.
    EXPECT_FLOAT_EQ (band[15], 0.1f * 0.75f + 0.01f);
}

// currentIn 1 puts the vertical play line at the box's right edge, at 0.2 + 0.6 = 0.8 of the
// width. A pixel there must be bright green, while one just inside the left edge stays dark.
TEST_F (MainViewFrames, CurvePlayPositionAtTheEndSitsAtTheRightEdge)
{
    auto list = std::make_unique<GuiFeedSnapshotList>();
    auto curve = makeBox (7, 0.2f, 0.1f, 0.6f, 0.8f);
    curve->currentIn = 1.0f;
    curve->currentOut = 0.0f;
    curve->style[27] = 0.5f;
    setColour (*curve, 6, 255.0f, 255.0f, 255.0f);
    list->push_back (std::move (curve));
    // An empty DisplayShape in slot 0 gives the curve box a drawing copy, so its play lines are
    // drawn.
    view->boxShapes[0] = std::make_unique<DisplayShape>();
    ASSERT_TRUE (show (std::move (list)));
    ASSERT_TRUE (waitFrames (12));
    // The vertical play line runs at x = 0.8 W; the horizontal one at the box bottom.
    EXPECT_GT (view->at ((int)(0.8f * W), 30, 1), 200);
    EXPECT_LT (view->at ((int)(0.2f * W) + 10, 30, 1), 30);
}

// With no drawing copy the curve box draws nothing, not even its back box. A row through the
// middle must therefore stay at green 0.
TEST_F (MainViewFrames, CurveBoxWithoutShapeDrawsNothing)
{
    auto list = std::make_unique<GuiFeedSnapshotList>();
    auto curve = makeBox (7, 0.2f, 0.1f, 0.6f, 0.8f);
    curve->style[0] = 1.0f; // back box
    curve->style[27] = 0.5f;
    setColour (*curve, 0, 255.0f, 255.0f, 255.0f);
    setColour (*curve, 6, 255.0f, 255.0f, 255.0f);
    list->push_back (std::move (curve));
    ASSERT_TRUE (show (std::move (list)));
    ASSERT_TRUE (waitFrames (12));
    for (int x = 0; x < W; x += 7)
        ASSERT_EQ (view->at (x, H / 2, 1), 0) << x;
}
} // namespace

namespace
{
// Style values of 1e9 on a plate, a knob and a button grid must not leave loop counts unbounded.
// Frames still complete, and slot 14 of the knob's record holds 152.
TEST_F (MainViewFrames, StyleValuesBeyondOneKeepLoopCountsBounded)
{
    auto list = std::make_unique<GuiFeedSnapshotList>();
    auto plate = makeBox (2, 0.0f, 0.0f, 1.0f, 1.0f);
    plate->style[2] = 0.5f;
    plate->style[3] = 0.5f;
    plate->style[33] = 0.3f; // bars in a row
    plate->style[36] = 0.5f;
    plate->style[37] = 0.5f;
    plate->style[38] = 1.0e9f;
    setColour (*plate, 6, 255.0f, 255.0f, 255.0f);
    list->push_back (std::move (plate));
    auto knob = makeBox (15, 0.6f, 0.1f, 0.2f, 0.8f);
    knob->style[32] = 1.0e9f;
    knob->style[16] = 1.0e9f;
    setColour (*knob, 9, 255.0f, 255.0f, 255.0f);
    list->push_back (std::move (knob));
    auto grid = makeBox (21, 0.0f, 0.6f, 0.5f, 0.4f);
    grid->style[16] = 1.0e9f;
    grid->style[17] = 1.0e9f;
    list->push_back (std::move (grid));
    ASSERT_TRUE (show (std::move (list)));
    ASSERT_TRUE (waitFrames (12));
    EXPECT_GT (view->frameCounter, 0);
    EXPECT_EQ ((*view->knobDrawRecords[0])[14], 152.0f);
}

// With a glow alpha of 0 the plate's centre has no blue, while with alpha 255 it is bright blue.
// The interior is therefore drawn only when the glow can be seen.
TEST_F (MainViewFrames, PlateInteriorOnlyWithAVisibleGlow)
{
    for (const float glowAlpha : {0.0f, 255.0f})
    {
        auto list = std::make_unique<GuiFeedSnapshotList>();
        auto plate = makeBox (2, 0.0f, 0.0f, 1.0f, 1.0f);
        plate->style[0] = 0.1f;
        plate->style[1] = 0.1f;
        plate->style[2] = 0.8f;
        plate->style[3] = 0.8f;
        plate->style[5] = 0.5f; // outline thickness
        setColour (*plate, 0, 255.0f, 255.0f, 255.0f);
        setColour (*plate, 1, 0.0f, 0.0f, 255.0f, glowAlpha);
        list->push_back (std::move (plate));
        // Each round replaces the view, so the second round starts with its own window and frame
        // count.
        view = std::make_unique<ProbedView>();
        view->panelFade = 0.0f;
        view->setSize (W, H);
        ASSERT_TRUE (show (std::move (list)));
        ASSERT_TRUE (waitFrames (12));
        if (glowAlpha == 0.0f)
            EXPECT_EQ (view->at (W / 2, H / 2, 2), 0);
        else
            EXPECT_GT (view->at (W / 2, H / 2, 2), 200);
    }
}
} // namespace
} // namespace frame_test
