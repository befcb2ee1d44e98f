#include "mfx/pi/distpwm/DistoPwmDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::distpwm
{

namespace
{

constexpr int display_thousandths = 2;

} // namespace

DistoPwmDesc::DistoPwmDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "distpwm";
    info_.name = "Pulse Width Modulation distortion\nPWM distortion\nPWM disto";
    info_.tag_list = {"distortion", "synth"};
    info_.chn_pref = 0;

    // 0.025 to 0.25 ms on a straight line over the first half, up to 2.5 ms on a log
    // segment over the second, so the short widths get half the travel.
    auto width = std::make_shared<param::TplMapped<param::MapPiecewiseLinLog>> (
        0.000025, 0.0025, "Pulse Width\nPulse W\nPW", "ms", display_thousandths, 0, "%6.2f");
    auto& map = width->use_mapper();
    map.set_first_node (0.000025);
    map.add_node (0.5, 0.00025, false);
    map.add_node (1, 0.0025, true);
    width->set_flags (piapi::ParamDescInterface::Flags_MAIN_CONTROL);
    desc_set_.add_glob (Param_PULSE_WIDTH, std::move (width));
}

} // namespace mfx::pi::distpwm
