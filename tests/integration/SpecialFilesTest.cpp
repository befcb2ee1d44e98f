// The built deliverables meet special files where a data file is expected: a FIFO as "INIT.txt",
// a FIFO as the update document "QORV Quellar_UPDATE_150.txt", and "INIT.txt" linked to
// /dev/zero. Each is handled as a file that does not decode: the harness loads the plug-in in a
// process of its own, which must render and end within its time, and nothing in the data folders
// changes. And links that lead back into the Presets folder, which the editor lists, some
// spelled with ".." after a link or with names that start with "~": the editor opens and closes
// within its time.

#include "HarnessRuns.h"
#include "HostKit.h"
#include "PrivateDisplay.h"
#include "support/SpecialFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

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

/** Links into and around the Presets folder, as entries for `specialfiles::makeEntry`. */
struct LinkLayout
{
    const char* name;
    std::vector<juce::String> entries;
};

void PrintTo (const LinkLayout& layout, std::ostream* os)
{
    *os << layout.name;
}

const LinkLayout linkLayouts[] = {
    // Two links to the Presets folder itself, a shared folder linked in that links back by the
    // absolute path, and a relative link back from a category.
    {"Back",
     {"Keys/", "{home}/Shared/", "a -> .", "b -> .", "Shared -> {home}/Shared",
      "{home}/Shared/back -> {presets}", "Keys/up -> .."}},
    // Back to the Presets folder, spelled with ".." after a link.
    {"DotDotAfterALink", {"e/f/", "d -> e/f", "l1 -> d/../..", "l2 -> d/../.."}},
    // A folder named "~" that links back up, and two links to it.
    {"FolderNamedTilde", {"~/", "~/up -> ..", "t1 -> ~", "t2 -> ~"}},
};

using LinkCase = std::tuple<Format, LinkLayout>;

std::string linkCaseName (const testing::TestParamInfo<LinkCase>& info)
{
    return harnessruns::formatName (std::get<0> (info.param)) + std::get<1> (info.param).name;
}

class PresetLinkCycles : public testing::TestWithParam<LinkCase>
{
};

TEST_P (PresetLinkCycles, LeaveTheEditorOpening)
{
    if (const auto* why = specialfiles::whyNone())
        GTEST_SKIP() << why;
#if ! defined(_WIN32)
    PrivateDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;
    const auto presets =
        home.appData().getChildFile ("QORV").getChildFile ("QORV Quellar").getChildFile ("Presets");
    ASSERT_TRUE (presets.createDirectory());
    for (const auto& entry : std::get<1> (GetParam()).entries)
        ASSERT_TRUE (specialfiles::makeEntry (presets, home.path(), entry)) << entry;

    harnessruns::Run run;
    {
        const PrivateDisplay::ScopedDisplay use (display.name);
        run = harnessruns::run ({QUELLAR_HOST_PATH, "editor", "--plugin",
                                 harnessruns::pluginPath (std::get<0> (GetParam())), "--no-audio",
                                 "--seconds", "0.2"},
                                patienceMs);
    }
    ASSERT_TRUE (run.finished) << run.output;
    EXPECT_EQ (run.exitCode, 0u) << run.output;
    EXPECT_TRUE (run.output.contains ("editor closed: ")) << run.output;
#endif
}

INSTANTIATE_TEST_SUITE_P (Deliverables, PresetLinkCycles,
                          testing::Combine (testing::Values (Format::vst3, Format::vst2),
                                            testing::ValuesIn (linkLayouts)),
                          linkCaseName);
} // namespace special_files_test
