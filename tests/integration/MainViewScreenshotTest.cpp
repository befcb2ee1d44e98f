#include "EditorScreens.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <set>

namespace main_view_screenshot_test
{
// The main view of the VST2 editor opened by the harness, read back from screenshots: with the
// built-in structure the editor is 1514 x 390 at the screen's corner, the main view the 339
// pixels below the 51-pixel preset bar.

namespace
{
constexpr int viewTop = 51;
constexpr int viewHeight = 339;

/** Distinct colours in the main view's area. */
int viewColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = viewTop; y < viewTop + viewHeight; y += 2)
        for (int x = 0; x < 1514; x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int)colours.size();
}

/** Light grey pixels where the host message stands (x 0.18 W, y 0.12 H of the view, its first
    line 0.034 H tall). */
int messagePixels (const juce::Image& image)
{
    int n = 0;
    const int top = viewTop + (int)(0.12f * viewHeight);
    for (int y = top; y < top + 14; ++y)
        for (int x = 272; x < 1030; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            n += c.getRed() > 50 && std::abs (c.getRed() - c.getGreen()) < 12 &&
                         std::abs (c.getRed() - c.getBlue()) < 12
                     ? 1
                     : 0;
        }
    return n;
}

// Where the built-in structure puts things, as fractions of the view: the eight band columns from
// x 0.13 in steps of 0.09, each with its band display (a curve box) down to y 0.29 and the band's
// caption centred at y 0.08, the threshold knob below it with its caption at y 0.675; the switch
// "NOISE GATE" at (0.0625, 0.18) with its caption above the centre, at y 0.11. The view is 1510 to
// 1514 pixels wide depending on the window manager's frame, so probes stay well inside their boxes.
constexpr float viewWidth = 1514.0f;

int viewX (float fraction)
{
    return (int)(fraction * viewWidth);
}

int viewY (float fraction)
{
    return viewTop + (int)(fraction * (float)viewHeight);
}

float bandCentre (int band)
{
    return 0.13f + 0.09f * (float)band + 0.045f;
}

template <typename Predicate>
int countPixels (const juce::Image& image, juce::Rectangle<int> area, Predicate&& predicate)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += predicate (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

/** The light grey of the captions drawn over a band column (232, 232, 232, blended). */
bool isCaptionLight (juce::Colour c)
{
    return c.getRed() > 150 && std::abs (c.getRed() - c.getBlue()) < 30 &&
           std::abs (c.getRed() - c.getGreen()) < 30;
}

/** The cyan of a band's curve line (47, 181, 200) or its faded fill: blue and green well above
    red. */
bool isBandCyan (juce::Colour c)
{
    return c.getBlue() > 90 && c.getGreen() > 70 && c.getRed() + 40 < c.getGreen();
}

/** The dark cyan of a curve box's grid in the upper half of its column (background 12, 23, 28,
    darkened towards the bottom; lines 26, 48, 56; where a loud band raises its curve, the faint
    fill under it): green clearly above red, blue at least green, not the bright curve line. The
    view's back panel (16, 20, 24) is greyer than that. */
bool isGridDark (juce::Colour c)
{
    return c.getGreen() >= c.getRed() + 6 && c.getBlue() >= c.getGreen() && c.getBlue() < 130;
}

TEST (MainViewScreens, BoxesWithAudioAndTheHostMessageWithout)
{
    PrivateDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    screentest::KeptScreenshots kept;
    // With audio the shot waits for the input meter to show the blocks' level (the processor's
    // feeds reach the editor, its layout first of all) and then for the veil that covers the
    // editor while it opens to clear (the NOISE GATE switch shows its full green). Without
    // audio the veil alone.
    const bool withAudio =
        runEditorScript (display, home,
                         "until 712 5 212121 3\nuntil area 235 68 60 20 e8e8e8 4 20\n"
                         "SHOT audio.png\n");
    const bool withoutAudio = runEditorScript (
        display, home, "until area 235 68 60 20 e8e8e8 4 20\nSHOT silent.png\n", {"--no-audio"});
    kept.keep (home.path().getChildFile ("audio.png"), "audio.png");
    kept.keep (home.path().getChildFile ("silent.png"), "silent.png");
    ASSERT_TRUE (withAudio && withoutAudio);
    const auto audio = juce::ImageFileFormat::loadFrom (home.path().getChildFile ("audio.png"));
    const auto silent = juce::ImageFileFormat::loadFrom (home.path().getChildFile ("silent.png"));
    ASSERT_TRUE (audio.isValid() && silent.isValid());

    // Boxes, knobs and captions: many colours in the view.
    EXPECT_GT (viewColours (audio), 40);

    for (int band = 0; band < 8; ++band)
    {
        const float x = bandCentre (band);
        SCOPED_TRACE ("band " + juce::String (band));
        // The curve box: its grid fills the column's margin in the display's upper half (the
        // grid darkens towards the display's bottom).
        const juce::Rectangle<int> margin (viewX (x - 0.043f), viewY (0.02f), 4,
                                           viewY (0.15f) - viewY (0.02f));
        EXPECT_GT (countPixels (audio, margin, isGridDark),
                   margin.getWidth() * margin.getHeight() / 2);
        // Its curve: cyan pixels somewhere across the display (the knob's level arc below is
        // cyan too).
        const juce::Rectangle<int> column (viewX (x - 0.04f), viewTop, viewX (0.08f),
                                           viewY (0.29f) - viewTop);
        EXPECT_GT (countPixels (audio, column, isBandCyan), 20);
        // The band caption near the top and the threshold caption under the knob: light text.
        const juce::Rectangle<int> caption (viewX (x - 0.03f), viewY (0.07f), viewX (0.06f),
                                            viewY (0.13f) - viewY (0.07f));
        EXPECT_GT (countPixels (audio, caption, isCaptionLight), 15);
        const juce::Rectangle<int> knobCaption (viewX (x - 0.03f), viewY (0.65f), viewX (0.06f),
                                                viewY (0.70f) - viewY (0.65f));
        EXPECT_GT (countPixels (audio, knobCaption, isCaptionLight), 10);
        // Above the band captions the column holds no text.
        const juce::Rectangle<int> clear (viewX (x - 0.03f), viewY (0.01f), viewX (0.06f),
                                          viewY (0.05f) - viewY (0.01f));
        EXPECT_EQ (countPixels (audio, clear, isCaptionLight), 0);
    }

    // The caption of a switch, dark on its green face.
    const juce::Rectangle<int> noiseGate (viewX (0.03f), viewY (0.08f), viewX (0.065f),
                                          viewY (0.14f) - viewY (0.08f));
    const int dark =
        countPixels (audio, noiseGate, [] (juce::Colour c) { return c.getGreen() < 120; });
    EXPECT_GT (dark, 20);
    EXPECT_LT (dark, noiseGate.getWidth() * noiseGate.getHeight() / 2);
    // "your host disabled (press play, or activate audio)" only without audio.
    EXPECT_GT (messagePixels (silent), messagePixels (audio) + 40);
}
} // namespace
} // namespace main_view_screenshot_test
