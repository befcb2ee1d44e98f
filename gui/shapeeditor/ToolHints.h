#pragma once

#include <juce_core/juce_core.h>

/** The hover texts of the shape editor's tool panel: a caption and a hint, shown as
    "caption\nhint" in the panel's help strip. */
namespace ToolHints
{
/** The text of tool button index (0..29), empty outside; its help id is the index. */
juce::String buttonText (int index);

/** The text of a hovered panel element by its hover code (5026 Shape knob, 5027 add-shape
    button, 5028 preview strip, 5029 close button), empty for other codes. */
juce::String elementText (int code);
/** The help id of an element's hover code, -1 for other codes. */
int elementHelpId (int code);

/** The text of a curve canvas mouse mode (0..20), empty outside; its help id is the mode. */
juce::String mouseModeText (int mode);

/** The same mode's caption and hint as separate lines, translated; no hint line when the mode
    has none (the curve canvas shows them this way). */
juce::StringArray mouseModeLines (int mode);

constexpr int mouseModeCount = 21;
} // namespace ToolHints
