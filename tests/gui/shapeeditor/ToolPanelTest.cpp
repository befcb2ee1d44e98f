/*
 * Exercises ZELM_SG_EDITOR_PROPS through the shared fixture: the grid step ladder, tool selection
 * and held keys, the Shape knob's codes, and the strip's add, remove, reorder, select and speed
 * edits. It also covers processor records, control visibility, layout and painting. Most tests
 * feed the panel a command code through handleCommandMessage, or held keys through tick(). They
 * then check two outputs: the command records queued for the processor, read with sent(), and the
 * codes posted to the parent, read with parent.take(). Tests that need key polling first put the
 * parent on the desktop.
 */
#include "ToolPanelFixture.h"

#include "base/CommandRecord.h"
#include "gui/ZELM_SG_SELECTOR.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CLOSE.h"
#include "gui/shapeeditor/ZELM_SG_KNOB.h"
#include "processor/KnobModel.h"

namespace tool_panel_test
{
using Codes = std::vector<int>;

//==================================================================================================
// Grid ladder

struct GridCase
{
    // from is the current grid count, up chooses stepGridUp or stepGridDown, fine is passed
    // through, and to is the expected result.
    int from;
    bool up;
    bool fine;
    int to;
};

class GridLadder : public testing::TestWithParam<GridCase>
{
};

TEST_P (GridLadder, StepsAsTheLadderSays)
{
    const auto c = GetParam();
    const int result = c.up ? ZELM_SG_EDITOR_PROPS::stepGridUp (c.from, c.fine)
                            : ZELM_SG_EDITOR_PROPS::stepGridDown (c.from, c.fine);
    EXPECT_EQ (result, c.to);
}

// The ladder wraps both ways: down from 2 gives 64 and up from 64 gives 2. Coarse steps move
// between rungs: 16 down to 12, 16 up to 24, 48 up to 64, and both 5 and 6 down to 4. Fine steps
// move by one (16 to 15 or 17) and wrap the same way at 2 and 64.
INSTANTIATE_TEST_SUITE_P (
    Steps, GridLadder,
    testing::Values (GridCase{16, false, false, 12}, GridCase{16, true, false, 24},
                     GridCase{2, false, false, 64}, GridCase{64, true, false, 2},
                     GridCase{48, true, false, 64}, GridCase{5, false, false, 4},
                     GridCase{6, false, false, 4}, GridCase{16, false, true, 15},
                     GridCase{16, true, true, 17}, GridCase{2, false, true, 64},
                     GridCase{64, true, true, 2}));

// Code 5013 steps grid X down a rung, from 16 to 12. The record carries rackId 1 and generatorId 4
// from the params set in SetUp.
TEST_F (ToolPanelFixture, GridXStepsSendTheValueAndTellTheFrame)
{
    panel->handleCommandMessage (5013);
    auto s = sent();
    ASSERT_EQ (s.size(), 1u);
    EXPECT_EQ (s[0].code, CommandCode::gridX);
    EXPECT_EQ (s[0].value, 12);
    EXPECT_EQ (s[0].sender, 1);
    EXPECT_EQ (s[0].rackId, 1);
    EXPECT_EQ (s[0].generatorId, 4);
    // Button 7 shows X and button 9 shows Y. Y stays at 16 because the grids are not linked.
    EXPECT_EQ (panel->getButton (7).getNumber(), 12);
    EXPECT_EQ (panel->getButton (9).getNumber(), 16);
    // Besides sending the record, the panel writes the generator's params itself, and after a grid
    // change it posts 5021 to the parent.
    EXPECT_EQ (generator.params->SG_GRID_X, 12);
    EXPECT_EQ (parent.take(), Codes{5021});

    // From 12, two up steps give 16 and then 24; only the second record is checked.
    panel->handleCommandMessage (5014);
    panel->handleCommandMessage (5014);
    s = sent();
    ASSERT_EQ (s.size(), 2u);
    EXPECT_EQ (s[1].value, 24);
}

// With shift held, one tick latches it and grid steps become fine: 16 down to 15, then up twice to
// 17.
TEST_F (ToolPanelFixture, ShiftHeldStepsTheGridByOne)
{
    showOnDesktop();
    keys.shift = true;
    tickAndTake();
    panel->handleCommandMessage (5013);
    EXPECT_EQ (panel->getButton (7).getNumber(), 15);
    panel->handleCommandMessage (5014);
    panel->handleCommandMessage (5014);
    EXPECT_EQ (panel->getButton (7).getNumber(), 17);
}

// The link is set before the rebuild so the panel starts linked. One step then sends two records
// with the same value: up sends X then Y, while down (5015) sends Y then X.
TEST_F (ToolPanelFixture, LinkedGridsMoveTogether)
{
    generator.params->SG_GRID_XY_LINK = 1;
    rebuild();

    panel->handleCommandMessage (5014);
    auto s = sent();
    ASSERT_EQ (s.size(), 2u);
    EXPECT_EQ (s[0].code, CommandCode::gridX);
    EXPECT_EQ (s[1].code, CommandCode::gridY);
    EXPECT_EQ (s[0].value, 24);
    EXPECT_EQ (s[1].value, 24);
    EXPECT_EQ (generator.params->SG_GRID_Y, 24);
    EXPECT_EQ (parent.take(), Codes{5021});

    panel->handleCommandMessage (5015);
    s = sent();
    ASSERT_EQ (s.size(), 2u);
    EXPECT_EQ (s[0].code, CommandCode::gridY);
    EXPECT_EQ (s[1].code, CommandCode::gridX);
    EXPECT_EQ (s[0].value, 16);
    EXPECT_EQ (s[1].value, 16);
}

TEST_F (ToolPanelFixture, LinkingCopiesXIntoY)
{
    panel->handleCommandMessage (5014); // X 24, Y stays 16
    sent();
    // Drops the setup step's records and posts so the checks see only the link.
    parent.take();
    panel->handleCommandMessage (5017);
    const auto s = sent();
    ASSERT_EQ (s.size(), 2u);
    EXPECT_EQ (s[0].code, CommandCode::gridLink);
    EXPECT_EQ (s[0].value, 1);
    EXPECT_EQ (s[1].code, CommandCode::gridY);
    EXPECT_EQ (s[1].value, 24);
    EXPECT_EQ (panel->getButton (9).getNumber(), 24);
    EXPECT_EQ (generator.params->SG_GRID_XY_LINK, 1);
    EXPECT_EQ (parent.take(), Codes{5021});

    // Unlinking with 5018 sends only gridLink, leaving Y where it was.
    panel->handleCommandMessage (5018);
    EXPECT_EQ (generator.params->SG_GRID_XY_LINK, 0);
    EXPECT_EQ (sentCodes(), Codes{CommandCode::gridLink});
}

//==================================================================================================
// Tools and held keys

TEST_F (ToolPanelFixture, ToolCodesLightOneToolAndSendThePencilMode)
{
    // Each case holds the code handled, the tool button expected lit, the resulting toolMode and
    // the pencil mode sent. 5007 and 5008 both send pencil mode 3, while 5009 and 5010 both light
    // button 5, give mode 5 and send 4.
    struct Case
    {
        int code, lit, mode, pencil;
    };
    for (auto c : {Case{5005, 0, 0, 0}, Case{5006, 1, 1, 1}, Case{5007, 2, 2, 3},
                   Case{5008, 3, 3, 3}, Case{5009, 5, 5, 4}, Case{5010, 5, 5, 4}})
    {
        panel->handleCommandMessage (c.code);
        EXPECT_EQ (panel->toolMode, c.mode) << c.code;
        // Exactly one of buttons 0, 1, 2, 3 and 5 is lit after each tool code.
        for (int b : {0, 1, 2, 3, 5})
            EXPECT_EQ (lit (b), b == c.lit ? 1 : 0) << c.code << " button " << b;
        const auto s = sent();
        ASSERT_EQ (s.size(), 1u);
        EXPECT_EQ (s[0].code, CommandCode::pencilMode);
        EXPECT_EQ (s[0].value, c.pencil);
        // Each tool code is also posted to the parent unchanged.
        EXPECT_EQ (parent.take(), Codes{c.code});
    }
}

// Over the line pencil (5006), holding ctrl posts 5006 again. On release the panel falls back to
// the point editor: it posts 5005, lights button 0 and sends no record.
TEST_F (ToolPanelFixture, CtrlHeldAndReleasedOverLinePencilLeavesThePointEditor)
{
    showOnDesktop();
    panel->handleCommandMessage (5006);
    sent();
    parent.take();

    keys.ctrl = true;
    EXPECT_EQ (tickAndTake(), Codes{5006});
    keys.ctrl = false;
    EXPECT_EQ (tickAndTake(), Codes{5005});
    EXPECT_EQ (panel->toolMode, 0);
    EXPECT_EQ (lit (0), 1);
    EXPECT_EQ (lit (1), 0);
    EXPECT_TRUE (sent().empty());
}

// Over block select (5009), holding ctrl lights button 1 in place of button 5. The release
// restores block select by posting 5009, again with no record.
TEST_F (ToolPanelFixture, CtrlHeldAndReleasedOverBlockSelectRestoresIt)
{
    showOnDesktop();
    panel->handleCommandMessage (5009);
    sent();
    parent.take();

    keys.ctrl = true;
    tickAndTake();
    EXPECT_EQ (lit (1), 1);
    EXPECT_EQ (lit (5), 0);
    keys.ctrl = false;
    EXPECT_EQ (tickAndTake(), Codes{5009});
    EXPECT_EQ (panel->toolMode, 5);
    EXPECT_EQ (lit (5), 1);
    EXPECT_TRUE (sent().empty());
}

// Alt posts 5007 once and lights button 2 while toolMode stays 0. A further tick with alt still
// down posts nothing, and the release posts 5005.
TEST_F (ToolPanelFixture, AltHoldsTheStepPencil)
{
    showOnDesktop();
    keys.alt = true;
    EXPECT_EQ (tickAndTake(), Codes{5007});
    EXPECT_EQ (lit (2), 1);
    EXPECT_EQ (panel->toolMode, 0);
    EXPECT_EQ (tickAndTake(), Codes{});
    keys.alt = false;
    EXPECT_EQ (tickAndTake(), Codes{5005});
}

// Snap starts lit from the params. Shift posts 5011 and its release posts 5012, so snapping ends
// off even though it was on before shift.
TEST_F (ToolPanelFixture, ShiftReleaseLeavesSnappingOffEvenWhenItWasLit)
{
    generator.params->SG_GRID_SNAP = 1;
    rebuild();
    showOnDesktop();
    EXPECT_EQ (lit (6), 1);

    keys.shift = true;
    EXPECT_EQ (tickAndTake(), Codes{5011});
    keys.shift = false;
    EXPECT_EQ (tickAndTake(), Codes{5012});
    EXPECT_EQ (lit (6), 0);
    EXPECT_TRUE (sent().empty());
}

TEST_F (ToolPanelFixture, EscapeClosesOnlyWithThePreferenceOn)
{
    showOnDesktop();
    keys.escape = true;
    EXPECT_EQ (tickAndTake(), Codes{});
    keys.escape = false;
    // A tick with escape up clears the held state before the preference is switched on.
    tickAndTake();

    panel->escapeClosesEditor = true;
    keys.escape = true;
    EXPECT_EQ (tickAndTake(), Codes{5000});
    EXPECT_EQ (tickAndTake(), Codes{}); // held: once
    keys.escape = false;
    tickAndTake();
    keys.escape = true;
    EXPECT_EQ (tickAndTake(), Codes{5000});
}

// Without showOnDesktop the panel is not showing, so a tick ignores shift and latches nothing.
TEST_F (ToolPanelFixture, KeysAreNotPolledWhileThePanelIsNotShowing)
{
    keys.shift = true;
    EXPECT_EQ (tickAndTake(), Codes{});
    EXPECT_FALSE (panel->isShiftLatched());
}

// 5083 lights the point editor button and 5084 lights block select again. 5085 returns to the
// point editor with toolMode 0 and posts 5005. None of the three sends a record.
TEST_F (ToolPanelFixture, BlockSelectStatesFromTheFrame)
{
    panel->handleCommandMessage (5009);
    sent();
    parent.take();
    panel->setBlockSelectState (5083);
    EXPECT_EQ (lit (0), 1);
    EXPECT_EQ (lit (5), 0);
    panel->setBlockSelectState (5084);
    EXPECT_EQ (lit (5), 1);
    EXPECT_EQ (lit (0), 0);
    panel->setBlockSelectState (5085);
    EXPECT_EQ (panel->toolMode, 0);
    EXPECT_EQ (lit (0), 1);
    EXPECT_EQ (parent.take(), Codes{5005});
    EXPECT_TRUE (sent().empty());
}

// 5011 and 5012 send gridSnap 1 and 0 and are also posted to the parent. 5057 sends morphMode 2
// and posts nothing.
TEST_F (ToolPanelFixture, SnapMorphModeAndForwardedCodes)
{
    panel->handleCommandMessage (5011);
    panel->handleCommandMessage (5012);
    panel->handleCommandMessage (5057);
    auto s = sent();
    ASSERT_EQ (s.size(), 3u);
    EXPECT_EQ (s[0].code, CommandCode::gridSnap);
    EXPECT_EQ (s[0].value, 1);
    EXPECT_EQ (s[1].value, 0);
    EXPECT_EQ (s[2].code, CommandCode::morphMode);
    EXPECT_EQ (s[2].value, 2);
    EXPECT_EQ (parent.take(), (Codes{5011, 5012}));

    // These codes are passed on to the parent as they are, in the same order, with no record.
    for (int code : {5000, 5022, 5030, 5041, 5044, 5049, 5050, 5053, 5054})
        panel->handleCommandMessage (code);
    // These codes, both inside and outside the 5000 range, give neither a post nor a record.
    for (int code : {0, 2, 5042, 5043, 5052, 5999})
        panel->handleCommandMessage (code);
    EXPECT_EQ (parent.take(), (Codes{5000, 5022, 5030, 5041, 5044, 5049, 5050, 5053, 5054}));
    EXPECT_TRUE (sent().empty());
}

//==================================================================================================
// Shape knob

TEST_F (ToolPanelFixture, ShapeKnobCodesBecomeInputCommands)
{
    // The panel turns knob 4's three codes into inputPosition, hostAutomation and inputValue
    // records, and each one carries the knob index 4 as value.
    auto& knob = panel->getKnob (4);
    EXPECT_EQ (knob.getChangeCode(), 5128);
    EXPECT_EQ (knob.getCaptionCode(), 5147);
    EXPECT_EQ (knob.getEndCode(), 5166);
    // The position and value records carry this knob value, 0.25, in float0.
    knob.setValue (0.25f);

    panel->handleCommandMessage (5128);
    // The automation record's flag follows knob.connected at the moment 5147 is handled, which is
    // 1 here.
    knob.connected = true;
    panel->handleCommandMessage (5147);
    panel->handleCommandMessage (5166);
    const auto s = sent();
    ASSERT_EQ (s.size(), 3u);
    EXPECT_EQ (s[0].code, CommandCode::inputPosition);
    EXPECT_EQ (s[0].value, 4);
    EXPECT_EQ (s[0].float0, 0.25f);
    EXPECT_EQ (s[1].code, CommandCode::hostAutomation);
    EXPECT_EQ (s[1].value, 4);
    EXPECT_EQ (s[1].flag, 1);
    EXPECT_EQ (s[2].code, CommandCode::inputValue);
    EXPECT_EQ (s[2].value, 4);
    EXPECT_EQ (s[2].float0, 0.25f);
}

// The knobs from index 15 onward glow. Knob 17 alone has style 1 and a default of 0.5; every other
// knob defaults to 0.
TEST_F (ToolPanelFixture, LastThreeInputKnobsGlowAndTheMixerIsBipolar)
{
    for (int k = 0; k < ZELM_SG_EDITOR_PROPS::inputCount; ++k)
    {
        auto& show = panel->getKnob (k);
        EXPECT_EQ (show.getKnob().glow, k >= 15) << k;
        EXPECT_EQ (show.getModel().style, k == 17 ? 1 : 0) << k;
        EXPECT_EQ (show.getModel().defaultValue, k == 17 ? 0.5f : 0.0f) << k;
    }
    // A double-click on the mixer's knob brings it back to the centre.
    auto& mixer = panel->getKnob (17);
    mixer.getModel().value = 0.9f;
    mixer.getKnob().restoreDefault();
    EXPECT_EQ (mixer.getModel().value, 0.5f);
}

//==================================================================================================
// Shapes

TEST_F (ToolPanelFixture, AddingPostsTheCurrentIndexUnlessTenPreviewsExist)
{
    // Over three shapes, a current input of 1.0 gives index 2 (0.5 gives 1 in the flash test).
    // duplicateShape carries that index, and 5091 is posted.
    generator.params->SGC_GUI_CURRENT_IN[4] = 1.0f;
    rebuild();
    panel->handleCommandMessage (5181);
    const auto s = sent();
    ASSERT_EQ (s.size(), 1u);
    EXPECT_EQ (s[0].code, CommandCode::duplicateShape);
    EXPECT_EQ (s[0].value, 2);
    EXPECT_EQ (parent.take(), Codes{5091});

    // Once ten previews exist, 5181 sends nothing and posts nothing.
    setShapeCount (10);
    rebuild();
    EXPECT_EQ (panel->getStrip().getNumItems(), 10);
    panel->handleCommandMessage (5181);
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (parent.take(), Codes{});
}

// With previews 0 and 2 flagged, 5184 deletes only the last flagged one, slot 2, and clears
// preview 0's flag too. With a single shape nothing is sent and the flag stays set.
TEST_F (ToolPanelFixture, RemovingSendsTheLastFlaggedPreviewButNeverTheOnlyShape)
{
    preview (0)->removalRequested = true;
    preview (2)->removalRequested = true;
    panel->handleCommandMessage (5184);
    const auto s = sent();
    ASSERT_EQ (s.size(), 1u);
    EXPECT_EQ (s[0].code, CommandCode::deleteShape);
    EXPECT_EQ (s[0].value, 2);
    EXPECT_FALSE (preview (0)->removalRequested);

    setShapeCount (1);
    rebuild();
    preview (0)->removalRequested = true;
    panel->handleCommandMessage (5184);
    EXPECT_TRUE (sent().empty());
    EXPECT_TRUE (preview (0)->removalRequested);
}

// The order 2, 0, 1 with count 3 gives one reorderMorphSet record whose intValue is 3 and whose
// data holds the order as int32 values.
TEST_F (ToolPanelFixture, ReorderSendsThePermutation)
{
    auto& strip = panel->getStrip();
    strip.newOrderCount = 3;
    strip.newOrder[0] = 2;
    strip.newOrder[1] = 0;
    strip.newOrder[2] = 1;
    panel->handleCommandMessage (5190);
    ASSERT_EQ (panel->getNumCommands(), 1u);
    const auto& record = *panel->getCommands().front();
    EXPECT_EQ (record.code, CommandCode::reorderMorphSet);
    EXPECT_EQ (record.intValue, 3);
    const auto* order = record.typedData.get<int32_t>();
    ASSERT_NE (order, nullptr);
    EXPECT_EQ (order[0], 2);
    EXPECT_EQ (order[1], 0);
    EXPECT_EQ (order[2], 1);
    // This record was read through getCommands rather than sent(), so it is discarded by hand; a
    // count of 1 then sends nothing.
    panel->discardCommands();

    strip.newOrderCount = 1;
    panel->handleCommandMessage (5190);
    EXPECT_TRUE (sent().empty());
}

// Index 1 selects a shape, while -1 and 3, outside the three-shape strip, send nothing.
TEST_F (ToolPanelFixture, AClickSelectsAShapeInsideTheStrip)
{
    auto& strip = panel->getStrip();
    for (int index : {1, -1, 3})
    {
        strip.clickedIndex = index;
        panel->handleCommandMessage (5191);
    }
    const auto s = sent();
    ASSERT_EQ (s.size(), 1u);
    EXPECT_EQ (s[0].code, CommandCode::selectShape);
    EXPECT_EQ (s[0].value, 1);
}

// Each preview flagged speedEdited gives one shapeSpeed record, in slot order, with sender 0, the
// slot as value and the preview's speed as float0. The flag is cleared once the record is sent.
TEST_F (ToolPanelFixture, SpeedEditsSendOneRecordPerEditedPreview)
{
    preview (0)->speedEdited = true;
    preview (0)->speed = 4.0f;
    preview (2)->speedEdited = true;
    preview (2)->speed = 0.5f;
    panel->handleCommandMessage (5199);
    const auto s = sent();
    ASSERT_EQ (s.size(), 2u);
    EXPECT_EQ (s[0].code, CommandCode::shapeSpeed);
    EXPECT_EQ (s[0].sender, 0);
    EXPECT_EQ (s[0].value, 0);
    EXPECT_EQ (s[0].float0, 4.0f);
    EXPECT_EQ (s[0].rackId, 1);
    EXPECT_EQ (s[1].value, 2);
    EXPECT_EQ (s[1].float0, 0.5f);
    EXPECT_FALSE (preview (2)->speedEdited);
}

// With current index 1, 5030 flashes only preview 1, while 5054 flashes every preview, so preview
// 1 ends at two flashes and the others at one.
TEST_F (ToolPanelFixture, OperationsFlashTheCurrentPreviewOrAll)
{
    generator.params->SGC_GUI_CURRENT_IN[4] = 0.5f;
    rebuild();
    panel->handleCommandMessage (5030);
    EXPECT_EQ (preview (1)->flashes, 1);
    EXPECT_EQ (preview (0)->flashes, 0);
    panel->handleCommandMessage (5054);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (preview (i)->flashes, i == 1 ? 2 : 1);
}

// After SetUp's three shapes, each preview has been told there are multiple shapes, generator mode
// 1 from SG_MODE, one shape shown and no speed caption. Twelve shapes still give only ten slots:
// slot 9 exists and slot 10 does not.
TEST_F (ToolPanelFixture, RebuildMakesOnePreviewPerShapeAndNoMoreThanTen)
{
    EXPECT_EQ (panel->getStrip().getNumItems(), 3);
    EXPECT_TRUE (preview (0)->multiple);
    EXPECT_EQ (preview (0)->mode, 1);
    EXPECT_EQ (preview (0)->shapesShown, 1);
    EXPECT_FALSE (preview (0)->speedShown);

    setShapeCount (12);
    rebuild();
    EXPECT_EQ (panel->getStrip().getNumItems(), 10);
    EXPECT_NE (preview (9), nullptr);
    EXPECT_EQ (panel->getPreview (10), nullptr);
}

//==================================================================================================
// Processor records

TEST_F (ToolPanelFixture, PreviewRecordsFillFlashAndClearTheStrip)
{
    // The panel consumes every record except the trailing generatorMode one, marking them
    // inactive. It takes the Shape data out of all four shape records, including those for slots
    // 12 and -1.
    CommandList records;
    auto add = [&] (int code, int n, bool withShape)
    {
        CommandRecordPtr r (new CommandRecord());
        r->code = code;
        r->intValue = n;
        r->rackId = 1;
        if (withShape)
            r->typedData = CommandData::own (new Shape());
        records.push_back (std::move (r));
    };
    add (CommandCode::morphSetFollows, 0, false);
    add (CommandCode::morphSetShape, 0, true);
    add (CommandCode::morphSetShape, 1, true);
    add (CommandCode::morphSetShape, 12, true); // no such slot
    add (CommandCode::morphSetShape, -1, true);
    add (CommandCode::shapeChanged, 1, false);
    add (CommandCode::shapeChanged, 10, false);
    add (CommandCode::generatorMode, 0, false);

    panel->handleProcessorCommands (records);
    for (size_t i = 0; i + 1 < records.size(); ++i)
        EXPECT_FALSE (records[i]->active) << i;
    EXPECT_TRUE (records.back()->active);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_FALSE (records[i]->typedData) << i;

    // The strip is rebuilt with only the two in-range shapes, so slot 2 disappears. shapeChanged
    // for slot 1 flashes preview 1, while the one for slot 10 has no preview to reach.
    EXPECT_EQ (panel->getStrip().getNumItems(), 2);
    EXPECT_EQ (preview (2), nullptr);
    EXPECT_EQ (preview (0)->shapesShown, 1);
    EXPECT_EQ (preview (1)->shapesShown, 1);
    EXPECT_EQ (preview (1)->flashes, 1);
}

//==================================================================================================
// Visibility

TEST_F (ToolPanelFixture, PencilModeTwoLightsNoToolAfterARebuild)
{
    // Pencil mode 2 maps to no tool button, so the rebuild lights none of the ten and posts
    // nothing. Pencil mode 4 lights block select and posts 5009, yet toolMode stays 0.
    generator.params->SG_PENCIL_MODE = 2;
    panel->rebuildFromGenerator (&generator);
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ (lit (b), 0) << b;
    EXPECT_EQ (parent.take(), Codes{});

    generator.params->SG_PENCIL_MODE = 4;
    panel->rebuildFromGenerator (&generator);
    EXPECT_EQ (lit (5), 1);
    EXPECT_EQ (parent.take(), Codes{5009});
    EXPECT_EQ (panel->toolMode, 0);
}

// Knob 4 is visible and enabled only for SG_MODE 0 to 2, and every other input knob stays hidden
// in all five modes.
TEST_F (ToolPanelFixture, ShapeKnobShowsOnlyInTheFirstThreeModes)
{
    for (int mode = 0; mode <= 4; ++mode)
    {
        generator.params->SG_MODE = mode;
        rebuild();
        EXPECT_EQ (panel->getKnob (4).isVisible(), mode <= 2) << mode;
        EXPECT_EQ (panel->getKnob (4).isEnabled(), mode <= 2) << mode;
        for (int k = 0; k < ZELM_SG_EDITOR_PROPS::inputCount; ++k)
            if (k != 4)
                EXPECT_FALSE (panel->getKnob (k).isVisible());
    }
}

// The selector lists five modes and selects index 1, taken from SG_MODE. The selector and buttons
// 3 and 4 stay hidden, while button 10 and the strip are shown.
TEST_F (ToolPanelFixture, ModeSelectorHoldsTheFiveModesAndStaysHidden)
{
    const auto& selector = panel->getModeSelector();
    EXPECT_EQ (selector.getItems(), juce::StringArray ({"FLW", "LFO", "SEQ", "ENV", "WAV"}));
    EXPECT_EQ (selector.getSelectedIndex(), 1);
    EXPECT_FALSE (selector.isVisible());
    EXPECT_FALSE (panel->getButton (3).isVisible());
    EXPECT_FALSE (panel->getButton (4).isVisible());
    EXPECT_TRUE (panel->getButton (10).isVisible());
    EXPECT_TRUE (panel->getStrip().isVisible());
}

// Block select's lit colour starts at 0xff008000 and follows SG_COLOR[12] once
// updateControlVisibility runs.
TEST_F (ToolPanelFixture, BlockSelectTakesTheGeneratorsColour)
{
    EXPECT_EQ (panel->getButton (5).getLitColour(), juce::Colour (0xff008000));
    generator.params->SG_COLOR[12] = 0xff112233;
    panel->updateControlVisibility();
    EXPECT_EQ (panel->getButton (5).getLitColour(), juce::Colour (0xff112233));
}

TEST_F (ToolPanelFixture, LayoutPlacesTheStripAndTheButtonRows)
{
    // 600 x 600, ten slots: header 42, preview width (558 / 10) * 1.5 = 82.
    EXPECT_EQ (panel->getStrip().getBounds(), juce::Rectangle<int> (518, 42, 82, 558));
    // The close button spans x 562 to 595 and y 4 to 37, inside the header band above the strip.
    EXPECT_EQ (panel->getCloseButton().getBounds(), juce::Rectangle<int> (562, 4, 33, 33));
    // The row of SMOOTH lies below the row of POINT EDITOR, both inside the tool area.
    const auto point = panel->getButton (0).getBounds();
    const auto smooth = panel->getButton (15).getBounds();
    EXPECT_GT (smooth.getY(), point.getBottom());
    EXPECT_GE (point.getX(), 0);
    // Button 14's right edge stays left of the strip, which starts at x 518.
    EXPECT_LE (panel->getButton (14).getRight(), 518);
}

//==================================================================================================
// Painting

TEST_F (ToolPanelFixture, PaintsTheEdgeLineTheMorphRuleAndTheCover)
{
    // Paints into an offscreen image so pixels can be read without a window.
    auto paintPanel = [&]
    {
        juce::Image image (juce::Image::ARGB, 600, 600, true);
        juce::Graphics g (image);
        panel->paintEntireComponent (g, false);
        return image;
    };

    panel->coverOpacity = 0.0f;
    auto image = paintPanel();
    // The rightmost column holds the edge line in 0xff555555, and the bottom left stays black.
    EXPECT_EQ (image.getPixelAt (599, 300).getARGB(), 0xff555555u);
    EXPECT_EQ (image.getPixelAt (5, 590).getARGB(), 0xff000000u);
    // The rule under MORPH MODE: white at alpha 0x66 over black, at y = 42 + 27.
    // A one-pixel line centred on a pixel edge covers half of the rows above and below it, so
    // the two rows add up to 0x66, give or take one rounding per row.
    const int rule = image.getPixelAt (75, 68).getRed() + image.getPixelAt (75, 69).getRed();
    EXPECT_NEAR (rule, 0x66, 2); // x 75: left of the MORPH MODE button

    panel->coverOpacity = 2.0f; // taken as 1
    image = paintPanel();
    // At full cover the edge line, the rule and the first button's centre all paint black.
    for (auto p : {juce::Point<int> (599, 300), juce::Point<int> (75, 69),
                   juce::Point<int> (panel->getButton (0).getBounds().getCentre())})
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), 0xff000000u);
}
} // namespace tool_panel_test
