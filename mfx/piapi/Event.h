#pragma once

#include <cstdint>

namespace mfx
{
namespace piapi
{

enum EventType : int32_t
{
    EventType_PARAM = 2,
    EventType_RESET = 4
};

/** Payload of a parameter change. */
struct EventParam
{
    int32_t categ;  // parameter category; written by senders, not read by effects
    int32_t unused; // carried, never read
    int32_t index;  // parameter index within the category
    float val;      // new normalised value, 0..1
};

/** Payload of a reset and clear request. */
struct EventReset
{
    bool reset; // make every parameter jump to its target at this block
    bool clear; // clear the effect's buffers at this block
};

/** One event of a processing call. The payload that is valid depends on type. */
struct Event
{
    int32_t timestamp = 0; // sample position in the block; events act at the block start
    int32_t type = 0;      // EventType
    union
    {
        EventParam param;
        EventReset reset;
    };

    Event() noexcept : param{0, 0, 0, 0.f} {}
};

/** Sorts an array of event pointers by ascending timestamp; equal timestamps keep their
    order. Not for the audio thread: the standard stable sort may allocate. */
void sort_events (const Event** first, const Event** last);

} // namespace piapi
} // namespace mfx
