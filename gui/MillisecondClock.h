#pragma once

#include <cstdint>

/** Where the editor's timers read the time: JUCE's millisecond counter in the program, a fake
    in tests. The current clock is chosen for the whole program; message thread only. */
class MillisecondClock
{
public:
    virtual ~MillisecondClock() = default;

    /** Milliseconds since an arbitrary start; wraps around after 2^32. */
    virtual uint32_t now() const noexcept = 0;

    /** The clock in use: JUCE's unless a test put its own in place. */
    static const MillisecondClock& current() noexcept;

    /** Puts a clock in place for the lifetime of the scope. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (const MillisecondClock& clock) noexcept;
        ~ScopedOverride();
        ScopedOverride (const ScopedOverride&) = delete;
        ScopedOverride& operator= (const ScopedOverride&) = delete;

    private:
        const MillisecondClock* previous;
    };
};

/** A clock that moves only when told to. */
class ManualClock : public MillisecondClock
{
public:
    uint32_t now() const noexcept override { return time; }
    void advance (uint32_t ms) noexcept { time += ms; }
    void set (uint32_t ms) noexcept { time = ms; }

private:
    uint32_t time = 0;
};
