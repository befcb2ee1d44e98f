// The toolbar button: each type's command and press behaviour, the hover codes, the faces and
// the painted icon sheet.

#include "../GuiTestSupport.h"
#include "gui/shapeeditor/ToolbarIcons.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_BUTTON.h"

#include <gtest/gtest.h>

namespace toolbar_button_test
{
namespace
{
class Toolbar : public testing::Test
{
protected:
    // Declared before parent, so JUCE's GUI is up before the recorder component is built and still
    // up when it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    CommandRecorder parent;

    std::unique_ptr<ZELM_SG_EDITOR_BUTTON> make (int type)
    {
        auto button = std::make_unique<ZELM_SG_EDITOR_BUTTON> (type);
        // Adding the button to parent is what lets each test read the commands it posts back with
        // parent.take().
        parent.addAndMakeVisible (*button);
        // The 600 x 400 bounds hold every pixel probe in FacesAndGridNumber, such as (300, 60) for
        // type 11 and (40, 200) for the others.
        button->setBounds (0, 0, 600, 400);
        return button;
    }
};

struct TypeCase
{
    int type;
    int code;       // posted by a left press from the up state
    int stateAfter; // after the release
};

TEST_F (Toolbar, EveryTypePostsItsCommandWithItsPressBehaviour)
{
    // For example, type 0 posts 5005 and stays down at state 1 after the release, while type 7
    // posts 5013 and returns to 0.
    const TypeCase cases[] = {
        {0, 5005, 1},  {1, 5006, 1},  {2, 5007, 1},  {3, 5008, 1},  {4, 5060, 1},  {5, 5009, 1},
        {6, 5011, 1},  {7, 5013, 0},  {8, 5017, 1},  {9, 5015, 0},  {10, 5056, 1}, {11, 5044, 0},
        {12, 5045, 0}, {13, 5046, 0}, {14, 5047, 0}, {15, 5030, 0}, {16, 5033, 0}, {17, 5031, 0},
        {18, 5034, 0}, {19, 5039, 0}, {20, 5054, 0}, {21, 5048, 0}, {22, 5049, 0}, {23, 5036, 0},
        {24, 5035, 0}, {25, 5037, 0}, {26, 5038, 0}, {27, 5040, 0}, {28, 5053, 0}, {29, 5050, 0}};
    for (const auto& c : cases)
    {
        auto button = make (c.type);
        // press (false) is a left press, and it returns the code it posted, which must match the
        // code the recorder receives.
        EXPECT_EQ (button->press (false), c.code) << c.type;
        // While held, each type reports a down state of 1 or higher; the exact down value is not
        // pinned here.
        EXPECT_GE (button->getState(), 1) << c.type;
        button->release();
        EXPECT_EQ (button->getState(), c.stateAfter) << c.type;
        // take() drains the recorder, so each iteration sees only its own button's commands:
        // exactly one per press and release.
        EXPECT_EQ (parent.take(), std::vector<int> ({c.code})) << c.type;
    }
}

// For types 7, 9 and 17 a right press posts the next code after the left one (5013 to 5014, 5015
// to 5016, 5031 to 5032); type 11 posts the same 5044 either way.
TEST_F (Toolbar, RightPressPostsTheSecondCommandAndStillReleases)
{
    for (const auto& c :
         {TypeCase{7, 5014, 0}, TypeCase{9, 5016, 0}, TypeCase{17, 5032, 0}, TypeCase{11, 5044, 0}})
    {
        auto button = make (c.type);
        button->press (true);
        EXPECT_EQ (button->getState(), 1);
        button->release();
        EXPECT_EQ (button->getState(), c.stateAfter);
        EXPECT_EQ (parent.take(), std::vector<int> ({c.code})) << c.type;
    }
}

// A second press of a toggle posts its first code plus one, e.g. type 4 posts 5060 then 5061, and
// leaves the button at state 0.
TEST_F (Toolbar, TogglePressedTwicePostsOnThenOffAndEndsUp)
{
    for (const auto& pair : {std::pair<int, int> (4, 5060), {6, 5011}, {8, 5017}})
    {
        auto button = make (pair.first);
        button->press (false);
        button->release();
        button->press (false);
        button->release();
        EXPECT_EQ (button->getState(), 0);
        EXPECT_EQ (parent.take(), std::vector<int> ({pair.second, pair.second + 1}));
    }
}

// Each press advances the state 1, 2, 0 with captions Morph, Linear, Morph; the third press posts
// 5055, one below the first press's 5056.
TEST_F (Toolbar, MorphModeCyclesThroughThreeStates)
{
    auto button = make (10);
    EXPECT_EQ (button->getCaption(), "Morph");
    std::vector<std::pair<int, juce::String>> seen;
    for (int i = 0; i < 3; ++i)
    {
        button->press (false);
        button->release();
        seen.emplace_back (button->getState(), button->getCaption());
    }
    EXPECT_EQ (seen, (std::vector<std::pair<int, juce::String>>{
                         {1, "Morph"}, {2, "Linear"}, {0, "Morph"}}));
    EXPECT_EQ (parent.take(), std::vector<int> ({5056, 5057, 5055}));
}

// A release alone leaves type 0 at state 1; only setState (0) from outside brings it back up.
TEST_F (Toolbar, LatchingToolStaysDownUntilThePanelClearsIt)
{
    auto button = make (0);
    button->press (false);
    button->release();
    EXPECT_EQ (button->getState(), 1);
    button->setState (0);
    EXPECT_EQ (button->getState(), 0);
}

TEST_F (Toolbar, MovingBetweenOperationButtonsPostsExitThenEnter)
{
    auto smooth = make (15);
    auto normalize = make (16);
    auto copy = make (25);
    auto points = make (0);
    smooth->enter();
    // Discards whatever the first enter posted, so the check below starts from smooth already
    // hovered.
    parent.take();
    smooth->exit();
    normalize->enter();
    EXPECT_FALSE (smooth->isHovered());
    EXPECT_TRUE (normalize->isHovered());
    // The sequence is checked as a whole, so the test does not fix which of exit() or enter()
    // posted each code.
    EXPECT_EQ (parent.take(), std::vector<int> ({5024, 5025, 5022, 5025}));
    copy->enter();
    points->enter();
    // copy and points are entered with no exit between them, and normalize is never exited, yet
    // three more codes follow.
    EXPECT_EQ (parent.take(), std::vector<int> ({5023, 5025, 5025}));
}

TEST_F (Toolbar, FacesAndGridNumber)
{
    // Type 5 shows the green selectPressed face when down and the other probed types the grey
    // pressed face; all of them share the same up colour.
    const juce::Colour pressed (0xffc1c0cc), selectPressed (0xff99cc99), up (0xff2d3237);
    // (type, a point inside the face away from icon, caption, outline and drawing)
    for (const auto& probe :
         {std::tuple<int, int, int> (0, 40, 200), {5, 40, 200}, {11, 300, 60}, {29, 40, 200}})
    {
        const int type = std::get<0> (probe);
        auto button = make (type);
        // An up snapshot and a down snapshot are taken at the same probe point, so only the face
        // colour can differ between them.
        const auto upImage = button->createComponentSnapshot (button->getLocalBounds(), false);
        EXPECT_EQ (upImage.getPixelAt (std::get<1> (probe), std::get<2> (probe)), up) << type;
        button->setState (1);
        const auto expected = type == 5 ? selectPressed : pressed;
        EXPECT_EQ (button->getFaceColour(), expected);
        const auto downImage = button->createComponentSnapshot (button->getLocalBounds(), false);
        EXPECT_EQ (downImage.getPixelAt (std::get<1> (probe), std::get<2> (probe)), expected)
            << type;
    }

    // Type 7's caption is its number, 16 until setNumber changes it.
    auto grid = make (7);
    EXPECT_EQ (grid->getCaption(), "16");
    grid->setNumber (5);
    EXPECT_EQ (grid->getCaption(), "5");
}

TEST_F (Toolbar, IconSheetHoldsBlackAndWhiteRows)
{
    ToolbarIcons icons;
    const auto& sheet = icons.getSheet();
    // 1408 is 22 cells of 64 pixels, and 128 is two rows of 64.
    ASSERT_EQ (sheet.getWidth(), 1408);
    ASSERT_EQ (sheet.getHeight(), 128);

    // Cells 20 and 21 are filled squares: probe their centres and a corner of the ground.
    for (int cell : {20, 21})
    {
        // cellArea (cell, true) lies in the black row and cellArea (cell, false) in the white row.
        const auto black = ToolbarIcons::cellArea (cell, true).getCentre();
        const auto white = ToolbarIcons::cellArea (cell, false).getCentre();
        EXPECT_EQ (sheet.getPixelAt (black.x, black.y), juce::Colours::black);
        EXPECT_EQ (sheet.getPixelAt (white.x, white.y), juce::Colours::white);
        // Just inside the cell's top-left corner in the top row, away from the square, the sheet
        // must stay fully transparent.
        EXPECT_EQ (sheet.getPixelAt (cell * 64 + 1, 1).getAlpha(), 0);
    }

    // Every cell holds an icon in both rows, opaque pixels black in row 0 and white in row 1.
    for (int cell = 0; cell < ToolbarIcons::cellCount; ++cell)
    {
        for (bool pressed : {true, false})
        {
            const auto area = ToolbarIcons::cellArea (cell, pressed);
            int opaque = 0, wrong = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto pixel = sheet.getPixelAt (x, y);
                    // Edge pixels with partial alpha are skipped, so their blended colours can't
                    // count as wrong.
                    if (pixel.getAlpha() < 255)
                        continue;
                    ++opaque;
                    if (pixel.getRed() != (pressed ? 0 : 255))
                        ++wrong;
                }
            // More than 20 opaque pixels rules out an empty cell in either row.
            EXPECT_GT (opaque, 20) << cell << " " << pressed;
            EXPECT_EQ (wrong, 0) << cell << " " << pressed;
        }
    }

    ZELM_SG_EDITOR_BUTTON capture (29);
    // Type 29 uses icon 0, iconCellOf gives -1 for type 3 and cell 11 for type 24.
    EXPECT_EQ (capture.getIconIndex(), 0);
    EXPECT_EQ (ZELM_SG_EDITOR_BUTTON::iconCellOf (3), -1);
    EXPECT_EQ (ZELM_SG_EDITOR_BUTTON::iconCellOf (24), 11);
}
} // namespace
} // namespace toolbar_button_test
