#include "../MainViewFixture.h"
#include "ProbedView.h"
#include "support/Screenshots.h"
#include "support/WindowOnScreen.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace built_in_frame_test
{
namespace
{
using BuiltInFrame = MainViewFixture;

/** The built-in structure at the default window's view size: the boxes cover the view with more
    than a handful of colours. With QUELLAR_SCREENSHOT_DIR set the frame is kept there. */
TEST_F (BuiltInFrame, DrawsTheBuiltInStructure)
{
    ProbedView probed;
    probed.panelFade = 0.0f;
    probed.setSize (1514, 232);
    probed.setSnapshots (snapshotList());
    probed.syncBoundParameters (&processor->getHostParameters());
    probed.addToDesktop (0);
    probed.setVisible (true);
    ASSERT_TRUE (screentest::waitUntilOnScreen (probed, {1514, 232}));
    ASSERT_TRUE (waitForFrames (probed, 14));
    ASSERT_GT (probed.frameCounter, 0);

    std::set<uint32_t> colours;
    juce::Image image (juce::Image::RGB, probed.frameWidth, probed.frameHeight, true);
    for (int y = 0; y < probed.frameHeight; ++y)
        for (int x = 0; x < probed.frameWidth; ++x)
        {
            const auto r = (juce::uint8)probed.at (x, y, 0), g = (juce::uint8)probed.at (x, y, 1),
                       b = (juce::uint8)probed.at (x, y, 2);
            image.setPixelAt (x, y, juce::Colour (r, g, b));
            colours.insert ((uint32_t)(r << 16 | g << 8 | b));
        }
    screentest::KeptScreenshots kept;
    kept.keep (image, "mainview.png");
    EXPECT_GT (colours.size(), 50u);
}

/** Edits that arrive while a frame draws its curve boxes wait for the next curve box, then the
    frame goes on: every frame shows the whole view, never a view cut off after some boxes. */
TEST_F (BuiltInFrame, EditsDuringAFrameLeaveItWhole)
{
    ProbedView probed;
    probed.panelFade = 0.0f;
    // Nothing asks for a repaint, so JUCE draws frames without taking the message thread's lock
    // and the edits below can meet a frame in progress.
    probed.hostMessageGlow = 0.0f;
    probed.setSize (1514, 232);
    probed.setSnapshots (snapshotList());
    probed.syncBoundParameters (&processor->getHostParameters());
    probed.addToDesktop (0);
    probed.setVisible (true);
    ASSERT_TRUE (screentest::waitUntilOnScreen (probed, {1514, 232}));
    ASSERT_TRUE (waitForFrames (probed, 14));

    // A frame that meets an edit gives the boxes up and waits for the edit to end, for at least
    // 16 ms (160 looks 0.1 ms apart) before it gives up and ends. Only an edit that held the boxes
    // that long, which a machine that keeps the message thread asleep can make of any edit, may
    // end a frame early: a frame that ends early while no edit took even 10 ms is cut off by the
    // view itself. Such frames are left out of the count, whichever way they went; all others
    // count, whole or not.
    using Clock = ProbedView::Clock;
    constexpr int wanted = 20;
    constexpr auto slowEdit = std::chrono::milliseconds (10);
    std::vector<std::pair<Clock::time_point, Clock::time_point>> slowEdits;
    const auto editingFrom = Clock::now();
    const auto counted = [&] (int& whole)
    {
        const std::lock_guard<std::mutex> lock (probed.frameLock);
        int n = 0;
        whole = 0;
        for (const auto& drawn : probed.drawnLog)
        {
            if (drawn.start < editingFrom)
                continue;
            const bool excused = ! drawn.whole && std::any_of (slowEdits.begin(), slowEdits.end(),
                                                               [&] (const auto& edit) {
                                                                   return edit.first < drawn.end &&
                                                                          drawn.start < edit.second;
                                                               });
            if (excused)
                continue;
            whole += drawn.whole ? 1 : 0;
            if (++n == wanted)
                break;
        }
        return n;
    };

    // The message thread updates a curve box every 0.2 ms until the first 20 frames that count
    // have been drawn. The bounds on frames and time only end a run that would otherwise never
    // end.
    int updates = 0, whole = 0;
    const int before = probed.frames.load();
    int seenFrames = before;
    int countedFrames = 0;
    while (countedFrames < wanted && probed.frames.load() < before + 5000 &&
           Clock::now() - editingFrom < std::chrono::minutes (2))
    {
        const auto editStart = Clock::now();
        probed.updateSnapshot (6 + updates % 8, 16, 16, 1, 0.5f, 0.5f, 0.5f, nullptr, nullptr);
        const auto editEnd = Clock::now();
        if (editEnd - editStart >= slowEdit)
            slowEdits.emplace_back (editStart, editEnd);
        ++updates;
        juce::dispatchNextMessageOnSystemQueue (true);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
        if (const int frames = probed.frames.load(); frames != seenFrames)
        {
            seenFrames = frames;
            countedFrames = counted (whole);
        }
    }
    ASSERT_GE (countedFrames, wanted) << "of " << probed.frames.load() - before << " frames, "
                                      << slowEdits.size() << " slow edits";
    EXPECT_GT (updates, 20);
    // Each frame meets edits at its curve boxes; ending there, as frames once did, left 2 of 20
    // whole.
    EXPECT_GE (whole, 16) << "of the first " << wanted << " frames; " << slowEdits.size()
                          << " slow edits";
}
} // namespace
} // namespace built_in_frame_test
