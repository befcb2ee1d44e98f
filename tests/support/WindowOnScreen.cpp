#include "support/WindowOnScreen.h"

#if ! defined(_WIN32)
#include <X11/Xlib.h>
#endif

namespace screentest
{
bool waitUntilOnScreen (juce::Component& window, juce::Point<int> size, int timeoutMs)
{
    const uint32_t start = juce::Time::getMillisecondCounter();
    const auto timedOut = [&]
    { return (int)(juce::Time::getMillisecondCounter() - start) >= timeoutMs; };
    const auto componentReady = [&]
    {
        return window.getPeer() != nullptr && window.isShowing() && window.getWidth() == size.x &&
               window.getHeight() == size.y;
    };
    // A window manager can settle the window at the size it had before the caller's request (an
    // answer to an earlier request, or its own hints, handled after the new one), and JUCE then
    // hands that size to the component and asks for nothing more: ask again, now and then, for
    // as long as the component holds another size.
    uint32_t lastAsk = start;
    const auto askAgainWhenHandedAnotherSize = [&]
    {
        const uint32_t now = juce::Time::getMillisecondCounter();
        if (window.getPeer() == nullptr || now - lastAsk < 250 ||
            (window.getWidth() == size.x && window.getHeight() == size.y))
            return;
        window.setSize (size.x, size.y);
        lastAsk = now;
    };
#if defined(_WIN32)
    while (! componentReady())
    {
        if (timedOut())
            return false;
        askAgainWhenHandedAnotherSize();
        juce::dispatchNextMessageOnSystemQueue (true);
        juce::Thread::sleep (2);
    }
    return true;
#else
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    // A harmless message to the window: JUCE's event loop wakes only when data comes in, so an
    // event it has already read into its queue (the window manager's answer among them) waits
    // for the next one.
    const Atom nudge = XInternAtom (display, "QUELLAR_TEST_NUDGE", False);
    const auto onScreen = [&]
    {
        const auto w = (Window)(juce::pointer_sized_int)window.getWindowHandle();
        XWindowAttributes a;
        if (w == 0 || XGetWindowAttributes (display, w, &a) == 0 || a.map_state != IsViewable)
            return false;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, w, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return a.width == size.x && a.height == size.y &&
               juce::Point<int> (x, y) == window.getScreenPosition();
    };
    bool ready = false;
    for (int turn = 0; ! (ready = componentReady() && onScreen()) && ! timedOut(); ++turn)
    {
        if (turn % 20 == 0)
            if (const auto w = (Window)(juce::pointer_sized_int)window.getWindowHandle())
            {
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = w;
                event.xclient.message_type = nudge;
                event.xclient.format = 32;
                XSendEvent (display, w, False, NoEventMask, &event);
                XFlush (display);
            }
        askAgainWhenHandedAnotherSize();
        juce::dispatchNextMessageOnSystemQueue (true);
        juce::Thread::sleep (2);
    }
    XCloseDisplay (display);
    return ready;
#endif
}
} // namespace screentest
