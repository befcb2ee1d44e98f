/*
 * Makes bare X11 windows on a display connection separate from JUCE's, so the program under test
 * sees them as another client's. The constructor counts a window as open only once the server
 * reports it viewable. The destructor removes it again. Focus is moved by asking the server for it
 * and then reading back which window holds it. Off Linux, each call does nothing and reports
 * failure.
 */
#include "ForeignWindow.h"

#if defined(__linux__)

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace
{
/** A connection of the test's own, apart from JUCE's. */
Display* connection()
{
    // A function-local static opens the connection on the first call, and every window shares it;
    // it is never closed. It stays null when no display can be opened, which is why every caller
    // checks it.
    static Display* display = XOpenDisplay (nullptr);
    return display;
}

bool isViewable (Window window)
{
    // The attributes are zeroed first, and a failed query already makes the result false through
    // the short-circuit, so a missing window never counts as viewable.
    XWindowAttributes attributes{};
    return XGetWindowAttributes (connection(), window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}
} // namespace

ForeignWindow::ForeignWindow (int x, int y, int width, int height, const ForeignWindow* parent)
{
    auto* display = connection();
    // A child of a parent that failed to open is not made: `window` stays 0 and isOpen() reports
    // false.
    if (display == nullptr || (parent != nullptr && ! parent->isOpen()))
        return;
    XSetWindowAttributes attributes{};
    // Override-redirect keeps the window manager from placing or reparenting the window.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel (display, DefaultScreen (display));
    const Window made = XCreateWindow (
        display, parent != nullptr ? (Window)parent->window : DefaultRootWindow (display), x, y,
        (unsigned)width, (unsigned)height, 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixel, &attributes);
    if (made == 0)
        return;
    // The map request is synced so that the server has it, then polled up to 2000 times at 1 ms,
    // about two seconds, until the window is viewable; a child becomes viewable only while its
    // parent is mapped.
    XMapRaised (display, made);
    XSync (display, False);
    for (int tries = 0; tries < 2000 && ! isViewable (made); ++tries)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    if (! isViewable (made))
    {
        // A window that never became viewable is destroyed at once, so it does not count as open
        // and leaves nothing behind.
        XDestroyWindow (display, made);
        XSync (display, False);
        return;
    }
    window = made;
}

ForeignWindow::~ForeignWindow()
{
    if (window == 0)
        return;
    XDestroyWindow (connection(), (Window)window);
    XSync (connection(), False);
}

bool ForeignWindow::takeFocus()
{
    return window != 0 && giveFocusTo (reinterpret_cast<void*> (window));
}

bool ForeignWindow::giveFocusTo (void* nativeWindow)
{
    // The pointer carries the X Window id in its bits, the reverse of nativeHandle().
    const auto target = (Window) reinterpret_cast<unsigned long> (nativeWindow);
    if (connection() == nullptr || target == 0)
        return false;
    // The sync makes the server handle the focus request before it is queried, so the answer
    // reflects this call.
    XSetInputFocus (connection(), target, RevertToParent, CurrentTime);
    XSync (connection(), False);
    Window focused = 0;
    int revertTo = 0;
    XGetInputFocus (connection(), &focused, &revertTo);
    return focused == target;
}

#else

// Without X11 the window stays 0, so isOpen() is false and every focus request fails.
ForeignWindow::ForeignWindow (int, int, int, int, const ForeignWindow*) {}
ForeignWindow::~ForeignWindow() = default;
bool ForeignWindow::takeFocus()
{
    return false;
}
bool ForeignWindow::giveFocusTo (void*)
{
    return false;
}

#endif
