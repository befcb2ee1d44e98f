#include "TestPlatform.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace bench_command_test
{
// `quellar-host bench` puts our plug-in beside LSP's Multiband Gate Stereo x8, hosted as LV2
// with all eight bands on. Only what the command reports is checked here, never how fast anything
// runs.

namespace
{
const juce::File lspLv2Bundle ("/usr/lib/lv2/lsp-plugins.lv2");

struct BenchRun
{
    juce::String output; // standard output and error
    juce::uint32 exitCode = 255;
};

BenchRun runBench (const juce::StringArray& extra)
{
    juce::StringArray args{QUELLAR_HOST_PATH, "bench", "--seconds", "0.5"};
    args.addArray (extra);
    juce::ChildProcess host;
    if (! host.start (args))
        return {"the harness did not start", 255};
    BenchRun run;
    run.output = host.readAllProcessOutput();
    // The output ends before the process does; its exit code is there only once it has ended.
    if (! host.waitForProcessToFinish (60000))
        return {run.output + "\nthe harness did not end", 255};
    run.exitCode = host.getExitCode();
    return run;
}
} // namespace

TEST (BenchCommand, ReportsBothPlugInsAndTheRatioAtBothBlockSizes)
{
    if (const char* why = testplatform::whyNoLinuxThirdParty())
        GTEST_SKIP() << why;
    if (! lspLv2Bundle.isDirectory())
        GTEST_SKIP() << "lsp-plugins-lv2 is not installed";

    TempHome home;
    const auto run = runBench ({});
    ASSERT_EQ (run.exitCode, 0u) << run.output;
    // Every setting found its parameter, LSP's band switches included.
    EXPECT_FALSE (run.output.contains ("no parameter")) << run.output;

    for (const char* block : {"block 512: ", "block 64: "})
    {
        juce::String line;
        for (const auto& l : juce::StringArray::fromLines (run.output))
            if (l.startsWith (block))
                line = l;
        ASSERT_TRUE (line.isNotEmpty()) << block << "\n" << run.output;
        ASSERT_TRUE (line.contains ("LSP Multiband Gate Stereo x8 (LV2)")) << line;
        EXPECT_GT (line.fromFirstOccurrenceOf ("Quellar ", false, false).getDoubleValue(), 0.0)
            << line;
        EXPECT_GT (line.fromFirstOccurrenceOf ("(LV2) ", false, false).getDoubleValue(), 0.0)
            << line;
        EXPECT_GT (line.fromFirstOccurrenceOf ("ratio ", false, false).getDoubleValue(), 0.0)
            << line;
    }
}

TEST (BenchCommand, APlugInThatDoesNotLoadFailsTheCommand)
{
    TempHome home;
    const auto run =
        runBench ({"--plugin", home.path().getChildFile ("missing.vst3").getFullPathName()});
    EXPECT_NE (run.exitCode, 0u) << run.output;
    EXPECT_TRUE (run.output.contains ("no such plug-in")) << run.output;
}
} // namespace bench_command_test
