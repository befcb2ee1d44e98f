/*
 * Checks the hint text and help id that the panel's help element shows when tool buttons are
 * hovered and left, when element codes arrive and when mouse modes are set, and reads the
 * ToolHints tables directly. The ToolHintsPanel fixture follows each enter or exit of a button
 * with command code 5025 on the panel, so every check reads the help element after that code has
 * been handled. Messages the panel posts to its parent are drained with parent.take(), and the
 * 5051 codes among them are counted for each step.
 */
#include "ToolPanelFixture.h"

#include "gui/shapeeditor/ToolHints.h"

namespace tool_hints_test
{
using Codes = std::vector<int>;

class ToolHintsPanel : public ToolPanelFixture
{
protected:
    // Marks the button as hovered, then hands the panel code 5025; the help text and id are only
    // read after this pair of steps.
    void hover (int button)
    {
        panel->getButton (button).enter();
        panel->handleCommandMessage (5025);
    }
    void leave (int button)
    {
        panel->getButton (button).exit();
        panel->handleCommandMessage (5025);
    }
    const juce::String& shown() const { return panel->getHelp().getCurrentText(); }
    int shownId() const { return panel->getHelp().getHelpId(); }
};

// Paste (26) sets hoveredOperation to 26, while snap (6) sets it back to -1. A single 5051 is
// posted for the hover of 26, and a single one for the leave of 26 and hover of 6 together.
TEST_F (ToolHintsPanel, HoveringPasteThenSnapMovesTheOperation)
{
    hover (26);
    EXPECT_EQ (shown(), "PASTE\n(can paste from other QORV)");
    EXPECT_EQ (shownId(), 26);
    EXPECT_EQ (panel->hoveredOperation, 26);
    EXPECT_EQ (countOfCode (parent.take(), 5051), 1);

    leave (26);
    hover (6);
    EXPECT_EQ (shown(), "SNAP TO GRID\n(SHIFT)");
    EXPECT_EQ (shownId(), 6);
    EXPECT_EQ (panel->hoveredOperation, -1);
    EXPECT_EQ (countOfCode (parent.take(), 5051), 1);
}

// The link button has an empty second line, and hovering it posts no 5051.
TEST_F (ToolHintsPanel, LinkShowsItsCaptionAndAnEmptyLine)
{
    hover (8);
    EXPECT_EQ (shown(), "LINK X&Y GRID\n");
    EXPECT_EQ (shownId(), 8);
    EXPECT_EQ (countOfCode (parent.take(), 5051), 0);
}

// Leaving a button does not clear the help: the last text and id stay. The take() right after the
// hover drops the hover's posts, so the single 5051 counted belongs to the leave of 15. A hover
// and leave of 7 post none.
TEST_F (ToolHintsPanel, LeavingEveryButtonKeepsTheText)
{
    hover (15);
    parent.take();
    leave (15);
    EXPECT_EQ (shown(), "SMOOTH\n");
    EXPECT_EQ (shownId(), 15);
    EXPECT_EQ (panel->hoveredOperation, -1);
    EXPECT_EQ (countOfCode (parent.take(), 5051), 1);

    hover (7);
    leave (7);
    EXPECT_EQ (shown(), "SNAP GRID X\nLR Click / Shift=fine / Wheel");
    EXPECT_EQ (countOfCode (parent.take(), 5051), 0);
}

// Codes 5027 to 5029 set the help directly, and each one has its own id.
TEST_F (ToolHintsPanel, ElementTextsAndTheirIds)
{
    struct Case
    {
        int code;
        const char* text;
        int id;
    };
    for (auto c : {Case{5027, "ADD NEW SHAPE\n(copy from current shape)", 41},
                   Case{5028, "SHAPE MANAGER\n(Drag to exchange)", 39},
                   Case{5029, "CLOSE\n(Keyboard ESC if in pref)", 40}})
    {
        panel->handleCommandMessage (c.code);
        EXPECT_EQ (shown(), c.text);
        EXPECT_EQ (shownId(), c.id);
    }

    // The Shape knob's text needs the knob's own hover flag.
    panel->handleCommandMessage (5026);
    // With knob 4 not hovered, 5026 leaves the previous help in place, which is id 40 from 5029.
    EXPECT_EQ (shownId(), 40);
    // A mouseEnter whose source and origin are both knob 4 sets that knob's own hover flag.
    panel->getKnob (4).mouseEnter (juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
        &panel->getKnob (4), &panel->getKnob (4), juce::Time(), {}, juce::Time(), 1, false));
    panel->handleCommandMessage (5026);
    EXPECT_EQ (shown(), "SHAPE SELECT\nSelect / morph shapes");
    EXPECT_EQ (shownId(), 42);
}

// Valid modes show their own table text with an id equal to the mode. Values outside the range, on
// either side, all fall back to the text with id 20.
TEST_F (ToolHintsPanel, EveryMouseModeShowsItsTextAndOthersNothing)
{
    for (int mode = 0; mode < ToolHints::mouseModeCount; ++mode)
    {
        panel->showMouseModeHint (mode);
        EXPECT_EQ (shownId(), mode);
        EXPECT_EQ (shown(), ToolHints::mouseModeText (mode));
        // Every valid mode text has a caption and a second line, which may be empty.
        EXPECT_TRUE (shown().contains ("\n"));
    }
    for (int mode : {-1, 21, 100})
    {
        panel->showMouseModeHint (mode);
        EXPECT_EQ (shownId(), 20);
        EXPECT_EQ (shown(), "Set START\n(SHIFT=UNSNAP)");
    }
}

// The tables return an empty string past their ends (button 30, mouse mode 21). elementHelpId
// returns -1 for a code it does not map, such as 5030.
TEST (ToolHints, TextsOfTheTables)
{
    EXPECT_EQ (ToolHints::buttonText (0), "POINT EDITOR\n(RIGHTCLICK on curve)");
    EXPECT_EQ (ToolHints::buttonText (3), "\n");
    EXPECT_EQ (ToolHints::buttonText (29), "CAPTURE FROM EDIT\n(Edited curve goes to new shape)");
    EXPECT_EQ (ToolHints::buttonText (30), "");
    EXPECT_EQ (ToolHints::mouseModeText (0), "DRAG Point(s)\n(click to erase)");
    EXPECT_EQ (ToolHints::mouseModeText (3), "DRAG to DRAW\n");
    EXPECT_EQ (ToolHints::mouseModeText (21), "");
    EXPECT_EQ (ToolHints::elementHelpId (5026), 42);
    EXPECT_EQ (ToolHints::elementHelpId (5030), -1);
}
} // namespace tool_hints_test
