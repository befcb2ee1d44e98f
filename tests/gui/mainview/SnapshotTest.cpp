/*
 * Exercises the main view's handling of box snapshot lists through MainViewFixture. It covers when
 * a list is taken or refused, and how per-box updates, renames, flashes and highlights change the
 * boxes and their drawing copies in boxShapes. It also checks how bound host parameters are read
 * into the boxes. Most tests call loadBoxes first, then call the view directly and inspect results
 * through box() and entryOf(). RepaintCount wraps the view to tell a change that repaints at once
 * from one left for the next frame.
 */
#include "MainViewFixture.h"

namespace snapshot_test
{
namespace
{
using Snapshots = MainViewFixture;

// Builds a two-segment shape with the given speed in SP and the given band words. Tests can then
// tell a passed shape from a box's own by its segment count of 2 and by its speed.
std::unique_ptr<Shape> shapeWithSpeed (float speed, std::array<float, 3> band = {})
{
    auto shape = std::make_unique<Shape>();
    shape->segments.push_back ({0.0f, 0.2f, 0.5f, 0.5f, 0.5f, 0.8f});
    shape->segments.push_back ({0.5f, 0.8f, 0.3f, 0.6f, 1.0f, 0.1f});
    shape->SP = speed;
    shape->bandData = band;
    return shape;
}

/** Counts the repaints of a view: the view sits in a visible holder without a window, and each
    repaint of the view reaches the holder's cached image, which counts it and draws nothing. */
class RepaintCount
{
public:
    explicit RepaintCount (juce::Component& view)
    {
        holder.setBounds (view.getBounds());
        holder.setVisible (true);
        holder.addAndMakeVisible (view);
        holder.setCachedComponentImage (new Counter (count)); // the holder owns it
        count = 0; // installing the counter repaints the holder once
    }

    // Takes the view back out of the holder so that the view no longer has the holder as its
    // parent once this object goes.
    ~RepaintCount() { holder.removeAllChildren(); }

    int count = 0;

private:
    struct Counter : juce::CachedComponentImage
    {
        explicit Counter (int& c) : n (c) {}
        void paint (juce::Graphics&) override {}
        // The comma expression counts the call and then reports false, so each whole-image or area
        // invalidation adds exactly one.
        bool invalidateAll() override { return ++n, false; }
        bool invalidate (const juce::Rectangle<int>&) override { return ++n, false; }
        void releaseResources() override {}
        int& n;
    };

    juce::Component holder;
};

// Before any setSnapshots call the list is empty, so every index is out of range. Each entry
// point, including mouse handling and a tick, must leave the boxes, dragging, hover index and
// command queue untouched.
TEST_F (Snapshots, NothingHappensBeforeTheFirstList)
{
    ASSERT_NE (view->boxes, nullptr);
    EXPECT_TRUE (view->boxes->empty());
    view->highlight (0, true);
    view->renameSnapshot (0, "x", true);
    view->updateSnapshot (0, 1, 1, 1, 0.5f, 0.5f, 0.5f, nullptr, nullptr);
    EXPECT_FALSE (view->changeBoxValue (0, 3, 1.0f));
    view->mouseDown (mouse ({500.0f, 200.0f}));
    view->mouseMove (mouse ({500.0f, 200.0f}));
    clock.advance (10);
    view->tick (clock.now());
    EXPECT_TRUE (view->boxes->empty());
    EXPECT_FALSE (view->dragging);
    EXPECT_EQ (view->hoverIndex, -1);
    EXPECT_TRUE (view->guiCommands.empty());
}

TEST_F (Snapshots, ListGivesBoxesAndDrawingCopiesOfCurveShapes)
{
    loadBoxes();
    ASSERT_EQ (view->boxes->size(), processor->getEngine()->structureGenerators.size());
    for (size_t i = 0; i < view->boxes->size(); ++i)
    {
        const auto& b = box ((int)i);
        // A drawing copy is expected only for kinds 7, 8 and 9 that carry a shape, and it must
        // have as many segments as the box's shape. Every other box has a null slot.
        const bool curve = (b.kind == 7 || b.kind == 8 || b.kind == 9) && b.shape != nullptr;
        ASSERT_EQ (view->boxShapes[i] != nullptr, curve) << "box " << i;
        if (curve)
            EXPECT_EQ (view->boxShapes[i]->segmentCount(), b.shape->segmentCount());
    }
}

// A list of 64 is dropped whole and the old boxes stay. A list of 63 is taken, a null list is
// ignored, and an empty list clears the boxes.
TEST_F (Snapshots, ListOfSixtyFourBoxesIsDiscardedAndEmptyListClears)
{
    loadBoxes();
    const size_t before = view->boxes->size();

    auto big = std::make_unique<GuiFeedSnapshotList>();
    for (int i = 0; i < 64; ++i)
        big->push_back (std::make_unique<GuiFeedSnapshot>());
    view->setSnapshots (std::move (big));
    EXPECT_EQ (view->boxes->size(), before);

    auto largest = std::make_unique<GuiFeedSnapshotList>();
    for (int i = 0; i < 63; ++i)
        largest->push_back (std::make_unique<GuiFeedSnapshot>());
    view->setSnapshots (std::move (largest));
    EXPECT_EQ (view->boxes->size(), 63u);

    view->setSnapshots (nullptr);
    EXPECT_EQ (view->boxes->size(), 63u);

    view->setSnapshots (std::make_unique<GuiFeedSnapshotList>());
    EXPECT_TRUE (view->boxes->empty());
    // Old drawing copies stay until a later list reuses their slots.
    EXPECT_NE (view->boxShapes[6], nullptr);
}

// The knob moves 0.0058 per pixel dragged upward: a 20 px drag from 0.5 gives 0.5 + 20 × 0.0058 =
// 0.616. Later updates must not overwrite that value while the drag lasts.
TEST_F (Snapshots, UpdateOfTheDraggedFloatKnobKeepsTheDragValue)
{
    loadBoxes();
    // A box of kind 15 whose entry is not a follower is needed, so the first part tests the plain
    // drag case.
    const int knob = findBox (15, false);
    ASSERT_GE (knob, 0);
    ASSERT_FALSE (entryOf (knob)->followerFlag);
    box (knob).currentIn = 0.5f;

    const auto c = centreOf (knob);
    view->mouseDown (mouse (c));
    view->mouseDrag (mouse (c.translated (0.0f, -20.0f), c));
    const float dragged = box (knob).currentIn;
    EXPECT_NEAR (dragged, 0.5f + 20 * 0.0058f, 1e-5f);

    // During the drag the update still takes grid position 4, 5 and shape count 2. Its values 0.1,
    // 0.2 and 0.3 are dropped for the dragged value in all three fields.
    view->updateSnapshot (knob, 4, 5, 2, 0.1f, 0.2f, 0.3f, nullptr, nullptr);
    EXPECT_EQ (box (knob).currentIn, dragged);
    EXPECT_EQ (box (knob).currentOut, dragged);
    EXPECT_EQ (box (knob).followOut, dragged);
    EXPECT_EQ (box (knob).gridX, 4);
    EXPECT_EQ (box (knob).gridY, 5);
    EXPECT_EQ (box (knob).shapeCount, 2);

    // A follower's output still comes from the processor.
    entryOf (knob)->followerFlag = true;
    view->updateSnapshot (knob, 4, 5, 2, 0.1f, 0.2f, 0.3f, nullptr, nullptr);
    EXPECT_EQ (box (knob).currentIn, dragged);
    EXPECT_EQ (box (knob).currentOut, 0.2f);
    EXPECT_EQ (box (knob).followOut, 0.3f);
    entryOf (knob)->followerFlag = false;

    // Once released, the processor's values are taken.
    view->mouseUp (mouse (c.translated (0.0f, -20.0f), c));
    // After mouseUp the drag no longer holds, so the same update now sets currentIn to 0.1.
    view->updateSnapshot (knob, 4, 5, 2, 0.1f, 0.2f, 0.3f, nullptr, nullptr);
    EXPECT_EQ (box (knob).currentIn, 0.1f);
}

// Box 6 of the loaded list is a curve with a drawing copy. The passed shape replaces only that
// copy, while the box's own shape keeps its segments and takes just the new speed.
TEST_F (Snapshots, UpdateTakesTheTrailAndOnlyAChangedSpeedOfTheShape)
{
    loadBoxes();
    const int curve = 6;
    ASSERT_EQ (box (curve).kind, 7);
    ASSERT_NE (view->boxShapes[curve], nullptr);
    const int segments = box (curve).shape->segmentCount();
    const float speed = box (curve).shape->SP;

    // Positions 0, 0.1 … 0.7, head 5 and both flags set: the box must take positions, head and
    // flags exactly as given.
    GuiFeedTrail trail;
    for (int k = 0; k < 8; ++k)
        trail.trailPosition[k] = 0.1f * (float)k;
    trail.trailIndex = 5;
    trail.recordingActive = 1;
    trail.transportPlaying = 1;

    const auto shape = shapeWithSpeed (speed + 2.0f);
    view->updateSnapshot (curve, 8, 8, 3, 0.4f, 0.5f, 0.6f, shape.get(), &trail);
    EXPECT_EQ (view->boxShapes[curve]->segmentCount(), 2);
    EXPECT_EQ (box (curve).shape->segmentCount(), segments);
    EXPECT_EQ (box (curve).shape->SP, speed + 2.0f);
    EXPECT_EQ (box (curve).trailX[7], trail.trailPosition[7]);
    EXPECT_EQ (box (curve).trailHead, 5);
    EXPECT_EQ (box (curve).trailActive, 1);
    EXPECT_EQ (box (curve).trailShown, 1);
    EXPECT_EQ (box (curve).currentIn, 0.4f);

    // A speed out of range is kept within 0..1000.
    view->updateSnapshot (curve, 8, 8, 3, 0.4f, 0.5f, 0.6f, shapeWithSpeed (5000.0f).get(),
                          nullptr);
    EXPECT_EQ (box (curve).shape->SP, 1000.0f);

    // Out-of-range indices change nothing.
    view->updateSnapshot (-1, 1, 1, 1, 0.0f, 0.0f, 0.0f, shape.get(), &trail);
    view->updateSnapshot (99, 1, 1, 1, 0.0f, 0.0f, 0.0f, shape.get(), &trail);
    // Indices -1 and 99 both lie outside the list, and editingFlag must read false after both
    // rejected calls.
    EXPECT_FALSE (view->editingFlag.load());
}

// With kind 15 the list makes no drawing copy, so the update creates one from the passed shape
// with speed 3. The box's own shape keeps speed 1, unlike the curve case above where the box took
// the new speed.
TEST_F (Snapshots, UpdateWithoutAnEarlierCopyBuildsOneAndLeavesTheSpeed)
{
    auto list = std::make_unique<GuiFeedSnapshotList>();
    auto b = std::make_unique<GuiFeedSnapshot>();
    b->kind = 15; // not a curve: the list makes no drawing copy
    b->shape = shapeWithSpeed (1.0f);
    list->push_back (std::move (b));
    view->setSnapshots (std::move (list));
    ASSERT_EQ (view->boxShapes[0], nullptr);

    view->updateSnapshot (0, 1, 1, 1, 0.0f, 0.0f, 0.0f, shapeWithSpeed (3.0f).get(), nullptr);
    ASSERT_NE (view->boxShapes[0], nullptr);
    EXPECT_EQ (view->boxShapes[0]->SP, 3.0f);
    EXPECT_EQ (box (0).shape->SP, 1.0f);
}

// A label carrying ":BAND3" sends the shape's band words into bandState[3], and the other seven
// bands stay zero. The drawing copy is replaced with the two-segment shape as well.
TEST_F (Snapshots, BandShapeSetsThatBandsWords)
{
    loadBoxes();
    const int band3 = 10;
    ASSERT_NE (std::strstr (box (band3).label, ":BAND3"), nullptr);

    view->replaceSnapshotShape (band3, shapeWithSpeed (1.0f, {0.25f, 0.5f, 0.75f}).get());
    EXPECT_EQ (view->bandState[3], (std::array<float, 3>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ (view->boxShapes[band3]->segmentCount(), 2);
    for (int band = 0; band < 8; ++band)
        if (band != 3)
            EXPECT_EQ (view->bandState[(size_t)band], (std::array<float, 3>{}));

    // A box without the tag leaves the band words alone.
    setLabel (box (band3), "NO TAG");
    view->replaceSnapshotShape (band3, shapeWithSpeed (1.0f, {0.9f, 0.9f, 0.9f}).get());
    EXPECT_EQ (view->bandState[3], (std::array<float, 3>{0.25f, 0.5f, 0.75f}));
    // Index 64 is past the end of the list and must be ignored.
    view->replaceSnapshotShape (64, shapeWithSpeed (1.0f).get());
    EXPECT_FALSE (view->editingFlag.load());
}

// Box 21's label starts with '*'. Renaming it with the text it already shows returns early, with
// no repaint, no copy into displayTextCopy and no flash.
TEST_F (Snapshots, SameTextTwiceDoesNotChangeAnything)
{
    loadBoxes();
    const int knob = 21;
    ASSERT_EQ (box (knob).label[0], '*');

    view->renameSnapshot (knob, "12.5 dB", false);
    EXPECT_STREQ (box (knob).displayText, "12.5 dB");
    EXPECT_STREQ (box (knob).displayTextCopy, "12.5 dB");

    {
        RepaintCount repaints (*view);
        box (knob).displayTextCopy[0] = 'X'; // a second identical text does not even copy
        view->renameSnapshot (knob, "12.5 dB", false);
        EXPECT_EQ (repaints.count, 0);
        EXPECT_EQ (box (knob).displayTextCopy[0], 'X');
        EXPECT_EQ (box (knob).flash, 0.0f);

        view->renameSnapshot (knob, "12.6 dB", false); // a tagged box shows a new text at once
        EXPECT_EQ (repaints.count, 1);
    }

    // Flash on a "*" box keeps the text; on a "+" box the text goes and the box flashes.
    view->renameSnapshot (knob, "13 dB", true);
    EXPECT_STREQ (box (knob).displayText, "13 dB");
    EXPECT_EQ (box (knob).flash, 0.0f);

    // With a "+" label a flashed rename blanks displayText, keeps the new text in displayTextCopy
    // and sets flash to 1.
    setLabel (box (knob), "+VALUE");
    view->renameSnapshot (knob, "14 dB", true);
    EXPECT_STREQ (box (knob).displayText, "");
    EXPECT_STREQ (box (knob).displayTextCopy, "14 dB");
    EXPECT_EQ (box (knob).flash, 1.0f);

    // A null text on a "+BUTTON" box still flashes it, with 3 rather than the 1 a "+VALUE" box
    // gets.
    setLabel (box (22), "+BUTTON");
    view->renameSnapshot (22, nullptr, false);
    EXPECT_EQ (box (22).flash, 3.0f);

    // A long text is cut inside the field, at a character, and terminated.
    std::string longText (200, 'a');
    // Bytes 126 and 127 together form one character. The expected length of 126 means the cut
    // drops that pair whole instead of splitting it.
    longText[126] = '\xc3';
    longText[127] = '\xa9';
    view->renameSnapshot (knob, longText.c_str(), false);
    EXPECT_EQ (std::strlen (box (knob).displayTextCopy), 126u);
}

// Flashes of 1 and 3 set on two boxes must both return to 0, along with every other box.
TEST_F (Snapshots, ClearingFlashesEndsEveryBoxsFlash)
{
    loadBoxes();
    setLabel (box (21), "+VALUE");
    setLabel (box (22), "+BUTTON");
    view->renameSnapshot (21, nullptr, true);
    view->renameSnapshot (22, nullptr, true);
    ASSERT_EQ (box (21).flash, 1.0f);
    ASSERT_EQ (box (22).flash, 3.0f);
    view->clearFlashes();
    for (size_t i = 0; i < view->boxes->size(); ++i)
        EXPECT_EQ (box ((int)i).flash, 0.0f) << "box " << i;
}

// Indices n and -1 fall outside the list and leave every style[0] at 0. Inside the list, highlight
// sets style[0] to 0.2 and clearing sets it back to 0, in both cases without repainting.
TEST_F (Snapshots, HighlightBeyondTheListDoesNothing)
{
    loadBoxes();
    const size_t n = view->boxes->size();
    view->highlight ((int)n, true);
    view->highlight (-1, true);
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ (box ((int)i).style[0], 0.0f);
    {
        RepaintCount repaints (*view);
        view->highlight (3, true); // the next frame picks it up
        EXPECT_EQ (repaints.count, 0);
    }
    EXPECT_EQ (box (3).style[0], 0.2f);
    view->highlight (3, false);
    EXPECT_EQ (box (3).style[0], 0.0f);
}

// The first sync copies 0.25 into the knob and 1 into all three button values. A second sync with
// the same list pointer leaves the knob at 0.25, although its parameter now holds 0.75.
TEST_F (Snapshots, BindingActsOnce)
{
    view->setSnapshots (snapshotList());
    const int knob = 21;
    const int button = 22;
    auto* knobEntry = entryOf (knob);
    auto* buttonEntry = entryOf (button);
    knobEntry->floatParameter->setValueNotifyingHost (0.25f);
    buttonEntry->choiceParameter->setValueNotifyingHost (1.0f);

    auto* list = &processor->getHostParameters();
    view->syncBoundParameters (list);
    EXPECT_EQ (view->boundParameters, list);
    EXPECT_NEAR (box (knob).currentIn, 0.25f, 1e-6f);
    EXPECT_EQ (box (button).currentIn, 1.0f);
    EXPECT_EQ (box (button).currentOut, 1.0f);
    EXPECT_EQ (box (button).followOut, 1.0f);

    knobEntry->floatParameter->setValueNotifyingHost (0.75f);
    view->syncBoundParameters (list);
    EXPECT_NEAR (box (knob).currentIn, 0.25f, 1e-6f);
}

// With forceFlag set on the knob's entry, the sync skips that box, which keeps its starting value
// 0.
TEST_F (Snapshots, BindingLeavesABoxWithAnOpenGestureAlone)
{
    view->setSnapshots (snapshotList());
    const int knob = 21;
    entryOf (knob)->floatParameter->setValueNotifyingHost (0.25f);
    entryOf (knob)->forceFlag = true;
    view->syncBoundParameters (&processor->getHostParameters());
    EXPECT_EQ (box (knob).currentIn, 0.0f);
    entryOf (knob)->forceFlag = false;
}
} // namespace
} // namespace snapshot_test
