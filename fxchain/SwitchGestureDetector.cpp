/*
 * A once-per-block state machine for one switch. `update` converts the block to milliseconds,
 * finds the press and release edges and advances the timer in every state but idle. A press starts
 * the pressed state, a release moves to waiting, and a second press inside the window gives a
 * double press while a timeout gives a single press. Continued pressing counts towards hold and
 * then long hold. `clear` returns to idle with a zero timer.
 */
#include "fxchain/SwitchGestureDetector.h"

namespace
{
constexpr double doubleWindowMs = 430.0;
constexpr double holdMs = 2200.0;
constexpr double longHoldMs = 7000.0;
} // namespace

SwitchGestureDetector::SwitchGestureDetector (double rate) noexcept
    : sampleRate (rate > 0.0 ? rate : 44100.0), secondsPerSample (1.0 / sampleRate)
{
}

void SwitchGestureDetector::clear() noexcept
{
    state = idle;
    timerMs = 0.0;
}

int SwitchGestureDetector::update (bool pressed, int sampleCount) noexcept
{
    // For example, 64 samples at 44100 Hz is about 1.451 ms.
    const double ms = static_cast<double> (sampleCount * 1000) * secondsPerSample;
    const bool rising = pressed && ! lastPressed;
    const bool falling = lastPressed && ! pressed;
    lastPressed = pressed;

    if (state != idle)
        timerMs += ms;

    switch (state)
    {
    case idle:
        // With the switch up and no release edge, idle returns at once. A switch already down
        // without a rising edge stays idle and adds no time.
        if (! pressed && ! falling)
            return none;
        if (rising)
        {
            state = pressedState;
            timerMs = 0.0;
        }
        break;
    case pressedState:
        if (falling)
        {
            state = releasedWaiting;
            return none;
        }
        break;
    case releasedWaiting:
        // The timeout is checked before the press edge, so a press landing in the same update as
        // the timeout ends as the single press and starts no new gesture.
        if (timerMs > doubleWindowMs)
        {
            clear();
            return singlePress;
        }
        if (rising)
        {
            clear();
            return doublePress;
        }
        break;
    default:
        break;
    }

    // Held down: the timer takes the block a second time on its way to a hold.
    if (pressed)
    {
        if (state == pressedState)
        {
            timerMs += ms;
            if (timerMs > holdMs)
            {
                state = held;
                return hold;
            }
        }
        else if (state == held)
        {
            timerMs += ms;
            // The timer carries on from its value at the hold rather than restarting, so the long
            // hold compares the whole count with 7000 ms.
            if (timerMs > longHoldMs)
            {
                state = heldLong;
                return longHold;
            }
        }
    }

    // A release after a hold or long hold returns to idle with no gesture; the timer is reset by
    // the next press.
    if (falling && (state == held || state == heldLong))
        state = idle;
    return none;
}
