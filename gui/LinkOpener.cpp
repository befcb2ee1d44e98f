/*
 * Chooses the opener for web links: a browser launcher that lives as long as the program, or
 * whichever opener a ScopedOverride last put in place.
 */
#include "gui/LinkOpener.h"

namespace
{
class BrowserLinkOpener : public LinkOpener
{
public:
    bool open (const juce::URL& address) override { return address.launchInDefaultBrowser(); }
};

LinkOpener* overrideOpener = nullptr;
} // namespace

juce::URL LinkOpener::makerWebPage()
{
    return juce::URL ("https://www.qorv.com/");
}

LinkOpener& LinkOpener::current() noexcept
{
    static BrowserLinkOpener browser;
    return overrideOpener != nullptr ? *overrideOpener : browser;
}

LinkOpener::ScopedOverride::ScopedOverride (LinkOpener& opener) noexcept : previous (overrideOpener)
{
    // The destructor puts the previous opener back, so nested overrides must end in reverse order.
    overrideOpener = &opener;
}

LinkOpener::ScopedOverride::~ScopedOverride()
{
    overrideOpener = previous;
}
