#pragma once

#include "mfx/dsp/dyn/EnvFollowerAR.h"
#include "fstb/AllocAlign.h"

#include <vector>

namespace mfx::pi::qllr
{

/** One band of a band channel: its threshold, its power follower and its signal buffer. */
class BandState
{
public:
    using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

    /** Linear amplitude compared with the band's RMS; 0 keeps the band open. */
    float threshold = 0;
    /** Follows the band's mean square (power), not its amplitude. */
    dsp::dyn::EnvFollowerAR follower;
    /** The band signal of the current block, with room for four-lane loops to run up to
        three samples past the block end. */
    Buffer buffer;
};

} // namespace mfx::pi::qllr
