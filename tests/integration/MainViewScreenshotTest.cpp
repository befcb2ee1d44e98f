#include "PrivateDisplay.h"
#include "support/TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

// The main view of the VST2 editor opened by the harness, read back from screenshots: with the
// built-in structure the editor is 1514 x 390 at the screen's corner, the main view the 339
// pixels below the 51-pixel preset bar.

namespace
{
bool runEditor (const PrivateDisplay& display, const TempHome& home, const juce::String& script,
                bool audio)
{
    const auto file = home.path().getChildFile ("script.txt");
    file.replaceWithText (script.replace ("SHOT ", "shot " + home.path().getFullPathName() + "/"));
    juce::StringArray args{QUELLAR_HOST_PATH, "editor",   "--plugin",
                           QUELLAR_VST2_PATH, "--script", file.getFullPathName(),
                           "--seconds",       "0.2"};
    if (! audio)
        args.add ("--no-audio");
    juce::ChildProcess host;
    {
        const PrivateDisplay::ScopedDisplay use (display.name);
        if (! host.start (args))
            return false;
    }
    const auto output = host.readAllProcessOutput();
    EXPECT_EQ (host.getExitCode(), 0u) << output;
    return host.getExitCode() == 0;
}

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

TEST (MainViewScreens, BoxesWithAudioAndTheHostMessageWithout)
{
    PrivateDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    // The veil clears 3.33 s after opening.
    ASSERT_TRUE (runEditor (display, home, "wait 3800\nSHOT audio.png\n", true));
    ASSERT_TRUE (runEditor (display, home, "wait 3800\nSHOT silent.png\n", false));
    const auto audio = juce::ImageFileFormat::loadFrom (home.path().getChildFile ("audio.png"));
    const auto silent = juce::ImageFileFormat::loadFrom (home.path().getChildFile ("silent.png"));
    ASSERT_TRUE (audio.isValid() && silent.isValid());

    if (const char* dir = std::getenv ("QUELLAR_SCREENSHOT_DIR"))
    {
        home.path()
            .getChildFile ("audio.png")
            .copyFileTo (juce::File (dir).getChildFile ("editor-audio.png"));
        home.path()
            .getChildFile ("silent.png")
            .copyFileTo (juce::File (dir).getChildFile ("editor-silent.png"));
    }

    // Boxes, knobs and captions: many colours in the view.
    EXPECT_GT (viewColours (audio), 40);
    // "your host disabled (press play, or activate audio)" only without audio.
    EXPECT_GT (messagePixels (silent), messagePixels (audio) + 40);
}
} // namespace
