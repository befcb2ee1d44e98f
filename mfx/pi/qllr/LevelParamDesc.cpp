/*
 * Builds the gate level parameter descriptions, shown in dB with a sign and one decimal, each
 * mapping knob travel to native level piecewise in linear and log segments; every call returns a
 * new object.
 */
#include "mfx/pi/qllr/LevelParamDesc.h"

namespace mfx::pi::qllr
{

namespace
{

constexpr int display_db = 4;
constexpr const char* level_format = "%+6.1f";

} // namespace

std::shared_ptr<LevelParamDesc::LevelDesc> LevelParamDesc::make_global (int index)
{
    auto desc = std::make_shared<LevelDesc> (1e-7, 1, "Global level\nGlob level\nGlob lvl\nGLvl",
                                             "dB", display_db, index, level_format);
    auto& map = desc->use_mapper();
    map.set_first_node (1e-7);
    map.add_node (0.75, 1e-4, true);
    map.add_node (1, 1, true);
    return desc;
}

std::shared_ptr<LevelParamDesc::LevelDesc> LevelParamDesc::make_band (const char* names, int index)
{
    auto desc = std::make_shared<LevelDesc> (0, 16, names, "dB", display_db, index, level_format);
    auto& map = desc->use_mapper();
    map.set_first_node (0);
    // The band range starts at native 0, where a log segment cannot begin, so its first segment is
    // linear.
    map.add_node (0.25, 1.0 / 256, false);
    map.add_node (1, 16, true);
    return desc;
}

} // namespace mfx::pi::qllr
