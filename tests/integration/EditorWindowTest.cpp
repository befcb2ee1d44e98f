#include "EffectUpdateDocument.h"
#include "HarnessRuns.h"
#include "PrivateDisplay.h"
#include "support/TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace editor_window_test
{
// The product's editor opened by the harness in a window on the X display, as a DAW opens it. The
// figures hold for the reference screen, 1920 x 1040 with no task bar (scripts/test.sh makes it).

namespace
{
struct Opened
{
    int width = 0, height = 0;
};

bool referenceScreen()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return false;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr && display->userArea.getHeight() == 1040 &&
           juce::Desktop::getInstance().getDisplays().displays.size() == 1;
}

Opened openEditor (const char* plugin, const TempHome& home, const juce::String& script = {})
{
    juce::StringArray command{QUELLAR_HOST_PATH, "editor", "--plugin", plugin, "--seconds", "0.2"};
    if (script.isNotEmpty())
    {
        const auto file = home.path().getChildFile ("script.txt");
        file.replaceWithText (script);
        command.addArray ({"--script", file.getFullPathName()});
    }
    Opened opened;
    // A hang is a failure with what the harness printed, not a test that never ends.
    const auto run = harnessruns::run (command, harnessruns::editorRunTimeoutMs);
    const auto& output = run.output;
    EXPECT_TRUE (run.finished) << output;
    EXPECT_EQ (run.exitCode, 0u) << output;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("editor closed: "))
        {
            const auto size = line.fromFirstOccurrenceOf (": ", false, false);
            opened.width = size.upToFirstOccurrenceOf (" x ", false, false).getIntValue();
            opened.height = size.fromFirstOccurrenceOf (" x ", false, false).getIntValue();
        }
    EXPECT_GT (opened.width, 0) << "the harness reported no size:\n" << output;
    return opened;
}

juce::File heightFile (const TempHome& home)
{
    return home.appData().getChildFile ("QORV/QORV Quellar/Preferences/last_resized_H.txt");
}

bool underWine()
{
#if defined(_WIN32)
    return juce::WindowsRegistry::keyExists ("HKEY_CURRENT_USER\\Software\\Wine");
#else
    return false;
#endif
}

/** While it lives, and when `on`, the programs this process starts under Wine run with Wine's
    heap checks (WINEDEBUG=warn+heap): a freed block is filled and kept from reuse for a while, and
    a block freed twice is refused with a warning. Wine's other messages stay off. */
class WineHeapChecks
{
public:
    explicit WineHeapChecks (bool on)
    {
#if defined(_WIN32)
        if (! on)
            return;
        // The C runtime's _putenv_s sets the process's environment, which a started program gets.
        if (const char* value = std::getenv ("WINEDEBUG"))
            previous = value;
        changed = _putenv_s ("WINEDEBUG", "-all,warn+heap") == 0;
#else
        juce::ignoreUnused (on);
#endif
    }

    ~WineHeapChecks()
    {
#if defined(_WIN32)
        if (changed)
            (void)_putenv_s ("WINEDEBUG", previous.c_str()); // an empty value removes it
#endif
    }

    WineHeapChecks (const WineHeapChecks&) = delete;
    WineHeapChecks& operator= (const WineHeapChecks&) = delete;

private:
    bool changed = false;
    std::string previous;
};

/** Whether an `editors` run of the harness shows the hang Wine 8's X11 driver can fall into
    when the host shows, moves or hides an editor's window while the editor's OpenGL child draws:
    the driver replaces the child's drawing surface under the render thread, whose next X request
    fails, and libX11 then leaves the host's thread and the render thread waiting for each other
    (both seen in hung processes). The harness's own waits never end then, so the run is stopped
    at its time limit, and the last thing it printed (Wine's messages aside) is the instance whose
    editor was opening ("instance N: ") or closing ("instance N: editor closed: ..."). A run that
    ended, whatever its exit, and one that printed a crash (the harness's report or Wine's) or an
    error of its own, are not this hang. */
bool stoppedInWinesEditorHang (const harnessruns::Run& run)
{
    if (run.finished || run.output.contains ("crash: ") ||
        run.output.contains ("wine: Unhandled") || run.output.contains ("error: "))
        return false;
    const auto printed = run.output.fromFirstOccurrenceOf ("it printed:\n", false, false);
    juce::String last;
    for (auto line : juce::StringArray::fromLines (printed))
    {
        // Wine's own messages ("0024:fixme:win:...") run to the end of a line and can start in
        // the middle of one of the harness's.
        for (const char* channel : {":fixme:", ":err:", ":warn:", ":trace:"})
            for (int at = line.indexOf (channel); at >= 0; at = line.indexOf (at + 1, channel))
                if (at >= 4 && line.substring (at - 4, at).containsOnly ("0123456789abcdef"))
                {
                    line = line.substring (0, at - 4);
                    break;
                }
        if (line.trim().isNotEmpty())
            last = line.trim();
    }
    if (! last.startsWith ("instance "))
        return false;
    const auto step = last.fromFirstOccurrenceOf (":", false, false).trim();
    return step.isEmpty() || step.startsWith ("editor closed: ");
}

class EditorWindow : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (! referenceScreen())
            GTEST_SKIP() << "needs the 1920 x 1040 reference screen";
    }

    bool isVst3() const { return juce::String (GetParam()).endsWith (".vst3"); }

    // JUCE's VST3 client re-derives one side from the other at the window's fixed ratio (3.87
    // for the built-in structure) when the host checks the size: the width may move by up to
    // that ratio rounded up, the height by one pixel.
    void expectSize (const Opened& opened, int width, int height) const
    {
        if (isVst3())
        {
            EXPECT_NEAR (opened.width, width, 4);
            EXPECT_NEAR (opened.height, height, 1);
        }
        else
        {
            EXPECT_EQ (opened.width, width);
            EXPECT_EQ (opened.height, height);
        }
    }
};

TEST_P (EditorWindow, BuiltInStructureOpensAtItsDefaultAndStoredHeights)
{
    TempHome home;
    // The height the editor opens at is none the user chose: it leaves the height file as it was,
    // also after its first ticks. The first session lasts until the opening veil, which its ticks
    // fade, has cleared from the preset bar's settings cog (the bar's last 51 columns, 51 rows
    // high). Under Wine the harness's screen waits never see the editor's pictures, so there the
    // session runs its usual length, as it did before the waits.
#if JUCE_WINDOWS
    const char* const firstSession = "";
#else
    const char* const firstSession = "until area 1463 0 51 51 a8a8a8 88 52\n";
#endif
    expectSize (openEditor (GetParam(), home, firstSession), 1514, 390);
    EXPECT_FALSE (heightFile (home).exists());

    heightFile (home).getParentDirectory().createDirectory();
    heightFile (home).replaceWithText ("300");
    expectSize (openEditor (GetParam(), home), 1162, 300);

    for (const char* text : {"29", "1001", "letters"})
    {
        heightFile (home).replaceWithText (text);
        expectSize (openEditor (GetParam(), home), 1514, 390);
    }

    heightFile (home).deleteFile();
    heightFile (home).createDirectory();
    expectSize (openEditor (GetParam(), home), 1514, 390);
}

INSTANTIATE_TEST_SUITE_P (Formats, EditorWindow,
                          testing::Values (QUELLAR_VST2_PATH, QUELLAR_VST3_PATH));

// Without a display the editor command says what it needs and fails as its other errors do,
// instead of dying in JUCE's window code. Windows always has its desktop.
TEST (EditorCommand, WithoutADisplaySaysItNeedsOneAndFails)
{
#if defined(_WIN32)
    GTEST_SKIP() << "a Windows program always has the desktop";
#else
    // Both verbs that open editors: one, and several instances' in turn.
    for (const char* verb : {"editor", "editors"})
        for (const char* plugin : {QUELLAR_VST3_PATH, QUELLAR_VST2_PATH})
        {
            SCOPED_TRACE (testing::Message() << verb << " " << plugin);
            TempHome home;
            const auto run = harnessruns::run ({"/usr/bin/env", "-u", "DISPLAY", QUELLAR_HOST_PATH,
                                                verb, "--plugin", plugin, "--no-audio"},
                                               60000);
            ASSERT_TRUE (run.finished) << run.output;
            EXPECT_EQ (run.exitCode, 1u) << run.output;
            EXPECT_TRUE (run.output.contains ("error: the editor needs a display")) << run.output;
            // Nothing is loaded or opened.
            EXPECT_FALSE (run.output.contains ("instance ") ||
                          run.output.contains ("editor opened"))
                << run.output;
        }
#endif
}

TEST (EditorWindowVst2, HeightsAboveTheFileRangeLeaveTheFileAlone)
{
    if (! referenceScreen())
        GTEST_SKIP() << "needs the 1920 x 1040 reference screen";
    TempHome home;
    // The file holds the height the editor opens at, which its first tick (before or after the
    // resize) leaves alone.
    heightFile (home).getParentDirectory().createDirectory();
    heightFile (home).replaceWithText ("390");
    const auto opened = openEditor (QUELLAR_VST2_PATH, home, "resize 1514 1200\n");
    EXPECT_EQ (opened.height, 1200);
    EXPECT_EQ (heightFile (home).loadFileAsString(), "390");
}

TEST_P (EditorWindow, AStructureWithAMainViewAspectOfSixAndAHalfSizesTheWindowByIt)
{
    // A structure whose editor settings name no main-view aspect takes 6.5: the window's ratio
    // is then 2000 / (2000 / 6.5 + 68), about 5.32.
    // It carries the product's name, as the built-in one does, so the start-up preset (written
    // under that name) loads without a message box in the way of the mouse.
    TempHome home;
    auto structure = effectupdate::emptyChainStructure();
    structure->getChildByName ("ALL_FX")->getChildByName ("PGUI")->setAttribute ("H",
                                                                                 "QORV Quellar");
    ASSERT_NE (effectupdate::writeUpdate (home.appData(), *structure), juce::File());
    expectSize (openEditor (GetParam(), home), 1514, 284);

    heightFile (home).replaceWithText ("300");
    expectSize (openEditor (GetParam(), home), 1597, 300);

    // Its corner dragged far up and left, the window stops at the smallest size: 200 high and
    // (int)(200 x 5.3235) = 1064 wide as the limit, though JUCE's constrainer derives the width
    // from the height by rounding (1065). The mouse needs a screen no other test's window is on.
    PrivateDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady (
            "needs Xvfb and openbox for a screen of its own");
    heightFile (home).deleteFile();
    Opened dragged;
    {
        const PrivateDisplay::ScopedDisplay use (display.name);
        // The harness sends each step once the editor has handled the one before, and the host
        // window has taken the size the editor asked for.
        dragged = openEditor (GetParam(), home,
                              "move 1510 280\npress 1\ndrag 1200 220\ndrag 700 120\n"
                              "drag 300 40\ndrag 301 41\ndrag 300 40\nrelease 1\n");
    }
    EXPECT_NEAR (dragged.width, 1064, isVst3() ? 4 : 1);
    EXPECT_EQ (dragged.height, 200);
}

TEST_P (EditorWindow, TwoInstancesCloseAndReopenTheirEditorsInTurnWhileBothPlay)
{
    // Two instances of the plug-in in one process, as on two tracks of a DAW, share what the
    // plug-in keeps once a loaded module: its X connection, the host's run loop it attaches to
    // and the one OpenGL render thread that draws both editors. Each editor is closed and
    // reopened in turn while the other stays open and both get audio, ten times; a crash or a
    // hang is seen from outside the harness. At the end they are closed one by one, and the one
    // still open must go on handling its input: the VST3 once kept the host's run loop for none
    // of its views once one view was closed, and the other editor got no more events.
    // Under Wine a few times: there, about one editor opening or closing in a thousand hangs in
    // Wine's X11 driver (see stoppedInWinesEditorHang), which only a run stopped that way may
    // show as a skip; a crash fails as anywhere.
    // Wine's heap checks are on for the harness there: freed memory is filled and held back, so
    // code that reads a freed object (JUCE's VST2 host read a freed editor window for every
    // message to another plug-in window) faults at once, which the harness reports, instead of
    // now and then damaging the heap for a crash much later.
    const bool wine = underWine();
    const WineHeapChecks heapChecks (wine);
    TempHome home;
    const int cycles = wine ? 3 : 10;
    const auto run = harnessruns::runHost (
        {"editors", "--plugin", GetParam(), "--instances", "2", "--cycles", juce::String (cycles)},
        harnessruns::editorRunTimeoutMs);
    if (wine && stoppedInWinesEditorHang (run))
        GTEST_SKIP() << "under Wine the harness hung while an editor opened or closed, as Wine's "
                        "X11 driver can when a window is shown or moved while its OpenGL child "
                        "draws; it was stopped at its time limit:\n"
                     << run.output;
    ASSERT_TRUE (run.finished) << run.output;
    EXPECT_EQ (run.exitCode, 0u) << run.output;
    // A process killed by a signal reads as exit code 0: its output then stops short.
    int opened = 0, closed = 0;
    for (const auto& line : juce::StringArray::fromLines (run.output))
    {
        opened += line.contains ("editor opened: ") ? 1 : 0;
        closed += line.contains ("editor closed: ") ? 1 : 0;
    }
    EXPECT_EQ (opened, 2 + 2 * cycles) << run.output;
    EXPECT_EQ (closed, opened) << run.output;
    EXPECT_TRUE (run.output.contains ("cycle " + juce::String (cycles) + " done")) << run.output;
}

TEST (WinesEditorHang, OnlyARunStoppedWhileAnEditorOpensOrClosesShowsIt)
{
    const auto stopped = [] (const juce::String& printed)
    {
        harnessruns::Run run;
        run.output = "quellar-host editors: still running after 180000 ms; it printed:\n" + printed;
        return run;
    };
    const juce::String twoOpen = "instance 0: editor opened: 1510 x 390, shown at 1618 ms\n"
                                 "instance 1: editor opened: 1510 x 390, shown at 1994 ms\n";

    // Stopped in the first opening, in a later one, or while an editor closed, Wine's own
    // messages mixed in.
    EXPECT_TRUE (stoppedInWinesEditorHang (stopped ("instance 0: ")));
    EXPECT_TRUE (stoppedInWinesEditorHang (stopped (twoOpen + "instance 0: editor closed: "
                                                              "1510 x 390\ninstance 0: ")));
    EXPECT_TRUE (stoppedInWinesEditorHang (stopped (twoOpen + "instance 1: editor closed: "
                                                              "1510 x 390\n")));
    EXPECT_TRUE (stoppedInWinesEditorHang (stopped (
        twoOpen + "instance 1: 0024:fixme:win:RegisterTouchWindow hwnd 0000000000070080, flags 0 "
                  "stub!\n0024:err:combase:RoGetActivationFactory Failed to find library\n")));

    // A crash, whether or not the process then ended, an error of the harness's own, a run
    // stopped elsewhere and a run that ended are not that hang.
    harnessruns::Run crashed;
    crashed.finished = true;
    crashed.exitCode = 0xc0000005;
    crashed.output = twoOpen + "instance 0: crash: exception c0000005 in thread 0024\n";
    EXPECT_FALSE (stoppedInWinesEditorHang (crashed));
    EXPECT_FALSE (stoppedInWinesEditorHang (
        stopped (twoOpen + "instance 0: crash: exception c0000005 in thread 0024\n")));
    EXPECT_FALSE (stoppedInWinesEditorHang (
        stopped (twoOpen + "instance 0: wine: Unhandled page fault on write access to "
                           "0000000000000000 at address 00006FFFFFF4A1B2 (thread 0024)\n")));
    EXPECT_FALSE (stoppedInWinesEditorHang (
        stopped ("instance 0: error: the window was not shown within 120000 ms\n")));
    EXPECT_FALSE (stoppedInWinesEditorHang (stopped ("")));
    EXPECT_FALSE (stoppedInWinesEditorHang (stopped (twoOpen)));
    EXPECT_FALSE (stoppedInWinesEditorHang (stopped (twoOpen + "cycle 1 done at 3769 ms\n")));
    harnessruns::Run ended;
    ended.finished = true;
    ended.exitCode = 0;
    ended.output = twoOpen + "instance 1: editor closed: 1510 x 390\n";
    EXPECT_FALSE (stoppedInWinesEditorHang (ended));
}
} // namespace
} // namespace editor_window_test
