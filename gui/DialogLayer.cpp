#include "gui/DialogLayer.h"

#include "gui/HostFocus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
/** The plug-in's editor that component lies in (the component itself when it is one), or its
    top-level component outside an editor. */
juce::Component& editorAround (juce::Component& component)
{
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (&component))
        return *editor;
    if (auto* editor = component.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return *editor;
    return *component.getTopLevelComponent();
}

/** Lies over the editor while one of its menus is open and takes the click that closes it. JUCE
    closes a menu on a click outside it and then lets that click through to whatever lies under
    the pointer, so closing the preset menu over a learn switch would also start a learn. Where
    the window manager restacks the host's window on a click (X11), JUCE closes the menu on the
    restacking, before the click itself arrives: so after a menu closed without a choice, the
    first press to come is taken too, unless the pointer has left the place where it was when the
    menu closed. A menu closed by a key (Escape) or by the focus going to another program, with
    no button held, leaves nothing to take: the shield goes at once. The focus gone to the host's
    window around the editor is another matter: a window manager gives it the focus on a click
    inside it. JUCE keeps the menu open on that while the pointer is on the editor or the menu,
    and the click's press closes it; but where a busy program handles the press only once the
    pointer has gone on beside the editor, JUCE closes the menu on the focus before it has handled
    the press, which a quick click has already released: that press is on its way. Otherwise the
    shield goes when the pointer has left, or when a press it took is released. Invisible.

    A press it takes starts no run of clicks: JUCE counts a press within the double-click time
    at the same place as the second click of a double-click, whichever component had the first,
    so the shield ends the run before it goes (see forgetClick).

    On a busy machine the program handles the pointer's moves and presses late, while the pointer
    itself has gone on: the press that closed the menu may still be on its way behind moves from
    where the pointer was before. So the pointer has left only once a move that has caught up
    with it says so. */
class MenuClickShield : public juce::Component,
                        private juce::ComponentListener,
                        private juce::KeyListener,
                        private juce::Timer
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
        return new MenuClickShield (editorAround (*owner));
    }

    ~MenuClickShield() override
    {
        if (host != nullptr)
            host->removeComponentListener (this);
        for (auto& window : menuWindows)
            if (window != nullptr)
                window->removeKeyListener (this);
    }

    /** The menu is up: the shield follows the keys its windows receive. */
    void menuShown()
    {
        hadFocus = programHasFocus();
        watchMenuWindows();
        // Sub-menus open later, each a window of its own.
        startTimer (50);
    }

    /** The menu has closed with the item chosen, 0 when dismissed. */
    void menuClosed (int choice)
    {
        if (retiring)
            return;
        if (choice != 0)
        {
            // Chosen in the menu: no click outside it is waiting.
            retire();
            return;
        }
        closed = true;
        stopTimer();
        if (taken)
            return;
        if (! juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown() &&
            (closingKey || focusWentElsewhere()))
        {
            // Closed by a key, or by the focus going to another program, with no button held:
            // no press is on its way.
            retire();
            return;
        }
        closedWhere = pointer();
    }

    bool hitTest (int, int) override { return armed; }

    void mouseDown (const juce::MouseEvent&) override
    {
        if (! forgetting)
            taken = true;
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (forgetting)
            return;
        taken = false;
        forgetClick (e);
        retire();
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (! closed)
            return;
        // A turn of the wheel is no click: it goes on to what lies under the shield.
        armed = false;
        if (auto* beneath = getParentComponent())
            if (auto* target = beneath->getComponentAt (e.getEventRelativeTo (beneath).position))
                target->mouseWheelMove (e.getEventRelativeTo (target), wheel);
        if (! taken)
            retire();
    }

    void mouseEnter (const juce::MouseEvent& e) override { pointerMoved (e); }
    void mouseMove (const juce::MouseEvent& e) override { pointerMoved (e); }
    void mouseExit (const juce::MouseEvent& e) override { pointerMoved (e); }

private:
    /** Pixels within which two places of the pointer count as one. */
    static constexpr float near = 2.0f;

    explicit MenuClickShield (juce::Component& over) : host (&over)
    {
        setInterceptsMouseClicks (true, false);
        setBounds (over.getLocalBounds());
        over.addAndMakeVisible (this);
        toFront (false);
        over.addComponentListener (this);
    }

    /** Where the pointer is now. The moves JUCE hands on do not say it: it sends some of its own
        when components change, some from places the pointer has left. */
    static juce::Point<float> pointer()
    {
        return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    }

    void pointerMoved (const juce::MouseEvent& e)
    {
        if (forgetting)
            return;
        const auto now = pointer();
        if (closed && ! taken && now.getDistanceFrom (closedWhere) >= near &&
            e.getScreenPosition().toFloat().getDistanceFrom (now) < near)
            retire();
    }

    /** Ends the run of clicks that the taken press began. JUCE keeps the last presses of the
        mouse and counts the next one as a double-click when it follows the latest soon enough,
        near it and with the same button; a press of another button in between ends the run.
        So the shield, still lying over the editor, gives the mouse a press and release of the
        middle button where the taken one was released, and takes them itself. */
    void forgetClick (const juce::MouseEvent& e)
    {
        auto* peer = getPeer();
        if (peer == nullptr || ! e.source.isMouse() || e.source.isDragging())
            return;
        const auto at = peer->getComponent().getLocalPoint (this, e.position);
        const auto keys = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
        const auto when = e.eventTime.toMilliseconds();
        const juce::Component::SafePointer<MenuClickShield> self (this);
        forgetting = true;
        for (const bool down : {true, false})
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                    down ? keys.withFlags (juce::ModifierKeys::middleButtonModifier)
                                         : keys,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, when);
            if (self == nullptr || ! juce::ComponentPeer::isValidPeer (peer))
                return;
        }
        forgetting = false;
    }

    /** Keys reach the topmost of the menu's windows (a sub-menu's while one is open). */
    void watchMenuWindows()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
        {
            auto* window = modal.getModalComponent (i);
            if (window == nullptr || window == host || window->isParentOf (this))
                continue;
            const bool known = std::any_of (menuWindows.begin(), menuWindows.end(),
                                            [window] (const auto& w) { return w == window; });
            if (! known)
            {
                window->addKeyListener (this);
                menuWindows.emplace_back (window);
            }
        }
    }

    /** As JUCE judges it when it closes a menu for the focus gone elsewhere. */
    static bool programHasFocus()
    {
        if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
            return true;
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (juce::ComponentPeer::getPeer (i)->isFocused())
                return true;
        return false;
    }

    /** The focus has left the program while the menu was open, and not for a window around the
        editor. */
    bool focusWentElsewhere()
    {
        if (! hadFocus || programHasFocus())
            return false;
        auto* peer = getPeer();
        return peer == nullptr || ! focusIsOnAWindowAround (*peer);
    }

    void timerCallback() override
    {
        hadFocus = hadFocus || programHasFocus();
        watchMenuWindows();
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        // The keys with which a menu closes without a click; others (arrows) only move in it.
        closingKey = key.isKeyCode (juce::KeyPress::escapeKey) ||
                     key.isKeyCode (juce::KeyPress::returnKey) ||
                     key.isKeyCode (juce::KeyPress::spaceKey);
        return false;
    }

    void retire()
    {
        if (retiring)
            return;
        retiring = true;
        armed = false;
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
    juce::Point<float> closedWhere; ///< the pointer when the menu closed without a choice
    bool armed = true;
    bool closed = false;     ///< without a choice
    bool taken = false;      ///< a press that closed the menu is held
    bool forgetting = false; ///< the shield is ending the run of clicks
    bool closingKey = false; ///< the last key the menu received would close it
    bool hadFocus = false;   ///< the program had the focus while the menu was open
    bool retiring = false;
    std::vector<juce::Component::SafePointer<juce::Component>> menuWindows;
};

/** A message or question box as JUCE shows one: its look and feel's alert window, on the desktop
    in the screen's middle and modal, with the same buttons and keys. But it is kept by the editor
    it belongs to: when that editor goes, the box goes with it there and then, on the thread that
    deletes the editor, and counts as dismissed (a question as Cancel). Left to itself it would
    stay on the screen after its editor, and be deleted later by whatever shuts JUCE down, on
    whatever thread the host releases the plug-in from. */
class EditorBox : private juce::ComponentListener
{
public:
    /** Shows the box with one button (OK) or two (OK, Cancel); onResult gets the result once: 1
        for OK, 0 for Cancel or a dismissed box. */
    static void show (juce::Component& owner, const juce::String& title, const juce::String& text,
                      int buttons, std::function<void (int)> onResult)
    {
        auto* window = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
            title, text, juce::translate ("OK"), buttons > 1 ? juce::translate ("Cancel") : "", {},
            juce::MessageBoxIconType::NoIcon, buttons, nullptr);
        const std::shared_ptr<EditorBox> box (
            new EditorBox (editorAround (owner), *window, std::move (onResult)));
        // The window is JUCE's to delete once answered, as for any alert window; the box itself
        // lives as long as the answer is still to come.
        window->enterModalState (
            true, juce::ModalCallbackFunction::create ([box] (int result) { box->finish (result); }),
            true);
    }

    ~EditorBox() override { stopWatching(); }

private:
    EditorBox (juce::Component& editorIn, juce::Component& windowIn,
               std::function<void (int)> onResultIn)
        : editor (&editorIn), window (&windowIn), onResult (std::move (onResultIn))
    {
        editor->addComponentListener (this);
    }

    void finish (int result)
    {
        if (finished)
            return;
        finished = true;
        stopWatching();
        if (auto callback = std::move (onResult))
            callback (result);
    }

    void stopWatching()
    {
        if (auto* e = editor.getComponent())
            e->removeComponentListener (this);
        editor = nullptr;
    }

    void componentBeingDeleted (juce::Component&) override
    {
        // JUCE takes a deleted window off its modal list and hands the answer it never got,
        // later, to finish, which has given it already.
        std::unique_ptr<juce::Component> gone (window.getComponent());
        finish (0);
    }

    juce::Component::SafePointer<juce::Component> editor;
    juce::Component::SafePointer<juce::Component> window;
    std::function<void (int)> onResult;
    bool finished = false;
};

class JuceDialogLayer : public DialogLayer
{
public:
    void showMessage (juce::Component& owner, const juce::String& title,
                      const juce::String& text) override
    {
        EditorBox::show (owner, title, text, 1, nullptr);
    }

    void showOkCancel (juce::Component& owner, const juce::String& title, const juce::String& text,
                       std::function<void (bool)> onAnswer) override
    {
        EditorBox::show (owner, title, text, 2,
                         [onAnswer] (int result)
                         {
                             if (onAnswer)
                                 onAnswer (result != 0);
                         });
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
                                     s->menuClosed (result);
                                 if (onChoice)
                                     onChoice (result);
                             });
        if (auto* s = shield.getComponent())
            s->menuShown();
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

void RecordingDialogLayer::showMessage (juce::Component&, const juce::String& title,
                                        const juce::String& text)
{
    requests.push_back ({Kind::message, title, text, 0, {}, 0});
}

void RecordingDialogLayer::showOkCancel (juce::Component&, const juce::String& title,
                                         const juce::String& text,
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
