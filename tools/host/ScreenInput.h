#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Real input and screen pixels for the editor command, through the platform's own window
    system (X11 with its XTest extension; Windows' SendInput and GDI), so that the plug-in's
    editor sees what a user's mouse does and the screenshot shows what the screen shows. */
namespace screeninput
{
class Input
{
public:
    Input();
    ~Input();
    Input (const Input&) = delete;
    Input& operator= (const Input&) = delete;

    /** False when there is no screen to send to (no X display). */
    bool isOpen() const;

    /** Moves the pointer to a point in screen coordinates. */
    void moveTo (int x, int y);
    /** Presses or releases button 1 (left), 2 (middle) or 3 (right). */
    void button (int number, bool down);
    /** Turns the wheel by `notches`, positive away from the user. */
    void wheel (int notches);
    /** Presses and releases the key of that name ("Escape", "Return", "Tab", "space"); false
        for a name it does not know. */
    bool key (const juce::String& name);
    /** Sends what is queued and returns once the window system has taken it: what it makes of
        the input has been dealt out to the windows. */
    void flush();

private:
    void* display = nullptr;
};

/** Writes the whole screen as a PNG file. */
bool writeScreenshot (const juce::File& file);

/** The pixels of an area of the screen (screen coordinates, within the screen); an invalid image
    when the screen cannot be read. Quick enough to poll a small area. */
juce::Image readScreen (juce::Rectangle<int> area);

/** What the window system shows of the host's editor window and how far the plug-in inside it
    has got, so that the harness waits on what it can see instead of sleeping: the window shown
    and drawn before the first input or picture, each input handled by the plug-in before the
    next, each picture drawn after the inputs before it.

    Every wait runs `pump` between its looks (the host's message loop, which also drives the
    plug-in's) and gives up after `timeoutMs` only to report a failure, saying why in
    `getFailure()`; nothing here depends on how fast the machine is. Message thread. */
class EditorWatch
{
public:
    using Pump = std::function<void (int milliseconds)>;

    /** `window` is the host's top-level component that holds the plug-in's editor. */
    EditorWatch (juce::Component& window, Pump pump);
    ~EditorWatch();
    EditorWatch (const EditorWatch&) = delete;
    EditorWatch& operator= (const EditorWatch&) = delete;

    /** Until the window is mapped at its component's place and size, has the keyboard focus,
        holds the plug-in's window, every window of the plug-in has drawn, and it has settled. */
    bool waitUntilShown (int timeoutMs);

    /** Until the plug-in has handled every input and event sent to its windows before the call,
        and the messages it posted to itself while handling them. */
    bool waitUntilHandled (int timeoutMs);

    /** Until the plug-in has handled everything before the call (as waitUntilHandled), the
        window manager has carried out every size the host asked it for and the host has read
        what that sent it, and the window is where and as big as its component, with no size
        the plug-in asked the host for still to come: after an input or a resize, which the
        plug-in may answer with a size of its own. */
    bool waitUntilSettled (int timeoutMs);

    /** Until the plug-in has handled everything before the call (as waitUntilHandled) and every
        window of it has then drawn a frame begun after that, twice over: a picture taken next
        shows the state the inputs left. */
    bool waitForFreshFrames (int timeoutMs);

    /** Until the plug-in's own window has drawn `times` times after the call, unasked: each
        such drawing comes from a turn of the plug-in's own timers, so after the second one its
        timers have all run since the call. */
    bool waitForDrawingOfItsOwn (int times, int timeoutMs);

    /** Why the last wait failed. */
    const juce::String& getFailure() const noexcept { return failure; }

    struct Native;

private:
    juce::Component& window;
    Pump pump;
    juce::String failure;
    std::unique_ptr<Native> native;
};
} // namespace screeninput
