#include "support/TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// The preset bar of the VST2 editor opened by the harness on a screen of the reference size
// (1920 x 1040), clicked with real X input and read back from screenshots. With the built-in
// structure the editor is 1514 x 390 and the bar 1514 x 51 along its top, the editor at the
// screen's corner.

namespace
{
/** A virtual screen of the reference size with a window manager, for this test alone: other
    tests open their windows on the shared display at the same corner, and a screenshot there
    could show theirs. */
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        if (! juce::File ("/usr/bin/Xvfb").existsAsFile() ||
            ! juce::File ("/usr/bin/openbox").existsAsFile())
            return;
        // Parallel runs may race for a number: a server that cannot take it exits at once.
        for (int number = 150 + juce::Random::getSystemRandom().nextInt (40); number < 240;
             ++number)
        {
            if (juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists() ||
                juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists())
                continue;
            server = std::make_unique<juce::ChildProcess>();
            if (! server->start (juce::StringArray{"/usr/bin/Xvfb", ":" + juce::String (number),
                                                   "-screen", "0", "1920x1040x24", "+extension",
                                                   "GLX", "-nolisten", "tcp", "-terminate"},
                                 0))
                continue;
            const auto socket = juce::File ("/tmp/.X11-unix/X" + juce::String (number));
            for (int i = 0; i < 100 && server->isRunning() && ! socket.exists(); ++i)
                juce::Thread::sleep (20);
            if (! server->isRunning() || ! socket.exists())
                continue;
            name = ":" + juce::String (number);
            break;
        }
        if (name.isEmpty())
            return;
        const ScopedDisplay use (name);
        windowManager = std::make_unique<juce::ChildProcess>();
        windowManager->start (juce::StringArray{"/usr/bin/openbox", "--sm-disable"}, 0);
        juce::Thread::sleep (500);
    }

    ~PrivateDisplay()
    {
        // Without its last client the server shuts down by itself and removes its lock.
        if (windowManager != nullptr)
            windowManager->kill();
        if (server != nullptr && ! server->waitForProcessToFinish (3000))
        {
            server->kill();
            server->waitForProcessToFinish (1000);
            juce::File ("/tmp/.X11-unix/X" + name.substring (1)).deleteFile();
            juce::File ("/tmp/.X" + name.substring (1) + "-lock").deleteFile();
        }
    }

    bool isReady() const { return name.isNotEmpty() && windowManager != nullptr; }

    /** Points DISPLAY at a display while child processes start. */
    struct ScopedDisplay
    {
        explicit ScopedDisplay (const juce::String& display)
        {
            if (const char* old = std::getenv ("DISPLAY"))
                previous = old;
            ::setenv ("DISPLAY", display.toRawUTF8(), 1);
        }
        ~ScopedDisplay()
        {
            if (previous.isNotEmpty())
                ::setenv ("DISPLAY", previous.toRawUTF8(), 1);
            else
                ::unsetenv ("DISPLAY");
        }
        juce::String previous;
    };

    juce::String name;

private:
    std::unique_ptr<juce::ChildProcess> server, windowManager;
};

/** Runs the harness on the display with the script; shot names in it are files in the home
    folder. */
bool runEditor (const PrivateDisplay& display, const TempHome& home, const juce::String& script)
{
    const auto file = home.path().getChildFile ("script.txt");
    file.replaceWithText (script.replace ("SHOT ", "shot " + home.path().getFullPathName() + "/"));
    juce::ChildProcess host;
    {
        const PrivateDisplay::ScopedDisplay use (display.name);
        if (! host.start (juce::StringArray{QUELLAR_HOST_PATH, "editor", "--plugin",
                                            QUELLAR_VST2_PATH, "--script", file.getFullPathName(),
                                            "--seconds", "0.2"}))
            return false;
    }
    const auto output = host.readAllProcessOutput();
    EXPECT_EQ (host.getExitCode(), 0u) << output;
    return host.getExitCode() == 0;
}

juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.isValid() ? image.getPixelAt (x, y) : juce::Colour();
}

/** Each channel within tolerance of the expected grey (antialiasing and the meters' noise). */
void expectGrey (juce::Colour colour, int grey, int tolerance, const char* what)
{
    EXPECT_NEAR (colour.getRed(), grey, tolerance) << what;
    EXPECT_NEAR (colour.getGreen(), grey, tolerance) << what;
    EXPECT_NEAR (colour.getBlue(), grey, tolerance) << what;
}

/** Leftmost lit column of the meter captions, right of the new-preset button, or -1. */
int captionStart (const juce::Image& image)
{
    for (int x = 645; x < 691; ++x)
        for (int y = 0; y < 51; ++y)
            if (pixel (image, x, y).getBrightness() > 0.2f)
                return x;
    return -1;
}

TEST (PresetBarScreens, MeterModesHelpAndSettings)
{
    PrivateDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << "needs Xvfb and openbox";
    TempHome home;
    // The veil clears 3.33 s after opening. Meter clicks, then the help and settings toggles;
    // after each the mouse moves away and the fades settle.
    const juce::String script = "wait 3600\n"
                                "SHOT mode0.png\n"
                                "move 1200 12\npress\nrelease\nmove 300 200\nwait 800\n"
                                "SHOT mode1.png\n"
                                "move 1200 12\npress\nrelease\nmove 1200 40\npress\nrelease\n"
                                "move 300 200\nwait 800\n"
                                "SHOT mode2.png\n"
                                "move 1200 25\npress\nrelease\n"
                                "move 1437 25\npress\nrelease\nmove 300 200\nwait 1800\n"
                                "SHOT help.png\n"
                                "move 1488 25\npress\nrelease\nmove 300 200\nwait 1800\n"
                                "SHOT settings.png\n";
    ASSERT_TRUE (runEditor (display, home, script));

    const auto load = [&] (const char* name)
    { return juce::ImageFileFormat::loadFrom (home.path().getChildFile (name)); };
    const auto mode0 = load ("mode0.png"), mode1 = load ("mode1.png"), mode2 = load ("mode2.png");
    const auto help = load ("help.png"), settings = load ("settings.png");
    ASSERT_TRUE (mode0.isValid() && mode1.isValid() && mode2.isValid() && help.isValid() &&
                 settings.isValid());

    // Both meters: the input meter's bottom frame line (#303030) runs across the bar's middle.
    expectGrey (pixel (mode0, 1340, 25), 0x30, 6, "frame between the meters");
    // One meter alone fills the height: no line there.
    expectGrey (pixel (mode1, 1340, 25), 0, 10, "input alone");
    expectGrey (pixel (mode2, 1340, 25), 0, 10, "output alone");
    // Right-aligned captions: "Output" reaches further left than "Input".
    EXPECT_LT (captionStart (mode2), captionStart (mode1));

    // Help open: its panel reaches from the help toggle to x 657, with a grey line at its left
    // edge, covering the meters.
    expectGrey (pixel (mode0, 657, 3), 0x0b, 6, "bar ground");
    expectGrey (pixel (help, 657, 3), 0x55, 8, "help panel edge");
    expectGrey (pixel (help, 1340, 25), 0, 10, "meters covered");

    // Settings open instead: the page's grey cog ring around (667.7, 48.5), radii 24 to 35.
    expectGrey (pixel (settings, 668, 18), 0xad, 10, "cog ring");
    expectGrey (pixel (help, 668, 18), 0, 10, "no cog in the help panel");
}
} // namespace
