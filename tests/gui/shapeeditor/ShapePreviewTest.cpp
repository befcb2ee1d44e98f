/*
 * Tests the shape preview, ZELM_SHAPE_PREVIEW_CONTAINER, on a manual clock with its timer stopped;
 * advance ticks it in 10 ms steps. setShape and updateDisplayedShape fill the sampled table, which
 * the tests read directly, and snapshots check the drawing. The timed tests cover the flash fade
 * and the hover morph animation. Other tests cover the speed badge text and command 5000, which,
 * given a path, deletes the numbered set of files that path belongs to. The 108-pixel width set in
 * SetUp yields a table of 100 samples.
 */
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER.h"

#include "CurveCanvasFixture.h"
#include "shapegen/ShapeFile.h"
#include "shapegen/ShapeGenerator.h"
#include "support/TempHome.h"

namespace shape_preview_test
{
namespace
{
/** Two flat halves at levels a and b, joined by a vertical segment. */
std::unique_ptr<Shape> halves (float a, float b)
{
    auto shape = std::make_unique<Shape>();
    // Second and sixth values are the start and end levels, so the middle segment stands at x 0.5
    // and rises from a to b.
    shape->segments.push_back ({0.0f, a, 0.5f, 0.5f, 0.5f, a});
    shape->segments.push_back ({0.5f, a, 0.5f, 0.5f, 0.5f, b});
    shape->segments.push_back ({0.5f, b, 0.5f, 0.5f, 1.0f, b});
    return shape;
}

/** A preview of 108 x 60 pixels (table length 100) in a window on the display, on the manual
    clock. Its own timer is stopped: the tests tick it. */
class ShapePreview : public testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    CurveBank bank;
    RecordingParent window;
    const int32_t ids[4] = {1, 2, 3, 4};
    std::unique_ptr<ZELM_SHAPE_PREVIEW_CONTAINER> preview;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        clock.set (100000);
        bank.build();
        window.setBounds (100, 100, 300, 200);
        window.addToDesktop (0);
        window.setVisible (true);
        preview = std::make_unique<ZELM_SHAPE_PREVIEW_CONTAINER> (nullptr, ids, 0, &bank);
        preview->stopTimer();
        window.addAndMakeVisible (*preview);
        preview->setBounds (0, 0, 108, 60);
        preview->tick (false);
    }

    void TearDown() override
    {
        if (preview != nullptr)
            window.removeChildComponent (preview.get());
        preview.reset();
        window.removeFromDesktop();
    }

    void advance (uint32_t ms)
    {
        // Moves the clock 10 ms before each tick, so advance(250) is 25 ticks. A time that is not
        // a multiple of 10 rounds up to a whole step.
        for (uint32_t t = 0; t < ms; t += 10)
        {
            clock.set (clock.now() + 10);
            preview->tick (false);
        }
    }

    /** Brightness of the curve area at column i (shape x = i / 100) and a height fraction. */
    float brightnessAt (const juce::Image& image, int column, float level) const
    {
        // Maps a level to a row over 55 pixels from a 2.5 offset, so level 0.5 gives row 30. The
        // column is shifted 4 pixels into the curve area.
        const int y = juce::roundToInt ((1.0f - level) * 55.0f + 2.5f);
        return image.getPixelAt (column + 4, y).getBrightness();
    }
};
} // namespace

TEST_F (ShapePreview, AnEmptyShapeIsAFlatLineAtTheBottom)
{
    // An empty shape samples to all zeros over the whole table.
    preview->setShape (Shape());
    ASSERT_EQ (preview->tableLength, 100);
    for (int i = 0; i < preview->tableLength; ++i)
        EXPECT_EQ (preview->table[(size_t)i], 0.0f);
}

TEST_F (ShapePreview, StartPhaseRotatesTheDrawingLeft)
{
    auto shape = halves (0.1f, 0.9f);
    preview->setShape (*shape);
    const auto plain = preview->createComponentSnapshot (preview->getLocalBounds(), true, 1.0f);
    // An ST of 0.25 is a quarter of the 100 columns, a shift of 25 columns.
    shape->ST = 0.25f;
    preview->setShape (*shape);
    const auto rotated = preview->createComponentSnapshot (preview->getLocalBounds(), true, 1.0f);
    // Column 30 of the plain picture is low (0.1) and column 60 high (0.9); rotated left by 25
    // columns, column 30 shows x = 0.55 (high) and column 10 shows x = 0.35 (low).
    const float high = brightnessAt (plain, 60, 0.5f);
    const float low = brightnessAt (plain, 30, 0.5f);
    ASSERT_GT (high, low);
    EXPECT_NEAR (brightnessAt (rotated, 30, 0.5f), high, 0.02f);
    EXPECT_NEAR (brightnessAt (rotated, 10, 0.5f), low, 0.02f);
}

TEST_F (ShapePreview, FlashFadesOutWithinHalfASecond)
{
    preview->flash();
    advance (250);
    EXPECT_NEAR (preview->flashLevel, 0.5f, 1e-4f); // 25 steps of 0.02
    // After 49 steps the level is about 0.02, still above zero.
    advance (240);
    EXPECT_GT (preview->flashLevel, 0.0f);
    // Fifty float steps of 0.02 may leave a rounding residue at 500 ms; the next tick clears it.
    advance (20);
    EXPECT_EQ (preview->flashLevel, 0.0f);
}

TEST_F (ShapePreview, AMorphSetOfTwoGoesThereAndBackInTwoSeconds)
{
    preview->interactive = true;
    // Once updateDisplayedShape runs, the table shows the first morph shape, so the middle sample
    // is 0.2.
    preview->addMorphShape (halves (0.2f, 0.2f));
    preview->addMorphShape (halves (0.8f, 0.8f));
    preview->updateDisplayedShape();
    EXPECT_FLOAT_EQ (preview->table[50], 0.2f);

    // Entering starts the loop. At 1000 ms the table reaches the second shape, and at 2000 ms it
    // is back at the first.
    preview->mouseEnter (juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
        preview.get(), preview.get(), juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_TRUE (preview->animating);
    advance (1000);
    EXPECT_NEAR (preview->table[50], 0.8f, 1e-4f);
    advance (500);
    EXPECT_NEAR (preview->table[50], 0.5f, 1e-3f); // halfway back (straight morph)
    advance (500);
    EXPECT_NEAR (preview->table[50], 0.2f, 1e-4f);

    // 300 ms later the morph is part way out again. Leaving stops the animation and snaps the
    // table back exactly to the first shape.
    advance (300);
    preview->mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                          0.0f, 0.0f, 0.0f, 0.0f, 0.0f, preview.get(),
                                          preview.get(), juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_FALSE (preview->animating);
    EXPECT_FLOAT_EQ (preview->table[50], 0.2f);
}

TEST_F (ShapePreview, SpeedBadgesOfLibraryItemsAndStripSlots)
{
    // A library item writes "x 2" or "x 2.5", with a space and no forced decimal. An interactive
    // preview writes "x2.0", with one decimal and no space.
    preview->speed = 2.0f;
    EXPECT_EQ (preview->speedBadgeText(), "x 2");
    preview->speed = 2.5f;
    EXPECT_EQ (preview->speedBadgeText(), "x 2.5");
    preview->interactive = true;
    preview->speed = 2.0f;
    EXPECT_EQ (preview->speedBadgeText(), "x2.0");
}

TEST_F (ShapePreview, DeletingALibraryItemRemovesItsWholeSetOnly)
{
    // S_0, S_1 and S_9 form one set and T_0 another. S_2.xml is a directory, which the deletion
    // must leave alone.
    const auto folder = home.path();
    for (const char* n : {"S_0.xml", "S_1.xml", "S_9.xml", "T_0.xml"})
        ASSERT_TRUE (writeShapeFile (*halves (0.1f, 0.2f), folder.getChildFile (n)));
    folder.getChildFile ("S_2.xml").createDirectory();
    preview->interactive = true;
    preview->handleCommandMessage (5000); // no path: nothing is touched
    EXPECT_TRUE (folder.getChildFile ("S_0.xml").existsAsFile());
    // With path at the set's zero file, every S_ file is removed, including S_9 after the gap. T_0
    // and the directory stay.
    preview->path = folder.getChildFile ("S_0.xml").getFullPathName();
    preview->handleCommandMessage (5000);
    EXPECT_FALSE (folder.getChildFile ("S_0.xml").exists());
    EXPECT_FALSE (folder.getChildFile ("S_1.xml").exists());
    EXPECT_FALSE (folder.getChildFile ("S_9.xml").exists());
    EXPECT_TRUE (folder.getChildFile ("S_2.xml").isDirectory());
    EXPECT_TRUE (folder.getChildFile ("T_0.xml").existsAsFile());
}
} // namespace shape_preview_test
