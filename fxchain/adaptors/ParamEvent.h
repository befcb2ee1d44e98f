#pragma once

#include "mfx/piapi/Event.h"

/** Writes a parameter-change event (category 0) into `e`, as the adaptors send a knob's value
    to their library effect. Audio-thread safe. */
inline void setParamEvent (mfx::piapi::Event& e, int index, float value, int timestamp) noexcept
{
    e.timestamp = timestamp;
    e.type = mfx::piapi::EventType_PARAM;
    e.param.categ = 0;
    e.param.unused = 0;
    e.param.index = index;
    e.param.val = value;
}
