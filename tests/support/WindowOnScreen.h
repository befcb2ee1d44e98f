#pragma once

// Windows that tests put on the desktop: a test acts on one, or reads its frames, only once the
// window system shows it where the component is and at the size the test gave it. A window
// manager maps a new window, and answers a resize, in its own time; until then JUCE may even
// hand the component an older size it reads back from the server. (WindowOnScreen.cpp, compiled
// into the tests that use it.)

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace screentest
{
/** How long a window may take to come up before a test fails: a bound for a failure only. */
constexpr int patienceMs = 60000;

/** Pumps the message loop until `window` (on the desktop) is shown by the window system at the
    component's place with `size`, and the component has that size too; while the window system
    leaves the component at another size, asks again for `size`. False after timeoutMs.
    Message thread. */
bool waitUntilOnScreen (juce::Component& window, juce::Point<int> size, int timeoutMs = patienceMs);
} // namespace screentest
