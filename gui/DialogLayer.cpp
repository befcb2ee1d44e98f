#include "gui/DialogLayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
/** Lies over the editor while one of its menus is open and takes the click that dismisses the
    menu: JUCE closes a menu on a click outside it and then lets that click through to whatever
    lies under the pointer, so closing the preset menu over a learn switch would also start a
    learn. Invisible; goes away once the menu has closed and no button it took is still held. */
class MenuClickShield : public juce::Component, private juce::ComponentListener
{
public:
    /** Covers the editor that owner lies in (owner's top-level component outside an editor);
        null without an owner. */
    static juce::Component::SafePointer<MenuClickShield> cover (juce::Component* owner)
    {
        if (owner == nullptr)
            return nullptr;
        // Inside the plug-in's editor, never on the host wrapper around it: the wrapper sizes
        // itself by its first child.
        juce::Component* host = dynamic_cast<juce::AudioProcessorEditor*> (owner);
        if (host == nullptr)
            host = owner->findParentComponentOfClass<juce::AudioProcessorEditor>();
        if (host == nullptr)
            host = owner->getTopLevelComponent();
        return new MenuClickShield (*host);
    }

    ~MenuClickShield() override
    {
        if (host != nullptr)
            host->removeComponentListener (this);
    }

    /** The menu has closed, chosen or dismissed. */
    void menuClosed()
    {
        closed = true;
        if (! held)
            removeLater();
    }

    void mouseDown (const juce::MouseEvent&) override { held = true; }

    void mouseUp (const juce::MouseEvent&) override
    {
        held = false;
        if (closed)
            removeLater();
    }

private:
    explicit MenuClickShield (juce::Component& over) : host (&over)
    {
        setInterceptsMouseClicks (true, false);
        setBounds (over.getLocalBounds());
        over.addAndMakeVisible (this);
        toFront (false);
        over.addComponentListener (this);
    }

    void removeLater()
    {
        setVisible (false);
        juce::MessageManager::callAsync ([self = SafePointer<MenuClickShield> (this)]
                                         { delete self.getComponent(); });
    }

    void componentMovedOrResized (juce::Component& over, bool, bool) override
    {
        setBounds (over.getLocalBounds());
    }

    void componentBeingDeleted (juce::Component&) override
    {
        host->removeComponentListener (this);
        host = nullptr;
        delete this;
    }

    juce::Component* host;
    bool held = false;
    bool closed = false;
};

class JuceDialogLayer : public DialogLayer
{
public:
    void showMessage (const juce::String& title, const juce::String& text) override
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, text);
    }

    void showOkCancel (const juce::String& title, const juce::String& text,
                       std::function<void (bool)> onAnswer) override
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, text, {}, {},
                                            nullptr,
                                            juce::ModalCallbackFunction::create (
                                                [onAnswer] (int result)
                                                {
                                                    if (onAnswer)
                                                        onAnswer (result != 0);
                                                }));
    }

    void showMenu (const juce::PopupMenu& menu, juce::Component* target,
                   std::function<void (int)> onChoice, int minimumWidth,
                   juce::Component* owner) override
    {
        auto shield = MenuClickShield::cover (owner != nullptr ? owner : target);
        auto options = juce::PopupMenu::Options();
        if (target != nullptr)
            options = options.withTargetComponent (target);
        if (minimumWidth > 0)
            options = options.withMinimumWidth (minimumWidth);
        juce::PopupMenu shown (menu);
        shown.showMenuAsync (options,
                             [onChoice, shield] (int result)
                             {
                                 if (auto* s = shield.getComponent())
                                     s->menuClosed();
                                 if (onChoice)
                                     onChoice (result);
                             });
    }
};

DialogLayer* overrideLayer = nullptr;

int countItems (const juce::PopupMenu& menu)
{
    int count = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ++count;
    return count;
}
} // namespace

DialogLayer& DialogLayer::current() noexcept
{
    static JuceDialogLayer juceLayer;
    return overrideLayer != nullptr ? *overrideLayer : juceLayer;
}

DialogLayer::ScopedOverride::ScopedOverride (DialogLayer& layer) noexcept : previous (overrideLayer)
{
    overrideLayer = &layer;
}

DialogLayer::ScopedOverride::~ScopedOverride()
{
    overrideLayer = previous;
}

void RecordingDialogLayer::showMessage (const juce::String& title, const juce::String& text)
{
    requests.push_back ({Kind::message, title, text, 0, {}, 0});
}

void RecordingDialogLayer::showOkCancel (const juce::String& title, const juce::String& text,
                                         std::function<void (bool)> onAnswer)
{
    requests.push_back ({Kind::okCancel, title, text, 0, {}, 0});
    openQuestions.push_back (std::move (onAnswer));
}

void RecordingDialogLayer::showMenu (const juce::PopupMenu& menu, juce::Component*,
                                     std::function<void (int)> onChoice, int minimumWidth,
                                     juce::Component*)
{
    requests.push_back ({Kind::menu, {}, {}, countItems (menu), menu, minimumWidth});
    openMenus.push_back (std::move (onChoice));
}

bool RecordingDialogLayer::answerOkCancel (bool ok)
{
    if (openQuestions.empty())
        return false;
    auto callback = std::move (openQuestions.front());
    openQuestions.erase (openQuestions.begin());
    if (callback)
        callback (ok);
    return true;
}

bool RecordingDialogLayer::chooseMenuItem (int itemId)
{
    if (openMenus.empty())
        return false;
    auto callback = std::move (openMenus.front());
    openMenus.erase (openMenus.begin());
    if (callback)
        callback (itemId);
    return true;
}
