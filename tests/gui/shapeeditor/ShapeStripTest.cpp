// The shape strip: layout, presses and holds, reordering by dragging with its glides, lift and
// shadow, and previews dragged onto it.

#include "../GuiTestSupport.h"
#include "gui/MillisecondClock.h"
#include "gui/shapeeditor/ZELM_ARRAY.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace shape_strip_test
{
namespace
{
// A drag source with fixed drop commands; each test chooses whether it carries a morph set.
struct FakePreview : ShapeDragSource
{
    bool morphSet = false;
    bool carriesMorphSet() const override { return morphSet; }
    int getDropOnItemCommand() const override { return 20003; }
    int getDropOnEmptyCommand() const override { return 30003; }
};

/** Three previews of 90 x 60 in a strip 90 wide (ratio 1.5). */
class Strip : public testing::Test
{
protected:
    // Three items at ratio 1.5 in a 90-wide strip get 90 x 60 each, stacked at y 0, 60 and 120.
    Strip()
    {
        parent.addAndMakeVisible (strip);
        strip.setBounds (0, 0, 90, 600);
        for (int i = 0; i < 3; ++i)
            add();
        strip.tick(); // stamps the clock
    }

    void add()
    {
        // An item's id is its index in previews, so ids read back in strip order show how the
        // original items were reordered.
        previews.push_back (std::make_unique<CommandRecorder>());
        EXPECT_TRUE (strip.addItem (previews.back().get(), 1.5f, (int)previews.size() - 1));
    }

    /** Runs the 5 ms timer for a while. */
    void run (int ms)
    {
        // Advances the clock 5 ms before each tick, so run(300) is 60 ticks.
        for (int t = 0; t < ms; t += 5)
        {
            clock.advance (5);
            strip.tick();
        }
    }

    std::vector<int> idsInOrder() const
    {
        std::vector<int> ids;
        for (int i = 0; i < strip.getNumItems(); ++i)
            ids.push_back (strip.getItem (i).id);
        return ids;
    }

    // The first newOrderCount entries of the order the strip announces on release.
    std::vector<int> newOrder() const
    {
        return {strip.newOrder.begin(), strip.newOrder.begin() + strip.newOrderCount};
    }

    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    CommandRecorder parent;
    // The last argument, 0.05, matches the factor in the shadow arithmetic of
    // ShadowGrowsWithTheLiftAndShrinksOverTheLastSlot.
    ZELM_ARRAY strip{0, 0, 1, 1, 1, 0, 0, 0, 0.05f};
    std::vector<std::unique_ptr<CommandRecorder>> previews;
};

TEST_F (Strip, StacksItemsAndFindsThem)
{
    // measureItems must run before the target extent reads 180, three items of 60.
    EXPECT_EQ (previews[2]->getBounds(), juce::Rectangle<int> (0, 120, 90, 60));
    strip.measureItems(); // as the owners do after adding
    EXPECT_EQ (strip.getTargetExtent(), 180.0f);
    EXPECT_EQ (strip.hitTestItem (0, 0), 0);
    // y 119 is still item 1. A point at x 90 or at y 180 lies outside every item and gives -1.
    EXPECT_EQ (strip.hitTestItem (89, 119), 1);
    EXPECT_EQ (strip.hitTestItem (90, 10), -1);
    EXPECT_EQ (strip.hitTestItem (10, 180), -1);

    // Width 60 at ratio 1.5 gives a height of 40, so item 1 moves to y 40.
    strip.setBounds (0, 0, 60, 600); // items follow the width
    EXPECT_EQ (previews[1]->getBounds(), juce::Rectangle<int> (0, 40, 60, 40));

    // clearItems empties the strip and its extent, but the previews stay its children.
    strip.clearItems();
    EXPECT_EQ (strip.getNumItems(), 0);
    EXPECT_EQ (strip.getExtent(), 0.0f);
    EXPECT_EQ (previews[0]->getParentComponent(), &strip); // not touched
}

TEST_F (Strip, RefusesItemsBeyondItsTables)
{
    CommandRecorder extra;
    // A ratio of 0 is refused, and so is any item past maxItems, which stops the count at 31.
    EXPECT_FALSE (strip.addItem (&extra, 0.0f, 99));
    EXPECT_EQ (strip.getNumItems(), 3);
    while (strip.getNumItems() < ZELM_ARRAY::maxItems)
        add();
    EXPECT_FALSE (strip.addItem (&extra, 1.5f, 99));
    EXPECT_EQ (strip.getNumItems(), 31);
}

TEST_F (Strip, HoverHighlightsTheItemUnderThePointer)
{
    // On each pointer event every item gets a message: 5202 for the item under the pointer, 5203
    // for the others. Moving to y 70 marks item 1, and entering at y 130 marks item 2.
    strip.pointerMoved ({10, 70});
    strip.pointerEntered ({10, 130});
    // Messages are drained before take reads them.
    drainMessages();
    EXPECT_EQ (previews[0]->take(), std::vector<int> ({5203, 5203}));
    EXPECT_EQ (previews[1]->take(), std::vector<int> ({5202, 5203}));
    EXPECT_EQ (previews[2]->take(), std::vector<int> ({5203, 5202}));
    EXPECT_EQ (parent.take(), std::vector<int> ({5028}));

    // Exiting sends 5203 to item 0 and nothing to item 2.
    strip.pointerExited ({10, 130});
    drainMessages();
    EXPECT_EQ (previews[0]->take(), std::vector<int> ({5203}));
    EXPECT_TRUE (previews[2]->take().empty());
}

TEST_F (Strip, QuickClickReordersNothing)
{
    for (const bool right : {false, true})
    {
        // The press is held 300 ms, under the hold time that the next test places between 340 and
        // 360 ms, and moves exactly the 12-pixel threshold. That counts as a click on item 1 with
        // no drag, and the parent gets 5191 for the left button or 5192 for the right.
        strip.press ({10, 70}, right);
        run (300);
        strip.dragTo ({10, 70 + 12}); // the threshold is 60 / 5 pixels
        strip.release();
        run (500);
        EXPECT_EQ (strip.getDragIndex(), -1);
        EXPECT_EQ (strip.clickedIndex, 1);
        EXPECT_EQ (parent.take(), std::vector<int> ({right ? 5192 : 5191})) << right;
    }
    // A press at y 400, below the last item, clicks no item. This press and the two double clicks
    // together post 5191 and then 5193.
    strip.press ({10, 400}, false);
    strip.release();
    EXPECT_EQ (strip.clickedIndex, -1);
    strip.doubleClick ({10, 400});
    strip.doubleClick ({10, 10});
    EXPECT_EQ (parent.take(), std::vector<int> ({5191, 5193}));
}

TEST_F (Strip, HoldingLongerThanTheHoldTimeLiftsTheItem)
{
    // No drag at 340 ms, but by 360 ms item 1 is dragged, with its drop slot at its own place.
    strip.press ({10, 70}, false);
    run (340);
    EXPECT_EQ (strip.getDragIndex(), -1);
    run (20);
    EXPECT_EQ (strip.getDragIndex(), 1);
    EXPECT_EQ (strip.getDropSlot(), 1);
    run (100);
    // The lift completes within 100 ms more. Growing 5 % of 90 is 4.5 pixels a side, giving x -4
    // and width 99; 5 % of 60 is 3, giving y 57 and height 66.
    EXPECT_TRUE (strip.getItem (1).lifted);
    EXPECT_EQ (strip.getItem (1).lift, 1.0f);
    // Grown by 5 % on each side.
    EXPECT_EQ (previews[1]->getBounds(), juce::Rectangle<int> (-4, 57, 99, 66));
}

TEST_F (Strip, HoldRefusedWhileItemsGlideLiftsOnceTheyHaveSettled)
{
    // Move the top item to the bottom and press again while the others still glide.
    strip.press ({10, 30}, false);
    // The 140-pixel move is well past the threshold, so item 0 is dragged at once without waiting
    // for the hold. Releasing after 50 ms leaves the others gliding.
    strip.dragTo ({10, 170});
    run (50);
    strip.release();
    strip.press ({10, 70}, false);
    // The new press must land on an item for the hold to have anything to lift.
    const int pressed = strip.clickedIndex;
    ASSERT_GE (pressed, 0);

    // A late tick: the hold time is past at once, but the items are still moving, so no lift;
    // the same tick must still move them on, or the hold could never lift anything.
    clock.advance (400);
    strip.tick();
    EXPECT_EQ (strip.getDragIndex(), -1);
    // After the one long tick every item has settled and none is lifted; the lift comes on the
    // next tick.
    for (int i = 0; i < strip.getNumItems(); ++i)
    {
        EXPECT_FALSE (strip.getItem (i).moving) << i;
        EXPECT_EQ (strip.getItem (i).lift, 0.0f) << i;
    }
    run (5);
    EXPECT_EQ (strip.getDragIndex(), pressed);
}

TEST_F (Strip, ReleaseOverItsOwnSlotStillAnnouncesTheOrder)
{
    // A 13-pixel move passes the 12-pixel threshold and starts the drag straight away.
    strip.press ({10, 70}, false);
    strip.dragTo ({10, 83});
    EXPECT_EQ (strip.getDragIndex(), 1);
    run (100);
    strip.release();
    // Released over its own slot, the unchanged order is still announced.
    EXPECT_EQ (newOrder(), std::vector<int> ({0, 1, 2}));
    run (20);
    EXPECT_EQ (parent.take(), std::vector<int> ({5191})); // the lift is still settling
    run (100);
    EXPECT_EQ (parent.take(), std::vector<int> ({5190}));
    run (100);
    EXPECT_TRUE (parent.take().empty()); // once
    EXPECT_FALSE (strip.getShadow().isVisible());
    // After settling, the item is back at its plain 90 x 60 place with no growth.
    EXPECT_EQ (previews[1]->getBounds(), juce::Rectangle<int> (0, 60, 90, 60));
}

// One drag case: press height, drag height, and the expected ids in their new order.
struct Move
{
    int pressY, dragY;
    std::vector<int> order;
};

class StripMoves : public Strip, public testing::WithParamInterface<Move>
{
};

TEST_P (StripMoves, DraggingAnItemReordersTheStrip)
{
    const auto move = GetParam();
    // The drag starts at once, without the hold. After release, both the announced order and the
    // strip's ids match. 600 ms later the parent has 5191 then 5190, and each preview sits at 60
    // times its new index.
    strip.press ({10, move.pressY}, false);
    strip.dragTo ({10, move.dragY});
    run (50);
    strip.release();
    EXPECT_EQ (newOrder(), move.order);
    EXPECT_EQ (idsInOrder(), move.order);
    run (600);
    EXPECT_EQ (parent.take(), std::vector<int> ({5191, 5190}));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (previews[(size_t)move.order[(size_t)k]]->getBounds(),
                   juce::Rectangle<int> (0, 60 * k, 90, 60))
            << k;
}

// A press at 30 picks item 0, at 90 item 1 and at 150 item 2. Drags beyond either end go to the
// first or the last slot.
INSTANTIATE_TEST_SUITE_P (Slots, StripMoves,
                          testing::Values (Move{30, 100, {1, 0, 2}},   // to the middle
                                           Move{30, 900, {1, 2, 0}},   // past the bottom
                                           Move{150, -50, {2, 0, 1}},  // above the top
                                           Move{90, 150, {0, 2, 1}})); // onto the last

TEST_F (Strip, ShadowGrowsWithTheLiftAndShrinksOverTheLastSlot)
{
    strip.press ({10, 30}, false);
    strip.dragTo ({10, 50});
    run (100);
    // 0.1 x 90 x 1 + 2, truncated.
    EXPECT_TRUE (strip.getShadow().isVisible());
    EXPECT_EQ (strip.getShadow().getHeight(), 11);
    // The shadow hangs directly below the lifted item.
    EXPECT_EQ (strip.getShadow().getY(), previews[0]->getBottom());

    strip.dragTo ({10, 170});
    // At y 170 the drop slot is the last one, and over it the shadow shrinks within 400 ms.
    EXPECT_EQ (strip.getDropSlot(), 2);
    run (400);
    EXPECT_EQ (strip.getShadow().getHeight(), 6); // 0.05 x 90 + 2 = 6.5
    strip.release();
    run (400);
    // Once the release has settled, the shadow hides.
    EXPECT_FALSE (strip.getShadow().isVisible());
}

TEST_F (Strip, DropHintFadesInOnlyOverItems)
{
    FakePreview single;
    // A single-shape preview over empty space below the items shows the hint.
    strip.dragHover (single, {10, 400});
    EXPECT_TRUE (strip.isDropHintShown());
    run (100);
    EXPECT_NEAR (strip.getHoverAlpha(), 0.5f, 1e-5f); // 5 per second; 20 steps of 0.025
    // Over item 1 the hint hides and that item is marked clicked. Across the hover and the drops
    // on and below the items, the parent gets 5191, then the item command 20003, then the empty
    // command 30003.
    strip.dragHover (single, {10, 70});
    EXPECT_FALSE (strip.isDropHintShown());
    EXPECT_EQ (strip.clickedIndex, 1);
    strip.drop (single, {10, 70});
    strip.drop (single, {10, 400});
    EXPECT_EQ (parent.take(), std::vector<int> ({5191, 20003, 30003}));
    run (200);
    // The hover alpha falls back to zero within 200 ms.
    EXPECT_EQ (strip.getHoverAlpha(), 0.0f);
}

TEST_F (Strip, EmptyStripNeverShowsTheHint)
{
    // With no items the hint flag is set, but the alpha stays at zero, and a drop posts only the
    // empty command.
    strip.clearItems();
    FakePreview single;
    strip.dragHover (single, {10, 10});
    EXPECT_TRUE (strip.isDropHintShown());
    run (500);
    EXPECT_EQ (strip.getHoverAlpha(), 0.0f);
    strip.drop (single, {10, 10});
    EXPECT_EQ (parent.take(), std::vector<int> ({30003}));
}

TEST_F (Strip, MorphSetPreviewHidesTheItemsUntilItLeaves)
{
    FakePreview morph;
    morph.morphSet = true;
    // A morph-set preview hides every item, whatever it is over, and the alpha reaches 1 within
    // 300 ms. Leaving shows the items and fades the alpha to 0. A drop below the items still posts
    // the item command.
    strip.dragHover (morph, {10, 70});
    EXPECT_TRUE (strip.areItemsHidden());
    EXPECT_TRUE (std::none_of (previews.begin(), previews.end(),
                               [] (const auto& p) { return p->isVisible(); }));
    run (300);
    EXPECT_EQ (strip.getHoverAlpha(), 1.0f);
    strip.dragLeft();
    EXPECT_FALSE (strip.areItemsHidden());
    EXPECT_TRUE (std::all_of (previews.begin(), previews.end(),
                              [] (const auto& p) { return p->isVisible(); }));
    run (300);
    EXPECT_EQ (strip.getHoverAlpha(), 0.0f);
    strip.drop (morph, {10, 400});
    EXPECT_EQ (parent.take(), std::vector<int> ({20003}));
}
} // namespace
} // namespace shape_strip_test
