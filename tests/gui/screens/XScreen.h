#pragma once

// The X server's side of a window on the test display, on a connection of our own: whether the
// window is mapped, where it lies, what it shows (OpenGL content included), and real pointer
// input.

#include <juce_graphics/juce_graphics.h>

class XScreen
{
public:
    /** Connects to $DISPLAY; `isOpen` says whether that worked. */
    XScreen();
    ~XScreen();

    XScreen (const XScreen&) = delete;
    XScreen& operator= (const XScreen&) = delete;

    bool isOpen() const noexcept { return display != nullptr; }

    /** Real input, as a user's mouse makes it (XTest): the pointer moves to (x, y) of the screen;
        the first button goes down or up. Returns once the server has the event. */
    void movePointerTo (int x, int y);
    void pressButton (bool down);

    /** Sends the window a message that means nothing to it. The OpenGL views' render threads
        share the window system's connection, and their round trips to the server read the
        window's input events into that connection's queue; the message loop only looks at the
        queue when data arrives on the connection, so an event read that way waits there until
        the next one comes. This one makes the loop look. */
    void wake (void* window);

    /** Whether the window (a peer's native handle) is mapped and viewable. */
    bool isViewable (void* window);

    /** The window's area on the screen; empty when the server does not know it. */
    juce::Rectangle<int> screenBounds (void* window);

    /** The pixels of the screen's area as the server has them; invalid when they cannot be read. */
    juce::Image capture (juce::Rectangle<int> area);

private:
    void* display = nullptr;
};
