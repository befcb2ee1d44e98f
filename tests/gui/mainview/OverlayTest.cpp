/*
 * Tests the view's static caption helpers and what its paint draws over a plain background. The
 * text tests call the static functions directly. The Overlay fixture is skipped without an X
 * display. It sizes the view to 600 by 200 and zeroes the panel fade and host-message glow so they
 * tint nothing. addBox then appends feed snapshots with bounds as fractions of the view and red
 * captions. Each test paints into an image and checks single pixels or counts reddish pixels
 * inside given areas.
 */
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace overlay_test
{
namespace
{
TEST (OverlayTexts, PressedButtonsSwapTheirCaption)
{
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::buttonCaption ("Resync", true), juce::String ("UNDO"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::buttonCaption ("trig", true), juce::String ("DONE"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::buttonCaption ("Resync", false), juce::String ("Resync"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::buttonCaption ("Sync", true), juce::String ("Sync"));
}

// Grid 63 repeats every eleven cells, so cell 11 is "Off" again; grid 17 is not cut to eleven, so
// cell 12 reads "12".
TEST (OverlayTexts, GridCellsOfAnOffOrNumberGridRepeatEveryElevenCells)
{
    juce::StringArray captions;
    for (int j = 0; j < 12; ++j)
        captions.add (ZELM_OPENGL_FINAL_FX::gridCellCaption (63, j));
    EXPECT_EQ (captions.joinIntoString (","), juce::String ("Off,1,2,3,4,5,6,7,8,9,10,Off"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::gridCellCaption (25, 0), juce::String ("LP4"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::gridCellCaption (25, 10), juce::String ("ENV"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::gridCellCaption (17, 0), juce::String ("Off"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::gridCellCaption (17, 12), juce::String ("12"));
}

TEST (OverlayTexts, UpdateHintNamesTheVersion)
{
    // The number's digits become the dotted version; 100 gives an empty string, which leaves no
    // hint to draw.
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::updateHintText (105),
               juce::String ("Drop to Update to 1.0.5"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::updateHintText (123),
               juce::String ("Drop to Update to 1.2.3"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::updateHintText (101),
               juce::String ("Drop to Update to 1.0.1"));
    EXPECT_TRUE (ZELM_OPENGL_FINAL_FX::updateHintText (100).isEmpty());
}

TEST (OverlayTexts, AnUnknownHostIsYourHost)
{
    // Confirms that a test run reports the host as "Unknown", the case hostMessageText turns into
    // "your host".
    EXPECT_EQ (juce::String (juce::PluginHostType().getHostDescription()),
               juce::String ("Unknown"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::hostMessageText ("Unknown"),
               juce::String ("your host disabled (press play, or activate audio)"));
    EXPECT_EQ (ZELM_OPENGL_FINAL_FX::hostMessageText ("Reaper"),
               juce::String ("Reaper disabled (press play, or activate audio)"));
}

/** The overlay painted into an image of the view's size, over a given background. */
class Overlay : public testing::Test
{
protected:
    static constexpr int W = 600;
    static constexpr int H = 200;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        view = std::make_unique<ZELM_OPENGL_FINAL_FX>();
        view->setSize (W, H);
        // Left at their defaults, these fades would paint over the whole image and spoil the pixel
        // counts.
        view->panelFade = 0.0f;
        view->hostMessageGlow = 0.0f;
    }

    void TearDown() override { view.reset(); }

    juce::Image paint (juce::Colour background)
    {
        juce::Image image (juce::Image::ARGB, W, H, true);
        juce::Graphics g (image);
        g.fillAll (background);
        view->paint (g);
        return image;
    }

    // Bounds are x, y, width, height as fractions of W and H; strncpy copies at most sizeof(label)
    // - 1 characters.
    GuiFeedSnapshot& addBox (int kind, float x, float y, float w, float h, const char* label)
    {
        auto b = std::make_unique<GuiFeedSnapshot>();
        b->kind = kind;
        b->bounds[0] = x;
        b->bounds[1] = y;
        b->bounds[2] = w;
        b->bounds[3] = h;
        std::strncpy (b->label, label, sizeof (b->label) - 1);
        b->labelPlacement[2] = 0.14f;
        for (int c = 0; c < 13; ++c)
            b->colour[c][3] = 255.0f;
        b->colour[7][0] = 255.0f; // red captions
        view->boxes->push_back (std::move (b));
        return *view->boxes->back();
    }

    // A pixel counts as caption red when red exceeds 100 and green stays below 60, so grey or
    // faint pixels are left out.
    static int countRed (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                n += c.getRed() > 100 && c.getGreen() < 60 ? 1 : 0;
            }
        return n;
    }

    // Declared before view, so it is destroyed after it, which keeps JUCE running until the view
    // is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<ZELM_OPENGL_FINAL_FX> view;
};

TEST_F (Overlay, NothingBeforeTheFirstBoxList)
{
    view->dropUpdateNumber = 105;
    view->dropUpdateAlpha = 1.0f;
    view->optionHelpAlpha = 1.0f;
    view->shownOption = 2;
    view->panelFade = 0.5f;
    const auto image = paint (juce::Colours::blue);
    // Sampling every fifth pixel is enough to show that the hint, the help and the fade draw
    // nothing without boxes.
    for (int y = 0; y < H; y += 5)
        for (int x = 0; x < W; x += 5)
            ASSERT_EQ (image.getPixelAt (x, y), juce::Colours::blue) << x << "," << y;
}

TEST_F (Overlay, CaptionSitsOnItsBoxInItsColourUnderATopLine)
{
    // The box centre is 0.55 W = 330 and 0.5 H = 100, so the caption spans about 315 to 345
    // across.
    addBox (15, 0.5f, 0.4f, 0.1f, 0.2f, "Gain:xyz");
    const auto image = paint (juce::Colours::black);
    // The caption rectangle: about 0.025 (0.7 x 4 / 3 + 0.05) of W either side of the box
    // centre, 0.025 H above and below it.
    const juce::Rectangle<int> caption (315, 90, 30, 20);
    EXPECT_GT (countRed (image, caption), 5);
    // The left part, which holds no box, must have no red.
    EXPECT_EQ (countRed (image, {0, 20, 250, 180}), 0);
    EXPECT_EQ (image.getPixelAt (10, 0).getRed(), 85);
    EXPECT_EQ (image.getPixelAt (10, 0).getBlue(), 85);
}

TEST_F (Overlay, HiddenCaptionStillShowsTheRecordingMarker)
{
    // The leading '-' hides the caption, yet trailActive still draws the marker.
    auto& box = addBox (15, 0.1f, 0.1f, 0.3f, 0.8f, "-Gain");
    box.trailActive = 1;
    const auto image = paint (juce::Colours::black);
    // "REC" in red at alpha 0.1 over black: faint red inside the box only.
    int faint = 0;
    // The box covers 0.1 to 0.4 W (60 to 240) and 0.1 to 0.9 H (20 to 180).
    for (int y = 20; y < 180; ++y)
        for (int x = 60; x < 240; ++x)
            faint += image.getPixelAt (x, y).getRed() > 10 ? 1 : 0;
    EXPECT_GT (faint, 50);
    EXPECT_EQ (countRed (image, {250, 20, 350, 180}), 0);
}

TEST_F (Overlay, PanelFadeLiesTwiceOverTheBoxes)
{
    addBox (15, 0.1f, 0.1f, 0.1f, 0.1f, "-x");
    view->panelFade = 0.5f;
    const auto image = paint (juce::Colours::white);
    // Two half-black fills: 255 x 0.5 x 0.5, each fill rounding by up to one step.
    EXPECT_NEAR (image.getPixelAt (W - 5, H - 5).getGreen(), 64, 2);
}

TEST_F (Overlay, UpdateHintOnlyAboveOneHundred)
{
    addBox (15, 0.1f, 0.1f, 0.1f, 0.1f, "-x");
    view->dropUpdateAlpha = 1.0f;
    view->dropUpdateNumber = 100;
    // The bottom-left pixel stays black at 100 and turns white at 105.
    EXPECT_EQ (paint (juce::Colours::black).getPixelAt (3, H - 3), juce::Colours::black);
    view->dropUpdateNumber = 105;
    EXPECT_EQ (paint (juce::Colours::black).getPixelAt (3, H - 3), juce::Colours::white);
}

TEST_F (Overlay, LockMarkTintsTheBox)
{
    auto& box = addBox (15, 0.1f, 0.1f, 0.3f, 0.8f, "-x");
    box.lockGroup = 3;
    view->viewChoiceFade = {0.0f, 1.0f};
    const auto image = paint (juce::Colours::black);
    // The pixel at (70, 30) lies inside the box near its corner; (400, 30) is outside the box and
    // must stay black.
    const auto corner = image.getPixelAt (70, 30);
    EXPECT_GT (corner.getRed(), 40);
    EXPECT_LT (corner.getGreen(), corner.getRed());
    EXPECT_EQ (image.getPixelAt (400, 30), juce::Colours::black);
    // The padlock body is white at alpha 0.65 in the middle of the box.
    EXPECT_GT (image.getPixelAt (150, 102).getGreen(), 150);
}
} // namespace
} // namespace overlay_test
