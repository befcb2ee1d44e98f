/*
 * Tests that an editor on a real processor connects its main panel to the main view in both
 * directions. The fixture fetches the panel and its view after the base setup, and `send` builds
 * command records that the tests hand to the panel. The first test checks the view's layout and
 * its parameter binding, the next two check that processor commands and panel state reach the
 * view, and the last checks that records the view posts end up in the exchange's outgoing list.
 */
#include "EditorTestFixture.h"
#include "gui/DialogLayer.h"
#include "gui/MillisecondClock.h"
#include "gui/editor/ZelmAudioProcessorEditor.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"
#include "processor/RackNode.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace main_view_wiring_test
{
namespace
{
/** An editor on a real processor: what reaches the main view through the panel and the
    exchange, and what the view posts back. The editor asks JUCE for the displays: without an X
    display these tests are skipped. */
class MainViewWiring : public EditorOnProcessor
{
protected:
    ZELM_GUI_MAIN* panel = nullptr;
    ZELM_OPENGL_FINAL_FX* view = nullptr;

    void SetUp() override
    {
        EditorOnProcessor::SetUp();
        // A skipped base setup leaves panel and view null, and gtest then does not run the test
        // body.
        if (IsSkipped())
            return;
        panel = editor->getMainPanel();
        view = panel->getMainView();
    }

    // The record stays owned by `records` for the whole test, so the caller can still inspect it
    // after the panel has handled it.
    CommandRecord& send (int32_t code, int32_t intValue, int32_t flagInt)
    {
        auto record = CommandRecordPtr (new CommandRecord());
        record->code = code;
        record->intValue = intValue;
        record->flagInt = flagInt;
        records.push_back (std::move (record));
        return *records.back();
    }

    CommandList records;
};

TEST_F (MainViewWiring, ViewIsShownWithTheLayoutAndBoundAtTheFirstTick)
{
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->isVisible());
    EXPECT_EQ (view->getBounds(), panel->getMainViewBounds());
    // The binding is checked only after a tick, since the first tick is when the test expects the
    // view to be bound.
    tick();
    EXPECT_EQ (view->boundParameters, &processor->getHostParameters());
}

TEST_F (MainViewWiring, SnapshotListAndUpdatesReachTheView)
{
    tick();
    auto* engine = processor->getEngine();
    // Pending commands are discarded first, so the snapshot list posted next is what reaches the
    // view at the following tick.
    engine->discardCommands();
    engine->postSnapshotList();
    tick();
    ASSERT_EQ (view->boxes->size(), engine->structureGenerators.size());

    auto& label = send (CommandCode::labelText, 21, 0);
    label.payload = CommandPayload::fromUtf8 ("-12 dB", 128);
    panel->handleProcessorCommand (label);
    EXPECT_STREQ ((*view->boxes)[21]->displayText, "-12 dB");
    // Handling a label takes its payload from the record and clears its active flag.
    EXPECT_FALSE (label.payload);
    EXPECT_FALSE (label.active);

    panel->handleProcessorCommand (send (CommandCode::highlight, 21, 1));
    EXPECT_EQ ((*view->boxes)[21]->style[0], 0.2f);

    // Box 6 gets gridX from flagInt (8), gridY from spareInt0 (4), shapeCount from spareInt1 (2)
    // and currentIn from float0. The shape in typedData becomes boxShapes[6], and the view takes
    // both owned pointers from the record.
    auto& update = send (CommandCode::snapshotUpdate, 6, 8);
    update.spareInt0 = 4;
    update.spareInt1 = 2;
    update.float0 = 0.75f;
    auto shape = std::make_unique<Shape>();
    shape->segments.push_back ({});
    update.typedData = CommandData::own (shape.release());
    update.sparePointer = CommandData::own (new GuiFeedTrail());
    panel->handleProcessorCommand (update);
    EXPECT_EQ ((*view->boxes)[6]->gridX, 8);
    EXPECT_EQ ((*view->boxes)[6]->gridY, 4);
    EXPECT_EQ ((*view->boxes)[6]->shapeCount, 2);
    EXPECT_EQ ((*view->boxes)[6]->currentIn, 0.75f);
    EXPECT_EQ (view->boxShapes[6]->segmentCount(), 1);
    EXPECT_FALSE (update.typedData);
    EXPECT_FALSE (update.sparePointer);
}

TEST_F (MainViewWiring, PanelStateAndPreferencesReachTheView)
{
    panel->applyPreferenceToView (7, true);
    EXPECT_TRUE (view->prefMouseWheel);
    panel->setAudioRunning (false);
    EXPECT_FALSE (view->audioRunning);
    panel->setDisplayChanged (true);
    EXPECT_TRUE (view->displayChanged);
    panel->handleCommandMessage (5115);
    EXPECT_EQ (view->hoveredOption, 3);
    EXPECT_EQ (view->shownOption, 3);
    panel->handleCommandMessage (5100);
    EXPECT_EQ (view->viewChoiceOn, (std::array<bool, 2>{false, true}));
}

TEST_F (MainViewWiring, RecordsTheViewPostsGoToTheProcessor)
{
    view->post (1, CommandCode::insertShape, false, 0, 1, 0, 2, 0.0f, 0.0f, 0.0f, 0, 0,
                CommandData::own (new Shape()));
    // Dispatching empties the view's queue into the exchange's outgoing list, where the
    // insertShape record is then searched for.
    editor->dispatchCommands();
    EXPECT_EQ (view->getNumCommands(), 0u);
    bool found = false;
    for (const auto& r : editor->getExchange().getOutgoing().getCommands())
        found = found || r->code == CommandCode::insertShape;
    EXPECT_TRUE (found);
}
} // namespace
} // namespace main_view_wiring_test
