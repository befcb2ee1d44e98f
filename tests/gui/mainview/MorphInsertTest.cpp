/*
 * Tests the morph menu. A shift-click with no movement on the source knob, then a timer tick,
 * opens a two-item menu. Its choices either post an insertShape command for the destination curve
 * box or, after an OK/Cancel question, a replaceMorphSetByShape command. The fixture labels a
 * kind-15 box as source and box 6 as destination. requestMorph then drives press, release and
 * tick, and clears the recorded events so each test sees only what the menu choice sends. The
 * tests check the insert index, the value sent back to the source knob, the release of morphShape
 * and menuShowing, and presses that must not open the menu.
 */
#include "MainViewFixture.h"

#include "base/StepRules.h"

namespace morph_insert_test
{
namespace
{
/** A knob tagged as the morph source and the first band's curve box made the destination. */
class MorphInsert : public MainViewFixture
{
protected:
    // Set in SetUp from findBox, -1 until then; every test presses at this box's centre.
    int source = -1;
    const int destination = 6;
    juce::Point<float> c;
    const juce::ModifierKeys shift{juce::ModifierKeys::shiftModifier};

    void SetUp() override
    {
        MainViewFixture::SetUp();
        if (IsSkipped())
            return;
        loadBoxes();
        source = findBox (15, false);
        setLabel (box (source), "MORPH:MORPHMENUSRC1");
        // Kind 8 with a shape count makes box 6 a morph destination; tests below overwrite
        // shapeCount to try other set sizes.
        box (destination).kind = 8;
        box (destination).shapeCount = 3;
        setLabel (box (destination), "SHAPES:MORPHMENUDST1");
        // The insert test compares the posted shape against this drawing copy, so it must exist.
        ASSERT_NE (view->boxShapes[(size_t)destination], nullptr);
        c = centreOf (source);
        listenTo (source);
    }

    /** A shift-click without movement on the source knob, then the timer tick that opens the
        menu. */
    void requestMorph (float sourceValue)
    {
        box (source).currentIn = sourceValue;
        view->mouseDown (mouse (c, c, shift));
        view->mouseUp (mouse (c, c, shift));
        // The menu opens on the tick, not on mouseUp, so the clock must move before tick is
        // called.
        clock.advance (10);
        view->tick (clock.now());
        // Without this clear, the press itself could show up in recorder.values() and break the
        // exact-vector checks.
        recorder.events.clear();
    }

    // The pointers point into the view's command list and stay valid only until discardCommands or
    // the next list change.
    std::vector<CommandRecord*> posted (int32_t code)
    {
        std::vector<CommandRecord*> found;
        for (const auto& r : view->getCommands())
            if (r->code == code)
                found.push_back (r.get());
        return found;
    }
};

TEST_F (MorphInsert, InsertPostsTheShapeBehindTheSourcesPosition)
{
    requestMorph (0.5f);
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].kind, RecordingDialogLayer::Kind::menu);
    EXPECT_EQ (dialogs.requests[0].menuItemCount, 2);
    EXPECT_TRUE (view->menuShowing);
    EXPECT_TRUE (view->morphInsertAllowed);

    // Item 1 is the insert choice; item 0 dismisses and item 2 asks before replacing the set.
    ASSERT_TRUE (dialogs.chooseMenuItem (1));
    // Three shapes, the source at 0.5 points at shape g = 1; the new one becomes shape 2 of 4.
    const auto inserts = posted (CommandCode::insertShape);
    ASSERT_EQ (inserts.size(), 1u);
    const auto& r = *inserts[0];
    EXPECT_EQ (r.sender, 1);
    EXPECT_EQ (r.rackId, 0);
    EXPECT_EQ (r.fxId, 0);
    EXPECT_EQ (r.levelId, box (destination).levelId);
    EXPECT_EQ (r.generatorId, box (destination).generatorId);
    EXPECT_EQ (r.intValue, 1);
    const auto* shape = r.typedData.get<Shape>();
    ASSERT_NE (shape, nullptr);
    const auto& copy = *view->boxShapes[(size_t)destination];
    ASSERT_EQ (shape->segmentCount(), copy.segmentCount());
    for (int i = 0; i < shape->segmentCount(); ++i)
    {
        EXPECT_EQ (shape->segments[(size_t)i].x0, copy.segments[(size_t)i].x0);
        EXPECT_EQ (shape->segments[(size_t)i].y1, copy.segments[(size_t)i].y1);
    }
    EXPECT_EQ (shape->SP, copy.SP);
    EXPECT_FALSE (shape->LI);

    // With 3 shapes the new one is index 2 of 4, so the source is sent i / (n - 1) = 2 / 3.
    EXPECT_EQ (recorder.values(), std::vector<float>{stepIndexToNormalised (2, 4)});
    EXPECT_FALSE (view->menuShowing);
    EXPECT_EQ (view->morphShape, nullptr);
}

TEST_F (MorphInsert, InsertPositionsForSetsOfOneTwoAndNine)
{
    struct Case
    {
        int shapes;
        float sourceValue;
        int g;
        float position;
    };
    // Ten shapes at source 0.0: g = 0 and the new shape is index 1 of 10, giving 1 / 9.
    const Case cases[] = {
        {1, 0.7f, 0, 1.0f},        // one shape: the new one is the second of two
        {2, 0.9f, 0, 0.5f},        // two shapes: n - 1 = 1 step, always g = 0
        {9, 1.0f, 7, 8.0f / 9.0f}, // the last of eight steps: shape 8 of 10
        {9, 0.0f, 0, 1.0f / 9.0f},
    };
    for (const auto& k : cases)
    {
        // Commands from the previous case would otherwise be counted by posted.
        view->discardCommands();
        box (destination).shapeCount = k.shapes;
        requestMorph (k.sourceValue);
        ASSERT_TRUE (dialogs.chooseMenuItem (1));
        const auto inserts = posted (CommandCode::insertShape);
        ASSERT_EQ (inserts.size(), 1u) << k.shapes;
        EXPECT_EQ (inserts[0]->intValue, k.g) << k.shapes;
        ASSERT_EQ (recorder.values().size(), 1u);
        // i / (n - 1) against the same quotient written here: equal up to one rounding.
        EXPECT_NEAR (recorder.values()[0], k.position, 1e-7f) << k.shapes;
    }
}

TEST_F (MorphInsert, StartWithThisMorphAsksFirst)
{
    requestMorph (0.5f);
    ASSERT_TRUE (dialogs.chooseMenuItem (2));
    ASSERT_EQ (dialogs.requests.size(), 2u);
    EXPECT_EQ (dialogs.requests[1].kind, RecordingDialogLayer::Kind::okCancel);
    EXPECT_EQ (dialogs.requests[1].title, "Delete All Current Shapes ?");
    EXPECT_EQ (dialogs.requests[1].text,
               "Delete All Current Shapes, and start with this morph shape ?");
    // Until the question is answered, nothing is posted.
    EXPECT_TRUE (posted (CommandCode::replaceMorphSetByShape).empty());

    ASSERT_TRUE (dialogs.answerOkCancel (true));
    const auto replaces = posted (CommandCode::replaceMorphSetByShape);
    ASSERT_EQ (replaces.size(), 1u);
    EXPECT_EQ (replaces[0]->levelId, box (destination).levelId);
    EXPECT_EQ (replaces[0]->generatorId, box (destination).generatorId);
    EXPECT_NE (replaces[0]->typedData.get<Shape>(), nullptr);
    // After a replace the set holds only the new shape, so the source is sent 0.
    EXPECT_EQ (recorder.values(), std::vector<float>{0.0f});
    EXPECT_EQ (view->morphShape, nullptr);
    EXPECT_FALSE (view->menuShowing);
}

TEST_F (MorphInsert, DismissAndCancelFreeTheShapeAndPostNothing)
{
    requestMorph (0.5f);
    ASSERT_NE (view->morphShape, nullptr);
    // Dismissing frees the copied shape even though nothing is posted.
    ASSERT_TRUE (dialogs.chooseMenuItem (0));
    EXPECT_EQ (view->morphShape, nullptr);

    requestMorph (0.5f);
    ASSERT_TRUE (dialogs.chooseMenuItem (2));
    ASSERT_TRUE (dialogs.answerOkCancel (false));
    EXPECT_EQ (view->morphShape, nullptr);
    EXPECT_FALSE (view->menuShowing);

    EXPECT_TRUE (view->getCommands().empty());
    EXPECT_TRUE (recorder.values().empty());
}

TEST_F (MorphInsert, FullSetDisablesInsert)
{
    // With ten shapes morphInsertAllowed is false, and choosing insert posts nothing while still
    // freeing the shape.
    box (destination).shapeCount = 10;
    requestMorph (0.5f);
    EXPECT_FALSE (view->morphInsertAllowed);
    ASSERT_TRUE (dialogs.chooseMenuItem (1));
    EXPECT_TRUE (view->getCommands().empty());
    EXPECT_EQ (view->morphShape, nullptr);
}

TEST_F (MorphInsert, PlainReleasesDoNotAsk)
{
    // Moved, without shift, or without a destination: a plain release.
    box (source).currentIn = 0.5f;
    view->mouseDown (mouse (c, c, shift));
    view->mouseUp (mouse (c.translated (0.0f, 1.0f), c, shift));
    view->mouseDown (mouse (c));
    view->mouseUp (mouse (c));
    // The label without its destination suffix leaves the third shift-click with no destination.
    setLabel (box (destination), "SHAPES");
    view->mouseDown (mouse (c, c, shift));
    view->mouseUp (mouse (c, c, shift));
    clock.advance (10);
    view->tick (clock.now());
    EXPECT_TRUE (dialogs.requests.empty());
    EXPECT_FALSE (view->morphInsertPending);
}

TEST_F (MorphInsert, PressWhileTheMenuShowsOnlyClearsTheFlag)
{
    requestMorph (0.5f);
    ASSERT_TRUE (view->menuShowing);
    view->mouseDown (mouse (c));
    EXPECT_FALSE (view->menuShowing);
    EXPECT_FALSE (view->dragging);
    EXPECT_TRUE (recorder.events.empty());
    // Closes the menu this test left open, which frees the pending shape.
    dialogs.chooseMenuItem (0);
}
} // namespace
} // namespace morph_insert_test
