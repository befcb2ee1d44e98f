#include "EditorScreens.h"
#include "HarnessRuns.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <iostream>
#include <iterator>

namespace editor_boxes_test
{
// The boxes the editor opens (a question, a message, the preset menu) are windows of their own on
// the desktop. A host closes the editor when the musician closes its window, and closes it and
// releases the plug-in when the plug-in is removed or the project closed, whatever box is open:
// the box goes with its editor, a question counting as Cancel, and nothing is left to answer into
// an editor or a plug-in that is gone. The harness opens the editor at the corner of a screen of
// the reference size (1920 x 1040); a question or message box shows on the screen, centred below
// the editor, and the preset menu opens under the preset name.

namespace
{
using harnessruns::Format;


/** GATE INVERT (host parameter 16) switched on: the preset shows as "* INIT *", so that a save
    over INIT would change its file. */
const char* const gateInvertOn = "move 1404 119\npress\nuntil param 16 = 1\nrelease\n";

/** A box the editor opens: the script lines that open it in an editor that shows itself, the
    area it shows in and its ground, which shows on at least `shownPixels` of the area while the
    box is open and on fewer than `gonePixels` once it has gone. */
struct BoxKind
{
    const char* name;
    const char* open;
    juce::Rectangle<int> area;
    const char* ground;
    int tolerance;
    int shownPixels, gonePixels;
};

/** A question or message box is looked for on the whole screen: JUCE centres it there, but after
    a VST3 instance was released and another loaded it has been seen at the screen's corner. Its
    ground covers more than 70,000 pixels, and still about 40,000 on a question that a busy
    machine laid out without its buttons; the editor's knobs are edged in nearly that colour on
    about 1,000. */
const juce::Rectangle<int> screenArea (0, 0, 1920, 1040);

const BoxKind boxKinds[] = {
    // "+" opens the name entry with the preset's name selected (on blue); Return saves under
    // it: "Replace Preset ? INIT already exists.", OK and Cancel.
    {"question", "move 602 25\npress\nrelease\nuntil area 300 14 40 22 0000FF 0 100\nkey Return\n",
     screenArea, "263238", 3, 20000, 10000},
    // The next arrow steps from INIT onto Broken, which does not load: "Failed to Load..." with
    // "Could not load Preset...(error 4)" and OK.
    {"message", "move 335 25\npress\nrelease\n", screenArea, "263238", 3, 20000, 10000},
    // The preset menu, opened on the name: its ground fills the area, the editor there shows
    // colours outside the tolerance.
    {"menu", "move 448 25\npress\nrelease\n", {615, 75, 50, 20}, "0C0C0C", 2, 900, 100},
};

/** The script line that waits until the box shows (`gone` false) or has gone. */
juce::String waitForBox (const BoxKind& box, bool gone)
{
    const auto& a = box.area;
    return "until area " + juce::String (a.getX()) + " " + juce::String (a.getY()) + " " +
           juce::String (a.getWidth()) + " " + juce::String (a.getHeight()) +
           (gone ? " not " : " ") + box.ground + " " + juce::String (box.tolerance) + " " +
           juce::String (gone ? box.gonePixels : box.shownPixels) + "\n";
}

/** Lines of `output` that contain `text`. */
int linesWith (const juce::String& output, const char* text)
{
    int n = 0;
    for (const auto& line : juce::StringArray::fromLines (output))
        n += line.contains (text) ? 1 : 0;
    return n;
}

/** The editor of one format on a display of its own, in a fresh data folder that holds the INIT
    preset of the first start and, listed after it, a preset that does not load. */
class EditorBoxes : public testing::TestWithParam<Format>
{
protected:
    PrivateDisplay display;
    TempHome home;
    screentest::KeptScreenshots kept;
    juce::File presets;
    juce::MemoryBlock initBefore;

    /** How many boxes of each kind a run opens and sees go. */
    static constexpr int cycles = 3;

    void SetUp() override
    {
        if (! display.isReady())
            GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
        {
            // The first start writes INIT.
            juce::String error;
            const auto plugin = hostkit::loadPlugin (
                juce::File (harnessruns::pluginPath (GetParam())), 48000.0, 512, error);
            ASSERT_NE (plugin, nullptr) << error;
        }
        presets = home.appData()
                      .getChildFile ("QORV")
                      .getChildFile ("QORV Quellar")
                      .getChildFile ("Presets");
        ASSERT_TRUE (presets.getChildFile ("INIT.txt").loadFileAsData (initBefore));
        ASSERT_GT (initBefore.getSize(), 0u);
        // Its packed data is cut short: error 4.
        ASSERT_TRUE (presets.getChildFile ("Broken.txt")
                         .replaceWithText ("QORV Quellar_PRESET:UEsDBAoAAAgIAN1N:ENDBroken"));
    }

    /** Each kind of box opened `cycles` times, each time shown, pictured the first time, then
        `step` (a script action that closes the editor) and the box gone; every editor the script
        meets has GATE INVERT switched on, so that every question is asked over an edit; then
        `end`. */
    static juce::String cyclesScript (const char* step, bool newInstanceEachStep,
                                      const juce::String& end)
    {
        juce::String script = waitForTheVeilToClear() + gateInvertOn;
        for (int cycle = 0; cycle < cycles; ++cycle)
            for (const auto& box : boxKinds)
            {
                script << box.open << waitForBox (box, false);
                if (cycle == 0)
                    script << "SHOT " << box.name << ".png\n";
                script << step << "\n" << waitForBox (box, true) << waitForTheVeilToClear();
                if (newInstanceEachStep)
                    script << gateInvertOn;
            }
        return script + end;
    }

    /** Runs the harness's editor on the format's deliverable with `script` ("SHOT name" writes a
        screenshot of that name into the home folder) and a screenshot "end.png" of the screen as
        the script left it. A shell in between prints the harness's exit status and ends with it,
        so that a crash reads as a status above 128: JUCE reads a process that a signal ended as
        exit code 0. The time limit bounds a hang only: it allows every step more than the
        harness waits for any one. */
    harnessruns::Run runScript (const juce::String& script)
    {
        const auto file = home.path().getChildFile ("script.txt");
        EXPECT_TRUE (file.replaceWithText (
            script.replace ("SHOT ", "shot " + home.path().getFullPathName() + "/")));
        const int steps = cycles * (int)std::size (boxKinds);
        harnessruns::Run run;
        {
            const PrivateDisplay::ScopedDisplay use (display.name);
            run = harnessruns::run (
                {"/bin/sh", "-c",
                 "\"$0\" \"$@\"; status=$?; echo \"harness exit status $status\"; exit $status",
                 QUELLAR_HOST_PATH, "editor", "--plugin", harnessruns::pluginPath (GetParam()),
                 "--script", file.getFullPathName(), "--seconds", "0.2", "--shot",
                 home.path().getChildFile ("end.png").getFullPathName()},
                harnessruns::editorRunTimeoutMs + steps * 30000);
        }
        for (const auto& box : boxKinds)
            kept.keep (home.path().getChildFile (juce::String (box.name) + ".png"),
                       juce::String (box.name) + ".png");
        kept.keep (home.path().getChildFile ("end.png"), "end.png");
        return run;
    }

    /** The run ended by itself with status 0 after every step of the script, `releases` of them
        releases of the plug-in, each editor closed; the question was never answered with OK:
        INIT is as the first start wrote it and no preset file was added. What the harness
        printed follows a failure. */
    void expectCleanRun (const harnessruns::Run& run, int releases) const
    {
        const int editors = cycles * (int)std::size (boxKinds) + 1;
        EXPECT_TRUE (run.finished);
        EXPECT_EQ (run.exitCode, 0u) << "the harness failed or crashed";
        EXPECT_TRUE (run.output.contains ("harness exit status 0"));
        EXPECT_EQ (linesWith (run.output, "editor opened: "), editors);
        EXPECT_EQ (linesWith (run.output, "editor closed: "), editors);
        EXPECT_EQ (linesWith (run.output, "plug-in released"), releases);

        juce::MemoryBlock initAfter;
        EXPECT_TRUE (presets.getChildFile ("INIT.txt").loadFileAsData (initAfter));
        EXPECT_TRUE (initAfter == initBefore) << "INIT was overwritten";
        juce::StringArray names;
        for (const auto& f : presets.findChildFiles (juce::File::findFilesAndDirectories, true))
            names.add (f.getRelativePathFrom (presets));
        names.sort (false);
        EXPECT_EQ (names.joinIntoString (", "), "Broken.txt, INIT.txt");
        if (HasFailure())
            std::cout << "the harness printed:\n" << run.output << std::flush;
    }
};

std::string nameOf (const testing::TestParamInfo<Format>& info)
{
    return harnessruns::formatName (info.param);
}

TEST_P (EditorBoxes, AnOpenBoxGoesWhenTheHostReleasesThePlugIn)
{
    // Each release closes the editor and deletes the instance, then loads a new instance and
    // opens its editor; the next box is opened there.
    expectCleanRun (runScript (cyclesScript ("release-plugin", true, {})),
                    cycles * (int)std::size (boxKinds));
}

TEST_P (EditorBoxes, AnOpenBoxGoesWhenTheHostClosesItsEditor)
{
    // The same instance throughout: each editor after the first is opened when the one before
    // is closed. The last one still takes input: GATE INVERT goes off again.
    expectCleanRun (runScript (cyclesScript (
                        "reopen", false, "move 1404 119\npress\nuntil param 16 = 0\nrelease\n")),
                    0);
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorBoxes, testing::Values (Format::vst3, Format::vst2),
                          nameOf);
} // namespace
} // namespace editor_boxes_test
