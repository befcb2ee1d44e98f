/*
 * Renders ZELM_SG_SELECTOR in modes 0 to 3 (its second constructor argument) into snapshots and
 * checks chosen pixels against expected colours and alphas. The fixture's draw keeps each snapshot
 * under a file name through KeptScreenshots, then hands it back for the checks.
 */
#include "gui/ZELM_SG_SELECTOR.h"

#include "support/Screenshots.h"

#include <gtest/gtest.h>

namespace selector_look_test
{
// Each selector mode drawn into an image. Set QUELLAR_SCREENSHOT_DIR to keep the images.

namespace
{
class SelectorLook : public testing::Test
{
protected:
    // Scale 1.0 keeps image pixels one-to-one with component coordinates, which every pixel check
    // below relies on.
    juce::Image draw (ZELM_SG_SELECTOR& selector, const char* name)
    {
        auto image = selector.createComponentSnapshot (selector.getLocalBounds(), true, 1.0f);
        kept.keep (image, name);
        return image;
    }

    // Members are built before the test body, so JUCE's GUI support exists before any selector is
    // created.
    juce::ScopedJuceInitialiser_GUI gui;
    screentest::KeptScreenshots kept;
};

TEST_F (SelectorLook, ListModeFramesItsText)
{
    ZELM_SG_SELECTOR list (0, 0);
    list.addItem ("LFO");
    list.setSelectedIndex (0);
    list.setBounds (0, 0, 300, 50);
    const auto image = draw (list, "selector-mode0.png");
    // Opaque black with a frame of white at alpha 0.18.
    EXPECT_EQ (image.getPixelAt (150, 48).getRed(), 46);
    // The centre must be fully opaque black, so the background fills the whole area behind the
    // text.
    EXPECT_EQ (image.getPixelAt (100, 25).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (100, 25).getRed(), 0);
}

TEST_F (SelectorLook, ToggleFillsItsBoxWhenOn)
{
    ZELM_SG_SELECTOR toggle (8, 1);
    toggle.addItem ("Latency Compensate");
    toggle.setBounds (0, 0, 300, 50);
    // The box: side 20 at (0, 15); the caption starts at x 50.
    EXPECT_EQ (draw (toggle, "selector-mode1-off.png").getPixelAt (10, 25).getAlpha(), 0);
    toggle.setOn (true);
    const auto on = draw (toggle, "selector-mode1-on.png");
    // Once on, the box's inside has alpha 128; x 40 lies between the box's right edge at 20 and
    // the caption at 50, so it stays clear.
    EXPECT_EQ (on.getPixelAt (10, 25).getAlpha(), 128);
    EXPECT_EQ (on.getPixelAt (40, 25).getAlpha(), 0);
}

TEST_F (SelectorLook, CircleButtonFillsWhenHovered)
{
    ZELM_SG_SELECTOR button (5186, 2);
    button.setBounds (0, 0, 60, 60);
    EXPECT_EQ (draw (button, "selector-mode2.png").getPixelAt (30, 30).getAlpha(), 0);
    button.setHovered (true);
    // Hovering fills the circle's centre to alpha 204, which is 0.8 × 255.
    EXPECT_EQ (draw (button, "selector-mode2-hovered.png").getPixelAt (30, 30).getAlpha(), 204);
    EXPECT_FALSE (button.getPreviousArrow().isVisible());
}

TEST_F (SelectorLook, PresetSelectorShadesItsTopHalf)
{
    ZELM_SG_SELECTOR preset (5108, 3);
    preset.addItem ("Lead/Pad 2(C11)");
    preset.setSelectedIndex (0);
    preset.setInitShown (true);
    preset.setBounds (0, 0, 300, 40);
    const auto image = draw (preset, "selector-mode3.png");
    // With the init mark shown, the selected item keeps only its part after the last slash, loses
    // its tag "(C11)" and is wrapped in asterisks.
    EXPECT_EQ (preset.getShownText(), "* Pad 2 *");
    // Row 30, in the lower half, keeps the plain background colour, while row 3 near the top must
    // be darker than it.
    EXPECT_EQ (image.getPixelAt (200, 30), juce::Colour (0xff0a0c0e));
    EXPECT_LT (image.getPixelAt (200, 3).getBrightness(),
               juce::Colour (0xff0a0c0e).getBrightness());
    EXPECT_TRUE (preset.getRandomArrow()->isVisible());
    // The arrow is a 24-pixel square 10 pixels in from the right edge: 300 − 10 − 24 = 266, and
    // (40 − 24) / 2 = 8 centres it vertically.
    EXPECT_EQ (preset.getRandomArrow()->getBounds(), juce::Rectangle<int> (266, 8, 24, 24));
}
} // namespace
} // namespace selector_look_test
