/*
 * Declares the four parameters of the diode clipper in the order of DiodeClipperDesc::Param. Each
 * label holds several names separated by newlines, from longest to shortest.
 */
#include "mfx/pi/dclip/DiodeClipperDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::dclip
{

namespace
{

// Passed as the display argument of the two parameters shown in dB.
constexpr int display_db = 4;

} // namespace

DiodeClipperDesc::DiodeClipperDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "dclip";
    info_.name = "Diode clipper\nDiode clip\nD. clip\nDClip";
    info_.tag_list = {"distortion", "amp-simulator"};
    info_.chn_pref = 0;

    // Gain factor 0.1 to 1000, -20 to +60 dB.
    auto gain = std::make_shared<param::TplMapped<param::MapLog>> (
        0.1, 1000, "Distortion gain\nDist gain\nGain\nG", "dB", display_db, 0, "%+5.1f");
    desc_set_.add_glob (Param_GAIN, std::move (gain));

    // Log mapping from 20 Hz to 20480 Hz spans ten octaves (20 * 1024).
    auto lpf = std::make_shared<param::TplMapped<param::MapLog>> (
        20, 20480,
        "Low-pass filter cutoff frequency\nLPF cutoff frequency\nLPF frequency\nLPF freq\nLPF",
        "Hz", 0, 0, "%5.0f");
    lpf->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_CUTOFF_FREQ, std::move (lpf));

    // The index of the chosen label selects the matching row of DiodeClipper::diode_table.
    auto shape = std::make_shared<param::TplEnum> ("Sym-H\nAsym-H\nSym-S\nAsym-S", "Shape\nShp", "",
                                                   0, "%s");
    desc_set_.add_glob (Param_SHAPE, std::move (shape));

    // Gain factor 1 to 100 (0 to +40 dB) on eight straight segments, 5 dB each.
    auto preclip = std::make_shared<param::TplMapped<param::MapPiecewiseLinLog>> (
        1, 100, "Preclip level\nPreclip lvl\nPreclip\nPCl", "dB", display_db, 0, "%+5.1f");
    preclip->use_mapper().set_log_curve (8, 2);
    desc_set_.add_glob (Param_PRECLIP, std::move (preclip));
}

} // namespace mfx::pi::dclip
