#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mfx
{
namespace piapi
{

/** An effect's identity. */
struct PluginInfo
{
    /** Lower-case identifier, e.g. "quellar". */
    std::string unique_id;
    /** Display names separated by "\n", longest first. */
    std::string name;
    /** Category tags such as "dyn:gate/expander". */
    std::vector<std::string> tag_list;
    /** Channel preference: 2 for a few stereo-minded effects, 0 otherwise. */
    int32_t chn_pref = 0;
};

} // namespace piapi
} // namespace mfx
