// X11's own headers, through JUCE's: this file includes nothing else of the program's, since the
// names they define (None, Status, Bool) clash with other code.
#if defined(__linux__)
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "gui/HostFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#if JUCE_LINUX
namespace
{
/** The window below the root that holds `window` (the window manager's frame around a top-level
    window, or the top-level window itself where there is none); 0 when the display cannot say,
    or when `within` lies on the way up: `window` is inside `within`. */
::Window topLevelOf (::Display* display, ::Window window, ::Window within)
{
    auto* x = juce::X11Symbols::getInstance();
    for (int level = 0; level < 64; ++level)
    {
        if (window == within)
            return 0;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            x->xFree (children);
        if (parent == 0)
            return 0;
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}
} // namespace
#endif

bool focusIsOnAWindowAround (juce::ComponentPeer& peer)
{
#if JUCE_LINUX
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    if (display == nullptr || window == 0)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window focused = 0;
    int revertTo = 0;
    juce::X11Symbols::getInstance()->xGetInputFocus (display, &focused, &revertTo);
    if (focused == None || focused == PointerRoot)
        return false;

    // The host's windows: the peer's parents up to the top level (the window manager's frame
    // included), and the other windows inside that top level, such as the one GTK gives the focus
    // to when its window takes it. None of the peer's own.
    const auto top = topLevelOf (display, window, 0);
    return top != 0 && topLevelOf (display, focused, window) == top;
#else
    juce::ignoreUnused (peer);
    return false;
#endif
}

void handleWindowEventsLeftWaiting()
{
#if JUCE_LINUX
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    int waiting = 0, connection = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        waiting = x->xEventsQueued (display, QueuedAlready);
        connection = x->xConnectionNumber (display);
    }
    // As a message of its own: the events may close or delete what asked.
    if (waiting > 0)
        juce::MessageManager::callAsync (
            [connection]
            { juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection); });
#endif
}
