#include "mfx/pi/distapf/DistApfDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::distapf
{

namespace
{

constexpr int display_db = 4;

} // namespace

DistApfDesc::DistApfDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "distapf";
    info_.name = "All-pass filter distortion\nAll-pass distortion\nAll-pass dist\nAPF dist";
    info_.tag_list = {"distortion"};
    info_.chn_pref = 0;

    // 1 to 1024, doubling every tenth of the travel. The unit is written "db" here.
    auto gain = std::make_shared<param::TplMapped<param::MapPiecewiseLinLog>> (
        1, 1024, "Gain\nG", "db", display_db, 0, "%5.1f");
    gain->use_mapper().set_log_curve (10, 2);
    desc_set_.add_glob (Param_GAIN, std::move (gain));

    // 250 Hz to 16 kHz, one octave every sixth of the travel.
    auto srl = std::make_shared<param::TplMapped<param::MapPiecewiseLinLog>> (
        250, 16000, "Slew rate limiting\nSlew rate limit\nSlew rate lim\nSlew rate\nSRL", "Hz", 0,
        0, "%5.0f");
    srl->use_mapper().set_log_curve (6, 2);
    desc_set_.add_glob (Param_SRL, std::move (srl));

    // The choices are the multiplication sign U+00D7 (UTF-8) followed by the factor.
    auto ovrspl = std::make_shared<param::TplEnum> (
        "×1\n×4", "Oversampling rate\nOversampling\nOversamp\nOvrspl\nOvrs\nOS", "", 0, "%s");
    desc_set_.add_glob (Param_OVRSPL, std::move (ovrspl));
}

} // namespace mfx::pi::distapf
