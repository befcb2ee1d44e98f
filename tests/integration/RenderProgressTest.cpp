#include "HostKit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace render_progress_test
{
TEST (RenderProgress, RedrawsOneLineOnATerminalAndWritesALinePerStepElsewhere)
{
    EXPECT_EQ (hostkit::progressText (0.0, true), "\rrendering 0%");
    EXPECT_EQ (hostkit::progressText (0.5, true), "\rrendering 50%");
    EXPECT_EQ (hostkit::progressText (1.0, false), "rendering 100%\n");
    EXPECT_EQ (hostkit::progressText (0.104, false), "rendering 10%\n");
}

// Through a pipe, as CI logs it: every step on a line of its own, no carriage returns.
TEST (RenderProgress, ThroughAPipeEveryStepIsALine)
{
    TempHome home;
    const auto out = home.path().getChildFile ("out.wav");
    juce::ChildProcess host;
    ASSERT_TRUE (host.start (juce::StringArray{QUELLAR_HOST_PATH, "render", "--seconds", "2",
                                               "--out", out.getFullPathName()}));
    // Windows programs end their lines with "\r\n" in text output: those are plain line ends.
    const auto output = host.readAllProcessOutput().replace ("\r\n", "\n");
    ASSERT_EQ (host.getExitCode(), 0u) << output;
    EXPECT_FALSE (output.containsChar ('\r')) << output;

    juce::StringArray steps;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("rendering"))
        {
            EXPECT_TRUE (line.matchesWildcard ("rendering *%", false)) << line;
            steps.add (line);
        }
    ASSERT_GE (steps.size(), 2) << output;
    EXPECT_EQ (steps[steps.size() - 1], "rendering 100%");
}
} // namespace render_progress_test
