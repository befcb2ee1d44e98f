#pragma once

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::qllr
{

/** The gate level parameters, shown in dB, that the noise reducers share (the notch one
    too). Each call builds a new description; throws std::bad_alloc when memory runs out. */
class LevelParamDesc
{
public:
    using LevelDesc = param::TplMapped<param::MapPiecewiseLinLog>;

    /** Global level, native 1e-7 to 1: -140 to -80 dB over the first three quarters of the
        travel, -80 to 0 dB over the rest. index fills the names' %d. */
    static std::shared_ptr<LevelDesc> make_global (int index);

    /** Band or notch level, native 0 to 16: linear from 0 to 1/256 (-48.2 dB) over the first
        quarter, then -48.2 to +24.1 dB. index fills the names' %d. */
    static std::shared_ptr<LevelDesc> make_band (const char* names, int index);
};

} // namespace mfx::pi::qllr
