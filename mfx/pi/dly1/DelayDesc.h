#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::dly1
{

/** Descriptor of the delay: identity "delay1" and 10 parameters (input and delay mix
    levels, time, feedback and filter of each channel, channel link, ping-pong). Built on
    any thread, immutable afterwards. */
class DelayDesc : public piapi::PluginDescInterface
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

    /** The parameter table the effect builds its states from. */
    const ParamDescSet& use_desc_set() const noexcept { return desc_set_; }

    piapi::PluginInfo get_info() const override;
    void get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const override;
    int get_nbr_param (int categ) const override;
    const piapi::ParamDescInterface& get_param_info (int categ, int index) const override;

private:
    /** input_flag 1: the input mix level, 0: the delay mix level. */
    void add_mix_param (int input_flag);
    /** chn 0: left, 1: right. */
    void add_time_param (int chn);
    void add_feedback_param (int chn);
    void add_filter_param (int chn);

    ParamDescSet desc_set_;
    piapi::PluginInfo info_;
};

} // namespace mfx::pi::dly1
