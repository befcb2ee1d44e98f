// Instances of the built deliverables started at the same moment in processes of their own, as
// hosts that run every plug-in in a process of its own do when a project opens: every one starts
// with the user's INIT preset, and the Presets folder is left as it was, a file named like the
// preset's chunk included.

#include "HarnessRuns.h"
#include "support/HostileXml.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace parallel_start_test
{
namespace
{
/** Long enough for a loaded machine to start a few harnesses at once. */
constexpr int patienceMs = 120000;

constexpr int processCount = 6;

/** The INIT preset with the eight thresholds at 30 %, where a new instance has them at 0. */
std::string initPreset()
{
    std::string data;
    for (const int pr : {15, 13, 11, 9, 7, 5, 3, 1})
        data += "<PR" + std::to_string (pr) + " HS=\"0\" PA=\"30000\"/>";
    return "<PRESET><Preset_Data SHO=\"1\">" + data + "</Preset_Data></PRESET>";
}

/** The value, as number and text, the harness's `info` output shows for parameter `index`. */
juce::String shownValue (const juce::String& output, int index)
{
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("param " + juce::String (index) + ": \""))
            return line.fromLastOccurrenceOf ("\" = ", false, false);
    return {};
}

/** Names and contents of everything below `folder`, sorted, a line each. */
juce::String contentsOf (const juce::File& folder)
{
    juce::StringArray entries;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
        entries.add (f.getRelativePathFrom (folder) + ": " + f.loadFileAsString());
    entries.sort (false);
    return entries.joinIntoString ("\n");
}
} // namespace

TEST (ParallelStart, EveryInstanceStartsWithTheInitPreset)
{
    TempHome home;
    const auto presets =
        home.appData().getChildFile ("QORV").getChildFile ("QORV Quellar").getChildFile ("Presets");
    ASSERT_TRUE (presets.createDirectory());
    ASSERT_TRUE (presets.getChildFile ("INIT.txt")
                     .replaceWithText (hostilexml::initPresetTextOf (initPreset())));
    // Where the preset's chunk would land if reading it took a file: another instance's, say.
    ASSERT_TRUE (presets.getChildFile ("INIT.xml").replaceWithText ("not the plug-in's"));
    const auto before = contentsOf (presets);

    std::vector<std::unique_ptr<juce::ChildProcess>> processes;
    for (int i = 0; i < processCount; ++i)
    {
        const auto format = i % 2 == 0 ? harnessruns::Format::vst3 : harnessruns::Format::vst2;
        processes.push_back (std::make_unique<juce::ChildProcess>());
        ASSERT_TRUE (processes.back()->start (juce::StringArray{
            QUELLAR_HOST_PATH, "info", "--plugin", harnessruns::pluginPath (format)}));
    }

    for (int i = 0; i < processCount; ++i)
    {
        auto& process = *processes[(size_t)i];
        // The harness prints a few dozen lines: its pipe never fills before it ends.
        if (! process.waitForProcessToFinish (patienceMs))
        {
            (void)process.kill();
            ADD_FAILURE() << "instance " << i << " still running after " << patienceMs << " ms";
            continue;
        }
        const auto output = process.readAllProcessOutput();
        EXPECT_EQ (process.getExitCode(), 0u) << output;
        for (int threshold = 0; threshold < 16; threshold += 2)
            EXPECT_EQ (shownValue (output, threshold), "0.3 \"30.00\"")
                << "instance " << i << ", parameter " << threshold << "\n"
                << output;
    }

    EXPECT_EQ (contentsOf (presets), before);
}
} // namespace parallel_start_test
