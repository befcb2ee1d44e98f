// The two third-party conformance checkers, run on the built VST3 as CI runs them: the format
// owner's validator with its extensive tests, and pluginval at its highest strictness. Then a real
// DAW, Ardour 7 without a display, saving a session with the plug-in and loading it again. The
// tools live beside the repository (../shared/tools) and are not part of a user's own clone.

#include "TestPlatform.h"
#include "support/TempHome.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace validators_test
{
namespace
{
const juce::File validators{QUELLAR_VALIDATORS_DIR};
const juce::File vst3Bundle{QUELLAR_VST3_PATH};
const juce::File vst2Library{QUELLAR_VST2_PATH};

/** What a checker printed and how it ended. */
struct ToolRun
{
    bool finished = false;
    int exitCode = -1;
    juce::String output;

    /** The last line of the output that contains `text`, or an empty string. */
    juce::String lastLineWith (const juce::String& text) const
    {
        juce::StringArray lines;
        lines.addLines (output);
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].contains (text))
                return lines[i].trim();
        return {};
    }

    juce::String tail (int count) const
    {
        juce::StringArray lines;
        lines.addLines (output);
        lines.removeEmptyStrings();
        lines.removeRange (0, juce::jmax (0, lines.size() - count));
        return lines.joinIntoString ("\n");
    }
};

/** Runs a tool with HOME pointing at a fresh empty folder of its own (the plug-in writes its
    data folders there); the rest of the environment (DISPLAY) is passed on. Stops it after
    `timeoutMs`. */
ToolRun runWithOwnHome (const juce::File& tool, const juce::StringArray& arguments, int timeoutMs)
{
    TempHome home;
    juce::StringArray command{"/usr/bin/env", "HOME=" + home.path().getFullPathName(),
                              tool.getFullPathName()};
    command.addArray (arguments);

    ToolRun run;
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        run.output = "could not start " + tool.getFullPathName();
        return run;
    }

    // Read as it comes, so a chatty tool never stalls on a full pipe.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    char chunk[4096];
    for (;;)
    {
        const int n = process.readProcessOutput (chunk, sizeof (chunk));
        if (n > 0)
        {
            run.output += juce::String::fromUTF8 (chunk, n);
            continue;
        }
        if (! process.isRunning())
            break;
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            process.kill();
            run.output += "\n(stopped after " + juce::String (timeoutMs / 1000) + " s)";
            return run;
        }
        juce::Thread::sleep (10);
    }

    run.finished = true;
    run.exitCode = (int)process.getExitCode();
    return run;
}

/** The checker's path, or an empty File with the reason the test is skipped. */
juce::File checker (const char* name, juce::String& whyNot)
{
    if (const char* why = testplatform::whyNoLinuxThirdParty())
    {
        whyNot = why;
        return {};
    }
    if (! validators.isDirectory())
    {
        whyNot = "the third-party validators are not here (" + validators.getFullPathName() +
                 " is absent, as in a user's own clone): conformance checks skipped";
        return {};
    }
    const auto tool = validators.getChildFile (name);
    if (! tool.existsAsFile())
        whyNot = juce::String (name) + " is missing from " + validators.getFullPathName() +
                 ": conformance check skipped";
    return tool.existsAsFile() ? tool : juce::File();
}
} // namespace

TEST (Conformance, Vst3ValidatorPassesEveryExtensiveTest)
{
    juce::String whyNot;
    const auto tool = checker ("vst3-validator", whyNot);
    if (tool == juce::File())
        GTEST_SKIP() << whyNot;
    ASSERT_TRUE (vst3Bundle.isDirectory()) << vst3Bundle.getFullPathName();

    const auto run = runWithOwnHome (tool, {"-e", vst3Bundle.getFullPathName()}, 600000);
    const auto result = run.lastLineWith ("Result:");
    std::cout << "vst3-validator: " << result << std::endl;

    ASSERT_TRUE (run.finished) << run.tail (20);
    // "Result: N tests passed, M tests failed"; the failing checks print "ERROR:".
    EXPECT_TRUE (result.endsWith (" 0 tests failed")) << result << "\n"
                                                      << run.lastLineWith ("ERROR");
    EXPECT_FALSE (result.contains (" 0 tests passed")) << result;
    EXPECT_EQ (run.exitCode, 0) << run.tail (20);
}

TEST (Conformance, PluginvalPassesAtStrictnessTen)
{
    juce::String whyNot;
    const auto tool = checker ("pluginval", whyNot);
    if (tool == juce::File())
        GTEST_SKIP() << whyNot;
    ASSERT_TRUE (vst3Bundle.isDirectory()) << vst3Bundle.getFullPathName();
    // Its editor tests open windows; scripts/test.sh provides a virtual display.
    const char* display = std::getenv ("DISPLAY");
    ASSERT_TRUE (display != nullptr && *display != 0)
        << "pluginval needs a display: run scripts/test.sh, or start Xvfb and set DISPLAY";

    const auto run = runWithOwnHome (
        tool, {"--strictness-level", "10", "--validate", vst3Bundle.getFullPathName()}, 900000);
    std::cout << "pluginval: exit code " << run.exitCode << ", "
              << run.lastLineWith ("Random seed:") << ", last line: " << run.tail (1) << std::endl;

    ASSERT_TRUE (run.finished) << run.tail (20);
    // Failing checks are marked with "!!!"; the seed above replays the run.
    EXPECT_EQ (run.lastLineWith ("!!!"), "");
    EXPECT_TRUE (run.output.contains ("Completed tests in pluginval / Fuzz parameters"))
        << run.tail (20);
    EXPECT_EQ (run.exitCode, 0) << run.tail (40);
}

//==================================================================================================
namespace
{
struct SessionCase
{
    const char* name;
    bool vst3;
    const char* threshold; // the value every band threshold is set to before the save
    const char* delay;     // seconds the session runs before the save (empty: at once)
};

class ArdourSession : public testing::TestWithParam<SessionCase>
{
};
} // namespace

TEST_P (ArdourSession, SavedSessionBringsEveryBandThresholdBack)
{
    if (const char* why = testplatform::whyNoLinuxThirdParty())
        GTEST_SKIP() << why;
    const auto script = validators.getSiblingFile ("ardour").getChildFile ("state-roundtrip.sh");
    if (! script.existsAsFile())
        GTEST_SKIP() << script.getFullPathName() << " is absent: session round trip skipped";
    if (! juce::File ("/usr/bin/ardour7-lua").existsAsFile())
        GTEST_SKIP() << "Ardour 7 is not installed (apt-get install ardour): round trip skipped";

    const auto& c = GetParam();
    juce::StringArray arguments{script.getFullPathName(),
                                (c.vst3 ? vst3Bundle : vst2Library).getFullPathName(),
                                c.vst3 ? "VST3" : "LXVST", c.threshold};
    if (*c.delay != 0)
        arguments.add (c.delay);
    const auto run = runWithOwnHome (juce::File ("/bin/bash"), arguments, 300000);

    ASSERT_TRUE (run.finished) << run.tail (20);
    EXPECT_EQ (run.exitCode, 0) << run.tail (30);
    EXPECT_TRUE (run.lastLineWith ("ok:").isNotEmpty()) << run.tail (30);
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourSession,
                          testing::Values (SessionCase{"Vst3AtOnce", true, "0.3", ""},
                                           SessionCase{"Vst3AfterPlaying", true, "0.7", "2"},
                                           SessionCase{"Vst2AtOnce", false, "0.3", ""},
                                           SessionCase{"Vst2AfterPlaying", false, "0.7", "2"}),
                          [] (const testing::TestParamInfo<SessionCase>& info)
                          { return std::string (info.param.name); });
} // namespace validators_test
