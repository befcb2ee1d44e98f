/*
 * Fills the simple distortion's descriptor with its identity and three global parameters, each
 * built as a shared descriptor, configured, then moved into the set at its enum index.
 */
#include "mfx/pi/dist1/DistoSimpleDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::dist1
{

namespace
{

// Display-type codes for values shown in dB and in percent.
constexpr int display_db = 4;
constexpr int display_percent = 1;

} // namespace

DistoSimpleDesc::DistoSimpleDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "dist1";
    info_.name = "Simple distortion\nSimple dist\nDist S";
    info_.tag_list = {"distortion"};
    info_.chn_pref = 0;

    // Log-mapped from 0.1 to 1000 and shown in dB.
    auto gain = std::make_shared<param::TplMapped<param::MapLog>> (
        0.1, 1000, "Distortion Gain\nGain", "dB", display_db, 0, "%+5.1f");
    desc_set_.add_glob (Param_GAIN, std::move (gain));

    auto hpf = std::make_shared<param::TplMapped<param::MapLog>> (
        3, 3000,
        "Input high-pass filter cutoff frequency\nInput HPF Frequency\nHPF Cutoff "
        "Frequency\nHPF Frequency\nHPF Freq",
        "Hz", 0, 0, "%4.0f");
    hpf->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_HPF_FREQ, std::move (hpf));

    // Linear from -1 to 1, displayed as a percentage.
    auto bias = std::make_shared<param::TplLin> (-1, 1, "Bias", "%", 0, "%+6.1f");
    bias->use_disp_num().set_display_type (display_percent);
    desc_set_.add_glob (Param_BIAS, std::move (bias));
}

} // namespace mfx::pi::dist1
