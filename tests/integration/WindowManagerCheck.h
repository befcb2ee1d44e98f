#pragma once

/** Waits until a window manager runs on the display (it has set its check window on the root
    window), at most timeoutMs; false if none came. A window mapped before the manager is up is
    taken over later, and moved or refocused in the middle of a test. */
bool waitForWindowManager (const char* displayName, int timeoutMs);
