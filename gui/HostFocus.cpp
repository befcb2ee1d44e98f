// X11's own headers, through JUCE's: this file includes nothing else of the program's, since the
// names they define (None, Status, Bool) clash with other code.
#if defined(__linux__)
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "gui/HostFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool focusIsOnAWindowAround (juce::ComponentPeer& peer)
{
#if JUCE_LINUX
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    if (display == nullptr || window == 0)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window focused = 0;
    int revertTo = 0;
    x->xGetInputFocus (display, &focused, &revertTo);
    if (focused == None || focused == PointerRoot)
        return false;

    // Up from the peer's window to the top-level one; the window manager's frames count too.
    for (int level = 0; level < 64; ++level)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            x->xFree (children);
        if (parent == 0 || parent == root)
            return false;
        if (parent == focused)
            return true;
        window = parent;
    }
    return false;
#else
    juce::ignoreUnused (peer);
    return false;
#endif
}
