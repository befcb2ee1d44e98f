/*
 * Opens its own connection to the named X display, then polls the root window every 20 ms until a
 * window manager has set its supporting-check property or the timeout passes. The connection is
 * closed on both outcomes, and false comes back at once if the display cannot be opened.
 */
#include "WindowManagerCheck.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace
{
/** True once a window manager has announced itself on the display's root window, as the
    freedesktop window-manager hints ask it to. */
bool managerAnnounced (Display* display)
{
    const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Asks for at most one element of type window and leaves the property in place. A missing
    // property or one of another type fails the test below.
    const int status =
        XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW,
                            &type, &format, &count, &remaining, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    // The returned buffer is freed whenever Xlib handed one back, including when the check failed.
    if (data != nullptr)
        XFree (data);
    return found;
}
} // namespace

bool waitForWindowManager (const char* displayName, int timeoutMs)
{
    Display* display = XOpenDisplay (displayName);
    if (display == nullptr)
        return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    bool ready = false;
    // The assignment inside the condition means the property is checked at least once, even with a
    // zero or negative timeout. A manager that appears on the last poll still counts as ready.
    while (! (ready = managerAnnounced (display)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    XCloseDisplay (display);
    return ready;
}
