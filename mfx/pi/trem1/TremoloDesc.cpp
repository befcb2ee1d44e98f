/*
 * Builds the tremolo's descriptor: its identity, name and tag, plus five global parameters, taking
 * the speed, amount and percent descriptions from TremoloParamDesc.
 */
#include "mfx/pi/trem1/TremoloDesc.h"

#include "mfx/pi/trem1/TremoloParamDesc.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::trem1
{

TremoloDesc::TremoloDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "tremolo1";
    info_.name = "Tremolo";
    info_.tag_list = {"modulation"};
    info_.chn_pref = 0;

    desc_set_.add_glob (Param_SPEED, TremoloParamDesc::make_speed());
    desc_set_.add_glob (Param_AMOUNT, TremoloParamDesc::make_amount());

    // The choice order must follow TremoloDesc::Waveform, because Tremolo rounds this value to
    // that index.
    auto wf = std::make_shared<param::TplEnum> ("Sine\nSquare\nTriangle\nSaw Up\nSaw Down",
                                                "Waveform\nWF", "", 0, "%s");
    desc_set_.add_glob (Param_WAVEFORM, std::move (wf));

    // Gain saturation runs from 0 to 1 and bias from -1 to 1.
    desc_set_.add_glob (Param_GAIN_SAT, TremoloParamDesc::make_lin_percent (
                                            0, "Gain Staturation\nGain Sat\nGSat", "%5.1f"));
    desc_set_.add_glob (Param_BIAS, TremoloParamDesc::make_lin_percent (-1, "Bias", "%+6.1f"));
}

} // namespace mfx::pi::trem1
