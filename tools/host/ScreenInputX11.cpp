#include "ScreenInput.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace screeninput
{
namespace
{
Display* xDisplay (void* d)
{
    return static_cast<Display*> (d);
}

//==================================================================================================
// Errors on the harness's own connections are expected now and then (a window of the plug-in can
// go away between a look at the tree and a look at the window) and only fail that call. Errors on
// any other connection, the plug-in's and JUCE's among them, go to the handler that was there
// before, as if this one were not installed.

std::array<std::atomic<Display*>, 4> tolerantDisplays{};
XErrorHandler previousHandler = nullptr;

int onXError (Display* display, XErrorEvent* event)
{
    for (auto& d : tolerantDisplays)
        if (d.load() == display)
            return 0;
    return previousHandler != nullptr ? previousHandler (display, event) : 0;
}

void tolerateErrorsOn (Display* display)
{
    static std::once_flag installed;
    std::call_once (installed, [] { previousHandler = XSetErrorHandler (onXError); });
    for (auto& d : tolerantDisplays)
    {
        Display* expected = nullptr;
        if (d.compare_exchange_strong (expected, display))
            return;
    }
}

void stopToleratingErrorsOn (Display* display)
{
    for (auto& d : tolerantDisplays)
    {
        Display* expected = display;
        d.compare_exchange_strong (expected, nullptr);
    }
}

/** The colour of pixel (x, y) of an image read from a 24-bit screen. */
juce::Colour colourAt (XImage& image, int x, int y)
{
    const unsigned long p = XGetPixel (&image, x, y);
    return juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff),
                         (juce::uint8) (p & 0xff));
}

/** The bits of a resource id that name the client that made it: the same for every client of a
    server, read from the connection set-up. */
XID clientBitsMask (Display* display)
{
    XID mask = 0x1fffff; // the server's default for 256 clients
    if (xcb_connection_t* c = xcb_connect (DisplayString (display), nullptr))
    {
        if (xcb_connection_has_error (c) == 0)
            if (const xcb_setup_t* setup = xcb_get_setup (c))
                mask = setup->resource_id_mask;
        xcb_disconnect (c);
    }
    return ~mask;
}
} // namespace

//==================================================================================================
// Input

Input::Input() : display (XOpenDisplay (nullptr)) {}

Input::~Input()
{
    if (display != nullptr)
        XCloseDisplay (xDisplay (display));
}

bool Input::isOpen() const
{
    return display != nullptr;
}

void Input::moveTo (int x, int y)
{
    XTestFakeMotionEvent (xDisplay (display), -1, x, y, 0);
}

void Input::button (int number, bool down)
{
    XTestFakeButtonEvent (xDisplay (display), (unsigned)number, down ? True : False, 0);
}

void Input::wheel (int notches)
{
    const unsigned b = notches >= 0 ? 4u : 5u;
    for (int i = 0; i < std::abs (notches); ++i)
    {
        XTestFakeButtonEvent (xDisplay (display), b, True, 0);
        XTestFakeButtonEvent (xDisplay (display), b, False, 0);
    }
}

bool Input::key (const juce::String& name)
{
    const KeySym symbol = XStringToKeysym (name.toRawUTF8());
    const KeyCode code =
        symbol != NoSymbol ? XKeysymToKeycode (xDisplay (display), symbol) : (KeyCode)0;
    if (code == 0)
        return false;
    XTestFakeKeyEvent (xDisplay (display), code, True, 0);
    XTestFakeKeyEvent (xDisplay (display), code, False, 0);
    return true;
}

void Input::flush()
{
    // The server handles a fake input within its request and deals the events out to the
    // windows there and then: once this round trip is back, anything sent to the plug-in on
    // another connection reaches it after them.
    XSync (xDisplay (display), False);
}

//==================================================================================================
// Screen

bool writeScreenshot (const juce::File& file)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow (display);
    XWindowAttributes attributes;
    XGetWindowAttributes (display, root, &attributes);
    XImage* image = XGetImage (display, root, 0, 0, (unsigned)attributes.width,
                               (unsigned)attributes.height, AllPlanes, ZPixmap);
    bool ok = false;
    if (image != nullptr)
    {
        juce::Image out (juce::Image::RGB, attributes.width, attributes.height, false);
        {
            juce::Image::BitmapData pixels (out, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                    pixels.setPixelColour (x, y, colourAt (*image, x, y));
        }
        XDestroyImage (image);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        ok = stream.openedOk() && png.writeImageToStream (out, stream);
    }
    XCloseDisplay (display);
    return ok;
}

//==================================================================================================
// EditorWatch

/** The watch's own connection, the plug-in's windows it follows and what it has seen of them. */
struct EditorWatch::Native
{
    Native()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        tolerateErrorsOn (display);
        root = DefaultRootWindow (display);
        clientBits = clientBitsMask (display);
        int errorBase = 0;
        hasDamage = XDamageQueryExtension (display, &damageEventBase, &errorBase) != 0;
        // Replies to the hand-shake requests come back to the window that asked: an unmapped
        // one of this connection's own. Its own changes of size tell when the window manager
        // has got to a request (see sendWindowManagerMark).
        XSetWindowAttributes attributes{};
        attributes.event_mask = StructureNotifyMask;
        requestor = XCreateWindow (display, root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                   CWEventMask, &attributes);
        syncAtom = XInternAtom (display, "QUELLAR_HOST_HANDSHAKE", False);
        XSync (display, False);
    }

    ~Native()
    {
        if (display == nullptr)
            return;
        // Closing the connection frees its damage records and its window with it.
        XCloseDisplay (display);
        stopToleratingErrorsOn (display);
    }

    bool isOpen() const { return display != nullptr; }

    bool attributesOf (Window w, XWindowAttributes& a) const
    {
        return w != 0 && XGetWindowAttributes (display, w, &a) != 0;
    }

    bool isViewable (Window w) const
    {
        XWindowAttributes a;
        return attributesOf (w, a) && a.map_state == IsViewable;
    }

    /** Where the window is on the screen, as the server has it; empty when it is gone. */
    juce::Rectangle<int> screenBoundsOf (Window w) const
    {
        XWindowAttributes a;
        if (! attributesOf (w, a))
            return {};
        int x = 0, y = 0;
        Window child = 0;
        if (! XTranslateCoordinates (display, w, root, 0, 0, &x, &y, &child))
            return {};
        return {x, y, a.width, a.height};
    }

    std::vector<Window> childrenOf (Window w) const
    {
        std::vector<Window> result;
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, w, &rootReturn, &parent, &children, &count) != 0 &&
            children != nullptr)
        {
            result.assign (children, children + count);
            XFree (children);
        }
        return result;
    }

    Window parentOf (Window w) const
    {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, w, &rootReturn, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree (children);
        return parent;
    }

    /** The plug-in's own window inside the host's: the first one, breadth first, that another
        client made (the host's own windows, an embedding container among them, are skipped). */
    Window pluginWindowIn (Window top) const
    {
        std::vector<Window> level{top};
        while (! level.empty())
        {
            std::vector<Window> next;
            for (const Window w : level)
                for (const Window c : childrenOf (w))
                {
                    if ((c & clientBits) != (top & clientBits))
                        return c;
                    next.push_back (c);
                }
            level.swap (next);
        }
        return 0;
    }

    /** The plug-in's window and the visible windows inside it that can be drawn on. */
    std::vector<Window> drawablesOf (Window plugin) const
    {
        std::vector<Window> result;
        std::vector<Window> pending{plugin};
        while (! pending.empty())
        {
            const Window w = pending.back();
            pending.pop_back();
            XWindowAttributes a;
            if (! attributesOf (w, a) || a.map_state != IsViewable)
                continue;
            if (a.c_class == InputOutput)
                result.push_back (w);
            for (const Window c : childrenOf (w))
                pending.push_back (c);
        }
        return result;
    }

    /** Starts counting the drawing reports of windows not yet followed. */
    void follow (const std::vector<Window>& windows)
    {
        if (! hasDamage)
            return;
        for (const Window w : windows)
            if (damages.count (w) == 0)
            {
                damages[w] = XDamageCreate (display, w, XDamageReportNonEmpty);
                drawn[w] = 0;
            }
    }

    bool allDrawn (const std::vector<Window>& windows, int times) const
    {
        if (! hasDamage)
            return true;
        for (const Window w : windows)
        {
            const auto it = drawn.find (w);
            if (it == drawn.end() || it->second < times)
                return false;
        }
        return true;
    }

    void resetDrawn()
    {
        for (auto& [w, n] : drawn)
            n = 0;
    }

    /** Reads what came in: counts drawing reports, notes the window manager's marks, and
        returns true when a hand-shake answer to a request stamped `firstStamp` or later is
        among it. */
    bool readEvents (unsigned long firstStamp)
    {
        bool answered = false;
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (hasDamage && event.type == damageEventBase + XDamageNotify)
            {
                const auto& d = reinterpret_cast<const XDamageNotifyEvent&> (event);
                ++drawn[d.drawable];
                XDamageSubtract (display, d.damage, None, None);
            }
            else if (event.type == ConfigureNotify && event.xconfigure.window == requestor)
            {
                markSeen = event.xconfigure.width;
            }
            else if (event.type == SelectionNotify && event.xselection.requestor == requestor &&
                     event.xselection.selection == syncAtom &&
                     (unsigned long)event.xselection.time >= firstStamp)
            {
                answered = true;
            }
        }
        return answered;
    }

    /** Asks the plug-in's window for a selection it does not have. JUCE answers such a request
        on its message thread, in turn with the events before it, by refusing it: the refusal
        coming back says that everything sent to the window earlier has been handled. */
    void sendHandshake (Window plugin, unsigned long stamp)
    {
        XEvent event{};
        auto& r = event.xselectionrequest;
        r.type = SelectionRequest;
        r.owner = plugin;
        r.requestor = requestor;
        r.selection = syncAtom;
        r.target = syncAtom;
        r.property = syncAtom;
        r.time = (Time)stamp;
        // An empty event mask sends it to the client that made the window: the plug-in.
        XSendEvent (display, plugin, False, NoEventMask, &event);
        XFlush (display);
    }

    /** Asks for a new width of the hand-shake window, which is never shown, and returns it.
        Where a window manager redirects such requests, it makes the change itself, in turn with
        the requests it took before (those of the host's window among them), as it must for a
        window it does not manage; without one the server makes it at once. Either way the
        notice of the change comes once every such request before it has been carried out. */
    int sendWindowManagerMark()
    {
        mark = mark % 1000 + 1;
        XWindowChanges changes{};
        changes.width = mark + 1;
        XConfigureWindow (display, requestor, CWWidth, &changes);
        XFlush (display);
        return changes.width;
    }

    /** Tells the plug-in that its whole window needs drawing again: JUCE repaints its
        components and its OpenGL views. */
    void sendExpose (Window plugin)
    {
        XWindowAttributes a;
        if (! attributesOf (plugin, a))
            return;
        XEvent event{};
        auto& e = event.xexpose;
        e.type = Expose;
        e.window = plugin;
        e.width = a.width;
        e.height = a.height;
        XSendEvent (display, plugin, False, NoEventMask, &event);
        XFlush (display);
    }

    /** True when the keyboard focus is on `top` or a window inside it. */
    bool hasFocus (Window top) const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus (display, &focus, &revert);
        for (int depth = 0; focus != 0 && focus != PointerRoot && focus != root && depth < 64;
             ++depth)
        {
            if (focus == top)
                return true;
            focus = parentOf (focus);
        }
        return false;
    }

    /** True while a button is down and another client's grab holds the pointer frozen: a
        window manager's click-to-focus takes a click first and passes it on to the window under
        the pointer only once it has dealt with it, and the events after it wait meanwhile. */
    bool pointerFrozen() const
    {
        Window rootReturn = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer (display, root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
        if ((mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) == 0)
            return false;
        // With the button down the window that has the click holds the pointer (an implicit
        // grab): asking for it then only reports whose it is, frozen or not.
        const int result = XGrabPointer (display, root, False, 0, GrabModeAsync, GrabModeAsync,
                                         None, None, CurrentTime);
        if (result == GrabSuccess)
        {
            XUngrabPointer (display, CurrentTime);
            XFlush (display);
        }
        return result == GrabFrozen;
    }

    Display* display = nullptr;
    Window root = 0, requestor = 0;
    Atom syncAtom = 0;
    XID clientBits = 0;
    bool hasDamage = false;
    int damageEventBase = 0;
    std::map<Window, Damage> damages;
    std::map<Window, int> drawn;
    unsigned long stamp = 0;
    int mark = 0, markSeen = 0;
};

namespace
{
/** Milliseconds since `start`, wrapping safely. */
int elapsedSince (uint32_t start)
{
    return (int)(juce::Time::getMillisecondCounter() - start);
}

constexpr int pumpStepMs = 5;
/** A hand-shake or a repaint request that the plug-in has read but not yet seen can sit in its
    connection's queue until more comes in (its event loop wakes on new data only): ask again
    this often until the answer comes. */
constexpr int askAgainMs = 50;

/** Sends the hand-shake to `target` and waits for its answer, asking again now and then: once
    it comes, the client that made the window has handled everything that reached it before,
    and every request it made meanwhile is with the server. False when `timeoutMs` since `start`
    ran out first. */
bool answers (EditorWatch::Native& native, const EditorWatch::Pump& pump, Window target,
              uint32_t start, int timeoutMs)
{
    const unsigned long first = ++native.stamp;
    native.sendHandshake (target, first);
    uint32_t lastAsked = juce::Time::getMillisecondCounter();
    for (;;)
    {
        pump (pumpStepMs);
        if (native.readEvents (first))
            return true;
        if (elapsedSince (start) >= timeoutMs)
            return false;
        if (elapsedSince (lastAsked) >= askAgainMs)
        {
            native.sendHandshake (target, ++native.stamp);
            lastAsked = juce::Time::getMillisecondCounter();
        }
    }
}
} // namespace

EditorWatch::EditorWatch (juce::Component& w, Pump p)
    : window (w), pump (std::move (p)), native (std::make_unique<Native>())
{
}

EditorWatch::~EditorWatch() = default;

bool EditorWatch::waitUntilShown (int timeoutMs)
{
    if (! native->isOpen())
    {
        failure = "no X display";
        return false;
    }
    const uint32_t start = juce::Time::getMillisecondCounter();
    uint32_t lastAsked = 0;
    juce::String waitingFor;
    while (elapsedSince (start) < timeoutMs)
    {
        pump (pumpStepMs);
        native->readEvents (0);
        const auto top = (Window)(juce::pointer_sized_int)window.getWindowHandle();
        if (top == 0 || ! native->isViewable (top))
        {
            waitingFor = "the window to be mapped";
            continue;
        }
        const auto onScreen = native->screenBoundsOf (top);
        if (onScreen != window.getScreenBounds())
        {
            waitingFor = "the window at " + window.getScreenBounds().toString() +
                         " (the screen has it at " + onScreen.toString() + ")";
            continue;
        }
        const Window plugin = native->pluginWindowIn (top);
        if (plugin == 0 || ! native->isViewable (plugin) ||
            native->screenBoundsOf (plugin).isEmpty())
        {
            waitingFor = "the plug-in's window";
            continue;
        }
        const bool focused = native->hasFocus (top);
        const auto drawables = native->drawablesOf (plugin);
        native->follow (drawables);
        const bool drawn = native->allDrawn (drawables, 1);
        if (focused && drawn)
            return waitUntilSettled (timeoutMs - elapsedSince (start));
        if (lastAsked == 0 || elapsedSince (lastAsked) >= askAgainMs)
        {
            lastAsked = juce::Time::getMillisecondCounter();
            // A window manager gives a new window the focus; without one, or with one that
            // keeps it elsewhere, the harness takes it, as a user's click would.
            if (! focused)
                XSetInputFocus (native->display, top, RevertToParent, CurrentTime);
            if (! drawn)
                native->sendExpose (plugin);
        }
        waitingFor =
            ! focused ? juce::String ("the keyboard focus") : "every window of the plug-in to draw";
    }
    failure = "the editor was not shown within " + juce::String (timeoutMs) +
              " ms: still waiting for " + waitingFor;
    return false;
}

bool EditorWatch::waitUntilSettled (int timeoutMs)
{
    const uint32_t start = juce::Time::getMillisecondCounter();
    const auto hostAnswers = [&]
    {
        const auto top = (Window)(juce::pointer_sized_int)window.getWindowHandle();
        if (answers (*native, pump, top, start, timeoutMs))
            return true;
        failure = "the host did not answer within " + juce::String (timeoutMs) + " ms";
        return false;
    };
    for (;;)
    {
        const auto top = (Window)(juce::pointer_sized_int)window.getWindowHandle();
        const auto placed = window.getScreenBounds();
        // The window manager has carried out every size the host asked it for, and the host has
        // read what that sent it. A size the manager has yet to get to would still come: the
        // host meanwhile takes the size the window still has for its own whenever it hears of
        // a change (an earlier size carried out), and the plug-in follows it, so the window
        // would go on changing after the harness went on. A hand-shake with the host's window
        // first puts the host's requests with the server, the manager's mark comes once it has
        // carried them out, and a second hand-shake once the host has read the notices: it
        // wakes the host, whose loop does not wake for what a round trip of its own read.
        if (! hostAnswers())
            return false;
        const int mark = native->sendWindowManagerMark();
        while (native->markSeen != mark)
        {
            if (elapsedSince (start) >= timeoutMs)
            {
                failure = "the window manager did not get to a request within " +
                          juce::String (timeoutMs) + " ms";
                return false;
            }
            pump (pumpStepMs);
            native->readEvents (0);
        }
        if (! hostAnswers())
            return false;
        // The plug-in has handled what came before, its own window's new size among it, and
        // the host has read what that sent it.
        if (! waitUntilHandled (juce::jmax (1, timeoutMs - elapsedSince (start))) ||
            ! hostAnswers())
            return false;
        // The window system has the host's window where the component is, and nothing of the
        // above changed it. A size the plug-in asked the host for in turn (its constrainer's,
        // say) starts another turn.
        if (window.getScreenBounds() == placed && native->screenBoundsOf (top) == placed)
            return true;
        if (elapsedSince (start) >= timeoutMs)
        {
            failure = "the window was not laid out within " + juce::String (timeoutMs) +
                      " ms: the editor is " + window.getScreenBounds().toString() +
                      ", the screen has " + native->screenBoundsOf (top).toString();
            return false;
        }
    }
}

bool EditorWatch::waitUntilHandled (int timeoutMs)
{
    const uint32_t start = juce::Time::getMillisecondCounter();
    // A click a window manager holds has not reached the plug-in yet: the hand-shake would
    // overtake it.
    while (native->pointerFrozen())
    {
        if (elapsedSince (start) >= timeoutMs)
        {
            failure = "another client held the pointer for " + juce::String (timeoutMs) + " ms";
            return false;
        }
        pump (pumpStepMs);
    }
    // The first answer says the events before it were handled; what handling them posted to the
    // plug-in's own message queue runs in the same turn of its loop, so a second answer, asked
    // for only after the first came, comes after that too.
    for (int round = 0; round < 2; ++round)
    {
        const auto top = (Window)(juce::pointer_sized_int)window.getWindowHandle();
        const Window plugin = native->pluginWindowIn (top);
        if (plugin == 0)
        {
            failure = "the plug-in has no window to send to";
            return false;
        }
        if (! answers (*native, pump, plugin, start, timeoutMs))
        {
            failure = "the plug-in did not answer within " + juce::String (timeoutMs) + " ms";
            return false;
        }
    }
    return true;
}

bool EditorWatch::waitForFreshFrames (int timeoutMs)
{
    const uint32_t start = juce::Time::getMillisecondCounter();
    if (! waitUntilHandled (timeoutMs))
        return false;
    // Drawing reported up to here may have been begun before the inputs were handled.
    XSync (native->display, False);
    native->readEvents (0);
    native->resetDrawn();
    // A frame of an OpenGL view that was under way when the inputs were handled may still
    // report after this; the one after it began later. Two reports per window are enough.
    uint32_t lastAsked = 0;
    juce::String missing;
    while (elapsedSince (start) < timeoutMs)
    {
        const auto top = (Window)(juce::pointer_sized_int)window.getWindowHandle();
        const Window plugin = native->pluginWindowIn (top);
        const auto drawables = native->drawablesOf (plugin);
        native->follow (drawables);
        if (plugin != 0 && native->allDrawn (drawables, 2))
            return true;
        if (lastAsked == 0 || elapsedSince (lastAsked) >= askAgainMs)
        {
            native->sendExpose (plugin);
            lastAsked = juce::Time::getMillisecondCounter();
        }
        pump (pumpStepMs);
        native->readEvents (0);
        missing = juce::String ((int)drawables.size()) + " windows to draw twice";
    }
    failure = "no fresh frames within " + juce::String (timeoutMs) + " ms: waiting for " + missing;
    return false;
}

bool EditorWatch::waitForDrawingOfItsOwn (int times, int timeoutMs)
{
    const uint32_t start = juce::Time::getMillisecondCounter();
    const auto top = (Window)(juce::pointer_sized_int)window.getWindowHandle();
    const Window plugin = native->pluginWindowIn (top);
    if (plugin == 0 || ! native->hasDamage)
    {
        failure = "the plug-in's drawing cannot be followed";
        return false;
    }
    native->follow ({plugin});
    XSync (native->display, False);
    native->readEvents (0);
    native->drawn[plugin] = 0;
    while (native->drawn[plugin] < times)
    {
        if (elapsedSince (start) >= timeoutMs)
        {
            failure = "the plug-in did not draw within " + juce::String (timeoutMs) + " ms";
            return false;
        }
        pump (pumpStepMs);
        native->readEvents (0);
    }
    return true;
}

//==================================================================================================
// Screen pixels

juce::Image readScreen (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return {};
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    XImage* image =
        XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                   (unsigned)area.getWidth(), (unsigned)area.getHeight(), AllPlanes, ZPixmap);
    juce::Image out;
    if (image != nullptr)
    {
        out = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        juce::Image::BitmapData pixels (out, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                pixels.setPixelColour (x, y, colourAt (*image, x, y));
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return out;
}
} // namespace screeninput
