// The program's own dialog layer with JUCE's pop-up menus on a real display: a click that closes a
// menu closes it and does nothing else.

#include "ForeignWindow.h"
#include "GuiTestSupport.h"
#include "RealButtons.h"
#include "gui/DialogLayer.h"
#include "gui/HostFocus.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace menu_dismissal_test
{
namespace
{
struct Pad : juce::Component
{
    int presses = 0, releases = 0, doubleClicks = 0;
    int clicks = 0; ///< the count of the last press: 2 for the second of a double-click
    int moves = 0;
    void mouseMove (const juce::MouseEvent&) override { ++moves; }
    void mouseDown (const juce::MouseEvent& e) override
    {
        ++presses;
        clicks = e.getNumberOfClicks();
    }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
    void mouseDoubleClick (const juce::MouseEvent&) override { ++doubleClicks; }
};

/** A window with a menu opener at its top and a pad far below it, on the display; the menu
    opens under the opener. */
class MenuDismissal : public testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component window;
    juce::Component opener;
    Pad pad;
    int answer = -1;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        window.setBounds (100, 100, 400, 300);
        // A window the window manager leaves alone: JUCE closes open menus by itself when a
        // window around its own is moved or restacked, as a manager does with the windows it
        // frames when they take the focus.
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        if (window.getPeer() == nullptr)
            GTEST_SKIP() << "needs an X display showing windows";
        window.setVisible (true);
        window.addAndMakeVisible (opener);
        opener.setBounds (10, 10, 60, 20);
        window.addAndMakeVisible (pad);
        pad.setBounds (250, 200, 100, 80);
        window.setWantsKeyboardFocus (true);
        ASSERT_TRUE (waitForTheFocus()) << "the window never got the focus";
    }

    /** Asks for the display's focus with `ask` until the display says it is where `onTheDisplay`
        looks and the program, its focus events handled, counts itself in the foreground and
        `seen` holds; false if that has not come by `ms` milliseconds. The question to the display
        reads its focus events into the queue, where they would wait: they are handled before the
        answer counts. */
    template <typename OnTheDisplay, typename Seen, typename Ask>
    static bool focusUntil (juce::uint32 ms, OnTheDisplay onTheDisplay, Seen seen, Ask ask)
    {
        const auto focused = [&]
        {
            if (! onTheDisplay())
                return false;
            handleWindowEventsLeftWaiting();
            drainMessages();
            return juce::Process::isForegroundProcess() && onTheDisplay() && seen();
        };
        const auto deadline = juce::Time::getMillisecondCounter() + ms;
        while (! focused() && juce::Time::getMillisecondCounter() < deadline)
        {
            ask();
            drainMessages();
            juce::Thread::sleep (5);
        }
        return focused();
    }

    /** JUCE closes a menu by itself while none of the program's windows has the focus, as when
        the user switches to another program: this waits until the window has it, and the window
        component the keyboard focus as well when it wants that. The window is mapped when the
        server is ready: it asks for the focus until then. */
    bool waitForTheFocus()
    {
        auto* peer = window.getPeer();
        const bool keys = window.getWantsKeyboardFocus();
        return focusUntil (
            20000, [peer] { return peer->isFocused(); },
            [&] { return ! keys || window.hasKeyboardFocus (true); },
            [&]
            {
                peer->grabFocus();
                if (keys)
                    window.grabKeyboardFocus();
            });
    }

    /** The focus back on the program, given to the window as a host gives it to its editor:
        JUCE hands it on to the open menu's window. True once the program has seen it on either. */
    bool giveTheFocusBack (const juce::Component::SafePointer<juce::Component>& menu)
    {
        return focusUntil (
            5000,
            [&]
            {
                return window.getPeer()->isFocused() ||
                       (menu != nullptr && menu->getPeer() != nullptr &&
                        menu->getPeer()->isFocused());
            },
            [] { return true; }, [this] { window.getPeer()->grabFocus(); });
    }

    /** Waits until no menu is open; false if one stays. */
    bool waitForTheMenuToClose()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        while (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0 &&
               juce::Time::getMillisecondCounter() < deadline)
        {
            drainMessages();
            juce::Thread::sleep (5);
        }
        drainMessages();
        return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
    }

    /** The second, ordinary click of each case, at once: a single click after a press that
        closed the menu, or the second of a double-click after the user's first click on the pad
        (`reached`: the presses that reached the pad before it). */
    void expectAnOrdinaryClickAfter (int reached, const char* name, bool handled = true)
    {
        clickPad (handled);
        drainMessages();
        EXPECT_EQ (answer, 0) << name;
        EXPECT_EQ (pad.presses, reached + 1) << name;
        EXPECT_EQ (pad.releases, reached + 1) << name;
        EXPECT_EQ (pad.clicks, reached + 1) << name;
        EXPECT_EQ (pad.doubleClicks, reached) << name;
        // The next case begins beyond the double-click time.
        eventTime += 1000;
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        drainMessages();
        window.removeFromDesktop();
    }

    /** Under the opener, or at the pointer (as a list opens where it was clicked). */
    bool openMenu (bool atThePointer = false)
    {
        juce::PopupMenu menu;
        menu.addItem (1, "One");
        menu.addItem (2, "Two");
        DialogLayer::current().showMenu (
            menu, atThePointer ? nullptr : &opener, [this] (int result) { answer = result; }, 0,
            &opener);
        drainMessages();
        return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
    }

    /** Moves the display's pointer to a screen position; false if the display never shows it
        there. */
    bool pointerTo (juce::Point<int> where)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        juce::Desktop::setMousePosition (where);
        while (juce::Desktop::getMousePosition() != where &&
               juce::Time::getMillisecondCounter() < deadline)
        {
            drainMessages();
            juce::Thread::sleep (5);
        }
        drainMessages();
        return juce::Desktop::getMousePosition() == where;
    }

    /** When the events sent here are made: 10 ms apart, whatever time the program takes. */
    juce::int64 eventTime = juce::Time::currentTimeMillis();

    /** A mouse event through the window's own mouse dispatch, as a real mouse drives it. */
    void send (juce::Point<float> at, bool held) { sendTo (*window.getPeer(), at, held); }

    /** The same through another of the program's windows (a menu's). */
    void sendTo (juce::ComponentPeer& peer, juce::Point<float> at, bool held)
    {
        eventTime += 10;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                               held ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                    : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, eventTime);
    }

    /** Gives the open menu's own window the display's focus, as JUCE does when one of the
        program's windows takes it while a menu is open; false if the program never sees it
        there. */
    bool giveTheMenuTheFocus (juce::Component& menu)
    {
        auto* peer = menu.getPeer();
        return focusUntil (
            5000, [peer] { return peer->isFocused(); }, [] { return true; },
            [peer] { peer->grabFocus(); });
    }

    /** The pointer to the pad, a press and a release there; with `handled`, the program handles
        all it was sent before it goes on, otherwise the click comes before anything that the
        events posted. */
    void clickPad (bool handled = true)
    {
        for (const bool held : {false, true, false})
        {
            send (pad.getBounds().getCentre().toFloat(), held);
            if (handled)
                drainMessages();
        }
    }
};

TEST_F (MenuDismissal, TheClickThatClosesAMenuReachesNothingUnderIt)
{
    // One window for every case: a new window takes the focus from the old one only after a
    // while, and JUCE closes menus by themselves meanwhile.
    enum class Close
    {
        byAClick,
        byAClickAndAQuickSecondOne,      ///< the second before the program has seen the menu close
        byTheProgramJustBeforeTheClick,  ///< as on a window manager's restacking at the press
        byTheProgramBeforeALateClick,    ///< handled after the pointer has gone on from it
        byTheProgramThenClickElsewhere,  ///< than where the pointer was as it closed
        byTheProgramAsTheButtonGoesDown, ///< the restacking at a press of the real button
        byEscapeThenAClickInPlace        ///< no click closed it
    };
    struct Case
    {
        const char* name;
        Close close;
        int reached = 0; ///< presses that reach the pad before the next, ordinary click
    };
    const Case cases[] = {
        {"closed by a click on the pad", Close::byAClick},
        {"closed by a click, then a quick second click", Close::byAClickAndAQuickSecondOne},
        {"closed by the program as the click is made", Close::byTheProgramJustBeforeTheClick},
        {"closed by the program, the click handled late", Close::byTheProgramBeforeALateClick},
        {"closed by the program, then a click elsewhere", Close::byTheProgramThenClickElsewhere, 1},
        {"closed by the program as the button goes down", Close::byTheProgramAsTheButtonGoesDown},
        // A menu closed by a key leaves nothing to take: the click after it is the user's.
        {"closed by Escape, then a click where the pointer was", Close::byEscapeThenAClickInPlace,
         1},
    };
    for (const auto& k : cases)
    {
        if (k.close == Close::byTheProgramAsTheButtonGoesDown && ! realButtonsAvailable())
        {
            std::cout << "[  SKIPPED ] " << k.name << ": no real buttons on this display\n";
            continue;
        }
        pad.presses = pad.releases = pad.doubleClicks = pad.clicks = 0;
        answer = -1;
        // The pointer waits beside the pad.
        send ({200.0f, 250.0f}, false);
        ASSERT_TRUE (openMenu()) << k.name;
        switch (k.close)
        {
        case Close::byAClick:
        case Close::byAClickAndAQuickSecondOne:
            clickPad (k.close == Close::byAClick);
            EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0)
                << k.name;
            break;
        case Close::byTheProgramJustBeforeTheClick:
            // The pointer comes to the pad while the menu is open; the press that follows is
            // handled only after the menu closed.
            send (pad.getBounds().getCentre().toFloat(), false);
            drainMessages();
            juce::PopupMenu::dismissAllActiveMenus();
            drainMessages();
            clickPad();
            break;
        case Close::byTheProgramBeforeALateClick:
        {
            // The click is made on the pad as the menu closes, but a busy program handles it
            // only after the pointer has gone on, behind a move from where the pointer was
            // before: the events sent here lag behind the display's pointer.
            const auto centre = pad.getBounds().getCentre().toFloat();
            ASSERT_TRUE (pointerTo (pad.getScreenBounds().getCentre())) << k.name;
            juce::PopupMenu::dismissAllActiveMenus();
            drainMessages();
            juce::Desktop::setMousePosition (window.getScreenBounds().getBottomRight() +
                                             juce::Point<int> (200, 200));
            send ({200.0f, 250.0f}, false);
            send (centre, false);
            send (centre, true);
            send (centre, false);
            drainMessages();
            break;
        }
        case Close::byTheProgramAsTheButtonGoesDown:
            // The real button goes down on the pad; the program closes the menu before it
            // handles that press, as JUCE does on the window manager's restacking of the window
            // that the press brings about.
            ASSERT_TRUE (pointerTo (pad.getScreenBounds().getCentre())) << k.name;
            ASSERT_TRUE (pressRealButton (true)) << k.name;
            juce::PopupMenu::dismissAllActiveMenus();
            drainMessages();
            ASSERT_TRUE (pressRealButton (false)) << k.name;
            drainMessages();
            // Both are handled once the display has answered a round trip after them.
            ASSERT_TRUE (pointerTo (pad.getScreenBounds().getCentre())) << k.name;
            break;
        case Close::byEscapeThenAClickInPlace:
            send (pad.getBounds().getCentre().toFloat(), false);
            drainMessages();
            window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
            drainMessages();
            EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0)
                << k.name;
            clickPad();
            break;
        case Close::byTheProgramThenClickElsewhere:
            ASSERT_TRUE (pointerTo (window.localPointToGlobal (juce::Point<int> (200, 250))))
                << k.name;
            juce::PopupMenu::dismissAllActiveMenus();
            drainMessages();
            // The user takes the pointer to the pad, away from where it was as the menu closed.
            // JUCE reads where the pointer is from the display, so the display's pointer goes
            // there as well as the events sent here.
            ASSERT_TRUE (pointerTo (pad.getScreenBounds().getCentre())) << k.name;
            clickPad();
            break;
        }
        EXPECT_EQ (pad.presses, k.reached) << k.name;
        EXPECT_EQ (pad.releases, k.reached) << k.name;

        // A click that reached the pad here is the user's first.
        if (k.reached > 0)
            EXPECT_EQ (pad.clicks, 1) << k.name;

        expectAnOrdinaryClickAfter (k.reached, k.name,
                                    k.close != Close::byAClickAndAQuickSecondOne);
    }
}

TEST_F (MenuDismissal, TheFocusOnTheHostsWindowAroundTheWindowKeepsAMenuOpenWhileThePointerIsOnIt)
{
    // The window lies in another program's window, as an editor in its host's. A click in it makes
    // a window manager give the host's top-level window the focus, and the host hands it on in its
    // own time: to the window, or to a window of its own inside the host's (GTK does, as Ardour's
    // VST2 window shows; JUCE's own hosts keep a window there for the keys). On a busy machine that
    // comes after a menu the click opened has seen the focus on the program's windows: on the
    // window itself, or on the menu's own window, which takes it once a real menu has opened.
    // Either way JUCE no longer counts the program as in the foreground, and X tells the program
    // nothing that would count it so again (it does when the focus goes from the menu's window to
    // the host's with the pointer on the window: no case here). The menu stays open however long
    // the focus stays there, with the pointer on the window or on the menu: a choice made once the
    // focus is back arrives, and a click on the window closes the menu and reaches nothing under
    // it. The focus going to another program's window closes the menu, and the click after it in
    // place is the user's; so does the focus on the host's window with the pointer on the host's
    // window beside the program's, as after a click there.
    // As an editor in a host, no component of the window's has the keyboard focus (a focused
    // component keeps JUCE's menus open whatever window has the display's focus).
    ForeignWindow host (100, 100, 400, 400), elsewhere (600, 100, 100, 100);
    ForeignWindow inside (0, 0, 1, 1, &host);
    if (! host.isOpen() || ! elsewhere.isOpen() || ! inside.isOpen())
        GTEST_SKIP() << "needs an X display";
    window.giveAwayKeyboardFocus();
    window.removeFromDesktop();
    window.setWantsKeyboardFocus (false);
    window.setTopLeftPosition (0, 0);
    window.addToDesktop (0, host.nativeHandle());
    // Out of the host's window before that goes.
    const struct Unembed
    {
        juce::Component& c;
        ~Unembed() { c.removeFromDesktop(); }
    } unembed{window};
    ASSERT_NE (window.getPeer(), nullptr);
    window.setVisible (true);
    ASSERT_TRUE (waitForTheFocus()) << "the window in the host's never got the focus";

    enum class Then
    {
        choose,  ///< the focus comes back and an item is chosen with the keys
        clickPad ///< a click on the pad
    };
    enum class Pointer
    {
        onThePad,
        onTheMenu,      ///< on its first item
        besideTheWindow ///< on the host's window below the program's
    };
    struct Case
    {
        const char* name;
        ForeignWindow* focus;
        ForeignWindow* thenFocus; ///< the window that takes the focus next, if any
        Pointer pointer;
        bool staysOpen;
        Then then;
        int reached; ///< presses that reach the pad before the next, ordinary click
        bool atThePointer = false;
        bool menuTakesTheFocus = false; ///< the menu's own window has the focus first
        /** The focus then comes back to the window, and the menu looks before the program has
            handled the event that says so. */
        bool backUnheard = false;
    };
    const Case cases[] = {
        {"the focus on the host's window, then a choice", &host, nullptr, Pointer::onThePad, true,
         Then::choose, 0},
        {"the focus on the host's window, a menu at the pointer, then a choice", &host, nullptr,
         Pointer::onThePad, true, Then::choose, 0, true},
        {"the focus on the host's window, then a click", &host, nullptr, Pointer::onThePad, true,
         Then::clickPad, 0},
        {"the focus inside the host's window, then a choice", &inside, nullptr, Pointer::onThePad,
         true, Then::choose, 0},
        {"the focus inside the host's window, then a click", &inside, nullptr, Pointer::onThePad,
         true, Then::clickPad, 0},
        {"the focus on the host's window, the pointer beside", &host, nullptr,
         Pointer::besideTheWindow, false, Then::clickPad, 1},
        {"the focus on another program's window", &elsewhere, nullptr, Pointer::onThePad, false,
         Then::clickPad, 1},
        // As a real menu: its window has taken the focus from the program's window.
        {"from the menu's window inside the host's window, then on it, then a choice", &inside,
         &host, Pointer::onThePad, true, Then::choose, 0, false, true},
        {"from the menu's window inside the host's window, the pointer on the menu, then a choice",
         &inside, &host, Pointer::onTheMenu, true, Then::choose, 0, false, true},
        {"from the menu's window on the host's window, the pointer on the menu, then a choice",
         &host, &inside, Pointer::onTheMenu, true, Then::choose, 0, false, true},
        {"from the menu's window inside the host's window, a menu at the pointer, then a choice",
         &inside, nullptr, Pointer::onThePad, true, Then::choose, 0, true, true},
        {"from the menu's window on the host's window, the pointer on the menu, then a click",
         &host, nullptr, Pointer::onTheMenu, true, Then::clickPad, 0, false, true},
        {"the focus on the host's window, then back on the window unheard", &host, nullptr,
         Pointer::onThePad, true, Then::choose, 0, false, false, true},
        {"from the menu's window on the host's window, the pointer on the menu, then back on the "
         "window unheard",
         &host, nullptr, Pointer::onTheMenu, true, Then::choose, 0, false, true, true},
        {"from the menu's window on the host's window, the pointer beside", &host, nullptr,
         Pointer::besideTheWindow, false, Then::clickPad, 1, false, true},
        {"from the menu's window on another program's window, the pointer on the menu", &elsewhere,
         nullptr, Pointer::onTheMenu, false, Then::clickPad, 1, false, true},
    };
    const auto onPad = pad.getBounds().getCentre().toFloat();
    for (const auto& k : cases)
    {
        ASSERT_TRUE (waitForTheFocus()) << k.name;
        pad.presses = pad.releases = pad.doubleClicks = pad.clicks = 0;
        answer = -1;
        ASSERT_TRUE (pointerTo (pad.getScreenBounds().getCentre())) << k.name;
        send (onPad, false);
        ASSERT_TRUE (openMenu (k.atThePointer)) << k.name;
        // Gone with the menu.
        const juce::Component::SafePointer<juce::Component> menu (
            juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (menu, nullptr) << k.name;
        ASSERT_NE (menu->getPeer(), nullptr) << k.name;
        // The menu looks at the focus at every move of the pointer: here it sees its program's.
        const auto onItem = menu->getChildComponent (0)->getScreenBounds().getCentre();
        if (k.pointer == Pointer::onTheMenu)
            ASSERT_TRUE (pointerTo (onItem)) << k.name;
        // JUCE hands on a move only where the pointer has moved: each goes a pixel to or fro.
        float nudge = 0.0f;
        const auto moveInPlace = [&]
        {
            nudge = 1.0f - nudge;
            if (k.pointer != Pointer::onTheMenu)
                send (onPad.translated (nudge, 0.0f), false);
            else if (menu != nullptr)
                sendTo (*menu->getPeer(),
                        menu->getLocalPoint (nullptr, onItem).toFloat().translated (nudge, 0.0f),
                        false);
            drainMessages();
        };
        if (k.menuTakesTheFocus)
            ASSERT_TRUE (giveTheMenuTheFocus (*menu)) << k.name;
        moveInPlace();
        ASSERT_EQ (answer, -1) << k.name;
        if (k.pointer == Pointer::besideTheWindow)
            ASSERT_TRUE (pointerTo (window.localPointToGlobal (juce::Point<int> (200, 350))))
                << k.name;
        if (! k.staysOpen)
        {
            ASSERT_TRUE (k.focus->takeFocus()) << k.name;
            ASSERT_TRUE (waitForTheMenuToClose()) << k.name;
            EXPECT_EQ (answer, 0) << k.name;
            // The user comes back to the pad.
            ASSERT_TRUE (pointerTo (pad.getScreenBounds().getCentre())) << k.name;
        }
        else
        {
            for (auto* focus : {k.focus, k.thenFocus})
            {
                if (focus == nullptr)
                    continue;
                ASSERT_TRUE (focus->takeFocus()) << k.name;
                // Far longer than JUCE's 10 ms, the menu looking at the focus meanwhile.
                const auto until = juce::Time::getMillisecondCounter() + 200;
                while (juce::Time::getMillisecondCounter() < until)
                {
                    drainMessages();
                    juce::Thread::sleep (5);
                }
                moveInPlace();
                ASSERT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0)
                    << k.name << ": the menu closed";
                EXPECT_EQ (answer, -1) << k.name;
            }
            if (k.backUnheard)
            {
                ASSERT_TRUE (ForeignWindow::giveFocusTo (window.getPeer()->getNativeHandle()))
                    << k.name;
                // Longer than JUCE's 10 ms with nothing handled, then the menu looks at once.
                juce::Thread::sleep (20);
                moveInPlace();
                ASSERT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0)
                    << k.name << ": the menu closed";
            }
            if (k.then == Then::choose)
            {
                ASSERT_TRUE (giveTheFocusBack (menu)) << k.name;
                window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
                window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
                ASSERT_TRUE (waitForTheMenuToClose()) << k.name;
                // The first item, or the second where the pointer had the first highlighted.
                EXPECT_GT (answer, 0) << k.name;
                continue;
            }
            // The user goes from the menu to the pad.
            if (k.pointer == Pointer::onTheMenu)
                ASSERT_TRUE (pointerTo (pad.getScreenBounds().getCentre())) << k.name;
        }
        clickPad();
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0)
            << k.name;
        EXPECT_EQ (pad.presses, k.reached) << k.name;
        EXPECT_EQ (pad.releases, k.reached) << k.name;
        expectAnOrdinaryClickAfter (k.reached, k.name);
    }
}
TEST_F (MenuDismissal, APressHandledLateAfterAMenuActsWhereItWasMade)
{
    // The user closes the menu with a key, passes the pointer over the window to the pad and
    // presses there; a busy program handles the moves only once the button is down. JUCE reads
    // the buttons held now while a menu is open and as it closes: the first of those moves must
    // not become a press where the pointer passed.
    if (! realButtonsAvailable())
        GTEST_SKIP() << "needs the display's own pointer and buttons";
    const auto passed = window.localPointToGlobal (juce::Point<int> (100, 250));
    const auto onPad = pad.getScreenBounds().getCentre();
    ASSERT_TRUE (pointerTo (window.localPointToGlobal (juce::Point<int> (200, 250))));
    ASSERT_TRUE (openMenu());
    window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (waitForTheMenuToClose());

    // All of it before the program handles any.
    ASSERT_TRUE (moveRealPointer (passed.x, passed.y));
    ASSERT_TRUE (moveRealPointer (onPad.x, onPad.y));
    ASSERT_TRUE (pressRealButton (true));
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (! mouse.isDragging() && juce::Time::getMillisecondCounter() < deadline)
    {
        drainMessages();
        juce::Thread::sleep (5);
    }
    ASSERT_TRUE (pressRealButton (false));
    deadline = juce::Time::getMillisecondCounter() + 5000;
    while (mouse.isDragging() && juce::Time::getMillisecondCounter() < deadline)
    {
        drainMessages();
        juce::Thread::sleep (5);
    }
    EXPECT_FALSE (mouse.isDragging());
    EXPECT_EQ (pad.presses, 1);
    EXPECT_EQ (pad.releases, 1);
}
TEST_F (MenuDismissal, EventsReadIntoTheQueueByARoundTripAreHandled)
{
    // A round trip on the program's connection to the display (the OpenGL thread makes them at
    // every frame) reads the events that came before its answer into the connection's queue,
    // and leaves nothing to read on the connection: JUCE looks at the queue only when there is.
    if (! realButtonsAvailable())
        GTEST_SKIP() << "needs the display's own pointer";
    ASSERT_TRUE (pointerTo (window.localPointToGlobal (juce::Point<int> (200, 250))));
    pad.moves = 0;
    const auto onPad = pad.getScreenBounds().getCentre();
    ASSERT_TRUE (moveRealPointer (onPad.x, onPad.y));
    ASSERT_EQ (juce::Desktop::getMousePosition(), onPad); // the round trip
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (pad.moves == 0 && juce::Time::getMillisecondCounter() < deadline)
    {
        handleWindowEventsLeftWaiting();
        drainMessages();
        juce::Thread::sleep (5);
    }
    EXPECT_GT (pad.moves, 0);
}
} // namespace
} // namespace menu_dismissal_test
