#include "../MainViewFixture.h"
#include "ProbedView.h"

#include <set>

namespace
{
using BuiltInFrame = MainViewFixture;

/** The built-in structure at the default window's view size: the boxes cover the view with more
    than a handful of colours. With QUELLAR_SCREENSHOT_DIR set the frame is saved there as
    "mainview.png". */
TEST_F (BuiltInFrame, DrawsTheBuiltInStructure)
{
    ProbedView probed;
    probed.panelFade = 0.0f;
    probed.setSize (1514, 232);
    probed.setSnapshots (snapshotList());
    probed.syncBoundParameters (&processor->getHostParameters());
    probed.addToDesktop (0);
    probed.setVisible (true);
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
    EXPECT_GT (colours.size(), 50u);
    if (const char* dir = std::getenv ("QUELLAR_SCREENSHOT_DIR"))
    {
        juce::File file = juce::File (dir).getChildFile ("mainview.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
} // namespace
