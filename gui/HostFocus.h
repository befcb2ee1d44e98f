#pragma once

namespace juce
{
class ComponentPeer;
}

/** Whether the display's keyboard focus sits on a native window of the host's around the peer's
    own: one that holds the peer's window (the host's window around an embedded editor), or
    another window inside the same top-level window (a toolkit's, such as the one GTK gives the
    focus to when its window takes it). A click inside the host's window makes the window manager
    give the focus to it, and JUCE then closes an open menu as though the user had gone to another
    program, before it has handled the click itself. False where the display cannot say (the focus
    on no window, or on a window elsewhere), for the peer's own windows, and on systems other than
    X11, where no such move of the focus has been seen. Message thread. */
bool focusIsOnAWindowAround (juce::ComponentPeer& peer);
