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

/** Has JUCE handle the display's events that wait in its connection's queue while nothing more is
    left to read on the connection. JUCE handles the display's events only when the connection has
    something to read, but a round trip made meanwhile on the same connection (the OpenGL thread
    makes them at every frame) reads the waiting ones into the queue: in a host that sends the
    editor nothing more, they then wait for the user's next move or click, seconds later, and are
    handled in a heap. Nothing happens while none wait. X11 only. Message thread. */
void handleWindowEventsLeftWaiting();
