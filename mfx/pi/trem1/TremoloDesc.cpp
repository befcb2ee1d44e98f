#include "mfx/pi/trem1/TremoloDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::trem1
{

namespace
{

using CurveDesc = param::TplMapped<param::MapPiecewiseLinLog>;

constexpr int display_percent = 1;

/** Speed 0.5 to 50 Hz: log up to 4 Hz over the first quarter, linear to 10 Hz over the
    middle half, log up to 50 Hz over the last quarter. */
std::shared_ptr<CurveDesc> make_speed()
{
    auto desc = std::make_shared<CurveDesc> (0.5, 50, "Speed\nSpd", "Hz", 0, 0, "%6.3f");
    auto& map = desc->use_mapper();
    map.set_first_node (0.5);
    map.add_node (0.25, 4, true);
    map.add_node (0.75, 10, false);
    map.add_node (1, 50, true);
    desc->set_categ (piapi::ParamDescInterface::Categ_FREQ_LFO);
    return desc;
}

/** Amount 0 to 10: linear up to 0.25 over the first quarter, then two log segments through
    1.5 at three quarters. */
std::shared_ptr<CurveDesc> make_amount()
{
    auto desc =
        std::make_shared<CurveDesc> (0, 10, "Amount\nAmt", "%", display_percent, 0, "%6.1f");
    auto& map = desc->use_mapper();
    map.set_first_node (0);
    map.add_node (0.25, 0.25, false);
    map.add_node (0.75, 1.5, true);
    map.add_node (1, 10, true);
    return desc;
}

std::shared_ptr<param::TplLin> make_lin_percent (double nat_min, const char* names,
                                                 const char* format)
{
    auto desc = std::make_shared<param::TplLin> (nat_min, 1, names, "%", 0, format);
    desc->use_disp_num().set_display_type (display_percent);
    return desc;
}

} // namespace

TremoloDesc::TremoloDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "tremolo1";
    info_.name = "Tremolo";
    info_.tag_list = {"modulation"};
    info_.chn_pref = 0;

    desc_set_.add_glob (Param_SPEED, make_speed());
    desc_set_.add_glob (Param_AMOUNT, make_amount());

    auto wf = std::make_shared<param::TplEnum> ("Sine\nSquare\nTriangle\nSaw Up\nSaw Down",
                                                "Waveform\nWF", "", 0, "%s");
    desc_set_.add_glob (Param_WAVEFORM, std::move (wf));

    desc_set_.add_glob (Param_GAIN_SAT,
                        make_lin_percent (0, "Gain Staturation\nGain Sat\nGSat", "%5.1f"));
    desc_set_.add_glob (Param_BIAS, make_lin_percent (-1, "Bias", "%+6.1f"));
}

} // namespace mfx::pi::trem1
