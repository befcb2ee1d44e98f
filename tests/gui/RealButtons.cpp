/*
 * Fakes the display's left button and pointer through X11's XTest extension over one connection,
 * opened on first use and kept for the process. Each call first checks that the extension exists,
 * then waits in XSync until the server has handled the event. Elsewhere all three functions return
 * false.
 */
#include "RealButtons.h"

#if defined(__linux__)

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
/** A connection of the test's own, apart from JUCE's. */
Display* connection()
{
    static Display* display = XOpenDisplay (nullptr);
    return display;
}
} // namespace

bool realButtonsAvailable()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return connection() != nullptr &&
           XTestQueryExtension (connection(), &event, &error, &major, &minor) == True;
}

bool pressRealButton (bool down)
{
    if (! realButtonsAvailable())
        return false;
    XTestFakeButtonEvent (connection(), 1, down ? True : False, 0);
    XSync (connection(), False);
    return true;
}

bool moveRealPointer (int x, int y)
{
    if (! realButtonsAvailable())
        return false;
    // Screen -1 means the screen the pointer is on now; delay 0 sends the move at once.
    XTestFakeMotionEvent (connection(), -1, x, y, 0);
    XSync (connection(), False);
    return true;
}

#else

bool realButtonsAvailable()
{
    return false;
}

bool pressRealButton (bool)
{
    return false;
}

bool moveRealPointer (int, int)
{
    return false;
}

#endif
