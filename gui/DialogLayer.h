#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Every message box, OK/Cancel box and pop-up menu of the editor goes through this layer. All
    are asynchronous: the call returns at once and the answer arrives through the callback on the
    message thread. The program's layer shows JUCE's windows; tests put a recording layer in place
    and answer its requests themselves. Message thread.

    A message or question box is its editor's: owner is the component that shows it, and the box
    goes when the editor that owner lies in goes (owner's top-level component outside an editor).
    A host closes the editor and may release the plug-in at once; a box left on the screen would
    then call back into what is gone. */
class DialogLayer
{
public:
    virtual ~DialogLayer() = default;

    /** A message with an OK button only, no icon. */
    virtual void showMessage (juce::Component& owner, const juce::String& title,
                              const juce::String& text) = 0;

    /** A question; onAnswer gets true for OK, false for Cancel or a dismissed box, and false
        when the editor goes before the answer has arrived. */
    virtual void showOkCancel (juce::Component& owner, const juce::String& title,
                               const juce::String& text, std::function<void (bool)> onAnswer) = 0;

    /** A pop-up menu under target (or at the mouse when null), at least minimumWidth wide;
        onChoice gets the item id chosen, 0 when the menu was dismissed. owner is the component
        the menu belongs to (target when null): while the menu is open, a click anywhere in
        owner's editor only dismisses the menu and reaches nothing under it. */
    virtual void showMenu (const juce::PopupMenu& menu, juce::Component* target,
                           std::function<void (int)> onChoice, int minimumWidth = 0,
                           juce::Component* owner = nullptr) = 0;

    static DialogLayer& current() noexcept;

    class ScopedOverride
    {
    public:
        explicit ScopedOverride (DialogLayer& layer) noexcept;
        ~ScopedOverride();
        ScopedOverride (const ScopedOverride&) = delete;
        ScopedOverride& operator= (const ScopedOverride&) = delete;

    private:
        DialogLayer* previous;
    };
};

/** Keeps every request; questions and menus wait until the test answers them, oldest first. */
class RecordingDialogLayer : public DialogLayer
{
public:
    enum class Kind
    {
        message,
        okCancel,
        menu
    };

    struct Request
    {
        Kind kind;
        juce::String title;
        juce::String text;
        int menuItemCount = 0;
        juce::PopupMenu menu; ///< a copy of the menu shown
        int minimumWidth = 0;
    };

    void showMessage (juce::Component& owner, const juce::String& title,
                      const juce::String& text) override;
    void showOkCancel (juce::Component& owner, const juce::String& title, const juce::String& text,
                       std::function<void (bool)> onAnswer) override;
    void showMenu (const juce::PopupMenu& menu, juce::Component* target,
                   std::function<void (int)> onChoice, int minimumWidth = 0,
                   juce::Component* owner = nullptr) override;

    /** Answers the oldest open question; false when none is open. */
    bool answerOkCancel (bool ok);

    /** Chooses an item of the oldest open menu (0 dismisses it); false when none is open. */
    bool chooseMenuItem (int itemId);

    std::vector<Request> requests;

private:
    std::vector<std::function<void (bool)>> openQuestions;
    std::vector<std::function<void (int)>> openMenus;
};
