#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::qllr
{

/** Descriptor of the eight-band gate/expander: identity "quellar" and nine parameters,
    all mapped levels shown in dB. Parameter 0 is the global level (native 1e-7 to 1),
    parameters 1 to 8 the levels of bands 0 to 7 (native 0 to 16). Built on any thread,
    immutable afterwards. */
class QuellarDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_GLOBAL_LEVEL = 0,
        Param_BAND_LEVEL_0 = 1,

        Param_NBR_ELT = 9
    };

    static constexpr int nbr_bands = 8;

    /** Throws std::bad_alloc when memory runs out. */
    QuellarDesc();

private:
    void add_band_level_param (int band);
};

} // namespace mfx::pi::qllr
