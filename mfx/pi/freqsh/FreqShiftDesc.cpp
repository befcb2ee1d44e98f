#include "mfx/pi/freqsh/FreqShiftDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::freqsh
{

FreqShiftDesc::FreqShiftDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "freqshift1";
    info_.name = "Frequency Shifter\nFreq Shift\nFShift";
    info_.tag_list = {"pitch-shift"};
    info_.chn_pref = 0;

    // 20 Hz to 5 kHz logarithmically on the outer 40 % of each side, -20 to +20 Hz linearly
    // in the middle.
    auto freq = std::make_shared<param::TplMapped<param::MapPiecewiseLinLog>> (
        -5000, 5000, "Frequency\nFreq", "Hz", 0, 0, "%+7.1f");
    auto& map = freq->use_mapper();
    map.set_first_node (-5000);
    map.add_node (0.4, -20, true);
    map.add_node (0.6, 20, false);
    map.add_node (1, 5000, true);
    freq->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_FREQ, std::move (freq));
}

} // namespace mfx::pi::freqsh
