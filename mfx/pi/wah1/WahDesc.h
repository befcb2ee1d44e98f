#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::wah1
{

/** Descriptor of the wah-wah: identity "wah1" and 2 parameters (frequency, selectivity).
    Built on any thread, immutable afterwards. */
class WahDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_FREQ = 0,
        Param_Q,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    WahDesc();
};

} // namespace mfx::pi::wah1
