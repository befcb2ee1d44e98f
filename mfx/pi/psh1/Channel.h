#pragma once

#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/pi/psh1/TwoTapReader.h"

namespace mfx::pi::psh1
{

/** One channel of the pitch shifter: the line the input goes into and the two-tap reader on
    it. Destroying the record frees the line's ring buffer. */
struct Channel
{
    dsp::dly::DelayLine dly_line;
    TwoTapReader reader;
};

} // namespace mfx::pi::psh1
