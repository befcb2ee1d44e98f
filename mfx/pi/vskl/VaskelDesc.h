#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::vskl
{

/** Descriptor of the eight-notch noise reducer: identity "vaskel" and 25 parameters. Parameter
    0 is the global level (native 1e-7 to 1, shown in dB); notch i (0 to 7) has its frequency
    (20 to 20480 Hz) at 1 + 3 i, its selectivity (0.125 to 64) at 2 + 3 i and its level
    (native 0 to 16, shown in dB) at 3 + 3 i. Built on any thread, immutable afterwards. */
class VaskelDesc : public PluginDescBase
{
public:
    static constexpr int nbr_notches = 8;

    enum Param
    {
        Param_GLOBAL_LEVEL = 0,
        Param_NOTCH_0 = 1,

        Param_NBR_ELT = Param_NOTCH_0 + 3 * nbr_notches
    };

    /** Offsets of a notch's three parameters from its first one. */
    enum NotchParam
    {
        NotchParam_FREQ = 0,
        NotchParam_SEL = 1,
        NotchParam_LEVEL = 2,

        NotchParam_NBR_ELT = 3
    };

    /** Index of parameter `what` of notch `notch`. */
    static constexpr int notch_param (int notch, NotchParam what) noexcept
    {
        return Param_NOTCH_0 + notch * NotchParam_NBR_ELT + what;
    }

    /** Throws std::bad_alloc when memory runs out. */
    VaskelDesc();

private:
    void add_notch_params (int notch);
};

} // namespace mfx::pi::vskl
