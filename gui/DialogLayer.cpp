#include "gui/DialogLayer.h"

namespace
{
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
                   std::function<void (int)> onChoice, int minimumWidth) override
    {
        auto options = juce::PopupMenu::Options();
        if (target != nullptr)
            options = options.withTargetComponent (target);
        if (minimumWidth > 0)
            options = options.withMinimumWidth (minimumWidth);
        juce::PopupMenu shown (menu);
        shown.showMenuAsync (options,
                             [onChoice] (int result)
                             {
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
                                     std::function<void (int)> onChoice, int minimumWidth)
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
