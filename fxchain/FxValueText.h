#pragma once

#include <cstddef>

namespace mfx
{
namespace piapi
{
class PluginDescInterface;
}
} // namespace mfx

/** The value text of parameter `index` (category 0) of an effect descriptor: the descriptor's text
    of the native value of `value` (normalised 0..1) immediately followed by its unit, written into
    out (outSize bytes: never more, always terminated, cut at a UTF-8 character). False, with out
    untouched, when the descriptor has no such parameter or there is no room for a terminator.
    Allocates nothing with the library's own parameter descriptors (any thread). */
bool formatDescriptorValue (const mfx::piapi::PluginDescInterface& descriptor, int index,
                            float value, char* out, size_t outSize);
