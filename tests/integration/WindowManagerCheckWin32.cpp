#include "WindowManagerCheck.h"

// The Windows desktop manages its windows itself: there is no separate manager to wait for.
bool waitForWindowManager (const char*, int)
{
    return true;
}
