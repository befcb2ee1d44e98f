/*
 * Builds shared parameter descriptions. The curves map the normalised position to the natural
 * value through nodes, and each node's flag chooses a log (true) or linear (false) segment up to
 * that node.
 */
#include "mfx/pi/trem1/TremoloParamDesc.h"

namespace mfx::pi::trem1
{

namespace
{

constexpr int display_percent = 1;

} // namespace

std::shared_ptr<TremoloParamDesc::CurveDesc> TremoloParamDesc::make_speed()
{
    auto desc = std::make_shared<CurveDesc> (0.5, 50, "Speed\nSpd", "Hz", 0, 0, "%6.3f");
    auto& map = desc->use_mapper();
    map.set_first_node (0.5);
    map.add_node (0.25, 4, true);
    // For example, position 0.45 lies in this linear segment: 4 + 6 × 0.2 / 0.5 = 6.4 Hz.
    map.add_node (0.75, 10, false);
    map.add_node (1, 50, true);
    desc->set_categ (piapi::ParamDescInterface::Categ_FREQ_LFO);
    return desc;
}

std::shared_ptr<TremoloParamDesc::CurveDesc> TremoloParamDesc::make_amount()
{
    auto desc =
        std::make_shared<CurveDesc> (0, 10, "Amount\nAmt", "%", display_percent, 0, "%6.1f");
    auto& map = desc->use_mapper();
    map.set_first_node (0);
    map.add_node (0.25, 0.25, false);
    // On this log segment, position 0.31 gives 0.25 × 6^(0.06 / 0.5) ≈ 0.31.
    map.add_node (0.75, 1.5, true);
    map.add_node (1, 10, true);
    return desc;
}

std::shared_ptr<param::TplLin>
TremoloParamDesc::make_lin_percent (double nat_min, const char* names, const char* format)
{
    auto desc = std::make_shared<param::TplLin> (nat_min, 1, names, "%", 0, format);
    desc->use_disp_num().set_display_type (display_percent);
    return desc;
}

} // namespace mfx::pi::trem1
