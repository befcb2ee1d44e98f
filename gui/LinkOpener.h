#pragma once

#include <juce_core/juce_core.h>

/** Opens web links from the editor: JUCE's URL launcher in the program; tests put a recording
    opener in place. Message thread. */
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;

    /** Opens the address in the default browser; false when that could not be started. */
    virtual bool open (const juce::URL& address) = 0;

    /** The maker's web page. */
    static juce::URL makerWebPage();

    static LinkOpener& current() noexcept;

    class ScopedOverride
    {
    public:
        explicit ScopedOverride (LinkOpener& opener) noexcept;
        ~ScopedOverride();
        ScopedOverride (const ScopedOverride&) = delete;
        ScopedOverride& operator= (const ScopedOverride&) = delete;

    private:
        LinkOpener* previous;
    };
};

/** Keeps the addresses it was asked to open. */
class RecordingLinkOpener : public LinkOpener
{
public:
    bool open (const juce::URL& address) override
    {
        opened.add (address.toString (true));
        return true;
    }

    juce::StringArray opened;
};
