#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The modifier keys held now, as the window system last told JUCE through its key and mouse
    events. For polling from timers.

    JUCE's real-time query is not used: on Linux it also rewrites JUCE's record of the mouse
    buttons from the pointer's state and marks the record stale, so the next queued event is read
    against the buttons as they are by then. Polled every few milliseconds, a motion event still
    waiting when a press arrives turns into a drag from the pointer's previous position: the press
    lands on the wrong control, or is lost. Message thread only. */
inline juce::ModifierKeys heldModifierKeys() noexcept
{
    return juce::ModifierKeys::currentModifiers.withoutMouseButtons();
}
