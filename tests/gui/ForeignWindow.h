#pragma once

// A window of another program's, as far as the program under test can tell: made on the test's
// own connection to the display (X11; elsewhere there is none). The window manager leaves it
// alone, as it does the test's own windows.
class ForeignWindow
{
public:
    /** Shown at the screen position, or inside parent's window at a position within it (as a
        toolkit keeps windows of its own inside a top-level one); isOpen() says whether that
        worked. */
    ForeignWindow (int x, int y, int width, int height, const ForeignWindow* parent = nullptr);
    ~ForeignWindow();
    ForeignWindow (const ForeignWindow&) = delete;
    ForeignWindow& operator= (const ForeignWindow&) = delete;

    bool isOpen() const { return window != 0; }

    /** The native window, for a component to lie in (Component::addToDesktop). */
    void* nativeHandle() const { return reinterpret_cast<void*> (window); }

    /** Gives it the display's keyboard focus; true once the display says it has it. */
    bool takeFocus();

    /** Gives the display's keyboard focus to any window (one of the program's, as a host hands
        it back to an embedded editor's), from this connection; true once the display says it
        has it. The program hears of it only when it next handles the display's events. */
    static bool giveFocusTo (void* nativeWindow);

private:
    unsigned long window = 0;
};
