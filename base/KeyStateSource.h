#pragma once

/** Where the held state of the computer keyboard's keys comes from. The live-control effect polls
    it once per slice on the audio thread; the editor may poll it on the message thread. The
    program's standard source asks JUCE; tests hand in their own.

    Implementations answer from any thread without allocating or blocking for long. */
class KeyStateSource
{
public:
    enum class Key
    {
        pageUp,
        pageDown,
        shift, ///< either SHIFT key
        alt,   ///< either ALT key
        ctrl,  ///< either CTRL key
        escape ///< ESC
    };

    virtual ~KeyStateSource() = default;

    /** True while the key is held down. */
    virtual bool isKeyDown (Key key) const noexcept = 0;

    /** JUCE's key state. JUCE only learns of keys sent to one of its own windows (on Linux it
        sees no other), so with none of its windows focused nothing counts as held. First called
        on the message thread (where it sets JUCE's window system up); called first on another
        thread, or where there is no display, it reports every key as up. Lives for the whole
        program. */
    static const KeyStateSource& standard() noexcept;
};
