#pragma once

// The display's own mouse button and pointer, for tests that need a press or a move the window
// system itself deals out (X11 with its XTest extension; elsewhere there is none).

/** Whether pressRealButton can work on this display. */
bool realButtonsAvailable();

/** Presses or releases the display's left button where its pointer is, and returns once the
    display has dealt the event out; false when there is no such button. */
bool pressRealButton (bool down);

/** Moves the display's pointer to a screen position as the mouse does, and returns once the
    display has dealt the move out; false when there is no such pointer. */
bool moveRealPointer (int x, int y);
