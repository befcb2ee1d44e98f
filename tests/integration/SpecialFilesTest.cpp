// The built deliverables meet special files where a data file is expected: a FIFO as "INIT.txt",
// a FIFO as the update document "QORV Quellar_UPDATE_150.txt", and "INIT.txt" linked to
// /dev/zero. Each is handled as a file that does not decode: the harness loads the plug-in in a
// process of its own, which must render and end within its time, and nothing in the data folders
// changes.

#include "HarnessRuns.h"
#include "HostKit.h"
#include "support/SpecialFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace special_files_test
{
namespace
{
using harnessruns::Format;

enum class Special
{
    fifoInit,
    fifoUpdate,
    initLinkedToDevZero
};

struct Case
{
    Format format;
    Special special;
};

/** Long enough for a loaded machine to start the harness and render a second; a plug-in that
    waits on a FIFO never gets there. */
constexpr int patienceMs = 120000;

/** A reader that would read /dev/zero to its end runs into this address-space limit (the
    harness rendering with the plug-in needs well under a quarter of it) and fails, instead of
    taking the memory of every other process on the machine. */
constexpr const char* addressSpaceLimitKb = "2000000";

/** Names (with their kind) of everything below `folder`, sorted. */
juce::StringArray contentsOf (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
        names.add (f.getRelativePathFrom (folder) + (f.isDirectory() ? "/" : "") +
                   (f.isSymbolicLink() ? " -> " + f.getLinkedTarget().getFullPathName() : ""));
    names.sort (false);
    return names;
}

std::string caseName (const testing::TestParamInfo<Case>& info)
{
    static const char* const specials[] = {"FifoInit", "FifoUpdate", "InitLinkedToDevZero"};
    return harnessruns::formatName (info.param.format) +
           specials[(int)info.param.special];
}
} // namespace

class SpecialFiles : public testing::TestWithParam<Case>
{
protected:
    TempHome home;
    juce::File product = home.appData().getChildFile ("QORV").getChildFile ("QORV Quellar");
};

TEST_P (SpecialFiles, LeaveThePluginRunningAndRendering)
{
    if (const auto* why = specialfiles::whyNone())
        GTEST_SKIP() << why;
#if ! defined(_WIN32)
    // The Presets folder exists, so no INIT preset is written in the special file's place.
    const auto presets = product.getChildFile ("Presets");
    const auto updates = product.getChildFile ("Updates");
    ASSERT_TRUE (presets.createDirectory());
    ASSERT_TRUE (updates.createDirectory());

    juce::File special;
    switch (GetParam().special)
    {
    case Special::fifoInit:
        special = presets.getChildFile ("INIT.txt");
        ASSERT_TRUE (specialfiles::makeFifo (special));
        break;
    case Special::fifoUpdate:
        special = updates.getChildFile ("QORV Quellar_UPDATE_150.txt");
        ASSERT_TRUE (specialfiles::makeFifo (special));
        break;
    case Special::initLinkedToDevZero:
        special = presets.getChildFile ("INIT.txt");
        ASSERT_TRUE (specialfiles::makeLink (special, "/dev/zero"));
        break;
    }
    const auto presetsBefore = contentsOf (presets);
    const auto updatesBefore = contentsOf (updates);

    const auto out = home.path().getChildFile ("out.wav");
    const auto run = harnessruns::run (
        {"/bin/sh", "-c",
         juce::String ("ulimit -v ") + addressSpaceLimitKb + " && exec \"$0\" \"$@\"",
         QUELLAR_HOST_PATH, "render", "--plugin", harnessruns::pluginPath (GetParam().format), "--seconds", "1",
         "--out", out.getFullPathName(), "--quiet"},
        patienceMs);
    ASSERT_TRUE (run.finished) << run.output;
    ASSERT_EQ (run.exitCode, 0u) << run.output;

    ASSERT_NO_FATAL_FAILURE (harnessruns::expectRenderedFile (out));

    EXPECT_EQ (contentsOf (presets), presetsBefore);
    EXPECT_EQ (contentsOf (updates), updatesBefore);
    if (GetParam().special == Special::initLinkedToDevZero)
    {
        EXPECT_EQ (special.getLinkedTarget(), juce::File ("/dev/zero"));
    }
    else
    {
        EXPECT_TRUE (specialfiles::isFifo (special));
    }
#endif
}

INSTANTIATE_TEST_SUITE_P (Deliverables, SpecialFiles,
                          testing::Values (Case{Format::vst3, Special::fifoInit},
                                           Case{Format::vst3, Special::fifoUpdate},
                                           Case{Format::vst3, Special::initLinkedToDevZero},
                                           Case{Format::vst2, Special::fifoInit},
                                           Case{Format::vst2, Special::fifoUpdate},
                                           Case{Format::vst2, Special::initLinkedToDevZero}),
                          caseName);
} // namespace special_files_test
