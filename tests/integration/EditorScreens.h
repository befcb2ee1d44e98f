#pragma once
// Running the harness's editor with a script of real X input on a private display, and reading
// colours back from its screenshots.

#include "HarnessRuns.h"
#include "PrivateDisplay.h"
#include "support/Environment.h"
#include "support/Screenshots.h"
#include "support/TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

/** Runs the harness's editor on the VST2 deliverable on the display with the script; "SHOT name"
    in it writes a screenshot of that name into the home folder. The harness waits for the editor
    to be shown and drawn before the script, for each input to be handled before the next and for
    fresh frames before each shot; "until X Y RRGGBB TOL" waits for what the editor does in its
    own time. extraArgs go to the harness. The harness's log is printed:
    for a screen that did not come out as expected, it says what was done when. */
inline bool runEditorScript (const PrivateDisplay& display, const TempHome& home,
                             const juce::String& script, const juce::StringArray& extraArgs = {})
{
    const auto file = home.path().getChildFile ("script.txt");
    file.replaceWithText (script.replace ("SHOT ", "shot " + home.path().getFullPathName() + "/"));
    juce::StringArray args{QUELLAR_HOST_PATH, "editor",   "--plugin",
                           QUELLAR_VST2_PATH, "--script", file.getFullPathName(),
                           "--seconds",       "0.2"};
    args.addArray (extraArgs);
    harnessruns::Run run;
    {
        const PrivateDisplay::ScopedDisplay use (display.name);
        run = harnessruns::run (args, harnessruns::editorRunTimeoutMs);
    }
    const auto& output = run.output;
    // JUCE reports a process killed by a signal (a crash) as exit code 0: the harness's last
    // line says it got to the end.
    const bool finished = run.finished && output.contains ("editor closed: ");
    EXPECT_TRUE (finished) << "the harness did not get to the end (did it crash or hang?)";
    EXPECT_EQ (run.exitCode, 0u) << output;
    std::cout << output << std::flush;
    return finished && run.exitCode == 0;
}

/** The script's `area` condition: at least `count` pixels of the area within tolerance of the
    colour (RRGGBB) in each channel. Conditions chain on one `until` line. */
inline juce::String areaCondition (juce::Rectangle<int> area, const char* rgb, int tolerance,
                                   int count)
{
    return " area " + juce::String (area.getX()) + " " + juce::String (area.getY()) + " " +
           juce::String (area.getWidth()) + " " + juce::String (area.getHeight()) + " " + rgb +
           " " + juce::String (tolerance) + " " + juce::String (count);
}

/** The script line that waits until the area shows the colour on `count` pixels (by default
    90 % of them). */
inline juce::String waitForColour (juce::Rectangle<int> area, const char* rgb, int tolerance,
                                   int count = -1)
{
    if (count < 0)
        count = area.getWidth() * area.getHeight() * 9 / 10;
    return "until" + areaCondition (area, rgb, tolerance, count) + "\n";
}

/** The script line that waits until the veil over a new editor at its default size has cleared:
    the band caption "SUB" shows its light grey. Input goes to an editor that shows itself. */
inline juce::String waitForTheVeilToClear()
{
    return waitForColour ({235, 68, 60, 20}, "E8E8E8", 4, 20);
}

/** Each channel within tolerance of the expected grey. */
inline void expectGrey (juce::Colour colour, int grey, int tolerance, const char* what)
{
    EXPECT_NEAR (colour.getRed(), grey, tolerance) << what;
    EXPECT_NEAR (colour.getGreen(), grey, tolerance) << what;
    EXPECT_NEAR (colour.getBlue(), grey, tolerance) << what;
}

/** The mean colour of an area. */
inline juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    double r = 0, g = 0, b = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    const double n = (double)area.getWidth() * area.getHeight();
    return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
}

/** The largest of the three channels' differences. */
inline int largestChannelDifference (juce::Colour a, juce::Colour b)
{
    return std::max ({std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                      std::abs (a.getBlue() - b.getBlue())});
}

/** The sum of the three channels' differences. */
inline int summedChannelDifference (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
           std::abs (a.getBlue() - b.getBlue());
}

/** Pixels of an area whose channels differ by more than `moreThan` in sum between two pictures. */
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                            int moreThan)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += summedChannelDifference (a.getPixelAt (x, y), b.getPixelAt (x, y)) > moreThan ? 1
                                                                                              : 0;
    return n;
}
