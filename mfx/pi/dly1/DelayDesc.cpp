/*
 * Builds the delay's descriptor: identity, the delay tag, a preference for two channels, and ten
 * global parameters, each registered at its Param index. The mix levels map pseudo-logarithmically
 * from 0 to 10, shown in dB. The times map logarithmically from 0.015625 s to 4 s. Feedback maps
 * linearly from 0 to 1 and the filters from -1 to 1, both shown as percentages. Left and right
 * share one helper per kind, which picks the index and names by channel. Names run from short to
 * long, separated by newlines.
 */
#include "mfx/pi/dly1/DelayDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPseudoLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::dly1
{

namespace
{

constexpr int display_percent = 1;
constexpr int display_thousandths = 2;
constexpr int display_db = 4;

// Indexes of the per-channel parameters, by channel (0 left, 1 right).
constexpr int time_index[2] = {DelayDesc::Param_TIME_L, DelayDesc::Param_TIME_R};
constexpr int fdbk_index[2] = {DelayDesc::Param_FDBK_L, DelayDesc::Param_FDBK_R};
constexpr int flt_index[2] = {DelayDesc::Param_FLT_L, DelayDesc::Param_FLT_R};

// Linear from nat_min to 1 with a percent display. Feedback uses 0, and the filter uses -1, whose
// negative half Delay reads as low-pass and whose positive half as high-pass.
std::shared_ptr<param::TplLin> make_percent (double nat_min, const char* names, const char* format)
{
    auto desc = std::make_shared<param::TplLin> (nat_min, 1, names, "%", 0, format);
    desc->use_disp_num().set_display_type (display_percent);
    return desc;
}

} // namespace

DelayDesc::DelayDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "delay1";
    info_.name = "Delay";
    info_.tag_list = {"delay"};
    info_.chn_pref = 2;

    // This argument is a flag, not a channel: 0 adds the delay mix, and any other value adds the
    // input mix.
    add_mix_param (0);
    add_mix_param (1);
    for (int chn = 0; chn < 2; ++chn)
    {
        add_time_param (chn);
        add_feedback_param (chn);
        add_filter_param (chn);
    }

    // Link is an enum, with index 0 Off and 1 On; Delay treats values from 0.5 up as on.
    desc_set_.add_glob (Param_LINK, std::make_shared<param::TplEnum> (
                                        "Off\nOn", "Link\nChn Link\nChannel Link", "", 0, "%s"));
    desc_set_.add_glob (Param_PINGPONG, std::make_shared<param::TplMapped<param::MapS<0>>> (
                                            0, 1, "PP\nPiPo\nPing-pong\nPing-pong feedback", "%",
                                            display_percent, 0, "%5.1f"));
}

void DelayDesc::add_mix_param (int input_flag)
{
    // Linear gain 0 to 10 (+20 dB), most of the travel on the quiet end.
    const bool input = (input_flag != 0);
    desc_set_.add_glob (input ? Param_MIX_IN : Param_MIX_DLY,
                        std::make_shared<param::TplMapped<param::MapPseudoLog>> (
                            0, 10,
                            input ? "MixI\nMix In\nInput mix\nInput mix level"
                                  : "MixD\nMix Dly\nDelay mix\nDelay mix level",
                            "dB", display_db, 0, "%+5.1f"));
}

void DelayDesc::add_time_param (int chn)
{
    // chn indexes the two-entry tables, so only 0 and 1 are valid.
    desc_set_.add_glob (time_index[chn],
                        std::make_shared<param::TplMapped<param::MapLog>> (
                            0.015625, 4,
                            (chn == 0) ? "TL\nTime L\nTime Left" : "TR\nTime R\nTime Right", "ms",
                            display_thousandths, 0, "%6.1f"));
}

void DelayDesc::add_feedback_param (int chn)
{
    desc_set_.add_glob (fdbk_index[chn],
                        make_percent (0,
                                      (chn == 0) ? "FbkL\nFdbk L\nFeedback L\nFeedback Left"
                                                 : "FbkR\nFdbk R\nFeedback R\nFeedback Right",
                                      "%5.1f"));
}

void DelayDesc::add_filter_param (int chn)
{
    desc_set_.add_glob (flt_index[chn], make_percent (-1,
                                                      (chn == 0) ? "FltL\nFilter L\nFilter Left"
                                                                 : "FltR\nFilter R\nFilter Right",
                                                      "%+6.1f"));
}

} // namespace mfx::pi::dly1
