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
namespace juce
{
// Beside JUCE's X11 window system (see cmake/patches): its pop-up menus ask the same.
bool juce_isFocusOnAWindowAround (ComponentPeer&);
} // namespace juce
#endif

bool focusIsOnAWindowAround (juce::ComponentPeer& peer)
{
#if JUCE_LINUX
    return juce::juce_isFocusOnAWindowAround (peer);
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
