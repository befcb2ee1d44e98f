#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::dly1
{

/** Descriptor of the delay: identity "delay1" and 10 parameters (input and delay mix
    levels, time, feedback and filter of each channel, channel link, ping-pong). Built on
    any thread, immutable afterwards. */
class DelayDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_MIX_IN = 0,
        Param_MIX_DLY,
        Param_TIME_L,
        Param_FDBK_L,
        Param_FLT_L,
        Param_LINK,
        Param_TIME_R,
        Param_FDBK_R,
        Param_FLT_R,
        Param_PINGPONG,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    DelayDesc();

private:
    /** input_flag 1: the input mix level, 0: the delay mix level. */
    void add_mix_param (int input_flag);
    /** chn 0: left, 1: right. */
    void add_time_param (int chn);
    void add_feedback_param (int chn);
    void add_filter_param (int chn);
};

} // namespace mfx::pi::dly1
