/*
 * Drives the main panel directly, with hand-built command records through handleProcessorCommand
 * and with GUI codes through handleCommandMessage. The tests then check the layout bounds, the
 * veil's fade on the manual clock, the dialog and link requests recorded instead of shown, and the
 * records the panel posts back. The fixture sets up a throw-away home, JUCE's GUI and overrides
 * for the clock, dialogs and links before the panel, so the panel sees them from construction. A
 * second fixture opens the shape editor frame over the panel with generator copies built in the
 * test and follows values, previews and the veil into it. One standalone test checks that the
 * recording dialog layer answers its requests oldest first.
 */
#include "gui/DialogLayer.h"
#include "gui/LinkOpener.h"
#include "gui/MillisecondClock.h"
#include "gui/editor/ZELM_GUI_MAIN.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"
#include "gui/shapeeditor/ZELM_KNOB_SHOW.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_BUTTON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_COMMON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS_LABEL.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"
#include "shapegen/SliceRecords.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace main_panel_test
{
namespace
{
// Counts its own destruction through a reference, so a test can tell how often an object owned by
// a record was destroyed, and when.
struct Deaths
{
    explicit Deaths (int& counter) : count (counter) {}
    ~Deaths() { ++count; }
    int& count;
};

class MainPanel : public testing::Test
{
protected:
    TempHome home; // the preset bar reads the Presets folder
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    RecordingDialogLayer dialogs;
    DialogLayer::ScopedOverride useDialogs{dialogs};
    RecordingLinkOpener links;
    LinkOpener::ScopedOverride useLinks{links};
    // Declared after every override, so it is constructed with all of them in place and destroyed
    // before any of them is removed.
    ZELM_GUI_MAIN panel;

    // Keeps each record in `records`, so the returned reference outlives the call and tests can
    // read `active` afterwards; it is expected to be cleared when the panel consumes the code.
    CommandRecord& send (int32_t code, float float0 = 0.0f, int32_t intValue = 0,
                         int32_t flagInt = 0)
    {
        auto record = CommandRecordPtr (new CommandRecord());
        record->code = code;
        record->float0 = float0;
        record->intValue = intValue;
        record->flagInt = flagInt;
        records.push_back (std::move (record));
        panel.handleProcessorCommand (*records.back());
        return *records.back();
    }

    // Declared after the panel, so the records are destroyed before the panel that handled them.
    CommandList records;
};

TEST_F (MainPanel, SplitsPresetBarAndMainViewByAspect)
{
    // Before any size is set, neither panel is shown.
    EXPECT_FALSE (panel.arePanelsShown());
    panel.setSize (1514, 284);
    EXPECT_TRUE (panel.arePanelsShown());
    // At the default aspect of 6.5, the view is 1514 / 6.5 = 232.9, so 232 high, under a 52 high
    // bar: 52 + 232 = 284, which fills the panel.
    EXPECT_EQ (panel.getMainViewBounds(), juce::Rectangle<int> (0, 52, 1514, 232));
    EXPECT_EQ (panel.getPresetBarBounds(), juce::Rectangle<int> (0, 0, 1514, 52));
}

TEST_F (MainPanel, AnEmptySizeLeavesTheLayoutAndTheGroundIsBlack)
{
    panel.setSize (1514, 284);
    // An empty size is expected to leave the previous layout untouched rather than lay the
    // children out into nothing.
    panel.setSize (0, 0);
    EXPECT_EQ (panel.getPresetBar()->getBounds(), juce::Rectangle<int> (0, 0, 1514, 52));
    EXPECT_EQ (panel.getMainView()->getBounds(), juce::Rectangle<int> (0, 52, 1514, 232));
    EXPECT_TRUE (panel.getPresetBar()->isVisible());

    panel.setSize (40, 30);
    // The image starts white, so any pixel the paint leaves alone would fail the black check; the
    // points are two corners and one in the top band.
    juce::Image image (juce::Image::RGB, 40, 30, false);
    image.clear (image.getBounds(), juce::Colours::white);
    {
        juce::Graphics g (image);
        panel.paint (g);
    }
    for (const auto& at : {juce::Point<int> (0, 0), juce::Point<int> (20, 2), {39, 29}})
        EXPECT_EQ (image.getPixelAt (at.x, at.y).getARGB(), 0xff000000u) << at.toString();
}

TEST_F (MainPanel, LayoutMessageRelaysOutAndFlashesTheVeil)
{
    // The window of a 4.0 main view: 1514 / (2000 / (500 + 68)) = 430 high.
    panel.setSize (1514, 430);
    // Five seconds on the clock clear the veil from construction, so the check after the layout
    // message sees the veil being restarted.
    clock.advance (5000);
    panel.tick (clock.now());
    EXPECT_EQ (panel.getCoverFade(), 0.0f);

    EXPECT_FALSE (send (CommandCode::layout, 4.0f).active);
    // With aspect 4.0 the view is 1514 / 4 = 378.5, so 378 high, and 52 + 378 fills the 430.
    EXPECT_EQ (panel.getMainViewBounds(), juce::Rectangle<int> (0, 52, 1514, 378));
    EXPECT_EQ (panel.getPresetBarBounds(), juce::Rectangle<int> (0, 0, 1514, 52));
    // Read before any tick, so this is the value the layout message sets and not a faded one.
    EXPECT_FLOAT_EQ (panel.getCoverFade(), 1.05f);
}

TEST_F (MainPanel, AWindowOffItsRatioShowsBothPanelsAtTheRatio)
{
    // A host that sizes the window freely: the bar keeps its share above the view, both in the
    // middle, the rest of the panel its black ground; the timer's layout check agrees.
    const struct
    {
        int width, height;
        juce::Rectangle<int> bar, view;
    } cases[] = {
        {1900, 800, {0, 154, 1900, 66}, {0, 220, 1900, 425}}, // too tall
        {1750, 520, {0, 34, 1750, 60}, {0, 94, 1750, 392}},
        {1900, 380, {214, 0, 1472, 51}, {214, 51, 1472, 329}}, // too wide
    };
    // Every case then lays out at aspect 4.46097. Too tall, at 1900 x 800: the view is 1900 /
    // 4.46097 = 425.9, so 425; with the 66 bar that makes 491, and (800 - 491) / 2 = 154.5 puts
    // the bar at y 154. Too wide, at 1900 x 380: the width shrinks to 1472, centred at (1900 -
    // 1472) / 2 = 214.
    send (CommandCode::layout, 4.46097f); // the built-in structure's main view
    for (const auto& c : cases)
    {
        panel.setSize (c.width, c.height);
        // Ten 5 ms ticks let the timer's layout check run; the bounds must still match afterwards.
        for (int i = 0; i < 10; ++i)
        {
            clock.advance (5);
            panel.tick (clock.now());
        }
        EXPECT_EQ (panel.getPresetBar()->getBounds(), c.bar) << c.width << " x " << c.height;
        EXPECT_EQ (panel.getMainView()->getBounds(), c.view) << c.width << " x " << c.height;
    }
}

TEST_F (MainPanel, UnusableAspectCountsAsDefault)
{
    panel.setSize (1514, 284);
    for (const float aspect : {std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(), 0.0f, -3.0f, 1.0e30f})
    {
        send (CommandCode::layout, aspect);
        // Each unusable aspect, whether NaN, infinite, zero, negative or huge, falls back to 6.5
        // and the default bounds.
        EXPECT_EQ (panel.getMainViewAspect(), 6.5) << aspect;
        EXPECT_EQ (panel.getMainViewBounds(), juce::Rectangle<int> (0, 52, 1514, 232));
    }
}

TEST_F (MainPanel, VeilIsFullForThreeSecondsAndClearsInAThird)
{
    panel.setSize (1514, 284);
    // The loop makes 599 ticks, 2995 ms: the fade is 10 - 3 x 2.995 = 1.015, still at least 1.
    send (CommandCode::layout, 6.5f); // as every new editor receives it
    // 5 ms ticks; the veil fades by 3 per second from 10 and covers fully while above 1.
    for (int t = 0; t < 2995; t += 5)
    {
        clock.advance (5);
        panel.tick (clock.now());
    }
    EXPECT_GE (panel.getCoverFade(), 1.0f);
    // 68 more ticks add 340 ms, 3335 ms in all: 10 - 3 x 3.335 is below 0, and the fade is
    // expected to rest at 0.
    for (int t = 0; t < 340; t += 5)
    {
        clock.advance (5);
        panel.tick (clock.now());
    }
    EXPECT_EQ (panel.getCoverFade(), 0.0f);
}

TEST_F (MainPanel, LoadAndSaveFailuresShowTheirAlerts)
{
    const struct
    {
        int32_t code;
        const char* text;
    } cases[] = {
        {514, "Could not load Preset...(error 1)"},
        {515, "Could not load Preset...(error 2)"},
        {516, "Could not load Preset...(error 3)"},
        {517, "Could not load Preset...(error 4)"},
        {518, "Could not load Preset...(error 5)"},
        {519, "There was an error loading this file, it could be a permission problem, please "
              "check your permissions.(error 6)"},
        {520, "There was an error saving this file, output folder doesn't exist.(error 7)"},
        {521, "Could not load Preset...(error 8)"},
        {522, "Could not load Preset...(error 9)"},
    };
    for (const auto& c : cases)
    {
        dialogs.requests.clear();
        // Each alert code is consumed and makes exactly one message request; the title is the same
        // even for the save failure, error 7.
        EXPECT_FALSE (send (c.code).active);
        ASSERT_EQ (dialogs.requests.size(), 1u) << c.code;
        EXPECT_EQ (dialogs.requests[0].kind, RecordingDialogLayer::Kind::message);
        EXPECT_EQ (dialogs.requests[0].title, "Failed to Load...");
        EXPECT_EQ (dialogs.requests[0].text, c.text);
    }
}

TEST_F (MainPanel, LatencyPreferenceAsksForRestartEitherWay)
{
    for (const int on : {1, 0})
    {
        dialogs.requests.clear();
        // Index 8 asks for a restart whether it is switched on or off.
        EXPECT_FALSE (send (CommandCode::preferenceApplied, 0.0f, 8, on).active);
        ASSERT_EQ (dialogs.requests.size(), 1u) << on;
        EXPECT_EQ (dialogs.requests[0].title, "QORV Quellar need restart.");
        EXPECT_EQ (dialogs.requests[0].text,
                   "Changing QORV Quellar latency compensation requires a restart.\n\nPlease save "
                   "your project and reload it to activate changes.");
    }

    dialogs.requests.clear();
    // Indices 0, 3 and 9 only change state and show no dialog.
    send (CommandCode::preferenceApplied, 0.0f, 0, 1);
    send (CommandCode::preferenceApplied, 0.0f, 3, 1);
    send (CommandCode::preferenceApplied, 0.0f, 9, 1);
    EXPECT_TRUE (dialogs.requests.empty());
    EXPECT_TRUE (panel.getEscapeClosesEditor());
    EXPECT_TRUE (panel.getClickMarkers());
    EXPECT_TRUE (panel.getShapeEditor()->canvas->clickMarkers);
    EXPECT_TRUE (panel.getViewPreference (9));
    // Calling applyPreferenceToPanels for index 8 directly shows nothing, so the restart notice
    // comes only through the command path.
    panel.applyPreferenceToPanels (8, true, false);
    EXPECT_TRUE (dialogs.requests.empty());
}

TEST_F (MainPanel, ConsumesItsCodesAndLeavesTheShapeEditorsOnes)
{
    for (int32_t code = 502; code <= 542; ++code)
    {
        if (code >= 514 && code <= 522)
            continue; // alerts, above
        // Codes 502 to 504 are expected to stay active; every other code up to 542 is consumed.
        // float0 is 6.5, the default aspect, so any code that reads it as an aspect gets a usable
        // one.
        const bool leftActive = code < 505;
        EXPECT_EQ (send (code, 6.5f).active, leftActive) << code;
    }
}

TEST_F (MainPanel, DataOfConsumedRecordsIsFreedOnceWithTheRecord)
{
    int deaths = 0;
    auto record = CommandRecordPtr (new CommandRecord());
    record->code = CommandCode::openCopyShape; // no generator open: consumed without effect
    record->typedData = CommandData::own (new Deaths (deaths));
    // The panel consumes the record but leaves its data alone: the Deaths object dies only when
    // the record itself is reset, and exactly once.
    panel.handleProcessorCommand (*record);
    EXPECT_FALSE (record->active);
    EXPECT_EQ (deaths, 0);
    record.reset();
    EXPECT_EQ (deaths, 1);

    auto payloadRecord = CommandRecordPtr (new CommandRecord());
    payloadRecord->code = CommandCode::rackName;
    payloadRecord->payload = CommandPayload::fromString ("Gate rack", 128);
    panel.handleProcessorCommand (*payloadRecord);
    // The payload is taken out of the record, leaving it empty, and its text becomes the bar's
    // rack name.
    EXPECT_FALSE (payloadRecord->payload);
    EXPECT_EQ (panel.getPresetBar()->getRackName(), "Gate rack");
}

TEST_F (MainPanel, HoveredOptionKeepsTheLastShown)
{
    panel.handleCommandMessage (5115);
    EXPECT_EQ (panel.getHoveredOption(), 3);
    EXPECT_EQ (panel.getShownOption(), 3);
    // Leaving the hover sets the hovered option to -1, while the shown option keeps 3.
    panel.handleCommandMessage (5111);
    EXPECT_EQ (panel.getHoveredOption(), -1);
    EXPECT_EQ (panel.getShownOption(), 3);
}

TEST_F (MainPanel, GuiCommandsPostTheirRecords)
{
    // The veil from construction is cleared first, so the fade of exactly 1.0 checked below comes
    // from the messages that follow.
    clock.advance (5000);
    panel.setSize (100, 100);
    panel.tick (clock.now());
    panel.handleCommandMessage (5000);
    panel.handleCommandMessage (5070);
    panel.handleCommandMessage (5101);
    EXPECT_FLOAT_EQ (panel.getCoverFade(), 1.0f);
    EXPECT_EQ (panel.getViewChoiceOn(), (std::array<bool, 2>{false, false}));
    panel.handleCommandMessage (5099);
    EXPECT_EQ (panel.getViewChoiceOn(), (std::array<bool, 2>{true, false}));

    const struct
    {
        int32_t code, intValue, ids;
    } expected[] = {{1007, 0, -1}, {1018, 1, 0}, {1020, 2, 0}, {1020, 0, 0}};
    // The four messages are expected to post four records in this order, each with sender 1; the
    // first has every id at -1, the rest every id at 0.
    const auto& posted = panel.getCommands();
    ASSERT_EQ (posted.size(), std::size (expected));
    for (size_t i = 0; i < posted.size(); ++i)
    {
        EXPECT_EQ (posted[i]->sender, 1);
        EXPECT_EQ (posted[i]->code, expected[i].code);
        EXPECT_EQ (posted[i]->intValue, expected[i].intValue);
        EXPECT_TRUE (
            posted[i]->hasIds (expected[i].ids, expected[i].ids, expected[i].ids, expected[i].ids));
    }

    panel.handleCommandMessage (5073);
    ASSERT_EQ (links.opened.size(), 1);
    // The page goes to the recording link opener, and its text must equal LinkOpener's own page
    // string.
    EXPECT_EQ (links.opened[0], LinkOpener::makerWebPage().toString (true));
    panel.handleCommandMessage (5110);
    EXPECT_EQ (panel.getHostMessageGlow(), 1.0f);
}

TEST_F (MainPanel, DropHintsReachTheMainView)
{
    auto* view = panel.getMainView();
    // The drop hint and update number are forwarded into the main view's fields; false with an
    // empty name and -1 reset them.
    panel.setDropHint (true, "QORV Quellar_PACK_Drums");
    EXPECT_TRUE (view->dropPackShown);
    EXPECT_EQ (view->dropPackName, "QORV Quellar_PACK_Drums");
    panel.setDropUpdateNumber (123);
    EXPECT_EQ (view->dropUpdateNumber, 123);

    panel.setDropHint (false, {});
    panel.setDropUpdateNumber (-1);
    EXPECT_FALSE (view->dropPackShown);
    EXPECT_EQ (view->dropPackName, "");
    EXPECT_EQ (view->dropUpdateNumber, -1);
}

TEST_F (MainPanel, HoverHelpFromTheMainViewShowsInThePresetBarsHelp)
{
    auto* bar = panel.getPresetBar();
    ASSERT_NE (bar, nullptr);
    auto& help = bar->getHelpPanel();
    auto* view = panel.getMainView();

    view->hoverHelpText = "Threshold of band 3";
    view->hoverIndex = 7;
    // The panel reads the view's hover text and index when this code arrives and hands them to the
    // bar's help panel.
    panel.handleCommandMessage (5072);
    EXPECT_EQ (help.getHelpId(), 7);
    EXPECT_EQ (help.getCurrentText(), "Threshold of band 3");

    // Leaving every box posts 5072 with an empty text and index -1: the help fades out.
    view->hoverHelpText = {};
    view->hoverIndex = -1;
    panel.handleCommandMessage (5072);
    EXPECT_FALSE (help.isTextShown());
}
} // namespace

// The recording layer keeps its requests in order. answerOkCancel answers the oldest unanswered
// ok/cancel request and returns false once none are left, and chooseMenuItem does the same for
// menus, so the answers are 1, then 10, then 100 + 2.
TEST (DialogLayerTest, RecordingLayerAnswersOldestFirst)
{
    RecordingDialogLayer layer;
    juce::Component owner;
    std::vector<int> answers;
    layer.showOkCancel (owner, "a", "first", [&] (bool ok) { answers.push_back (ok ? 1 : 0); });
    layer.showOkCancel (owner, "b", "second", [&] (bool ok) { answers.push_back (ok ? 11 : 10); });
    juce::PopupMenu menu;
    menu.addItem (1, "one");
    menu.addItem (2, "two");
    layer.showMenu (menu, nullptr, [&] (int id) { answers.push_back (100 + id); });
    ASSERT_EQ (layer.requests.size(), 3u);
    EXPECT_EQ (layer.requests[2].menuItemCount, 2);
    EXPECT_TRUE (layer.answerOkCancel (true));
    EXPECT_TRUE (layer.answerOkCancel (false));
    EXPECT_FALSE (layer.answerOkCancel (true));
    EXPECT_TRUE (layer.chooseMenuItem (2));
    EXPECT_FALSE (layer.chooseMenuItem (1));
    EXPECT_EQ (answers, (std::vector<int>{1, 10, 102}));
}

namespace
{
/** A generator of `count` flat shapes at levels 0.1, 0.2, ... with ids 1, 2, 3, 4. */
std::unique_ptr<ShapeGenerator> generatorOf (int count)
{
    auto g = std::make_unique<ShapeGenerator>();
    // The default shapes are cleared, so the generator holds exactly `count` shapes.
    g->shapes.clear();
    for (int i = 0; i < count; ++i)
    {
        auto shape = std::make_unique<Shape>();
        ShapeSegment s;
        // Flat means y0 equals y1, so a shape's level reads the same at any phase: shape 3 sits at
        // 0.3.
        s.y0 = s.y1 = 0.1f * (float)(i + 1);
        shape->segments.push_back (s);
        g->shapes.push_back (std::move (shape));
    }
    // Called after the shape list changes, so the morph pairs match the new shapes.
    g->rebuildMorphPairs();
    auto& p = *g->params;
    p.ID_RK = 1;
    p.ID_LV = 2;
    p.ID_FX = 3;
    p.ID_SG = 4;
    return g;
}

/** A panel of the built-in editor size whose veil has cleared. */
class ShapeEditorInMainPanel : public MainPanel
{
protected:
    void SetUp() override
    {
        // Replaces the fixture's SetUp and skips without an X display, since the shape editor's
        // canvas draws through OpenGL.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        panel.setSize (1514, 390);
    }

    CommandRecord& sendGenerator (int32_t code, int count, float split = 0.7f, int noteBase = 48)
    {
        auto record = CommandRecordPtr (new CommandRecord());
        record->code = code;
        record->float0 = split;
        record->flagInt = noteBase;
        // Ownership of the generator passes to the record's data; the panel adopts it, which
        // leaves typedData empty.
        record->typedData = CommandData::own (generatorOf (count).release());
        records.push_back (std::move (record));
        panel.handleProcessorCommand (*records.back());
        return *records.back();
    }

    ZELM_SG_EDITOR_COMMON& frame() const { return *panel.getShapeEditor(); }
};
} // namespace

TEST_F (ShapeEditorInMainPanel, OpensOverTheOtherPanelsAndClosesWhenTheProcessorSays)
{
    ASSERT_NE (panel.getShapeEditor(), nullptr);
    EXPECT_FALSE (frame().isVisible());
    EXPECT_FALSE (frame().isEnabled());
    auto* mainView = panel.getMainView();
    ASSERT_TRUE (mainView->isVisible());

    auto& record = sendGenerator (CommandCode::openGeneratorCopy, 3);
    EXPECT_FALSE (record.active);
    // An empty typedData after handling shows the panel took the generator over.
    EXPECT_EQ (record.typedData.get<ShapeGenerator>(), nullptr); // adopted
    EXPECT_TRUE (frame().isVisible());
    EXPECT_TRUE (frame().isEnabled());
    // The frame covers the whole panel, and the main view and the bar are hidden, with the bar
    // also disabled.
    EXPECT_EQ (frame().getBounds(), panel.getLocalBounds());
    EXPECT_FALSE (mainView->isVisible());
    EXPECT_FALSE (panel.getPresetBar()->isVisible());
    EXPECT_FALSE (panel.getPresetBar()->isEnabled());

    EXPECT_EQ (frame().generator, panel.getEditedGenerator());
    EXPECT_EQ (frame().generator->shapeCount(), 3);
    EXPECT_EQ (frame().ids[3], 4);
    EXPECT_FLOAT_EQ (frame().splitFraction, 0.7f);
    // The canvas takes the split's share of the width: 1514 x 0.7 = 1059.8, rounded to 1060.
    EXPECT_EQ (frame().canvas->getWidth(), juce::roundToInt (1514 * 0.7f));
    EXPECT_EQ (frame().canvas->noteBase, 48);
    EXPECT_NE (frame().canvas->handOverSnapshot, nullptr);
    EXPECT_NE (frame().toolPanel->getPreview (2), nullptr);

    // The processor's answer to the frame's close (1007) hides it again.
    EXPECT_FALSE (send (CommandCode::shapeEditorClosed).active);
    EXPECT_FALSE (frame().isVisible());
    EXPECT_TRUE (mainView->isVisible());
    EXPECT_TRUE (panel.getPresetBar()->isVisible());
}

TEST_F (ShapeEditorInMainPanel, ReopeningUndoesTheCanvasZoomAndItsPlot)
{
    sendGenerator (CommandCode::openGeneratorCopy, 3);
    auto& canvas = *frame().canvas;
    const float fullWidth = canvas.plotWidth;
    canvas.zoom = 0.6f;
    // A zoom of 0.6 narrows the plot once resized() recomputes it.
    canvas.resized();
    ASSERT_LT (canvas.plotWidth, fullWidth);

    // Opened again at the same size: the zoom and the plot are back at full width.
    sendGenerator (CommandCode::openGeneratorCopy, 3);
    EXPECT_EQ (canvas.zoom, 1.0f);
    EXPECT_EQ (canvas.plotWidth, fullWidth);
    EXPECT_FLOAT_EQ (canvas.plotWidthFraction, 0.946f);
}

TEST_F (ShapeEditorInMainPanel, FreshCopyShowsTheFrameAndAFeedSnapshotHidesIt)
{
    // 524 takes the copy without the opening's split.
    sendGenerator (CommandCode::generatorCopy, 2, 0.3f);
    EXPECT_TRUE (frame().isVisible());
    // This code ignores the 0.3 split it was sent, and the frame keeps 0.75.
    EXPECT_FLOAT_EQ (frame().splitFraction, 0.75f);
    EXPECT_EQ (panel.getEditedGenerator()->shapeCount(), 2);

    // A feed snapshot hides the frame and shows the main view again.
    send (CommandCode::snapshotUpdate);
    EXPECT_FALSE (frame().isVisible());
    EXPECT_TRUE (panel.getMainView()->isVisible());

    // A split that is no fraction keeps the one the frame has.
    sendGenerator (CommandCode::openGeneratorCopy, 2, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (frame().splitFraction, 0.75f);
}

// The canvas's OpenGL context starts when the frame shows. The main view's must be gone by then:
// both draw on one render thread, and a context torn down while the other draws can crash the
// driver.
TEST_F (ShapeEditorInMainPanel, TheMainViewIsHiddenBeforeTheFrameShows)
{
    // Records, at each moment the frame becomes visible, whether the main view was still visible;
    // each open must record false.
    struct FrameWatch : juce::ComponentListener
    {
        explicit FrameWatch (juce::Component& v) : view (v) {}
        void componentVisibilityChanged (juce::Component& frame) override
        {
            // Only shows are recorded; the frame's hides do not matter here.
            if (frame.isVisible())
                viewShownAtFrameShow.push_back (view.isVisible());
        }
        juce::Component& view;
        std::vector<bool> viewShownAtFrameShow;
    } watch (*panel.getMainView());
    frame().addComponentListener (&watch);
    for (const int32_t code : {CommandCode::openGeneratorCopy, CommandCode::generatorCopy})
    {
        ASSERT_TRUE (panel.getMainView()->isVisible());
        sendGenerator (code, 2);
        // Closing between opens makes the next open a fresh show, and the main view must be back
        // before it.
        send (CommandCode::shapeEditorClosed);
    }
    frame().removeComponentListener (&watch);
    EXPECT_EQ (watch.viewShownAtFrameShow, (std::vector<bool>{false, false}));
}

TEST_F (ShapeEditorInMainPanel, ValueUpdatesReachTheGeneratorCopyAndThePanels)
{
    sendGenerator (CommandCode::openGeneratorCopy, 3);
    auto& generator = *panel.getEditedGenerator();
    // The knob of the shape input, which must follow the morph position below.
    auto& panelKnob = frame().toolPanel->getKnob (ZELM_SG_EDITOR_PROPS::shapeInput);

    // 527: a shape of the copy; an index outside the set changes nothing.
    auto shape = std::make_unique<Shape>();
    shape->segments.resize (2);
    auto record = CommandRecordPtr (new CommandRecord());
    record->code = CommandCode::openCopyShape;
    record->intValue = 1;
    record->typedData = CommandData::own (shape.release());
    panel.handleProcessorCommand (*record);
    // Index 1 lies within the three shapes, so the shape there is replaced and now has 2 segments,
    // and its data is adopted.
    EXPECT_EQ (generator.shapes[1]->segmentCount(), 2);
    EXPECT_EQ (record->typedData.get<Shape>(), nullptr);

    // 532: the morph position picks the last shape.
    send (CommandCode::morphPosition, 1.0f);
    EXPECT_FLOAT_EQ (generator.params->SGC_GUI_CURRENT_IN[SGI_MORPH], 1.0f);
    // Morph 1.0 over three shapes picks index 2, whose flat level 0.1 x 3 = 0.3 the canvas's edit
    // shape shows.
    EXPECT_EQ (frame().computeCurrentShapeIndex(), 2);
    EXPECT_FLOAT_EQ (panelKnob.getValue(), 1.0f);
    EXPECT_FLOAT_EQ (frame().canvas->editShape->segment (0).y0, 0.3f);

    // 537: speed of the current shape, in the copy and on the canvas.
    send (CommandCode::shapeSpeedChanged, 2.0f, 2);
    EXPECT_FLOAT_EQ (generator.shapes[2]->SP, 2.0f);
    EXPECT_FLOAT_EQ (frame().canvas->editShape->SP, 2.0f);
    // With intValue 7 instead of 2 the speed of shape 2 stays at 2.0.
    send (CommandCode::shapeSpeedChanged, 3.0f, 7);
    EXPECT_FLOAT_EQ (generator.shapes[2]->SP, 2.0f);

    // 536: the generator's mode.
    send (CommandCode::generatorMode, 0.0f, 3);
    EXPECT_EQ (generator.params->SG_MODE, 3);

    // 533: block select on the tool panel.
    send (CommandCode::pencilView);
    EXPECT_EQ (frame().toolPanel->getButton (5).getState(), 1);

    // 540: the caption, shown for a while.
    auto caption = CommandRecordPtr (new CommandRecord());
    caption->code = CommandCode::inputLabel;
    caption->payload = CommandPayload::fromString ("Shape 3", 128);
    panel.handleProcessorCommand (*caption);
    EXPECT_EQ (frame().toolPanel->getCaption().text, "Shape 3");
    // Right after the record arrives the caption's opacity is 4.0.
    EXPECT_FLOAT_EQ (frame().toolPanel->getCaption().opacity, 4.0f);

    // 542 index 0: ESC closes the editor from the tool panel.
    send (CommandCode::preferenceApplied, 0.0f, 0, 1);
    EXPECT_TRUE (frame().toolPanel->escapeClosesEditor);
}

TEST_F (ShapeEditorInMainPanel, OverlayAndPlayPositions)
{
    sendGenerator (CommandCode::openGeneratorCopy, 2);
    auto& canvas = *frame().canvas;

    auto overlay = CommandRecordPtr (new CommandRecord());
    overlay->code = CommandCode::currentShape;
    overlay->typedData = CommandData::own (new Shape());
    panel.handleProcessorCommand (*overlay);
    // A current-shape record keeps and shows the preview; the end of a morph snap clears both, and
    // its start keeps the preview again.
    EXPECT_TRUE (canvas.previewKept);
    EXPECT_TRUE (canvas.showPreview);
    send (CommandCode::morphSnapEnded);
    EXPECT_FALSE (canvas.previewKept);
    EXPECT_FALSE (canvas.showPreview);
    send (CommandCode::morphSnapStarted);
    EXPECT_TRUE (canvas.previewKept);

    // 539: the input values go to the knobs, the play position and level to the canvas (a
    // generator of mode 1 reads them as an envelope).
    auto context = std::make_unique<SharedContextRecord>();
    // Slot 3 carries the values: the first input goes to the knob's value, the second to its live
    // value, and selectedIn and selectedOut become the canvas's phase and level.
    context->inputValues[3] = 0.25f;
    context->secondInputValues[3] = 0.75f;
    context->selectedIn = 0.5f;
    context->selectedOut = 0.125f;
    auto positions = CommandRecordPtr (new CommandRecord());
    positions->code = CommandCode::inputPositions;
    positions->typedData = CommandData::own (context.release());
    panel.handleProcessorCommand (*positions);
    EXPECT_FLOAT_EQ (frame().toolPanel->getKnob (3).getValue(), 0.25f);
    EXPECT_FLOAT_EQ (frame().toolPanel->getKnob (3).getLiveValue(), 0.75f);
    EXPECT_FLOAT_EQ (canvas.livePhase, 0.5f);
    EXPECT_FLOAT_EQ (canvas.liveLevel, 0.125f);
    // The context is adopted, so the record's data is empty afterwards.
    EXPECT_EQ (positions->typedData.get<SharedContextRecord>(), nullptr);
}

TEST_F (ShapeEditorInMainPanel, DisplayChangeReachesTheMainViewAndTheCanvas)
{
    // Both values, true and false, must reach the main view and the canvas alike.
    for (const bool changed : {true, false})
    {
        panel.setDisplayChanged (changed);
        EXPECT_EQ (panel.getMainView()->displayChanged, changed);
        EXPECT_EQ (frame().canvas->displayChanged, changed);
    }
}

TEST_F (ShapeEditorInMainPanel, VeilCoversTheShapeEditorToo)
{
    sendGenerator (CommandCode::openGeneratorCopy, 1);
    clock.advance (100);
    panel.tick (clock.now());
    // 100 ms after the opening the veil still fully covers both the canvas and the tool panel.
    EXPECT_FLOAT_EQ (frame().canvas->coverAlpha, 1.0f);
    EXPECT_FLOAT_EQ (frame().toolPanel->coverOpacity, 1.0f);
    clock.advance (5000);
    panel.tick (clock.now());
    // After 5100 ms in all the veil has cleared from both.
    EXPECT_FLOAT_EQ (frame().canvas->coverAlpha, 0.0f);
    EXPECT_FLOAT_EQ (frame().toolPanel->coverOpacity, 0.0f);
}
} // namespace main_panel_test
