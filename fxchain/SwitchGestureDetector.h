#pragma once

#include <cstdint>

/** Turns the pressed state of one switch (a key, a foot switch), sampled once per block, into
    gestures: a single press, a double press, a hold and a long hold.

    While the switch is down the timer advances twice per update, so a hold fires about 1.1 s
    after the press and a long hold about 3.5 s after it; a release followed by a second press
    counts as double while the timer (press time counted twice, then release time) is still at
    most 430 ms, and a single press is reported once the timer passes 430 ms. Audio thread. */
class SwitchGestureDetector
{
public:
    enum Gesture
    {
        none = 0,
        singlePress = 1,
        doublePress = 2,
        hold = 3,
        longHold = 4
    };

    /** The rate at which `update`'s sample counts run; 0 or below counts as 44100 Hz. */
    explicit SwitchGestureDetector (double sampleRate) noexcept;

    /** Feeds the switch state for the next `sampleCount` samples; returns the gesture completed
        by it, or `none`. */
    int update (bool pressed, int sampleCount) noexcept;

    /** 0 idle, 1 pressed, 2 held, 3 held long, 4 released and waiting for a second press. */
    int32_t getState() const noexcept { return state; }
    double getTimerMs() const noexcept { return timerMs; }

private:
    enum State : int32_t
    {
        idle = 0,
        pressedState = 1,
        held = 2,
        heldLong = 3,
        releasedWaiting = 4
    };

    void clear() noexcept;

    double sampleRate;
    double secondsPerSample;
    bool lastPressed = false;
    int32_t state = idle;
    double timerMs = 0.0;
};
