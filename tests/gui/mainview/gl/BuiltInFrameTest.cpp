#include "../MainViewFixture.h"
#include "ProbedView.h"
#include "support/Screenshots.h"
#include "support/WindowOnScreen.h"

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
    const long complete = probed.frameCounter;

    // The message thread updates a curve box every 0.2 ms for the length of many frames.
    int updates = 0;
    const int before = probed.frames.load();
    while (probed.frames.load() < before + 20)
    {
        probed.updateSnapshot (6 + updates % 8, 16, 16, 1, 0.5f, 0.5f, 0.5f, nullptr, nullptr);
        ++updates;
        juce::dispatchNextMessageOnSystemQueue (true);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    EXPECT_GT (updates, 20);
    // A frame that ends early does not count itself. Each frame meets edits at its curve boxes;
    // ending there, as frames once did, left 2 of 20 whole. A loaded machine may now and then
    // keep the message thread asleep past the render thread's patience (about 16 ms).
    EXPECT_GE (probed.frameCounter - complete, 16);
}
} // namespace
} // namespace built_in_frame_test
