/*
 * Registers the descriptors of one LFO's parameter group in a ParamDescSet, each at base plus its
 * Param_ offset. Continuous controls are 0 to 1 ranges shown as percent, and choices are enums.
 * Each label string holds newline-separated variants from short to long. The snh_names argument
 * only changes the capitalisation of the sample-and-hold labels.
 */
#include "mfx/pi/LfoParamBlock.h"

#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"

#include <memory>

namespace mfx::pi
{

namespace
{

// Value handed to set_display_type for every percent parameter.
constexpr int display_percent = 1;

void add_percent (ParamDescSet& desc_set, int index, const char* names)
{
    // Range 0 to 1 with default 0, printed with one decimal.
    auto desc = std::make_shared<param::TplLin> (0, 1, names, "%", 0, "%5.1f");
    desc->use_disp_num().set_display_type (display_percent);
    desc_set.add_glob (index, std::move (desc));
}

void add_enum (ParamDescSet& desc_set, int index, const char* choices, const char* names)
{
    // choices lists the enum's options, one per line, and the default is 0.
    desc_set.add_glob (index, std::make_shared<param::TplEnum> (choices, names, "", 0, "%s"));
}

} // namespace

void LfoParamBlock::add (ParamDescSet& desc_set, int base, SnhNames snh_names)
{
    add_enum (desc_set, base + Param_WAVEFORM,
              "Sine\nTriangle\nSquare\nSaw\nParabola\nBiphase\nN-Phase\nVarislope\nNoise",
              "W\nWavef\nWaveform");
    add_percent (desc_set, base + Param_SNH,
                 (snh_names == SnhNames_TITLE) ? "SnH\nSplHold\nSample & Hold\nSample And Hold"
                                               : "SnH\nSplHold\nSample & hold\nSample and hold");
    add_percent (desc_set, base + Param_SMOOTH, "Sm\nSmooth\nSmoothing");
    add_percent (desc_set, base + Param_CHAOS, "C\nChaos\nChaos amt\nChaos amount");
    add_percent (desc_set, base + Param_PH_DIST_AMT,
                 "PDA\nPhDistA\nPhDistAmt\nPhase dist amt\nPhase dist amount\nPhase distortion "
                 "amount");
    add_percent (desc_set, base + Param_PH_DIST_OFS,
                 "PDO\nPhDistO\nPhDistOfs\nPhase dist ofs\nPhase dist offset\nPhase distortion "
                 "offset");
    add_enum (desc_set, base + Param_SIGN, "Normal\nInvert", "Si\nSign");
    add_enum (desc_set, base + Param_POLARITY, "Bipolar\nUnipolar", "Po\nPolar\nPolarity");
    add_percent (desc_set, base + Param_VAR1, "V1\nVar 1\nVariation 1");
    add_percent (desc_set, base + Param_VAR2, "V2\nVar 2\nVariation 2");

    // A fraction of a turn, shown in degrees.
    auto phase = std::make_shared<param::TplLin> (0, 1, "PS\nPh set\nPhase set", "°", 0, "%3.0f");
    // Scale 360 maps the stored fraction to degrees, so 0.25 displays as 90 with "%3.0f".
    phase->use_disp_num().set_scale (360);
    desc_set.add_glob (base + Param_PHASE_SET, std::move (phase));
}

} // namespace mfx::pi
