/*
 * Builds the parameter descriptions of the ladder effect: its identity, two enumerations for mode
 * and variant, log-mapped frequency ranges, and piecewise curves for the resonance and the two FM
 * amplitudes. Each name string lists the same label several times, from longest to shortest,
 * separated by newlines. Each description is registered under its index from MoogLpfDesc.
 * MoogLpf's observer loops depend on the order of those indices.
 */
#include "mfx/pi/moog1/MoogLpfDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::moog1
{

namespace
{

using CurveDesc = param::TplMapped<param::MapPiecewiseLinLog>;

constexpr int display_percent = 1;
constexpr int display_db = 4;

std::shared_ptr<param::TplEnum> make_enum (const char* choices, const char* names)
{
    // Enumerations have no unit. The choices are newline-separated labels, taken in order.
    return std::make_shared<param::TplEnum> (choices, names, "", 0, "%s");
}

/** An FM amplitude: linear from 0 to 1 (0 dB) over the lower half, log up to nat_max. */
std::shared_ptr<CurveDesc> make_fm_amp (double nat_max, const char* names)
{
    // The true flag on the last node makes the upper half logarithmic. For nat_max 10, a
    // normalised 0.75 lands near 3.16, about +10 dB.
    auto desc = std::make_shared<CurveDesc> (0, nat_max, names, "dB", display_db, 0, "%+5.1f");
    auto& map = desc->use_mapper();
    map.set_first_node (0);
    map.add_node (0.5, 1, false);
    map.add_node (1, nat_max, true);
    return desc;
}

} // namespace

MoogLpfDesc::MoogLpfDesc() : PluginDescBase (Param_NBR_ELT, 2)
{
    info_.unique_id = "moog1";
    info_.name = "Moog filter\nMoog flt\nMoogF";
    info_.tag_list = {"eq:filter"};
    info_.chn_pref = 0;

    desc_set_.add_glob (Param_MODE,
                        make_enum ("LP4\nLP2\nBP4\nBP2\nHP4\nHP2\nN4\nN2\nN2X\nPK", "Mode\nMo"));
    desc_set_.add_glob (Param_VARIANT, make_enum ("Standard\nQuantize\nFlip", "Variant\nVar"));

    // Log mapping over 20 Hz to 20480 Hz, which is ten octaves, so a normalised 0.5 gives 640 Hz.
    auto cutoff = std::make_shared<param::TplMapped<param::MapLog>> (
        20, 20480, "Cutoff frequency\nCutoff freq\nCutoff\nFreq\nF", "Hz", 0, 0, "%7.1f");
    cutoff->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_CUTOFF_FREQ, std::move (cutoff));

    // Most of the travel below self-oscillation (about 1), the last quarter beyond it.
    auto reso = std::make_shared<CurveDesc> (0, 1.5, "Resonance\nReso\nR", "%", display_percent, 0,
                                             "%5.1f");
    auto& reso_map = reso->use_mapper();
    reso_map.set_first_node (0);
    // All segments are linear. For example, a normalised 0.6 gives 0.9 + 0.5 * 0.15 = 0.975.
    reso_map.add_node (0.45, 0.9, false);
    reso_map.add_node (0.75, 1.05, false);
    reso_map.add_node (1, 1.5, false);
    desc_set_.add_glob (Param_RESO, std::move (reso));

    desc_set_.add_glob (Param_GAIN_COMP,
                        std::make_shared<param::Simple> (
                            "DC gain compensation\nGain compensation\nGain comp\nGComp\nGC"));

    desc_set_.add_glob (Param_SC_FM, make_enum ("Off\nOn", "Side chain FM\nSideC FM\nScFM"));
    desc_set_.add_glob (
        Param_SC_FM_AMP,
        make_fm_amp (10,
                     "Side chain FM amplitude\nSide chain FM amp\nSideC FM amp\nScFM amp\nScA"));
    desc_set_.add_glob (Param_SELF_FM, make_enum ("Off\nOn", "Self-FM\nSelFM\nSlFM"));
    // Self-FM reaches 100 where side-chain FM stops at 10, and MoogLpf multiplies both by 8.
    desc_set_.add_glob (
        Param_SELF_FM_AMP,
        make_fm_amp (100, "Self-FM amplitude\nSelf-FM amp\nSelFM amp\nSlFM amp\nSlA"));

    auto self_lpf = std::make_shared<param::TplMapped<param::MapLog>> (
        20, 20480,
        "Self-FM low-pass filter frequency\nSelf-FM LPF frequency\nSelf-FM LPF freq\nSelFM LP "
        "freq\nSelFM freq\nSlFm freq\nSlF",
        "Hz", 0, 0, "%5.0f");
    self_lpf->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_SELF_FM_LPF_FREQ, std::move (self_lpf));
}

} // namespace mfx::pi::moog1
