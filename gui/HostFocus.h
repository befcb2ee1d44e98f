#pragma once

namespace juce
{
class ComponentPeer;
}

/** Whether the display's keyboard focus sits on a native window that holds the peer's own window:
    the host's window around an embedded editor. A click inside that window makes the window
    manager give the focus to it, and JUCE then closes an open menu as though the user had gone
    to another program, before it has handled the click itself. False where the display cannot
    say (the focus on no window, or on a window elsewhere) and on systems other than X11, where no
    such move of the focus has been seen. Message thread. */
bool focusIsOnAWindowAround (juce::ComponentPeer& peer);
