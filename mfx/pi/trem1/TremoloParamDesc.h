#pragma once

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::trem1
{

/** Parameter descriptions the tremolos share (the harmonic one too). Each call builds a new
    description; throws std::bad_alloc when memory runs out. */
class TremoloParamDesc
{
public:
    using CurveDesc = param::TplMapped<param::MapPiecewiseLinLog>;

    /** Speed 0.5 to 50 Hz: log up to 4 Hz over the first quarter, linear to 10 Hz over the
        middle half, log up to 50 Hz over the last quarter. */
    static std::shared_ptr<CurveDesc> make_speed();

    /** Amount 0 to 10, shown in percent: linear up to 0.25 over the first quarter, then two
        log segments through 1.5 at three quarters. */
    static std::shared_ptr<CurveDesc> make_amount();

    /** Linear from nat_min to 1, shown in percent with format. */
    static std::shared_ptr<param::TplLin> make_lin_percent (double nat_min, const char* names,
                                                            const char* format);
};

} // namespace mfx::pi::trem1
