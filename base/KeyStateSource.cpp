#include "base/KeyStateSource.h"

#include "base/HeldModifierKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class JuceKeyStateSource final : public KeyStateSource
{
public:
    // Runs once, when the first user asks for the standard source (an effect being built), on
    // that thread. JUCE opens its window system the first time it is asked about keys; that
    // must happen here on the message thread, never on the audio thread, and where there is no
    // display at all JUCE's key query would crash, so it is never asked.
    JuceKeyStateSource()
    {
        auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        if (messages == nullptr || ! messages->isThisTheMessageThread())
            return;
        usable = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    bool isKeyDown (Key key) const noexcept override
    {
        if (! usable)
            return false;
        const auto modifiers = heldModifierKeys();
        switch (key)
        {
        case Key::shift:
            return modifiers.isShiftDown();
        case Key::alt:
            return modifiers.isAltDown();
        case Key::ctrl:
            return modifiers.isCtrlDown();
        case Key::escape:
            return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::escapeKey);
        case Key::pageUp:
            return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::pageUpKey);
        case Key::pageDown:
            break;
        }
        return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::pageDownKey);
    }

private:
    bool usable = false;
};
} // namespace

const KeyStateSource& KeyStateSource::standard() noexcept
{
    static const JuceKeyStateSource source;
    return source;
}
