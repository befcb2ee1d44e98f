#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::wah2
{

/** Descriptor of the wah-wah with pedal models: identity "wah2" and 2 parameters (pedal
    position, pedal model). Built on any thread, immutable afterwards. */
class Wah2Desc : public PluginDescBase
{
public:
    enum Param
    {
        Param_POS = 0,
        Param_TYPE,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    Wah2Desc();
};

} // namespace mfx::pi::wah2
