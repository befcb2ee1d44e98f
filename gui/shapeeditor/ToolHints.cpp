/*
 * Holds fixed caption and hint pairs for the tool buttons, panel elements and canvas mouse modes,
 * and turns them into translated display text. Each public function maps its argument to a table
 * position and returns an empty result outside the table. Otherwise it joins the pair, or splits
 * it into lines. The tables are indexed by position, so moving an entry changes which button or
 * mode shows it.
 */
#include "gui/shapeeditor/ToolHints.h"

#include <array>

namespace
{
// One table entry; either string may be an empty literal.
struct Hint
{
    const char* caption;
    const char* hint;
};

// Indexed by button number. Entries 3 and 4 are blank, so those buttons get only the newline that
// join adds.
constexpr std::array<Hint, 30> buttonHints{{
    {"POINT EDITOR", "(RIGHTCLICK on curve)"},
    {"LINE PENCIL", "(CTRL)"},
    {"STEP PENCIL", "(ALT)"},
    {"", ""},
    {"", ""},
    {"SELECT - BLOCK EDITOR", "(RIGHTCLICK on curve)"},
    {"SNAP TO GRID", "(SHIFT)"},
    {"SNAP GRID X", "LR Click / Shift=fine / Wheel"},
    {"LINK X&Y GRID", ""},
    {"SNAP GRID Y", "Left=Down/Right/Up-Shift=fine"},
    {"MORPH MODE", "(Off / On / Linear)"},
    {"RANDOM RE-ORDER", ""},
    {"RANDOM CURVE", ""},
    {"RANDOM SEQUENCE", ""},
    {"RANDOMIZE", ""},
    {"SMOOTH", ""},
    {"NORMALIZE", ""},
    {"DOUBLE", ""},
    {"MIRROR", ""},
    {"CHOP ON GRID X", ""},
    {"CHOP ALL SHAPES", ""},
    {"ROLL POINTS LEFT", ""},
    {"ROLL POINTS RIGHT", ""},
    {"FLIP VERTICAL", ""},
    {"FLIP HORIZONTAL", ""},
    {"COPY", ""},
    {"PASTE", "(can paste from other QORV)"},
    {"LOAD MORPH SHAPE", ""},
    {"SAVE MORPH SHAPE", ""},
    {"CAPTURE FROM EDIT", "(Edited curve goes to new shape)"},
}};

// Hover codes 5026..5029 in order, with their help ids.
constexpr std::array<Hint, 4> elementHints{{
    {"SHAPE SELECT", "Select / morph shapes"},
    {"ADD NEW SHAPE", "(copy from current shape)"},
    {"SHAPE MANAGER", "(Drag to exchange)"},
    {"CLOSE", "(Keyboard ESC if in pref)"},
}};
// Help ids in the same order as elementHints, so elementText and elementHelpId agree only while
// both tables keep the same length and order.
constexpr std::array<int, 4> elementIds{42, 41, 39, 40};
// Codes become table positions by subtracting this, so 5027 is position 1 and 5029 the last.
constexpr int firstElementCode = 5026;

// The length comes from the header's mouseModeCount, so adding a mode here means raising that
// count too.
constexpr std::array<Hint, ToolHints::mouseModeCount> mouseModeHints{{
    {"DRAG Point(s)", "(click to erase)"},
    {"DRAG Selection", "(dbl.click to erase)"},
    {"SHIFT for GRID SNAP", "(Shake to un-SNAP)"},
    {"DRAG to DRAW", ""},
    {"ADD Point", ""},
    {"SELECT Points", ""},
    {"DRAG Cage Point", "(dbl.click to reset)"},
    {"SELECT Block", "(dbl.click to Select all)"},
    {"GLOBAL MOVE", ""},
    {"Drag to select MODE", ""},
    {"VERTICAL MODE", "(Left/Right for ANGLE)"},
    {"HORIZONTAL MOVE", ""},
    {"MOVE block", "(SHIFT=UNSNAP)"},
    {"COPY block", "(SHIFT=UNSNAP)"},
    {"RESELECT Left", "(SHIFT=UNSNAP)"},
    {"REPEAT Left", "(SHIFT=UNSNAP)"},
    {"EXPAND Left", "(SHIFT=UNSNAP)"},
    {"RESELECT Right", "(SHIFT=UNSNAP)"},
    {"REPEAT Right", "(SHIFT=UNSNAP)"},
    {"EXPAND Right", "(SHIFT=UNSNAP)"},
    {"Set START", "(SHIFT=UNSNAP)"},
}};

// Caption and hint each go through the translation table; an empty hint still leaves the new
// line behind the caption.
juce::String join (const Hint& hint)
{
    return juce::translate (juce::String::fromUTF8 (hint.caption)) + "\n" +
           juce::translate (juce::String::fromUTF8 (hint.hint));
}
} // namespace

namespace ToolHints
{
juce::String buttonText (int index)
{
    if (index < 0 || index >= (int)buttonHints.size())
        return {};
    return join (buttonHints[(size_t)index]);
}

juce::String elementText (int code)
{
    // Codes below 5026 go negative and are rejected, as are codes past the table.
    const int i = code - firstElementCode;
    if (i < 0 || i >= (int)elementHints.size())
        return {};
    return join (elementHints[(size_t)i]);
}

int elementHelpId (int code)
{
    const int i = code - firstElementCode;
    // Unknown codes give -1 instead of an index.
    if (i < 0 || i >= (int)elementIds.size())
        return -1;
    return elementIds[(size_t)i];
}

juce::String mouseModeText (int mode)
{
    if (mode < 0 || mode >= mouseModeCount)
        return {};
    return join (mouseModeHints[(size_t)mode]);
}

juce::StringArray mouseModeLines (int mode)
{
    if (mode < 0 || mode >= mouseModeCount)
        return {};
    const auto& hint = mouseModeHints[(size_t)mode];
    juce::StringArray lines;
    lines.add (juce::translate (juce::String::fromUTF8 (hint.caption)));
    // An empty hint adds no second line, unlike join, which always adds the newline.
    if (hint.hint[0] != 0)
        lines.add (juce::translate (juce::String::fromUTF8 (hint.hint)));
    return lines;
}
} // namespace ToolHints
