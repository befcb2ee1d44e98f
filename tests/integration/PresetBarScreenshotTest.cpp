#include "EditorScreens.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace preset_bar_screenshot_test
{
// The preset bar of the VST2 editor opened by the harness on a screen of the reference size
// (1920 x 1040), clicked with real X input and read back from screenshots. With the built-in
// structure the editor is 1514 x 390 and the bar 1514 x 51 along its top, the editor at the
// screen's corner.

namespace
{
juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.isValid() ? image.getPixelAt (x, y) : juce::Colour();
}

TEST (PresetBarScreens, HelpAndSettingsPanels)
{
    PrivateDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    // The veil clears 3.33 s after opening. The help and settings toggles; after each the mouse
    // moves away and the fades settle. Every step gets time to arrive before the next, and
    // clicks lie further apart than a double click, so a loaded machine neither drops nor merges
    // them. (The meter modes are left to the unit tests: under Xvfb about one first click in ten
    // on a meter never reached it.)
    const juce::String steps[] = {
        "wait 3600", "SHOT mode0.png",   "move 1437 25", "press", "release", "move 300 200",
        "wait 1800", "SHOT help.png",    "move 1488 25", "press", "release", "move 300 200",
        "wait 1800", "SHOT settings.png"};
    juce::String script;
    for (const auto& step : steps)
    {
        script << step << "\n";
        if (step.startsWith ("move") || step == "press")
            script << "wait 120\n";
        if (step == "release")
            script << "wait 600\n";
    }
    ASSERT_TRUE (runEditorScript (display, home, script));

    const auto load = [&] (const char* name)
    { return juce::ImageFileFormat::loadFrom (home.path().getChildFile (name)); };
    const auto mode0 = load ("mode0.png");
    const auto help = load ("help.png"), settings = load ("settings.png");
    ASSERT_TRUE (mode0.isValid() && help.isValid() && settings.isValid());

    // Both meters: the input meter's bottom frame line (#303030) runs across the bar's middle.
    expectGrey (pixel (mode0, 1340, 25), 0x30, 6, "frame between the meters");

    // Help open: its panel reaches from the help toggle to x 657, with a grey line at its
    // left edge, covering the meters.
    expectGrey (pixel (mode0, 657, 3), 0x0b, 6, "bar ground");
    expectGrey (pixel (help, 657, 3), 0x55, 8, "help panel edge");
    expectGrey (pixel (help, 1340, 25), 0, 10, "meters covered");

    // Settings open instead: the page's grey cog ring around (667.7, 48.5), radii 24 to 35.
    expectGrey (pixel (settings, 668, 18), 0xad, 10, "cog ring");
    expectGrey (pixel (help, 668, 18), 0, 10, "no cog in the help panel");
}
} // namespace
} // namespace preset_bar_screenshot_test
