/*
 * Tests the shape library view, ZELM_SG_EDITOR_LOAD, by driving it by hand. The fixture builds a
 * generator of two flat shapes, a curve bank and a manual clock, and places the view in a
 * displayed window with its timer stopped. Each test then calls rescan, tick, setBounds or
 * handleCommandMessage directly and checks the view's paging fields, its items and the commands it
 * posts. Sets written by saveSets only appear after a rescan. Posted records are read from the
 * view's command list, and other messages are read from the window.
 */
#include "gui/shapeeditor/ZELM_SG_EDITOR_LOAD.h"

#include "CurveCanvasFixture.h"
#include "gui/shapeeditor/ShapeLibraryFiles.h"
#include "shapegen/ShapeFile.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"
#include "support/TempHome.h"

namespace shape_library_view_test
{
namespace
{
// Segment i spans i/segments to (i+1)/segments at level 0.5, so 2 gives 0..0.5 and 0.5..1; the
// brace order puts x0 first and x1 fifth.
std::unique_ptr<Shape> flat (int segments)
{
    auto shape = std::make_unique<Shape>();
    for (int i = 0; i < segments; ++i)
        shape->segments.push_back (
            {(float)i / (float)segments, 0.5f, 0.5f, 0.5f, (float)(i + 1) / (float)segments, 0.5f});
    return shape;
}

/** A library view of 1000 x 600 pixels in a window on the display, on the manual clock, for an
    LFO generator of two shapes; its timer is stopped. */
class ShapeLibraryView : public testing::Test
{
protected:
    // Members are built in declaration order and destroyed in reverse, so the clock override
    // exists before the view is made and outlives it.
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    // This is initialised from clock, which must be declared above it to be constructed first.
    MillisecondClock::ScopedOverride useClock{clock};
    CurveBank bank;
    ShapeGenerator generator;
    RecordingParent window;
    std::unique_ptr<ZELM_SG_EDITOR_LOAD> view;

    void SetUp() override
    {
        // Without a display the window cannot be put on the desktop, so the test is skipped rather
        // than failed.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        clock.set (100000);
        bank.build();
        generator.shapes.clear();
        generator.shapes.push_back (flat (1));
        generator.shapes.push_back (flat (2));
        generator.rebuildMorphPairs();
        generator.params->SG_MODE = 0;
        generator.params->ID_RK = 1;
        generator.params->ID_SG = 4;
        window.setBounds (50, 50, 1000, 600);
        window.addToDesktop (0);
        window.setVisible (true);
        const int32_t ids[4] = {0, 0, 0, 0};
        view = std::make_unique<ZELM_SG_EDITOR_LOAD> (&generator, ids, &bank);
        // With the timer stopped, only the test's own calls move the view's state.
        view->stopTimer();
        window.addAndMakeVisible (*view);
        view->setBounds (0, 0, 1000, 600);
        view->setGenerator (&generator);
        // take empties what the window recorded during setup, so later counts such as
        // countOf(window.take(), 5208) see only the test's messages.
        window.take();
    }

    void TearDown() override
    {
        // The view is removed from the window before it is destroyed, so the window never keeps a
        // dead child. The null check covers a SetUp that skipped before creating the view.
        if (view != nullptr)
            window.removeChildComponent (view.get());
        view.reset();
        window.removeFromDesktop();
    }

    // Writes count single-file sets named Sk_0.xml with 1, 2 or 3 segments in turn (k % 3), so a
    // scan finds count morph sets.
    void saveSets (int count)
    {
        const auto folder = getShapeLibraryFolder (0);
        for (int k = 0; k < count; ++k)
            ASSERT_TRUE (writeShapeFile (*flat (1 + k % 3),
                                         folder.getChildFile ("S" + juce::String (k) + "_0.xml")));
    }

    // Codes of the records the view has posted, in posting order.
    std::vector<int> postedCodes() const
    {
        std::vector<int> result;
        for (const auto& r : view->getCommands())
            result.push_back (r->code);
        return result;
    }
};
} // namespace

TEST_F (ShapeLibraryView, PagingShowsAndHidesTheArrows)
{
    saveSets (200); // about nine rows of twelve fit
    view->rescan();
    ASSERT_EQ (view->morphCount, 200);
    ASSERT_GT (view->lastPage, 0);
    EXPECT_FALSE (view->previousArrow.isVisible());
    EXPECT_TRUE (view->nextArrow.isVisible());
    // On the first page exactly pageSize morph items are visible.
    int shown = 0;
    for (auto& item : view->morphItems)
        shown += item->isVisible() ? 1 : 0;
    EXPECT_EQ (shown, view->pageSize);

    // The loop relies on each 5094 advancing pageIndex; otherwise it would never end.
    while (view->pageIndex < view->lastPage)
        view->handleCommandMessage (5094);
    EXPECT_TRUE (view->previousArrow.isVisible());
    EXPECT_FALSE (view->nextArrow.isVisible());
    EXPECT_TRUE (view->morphItems.back()->isVisible());

    // Growing the panel so that everything fits drops the paging.
    view->setBounds (0, 0, 1000, 20000);
    // The resize alone recomputes the paging and returns to page 0.
    EXPECT_EQ (view->pageIndex, 0);
    EXPECT_FALSE (view->previousArrow.isVisible());
    EXPECT_FALSE (view->nextArrow.isVisible());
}

// At a height of 20 no cell fits, but pageSize is kept at 1, so three sets give pages 0 to 2.
TEST_F (ShapeLibraryView, APanelTooSmallForAnyCellStillPagesByOne)
{
    saveSets (3);
    view->rescan();
    view->setBounds (0, 0, 1000, 20);
    EXPECT_EQ (view->pageSize, 1);
    EXPECT_EQ (view->lastPage, 2);
}

TEST_F (ShapeLibraryView, CloseAnimationPaintsSixBlackFramesThenAsksOnce)
{
    // After 5000, each snapshot paints a frame. Ten frames are painted, yet only six come out
    // black, and 5208 reaches the window exactly once.
    view->handleCommandMessage (5000);
    for (int i = 0; i < 10; ++i)
    {
        (void)view->createComponentSnapshot (view->getLocalBounds());
    }
    EXPECT_EQ (view->blackFramesPainted, 6);
    EXPECT_EQ (countOf (window.take(), 5208), 1);
}

TEST_F (ShapeLibraryView, ShiftShowsPointCounts)
{
    view->rescan();
    // tick takes the modifier keys as an argument, so shift is simulated without a keyboard.
    view->tick (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (view->builtInItems[0]->pointCountShown);
    view->tick (juce::ModifierKeys());
    EXPECT_FALSE (view->builtInItems[0]->pointCountShown);
}

TEST_F (ShapeLibraryView, DropsAndDoubleClicksPostTheirCommands)
{
    saveSets (2);
    view->rescan();
    ASSERT_EQ (view->morphCount, 2);
    EXPECT_EQ (view->builtInItems[3]->getDropOnItemCommand(), 20003);
    EXPECT_EQ (view->builtInItems[3]->getDropOnEmptyCommand(), 30003);
    EXPECT_FALSE (view->builtInItems[3]->carriesMorphSet());
    EXPECT_TRUE (view->morphItems[1]->carriesMorphSet());
    EXPECT_EQ (std::string (ZELM_SG_EDITOR_LOAD::dragDescription), "QORV CURVE");

    // Four messages post four records in the same order. The first record carries value 0, flag 0
    // and rack id 1, which matches ID_RK set in SetUp. The third record carries the generator as
    // typed data.
    view->handleCommandMessage (20003);
    view->handleCommandMessage (30004);
    view->handleCommandMessage (50001);
    view->handleCommandMessage (60000);
    EXPECT_EQ (postedCodes(), (std::vector<int>{1025, 1030, 1026, 1026}));
    const auto& records = view->getCommands();
    EXPECT_EQ (records[0]->intValue, 0);
    EXPECT_EQ (records[0]->flagInt, 0);
    EXPECT_EQ (records[0]->rackId, 1);
    ASSERT_NE (records[2]->typedData.get<ShapeGenerator>(), nullptr);
}

TEST_F (ShapeLibraryView, ADoubleClickWithTenShapesDoesNothing)
{
    // Pads the generator to ten shapes; after setGenerator and rescan, 30000 posts nothing.
    while (generator.shapeCount() < 10)
        generator.shapes.push_back (flat (1));
    view->setGenerator (&generator);
    view->rescan();
    view->handleCommandMessage (30000);
    EXPECT_TRUE (postedCodes().empty());
}

TEST_F (ShapeLibraryView, StripRecordsOutsideTheTenSlotsAreIgnored)
{
    // Four code-504 records are built for slots -1, 10, 12 and 1, each owning a three-segment
    // shape. Handling marks every record inactive, but only slot 1 shows its shape.
    CommandList records;
    for (int n : {-1, 10, 12, 1})
    {
        auto r = std::make_unique<CommandRecord>();
        r->code = 504;
        r->active = true;
        r->intValue = n;
        r->typedData = CommandData::own (flat (3).release());
        records.push_back (CommandRecordPtr (r.release()));
    }
    view->handleProcessorCommands (records);
    for (const auto& r : records)
        EXPECT_FALSE (r->active);
    EXPECT_EQ (view->slots[1]->displayedShape->segmentCount(), 3);
    EXPECT_EQ (view->morphStrip->getNumItems(), 2);
}
} // namespace shape_library_view_test
